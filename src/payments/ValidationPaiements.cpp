/*
 * Holds the payments of a care sheet in memory while they are chosen, then records them together
 * with the settled unpaid items in one transaction. ChargerValidPmts prepares the shared state;
 * the choice functions then change its rows, and MajMontantsPmts and ReaffecterTropPercu keep the
 * due, the total and the trop-percu in step with them. ValiderPmts rebuilds the groups by mode,
 * settles the card debit and records; AnnulerValidPmts keeps what a cancel cannot undo. Journal
 * lines and answer files gather in a RemiseHote, handed over after the commit. FermerValidPmts
 * comes last and answers the balances.
 */
#include "payments/ValidationPaiements.h"

#include "cardpayment/LiaisonCB.h"
#include "cardpayment/PaiementCB.h"
#include "common/EtatRequete.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/IssueIncertaineHote.h"
#include "common/MonnaieCourante.h"
#include "common/RemiseHote.h"
#include "common/SaisiesControlees.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ExportRecettes.h"
#include "receipts/JournalRecettes.h"
#include "receipts/Paiements.h"
#include "receipts/Recettes.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/SoldesDossiers.h"
#include "receipts/TextePaiement.h"
#include "receipts/TropPercus.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

const QString kTitrePaiement = QStringLiteral("Paiement");
const QString kTitreTables = QStringLiteral("Mise à jour des tables");
const QString kTitreFichierRecettes = QStringLiteral("Mise à jour du fichier recettes");

bool euros(const EtatValidPmts& e) {
    return e.entrees.MonnaieRecettes == 1;
}

QString lettre(const EtatValidPmts& e, const EtatRequete& requete) {
    return LibelleMonnaie(0, e.entrees.MonnaieRecettes, requete);
}

// A range test: cheque, card and cash have to keep consecutive mode values, with nothing else
// between them.
bool groupable(std::int16_t mode) {
    return mode >= mode_paiement::Cheque && mode <= mode_paiement::Especes;
}

// A cheque is one paper: two cheques of different numbers are two payments
// whatever grouping says, or the receipts would keep one number for both.
QString chequeDe(std::int16_t mode, const QString& textePaiement) {
    return mode == mode_paiement::Cheque ? DecomposerPaiement(textePaiement).numCheque : QString();
}

// A trop-percu used to pay is a row of its own kind, so that removing it gives the amount back to
// the patient file and recording it creates no payment.
LignePaiementFS ligneRegularisation(const EtatValidPmts& e, const EtatRequete& requete, Montant montant) {
    return {montant,
            mode_paiement::TropPercu,
            QStringLiteral("< Régularisation >"),
            LigneRegularisation(e, requete, montant, 1),
            genre_ligne::Regularisation,
            kCouleurPaye};
}

// The part of an entry request common to both ways of paying; the caller adds the mode and what
// the user may change.
DemandeSaisiePaiement demandeSaisie(const EtatValidPmts& e, Montant montant) {
    DemandeSaisiePaiement d;
    d.Monnaie = e.entrees.MonnaieRecettes;
    d.Honoraires = e.entrees.HonorairesFSPmt;
    d.ResteDu = montant;
    d.DatePmt = e.DatePaiement;
    d.ReprendreDernierCheque = e.RegrouperPmts ? -1 : 0;
    return d;
}

void informer(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    ihm.message({texte, titre, Icone::Information, Boutons::OK, 0});
}

void avertir(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    ihm.message({texte, titre, Icone::Exclamation, Boutons::OK, 0});
}

// The pointer looks into e.groupes and lasts until that list changes, since an append may move its
// elements. A null answer means that no group has this mode and cheque number.
GroupePaiements* groupeDe(EtatValidPmts& e, std::int16_t mode, const QString& numCheque) {
    for (GroupePaiements& g : e.groupes)
        if (g.mode == mode && g.numCheque == numCheque) return &g;
    return nullptr;
}

// The group to give to the next payment of the group: its head's key once
// stored, -1 to make the first payment its head, 0 for a lone payment.
std::int32_t GetIdGrpMode(const GroupePaiements* g) {
    // For three cash payments the group starts at -1: the first is stored with -1,
    // StockerIdGrpMode keeps the number that `groupe` holds after the store, and the second and
    // third are given that number.
    return g && g->nombre >= 2 ? g->IdGroupe : 0;
}

// A lone payment keeps its own record number here, so that the group's journal line in
// EnregistrerValidation still has a number to show.
void StockerIdGrpMode(GroupePaiements* g, std::int32_t IdEnreg, std::int32_t IdGroupe) {
    if (g) g->IdGroupe = g->nombre >= 2 ? IdGroupe : IdEnreg;
}

// The receipt, its journal line and the list's rows (the patient's payments
// only with `paiements`), inside the caller's transaction. False after the
// message of what failed: the caller rolls everything back.
enum class PaiementsPatient { Aucun, Carte, Tous };

bool EnregistrerPaiementsFS(EtatValidPmts& e, const ServicesValidPmts& s, PaiementsPatient paiements,
                            RemiseHote& remise) {
    EtatRecettes& recettes = s.recettes;
    const bool enEuros = euros(e);
    // Stored first because its payments and its journal lines carry the receipt's number; 0 means
    // that it was not stored.
    e.IdFsoin = EnregistrerRecetteFS(recettes, s.bases, enEuros ? QStringLiteral("E") : QStringLiteral("F"),
                                     e.entrees.PayeurParDefaut);
    if (e.IdFsoin == 0) {
        avertir(s.ihm, QStringLiteral("Problème d'enregistrement des données comptables de la FSE"),
                kTitreTables);
        return false;
    }
    // The line is gathered in `remise`, not handed to the host yet: the caller delivers it after
    // the commit, or drops it with the rollback.
    EcrireLigneRecettes(recettes, remise,
                        LigneJournalRecette(e.IdFsoin, recettes.feuilleSoinsPaiement, enEuros));
    const bool programme = TypeExportCompta(recettes) != export_compta::Aucun;
    const QString pmt = QStringLiteral("PMT");
    bool stocke = true;
    for (const LignePaiementFS& l : e.lignes) {
        std::int32_t IdEnreg = 0;
        std::int32_t groupe = 0;
        // Third-party rows come before the tests on `paiements`, so they are recorded on a cancel
        // too. Their text is built here, from the care sheet's date, because the rows were loaded
        // without one.
        if (l.genre == genre_ligne::TiersPayant) {
            const QString texte =
                FormaterPaiement(s.requete, e.entrees.MonnaieRecettes, l.montant, e.entrees.DateFSPmt,
                                 mode_paiement::TiersPayant, l.payeur, {}, false, false, {});
            stocke =
                EnregistrerLignePaiement(recettes, s.bases, IdEnreg, e.IdFsoin, texte, l.payeur, 0, groupe);
            if (!stocke) break;
            EcrireLigneRecettes(recettes, remise, LigneJournalPaiement(pmt, e.IdFsoin, IdEnreg, texte, 0));
            continue;
        }
        if (paiements == PaiementsPatient::Aucun || l.textePaiement.isEmpty()) continue;
        if (paiements == PaiementsPatient::Carte && l.mode != mode_paiement::CarteBancaire) continue;
        // No payment record is made for a trop-percu used: its journal line carries 0 as record
        // number, and is left out when an accounting program is in use. The file's new trop-percu
        // is saved by EnregistrerValidation.
        if (l.genre == genre_ligne::Regularisation) {
            if (!programme)
                EcrireLigneRecettes(recettes, remise,
                                    LigneJournalPaiement(pmt, e.IdFsoin, 0, l.textePaiement, 0));
            continue;
        }
        GroupePaiements* g = nullptr;
        // `groupe` starts again at 0 for each row, so a mode that cannot be grouped, or grouping
        // turned off, stores a lone payment. Cheques look for their group by number as well as by
        // mode.
        if (e.RegrouperPmts && groupable(l.mode)) {
            g = groupeDe(e, l.mode, chequeDe(l.mode, l.textePaiement));
            groupe = GetIdGrpMode(g);
        }
        stocke =
            EnregistrerLignePaiement(recettes, s.bases, IdEnreg, e.IdFsoin, l.textePaiement, {}, 0, groupe);
        if (!stocke) break;
        if (g) StockerIdGrpMode(g, IdEnreg, groupe);
        // With an accounting program, the group's one line stands for it.
        if (!(e.RegrouperPmts && programme && groupable(l.mode)))
            EcrireLigneRecettes(recettes, remise,
                                LigneJournalPaiement(pmt, e.IdFsoin, IdEnreg, l.textePaiement, groupe));
    }
    // The loop stops at the first failure and the message is given once here; what was stored
    // before it goes with the caller's rollback.
    if (!stocke)
        avertir(s.ihm, QStringLiteral("Problème d'enregistrement des informations paiement de la FSE"),
                kTitreTables);
    return stocke;
}

} // namespace

QStringList CellulesLigne(const LignePaiementFS& ligne) {
    return {FormatMontant2(ligne.montant), LibelleModePaiement(ligne.mode, 0), ligne.payeur};
}

void ChargerValidPmts(EtatValidPmts& e, const ServicesValidPmts& s) {
    // The failure answer is written before anything else, so a run that ends without recording
    // leaves the host with it. A successful validation replaces it.
    EcrireFichier(s.requete.RepEchange + kFichierReponseCTA, kReponseEchecCTA + QStringLiteral("\r\n"),
                  Durabilite::Provisoire);
    EntreesPaiementFS& in = e.entrees;
    EtatRecettes& recettes = s.recettes;
    // In the CTA mode there is no care sheet to pay: the amount due is set to zero below, no
    // third-party row is made and no receipt is recorded, leaving the unpaid items.
    e.modeCTA = s.requete.CodeCommande == u"CTA";
    e.RegrouperPmts = true;
    e.DatePaiement = e.modeCTA ? s.horloge.aujourdhui() : in.DateFSPmt;
    recettes.DernierPmtCheque = {e.DatePaiement, in.PayeurParDefaut, {}, false, false, {}};
    recettes.DernierPmtCB = {e.DatePaiement, in.PayeurParDefaut};
    recettes.DernierPmtEspeces.Date = e.DatePaiement;
    // Any value but 1 becomes 0, so the tests on 1 in the rest of the code split the currencies
    // into exactly two cases.
    if (in.MonnaieRecettes != 1) in.MonnaieRecettes = 0;

    OuvrirBasePaiements(recettes, s.bases, s.requete, s.ihm, true);
    InitExportCompta(recettes, s.bases, s.requete, s.horloge);

    // A negative number means no patient file: it becomes 0 and the unpaid tab is turned off. Zero
    // asks for the number in B_COMPTA.PAR; when that cannot be read the window still opens, with
    // no file.
    if (in.NoDossierPatient < 0) {
        in.NoDossierPatient = 0;
        e.ongletImpayes = false;
    } else if (in.NoDossierPatient == 0) {
        if (LireParamsCompta(recettes, s.requete.RepEchange + QStringLiteral("B_COMPTA.PAR")))
            in.NoDossierPatient = recettes.NumDossierPatient;
        else
            s.ihm.message(
                {QStringLiteral("Impossible de lire le fichier de paramètres (B_COMPTA.PAR).\r\nN° de "
                                "dossier patient inconnu"),
                 QStringLiteral("Lecture des paramètres"), Icone::Exclamation, Boutons::OK, 0});
    }
    e.NumDossierTexte = FormatDossier(in.NoDossierPatient);

    // Set to zero before it is copied: MontantInitialARegler is the base that later resets and
    // totals start from.
    if (e.modeCTA) in.MontantARegler = Montant();
    e.MontantInitialARegler = in.MontantARegler;
    // Third-party rows are made for amounts above zero, with an empty text that
    // EnregistrerPaiementsFS fills in when recording. RAZ_ListePmts leaves them in place, so they
    // are built once.
    e.lignes.clear();
    if (!e.modeCTA && in.MontantTPAMO > Montant())
        e.lignes << LignePaiementFS{in.MontantTPAMO,
                                    mode_paiement::TiersPayant,
                                    QStringLiteral("AMO ") + in.OrganismeAMO,
                                    {},
                                    genre_ligne::TiersPayant,
                                    kCouleurNonTraite};
    if (!e.modeCTA && in.MontantTPAMC > Montant())
        e.lignes << LignePaiementFS{in.MontantTPAMC,
                                    mode_paiement::TiersPayant,
                                    QStringLiteral("AMC ") + in.NumeroAMCPmt + u' ' + in.OrganismeAMO,
                                    {},
                                    genre_ligne::TiersPayant,
                                    kCouleurNonTraite};

    ChargerImpayes(e, s);

    // With no patient file there is no trop-percu to read or keep. The value read is stored twice:
    // the working one changes with the rows, the initial one tells at recording whether anything
    // has to be saved.
    e.tropPercuVisible = in.NoDossierPatient != 0;
    if (e.tropPercuVisible) {
        Montant m;
        LireTropPercu(recettes, s.bases, e.NumDossierTexte, m, euros(e));
        e.TropPercuDossier = e.TropPercuInitial = m;
        e.txtTropPercu = FormatMontant2(m);
    }
    // The amounts are reset before the first choice is applied. ChangerMultiples then selects
    // option 4, which does not touch DernierModePmt: it stays at -1 until a cheque, card or cash
    // payment is chosen.
    MajMontantsPmts(e, 0, {}, -1);
    e.ModeReglementChoisi = e.DernierModePmt = -1;
    ChangerMultiples(e, s, true);

    // Comes last because the search compares the open debits with the file, the amount and the
    // currency set above.
    RevoirDebitsCarte(e, s);
}

void RevoirDebitsCarte(EtatValidPmts& e, const ServicesValidPmts& s) {
    // A run killed after the debit left it open: it is this payment's, and
    // OK records it without a new request; the others are said.
    e.debitCarte = RevoirDebitsOuvertsCB(s.bases, s.requete, s.horloge, s.ihm,
                                         {s.requete.CodeCommande, e.entrees.NoDossierPatient,
                                          e.modeCTA ? kMontantMaximalCB : e.MontantInitialARegler,
                                          euros(e) ? 1 : 0, !e.modeCTA && e.MontantInitialARegler.estNul()},
                                         &e.debitEnSuspens);
    // Kept in step with debitCarte, and zero without one, since it is compared with the card total
    // of the list.
    e.carteDebitee = e.debitCarte ? e.debitCarte->montant : Montant();
}

void ActiverValidPmts(EtatValidPmts& e, const ServicesValidPmts& s) {
    // The proposed mode is applied on the first activation alone; coming back to the window must
    // not undo the user's choices.
    if (e.FenetreActivee) return;
    e.FenetreActivee = true;
    const std::int16_t propose = e.entrees.ModePmtPropose;
    // The proposed mode counts from 1 and the options from 0: a proposal of 2 selects option 1.
    // With nothing due, or a proposal outside 1 to 4, the window opens in multiple mode with no
    // payment.
    if (e.MontantInitialARegler > Montant() && propose >= 1 && propose <= 4) {
        ChangerMultiples(e, s, false);
        // -1 is neither "not asked" (0) nor "yes" (6), so the trop-percu question is skipped and
        // the trop-percu left unused while the proposal is applied. It is set after
        // ChangerMultiples, which puts the answer back to 0, and reset afterwards so that the
        // user's own choice asks.
        e.ReponseTropPercuFS = -1;
        ChoisirModeReglement(e, s, static_cast<std::int16_t>(propose - 1));
        e.ReponseTropPercuFS = 0;
    }
}

void MajMontantsPmts(EtatValidPmts& e, std::int16_t genre, Montant montant, std::int16_t mode) {
    // Genre 2 takes one payment off the due, and a negative amount puts it back: removing a row of
    // 30 from a due of 0 gives 30 again. A free payment is also counted apart, as it is not money
    // received.
    if (genre == 2) {
        e.entrees.MontantARegler = (e.entrees.MontantARegler - montant).arrondiCentime();
        if (mode == mode_paiement::Gratuit) e.MontantGratuit += montant;
    } else if (genre == 1) {
        // Genre 1 settles the whole due at once. When the mode is free, the full initial amount is
        // the free part.
        e.MontantGratuit = mode == mode_paiement::Gratuit ? e.MontantInitialARegler : Montant();
        e.entrees.MontantARegler = Montant();
    } else if (genre == 0) {
        e.MontantGratuit = Montant();
        e.entrees.MontantARegler = e.MontantInitialARegler;
    }
    // Recomputed from the state at each call rather than added up. With 100 due, 20 taken from the
    // trop-percu and 80 by card, the due is 0 and the total is 100 - 0 - 0 + 0 - 20 = 80. The
    // trop-percu used therefore has to be up to date at the last call.
    e.MontantTotalRegle = (e.MontantInitialARegler - e.entrees.MontantARegler - e.MontantGratuit +
                           e.MontantImpayesRegles[0] + e.MontantImpayesRegles[1] - e.TropPercuUtiliseFS)
                              .arrondiCentime();
}

QString TexteMontantRegle(const EtatValidPmts& e, const EtatRequete& requete) {
    QString mot = LibelleMonnaie(1, e.entrees.MonnaieRecettes, requete);
    // Below two units the currency word loses its last letter: 1,99 takes the singular and 2,00
    // keeps the plural.
    if (e.MontantTotalRegle < Montant::depuisUnites(2)) mot.chop(1);
    return FormatMontant2(e.MontantTotalRegle) + QStringLiteral("  ") + mot;
}

bool BoutonAjoutActif(const EtatValidPmts& e) {
    return e.entrees.MontantARegler.arrondiCentime() > Montant();
}

bool BoutonSupprActif(const EtatValidPmts& e) {
    return e.selection >= 0 && e.selection < e.lignes.size();
}

void AjouterDansListePmts(EtatValidPmts& e, LignePaiementFS ligne, std::int16_t modeFusion,
                          Montant montantFusion) {
    // A payment merges when the caller gives a mode from 0 to 3; -1 appends it as it is. A
    // trop-percu row goes through the search too, but finds nothing when called with -1.
    const bool fusion = ligne.genre == genre_ligne::Regularisation ||
                        (ligne.genre == genre_ligne::Paiement && modeFusion >= 0 && modeFusion <= 3);
    if (fusion) {
        const QString cheque = chequeDe(modeFusion, ligne.textePaiement);
        // The sum starts from the new row's own amount, so montantFusion has to equal it whenever
        // a merge is asked for.
        Montant somme = montantFusion;
        QList<int> prises;
        for (int i = 0; i < e.lignes.size(); ++i) {
            const LignePaiementFS& l = e.lignes[i];
            if (l.genre != genre_ligne::Paiement && l.genre != genre_ligne::Regularisation) continue;
            // Cheques merge when their numbers agree too. For the other modes chequeDe gives an
            // empty text on both sides, so the mode decides.
            if (l.mode != modeFusion || chequeDe(l.mode, l.textePaiement) != cheque) continue;
            somme += l.montant;
            prises << i;
        }
        // Rows are removed from the highest index down so that the remaining indexes stay right.
        // With a cash row of 30 and a new one of 20, the old row goes and the new one carries 50,
        // in its text as well, since the text is what gets recorded.
        if (!prises.isEmpty()) {
            for (auto it = prises.crbegin(); it != prises.crend(); ++it)
                e.lignes.removeAt(*it);
            ligne.montant = somme;
            if (!ligne.textePaiement.isEmpty()) ModifierMontantPaiement(ligne.textePaiement, somme);
        }
    }
    e.lignes << ligne;
}

void RAZ_ListePmts(EtatValidPmts& e) {
    // Walks backwards because rows are removed on the way. A trop-percu row gives its amount back
    // to the file before it goes; third-party rows stay.
    for (int i = e.lignes.size() - 1; i >= 0; --i) {
        const LignePaiementFS l = e.lignes[i];
        if (l.genre == genre_ligne::TiersPayant) continue;
        if (l.genre == genre_ligne::Regularisation) ReaffecterTropPercu(e, l.montant, 0);
        e.lignes.removeAt(i);
    }
    e.selection = -1;
    // After the loop, once the trop-percu used is back to its former value, because the total
    // computed here subtracts it.
    MajMontantsPmts(e, 0, {}, -1);
}

// Brings the trop-percu typed in the window into the state. False leaves both the known value and
// the typed text untouched, so that ValiderPmts can refuse the text and show why.
bool LireTropPercuSaisi(EtatValidPmts& e) {
    // A text that is no amount changes nothing: the value known stays.
    // Blank is no trop-percu; beyond what the fields hold, the conversion
    // would give nothing and wipe the patient file's trop-percu.
    if (!MontantSaisiValide(e.txtTropPercu)) return false;
    e.txtTropPercu = ConvertirMontantSaisi(e.txtTropPercu, e.entrees.MonnaieRecettes);
    // The value shown, untouched, keeps its digits beyond the cent (a
    // Franc display of a trop-percu kept in Euros).
    if (e.txtTropPercu != FormatMontant2(e.TropPercuDossier))
        e.TropPercuDossier = ConvertirEnMontant(e.txtTropPercu);
    return true;
}

QString MessageTropPercuRefuse(const QString& texte) {
    return MontantSaisiTropGrand(texte) ? kMessageMontantTropEleve
                                        : QStringLiteral("Le trop perçu saisi n'est pas un montant.");
}

// A positive amount gives back to the file and a negative one takes from it: from a trop-percu of
// 50, -30 leaves 20 and counts 30 as used, and +30 undoes both. Neither value goes below zero.
void ReaffecterTropPercu(EtatValidPmts& e, Montant montant, std::int16_t liste) {
    // The typed text is read first because it is rewritten two lines further: a value typed and
    // not yet read would be lost.
    LireTropPercuSaisi(e);
    e.TropPercuDossier = std::max(e.TropPercuDossier + montant, Montant());
    e.txtTropPercu = FormatMontant2(e.TropPercuDossier);
    // Lists 1 and 2 are the unpaid lists, stored from index 0; any other value means the care
    // sheet itself.
    Montant& utilise = (liste == 1 || liste == 2) ? e.TropPercuUtiliseListe[liste - 1] : e.TropPercuUtiliseFS;
    utilise = std::max(utilise - montant, Montant()).arrondiCentime();
}

QString LigneRegularisation(const EtatValidPmts& e, const EtatRequete& requete, Montant montant,
                            std::int16_t journal) {
    const QString payeur = QStringLiteral("< Régularisation >");
    // 0 gives the three tab-separated cells of a displayed line; any other value gives the payment
    // text as it is recorded, dated with the payment date.
    if (journal == 0)
        return FormatMontant2(montant) + u'\t' + LibelleModePaiement(mode_paiement::TropPercu, 0) + u'\t' +
               payeur;
    return FormaterPaiement(requete, e.entrees.MonnaieRecettes, montant, e.DatePaiement,
                            mode_paiement::TropPercu, payeur, {}, false, false, {});
}

// The answer is kept in `reponse`: 0 means not asked yet, 6 yes, 7 no. The question is thus put
// once until ChangerMultiples resets it. Without a trop-percu nothing is asked and the answer
// stays at 0.
bool DemanderIntegrationTropPercu(EtatValidPmts& e, dialogues::Dialogues& ihm, std::int16_t& reponse) {
    LireTropPercuSaisi(e);
    if (e.TropPercuDossier <= Montant()) return false;
    if (reponse == 0)
        reponse = ihm.message(
                      {QStringLiteral("Doit on intégrer le trop perçu dans le montant de ce\r\npaiement, et "
                                      "actualiser le montant du trop perçu ?"),
                       e.titre, Icone::Question, Boutons::OuiNon, 0}) == Reponse::Oui
                      ? 6
                      : 7;
    return reponse == 6;
}

void ChoisirModeReglement(EtatValidPmts& e, const ServicesValidPmts& s, std::int16_t option) {
    e.ModeReglementChoisi = option;
    // Remembers cheque, card or cash as the mode to propose for the next partial payment; a free
    // payment or option 4 leaves the former one.
    if (option >= 0 && option <= 2) e.DernierModePmt = option;
    // Option 4 stands for several payments: it empties the list and leaves the whole amount due
    // for AjouterPaiementPartiel.
    if (option == 4) {
        RAZ_ListePmts(e);
        return;
    }
    if (e.MontantInitialARegler <= Montant()) {
        informer(s.ihm, QStringLiteral("Le montant dû pour cette feuille de soins est à zéro"),
                 kTitrePaiement);
        return;
    }
    Montant a = e.MontantInitialARegler;
    // The list is emptied before the trop-percu is looked at, so that what an earlier choice had
    // taken from it is available again.
    RAZ_ListePmts(e);
    std::optional<Montant> regularisation;
    if (groupable(option) && DemanderIntegrationTropPercu(e, s.ihm, e.ReponseTropPercuFS)) {
        // The trop-percu covers everything: with 60 due and 100 in the file, one row of 60 is
        // made, 40 stay in the file, and no payment is entered.
        if (e.TropPercuDossier >= a) {
            AjouterDansListePmts(e, ligneRegularisation(e, s.requete, a), -1, {});
            ReaffecterTropPercu(e, -a, 0);
            MajMontantsPmts(e, 1, {}, -1);
            return;
        }
        // The trop-percu covers a part: with 60 due and 25 in the file, 35 are left to pay. It is
        // noted but not applied yet, as the entry below may still be given up.
        regularisation = e.TropPercuDossier;
        a -= e.TropPercuDossier;
    }
    QString texte;
    if (option == mode_paiement::Cheque) {
        DemandeSaisiePaiement d = demandeSaisie(e, a);
        d.BloquerMnt = true;
        d.ModeReglement = mode_paiement::Cheque;
        d.bPartiel = false;
        QString payeur = e.entrees.PayeurParDefaut;
        texte = SaisirPaiement(s.recettes, s.communs, s.requete, s.horloge, d, payeur);
    } else {
        const bool gratuit = option == mode_paiement::Gratuit;
        texte = FormaterPaiement(s.requete, e.entrees.MonnaieRecettes, a, e.DatePaiement, option,
                                 gratuit ? QStringLiteral("Aucun") : e.entrees.PayeurParDefaut, {}, false,
                                 false, {});
    }
    // An empty text means that the entry was given up: the list stays empty, and the trop-percu
    // has not been touched.
    if (texte.isEmpty()) return;
    if (regularisation) {
        AjouterDansListePmts(e, ligneRegularisation(e, s.requete, *regularisation), -1, {});
        ReaffecterTropPercu(e, -*regularisation, 0);
    }
    // The payer is read back from the text, since the user may have changed it in the entry
    // window.
    AjouterDansListePmts(
        e, {a, option, DecomposerPaiement(texte).payeur, texte, genre_ligne::Paiement, kCouleurPaye}, -1, {});
    // Called after the trop-percu has been taken, so that the total leaves it out.
    MajMontantsPmts(e, 1, {}, option);
}

void ChangerMultiples(EtatValidPmts& e, const ServicesValidPmts& s, bool coche) {
    // Changing the way of paying forgets the three answers about the trop-percu, so the question
    // is put again at the next payment.
    e.ReponseTropPercuFS = 0;
    e.ReponseTropPercuListe[0] = 0;
    e.ReponseTropPercuListe[1] = 0;
    e.multiples = coche;
    if (coche) ChoisirModeReglement(e, s, 4);
    // Needed when the box is cleared, since option 4 above has emptied the list in the other case
    // only; a second reset changes nothing.
    RAZ_ListePmts(e);
}

void AjouterPaiementPartiel(EtatValidPmts& e, const ServicesValidPmts& s) {
    // Starts from what is left to pay, not from the initial amount, so successive payments bring
    // the due down to zero.
    const Montant du = e.entrees.MontantARegler;
    if (du <= Montant()) {
        informer(s.ihm, QStringLiteral("Le montant dû est à zéro, tous les paiements ont été définis."),
                 kTitrePaiement);
        return;
    }
    Montant a = du;
    std::optional<Montant> regularisation;
    if (DemanderIntegrationTropPercu(e, s.ihm, e.ReponseTropPercuFS)) {
        // Here the trop-percu row merges with one already in the list, unlike in
        // ChoisirModeReglement, where the list has just been emptied.
        if (e.TropPercuDossier >= du) {
            AjouterDansListePmts(e, ligneRegularisation(e, s.requete, du), mode_paiement::TropPercu, du);
            ReaffecterTropPercu(e, -du, 0);
            MajMontantsPmts(e, 2, du, -1);
            e.selection = -1;
            return;
        }
        regularisation = e.TropPercuDossier;
        a = du - e.TropPercuDossier;
    }
    DemandeSaisiePaiement d = demandeSaisie(e, a);
    d.ModeReglement = e.DernierModePmt;
    d.DebloquerModeRegl = true;
    QString payeur = e.entrees.PayeurParDefaut;
    const QString texte = SaisirPaiement(s.recettes, s.communs, s.requete, s.horloge, d, payeur);
    // Giving up the entry returns before any row, amount or trop-percu is changed.
    if (texte.isEmpty()) return;
    if (regularisation) {
        AjouterDansListePmts(e, ligneRegularisation(e, s.requete, *regularisation), mode_paiement::TropPercu,
                             *regularisation);
        // The total is not final here, as the trop-percu used is updated on the next line; the
        // MajMontantsPmts call that closes the function computes it again.
        MajMontantsPmts(e, 2, *regularisation, -1);
        ReaffecterTropPercu(e, -*regularisation, 0);
    }
    // The amount and the mode are those the user confirmed, which may differ from the amount and
    // mode proposed.
    const PaiementSaisi& p = s.recettes.paiementSaisi;
    std::int16_t modeFusion = -1;
    Montant montantFusion;
    if (p.Mode >= mode_paiement::Cheque && p.Mode <= mode_paiement::Gratuit) {
        if (p.Mode < mode_paiement::Gratuit) e.DernierModePmt = p.Mode;
        // Without grouping the mode of fusion stays at -1, so two cash payments remain two rows.
        if (e.RegrouperPmts) {
            modeFusion = p.Mode;
            montantFusion = p.Montant;
        }
    }
    AjouterDansListePmts(e, {p.Montant, p.Mode, p.NomPayeur, texte, genre_ligne::Paiement, kCouleurPaye},
                         modeFusion, montantFusion);
    MajMontantsPmts(e, 2, p.Montant, p.Mode);
    // A merge may have removed rows and shifted the others, so an index kept from before could
    // point to another payment.
    e.selection = -1;
}

void SupprimerPaiementPartiel(EtatValidPmts& e, const ServicesValidPmts& s) {
    const QString titre = QStringLiteral("Suppression de paiement");
    if (!BoutonSupprActif(e)) {
        informer(s.ihm, QStringLiteral("Aucun paiement partiel sélectionné dans la liste."), titre);
        return;
    }
    // A copy, because the row is still needed after its removal from the list.
    const LignePaiementFS l = e.lignes[e.selection];
    if (l.genre == genre_ligne::TiersPayant) {
        informer(s.ihm, QStringLiteral("La suppression de ce paiement n'est pas autorisée."), titre);
        return;
    }
    if (l.genre == genre_ligne::Regularisation) ReaffecterTropPercu(e, l.montant, 0);
    e.lignes.removeAt(e.selection);
    e.selection = -1;
    // The negative amount returns the row to the due. A trop-percu row is passed with -1 and so
    // does not count as free; for a free payment the real mode also lowers MontantGratuit.
    MajMontantsPmts(e, 2, -l.montant, l.genre == genre_ligne::Regularisation ? std::int16_t(-1) : l.mode);
}

// Rebuilds the groups from nothing, so it has to run again after any change of the rows and before
// recording. Two cheques of 30 and 20 under one number make one group of 2 payments and 50; under
// two numbers, two groups of one.
void TotauxParModePmt(EtatValidPmts& e) {
    e.groupes.clear();
    const auto compter = [&e](std::int16_t mode, Montant montant, const QString& texte) {
        const QString cheque = chequeDe(mode, texte);
        GroupePaiements* g = groupeDe(e, mode, cheque);
        if (!g) {
            // IdGroupe starts at -1, the value that makes the first payment stored the head of the
            // group.
            e.groupes << GroupePaiements{mode, cheque, -1, 0, {}, {}};
            g = &e.groupes.last();
        }
        ++g->nombre;
        g->total = (g->total + montant).arrondiCentime();
        // The last text met supplies the date, payer and cheque details of the group's single
        // journal line.
        g->dernierTexte = texte;
    };
    for (const std::int16_t mode :
         {mode_paiement::Cheque, mode_paiement::CarteBancaire, mode_paiement::Especes}) {
        if (!e.modeCTA)
            for (const LignePaiementFS& l : e.lignes)
                if (l.genre == genre_ligne::Paiement && l.mode == mode)
                    compter(mode, l.montant, l.textePaiement);
        // A payment shared over three unpaid rows counts as three payments.
        for (const ListeImpayes& liste : e.impayes)
            for (const PartImpaye& p : PartsDefinies(liste)) {
                // An unpaid item's share is known by its payment text alone, so its mode and
                // amount are read from there.
                const DetailPaiement d = DecomposerPaiement(p.texte);
                if (d.mode == mode) compter(mode, d.montant, p.texte);
            }
    }
}

namespace {

// What the rows of one unpaid list define, inside OK's transaction: a
// payment per part (none for a trop-percu part), each receipt's new amount
// due, their journal lines. False when a record could not be stored.
bool EnregistrerRegularisations(EtatValidPmts& e, const ServicesValidPmts& s, std::int16_t liste,
                                RemiseHote& remise) {
    EtatRecettes& recettes = s.recettes;
    const bool programme = TypeExportCompta(recettes) != export_compta::Aucun;
    const QString pmt = QStringLiteral("PMT");
    bool stocke = true;
    // Ungrouped path: the group of each multi-row payment, and the payments
    // stored, journalled once the walk is over.
    QHash<std::int32_t, std::int32_t> groupesLiens;
    struct Stocke {
        std::int32_t ID, IdEnreg, groupe;
        QString texte;
    };
    QList<Stocke> stockes;
    for (const LigneImpaye& l : e.impayes[liste].lignes) {
        if (l.etat == etat_impaye::DetteSupprimee) {
            // The call stands before `&& stocke` so that it runs even after an earlier failure. A
            // debt written off brings the due to zero and makes no payment.
            stocke = MajResteDu(recettes, s.bases, false, l.ID, Montant(), euros(e)) && stocke;
            continue;
        }
        if (l.etat != etat_impaye::Paye) continue;
        // PartsDefinies works on a list, so the row is wrapped in a list of its own to get its
        // parts alone.
        ListeImpayes seule;
        seule.lignes << l;
        for (const PartImpaye& p : PartsDefinies(seule)) {
            const std::int16_t mode = DecomposerPaiement(p.texte).mode;
            // A part paid from the trop-percu stores no payment; it leaves a journal line with
            // record number 0, and none with an accounting program.
            if (mode == mode_paiement::TropPercu) {
                if (!programme)
                    EcrireLigneRecettes(recettes, remise, LigneJournalPaiement(pmt, l.ID, 0, p.texte, 0));
                continue;
            }
            std::int32_t IdEnreg = 0;
            if (e.RegrouperPmts) {
                // The groups are the ones EnregistrerPaiementsFS used just before: an unpaid item
                // settled by the same cheque joins the group that the care sheet's payment
                // started.
                GroupePaiements* g = groupable(mode) ? groupeDe(e, mode, chequeDe(mode, p.texte)) : nullptr;
                std::int32_t groupe = GetIdGrpMode(g);
                const bool ok =
                    EnregistrerLignePaiement(recettes, s.bases, IdEnreg, l.ID, p.texte, {}, 0, groupe);
                stocke = ok && stocke;
                // The walk goes on after a failure, but `stocke` stays false and the caller rolls
                // the whole back.
                if (!ok) continue;
                if (g) StockerIdGrpMode(g, IdEnreg, groupe);
                if (!programme || !groupable(mode))
                    EcrireLigneRecettes(recettes, remise,
                                        LigneJournalPaiement(pmt, l.ID, IdEnreg, p.texte, groupe));
            } else {
                std::int32_t groupe = 0;
                // Parts with the same non-zero link belong to one payment: the first is stored
                // with -1, and the number obtained is kept for the next ones. A part without a
                // link stays at 0, a lone payment.
                if (p.lien) groupe = groupesLiens.value(p.lien, -1);
                const bool ok =
                    EnregistrerLignePaiement(recettes, s.bases, IdEnreg, l.ID, p.texte, {}, 0, groupe);
                stocke = ok && stocke;
                if (!ok) continue;
                if (p.lien) groupesLiens.insert(p.lien, groupe);
                stockes << Stocke{l.ID, IdEnreg, groupe, p.texte};
            }
        }
        // Done after the parts of the row, with the due already worked out in the row itself
        // rather than by subtraction here.
        stocke = MajResteDu(recettes, s.bases, false, l.ID, l.resteDu, euros(e)) && stocke;
    }
    // With an accounting program, a multi-row cheque, card or cash payment
    // is one line carrying its whole amount.
    QSet<std::int32_t> groupesEcrits;
    for (const Stocke& p : stockes) {
        const DetailPaiement d = DecomposerPaiement(p.texte);
        if (!programme || !groupable(d.mode) || p.groupe == 0) {
            EcrireLigneRecettes(recettes, remise,
                                LigneJournalPaiement(pmt, p.ID, p.IdEnreg, p.texte, p.groupe));
            continue;
        }
        // The first payment met writes the line for its whole group and the others are skipped:
        // parts of 40, 35 and 25 give one line of 100.
        if (groupesEcrits.contains(p.groupe)) continue;
        groupesEcrits.insert(p.groupe);
        Montant total;
        for (const Stocke& q : stockes)
            if (q.groupe == p.groupe) total += DecomposerPaiement(q.texte).montant;
        QString texte = p.texte;
        ModifierMontantPaiement(texte, total.arrondiCentime());
        // The group's number stands in for the record number, as in the grouped lines written by
        // EnregistrerValidation.
        EcrireLigneRecettes(recettes, remise, LigneJournalPaiement(pmt, p.ID, p.groupe, texte, p.groupe));
    }
    return stocke;
}

} // namespace

namespace {

// Reads the groups, so TotauxParModePmt has to have run since the last change of the list.
Montant totalCarte(const EtatValidPmts& e) {
    Montant carte;
    for (const GroupePaiements& g : e.groupes)
        if (g.mode == mode_paiement::CarteBancaire) carte += g.total;
    return carte;
}

// Needs debitCarte to be set. The amount and the letter are those of the debit, which may be in
// another currency than the receipts.
QString texteDebit(const EtatValidPmts& e) {
    return QStringLiteral("La carte bancaire du patient a déjà été débitée de %1 %2.")
        .arg(FormatMontant2(e.debitCarte->montant), LettreDeviseCB(e.debitCarte->devise));
}

std::int32_t deviseRecettes(const EtatValidPmts& e) {
    return e.entrees.MonnaieRecettes == 1 ? 1 : 0;
}

QString texteCarteARetrouver(const EtatValidPmts& e, const EtatRequete& requete) {
    if (e.debitCarte->devise != deviseRecettes(e))
        return texteDebit(e) +
               QStringLiteral("\r\nDébité dans une autre monnaie que celle du paiement, il ne peut pas être "
                              "enregistré avec lui : en annulant la saisie, il restera noté.");
    return texteDebit(e) +
           QStringLiteral("\r\nLe paiement par carte de la liste doit être de %1 %2 : c'est ce qui sera "
                          "enregistré.")
               .arg(FormatMontant2(e.carteDebitee), lettre(e, requete));
}

// The terminal debited more than the card payments asked, in the
// receipts' currency: what was debited is recorded, never left for a
// payment that could not take it. The last card payment (the list's, or the
// last card part of the unpaid items in the CTA mode) takes the debit; the
// excess goes to the patient file's trop-percu when the payment is the
// file's, and is otherwise carried by that payment itself: no file keeps it
// anywhere else. The user is told. False when it cannot be (no card payment,
// another currency, less debited than asked): the list must then be made to
// hold the debit.
bool porterExcedentCarte(EtatValidPmts& e, const ServicesValidPmts& s, Montant carte) {
    if (!e.debitCarte || e.debitCarte->devise != deviseRecettes(e)) return false;
    // With 50 asked and 55 debited the excess is 5. An excess of zero or less, or a list without a
    // card payment, is left to the caller, who then refuses.
    const Montant excedent = (e.carteDebitee - carte).arrondiCentime();
    if (!(excedent > Montant()) || !(carte > Montant())) return false;
    // The typed trop-percu is read before the excess is added to it, because its text is rewritten
    // further down.
    if (e.tropPercuVisible && !LireTropPercuSaisi(e)) return false;
    bool porte = false;
    bool duDossier = e.tropPercuVisible;
    if (!e.modeCTA) {
        // Searched from the end, so the last card row takes the excess.
        for (qsizetype i = e.lignes.size() - 1; !porte && i >= 0; --i) {
            LignePaiementFS& l = e.lignes[i];
            if (l.genre != genre_ligne::Paiement || l.mode != mode_paiement::CarteBancaire) continue;
            l.montant = (l.montant + excedent).arrondiCentime();
            // The text has to change with the amount, since it is the text that is stored as the
            // payment.
            ModifierMontantPaiement(l.textePaiement, l.montant);
            porte = true;
        }
    } else {
        // The current patient's items first: their excess is the file's.
        porte = PorterExcedentPartCarte(e.impayes[0], excedent);
        if (!porte) {
            // An item of another patient takes the excess when the current patient has no card
            // part; it is then kept with that payment and not added to this file's trop-percu.
            porte = PorterExcedentPartCarte(e.impayes[1], excedent);
            duDossier = false;
        }
    }
    if (!porte) return false;
    if (duDossier) {
        e.TropPercuDossier = (e.TropPercuDossier + excedent).arrondiCentime();
        e.txtTropPercu = FormatMontant2(e.TropPercuDossier);
    }
    // The groups are rebuilt so that the card total, shown below and used when recording, includes
    // the excess.
    TotauxParModePmt(e);
    const QString lettreRecettes = lettre(e, s.requete);
    avertir(s.ihm,
            texteDebit(e) +
                (e.modeCTA ? QStringLiteral("\r\nLe paiement par carte des impayés est porté à %1 %2 ; ")
                           : QStringLiteral("\r\nLe paiement par carte de la liste est porté à %1 %2 ; "))
                    .arg(FormatMontant2(totalCarte(e)), lettreRecettes) +
                (duDossier ? QStringLiteral("l'excédent de %1 %2 est ajouté au trop perçu du dossier.")
                           : QStringLiteral("l'excédent de %1 %2 est enregistré avec ce paiement (aucun "
                                            "dossier patient pour le garder en trop perçu)."))
                    .arg(FormatMontant2(excedent), lettreRecettes),
            kTitrePaiement);
    return true;
}

const QString kFichierSoldes = QStringLiteral("B_SLD.REP");

// Inside the transaction, its last step: the balances of the patient files
// it changed, as the window's closing answers them, handed over with it: a
// run of the same request killed before that closing answers them all the
// same. Left to the closing when they cannot be read.
void ajouterSoldes(const ServicesValidPmts& s, RemiseHote& remise) {
    QString soldes;
    if (TexteSoldesDossiers(s.bases, s.requete, GetDossiersModifies(s.recettes), soldes).ok())
        remise.remplacer(kFichierSoldes, soldes);
}

// A commit the bases cannot settle: maybe recorded, so neither offered
// again nor answered "not done". The host is answered the doubt in the
// payment's answer (with `reponseCTA`) and in the balances, which the
// closing then leaves (the bases may not be read); the record of its
// hand-over, landed with it or not, is kept for a run of the same request.
void signalerDoute(EtatValidPmts& e, const ServicesValidPmts& s, const db::Erreur& validation,
                   const RemiseHote& remise, bool reponseCTA) {
    GarderRemiseIncertaine(s.bases.BaseLocale, s.requete, remise);
    e.issueIncertaine = validation.description;
    if (reponseCTA)
        EcrireFichier(s.requete.RepEchange + kFichierReponseCTA,
                      TexteReponse({LigneReponseIncertaine(validation)}));
    SignalerIssueIncertaine(s.requete, s.ihm, validation, kTitreFichierRecettes, kFichierSoldes);
}

// Everything OK records, in one transaction: all of it or none. With
// `carteSeule` (a cancel after a debit), the receipt with its third-party
// rows and the card payment alone, the rest left due.
bool EnregistrerValidation(EtatValidPmts& e, const ServicesValidPmts& s, bool carteSeule) {
    EtatRecettes& recettes = s.recettes;
    // The receipt with everything it holds, or nothing: a half-recorded
    // care sheet would show a debt already paid, or payments of no receipt.
    OuvrirBasePaiements(recettes, s.bases, s.requete, s.ihm, false);
    // Declared outside the block because it outlives the transaction: its files are handed over,
    // or abandoned, once the transaction object is gone.
    RemiseHote remise;
    bool ok = false;
    {
        TransactionRecettes transaction(s.bases);
        // The base is tested again inside the transaction, as the opening above may have failed;
        // the later steps run while `ok` holds.
        ok = transaction.commencee() && BaseComptaEstOuverte(recettes);
        if (!ok)
            avertir(s.ihm, QStringLiteral("Problème d'enregistrement des données comptables de la FSE"),
                    kTitreTables);
        if (ok && !e.modeCTA) {
            ok = EnregistrerPaiementsFS(e, s, carteSeule ? PaiementsPatient::Carte : PaiementsPatient::Tous,
                                        remise);
            // With the card alone, the due is worked out from the debit: 60 due and 40 debited
            // leave 20, whatever else the list held. A debit above the due leaves 0 and not a
            // negative amount.
            const Montant reste = carteSeule ? std::max(e.MontantInitialARegler - e.carteDebitee, Montant())
                                             : e.entrees.MontantARegler;
            if (ok && !MajResteDu(recettes, s.bases, false, e.IdFsoin, reste, euros(e))) {
                avertir(s.ihm, QStringLiteral("Impossible de mettre à jour les données comptables de la FSE"),
                        kTitreTables);
                ok = false;
            }
        }
        // The unpaid items settled go with the care sheet, or nothing does.
        for (std::int16_t liste = 0; ok && !carteSeule && liste < 2; ++liste)
            if (!EnregistrerRegularisations(e, s, liste, remise)) {
                avertir(
                    s.ihm,
                    (liste == 0 ? QStringLiteral("Patient actuel:") : QStringLiteral("Autres patients:")) +
                        QStringLiteral("\r\nProblème(s) survenu(s) pendant l'enregistrement des "
                                       "informations de régularisation d'impayés."),
                    kTitreTables);
                ok = false;
            }
        if (ok && !carteSeule && e.RegrouperPmts && TypeExportCompta(recettes) != export_compta::Aucun) {
            // Written after the receipt's payments and the unpaid items, because the group number
            // is known once its first payment is stored. The receipt number is 0, as a group may
            // cover several receipts.
            for (const GroupePaiements& g : e.groupes) {
                const DetailPaiement d = DecomposerPaiement(g.dernierTexte);
                const QString texte =
                    FormaterPaiement(s.requete, e.entrees.MonnaieRecettes, g.total, d.date, g.mode, d.payeur,
                                     d.numCheque, d.ccp, d.horsPlace, d.dateDiff);
                EcrireLigneRecettes(recettes, remise,
                                    LigneJournalPaiement(QStringLiteral("PMT"), 0, g.IdGroupe, texte,
                                                         g.nombre >= 2 ? g.IdGroupe : 0));
            }
        }
        // The card recorded alone: what it debited above the due is the
        // file's trop-percu all the same.
        if (ok && carteSeule && e.tropPercuVisible && e.carteDebitee > e.MontantInitialARegler &&
            !EnregistrerTropPercu(recettes, s.bases, s.ihm, false, e.NumDossierTexte,
                                  e.TropPercuInitial + e.carteDebitee - e.MontantInitialARegler, euros(e)))
            ok = false;
        if (ok && !carteSeule) {
            // The trop-percu is saved when it differs from the value loaded, so an untouched one
            // causes no write.
            if (e.TropPercuDossier != e.TropPercuInitial &&
                !EnregistrerTropPercu(recettes, s.bases, s.ihm, false, e.NumDossierTexte, e.TropPercuDossier,
                                      euros(e)))
                ok = false;
        }
        // The card debit is taken over by this receipt, in its transaction.
        if (ok && e.debitCarte && !MarquerDebitEnregistreCB(s.bases, e.debitCarte->numero, e.IdFsoin))
            ok = false;
        if (ok) {
            // A cancel's answer too: the same request sent again after a
            // kill is answered from this record, as this run would have.
            remise.remplacer(kFichierReponseCTA, carteSeule ? kReponseEchecCTA + QStringLiteral("\r\n")
                                                            : QStringLiteral("ERR0000 \r\n"));
            // Placed after the changes to the dues and to the trop-percu, so that the balances are
            // read with them.
            ajouterSoldes(s, remise);
            db::Erreur validation;
            // The hand-over record is stored before the commit so that both land together. When
            // storing it fails, the commit is not tried and `validation` keeps its initial value,
            // which leads to the ordinary message.
            ok = EnregistrerRemise(s.bases, s.requete, s.horloge, remise).ok() &&
                 (validation = transaction.valider()).ok();
            if (!ok && db::issueIncertaine(validation)) {
                // Maybe recorded: the host must not be told "not done", nor
                // the user invited to record it again.
                signalerDoute(e, s, validation, remise, true);
            } else if (!ok) {
                avertir(s.ihm, QStringLiteral("Problème d'enregistrement des informations paiement."),
                        kTitreFichierRecettes);
            }
        }
        if (!ok) transaction.annuler();
    }
    if (!ok) {
        // The gathered journal lines and answers go with the records they described, and the
        // receipt number is cleared because its receipt does not stand.
        AbandonnerRemise(remise);
        e.IdFsoin = 0;
        return false;
    }
    // The debit now belongs to the recorded receipt; keeping it here would offer it for recording
    // a second time.
    e.debitCarte.reset();
    // The files leave after the commit, so the host does not read of payments that a rollback has
    // removed.
    RemettreFichiers(s.bases, s.requete, s.horloge, remise);
    ExporterRecettes(s);
    return true;
}

} // namespace

IssueValidPmts ValiderPmts(EtatValidPmts& e, const ServicesValidPmts& s) {
    // Before anything is debited or recorded: a trop-percu that is no
    // amount would be saved as 0.
    if (!LireTropPercuSaisi(e)) {
        avertir(s.ihm, MessageTropPercuRefuse(e.txtTropPercu), e.titre);
        return IssueValidPmts::Ouverte;
    }
    // A remaining due is allowed once confirmed, and is recorded on the receipt. The CTA mode has
    // no care sheet amount to leave unpaid.
    if (!e.modeCTA && e.entrees.MontantARegler > Montant()) {
        const QString texte =
            QStringLiteral("Attention:\r\nIl restera un impayé de %1 %2 pour cette feuille de "
                           "soins.\r\n\r\nContinuer malgré tout ?")
                .arg(FormatMontant2(e.entrees.MontantARegler), lettre(e, s.requete));
        if (s.ihm.message({texte, QStringLiteral("Paiement incomplet ou non effectué"), Icone::Question,
                           Boutons::OuiNon, 0}) != Reponse::Oui)
            return IssueValidPmts::Ouverte;
    }
    // Has to precede the card total, and gives the recording its groups with their numbers back at
    // -1, even after an earlier attempt that failed.
    TotauxParModePmt(e);
    const Montant carte = totalCarte(e);
    const std::int32_t devise = deviseRecettes(e);
    // An open debit of unknown issue is looked up once more before a new request; the lookup may
    // turn it into a known debit, which the next test then takes over.
    if (!e.debitCarte && carte > Montant() && s.paiementCarte && e.debitEnSuspens) {
        // Asked again: a debit that may be this payment's, not known yet,
        // would be debited twice by a new request.
        RevoirDebitsCarte(e, s);
        if (e.debitEnSuspens) {
            avertir(s.ihm,
                    QStringLiteral("Un débit par carte bancaire d'issue inconnue peut être celui de ce "
                                   "paiement : aucune nouvelle demande n'est faite au terminal.\r\n"
                                   "Vérifiez-le sur le terminal (ou ses tickets). Le paiement reste ouvert."),
                    kTitrePaiement);
            return IssueValidPmts::Ouverte;
        }
    }
    if (e.debitCarte) {
        // A debit is never asked twice: the list must still hold the card
        // payment it was done for.
        if ((carte != e.carteDebitee || e.debitCarte->devise != devise) &&
            !porterExcedentCarte(e, s, carte)) {
            avertir(s.ihm, texteCarteARetrouver(e, s.requete), kTitrePaiement);
            return IssueValidPmts::Ouverte;
        }
    } else if (carte > Montant() && s.paiementCarte) {
        const std::int16_t r = s.paiementCarte(carte, e.MontantTotalRegle, e.entrees.MonnaieRecettes);
        // Read after the terminal has answered, so that it describes the request just made.
        const std::optional<DebitCB> dernier = s.debitCarte ? s.debitCarte() : std::nullopt;
        if (r == 1) {
            e.debitCarte = dernier.value_or(DebitCB{});
            // No number and no amount means that the terminal gave no details: the debit is then
            // taken to be the amount asked, in the receipts' currency.
            if (e.debitCarte->numero == 0 && e.debitCarte->montant.estNul()) {
                e.debitCarte->montant = carte;
                e.debitCarte->devise = devise;
            }
            // What is recorded is what the terminal debited: another amount
            // or currency is said, and the list is to hold it first.
            e.carteDebitee = e.debitCarte->montant;
            if ((e.carteDebitee != carte || e.debitCarte->devise != devise) &&
                !porterExcedentCarte(e, s, carte)) {
                avertir(s.ihm, texteCarteARetrouver(e, s.requete), kTitrePaiement);
                // debitCarte stays set, so the next OK goes through the branch above and does not
                // ask the terminal again.
                return IssueValidPmts::Ouverte;
            }
        } else if (r == 0 && dernier && dernier->etat == etat_debit_cb::Demande) {
            // The card may have been debited: never recorded as not paid.
            avertir(s.ihm, TexteDebitInconnuCB(*dernier) + QStringLiteral("Le paiement reste ouvert."),
                    kTitrePaiement);
            // The request is noted as sent but without a known result, so the payment is neither
            // recorded nor asked for again at this point.
            return IssueValidPmts::Ouverte;
        } else if (r == 0 && ChoisirOptionPaiementCB(s.communs) != 1) {
            // The terminal did not debit. Choice 1 lets the card payment be recorded all the same;
            // any other keeps the window open with its list.
            return IssueValidPmts::Ouverte;
        }
    }
    if (!EnregistrerValidation(e, s, false))
        return e.issueIncertaine.isEmpty() ? IssueValidPmts::Ouverte : IssueValidPmts::Incertaine;
    e.ValidationFaite = true;
    return IssueValidPmts::Fermee;
}

bool AnnulerValidPmts(EtatValidPmts& e, const ServicesValidPmts& s) {
    // True lets the window close and false keeps it open. With no payment and no debit in the CTA
    // mode there is nothing to lose, so no question is put.
    if (e.modeCTA && e.MontantTotalRegle <= Montant() && !e.debitCarte) return true;
    QString texte = QStringLiteral("Voulez-vous vraiment annuler la saisie");
    if (e.MontantTotalRegle > Montant())
        texte += QStringLiteral(" du paiement de ") + FormatMontant2(e.MontantTotalRegle) + u' ' +
                 lettre(e, s.requete);
    texte += QStringLiteral(" ?");
    if (!e.modeCTA)
        texte += QStringLiteral("\r\n\r\nAttention:\r\nl'annulation du paiement n'annulera pas la feuille de "
                                "soins venant d'être saisie.");
    // The debit is done: cancelling cannot undo it, so it is recorded (in
    // the CTA mode with the unpaid items it settles) with the list's card
    // payment. A list that no longer holds it would record it nowhere: it
    // stays noted instead, shown again at the next payment (offered to the
    // patient's, with a file).
    TotauxParModePmt(e);
    // The debit counts as held by the list when the card total and the currency both match it. The
    // same test decides the wording of the question and what is recorded afterwards.
    const bool debitListe =
        e.debitCarte && totalCarte(e) == e.carteDebitee && e.debitCarte->devise == deviseRecettes(e);
    if (e.debitCarte)
        texte +=
            QStringLiteral("\r\n\r\n") + texteDebit(e) +
            (!debitListe ? (e.tropPercuVisible
                                ? QStringLiteral("\r\nIl n'est pas dans la liste des paiements : il restera "
                                                 "noté, proposé au prochain paiement de ce patient.")
                                : QStringLiteral("\r\nIl n'est pas dans la liste des paiements : il restera "
                                                 "noté, non enregistré, et sera présenté au prochain "
                                                 "paiement, à reprendre ou à dire encaissé autrement."))
             : e.modeCTA ? QStringLiteral("\r\nCe débit et les paiements définis seront enregistrés.")
                         : QStringLiteral("\r\nCe débit sera enregistré avec la feuille de soins."));
    if (s.ihm.message({texte, QStringLiteral("Sortie"), Icone::Question, Boutons::OuiNon, 0}) != Reponse::Oui)
        return false;
    // Dropped from the window's state alone: the rest of the cancel then runs as if no debit had
    // been made, while the debit's own record stays for the next payment.
    if (e.debitCarte && !debitListe) e.debitCarte.reset();
    if (e.debitCarte) {
        // Outside the CTA mode the receipt is recorded with its card payment alone. In the CTA
        // mode there is no receipt, so the unpaid items are recorded in full, because they are
        // what the debit paid.
        if (!EnregistrerValidation(e, s, !e.modeCTA)) {
            // Maybe recorded: the debit's own record in the bases tells the
            // next payment whether it is still to be taken.
            if (!e.issueIncertaine.isEmpty()) return true;
            avertir(s.ihm,
                    texteDebit(e) + QStringLiteral("\r\nCe débit n'a pas pu être enregistré : il reste noté, "
                                                   "valider à nouveau pour l'enregistrer."),
                    kTitrePaiement);
            return false;
        }
        return true;
    }
    // Without a debit the CTA mode has nothing to record on a cancel; the pending export still
    // runs.
    if (e.modeCTA) {
        ExporterRecettes(s);
        return true;
    }
    // The care sheet exists even if its payment is cancelled, so its receipt and third-party rows
    // are recorded, without any payment of the patient.
    OuvrirBasePaiements(s.recettes, s.bases, s.requete, s.ihm, false);
    RemiseHote remise;
    bool ok = false;
    {
        TransactionRecettes transaction(s.bases);
        ok = transaction.commencee() && BaseComptaEstOuverte(s.recettes);
        if (!ok)
            avertir(s.ihm, QStringLiteral("Problème d'enregistrement des données comptables de la FSE"),
                    kTitreTables);
        if (ok) ok = EnregistrerPaiementsFS(e, s, PaiementsPatient::Aucun, remise);
        if (ok) {
            // The answer to the payment request is a failure although the receipt is recorded: the
            // host asked for a payment and none was made.
            remise.remplacer(kFichierReponseCTA, kReponseEchecCTA + QStringLiteral("\r\n"));
            ajouterSoldes(s, remise);
            db::Erreur validation;
            ok = EnregistrerRemise(s.bases, s.requete, s.horloge, remise).ok() &&
                 (validation = transaction.valider()).ok();
            // The payment's answer is left alone (false): the failure written when the window was
            // loaded holds whether or not the receipt landed. The doubt is told through the
            // balances.
            if (!ok && db::issueIncertaine(validation)) signalerDoute(e, s, validation, remise, false);
        }
        if (!ok) transaction.annuler();
    }
    if (ok) {
        RemettreFichiers(s.bases, s.requete, s.horloge, remise);
        ExporterRecettes(s);
    } else {
        AbandonnerRemise(remise);
        // No receipt stands after the rollback, so its number is cleared and the gathered files
        // are dropped before closing.
        e.IdFsoin = 0;
    }
    return true;
}

void FermerValidPmts(const EtatValidPmts& e, const ServicesValidPmts& s) {
    // The balances answer the doubt already.
    if (!e.issueIncertaine.isEmpty()) return;
    // Answers the balances of the patient files changed during the run, the same set as
    // ajouterSoldes put into the transaction.
    EcrireSoldesDossiers(s.recettes, s.bases, s.requete, s.ihm, GetDossiersModifies(s.recettes));
}
