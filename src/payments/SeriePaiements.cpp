#include "payments/SeriePaiements.h"

#include "common/CodesParametres.h"
#include "common/DatesSaisies.h"
#include "common/EtatRequete.h"
#include "common/FichierBorne.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/IssueIncertaineHote.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/RemiseHote.h"
#include "common/SaisiesControlees.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "foundation/Textes.h"
#include "payments/IdentificationRecette.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ExportRecettes.h"
#include "receipts/JournalRecettes.h"
#include "receipts/Paiements.h"
#include "receipts/Recettes.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/TextePaiement.h"
#include "receipts/TropPercus.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

constexpr int kLongueurLibelle = 60;

void avertir(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    ihm.message({texte, titre, Icone::Exclamation, Boutons::OK, 0});
}

bool question(dialogues::Dialogues& ihm, const QString& texte, const QString& titre) {
    return ihm.message({texte, titre, Icone::Question, Boutons::OuiNon, 0}) == Reponse::Oui;
}

RecettePaiement& entree(EtatSerieDePmts& e, std::int32_t i) {
    return e.Pmts[i - 1];
}

// The typed amount in the currency of the zone's currency list.
Montant montantSaisi(const ZoneSaisiePmt& z) {
    return ConvertirEnMontant(ConvertirMontantSaisi(z.txtMontant.trimmed(), z.cbMonnaie == 1 ? 1 : 0));
}

// A date box's text read silently; a null date when it holds none.
QDate dateLue(QString& texte, const Horloge& horloge) {
    if (AnalyseSaisieDate(texte, QString(), 1, nullptr, horloge) != kDateAcceptee) return {};
    return LireDateAuFormat(texte, FormatDate::JJMMAAAA);
}

// The currency of the run's receipts when the window opens: 1 Euro, 0 Franc.
std::int16_t monnaieDeSaisie(const EtatRequete& requete) {
    return MonnaieCourante(requete) == 1 ? 1 : 0;
}

} // namespace

std::int16_t ModeStockeSerie(std::int16_t option, bool virement) {
    switch (option) {
    case option_serie::Cheque:
        return mode_paiement::Cheque;
    case option_serie::CarteBancaire:
        return mode_paiement::CarteBancaire;
    case option_serie::Especes:
        return mode_paiement::Especes;
    case option_serie::TiersPayant:
        return virement ? mode_paiement::Virement : mode_paiement::TiersPayant;
    default:
        return mode_paiement::Aucun;
    }
}

bool LireParamsFAC(const QString& chemin, ParamsFAC& p) {
    p = ParamsFAC{};
    // The host's file itself, as text: a link, binary or UTF-16 fills nothing.
    const std::optional<QStringList> lues = LireTexteBorne(chemin, Liens::Refuses);
    if (!lues) return false;
    const QStringList& lignes = *lues;
    const auto valeur = [&lignes](int n) {
        QString ligne = lignes.value(n);
        ligne.replace(u'\t', u' ');
        const qsizetype p = ligne.indexOf(u';');
        return SansBlancsAutour(p >= 0 ? ligne.left(p) : ligne);
    };
    p.NomPatientFAC = valeur(0).left(kLongueurMaxNomFAC);
    const std::int64_t dossier = ValEntier(valeur(1));
    // A number longer than five digits keeps its last five.
    if (dossier > 0) p.DossierFAC = FormatDossier(dossier).right(5);
    p.CotationFAC = valeur(2).left(kLongueurMaxCotationFAC);
    const QString mode = valeur(3).toUpper();
    if (mode == u"CB")
        p.ModeFAC = option_serie::CarteBancaire;
    else if (mode == u"ESP")
        p.ModeFAC = option_serie::Especes;
    else if (mode == u"TP")
        p.ModeFAC = option_serie::TiersPayant;
    else if (mode == u"IMP")
        p.ModeFAC = option_serie::Impaye;
    return true;
}

Montant GetTarifActe(const EtatSerieDePmts& e, const QString& date, const QString& code) {
    return LireTarifActe(e.actes, date, code);
}

void OuvrirSerieDePmts(EtatSerieDePmts& e, const ServicesRecettes& s,
                       const std::function<void(std::vector<ActeAutorise>&)>& chargerActes) {
    e = EtatSerieDePmts{};
    e.virement = s.recettes.SaisieVirement == 1;
    // A window closed without validation, or a killed run, leaves this
    // answer; a transfer leaves the file as it was until it is stored.
    if (!e.virement)
        EcrireFichier(s.requete.RepEchange + kFichierReponseFAC, kReponseAbandon + QStringLiteral("\r\n"),
                      Durabilite::Provisoire);
    e.DateDefaut = s.horloge.aujourdhui();
    e.DateDuJour = e.DateDefaut;
    InitExportCompta(s.recettes, s.bases, s.requete, s.horloge);
    if (!e.virement) LireParamsFAC(s.requete.RepEchange + kFichierParamsFAC, e.fac);
    if (chargerActes) chargerActes(e.actes);
    e.monnaieModifiable = s.horloge.maintenant() < QDateTime(QDate(2002, 2, 18), QTime(0, 0));
    RemplirListeCentresPayeurs(s.recettes, s.bases, s.requete, s.ihm, e.centresPayeurs);
    const QString conserver = parametres::LireParametre(s.bases, CodeParametre::ConserverCotationMontant);
    e.chkConserver = conserver.isEmpty() || !NombreEnTete(conserver).estNul();
    e.DerniereCotation = e.fac.CotationFAC;
    e.DernierMontant = GetTarifActe(e, FormatJJMMAAAA(s.horloge.aujourdhui()), e.fac.CotationFAC);
    e.monnaieSaisie = monnaieDeSaisie(s.requete);
    e.PremierPmt = true;
    NouveauPmt(e);
}

void InitialiserPmt(EtatSerieDePmts& e, std::int32_t i) {
    RecettePaiement& p = entree(e, i);
    p = RecettePaiement{};
    p.DatePmt = e.DateDefaut;
    p.Monnaie = e.monnaieSaisie;
    if (e.chkConserver || e.PremierPmt) {
        p.Cotation = e.DerniereCotation;
        p.Montant = e.DernierMontant;
    }
    if (e.PremierPmt) {
        p.ModeRegl = e.fac.ModeFAC;
        p.Dossier = e.fac.DossierFAC;
        p.Libelle = e.fac.NomPatientFAC;
        p.NomPayeur = e.fac.NomPatientFAC;
    } else {
        p.ModeRegl = option_serie::Cheque;
    }
    // The unpaid option is out of view in transfer mode.
    if (e.virement && p.ModeRegl == option_serie::Impaye) p.ModeRegl = option_serie::Cheque;
    e.PremierPmt = false;
}

void NouveauPmt(EtatSerieDePmts& e) {
    e.Pmts.append(RecettePaiement{});
    e.PmtEnCours = e.NbPmts();
    InitialiserPmt(e, e.PmtEnCours);
    AfficherPmt(e, e.PmtEnCours);
}

void AfficherPmt(EtatSerieDePmts& e, std::int32_t i) {
    const RecettePaiement& p = entree(e, i);
    ZoneSaisiePmt& z = e.zone;
    z.txtDossier = p.Dossier;
    z.txtDate = FormatJJMMAAAA(p.DatePmt);
    z.txtLibelle = p.Libelle;
    z.fpcbCotation = p.Cotation;
    z.txtMontant = p.Montant.estNul() ? QString() : FormatMontant2(p.Montant);
    z.cbMonnaie = p.Monnaie == 1 ? 1 : 0;
    z.fpCbPayeurs = p.NomPayeur;
    z.txtNumCheque = p.NumCheque;
    z.txtDateDifferee = p.DateDifferee.isValid() ? FormatJJMMAAAA(p.DateDifferee) : QString();
    z.ChkCCP = p.CCP;
    z.ChkHorsPlace = p.HorsPlace;
    z.chkConvention = p.HorsConvention != 0;
    e.ModeReglEnCours = option_serie::Aucune;
    OptionChoisie(e, p.ModeRegl < 0 ? option_serie::Aucune : p.ModeRegl);
}

QString ControlerSaisiePmt(EtatSerieDePmts& e, const Horloge& horloge) {
    ZoneSaisiePmt& z = e.zone;
    QString date = z.txtDate;
    if (AnalyseSaisieDate(date, QString(), 1, nullptr, horloge) != kDateAcceptee)
        return QStringLiteral("Date non valide");
    z.txtDate = date;
    if (z.txtLibelle.trimmed().isEmpty()) return QStringLiteral("Libellé non indiqué");
    if (e.ModeReglEnCours < 0) return QStringLiteral("Mode de règlement non indiqué");
    if (MontantSaisiTropGrand(z.txtMontant)) return kMessageMontantTropEleve;
    // A pasted "-25", "1e3" or "1 000" is no amount the keys let through:
    // read, it would be a negative payment or another amount than typed.
    if (!MontantSaisiValide(z.txtMontant)) return kMessageMontantInvalide;
    if (montantSaisi(z).estNul())
        return e.ModeReglEnCours == option_serie::Impaye ? QStringLiteral("Montant de l'impayé non indiqué")
                                                         : QStringLiteral("Montant du règlement non indiqué");
    if (e.ModeReglEnCours == option_serie::Cheque && !z.txtDateDifferee.trimmed().isEmpty()) {
        QString differee = z.txtDateDifferee;
        if (AnalyseSaisieDate(differee, QString(), 1, nullptr, horloge) != kDateAcceptee)
            return QStringLiteral("La date d'encaissement différé indiquée n'est pas valide");
        z.txtDateDifferee = differee;
    }
    return QString();
}

void MemoriserPmt(EtatSerieDePmts& e, std::int32_t i) {
    RecettePaiement& p = entree(e, i);
    ZoneSaisiePmt& z = e.zone;
    DossierQuitte(e);
    p.Dossier = z.txtDossier;
    if (const QDate d = LireDateAuFormat(z.txtDate, FormatDate::JJMMAAAA); d.isValid()) p.DatePmt = d;
    p.HorsConvention = z.chkConvention ? 1 : 0;
    p.CCP = z.ChkCCP;
    p.HorsPlace = z.ChkHorsPlace;
    p.DateDifferee = QDate();
    if (!z.txtDateDifferee.trimmed().isEmpty())
        if (const QDate d = LireDateAuFormat(z.txtDateDifferee, FormatDate::JJMMAAAA); d.isValid())
            p.DateDifferee = d;
    p.Montant = montantSaisi(z);
    p.Monnaie = z.cbMonnaie == 1 ? 1 : 0;
    p.ModeRegl = e.ModeReglEnCours;
    p.Cotation = z.fpcbCotation;
    p.Libelle = z.txtLibelle.left(kLongueurLibelle);
    p.NomPayeur = z.fpCbPayeurs;
    p.NumCheque = z.txtNumCheque;
}

bool EnregistrerPmtEnCours(EtatSerieDePmts& e, const ServicesRecettes& s) {
    const QString message = ControlerSaisiePmt(e, s.horloge);
    if (!message.isEmpty()) {
        avertir(s.ihm, message, kTitrePaiementEnCours);
        return false;
    }
    MemoriserPmt(e, e.PmtEnCours);
    return true;
}

void SupprimerPmtEnCours(EtatSerieDePmts& e) {
    if (e.NbPmts() <= 1) {
        InitialiserPmt(e, 1);
        e.PmtEnCours = 1;
        return;
    }
    e.Pmts.removeAt(e.PmtEnCours - 1);
    e.PmtEnCours = e.NbPmts();
}

QList<QStringList> LignesListePmts(const EtatSerieDePmts& e) {
    QList<QStringList> lignes;
    for (std::int32_t i = 1; i <= e.NbPmts(); ++i) {
        const RecettePaiement& p = e.Pmts[i - 1];
        QString libelle = p.Libelle;
        libelle.replace(u'\t', u' ');
        if (libelle.isEmpty())
            lignes << QStringList{QStringLiteral("< Paiement en cours de saisie >"), QString(), QString(),
                                  QString::number(i)};
        else
            lignes << QStringList{libelle, FormatJJMMAAAA(p.DatePmt), FormatMontant2(p.Montant),
                                  QString::number(i)};
    }
    return lignes;
}

QString LibelleBoutonNouveau(const EtatSerieDePmts& e) {
    const bool complete =
        e.PmtEnCours >= 1 && e.PmtEnCours <= e.NbPmts() && !e.Pmts[e.PmtEnCours - 1].Libelle.isEmpty();
    return complete ? QStringLiteral("Mettre à &jour") : QStringLiteral("A&jouter");
}

bool BoutonNouveauActif(EtatSerieDePmts& e, const Horloge& horloge) {
    if (e.virement) return false;
    // Checked on a copy: the state of a button never rewrites what is typed.
    EtatSerieDePmts copie;
    copie.zone = e.zone;
    copie.ModeReglEnCours = e.ModeReglEnCours;
    return ControlerSaisiePmt(copie, horloge).isEmpty();
}

void DossierQuitte(EtatSerieDePmts& e) {
    const QString t = e.zone.txtDossier.trimmed();
    e.zone.txtDossier = t.isEmpty() ? QString() : FormatDossier(ValEntier(t));
}

void DateQuittee(EtatSerieDePmts& e) {
    if (const QDate d = LireDateAuFormat(e.zone.txtDate, FormatDate::JJMMAAAA); d.isValid()) e.DateDefaut = d;
}

void LibelleQuitte(EtatSerieDePmts& e) {
    if (e.zone.fpCbPayeurs.isEmpty() && !e.zone.txtLibelle.isEmpty()) e.zone.fpCbPayeurs = e.zone.txtLibelle;
}

void MontantQuitte(EtatSerieDePmts& e) {
    // Left as typed when it is no amount: rewritten, "1e3" would become
    // 1,00 and pass at OK.
    if (!MontantSaisiValide(e.zone.txtMontant)) return;
    const Montant m = montantSaisi(e.zone);
    e.DernierMontant = m;
    e.zone.txtMontant = m.estNul() ? QString() : FormatMontant2(m);
}

void CotationQuittee(EtatSerieDePmts& e, const Horloge& horloge) {
    const QString code = e.zone.fpcbCotation.trimmed();
    if (code.isEmpty() || !e.zone.txtMontant.trimmed().isEmpty()) return;
    QString date = e.zone.txtDate;
    if (!dateLue(date, horloge).isValid()) date = FormatJJMMAAAA(horloge.aujourdhui());
    const Montant tarif = GetTarifActe(e, date, code);
    if (!tarif.estNul()) e.zone.txtMontant = FormatMontant2(tarif);
    MontantQuitte(e);
}

void OptionChoisie(EtatSerieDePmts& e, std::int16_t option) {
    e.ModeReglEnCours = option;
}

bool AjouterPmt(EtatSerieDePmts& e, const ServicesRecettes& s) {
    if (!EnregistrerPmtEnCours(e, s)) return false;
    e.DernierMontant = montantSaisi(e.zone);
    e.DerniereCotation = e.zone.fpcbCotation.trimmed();
    NouveauPmt(e);
    return true;
}

void SupprimerPmt(EtatSerieDePmts& e, const ServicesRecettes& s) {
    if (!question(s.ihm, QStringLiteral("Supprimer les informations du paiement en cours ?"),
                  kTitrePaiementEnCours))
        return;
    SupprimerPmtEnCours(e);
    AfficherPmt(e, e.PmtEnCours);
}

bool ChoisirPmt(EtatSerieDePmts& e, const ServicesRecettes& s, std::int32_t ind) {
    const QString message = ControlerSaisiePmt(e, s.horloge);
    if (!message.isEmpty()) {
        if (!entree(e, e.PmtEnCours).Libelle.isEmpty() || e.NbPmts() == 1) {
            avertir(s.ihm, message, kTitrePaiementEnCours);
            return false;
        }
        // An entry never completed is dropped with what was typed in it.
        SupprimerPmtEnCours(e);
    } else {
        MemoriserPmt(e, e.PmtEnCours);
    }
    if (ind >= 1 && ind <= e.NbPmts()) e.PmtEnCours = ind;
    AfficherPmt(e, e.PmtEnCours);
    return true;
}

bool FermerSerieDePmts(EtatSerieDePmts& e, const ServicesRecettes& s) {
    if (!e.bValidationOk && e.issueIncertaine.isEmpty() &&
        (e.NbPmts() > 1 || !e.Pmts.value(0).Libelle.trimmed().isEmpty()) &&
        !question(s.ihm, QStringLiteral("Quitter sans enregistrer les informations saisies ?"),
                  QStringLiteral("Fermeture de la fenêtre")))
        return false;
    s.recettes.SaisieVirement = 0;
    return true;
}

namespace {

const QString kNumeroSansFeuille = QStringLiteral("000000000");

// The receipts and payments of the whole series, inside the caller's
// transaction, their journal lines added to `journal`. 0 when all were
// stored, else the number of the entry that failed, its message shown.
std::int32_t EnregistrerSerie(EtatSerieDePmts& e, const ServicesRecettes& s, QStringList& journal) {
    EtatRecettes& recettes = s.recettes;
    FeuilleSoinsPaiement& f = recettes.feuilleSoinsPaiement;
    f.NumFSE = kNumeroSansFeuille;
    f.DateNaiss.clear();
    f.RangGem = 99;
    f.NumSS.clear();
    f.InfosSupp.clear();
    const bool virement = recettes.SaisieVirement == 1;
    for (std::int32_t i = 1; i <= e.NbPmts(); ++i) {
        const RecettePaiement& p = e.Pmts[i - 1];
        const bool euros = p.Monnaie == 1;
        const bool impaye = p.ModeRegl == option_serie::Impaye;
        f.Dossier = FormatDossier(NumeroDossier(p.Dossier));
        f.DateFS = p.DatePmt;
        f.Honoraires = p.Montant;
        f.Cotation = p.Cotation;
        f.Nom = p.Libelle.left(30);
        f.Prenom = p.Libelle.mid(30, 30);
        f.ResteDu = impaye ? p.Montant : Montant();
        f.HorsConvention = p.HorsConvention != 0;
        const std::int32_t id = EnregistrerRecetteFS(
            recettes, s.bases, euros ? QStringLiteral("E") : QStringLiteral("F"), p.NomPayeur.trimmed());
        if (id == 0) {
            avertir(
                s.ihm,
                QStringLiteral("Problème d'enregistrement des informations du paiement N°%1 dans la base.")
                    .arg(i),
                QStringLiteral("Mise à jour de la table FSOINS"));
            return i;
        }
        // An act that cannot be written is told by its own box; the receipt
        // stays without it.
        if (!p.Cotation.isEmpty())
            EnregistrerFSoinsActe(recettes, s.bases, s.ihm, kNumeroSansFeuille, id, p.Cotation,
                                  Taux::depuisEntier(1), FormatJJMMAAAA(p.DatePmt), p.Montant);
        // The journal names the receipt by its whole label and no rank.
        FeuilleSoinsPaiement ligne = f;
        ligne.Nom = p.Libelle;
        ligne.Prenom.clear();
        ligne.RangGem = 0;
        journal << LigneJournalRecette(id, ligne, euros);
        if (impaye) continue;
        const std::int16_t mode = ModeStockeSerie(p.ModeRegl, virement);
        const QString texte = FormaterPaiement(
            s.requete, p.Monnaie, p.Montant, p.DatePmt, mode, p.NomPayeur, p.NumCheque, p.CCP, p.HorsPlace,
            p.DateDifferee.isValid() ? FormatJJMMAAAA(p.DateDifferee) : QString());
        std::int32_t IdEnreg = 0;
        std::int32_t groupe = 0;
        // The series' transfer settles a paying body: noted with it, so that
        // every export of it, now or after a deletion or an edit, sends it
        // as the third-party payment it stands for.
        const bool virementTP = mode == mode_paiement::Virement;
        if (!EnregistrerLignePaiement(recettes, s.bases, IdEnreg, id, texte, {}, 0, groupe) || IdEnreg == 0 ||
            (virementTP && MarquerVirementTiersPayant(s.bases, IdEnreg).echec())) {
            avertir(s.ihm,
                    QStringLiteral("Problème d'enregistrement des informations du paiement N°%1 dans la base")
                        .arg(i),
                    QStringLiteral("Mise à jour de la table PAIEMENTS"));
            return i;
        }
        journal << LigneJournalPaiement(QStringLiteral("PMT"), id, IdEnreg, texte, 0);
    }
    return 0;
}

// What was typed for the series, as its request tells it. The same
// payments typed in another order are the same series, and a payment left
// at the run's own date is told apart from a typed one by nothing the
// host or the user gave: the same series typed again after midnight is
// still the same request (asked about), never a new one unasked.
QByteArray saisieSerie(const EtatSerieDePmts& e) {
    QStringList paiements;
    for (const RecettePaiement& p : e.Pmts) {
        const QString date = p.DatePmt == e.DateDuJour ? QString() : FormatJJMMAAAA(p.DatePmt);
        paiements << QStringList{p.Dossier,
                                 date,
                                 p.Libelle,
                                 p.Cotation,
                                 QString::number(p.Montant.dixMilliemes()),
                                 QString::number(p.Monnaie),
                                 p.NomPayeur,
                                 p.NumCheque,
                                 FormatJJMMAAAA(p.DateDifferee),
                                 QString::number(p.CCP),
                                 QString::number(p.HorsPlace),
                                 QString::number(p.ModeRegl),
                                 QString::number(p.HorsConvention)}
                         .join(QChar());
    }
    paiements.sort();
    return paiements.join(QChar(0x1e)).toUtf8();
}

} // namespace

bool ValiderSerieDePmts(EtatSerieDePmts& e, const ServicesRecettes& s) {
    if (!e.Pmts.value(e.PmtEnCours - 1).Libelle.isEmpty() || e.NbPmts() == 1) {
        if (!EnregistrerPmtEnCours(e, s)) return false;
    } else if (const QString message = ControlerSaisiePmt(e, s.horloge); !message.isEmpty()) {
        // An entry begun and never added, among others: dropped only when
        // nothing was typed in it, or when the user says so; otherwise the
        // window stays open for it to be completed.
        const bool vide = e.zone.txtLibelle.trimmed().isEmpty() && e.zone.txtMontant.trimmed().isEmpty();
        if (!vide && !question(s.ihm,
                               message + QStringLiteral("\r\n\r\nLe paiement en cours de saisie n'a pas été "
                                                        "ajouté.\r\nL'abandonner et enregistrer les autres "
                                                        "paiements ?"),
                               kTitrePaiementEnCours))
            return false;
        SupprimerPmtEnCours(e);
    } else {
        MemoriserPmt(e, e.PmtEnCours);
    }
    AfficherPmt(e, e.PmtEnCours);
    parametres::EcrireParametre(s.bases, CodeParametre::ConserverCotationMontant,
                                e.chkConserver ? QStringLiteral("1") : QStringLiteral("0"));
    OuvrirBasePaiements(s.recettes, s.bases, s.requete, s.ihm, true);
    if (!BaseComptaEstOuverte(s.recettes)) return false;

    // The same series an earlier run of this request recorded and could not
    // answer (killed after its commit, or left in doubt): its answer, not a
    // second recording.
    FixerDemandeServie(CleDemande(s.requete, kFichierParamsFAC, saisieSerie(e)));
    QString ligne;
    switch (ReprendreDemande(s.bases, s.requete, s.horloge, {kFichierReponseFAC},
                             QuestionDemandeIdentique(s.ihm, ligne))) {
    case RepriseDemande::Aucune:
        break;
    case RepriseDemande::Refusee:
        // Not told whether it is a new series: nothing recorded, and said.
        EcrireFichier(s.requete.RepEchange + kFichierReponseFAC, TexteReponse({ligne}));
        e.issueIncertaine = ligne;
        return false;
    case RepriseDemande::Remise:
        DireDemandeRemise(s.ihm);
        ExporterRecettes(s);
        e.bValidationOk = true;
        return true;
    case RepriseDemande::Inconnue:
        if (!RefaireDemandeIncertaine(s.ihm, ligne)) {
            EcrireFichier(s.requete.RepEchange + kFichierReponseFAC, TexteReponse({ligne}));
            e.issueIncertaine = ligne;
            return false;
        }
        AbandonnerDouteDemande(s.requete);
        break;
    }

    // The whole series or nothing: a receipt stored without the others
    // would be typed again and counted twice.
    RemiseHote remise;
    bool ok = false;
    db::Erreur validation;
    {
        TransactionRecettes transaction(s.bases);
        QStringList journal;
        ok = transaction.commencee() && EnregistrerSerie(e, s, journal) == 0;
        if (ok) {
            // Each payment line with its record as stored now: the export
            // sends that, whichever run does it.
            EcrireLigneRecettes(s.recettes, remise,
                                LignesJournalAvecExport(s, journal.join(QStringLiteral("\r\n"))));
            remise.remplacer(kFichierReponseFAC,
                             QStringLiteral("ERR0000 OK, %1 paiement(s) enregistré(s)\r\n").arg(e.NbPmts()));
            ok = EnregistrerRemise(s.bases, s.requete, s.horloge, remise).ok() &&
                 (validation = transaction.valider()).ok();
        }
        // A write the disk refused: its cause is the answer, not the
        // user's abandon the window's opening left.
        if (!ok && validation.ok()) validation = transaction.echecDuDisque();
        if (!ok) transaction.annuler();
    }
    if (!ok && db::issueIncertaine(validation)) {
        // Maybe stored: typed again it would be counted twice. The journal
        // and the answer recorded with it are the next run's to write, kept
        // for a run of the same request.
        GarderRemiseIncertaine(s.bases.BaseLocale, s.requete, remise);
        AbandonnerRemise(remise);
        e.issueIncertaine = validation.description;
        SignalerIssueIncertaine(s.requete, s.ihm, validation,
                                QStringLiteral("Enregistrement des informations"), kFichierReponseFAC);
        return false;
    }
    if (!ok) {
        AbandonnerRemise(remise);
        // Nothing recorded: the host, should the window be closed now, reads
        // why; a later validation that records answers over it.
        if (validation.echec())
            EcrireFichier(s.requete.RepEchange + kFichierReponseFAC,
                          TexteReponse({LigneReponseErreur(validation)}));
        avertir(
            s.ihm,
            QStringLiteral("Il y a eu un problème lors de l'enregistrement des informations dans la base.\r\n"
                           "L'enregistrement des informations n'a pas pu être effectué.\r\n"
                           "Il peut s'agir d'un problème passager, dans ce cas, essayez de valider\r\n"
                           "à nouveau votre saisie, après correction du problème.\r\n") +
                (validation.echec() ? QStringLiteral("\r\n") + validation.description : QString()),
            QStringLiteral("Enregistrement des informations"));
        return false;
    }
    RemettreFichiers(s.bases, s.requete, s.horloge, remise);
    const QString fichierJournal = FichierJournalRecettes(TypeExportCompta(s.recettes));
    bool journalEcrit = true;
    bool journalGarde = true; // kept in the record, written by a later hand-over
    for (const TexteRemis& t : remise.textes)
        if (t.fichier == fichierJournal && t.issue == IssueTexte::NonEcrit) {
            journalEcrit = false;
            journalGarde = journalGarde && t.enAttente;
        }
    if (journalEcrit)
        ExporterRecettes(s);
    else
        avertir(s.ihm,
                QStringLiteral("Impossible d'enregistrer les informations dans le fichier d'export.\r\n") +
                    (journalGarde ? QStringLiteral("Les informations saisies sont conservées et y seront "
                                                   "enregistrées au plus tard au prochain lancement.")
                                  : QStringLiteral("Les informations saisies ne seront pas exportées.")),
                QStringLiteral("Mise à jour du fichier recettes"));
    e.bValidationOk = true;
    return true;
}
