/*
 * Stores a finished care sheet in one write transaction and words the answer line that tells the
 * host how it went. StockerFSE opens the transaction, has the receipt data, the FSE row and, for a
 * mode 2 sheet, the FACT_TLA row written, deletes the number's reservation, runs the caller's own
 * step, then commits. Any error from these steps undoes everything, except a receipt failure,
 * which is only reported. A commit whose outcome is uncertain is settled by reading the sheet
 * back. The helpers at the top turn the sheet's fields into the column texts of the tables.
 */
#include "validation/StockageFSE.h"

#include "cards/CaissesAssurance.h"
#include "common/ContexteExecution.h"
#include "common/NumeroFacture.h"
#include "common/Trace.h"
#include "foundation/Dates.h"
#include "platform/db/IssueIncertaine.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/MontantsFeuille.h"
#include "tariff/ReglesAMC.h"
#include "validation/MonnaieFSE.h"

#include <utility>

namespace {

using Champs = ColonnesFSE;

// The text form of a sheet's number used as key in FSE, FACT_TLA and the reservations: 1234 gives
// "000001234". Searches and the DELETE compare this text, so each of them must go through here.
QString NumeroSur9(std::int32_t n) {
    return QString::number(n).rightJustified(9, u'0');
}

// A code written with leading zeros on `n` digits when it is a number.
QString Zeros(const QString& code, int n) {
    // "1" on 2 digits gives "01", while "2A" or an empty code comes back merely trimmed. A number
    // already longer than n is not cut.
    const QString t = code.trimmed();
    bool nombre = false;
    t.toLongLong(&nombre);
    return nombre ? t.rightJustified(n, u'0') : t;
}

// An unreadable or empty date gives an empty text, so the column never receives a malformed date.
QString AAAAMMJJ(const QString& jjmmaaaa) {
    const QDate d = LireDateTexte(jjmmaaaa.trimmed());
    return d.isValid() ? FormatAAAAMMJJ(d) : QString();
}

// Unlike AAAAMMJJ, keeps the text as it was typed when it can't be read as a date: it is only
// printed inside a sentence.
QString JJMMAAAA(const QString& texte) {
    const QDate d = LireDateTexte(texte.trimmed());
    return d.isValid() ? FormatJJMMAAAA(d) : texte;
}

// Looks at the sheet's currency alone. The partial-Euro mode and the tariffs' currency show only
// in the ModeMonnaie column, through ModeMonnaieFSE.
QString Monnaie(const FeuilleSoins& f) {
    return f.MonnaieFSE == 1 ? QStringLiteral("E") : QStringLiteral("F");
}

// "12 3 45678 9" for the billing number 123456789.
QString NumeroFacturationEspace(const QString& numero) {
    // Padded to nine digits first, so that the cuts of 2, 1, 5 and 1 characters fall in the right
    // places: "1234567" becomes "001234567", then "00 1 23456 7".
    const QString n = numero.trimmed().rightJustified(9, u'0');
    return n.left(2) + u' ' + n.mid(2, 1) + u' ' + n.mid(3, 5) + u' ' + n.mid(8, 1);
}

// The securing mode gives the base text, then mentions are added. A sheet with SoinsALD set
// returns at once, so the RATP and SNCF mentions appear only without it; those two can appear
// together.
QString CodeCouverture(const FeuilleSoins& f) {
    QString t;
    switch (f.ModeSecurisation) {
    case 0:
        t = QStringLiteral("Mode Dégradé");
        break;
    case 1:
        t = QStringLiteral("Mode sécurisé sans Vorara");
        break;
    default:
        t = QStringLiteral("Code Couverture ") + f.CodeCouvertureSoins;
        break;
    }
    if (f.SoinsALD) return t + QStringLiteral(" Soins En Rapport Avec ALD");
    if (f.ReponseRATP) t += QStringLiteral(" Médecin Agréé RATP");
    if (f.ReponseSNCF) t += QStringLiteral(" Médecin SNCF");
    return t;
}

// One mention at most, by precedence: work accident, then common-law accident, then maternity.
// With none of the flags at 1 the text is empty.
QString Accident(const FeuilleSoins& f) {
    if (f.FlagAccidentTravail == 1)
        return QStringLiteral("Accident de Travail du ") + JJMMAAAA(f.DateAccidentTravail);
    if (f.FlagAccidentDroitCommun == 1)
        return QStringLiteral("Accident de Droit Commun du ") + JJMMAAAA(f.DateAccidentDroitCommun);
    if (f.FlagMaternite == 1) return QStringLiteral("Maternité en date du ") + JJMMAAAA(f.DateMaternite);
    return {};
}

// The receipt's columns, as the sheet stands at storage. The left() calls bound the free texts
// before they reach the table. The prescriber and the prescription date are filled only for
// category "AM".
Champs ChampsEditionFacture(ContexteExecution& ctx, const FeuilleSoins& f) {
    const bool auxiliaire = ctx.requete.CategoriePS == u"AM";
    QString prescripteur;
    if (auxiliaire && f.fpComboPrescripteurs.Selection >= 0) {
        const ListeFeuille& p = f.fpComboPrescripteurs;
        // At most nine characters are kept. A number starting with a digit is padded to eight,
        // "1234567" giving "01234567"; one starting with another character is printed as it is.
        const QString n = p.cellule(p.Selection, 1).trimmed().left(9);
        prescripteur = p.cellule(p.Selection, 0) + QStringLiteral(" Identifié sous le N° ") +
                       (n.isEmpty() || !n.front().isDigit() ? n : n.rightJustified(8, u'0'));
    }
    QString reglement;
    // The payment mode is given only when the patient has something to pay and a row is selected;
    // otherwise the column stays empty.
    if (GetPartPatient(f) > Montant() && f.Liste_reglt.Selection >= 0)
        reglement = f.Liste_reglt.cellule(f.Liste_reglt.Selection, 0);
    const QString arret = f.Arret1.trimmed().isEmpty()
                              ? QString()
                              : QStringLiteral("Arrêt de Travail : ") + f.Arret1.trimmed() +
                                    QStringLiteral(" Jour(s) jusqu'au ") + f.Arret2 +
                                    QStringLiteral(" inclus");
    // The first 13 characters, a space, then the next two, for reading. The FSE row keeps the same
    // number without the space.
    const QString matricule = f.NumeroImmatriculation.left(13) + u' ' + f.NumeroImmatriculation.mid(13, 2);
    return {
        {QStringLiteral("Entete1"), f.Ent_feuille[0]},
        {QStringLiteral("Entete2"), f.Ent_feuille[1]},
        {QStringLiteral("Entete3"),
         QStringLiteral("Identification ") + NumeroFacturationEspace(f.NumeroFacturationPS)},
        {QStringLiteral("Entete4"), f.Ent_feuille[2]},
        {QStringLiteral("Entete5"), f.Ent_feuille[3]},
        {QStringLiteral("NomBeneficiaire"), (f.NomPatient + u' ' + f.PrenomPatient).left(100)},
        {QStringLiteral("DateElabFSE"), f.DateElaboration},
        {QStringLiteral("DatePrescription"), auxiliaire ? f.DatePrescription : QString()},
        {QStringLiteral("NoMatriculeSS"), matricule},
        {QStringLiteral("DestRegime"), f.CodeRegime},
        {QStringLiteral("DestCaisse"), f.CodeCaisse},
        {QStringLiteral("DestCentre"), f.CodeCentre},
        {QStringLiteral("DestNomCaisse"),
         LireNomCaisse(ctx, f.CodeRegime, f.CodeCaisse, f.CodeCentre).left(100)},
        {QStringLiteral("MontantTotal"), f.TotalFSE},
        {QStringLiteral("MontantAMO"), f.TotalAMO},
        {QStringLiteral("MontantAMC"), f.TotalAMC},
        {QStringLiteral("Monnaie"), Monnaie(f)},
        {QStringLiteral("Prescripteur"), prescripteur.left(100)},
        {QStringLiteral("ModeReglement"), reglement.left(50)},
        {QStringLiteral("CodeCouverture"), CodeCouverture(f).left(100)},
        {QStringLiteral("TiersPayant"), f.ModeTiersPayant},
        {QStringLiteral("Accident"), Accident(f)},
        {QStringLiteral("ArretTravail"), arret.left(100)},
        {QStringLiteral("IdentificationMutuelle"), FormatIdentificationMutuelle(f.NumeroAMC, false).left(50)},
        {QStringLiteral("Cotation"), f.Cotation.left(255)},
        {QStringLiteral("ModeFSE"), ModeFSEFeuille(f)},
    };
}

// The FSE row's columns, taken from the sheet, from the group building's results in d, and from
// the request for the currency mode. TotalFSE, TotalAMO and TotalAMC must be final before this
// call.
Champs ChampsFSE(ContexteExecution& ctx, const FeuilleSoins& f, const DonneesFSE& d) {
    // The three codes take 2, 3 and 4 digits: regime "1", caisse "75" and centre "12" give
    // "010750012". The recipient and computer centre codes follow, and the whole is cut to 15
    // characters.
    const QString coordonnees = Zeros(f.CodeRegime, 2) + Zeros(f.CodeCaisse, 3) + Zeros(f.CodeCentre, 4) +
                                f.CodeDestinataire + f.CodeCentreInformatique;
    return {
        {QStringLiteral("No_Facture"), NumeroSur9(f.NumeroFSE)},
        {QStringLiteral("Date facture"), AAAAMMJJ(f.Date)},
        {QStringLiteral("Securisation"), QString::number(f.ModeSecurisation)},
        {QStringLiteral("Coordonées"), coordonnees.left(15)},
        {QStringLiteral("NoInterne"), QString::number(f.NumeroInterne).rightJustified(5, u'0')},
        {QStringLiteral("Matricule Assure"), f.NumeroImmatriculation.left(15)},
        {QStringLiteral("Nom Beneficiaire"), (f.NomPatient + u' ' + f.PrenomPatient).left(60)},
        {QStringLiteral("date Naissance"), AAAAMMJJ(f.DateNaissancePatient)},
        {QStringLiteral("Nom Assure"), (f.NomAssure + u' ' + f.PrenomAssure).left(60)},
        {QStringLiteral("No SS Assure"), f.NumeroImmatriculationAssure.left(15)},
        {QStringLiteral("Montant Total"), f.TotalFSE},
        {QStringLiteral("Montant AMO"), f.TotalAMO},
        {QStringLiteral("Montant AMC"), f.TotalAMC},
        {QStringLiteral("Monnaie"), Monnaie(f)},
        {QStringLiteral("Cotation"), f.Cotation.left(255)},
        {QStringLiteral("Tiers Payant"), f.ModeTiersPayant},
        {QStringLiteral("CMU_complementaire"), d.TiersPayantCMU},
        {QStringLiteral("Regroupement"), QString::fromLatin1(d.Regroupement)},
        {QStringLiteral("Groupe_Info"), f.GroupesFSE},
        {QStringLiteral("Facture B2"), d.FactureB2},
        {QStringLiteral("DiffererEnvoi"), f.chkEnvoiDiffere ? 1 : 0},
        {QStringLiteral("Date_accusé"), QStringLiteral("00000000")},
        {QStringLiteral("ModeFSE"), ModeFSEFeuille(f)},
        {QStringLiteral("ModeMonnaie"), ModeMonnaieFSE(f, ctx.requete)},
        {QStringLiteral("StatutTLA"), f.ModeSecurisation == 2 ? 1 : 0},
        {QStringLiteral("Archive"), 0},
    };
}

db::Erreur Ecrire(db::Recordset& rs, const Champs& champs) {
    return EcrireColonnesFSE(rs, champs);
}

void MemoriserQuittance(ContexteExecution& ctx, const FeuilleSoins& f) {
    MemoriserQuittanceColonnes(ctx, f.NumeroFSE, ChampsEditionFacture(ctx, f));
}

// Runs inside StockerFSE's transaction and stops at the first error. It undoes nothing itself: the
// caller must cancel the transaction when an error comes back.
db::Erreur EcrireLignes(ContexteExecution& ctx, const FeuilleSoins& f, const DonneesFSE& d) {
    const db::Base& g = ctx.bases.BaseGroupe;
    // Returns no error on purpose: a receipt that can't be kept must not stop the sheet. Being in
    // the same transaction, a receipt that was written goes too if the storage is undone later.
    MemoriserQuittance(ctx, f);

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Ouverture table FSE"));
    db::Recordset fse;
    if (db::Erreur e = db::ouvrirSurCle(g, QStringLiteral("FSE"), fse); e.echec()) return e;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Stockage des informations de la feuille de soins"));
    // The FSE row is always added, never updated, unlike the receipt and FACT_TLA rows, which are
    // looked up first.
    if (db::Erreur e = fse.ajouter(); e.echec()) return e;
    if (db::Erreur e = Ecrire(fse, ChampsFSE(ctx, f, d)); e.echec()) return e;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Fermeture table FSE"));
    fse.fermer();

    if (f.ModeSecurisation == 2) {
        db::Recordset tla;
        if (db::Erreur e = db::chercherParCle(g, QStringLiteral("FACT_TLA"), {NumeroSur9(f.NumeroFSE)}, tla);
            e.echec())
            return e;
        // A row already there for this number is modified rather than doubled.
        const bool nouvelle = tla.aucuneCorrespondance();
        if (db::Erreur e = nouvelle ? tla.ajouter() : tla.modifier(); e.echec()) return e;
        Champs champs = {{QStringLiteral("FactFS"), d.FactureVisite},
                         {QStringLiteral("NumFacturation"), f.NumeroFacturationPS},
                         {QStringLiteral("InfoRecette"), QString()}};
        // The key is set only on a new row; an existing one was found by it. InfoRecette is
        // cleared in both cases.
        if (nouvelle) champs.prepend({QStringLiteral("No_Facture"), NumeroSur9(f.NumeroFSE)});
        if (db::Erreur e = Ecrire(tla, champs); e.echec()) return e;
    }

    // The number is stored: its reservation goes with the same commit.
    return g.executer(
        QStringLiteral("DELETE FROM \"%1\" WHERE \"No_Facture\" = ?").arg(numerofacture::kTableReservations),
        {NumeroSur9(f.NumeroFSE)});
}

// The disk failed the commit and the engine could not settle it from its
// own rows (a base unread, or the emptied journal not synced). The host
// takes "non enregistrée" for a sheet to make again, and the next run
// publishes a stored sheet's answer from its record: the sheet is read
// again (SQLite plays back first whatever did not land), and the answer
// says what the base holds. Only a read that fails too leaves the doubt,
// said as such.
db::Erreur IssueDuStockage(ContexteExecution& ctx, const FeuilleSoins& f, const db::Erreur& echec) {
    // Must run after the transaction has been cancelled, so that the read shows what the base
    // holds and not this run's pending writes.
    db::Recordset lu;
    if (db::chercherParCle(ctx.bases.BaseGroupe, QStringLiteral("FSE"), {NumeroSur9(f.NumeroFSE)}, lu)
            .echec())
        return echec;
    if (!lu.aucuneCorrespondance()) {
        EcrireTrace(
            ctx.requete, ctx.horloge,
            QStringLiteral("FSE %1 stockée malgré l'erreur du disque à la validation").arg(f.NumeroFSE));
        // The row is there, so the commit did go through: returning no error makes StockerFSE
        // report a normal storage.
        return {};
    }
    // Only the description changes. The error number is kept, as ReponseStockageImpossible builds
    // the answer's code from it.
    db::Erreur e = echec;
    e.description = QStringLiteral("Validation refusée par le disque (erreur d'entrée-sortie) : rien n'a "
                                   "été enregistré.");
    return e;
}

} // namespace

// The caller must have called ajouter() or modifier() first. The row is written only by the final
// miseAJour(); after an error on a column the edit is still open, and the caller has to cancel it
// or give up the transaction.
db::Erreur EcrireColonnesFSE(db::Recordset& rs, const ColonnesFSE& colonnes) {
    for (const auto& [nom, valeur] : colonnes)
        if (const db::Erreur e = rs.definir(nom, valeur); e.echec()) return e;
    return rs.miseAJour();
}

// The receipt data: a second validation of the same number replaces them.
// Their failure is told and traced, and the care sheet is stored all the
// same (only its receipt may then not print).
void MemoriserQuittanceColonnes(ContexteExecution& ctx, std::int32_t noFeuille, const ColonnesFSE& colonnes) {
    db::Recordset edition;
    if (const db::Erreur e =
            db::ouvrirSurCle(ctx.bases.BaseGroupe, QStringLiteral("EditionFacture"), edition);
        e.echec()) {
        ctx.ihm().information(QStringLiteral("Problème d'ouverture de la table 'EditionFacture'.\r\n"
                                             "Mémorisation de la quittance impossible."),
                              QStringLiteral("Erreur %1").arg(e.numero), dialogues::Icone::Exclamation);
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral(
                        "Problème d'ouverture table 'EditionFacture' pour mémorisation quittance, erreur %1")
                        .arg(e.numero));
        return;
    }
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Mémorisation quittance dans table 'EditionFacture'"));
    // Grouped in one lambda so that a failure at any step, search, edit, column or update, reaches
    // the single handling below.
    const auto ecrire = [&]() -> db::Erreur {
        if (db::Erreur e = edition.chercher(QStringLiteral("="), {noFeuille}); e.echec()) return e;
        const bool nouvelle = edition.aucuneCorrespondance();
        if (db::Erreur e = nouvelle ? edition.ajouter() : edition.modifier(); e.echec()) return e;
        if (nouvelle)
            if (db::Erreur e = edition.definir(QStringLiteral("NoFeuille"), noFeuille); e.echec()) return e;
        return EcrireColonnesFSE(edition, colonnes);
    };
    if (const db::Erreur e = ecrire(); e.echec()) {
        // Drops the half-filled row before the recordset is closed. The function then ends
        // normally, and the caller goes on with the sheet.
        edition.annulerMiseAJour();
        ctx.ihm().information(QStringLiteral("Erreur lors de la mémorisation de la quittance dans la table "
                                             "'EditionFacture'.\r\nL'impression de cette quittance ne sera "
                                             "peut-être plus possible."),
                              QStringLiteral("Enregistrement des données de la quittance"),
                              dialogues::Icone::Exclamation);
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Problème lors de la mémorisation quittance, erreur %1").arg(e.numero));
    }
    edition.fermer();
}

// A non-zero TypeFSE wins. Otherwise the mode is 1 for regime "01" with caisse "999" and 0 for the
// rest; the codes are compared as exact text, so an unpadded "1" does not match.
std::int16_t ModeFSEFeuille(const FeuilleSoins& f) {
    if (f.TypeFSE != 0) return f.TypeFSE;
    return f.CodeRegime == u"01" && f.CodeCaisse == u"999" ? 1 : 0;
}

// The caller's step runs after the sheet's rows and before the commit, so what it writes is stored
// with the sheet or not at all. An empty function means no such step.
db::Erreur StockerFSE(ContexteExecution& ctx, const FeuilleSoins& f, const DonneesFSE& d,
                      const std::function<db::Erreur()>& dansLaTransaction) {
    db::Espace& esp = ctx.bases.espace;
    const db::Base& g = ctx.bases.BaseGroupe;
    QList<const db::Base*> ecrites = {&g};
    // The local base joins the transaction only when there is a step that may write to it and it
    // is open; otherwise the group base is locked alone.
    if (dansLaTransaction && ctx.bases.BaseLocale.ouverte()) ecrites.append(&ctx.bases.BaseLocale);
    if (db::Erreur e = esp.commencerTransactionEcriture(ecrites); e.echec()) return e;
    db::Erreur ecriture = EcrireLignes(ctx, f, d);
    if (!ecriture.echec() && dansLaTransaction) ecriture = dansLaTransaction();
    if (db::Erreur e = ecriture; e.echec()) {
        esp.annulerTransaction();
        return e;
    }
    if (db::Erreur e = esp.validerTransaction(true); e.echec()) {
        // Cancelled before the outcome is examined, as IssueDuStockage reads the base again. Other
        // commit errors are returned as they are.
        esp.annulerTransaction();
        if (db::issueIncertaine(e)) return IssueDuStockage(ctx, f, e);
        return e;
    }
    return {};
}

// The answer for a stored sheet. The number is written without leading zeros, unlike the table
// keys: sheet 42 in mode 1 gives "ERR0000 Facture 42 Ok Mode Securisé".
QString ReponseValidation(const FeuilleSoins& f) {
    const QString n = QString::number(f.NumeroFSE);
    switch (f.ModeSecurisation) {
    case 0:
        return QStringLiteral("ERR0800 Facture ") + n + QStringLiteral(" Ok Mode Dégradé");
    case 2:
        return QStringLiteral("ERR0700 Facture ") + n + QStringLiteral(" Ok FSE visite");
    default:
        return QStringLiteral("ERR0000 Facture ") + n + QStringLiteral(" Ok Mode Securisé");
    }
}

QString ReponseStockageImpossible(const FeuilleSoins& f, const db::Erreur& e) {
    // The code has four digits, so an error number outside 1 to 9999 becomes 999: 53 gives
    // "ERR0053", 12345 gives "ERR0999". simplified() below folds line breaks into spaces, which
    // keeps the answer on one line.
    const int code = e.numero > 0 && e.numero <= 9999 ? e.numero : 999;
    return QStringLiteral("ERR%1 Facture %2 non enregistrée : %3")
        .arg(QString::number(code).rightJustified(4, u'0'), QString::number(f.NumeroFSE),
             e.description.simplified());
}

// The constant is exactly 30 characters long, 13 zeros, a space and 16 digits, and replaces the
// first 30 of the text read. What follows keeps its position; a shorter text gives the constant
// alone. Changing its length means changing the 30 too.
QString DerniereCarteRemiseAZero(const QString& lue) {
    return QStringLiteral("0000000000000 0101190001011900") + lue.mid(30);
}
