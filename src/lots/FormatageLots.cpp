/*
 * Numbers each prepared lot, has the card services format it, then archives it with its care
 * sheets. FormatageLOT drives the run: it picks a free number, joins the sheets' stored data,
 * builds the buffer with TamponLot and calls the services. Decoder reads their answer into the
 * shared card data, and Enregistrer writes it to the base. The lot counter moves only inside
 * Enregistrer's transaction, so a refused lot uses up no number. Each lot commits on its own, and
 * those already recorded stay so when a later one stops the run.
 */
#include "lots/FormatageLots.h"

#include "cards/CodesSSV.h"
#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/LibellesSSV.h"
#include "cards/SelectionLecteur.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "foundation/Textes.h"
#include "lots/EtatFormatage.h"
#include "lots/SelectionLots.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Pointeur.h"

#include <cmath>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Qt's toLatin1 gives one byte per character; a character outside Latin-1 may be replaced or lost,
// so text for the services has to fit that set.
QByteArray Octets(const QString& t) {
    return t.toLatin1();
}

// A number free for a lot of today: another workstation (each keeps its own
// counter) or a second pass of the numbering in one day may have used the
// next one, whose row would be overwritten and its sheets orphaned.
bool NumeroPris(const db::Base& groupe, const QString& numero, const QString& date) {
    // The key is number plus date, so the same number on another day does not count as taken.
    std::optional<QList<db::Valeur>> ligne;
    db::lireLigneParCle(groupe, QStringLiteral("FSE_LOT"), {numero, date}, {QStringLiteral("No Lot")}, ligne);
    return ligne.has_value();
}

// The next number after `stocke` that no lot of today holds; empty when all
// 999 are taken.
QString NumeroLibre(const db::Base& groupe, const QString& stocke, const QString& date) {
    QString numero = NumeroLotSuivant(stocke);
    // 999 tries go once round the counter: from a stored "998" the candidates are "999", "001",
    // "002" and so on up to "998".
    for (int essai = 0; essai < 999; ++essai) {
        if (!NumeroPris(groupe, numero, date)) return numero;
        numero = NumeroLotSuivant(numero);
    }
    // Callers must test for this empty text before using the number; FormatageLOT turns it into an
    // ERR0999 answer.
    return {};
}

// What Enregistrer copies from the services' answer into the FSE_LOT row. The values stay as bytes
// until then, and they count only when complete is true.
struct Reponse {
    QByteArray regroupement, lot, norme, typeEmetteur, noEmetteur, destinataire;
    bool complete = false;
};

// Decodes the groups of an answer into the shared card data, then copies out the fields the lot's
// row needs. The three groups are emptied first because DecoderGroupe fills structures that
// outlive this call.
Reponse Decoder(ContexteExecution& ctx, const QByteArray& sortie) {
    DonneesCartes& cartes = Cartes(ctx);
    // An answer that lacks a group must not record the previous lot's.
    cartes.GroupeLot10 = {};
    cartes.GroupeLot11 = {};
    cartes.GroupeLot13 = {};
    bool g10 = false, g11 = false, g13 = false;
    for (const GroupeInformation& g : GroupesDeReponse(sortie)) {
        DecoderGroupe(cartes, g.numero, g.donnees);
        g10 = g10 || g.numero == 10;
        g11 = g11 || g.numero == 11;
        g13 = g13 || g.numero == 13;
    }
    Reponse r;
    // Groups 10, 11 and 13 must all be present, in whatever order they came; FormatageLOT records
    // nothing otherwise.
    r.complete = g10 && g11 && g13;
    r.regroupement = cartes.GroupeLot10.Champ[1];
    r.lot = cartes.GroupeLot11.Champ[1];
    r.norme = cartes.GroupeLot13.Champ[1];
    r.typeEmetteur = cartes.GroupeLot13.Champ[2];
    r.noEmetteur = cartes.GroupeLot13.Champ[3];
    r.destinataire = cartes.GroupeLot13.Champ[4];
    // Six leading blanks become six zeros and the rest is kept: six blanks followed by "123" gives
    // "000000123". Fewer than six leading blanks are left as they are.
    if (r.destinataire.startsWith("      ")) r.destinataire.replace(0, 6, "000000");
    return r;
}

// Outcome of one recording attempt. The lot is recorded only when both flags are false and erreur
// holds no failure; in the other cases the transaction did not commit. The flags are kept apart
// from erreur because the caller carries on after them, whereas an error ends the run.
struct Enregistrement {
    db::Erreur erreur;
    bool numeroPris = false;     // another lot of today took the number meanwhile
    bool facturesPrises = false; // another workstation put one of the sheets in a lot
};

// The lot's row, its sheets and the counter, in one transaction.
Enregistrement Enregistrer(ContexteExecution& ctx, const LotAFormater& lot, const QString& numero,
                           const QString& date, const QString& coordonnees, const Reponse& r, qint32& idLot) {
    Enregistrement res;
    db::Espace& esp = ctx.bases.espace;
    const db::Base& g = ctx.bases.BaseGroupe;
    // Every failure after the transaction has begun must leave through here, so that the counter,
    // the row and the sheets are undone together. The failed start below returns directly, since
    // there is nothing to cancel yet.
    auto echec = [&esp, &res](const db::Erreur& e) {
        esp.annulerTransaction();
        res.erreur = e;
        return res;
    };
    // Both bases join the transaction because the recording touches the parameters as well as the
    // group's FSE and FSE_LOT tables.
    if (db::Erreur e = esp.commencerTransactionEcriture({&ctx.bases.BaseLocale, &g}); e.echec()) {
        res.erreur = e;
        return res;
    }
    // NumeroLibre looked before the services were called, outside any transaction, and that call
    // can last as long as a user takes to put a card back. The number is therefore checked again
    // now that the write transaction is open.
    if (NumeroPris(g, numero, date)) {
        esp.annulerTransaction();
        res.numeroPris = true;
        return res;
    }
    // A sheet with a non-zero Archive already belongs to a lot, since the UPDATE further down sets
    // it to 1. All sheets are checked before the first write, and one taken sheet gives up the
    // whole lot: the services formatted it with that sheet's data inside, so it cannot be recorded
    // without it.
    for (const QString& no : lot.NoFactures) {
        std::optional<QList<db::Valeur>> ligne;
        if (db::Erreur e =
                db::lireLigneParCle(g, QStringLiteral("FSE"), {no}, {QStringLiteral("Archive")}, ligne);
            e.echec())
            return echec(e);
        if (ligne && !(*ligne)[0].estNul() && (*ligne)[0].entier() != 0) {
            esp.annulerTransaction();
            res.facturesPrises = true;
            return res;
        }
    }
    // Read inside the transaction and stored twice, as IDAuto in the lot's row and as IdLot in its
    // sheets; this is the link between them. The number alone would not do, as it comes back on
    // other days.
    idLot = DernierIDLot(ctx) + 1;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("MAJ paramètre No lot"));
    if (db::Erreur e = parametres::EnregistrerParametre(ctx.bases, CodeParametre::DernierNumeroLot, numero);
        e.echec())
        return echec(e);

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Ouverture Table FSE_LOT pour Archivage des lots "));
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Archivage des lots ") + numero);
    db::Recordset rs;
    if (db::Erreur e = db::ouvrirSurCle(g, QStringLiteral("FSE_LOT"), rs); e.echec()) return echec(e);
    if (db::Erreur e = rs.ajouter(); e.echec()) return echec(e);
    // The lot starts in no file and with nothing sent or answered, hence the zero file number,
    // zero IDFichier and zero dates. Emitter, recipient, standard and grouping come from the
    // services' answer, not from the values sent to them.
    const QList<std::pair<QString, db::Valeur>> champs = {
        {QStringLiteral("No Lot"), numero},
        {QStringLiteral("Date Lot"), date},
        {QStringLiteral("Norme"), QString::fromLatin1(r.norme)},
        {QStringLiteral("Coordonées"), coordonnees},
        {QStringLiteral("No Emetteur lot"), QString::fromLatin1(r.noEmetteur)},
        {QStringLiteral("Destinataire"), QString::fromLatin1(r.destinataire)},
        {QStringLiteral("Type Emetteur lot"), QString::fromLatin1(r.typeEmetteur)},
        {QStringLiteral("Regroupement"), QString::fromLatin1(r.regroupement)},
        {QStringLiteral("LOT Facture"), r.lot},
        {QStringLiteral("Nombre_Facture"), lot.NbFSE()},
        {QStringLiteral("Date Transmission"), QStringLiteral("00000000")},
        {QStringLiteral("Date ARL"), QStringLiteral("00000000")},
        {QStringLiteral("Date ART"), QStringLiteral("00000000")},
        {QStringLiteral("No Fichier"), QStringLiteral("000000")},
        {QStringLiteral("Archive"), 0},
        {QStringLiteral("NbReemissions"), lot.ArlNegatif ? 1 : 0},
        {QStringLiteral("IDAuto"), idLot},
        {QStringLiteral("IDFichier"), 0},
    };
    for (const auto& [nom, valeur] : champs)
        if (db::Erreur e = rs.definir(nom, valeur); e.echec()) return echec(e);
    if (db::Erreur e = rs.miseAJour(); e.echec()) return echec(e);
    rs.fermer();

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Archivage des FSE regroupées en lot"));
    // Archive = 1 is what makes the check above, run by another workstation, see these sheets as
    // taken.
    for (const QString& no : lot.NoFactures)
        if (db::Erreur e = g.executer(QStringLiteral("UPDATE FSE SET \"No Lot\" = ?, Archive = 1, IdLot = ? "
                                                     "WHERE No_Facture = ?"),
                                      {numero, idLot, no});
            e.echec())
            return echec(e);
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Fermeture des tables"));
    // Nothing written above lasts until this succeeds; a failed commit is cancelled and reported
    // like any other error.
    if (db::Erreur e = esp.validerTransaction(true); e.echec()) return echec(e);
    return res;
}

void EcrireLigne(ContexteExecution& ctx, const QString& ligne) {
    EcrireReponse(ctx.requete, ctx.horloge, {ligne}, kReponseFormatage);
}

} // namespace

int CodeReponseBase(const db::Erreur& e) {
    // Keeps the code within the four digits of an ERR line: 19 stays 19, while 0, a negative
    // number or 12345 gives 999.
    return e.numero > 0 && e.numero <= 9999 ? e.numero : 999;
}

QString NumeroLotSuivant(const QString& stocke) {
    // The wrap must come before the addition, which would give "1000". Otherwise "007" gives
    // "008", and an empty or unreadable text counts as 0 and gives "001".
    if (stocke == u"999") return QStringLiteral("001");
    bool ok = false;
    const qlonglong n = stocke.trimmed().toLongLong(&ok);
    return QString::number((ok ? n : 0) + 1).rightJustified(3, u'0');
}

QString NomDuLot(const ParametresFormatage& p, bool reroutageCNDA, bool normaliser) {
    // The blank test covers both sources, so a re-routed lot without a CNDA name takes the
    // professional's name and not the structure's. The cut to 40 comes last, so it holds whatever
    // normalising does to the length.
    QString nom = reroutageCNDA ? p.NomEmetteurCNDA : p.RaisonSociale;
    if (nom.trimmed().isEmpty()) nom = p.NomPS;
    return NormaliserSelonParametre(nom, normaliser).left(40);
}

QByteArray ChampsEnteteLot(const ParametresFormatage& p, const QString& agrement, const QString& nomLot,
                           const QString& dateAAAAMMJJ) {
    // The billing number is split into its first eight characters and its last one: "123456789"
    // gives "12345678" and "9". The situation goes as one raw byte, not as a digit, so 3 is sent
    // as byte 0x03 and only the low eight bits are kept. The date gets four zeros: "20240305"
    // becomes "202403050000".
    return CoderChamp(Octets(agrement)) + CoderChamp(Octets(p.NoFacturationPS.left(8))) +
           CoderChamp(Octets(p.NoFacturationPS.right(1))) + CoderChamp(Octets(nomLot)) +
           CoderChamp(QByteArray(1, static_cast<char>(p.NoLogiqueSituation & 0xFF))) +
           CoderChamp(Octets(p.TypeEmetteur)) + CoderChamp(Octets(p.NoEmetteur)) +
           CoderChamp(Octets(dateAAAAMMJJ + QStringLiteral("0000")));
}

QByteArray TamponLot(const QByteArray& champsEntete, const QString& numeroLot, const LotAFormater& lot,
                     const QByteArray& factures, const QByteArray& groupeCentreSante) {
    // Completes the eight fields common to the run with the three last ones of group 8. The sheet
    // count takes three digits, so 12 sheets give "012". As the lot number is inside the buffer, a
    // change of number means building and formatting the lot again.
    const QByteArray entete = champsEntete + CoderChamp("7") + CoderChamp(Octets(numeroLot)) +
                              CoderChamp(Octets(QString::number(lot.NbFSE()).rightJustified(3, u'0')));
    return CoderGroupe(8, entete) + CoderGroupeChamps(6, {Octets(lot.Regroupement)}) +
           CoderGroupeChamps(9, {factures}) + groupeCentreSante;
}

std::int32_t FormatageLOT(ContexteExecution& ctx, EtatFormatage& etat, const SuiviFormatage& suivi) {
    const ParametresFormatage& p = etat.parametres;
    // The count is kept aside because etat.NbLotsFormates changes meaning: lots to format on
    // entry, lots recorded on every return past the empty case.
    const std::int32_t n = etat.NbLotsFormates;
    if (n == 0) return 0;
    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
    const QString date = FormatAAAAMMJJ(ctx.horloge.aujourdhui());
    const bool normaliser = parametres::LireParametreEntier(ctx.bases, CodeParametre::NormaliserNoms) != 0;
    // Built once for the run, date included, so a run that passes midnight keeps the day it began
    // with, both in the headers and in the keys of FSE_LOT.
    const QByteArray entete = ChampsEnteteLot(p, ctx.requete.NoAgrementLogiciel,
                                              NomDuLot(p, ctx.requete.ReroutageCNDA, normaliser), date);
    const db::Base& g = ctx.bases.BaseGroupe;
    std::int32_t enregistres = 0;
    // A stop that the services did not cause: traced and answered.
    auto arret = [&](const QString& ligne, std::int32_t code) {
        dialogues::definirPointeur(dialogues::Pointeur::Defaut);
        EcrireTrace(ctx.requete, ctx.horloge, ligne);
        if (suivi.message) suivi.message(QStringLiteral("Abandon du formatage de Lot"));
        if (suivi.avancement) suivi.avancement(-1);
        EcrireLigne(ctx, ligne);
        // Lots committed before the stop remain valid, so the caller is given their count along
        // with the code.
        etat.NbLotsFormates = enregistres;
        return code;
    };

    for (std::int32_t i = 0; i < n && i < etat.ListeLotsAFormater.size(); ++i) {
        const LotAFormater& lot = etat.ListeLotsAFormater[i];
        // A number another lot of today took meanwhile is skipped and the
        // lot formatted again under the next one.
        for (int tour = 0;; ++tour) {
            // The counter is read again on each turn because Enregistrer has moved it for the
            // previous lot. After a lost number it has not moved, but NumeroLibre now finds that
            // number's row and goes past it.
            const QString numero =
                NumeroLibre(g, parametres::LireParametre(ctx.bases, CodeParametre::DernierNumeroLot), date);
            if (numero.isEmpty() || tour >= 999)
                return arret(QStringLiteral("ERR0999 Plus de numéro de lot libre pour ce jour"), 999);
            // Dividing by 100.0 keeps the fraction for the rounding: lot 2 of 3 shows 67. A lot
            // formatted again shows the same percentage.
            if (suivi.avancement) suivi.avancement(static_cast<int>(std::lround((i + 1) * 100.0 / n)));
            if (suivi.message)
                suivi.message(QStringLiteral("Formatage du Lot ") + numero + QStringLiteral(" En Cours"));

            QByteArray factures;
            QString coordonnees;
            // The stored sheets are joined in the order of NoFactures, and the contact details
            // recorded for the lot are those of its first sheet.
            for (int j = 0; j < lot.NoFactures.size(); ++j) {
                std::optional<QList<db::Valeur>> ligne;
                db::lireLigneParCle(g, QStringLiteral("FSE"), {lot.NoFactures[j]},
                                    {QStringLiteral("Facture B2"), QStringLiteral("Coordonées")}, ligne);
                if (!ligne) continue;
                factures += (*ligne)[0].octets();
                if (j == 0) coordonnees = (*ligne)[1].estNul() ? QString() : (*ligne)[1].texte();
            }
            const QByteArray tampon = TamponLot(entete, numero, lot, factures, p.GroupeCentreSante);
            // A lot whose Securisation is "0" is formatted without cards: both reader names and
            // the card code are passed empty.
            const bool avecCarte = lot.Securisation != u"0";

            QByteArray sortie;
            // Repeats the call with the same buffer and number as long as the user answers OK to a
            // card problem. It is left by success, or by a return that ends the run.
            for (;;) {
                if (VisuGroupesSSV(ctx.requete)) {
                    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
                    AfficherGroupeInfo(ctx.communs, tampon);
                    dialogues::definirPointeur(dialogues::Pointeur::Sablier);
                }
                EcrireTrace(ctx.requete, ctx.horloge,
                            QStringLiteral("Appel fonction Formatage du lot ") + numero);
                std::int16_t zones = 1;
                // Emptied before each call, so that nothing of a failed attempt can be decoded as
                // this lot's answer.
                sortie.clear();
                const AppelLexbrid appel = Formater_LOT(ctx, avecCarte ? NomLADLecteur(ctx, 0) : QString(),
                                                        avecCarte ? NomLADLecteur(ctx, 2) : QString(),
                                                        avecCarte ? ctx.requete.CodePorteurCPS : QString(), 1,
                                                        tampon, zones, sortie);
                const std::int32_t rc = appel.code;
                // Both conditions count: a zero code means success only if the call really took
                // place.
                if (appel.effectue && rc == 0) break;

                EcrireTrace(ctx.requete, ctx.horloge,
                            QStringLiteral("Erreur ") + CodeHexa(rc) +
                                QStringLiteral(" lors formatage du lot"));
                dialogues::definirPointeur(dialogues::Pointeur::Defaut);
                const QString texte = LibelleErreurSSV(ctx.bases.BaseDico, rc);
                const QString premiere = PremiereLigne(texte);
                const std::int32_t c = CodeSSV(rc);
                bool parUtilisateur = false;
                // These two refusals can be cured at the reader, so the user may try again; any
                // other code ends the run at once.
                if (c == kCarteCPSAbsente || c == kCarteCPSNonConforme) {
                    const QString question =
                        premiere + kCRLF +
                        (c == kCarteCPSAbsente ? QStringLiteral("Réintroduire la carte CPS.")
                                               : QStringLiteral("Vérifiez la carte CPS.")) +
                        kCRLF;
                    if (ctx.ihm().message({question, QStringLiteral("Fonction SSV : Formater Lot"),
                                           dialogues::Icone::Exclamation, dialogues::Boutons::OKAnnuler,
                                           0}) == dialogues::Reponse::OK) {
                        dialogues::definirPointeur(dialogues::Pointeur::Sablier);
                        continue;
                    }
                    // The user has just seen the error in the question and chosen Cancel, so the
                    // error windows below are skipped. The answer line is still written for the
                    // calling program.
                    parUtilisateur = true;
                }
                if (suivi.message) suivi.message(QStringLiteral("Abandon du formatage de Lot"));
                if (suivi.avancement) suivi.avancement(-1);
                EcrireLigne(ctx, LigneErreurSSV(rc, texte));
                if (!parUtilisateur) {
                    AfficherMessageErreur(ctx.communs, std::int32_t(c), texte,
                                          QStringLiteral("Fonction SSV : Formater Lot ") + numero, QString());
                    AfficherGroupeInfo(ctx.communs, tampon);
                }
                // The lot in progress is not counted and its sheets were not touched, as recording
                // comes only after a successful call.
                etat.NbLotsFormates = enregistres;
                return std::int32_t(c);
            }

            EcrireTrace(ctx.requete, ctx.horloge,
                        QStringLiteral("Récupération du critère de regroupement du lot"));
            const Reponse r = Decoder(ctx, sortie);
            if (!r.complete) {
                return arret(QStringLiteral("ERR0999 Réponse incomplète des services carte pour le lot ") +
                                 numero,
                             999);
            }
            qint32 idLot = 0;
            const Enregistrement e = Enregistrer(ctx, lot, numero, date, coordonnees, r, idLot);
            // Enregistrer has cancelled its transaction, so the next turn starts from unchanged
            // data with a new number.
            if (e.numeroPris) continue;
            if (e.facturesPrises) {
                // Another workstation put a sheet of this lot in a lot of its
                // own: this lot is dropped and found again, without it, next time.
                EcrireTrace(ctx.requete, ctx.horloge,
                            QStringLiteral("Lot ") + numero +
                                QStringLiteral(" non enregistré : FSE déjà mises en lot par un autre poste"));
                // The run goes on with the next lot, which can take the number left unused. With
                // three lots and the second dropped, the function returns 0 and NbLotsFormates
                // ends at 2.
                break;
            }
            if (e.erreur.echec()) {
                const int code = CodeReponseBase(e.erreur);
                // A base error 19 is answered as "ERR0019 Lot ...". simplified() turns line breaks
                // in the description into blanks, so the answer stays on one line.
                const QString ligne = QStringLiteral("ERR%1 Lot %2 non enregistré : %3")
                                          .arg(QString::number(code).rightJustified(4, u'0'), numero,
                                               e.erreur.description.simplified());
                return arret(ligne, code);
            }
            ++enregistres;
            break;
        }
    }
    etat.NbLotsFormates = enregistres;
    dialogues::definirPointeur(dialogues::Pointeur::Defaut);
    if (suivi.avancement) suivi.avancement(-1);
    return 0;
}
