/*
 * Prepares what the dashboard prints: the wording of the questions, the decision on how long an
 * invoice list may be, and the rows the list report reads. The texts and the decision are computed
 * from their arguments alone. DerniereDateBordereau reads ETAT_TRANSMISSION, and
 * RemplirTableListeFSE copies FSE rows into the work table through a RemplissageTravail, which
 * carries the first error from step to step until `terminer` gives the outcome.
 */
#include "dashboard/ImpressionsTableau.h"

#include "common/TableTravail.h"
#include "foundation/Dates.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"

namespace tableau {

namespace {

// The window title and the plural noun of one document; the noun begins with a space because it is
// appended straight after the count.
struct Document {
    const char* titre;
    const char* nom;
};
// Indexed by document type, so the order must stay that of the kDoc constants: receipt, Cerfa,
// examination slip, information sheet.
constexpr Document kDocuments[] = {
    {"Impression de quittances", " quittances"},
    {"Impression de Cerfas", " Cerfas"},
    {"Impression de bons d'examen", " bons d'examen"},
    {"Impression d'informations FSE", " pages d'informations"},
};

// A type outside 0 to 3 falls back to the receipts, which keeps the index inside the table.
const Document& document(int type) {
    return kDocuments[type >= 0 && type <= 3 ? type : 0];
}

// DD/MM/YYYY of a stored YYYYMMDD, empty when it is no date.
QString DateListe(const db::Valeur& v) {
    // A null field becomes an empty text, so it takes the same path as a text that is no date.
    const QString t = v.estNul() ? QString() : v.texte();
    return EstDateZero(DateDepuisAAAAMMJJ(t)) ? QString() : FormatDateAAAAMMJJ(t);
}

} // namespace

QString TitreImpressionDocument(int type) {
    return QString::fromUtf8(document(type).titre);
}

QString QuestionImpressionDocuments(int type, int n) {
    return QStringLiteral("Voulez-vous vraiment imprimer les ") + QString::number(n) +
           QString::fromUtf8(document(type).nom) + QStringLiteral(" correspondant aux FSE sélectionnées ?");
}

BornesListe ControlerListeFactures(int n, bool selection) {
    // The default BornesListe carries the decision Rien and no text.
    if (n <= 0) return {};
    // Rounded up to whole pages of 36: 101 invoices give 136 / 36, so 3 pages, and 1501 give 42.
    const QString pages = QString::number((n + kFacturesParPage - 1) / kFacturesParPage);
    // The larger bound is tested first. Both are exclusive: 1500 invoices still get the question,
    // and 100 are printed without one.
    if (n > 1500)
        return {BornesListe::Refus,
                QStringLiteral("La liste de factures à imprimer est trop importante (environ ") + pages +
                    QStringLiteral(" pages).\r\n") +
                    (selection ? QStringLiteral("Sélectionnez moins de factures dans la liste.")
                               : QStringLiteral("Réduisez la zone de recherche, pour diminuer le nombre de "
                                                "factures de la liste."))};
    if (n > 100)
        return {BornesListe::Question, QStringLiteral("Imprimer la liste des ") + QString::number(n) +
                                           QStringLiteral(" factures (soit environ ") + pages +
                                           QStringLiteral(" pages) ?")};
    return {BornesListe::Imprimer, {}};
}

QString DerniereDateBordereau(const db::Base& groupe) {
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(
                QStringLiteral("SELECT \"Date Lot\" FROM ETAT_TRANSMISSION ORDER BY \"Date Lot\" DESC "
                               "LIMIT 5"),
                {}, rs, db::TypeRecordset::Snapshot)
            .echec())
        return {};
    // Rows come latest first, so the first date that is not null is the answer.
    for (rs.premier(); rs.courant(); rs.suivant()) {
        const db::Valeur v = rs.champ(0);
        if (!v.estNul()) return FormatJJMMAAAA(v.date().date());
    }
    return {};
}

db::Erreur RemplirTableListeFSE(db::BasesOuvertes& bases, const QString& cle, const QStringList& numeros,
                                int& lignes) {
    // Set before the work starts, so a failed fill reports no rows.
    lignes = 0;
    const db::Base& groupe = bases.BaseGroupe;
    RemplissageTravail liste(bases, groupe, kTableListeFSE, cle);
    db::Recordset fse;
    // The result of the opening is handed to `liste`, whose error the loop tests before using
    // `fse`; a failed opening therefore stops at the first number.
    if (liste.erreur().ok()) liste.echouer(db::ouvrirSurCle(groupe, QStringLiteral("FSE"), fse));
    for (const QString& numero : numeros) {
        if (liste.erreur().echec()) break;
        // A sheet that cannot be read would be missing from the paper.
        if (const db::Erreur e = fse.chercher(QStringLiteral("="), {numero}); e.echec()) {
            liste.echouer(e);
            break;
        }
        // A number without an FSE row is not an error: the fill goes on with the next one.
        if (fse.aucuneCorrespondance()) continue;
        auto champ = [&fse](const char* nom) { return fse.champ(QString::fromUtf8(nom)); };
        // Fields are copied as stored except the two dates, which the report receives as
        // DD/MM/YYYY or empty.
        liste.ajouter({{QStringLiteral("No_Facture"), champ("No_Facture")},
                       {QStringLiteral("No Lot"), champ("No Lot")},
                       {QStringLiteral("Date Facture"), DateListe(champ("Date Facture"))},
                       {QStringLiteral("Cotation"), champ("Cotation")},
                       {QStringLiteral("Nom Beneficiaire"), champ("Nom Beneficiaire")},
                       {QStringLiteral("NoInterne"), champ("NoInterne")},
                       {QStringLiteral("Coordonées"), champ("Coordonées")},
                       {QStringLiteral("Tiers Payant"), champ("Tiers Payant")},
                       {QStringLiteral("Montant AMO"), champ("Montant AMO")},
                       {QStringLiteral("Montant AMC"), champ("Montant AMC")},
                       {QStringLiteral("Montant Total"), champ("Montant Total")},
                       {QStringLiteral("Date_accusé"), DateListe(champ("Date_accusé"))},
                       {QStringLiteral("Monnaie"), champ("Monnaie")}});
    }
    fse.fermer();
    const db::Erreur e = liste.terminer();
    // The count is given out only once `terminer` has succeeded, so it does not announce rows that
    // were not kept.
    if (e.ok()) lignes = liste.lignes();
    return e;
}

} // namespace tableau
