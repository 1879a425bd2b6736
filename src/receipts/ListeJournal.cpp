/*
 * Loads the payments of a period into rows of ready-made text cells with their totals, then copies
 * those rows into the work table that the printed report reads. RechercherPaiementsJournal fills a
 * Liste, and RemplirTableJournal later takes the same Liste, so it must be given the currency code
 * the search used: a row holds an amount but no currency. The cells are data as well as display.
 * The sort key, the mark for rows outside the convention and the mode label are all read back from
 * them, so changing a cell's text can change the order, a total or what is printed.
 */
#include "receipts/ListeJournal.h"

#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "printing/TravauxImpression.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TablesEdition.h"
#include "receipts/TextePaiement.h"

#include <algorithm>

namespace journal {

namespace {

const QString kTableJournal = QStringLiteral("JOURNAL");
const QString kRequeteJournal = QStringLiteral("RqJournal");
const QString kFormatDate = QStringLiteral("dd/MM/yyyy");

void avertir(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& titre) {
    ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description), titre,
                 dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

} // namespace

// The two groupings have negative values, apart from the mode codes, and the search and the title
// test for them before using the value as a mode. The array size is part of the type: an entry
// added here changes it in the header too.
const std::array<TypePaiement, 7>& TypesPaiement() {
    static const std::array<TypePaiement, 7> kTypes = {{
        {"Tous", kTous},
        {"Tous sauf Tiers Payants", kTousSaufTiersPayants},
        {"Chèque", mode_paiement::Cheque},
        {"Carte bancaire", mode_paiement::CarteBancaire},
        {"Espèces", mode_paiement::Especes},
        {"Virement", mode_paiement::Virement},
        {"Tiers Payant", mode_paiement::TiersPayant},
    }};
    return kTypes;
}

// The headings stand in the order of the Colonne enumeration, since a heading's position is its
// column number. A column moved in one must move in the other.
const QStringList& EntetesColonnes() {
    static const QStringList kEntetes = {QStringLiteral("Tri"),           QStringLiteral("ID"),
                                         QStringLiteral("Date"),          QStringLiteral("Nom du patient"),
                                         QStringLiteral("Mode paiement"), QStringLiteral("Montant"),
                                         QStringLiteral("Hors conv."),    QStringLiteral("Payeur")};
    return kEntetes;
}

bool RechercherPaiementsJournal(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                                dialogues::Dialogues& ihm, const Criteres& criteres, Liste& liste,
                                const std::function<bool()>& pause) {
    // Emptied before anything can fail, so that a base that will not open or a refused query never
    // leaves the rows and totals of an earlier search.
    liste = Liste{};
    OuvrirBasePaiements(recettes, bases, requete, ihm, true);
    if (!BaseComptaEstOuverte(recettes)) return false;

    // One query joins each payment to its receipt (a receipt key of 0 is
    // none); the criteria are bound values. A currency letter that is empty
    // lists the payment under neither currency, as SQL's comparison with
    // Null does.
    QString sql = QStringLiteral(
        "SELECT P.IdEnreg AS IdEnreg, P.Date AS Date, P.Mode AS Mode, P.Montant AS Montant, "
        "P.Montant_E AS Montant_E, P.NomPayeur AS NomPayeur, F.Nom AS Nom, F.Prenom AS Prenom, "
        "F.RangGem AS RangGem, F.HorsConvention AS HorsConvention, F.ID AS IdRecette FROM PAIEMENTS AS P "
        "LEFT JOIN FSOINS AS F ON F.ID = P.ID AND P.ID <> 0 WHERE ");
    // The values are bound by position: the mode if there is one, then the first day, then the
    // upper limit. A new criterion must be added at the same place in the text and in this list.
    QList<db::Valeur> valeurs;
    // With kTous neither branch adds a condition. A payment whose mode is Null satisfies neither
    // IN nor the equality, so it can be listed only under kTous.
    if (criteres.typePaiement == kTousSaufTiersPayants) {
        sql += QStringLiteral("P.Mode IN (0, 1, 2, 4) AND ");
    } else if (criteres.typePaiement >= 0) {
        sql += QStringLiteral("P.Mode = ? AND ");
        valeurs << criteres.typePaiement;
    }
    sql += criteres.monnaie != 0 ? QStringLiteral("P.Monnaie = 'E'") : QStringLiteral("P.Monnaie <> 'E'");
    sql += QStringLiteral(" AND P.Date >= ? AND P.Date < ? ORDER BY P.Date ASC, P.IdEnreg ASC");
    // The upper limit is the day after the last one, and is excluded, so that a payment stored
    // with a time still counts. For a period ending 31/03/2001 the limit is 01/04/2001, and a
    // payment of 31/03/2001 at 18:00 is kept.
    valeurs << criteres.debut << criteres.fin.addDays(1);

    db::Recordset rs;
    if (const db::Erreur e = bases.BaseCompta.ouvrirRequete(sql, valeurs, rs, db::TypeRecordset::Snapshot);
        e.echec()) {
        avertir(ihm, e, QStringLiteral("Lecture des informations paiements"));
        return true;
    }
    // Positions are looked up once, before the loop. The names are the aliases given in the
    // SELECT, so the two must change together.
    const int cId = rs.indiceChamp(QStringLiteral("IdEnreg"));
    const int cDate = rs.indiceChamp(QStringLiteral("Date"));
    const int cMode = rs.indiceChamp(QStringLiteral("Mode"));
    // Chosen by the same test as the currency condition of the query, so that the amounts added up
    // are those of the currency listed.
    const int cMontant =
        rs.indiceChamp(criteres.monnaie != 0 ? QStringLiteral("Montant_E") : QStringLiteral("Montant"));
    const int cPayeur = rs.indiceChamp(QStringLiteral("NomPayeur"));
    const int cNom = rs.indiceChamp(QStringLiteral("Nom"));
    const int cPrenom = rs.indiceChamp(QStringLiteral("Prenom"));
    const int cRang = rs.indiceChamp(QStringLiteral("RangGem"));
    const int cHors = rs.indiceChamp(QStringLiteral("HorsConvention"));
    const int cRecette = rs.indiceChamp(QStringLiteral("IdRecette"));
    int lus = 0;
    for (; rs.courant(); rs.suivant()) {
        const db::Valeur mode = rs.champ(cMode);
        // A Null mode becomes -1, not 0, because 0 is itself a mode code the query can ask for.
        const std::int16_t code = mode.estNul() ? std::int16_t(-1) : static_cast<std::int16_t>(mode.entier());
        // Free payments are dropped here and not by the query: they enter neither the count nor
        // the totals, but still advance the counter that sets the pace of `pause`.
        if (code != mode_paiement::Gratuit) {
            Ligne l;
            auto& cel = l.cellules;
            l.mode = code;
            l.date = rs.champ(cDate).estNul() ? QDate() : rs.champ(cDate).date().date();
            // The key puts the year first so that comparing texts follows the calendar. With the
            // day first, 01/04 would come before 31/03.
            cel[kColTri] = l.date.isValid() ? FormatAAAAMMJJ(l.date) : QString();
            cel[kColID] = QString::number(rs.champ(cId).entier());
            cel[kColDate] = l.date.isValid() ? FormatJJMMAAAA(l.date) : QString();
            // The join leaves this key Null when the payment has no receipt or the receipt is not
            // found. The row is still listed, without a name or a mark.
            if (!rs.champ(cRecette).estNul()) {
                const QString nom = rs.champ(cNom).texte();
                const QString prenom = rs.champ(cPrenom).texte();
                // A receipt of a payment series keeps one name split over
                // the two fields.
                cel[kColNom] = rs.champ(cRang).entier() == 99 ? nom + prenom : nom + u' ' + prenom;
                if (!rs.champ(cHors).estNul() && rs.champ(cHors).oui())
                    cel[kColHorsConv] = QStringLiteral("Oui");
            }
            cel[kColMode] = code < 0 ? QString() : LibelleModePaiement(code, 0);
            const db::Valeur montant = rs.champ(cMontant);
            l.montant = montant.estNul() ? Montant() : montant.montant();
            cel[kColMontant] = montant.estNul() ? QString() : FormatMontant2(l.montant);
            cel[kColPayeur] = rs.champ(cPayeur).texte();
            liste.totalListe += l.montant;
            // horsConvention() looks at the cell filled above, so this sum must come after it.
            if (l.horsConvention()) liste.totalHorsConv += l.montant;
            ++liste.nbLignes;
            liste.lignes.append(std::move(l));
        }
        // Counts rows read, so `pause` is asked at the 100th, the 200th and so on. After a stop
        // the totals cover just the rows kept.
        if (++lus % 100 == 0 && pause && pause()) break;
    }
    rs.fermer();
    // Rows of one day keep the order they were read in; rows read in the
    // order of their days (the query's own) stay as they are.
    const auto avant = [](const Ligne& a, const Ligne& b) {
        return a.cellules[kColTri] < b.cellules[kColTri];
    };
    if (!std::is_sorted(liste.lignes.cbegin(), liste.lignes.cend(), avant))
        std::stable_sort(liste.lignes.begin(), liste.lignes.end(), avant);
    return true;
}

// The comparison is with two whole units: 1.99 stays singular and 2.00 takes the "s". A negative
// total stays singular too.
QString UniteTotal(std::int16_t monnaie, Montant total) {
    QString unite = monnaie == 1 ? QStringLiteral(" Euro") : QStringLiteral(" Franc");
    if (total >= Montant::depuisUnites(2)) unite += u's';
    return unite;
}

// The groupings are handled first, as they are no mode codes to look up. kTous adds nothing,
// giving "Recettes du ... au ...", and a single mode puts its label between quotes.
QString TitreJournal(std::int16_t typePaiement, const QDate& debut, const QDate& fin) {
    QString type;
    if (typePaiement == kTousSaufTiersPayants)
        type = QStringLiteral(" encaissées");
    else if (typePaiement != kTous)
        type = QStringLiteral(" '") + LibelleModePaiement(typePaiement, 0) + u'\'';
    return QStringLiteral("Recettes") + type + QStringLiteral(" du ") + debut.toString(kFormatDate) +
           QStringLiteral(" au ") + fin.toString(kFormatDate);
}

bool RemplirTableJournal(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                         const Liste& liste, std::int16_t monnaie, bool noms) {
    const QString titre = QStringLiteral("Ecriture dans la table ") + kTableJournal;
    // The report reads the rows through the query: one it cannot renew
    // stops the print before any row is written.
    if (!RequeteEtatPrete(ihm, bases.BaseCompta, kRequeteJournal,
                          QStringLiteral("SELECT * FROM JOURNAL ORDER BY Date ASC, ModePmt ASC;"), titre))
        return false;
    RemplissageEdition table(recettes, bases, kTableJournal);
    if (table.erreur().echec()) {
        avertir(ihm, table.erreur(), titre);
        return false;
    }
    const QString lettre = monnaie == 1 ? QStringLiteral("E") : QStringLiteral("F");
    // No row is tested on its own in this loop. The outcome of the whole filling is taken from
    // terminer(), which must therefore be called before success is reported.
    for (const Ligne& l : liste.lignes) {
        QList<std::pair<QString, db::Valeur>> valeurs = {
            {QStringLiteral("NomPatient"), noms ? l.cellules[kColNom].left(80) : QString()},
            {QStringLiteral("Montant"), l.montant},
            {QStringLiteral("Monnaie"), lettre},
            {QStringLiteral("NomPayeur"), l.cellules[kColPayeur].left(80)},
        };
        // A row without a valid date names no Date column at all, and the mode is left out in the
        // same way when its label gives no code.
        if (l.date.isValid()) valeurs.append({QStringLiteral("Date"), l.date});
        // The label read back: a mode outside the table writes no code.
        const std::int16_t mode = CodeModePaiement(l.cellules[kColMode], 0);
        if (mode >= 0) valeurs.append({QStringLiteral("ModePmt"), mode});
        // The amount goes in twice for such a row: 20 outside the convention gives 20 in Montant
        // and 20 in MontantHC, while other rows fill Montant alone.
        if (l.horsConvention()) {
            valeurs.append({QStringLiteral("HorsConv"), true});
            valeurs.append({QStringLiteral("MontantHC"), l.montant});
        }
        table.ajouter(valeurs);
    }
    if (const db::Erreur e = table.terminer(); e.echec()) {
        avertir(ihm, e, titre);
        return false;
    }
    return true;
}

} // namespace journal
