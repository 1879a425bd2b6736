/*
 * Reads the receipts, or their acts, over a period from the accounting base, turns them into
 * display rows and counts the acts by code. RemplirListeActes fills the rows and, as it reads, the
 * act table that CompterCategories, DetailActes and ColonnesGraphique then summarise. The printed
 * list takes another path: RequeteListeSoins gives its select, LignesImpression counts its lines
 * for each receipt and PagesImpression turns those counts into pages. The mode, classic or
 * detailed, decides the query, the columns and the bands alike, so a change to one of them has to
 * be carried to the others.
 */
#include "payments/Statistiques.h"

#include "common/FichiersEchange.h"
#include "foundation/Dates.h"
#include "foundation/DernierTexte.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "tariff/Cotations.h"

#include <tuple>
#include <utility>

namespace statistiques {

namespace {

// The match is exact and the codes are in capitals, so the text has to be in upper case before it
// gets here; CompterActes sees to that.
bool codeDeplacement(const QString& code) {
    static const QStringList kCodes = {QStringLiteral("ID"), QStringLiteral("IF"),  QStringLiteral("IFA"),
                                       QStringLiteral("IK"), QStringLiteral("IKS"), QStringLiteral("IKM")};
    return kCodes.contains(code);
}

// Returns a pointer into the table itself, so that the caller can change the entry. It must be
// used before anything is appended, since an append can move the entries.
EntreeActe* trouver(TableActes& table, const QString& code) {
    for (EntreeActe& e : table)
        if (e.code == code) return &e;
    return nullptr;
}

} // namespace

// Adds to the table without clearing it, so calling it row after row accumulates the counts. One
// "+" element counts as one occurrence whatever its coefficient, and travel codes are left out:
// "c+ID+C" gives C two occurrences and no entry for ID. New codes go to the end, so the table
// keeps the order of first appearance.
void CompterActes(TableActes& table, const QString& texte) {
    QString reste = texte.toUpper();
    QString element;
    while (ExtraireChamp(reste, element, QStringLiteral("+")) >= 0) {
        element = element.trimmed();
        if (element.isEmpty()) continue;
        const QString code = AnalyseCotationSimple(element).LettreCle;
        if (codeDeplacement(code)) continue;
        if (EntreeActe* e = trouver(table, code))
            ++e->occurrences;
        else
            table.append({code, 1, false});
    }
}

// Only the exact codes C and V have their own counter; a longer code that starts with either
// letter goes to the others. The three counters add up to the table's total.
Compteurs CompterCategories(const TableActes& table) {
    Compteurs c;
    for (const EntreeActe& e : table) {
        if (e.code == u"C")
            c.consultations += e.occurrences;
        else if (e.code == u"V")
            c.visites += e.occurrences;
        else
            c.autres += e.occurrences;
    }
    return c;
}

// Each share is worked out against the total of this table, hence the first pass. With counts 2
// and 1 the total is 3: (2 * 2000 + 3) / 6 = 667 gives "66,7" and (2000 + 3) / 6 = 333 gives
// "33,3". Shares are rounded one by one, so three equal counts show 33,3 each and add up to 99,9.
QList<LigneDetail> DetailActes(const TableActes& table) {
    std::int64_t total = 0;
    for (const EntreeActe& e : table)
        total += e.occurrences;
    QList<LigneDetail> lignes;
    for (const EntreeActe& e : table) {
        // Tenths of a percent, rounded half away from zero, in whole numbers.
        const std::int64_t dixiemes = total == 0 ? 0 : (e.occurrences * 2000 + total) / (2 * total);
        lignes.append({e.code, e.occurrences, QStringLiteral("%1,%2").arg(dixiemes / 10).arg(dixiemes % 10)});
    }
    return lignes;
}

// The marks in the table record which entries already have a column. They are reset at the start,
// so the function can be called again on the same table, and they are left set on return. C and V
// come first when present, even if other codes are more frequent.
QList<ColonneGraphique> ColonnesGraphique(TableActes& table) {
    const int m = std::min<int>(static_cast<int>(table.size()), kColonnesGraphique);
    for (EntreeActe& e : table)
        e.marque = false;
    QList<ColonneGraphique> colonnes;
    for (const QString& code : {QStringLiteral("C"), QStringLiteral("V")}) {
        if (colonnes.size() >= m) break;
        if (EntreeActe* e = trouver(table, code)) {
            colonnes.append({e->code, e->occurrences});
            e->marque = true;
        }
    }
    // Each turn takes the most frequent entry still unmarked, so the columns after C and V come in
    // descending order of count.
    while (colonnes.size() < m) {
        EntreeActe* meilleur = nullptr;
        // The first met wins among equal counts.
        for (EntreeActe& e : table)
            if (!e.marque && (!meilleur || e.occurrences > meilleur->occurrences)) meilleur = &e;
        if (!meilleur) break;
        colonnes.append({meilleur->code, meilleur->occurrences});
        meilleur->marque = true;
    }
    // With more codes than columns, the last column gives up its own code: it becomes "Autres" and
    // keeps its count, to which the unmarked entries are added. The columns thus still add up to
    // all the occurrences in the table.
    if (table.size() > kColonnesGraphique) {
        std::int64_t reste = 0;
        for (const EntreeActe& e : table)
            if (!e.marque) reste += e.occurrences;
        colonnes.last().libelle = QStringLiteral("Autres");
        colonnes.last().valeur += reste;
    }
    return colonnes;
}

// The order and number of headings must follow the cells filled by RemplirListeActes: six in
// classic mode, seven in detailed mode, where act and coefficient replace the cotation.
QStringList EntetesColonnes(std::int32_t mode) {
    if (mode == kAffichageClassique)
        return {QStringLiteral("Date Tri"), QStringLiteral("Date FS"),    QStringLiteral("Patient"),
                QStringLiteral("Cotation"), QStringLiteral("Honoraires"), QStringLiteral("N° Feuille soins")};
    return {QStringLiteral("Date Tri"),        QStringLiteral("Date Soins"),
            QStringLiteral("Patient"),         QStringLiteral("Acte"),
            QStringLiteral("Coeff."),          QStringLiteral("Montant Acte"),
            QStringLiteral("N° Feuille soins")};
}

// One width for each heading of EntetesColonnes. The zero hides the sort date, whose AAAAMMJJ text
// sorts chronologically where the displayed date would not. In detailed mode 11.8 and 10 share the
// 21.8 of the cotation, so both modes have the same total width.
QList<double> LargeursColonnes(std::int32_t mode) {
    if (mode == kAffichageClassique) return {0, 17.799, 36.799, 21.8, 19.4, 22};
    return {0, 17.799, 36.799, 11.8, 10, 19.4, 22};
}

// Returns false only when the base is not open, and then leaves the caller's list untouched. After
// that point the list is reset, and a query that fails shows its message and returns true with an
// empty list.
bool RemplirListeActes(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                       dialogues::Dialogues& ihm, const Criteres& criteres, Liste& liste,
                       const std::function<bool()>& pause) {
    OuvrirBasePaiements(recettes, bases, requete, ihm, true);
    if (!BaseComptaEstOuverte(recettes)) return false;
    liste = Liste{};
    const bool detaille = criteres.mode != kAffichageClassique;
    // Receipts without cotation are left out; the patient file and the
    // dates are bound values.
    QString sql;
    if (detaille)
        sql = QStringLiteral(
            "SELECT A.CODE_ACTE AS CODE_ACTE, A.DATE_EXEC AS DATE_EXEC, A.COEFF_ACTE AS COEFF_ACTE, "
            "A.MONTANT_ACTE AS MONTANT_ACTE, F.ID AS ID, F.Nom AS Nom, F.Prenom AS Prenom, F.RangGem AS "
            "RangGem, "
            "F.Monnaie AS Monnaie, F.NumFSE AS NumFSE FROM FSOINS AS F INNER JOIN FSOINS_ACTES AS A "
            "ON F.ID = A.ID_FSOINS WHERE F.Cotation <> '' AND ");
    else
        sql = QStringLiteral("SELECT * FROM FSOINS AS F WHERE F.Cotation <> '' AND ");
    // The values are bound by position: the patient file, if any, has to be added before the two
    // dates, as in the text of the query.
    QList<db::Valeur> valeurs;
    if (!criteres.dossier.isEmpty()) {
        sql += QStringLiteral("F.Dossier = ? AND ");
        valeurs << criteres.dossier;
    }
    const QString date = detaille ? QStringLiteral("A.DATE_EXEC") : QStringLiteral("F.DateFS");
    sql +=
        date + QStringLiteral(" >= ? AND ") + date + QStringLiteral(" < ? ORDER BY ") +
        (detaille ? QStringLiteral("F.ID ASC, A.DATE_EXEC ASC") : QStringLiteral("F.DateFS ASC, F.ID ASC"));
    // The upper bound is the day after the end, excluded, so a date stored with a time on the last
    // day is still taken: an end of 31/01 becomes "< 01/02".
    valeurs << criteres.debut << criteres.fin.addDays(1);

    db::Recordset rs;
    if (const db::Erreur e = bases.BaseCompta.ouvrirRequete(sql, valeurs, rs, db::TypeRecordset::Snapshot);
        e.echec()) {
        ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description),
                     QStringLiteral("Lecture des informations"), dialogues::Icone::Exclamation,
                     dialogues::Boutons::OK, 0});
        return true;
    }
    const int cDate = rs.indiceChamp(detaille ? QStringLiteral("DATE_EXEC") : QStringLiteral("DateFS"));
    const int cNom = rs.indiceChamp(QStringLiteral("Nom"));
    const int cPrenom = rs.indiceChamp(QStringLiteral("Prenom"));
    const int cRang = rs.indiceChamp(QStringLiteral("RangGem"));
    const int cMonnaie = rs.indiceChamp(QStringLiteral("Monnaie"));
    const int cNumFSE = rs.indiceChamp(QStringLiteral("NumFSE"));
    const int cCode = rs.indiceChamp(detaille ? QStringLiteral("CODE_ACTE") : QStringLiteral("Cotation"));
    // The act's two columns belong to the detailed query and the two fee columns to the classic
    // one; the loop reads each pair only in its own mode.
    const int cCoeff = rs.indiceChamp(QStringLiteral("COEFF_ACTE"));
    const int cMontantActe = rs.indiceChamp(QStringLiteral("MONTANT_ACTE"));
    const int cHonoraires = rs.indiceChamp(QStringLiteral("Honoraires"));
    const int cHonorairesE = rs.indiceChamp(QStringLiteral("Honoraires_E"));
    int lus = 0;
    DernierTexte<QDate> triDate, dateFr;
    DernierTexte<std::tuple<QString, QString, bool>> patient;
    DernierTexte<db::Valeur> coefficient;
    DernierTexte<std::pair<db::Valeur, QString>> montants;
    for (; rs.courant(); rs.suivant()) {
        Ligne l;
        const QDate d = rs.champ(cDate).estNul() ? QDate() : rs.champ(cDate).date().date();
        l[0] = triDate.pour(d, [&] { return d.isValid() ? FormatAAAAMMJJ(d) : QString(); });
        l[1] = dateFr.pour(d, [&] { return d.isValid() ? FormatJJMMAAAA(d) : QString(); });
        const QString nom = rs.champ(cNom).texte();
        const QString prenom = rs.champ(cPrenom).texte();
        // A receipt of a payment series keeps one name cut over two fields.
        const bool serie = rs.champ(cRang).entier() == 99;
        // RequeteListeSoins applies the same rule for 99 in SQL; both must change together or the
        // screen and the printed list would show different names.
        l[2] = patient.pour({nom, prenom, serie}, [&] { return serie ? nom + prenom : nom + u' ' + prenom; });
        const QString code = rs.champ(cCode).texte();
        l[3] = code;
        // A receipt with no currency is treated as Francs, which also decides the fee column read
        // below.
        const QString lettre = rs.champ(cMonnaie).estNul() ? QStringLiteral("F") : rs.champ(cMonnaie).texte();
        const QString numFSE = rs.champ(cNumFSE).texte();
        const QString numero = numFSE == u"000000000" ? QStringLiteral("Acte Hors FSE") : numFSE;
        // The text holds both the amount and the currency letter, so both are in the key: 10 in F
        // followed by 10 in E must not give the same text.
        const auto montant = [&](int champ) {
            const db::Valeur v = rs.champ(champ);
            return montants.pour({v, lettre}, [&] {
                return FormatMontant2(v.estNul() ? Montant() : v.montant()) + u' ' + lettre;
            });
        };
        if (detaille) {
            // The coefficient as stored, written the French way.
            const db::Valeur coeff = rs.champ(cCoeff);
            l[4] = coefficient.pour(coeff, [&] {
                return coeff.sorte() == db::Valeur::Sorte::Decimal ? coeff.taux().texte() : coeff.texte();
            });
            l[5] = montant(cMontantActe);
            l[6] = numero;
        } else {
            l[4] = montant(lettre == u"E" ? cHonorairesE : cHonoraires);
            l[5] = numero;
        }
        liste.lignes.append(std::move(l));
        CompterActes(liste.actes, code);
        // The pause is called every 100 rows, and a true answer stops the reading. The current row
        // is already listed and counted by then, so the partial list and its act table agree.
        if (++lus % 100 == 0 && pause && pause()) break;
    }
    rs.fermer();
    return true;
}

// The cross join doubles each receipt. Its Detail 0 row matches no act and is kept with empty act
// columns; its Detail 1 row is repeated for each act, or dropped by the last condition if there is
// none. A receipt with three acts gives 1 + 3 rows. The period, patient file and order are not in
// this text.
QString RequeteListeSoins() {
    // Each receipt once (Detail 0: the classic display, which lists receipts
    // whether or not they have act rows, with its currency letter), and each
    // act with its receipt (Detail 1: the detailed display); the patient as
    // the list shows it. One select, not a union of two: through a union the
    // base gives no declared type for the act's columns, and the report
    // would read the stored coefficient and amount as whole units.
    return QStringLiteral(
        "SELECT FSOINS.*, CASE WHEN FSOINS.RangGem = 99 THEN IFNULL(FSOINS.Nom, '') || "
        "IFNULL(FSOINS.Prenom, '') ELSE IFNULL(FSOINS.Nom, '') || ' ' || IFNULL(FSOINS.Prenom, '') END AS "
        "Patient, FSOINS_ACTES.CODE_ACTE, FSOINS_ACTES.DATE_EXEC, FSOINS_ACTES.COEFF_ACTE, "
        "FSOINS_ACTES.MONTANT_ACTE, Lignes.Detail, CASE WHEN Lignes.Detail = 1 THEN '' WHEN FSOINS.Monnaie = "
        "'E' THEN 'E' ELSE 'F' END AS MonnaieRecette FROM FSOINS CROSS JOIN (SELECT 0 AS Detail UNION ALL "
        "SELECT 1) AS Lignes LEFT JOIN FSOINS_ACTES ON Lignes.Detail = 1 AND FSOINS_ACTES.ID_FSOINS = "
        "FSOINS.ID WHERE FSOINS.Cotation <> '' AND (Lignes.Detail = 0 OR FSOINS_ACTES.ID_FSOINS IS NOT "
        "NULL)");
}

// Gives one number per receipt, in print order: 1 in classic mode, the count of its acts within
// the period in detailed mode. A receipt with three acts, two of them in the period, gives 2, and
// one with none in the period gives no entry. If reading fails midway the numbers already read
// stay in the list, so the error has to be checked before using it.
db::Erreur LignesImpression(db::BasesOuvertes& bases, const Criteres& criteres,
                            QList<std::int64_t>& lignesParRecette) {
    lignesParRecette.clear();
    const bool detaille = criteres.mode != kAffichageClassique;
    // The report's rows: the same criteria as the list's, in the report's
    // order (receipt date, then receipt).
    QString sql = detaille
                      ? QStringLiteral("SELECT COUNT(*) FROM FSOINS AS F INNER JOIN FSOINS_ACTES AS A ON "
                                       "F.ID = A.ID_FSOINS WHERE F.Cotation <> '' AND ")
                      : QStringLiteral("SELECT 1 FROM FSOINS AS F WHERE F.Cotation <> '' AND ");
    QList<db::Valeur> valeurs;
    if (!criteres.dossier.isEmpty()) {
        sql += QStringLiteral("F.Dossier = ? AND ");
        valeurs << criteres.dossier;
    }
    const QString date = detaille ? QStringLiteral("A.DATE_EXEC") : QStringLiteral("F.DateFS");
    sql += date + QStringLiteral(" >= ? AND ") + date + QStringLiteral(" < ? ") +
           (detaille ? QStringLiteral("GROUP BY F.ID ") : QString()) +
           QStringLiteral("ORDER BY F.DateFS, F.ID");
    valeurs << criteres.debut << criteres.fin.addDays(1);
    db::Recordset rs;
    if (db::Erreur e = bases.BaseCompta.ouvrirRequete(sql, valeurs, rs, db::TypeRecordset::Snapshot);
        e.echec())
        return e;
    // The advance is made in the body so that its error can be returned instead of passing for the
    // end of the rows.
    for (; rs.courant();) {
        lignesParRecette << rs.champ(0).entier();
        if (db::Erreur e = rs.suivant(); e.echec()) return e;
    }
    return {};
}

// Simulates the layout band by band. In classic mode the first page starts its lines at 10 + 14 +
// 8 = 32 and the limit is 297 - 10 - 6 = 281. With 57 lines y reaches 271.4 and the report footer
// ends at 279.4, so one page is enough; with 58 it would end at 283.6 and goes to a second page.
// An empty list still counts one page.
std::int64_t PagesImpression(std::int32_t mode, const QList<std::int64_t>& lignesParRecette) {
    // The bands of the list of care's layout, in millimetres, on A4
    // portrait with margins of 10; laid as the report engine lays them,
    // the same sums in the same order.
    constexpr double kPage = 297, kMargeHaute = 10, kMargeBasse = 10;
    constexpr double kEnteteEtat = 14, kEntetePage = 8, kPiedPage = 6, kPiedEtat = 8;
    constexpr double kEnteteRecette = 5, kLigne = 4.2;
    const double limite = kPage - kMargeBasse - kPiedPage;
    std::int64_t pages = 0;
    double y = 0, finEntete = 0;
    const auto nouvellePage = [&](bool premiere) {
        ++pages;
        y = kMargeHaute;
        if (premiere) y += kEnteteEtat;
        y += kEntetePage;
        finEntete = y;
    };
    const auto placer = [&](double hauteur) {
        // A band that does not fit goes whole to the next page. The first test keeps a band on a
        // page that has only its headers, so an oversized band cannot leave an empty page behind
        // it.
        if (y > finEntete && y + hauteur > limite) nouvellePage(false);
        y += hauteur;
    };
    nouvellePage(true);
    for (const std::int64_t lignes : lignesParRecette) {
        // The receipt's header is placed on its own, with no check that a line follows it, so it
        // can end a page while its acts start the next.
        if (mode != kAffichageClassique) placer(kEnteteRecette);
        for (std::int64_t i = 0; i < lignes; ++i)
            placer(kLigne);
    }
    placer(kPiedEtat);
    return pages;
}

} // namespace statistiques
