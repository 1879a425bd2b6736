/*
 * Turns the third-party payments of a care period into rows of display text, then derives the
 * sorted list, the totals and the print from those rows alone. Criteria texts come from the
 * parameter file or the choice lists and reach the query as bound values. The first cell of a row
 * is both the ID shown and the sort key: ChangerTri rewrites it, CelluleFusionnee compares it and
 * the print copies it, so sorting has to come before printing. The amount cell, written as amount,
 * blank, currency letter, is read back by the sort, the totals and the print, so its layout has to
 * stay as it is.
 */
#include "payments/SuiviTiersPayant.h"

#include "common/ConfigVorara.h"
#include "common/EtatRequete.h"
#include "common/FichierBorne.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "printing/TravauxImpression.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TablesEdition.h"

#include <algorithm>

namespace suivi_tp {

namespace {

const QString kFormatDate = QStringLiteral("dd/MM/yyyy");
const QString kTable = QStringLiteral("PMT_HPT_VIR");

void avertir(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& titre) {
    ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description), titre,
                 dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

// The condition a criterion text sets on a field: none for "Tou…" (or, for
// the social-security number, an empty text or "Tous…"), an empty field
// for "Inco…", the field equal to the text otherwise; the text is bound.
void condition(QString& sql, QList<db::Valeur>& valeurs, const QString& champ, const QString& texte,
               bool numSS = false) {
    // The prefix "Tou" covers both "Tous" and "Toutes". An empty text means no condition for the
    // social-security number, while for the other fields it goes on to the equality below and
    // selects the rows whose field is empty.
    if (numSS ? (texte.isEmpty() || texte.startsWith(u"Tous")) : texte.startsWith(u"Tou")) return;
    // "Inco" covers "Inconnus" and "Inconnues". The empty value is written in the SQL itself, so
    // nothing is added to valeurs here and the count of "?" still matches the values.
    if (texte.startsWith(u"Inco")) {
        sql += QStringLiteral(" AND ") + champ + QStringLiteral(" = ''");
        return;
    }
    // The "?" and its value are added together: values are bound by position, so the two have to
    // grow in the same order.
    sql += QStringLiteral(" AND ") + champ + QStringLiteral(" = ?");
    valeurs << texte;
}

// The amount and the currency letter of a row's amount cell.
std::pair<Montant, QChar> montantCellule(const QString& cellule) {
    // "12,50 E" has its first blank at index 5: the amount is "12,50" and the letter "E". Without
    // a blank the whole cell is the amount and the letter stays null, which callers count as
    // francs.
    const qsizetype blanc = cellule.indexOf(u' ');
    const QString montant = blanc < 0 ? cellule : cellule.left(blanc);
    const QChar lettre = blanc >= 0 && blanc + 1 < cellule.size() ? cellule.at(blanc + 1) : QChar();
    return {ConvertirEnMontant(montant), lettre};
}

// Sorts before the fixed rows go in, so that they stay on top: the last one prepended ends at row
// 0 ("all") and the other at row 1 ("unknown"). SelectionnerChoixTP relies on row 0 being "all".
QStringList avecLignesFixes(QStringList valeurs, const ChoixCritere& choix) {
    std::sort(valeurs.begin(), valeurs.end());
    valeurs.prepend(QString::fromUtf8(choix.inconnus));
    valeurs.prepend(QString::fromUtf8(choix.tous));
    return valeurs;
}

} // namespace

void LireParamsVIR(const QString& chemin, QString& sNumdos, QDate& dDate1, QDate& dDate2, QString& sReg,
                   QString& sCaisse, QString& sCentre, QString& sMut) {
    // An unreadable file skips this block and leaves the caller's values as they came, though the
    // swap of the dates below still applies to them.
    if (const std::optional<QStringList> lues = LireLignesBornees(chemin)) {
        const QStringList& lignes = *lues;
        // The value of line n: " 00123 ; dossier" gives "00123". A file with fewer lines gives an
        // empty text, which the two helpers below take as "not preset".
        const auto valeur = [&](int n) {
            if (n >= lignes.size()) return QString();
            QString v = lignes.at(n);
            const qsizetype pv = v.indexOf(u';');
            if (pv >= 0) v.truncate(pv);
            return v.replace(u'\t', u' ').trimmed();
        };
        const auto texte = [&](int n, QString& cible) {
            const QString v = valeur(n);
            if (!v.isEmpty()) cible = v;
        };
        // A text that does not read as a date leaves the default, so one bad line does not undo
        // the other date.
        const auto date = [&](int n, QDate& cible) {
            const QDate d = LireDateTexte(valeur(n));
            if (d.isValid()) cible = d;
        };
        // The meaning of a line is its position alone, from 0 to 6: a line left out of the file
        // would shift the ones after it.
        texte(0, sNumdos);
        date(1, dDate1);
        date(2, dDate2);
        texte(3, sReg);
        texte(4, sCaisse);
        texte(5, sCentre);
        texte(6, sMut);
    }
    // Checked after both sources are merged, since a start from the file may fall after a default
    // end. The query needs debut <= fin, or its range would be empty.
    if (dDate1.isValid() && dDate2.isValid() && dDate1 > dDate2) std::swap(dDate1, dDate2);
}

// The file name is joined to RepEchange without a separator, so the directory has to end with one.
std::int64_t ModeDivers(const EtatRequete& requete) {
    return ValEntier(LireINI(requete, requete.RepEchange + QStringLiteral("VORARA.INI"),
                             QStringLiteral("DIVERS"), QStringLiteral("MODE")));
}

// Unlike RemplirListeTP, this does not open the base: it reads it when it is open already, and
// otherwise returns lists made of their two fixed rows.
ListesChoix RemplirListesChoixTP(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                                 std::int64_t mode) {
    QStringList regimes, caisses, centres, mutuelles, numSS;
    if (mode != 1 && BaseComptaEstOuverte(recettes)) {
        const QString titre = QStringLiteral("Remplissage des listes de choix");
        db::Recordset rs;
        // DISTINCT applies to the four columns together, so one regime comes back once for each
        // combination it appears in: ("01", "A") and ("01", "B") give "01" twice. The lambda below
        // removes such repeats.
        if (const db::Erreur e = bases.BaseCompta.ouvrirRequete(
                QStringLiteral(
                    "SELECT DISTINCT Regime, Caisse, Centre, Mutuelle FROM PAIEMENTS WHERE Mode = 99"),
                {}, rs, db::TypeRecordset::Snapshot);
            e.echec()) {
            avertir(ihm, e, titre);
        } else {
            // Empty values are left out because the "unknown" row stands for them; condition()
            // turns that row into a search for an empty field.
            const auto ajouter = [](QStringList& l, const QString& t) {
                if (!t.isEmpty() && !l.contains(t)) l << t;
            };
            for (; rs.courant(); rs.suivant()) {
                ajouter(regimes, rs.champ(0).texte());
                ajouter(caisses, rs.champ(1).texte());
                ajouter(centres, rs.champ(2).texte());
                ajouter(mutuelles, rs.champ(3).texte());
            }
            rs.fermer();
        }
        db::Recordset ss;
        // With a single column, DISTINCT is enough: the values need no check for repeats, and the
        // WHERE clause already drops the empty ones.
        if (const db::Erreur e = bases.BaseCompta.ouvrirRequete(
                QStringLiteral("SELECT DISTINCT NumSS FROM FSOINS WHERE NumSS <> ''"), {}, ss,
                db::TypeRecordset::Snapshot);
            e.echec()) {
            avertir(ihm, e, titre);
        } else {
            for (; ss.courant(); ss.suivant())
                numSS << ss.champ(0).texte();
            ss.fermer();
        }
    }
    return {avecLignesFixes(regimes, kChoixRegime), avecLignesFixes(caisses, kChoixCaisse),
            avecLignesFixes(centres, kChoixCentre), avecLignesFixes(mutuelles, kChoixMutuelle),
            avecLignesFixes(numSS, kChoixNumSS)};
}

// The match is on the exact text, case included. Falling back to row 0 means that a preset value
// absent from the base widens the search to "all" in the list shown.
int SelectionnerChoixTP(const QStringList& lignes, const QString& texte) {
    if (texte.startsWith(u"Tou")) return 0;
    const qsizetype i = lignes.indexOf(texte);
    return i < 0 ? 0 : static_cast<int>(i);
}

// The titles follow the order of the Colonne enumeration, one for each of the sixteen columns: a
// column added or moved there has to be moved here too.
const QStringList& EntetesColonnes() {
    static const QStringList kEntetes = {
        QStringLiteral("ID"),       QStringLiteral("Date soins"), QStringLiteral("Patient"),
        QStringLiteral("Cotation"), QStringLiteral("Date TP"),    QStringLiteral("Montant"),
        QStringLiteral("Pointé"),   QStringLiteral("Payeur"),     QStringLiteral("IdPmt"),
        QStringLiteral("Infos"),    QStringLiteral("Régime"),     QStringLiteral("Caisse"),
        QStringLiteral("Centre"),   QStringLiteral("Mutuelle"),   QStringLiteral("N° Sécurité Sociale"),
        QStringLiteral("ID_FS")};
    return kEntetes;
}

bool RemplirListeTP(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                    dialogues::Dialogues& ihm, const Criteres& criteres, QList<Ligne>& lignes,
                    const std::function<bool()>& pause) {
    OuvrirBasePaiements(recettes, bases, requete, ihm, true);
    if (!BaseComptaEstOuverte(recettes)) return false;
    // Cleared after the base is known to be open, so that a failed opening leaves the former rows
    // on screen.
    lignes.clear();
    // One query for the receipts and their third-party payments: a host's
    // criterion is a bound value, never SQL text.
    QString sql = QStringLiteral(
        "SELECT F.ID AS ID_FS, F.DateFS AS DateFS, F.Nom AS Nom, F.Prenom AS Prenom, F.RangGem AS RangGem, "
        "F.Cotation AS Cotation, F.NumSS AS NumSS, P.IdEnreg AS IdEnreg, P.Date AS Date, P.Monnaie AS "
        "Monnaie, "
        "P.Montant AS Montant, P.Montant_E AS Montant_E, P.NomPayeur AS NomPayeur, P.Regime AS Regime, "
        "P.Caisse AS Caisse, P.Centre AS Centre, P.Mutuelle AS Mutuelle FROM FSOINS AS F INNER JOIN "
        "PAIEMENTS "
        "AS P ON P.ID = F.ID WHERE P.Mode = 99 AND F.DateFS >= ? AND F.DateFS < ?");
    // The end is exclusive and set to the next day, so that a receipt dated on the last day with a
    // time of day is still taken: an end of 31/03 becomes "before 01/04".
    QList<db::Valeur> valeurs = {criteres.debut, criteres.fin.addDays(1)};
    if (!criteres.dossier.isEmpty()) {
        sql += QStringLiteral(" AND F.Dossier = ?");
        valeurs << criteres.dossier;
    }
    condition(sql, valeurs, QStringLiteral("F.NumSS"), criteres.numSS, true);
    condition(sql, valeurs, QStringLiteral("P.Regime"), criteres.regime);
    condition(sql, valeurs, QStringLiteral("P.Caisse"), criteres.caisse);
    condition(sql, valeurs, QStringLiteral("P.Centre"), criteres.centre);
    condition(sql, valeurs, QStringLiteral("P.Mutuelle"), criteres.mutuelle);
    // Ordering by receipt keeps the payments of one receipt next to each other. The pause count
    // below and CelluleFusionnee both depend on it.
    sql += QStringLiteral(" ORDER BY F.ID ASC, P.IdEnreg ASC");
    db::Recordset rs;
    if (const db::Erreur e = bases.BaseCompta.ouvrirRequete(sql, valeurs, rs, db::TypeRecordset::Snapshot);
        e.echec()) {
        avertir(ihm, e, QStringLiteral("Lecture des informations"));
        // A refused query still answers true: the base was open and the list is validly empty,
        // whereas false means that the rows were not touched.
        return true;
    }
    // Field positions are looked up once by name before the loop, so the rows do not repeat the
    // search and the SELECT can be reordered freely.
    const auto c = [&rs](const char* nom) { return rs.indiceChamp(QString::fromLatin1(nom)); };
    const int cId = c("ID_FS"), cDateFS = c("DateFS"), cNom = c("Nom"), cPrenom = c("Prenom"),
              cRang = c("RangGem"), cCotation = c("Cotation"), cNumSS = c("NumSS"), cIdEnreg = c("IdEnreg"),
              cDate = c("Date"), cMonnaie = c("Monnaie"), cMontant = c("Montant"), cMontantE = c("Montant_E"),
              cPayeur = c("NomPayeur"), cRegime = c("Regime"), cCaisse = c("Caisse"), cCentre = c("Centre"),
              cMutuelle = c("Mutuelle");
    const auto date = [&rs](int champ) {
        const db::Valeur v = rs.champ(champ);
        return v.estNul() ? QString() : v.date().date().toString(kFormatDate);
    };
    // recu is the receipt being read, -1 before the first; recus counts the receipts completed.
    // The test runs when the ID changes, so after 100 receipts the pause comes on the first row of
    // the 101st, and a stop does not cut a receipt in two.
    std::int64_t recu = -1;
    int recus = 0;
    for (; rs.courant(); rs.suivant()) {
        const std::int64_t id = rs.champ(cId).entier();
        if (id != recu) {
            // Pending events every 100 receipts, before the next one's rows.
            if (recu >= 0 && ++recus % 100 == 0 && pause && pause()) break;
            recu = id;
        }
        // The "Pointé" and "Infos" cells are not filled and stay empty.
        Ligne l;
        // Written on ten digits so that a text comparison follows the numeric order. The plain ID
        // goes to kColIdFS, which sorting leaves alone.
        l[kColID] = SurDixChiffres(id);
        l[kColDateSoins] = date(cDateFS);
        const QString nom = rs.champ(cNom).texte();
        const QString prenom = rs.champ(cPrenom).texte();
        // A receipt of a payment series keeps one name cut over two fields.
        l[kColPatient] = rs.champ(cRang).entier() == 99 ? nom + prenom : nom + u' ' + prenom;
        l[kColCotation] = rs.champ(cCotation).texte();
        l[kColDateTP] = date(cDate);
        // The currency of the payment decides which of the two amount fields is read; a null field
        // counts as zero. The blank and the letter added after it are what montantCellule looks
        // for.
        const bool euro = EstMontantEuro(rs.champ(cMonnaie).texte().trimmed().toUpper()) != 0;
        const db::Valeur montant = rs.champ(euro ? cMontantE : cMontant);
        l[kColMontant] = FormatMontant2(montant.estNul() ? Montant() : montant.montant()) +
                         (euro ? QStringLiteral(" E") : QStringLiteral(" F"));
        l[kColPayeur] = rs.champ(cPayeur).texte();
        l[kColIdPmt] = QString::number(rs.champ(cIdEnreg).entier());
        l[kColRegime] = rs.champ(cRegime).texte();
        l[kColCaisse] = rs.champ(cCaisse).texte();
        l[kColCentre] = rs.champ(cCentre).texte();
        l[kColMutuelle] = rs.champ(cMutuelle).texte();
        l[kColNumSS] = rs.champ(cNumSS).texte();
        l[kColIdFS] = QString::number(id);
        lignes.append(l);
    }
    rs.fermer();
    return true;
}

// A code is the index of the column the key comes from, so it follows the Colonne enumeration.
// Code 0 is handled apart in CleTri.
const std::array<ChoixTri, 11>& ChoixTris() {
    static const std::array<ChoixTri, 11> kChoix = {{
        {"Ordre naturel", 0},
        {"Date soins", 1},
        {"Patient", 2},
        {"Cotation", 3},
        {"Montant", 5},
        {"Payeur", 7},
        {"Régime", 10},
        {"Caisse", 11},
        {"Centre", 12},
        {"Mutuelle", 13},
        {"N° sécu. soc.", 14},
    }};
    return kChoix;
}

QString CleTri(int code, const Ligne& ligne, std::int16_t monnaieCourante) {
    switch (code) {
    case 0:
        // Taken from kColIdFS because kColID may still hold the key of an earlier sort; this is
        // how the natural order is restored.
        return SurDixChiffres(ValEntier(ligne[kColIdFS]));
    case 1: {
        // Year first, so that text order is date order. A missing date gives an empty key, placed
        // first in ascending order.
        const QDate d = LireDateAuFormat(ligne[kColDateSoins], FormatDate::JJMMAAAA);
        return d.isValid() ? FormatAAAAMMJJ(d) : QString();
    }
    case 5: {
        // "12,50 E" read as typed: converted into the current currency.
        const QString converti =
            ConvertirMontantSaisi(QString(ligne[kColMontant]).remove(u' '), monnaieCourante);
        // Cents on ten digits compare as text in numeric order: 12,50 in the current currency
        // gives 1250, so "0000001250", which sorts before "0000010000" for 100,00.
        return SurDixChiffres(ConvertirEnMontant(converti).centimesArrondis());
    }
    default:
        return code >= 0 && code < kNbColonnes ? ligne[static_cast<std::size_t>(code)] : QString();
    }
}

void ChangerTri(QList<Ligne>& lignes, int code, int ordre, std::int16_t monnaieCourante) {
    // The keys are all rewritten before the sort compares any of them. The sort being stable, rows
    // with equal keys keep the order of the previous sort, in descending order as well, since
    // equal keys answer false both ways.
    for (Ligne& l : lignes)
        l[kColID] = CleTri(code, l, monnaieCourante);
    std::stable_sort(lignes.begin(), lignes.end(), [ordre](const Ligne& a, const Ligne& b) {
        const int c = QString::compare(a[kColID], b[kColID], Qt::CaseInsensitive);
        return ordre == 0 ? c < 0 : c > 0;
    });
}

bool CelluleFusionnee(const QList<Ligne>& lignes, int ligne, int colonne, int code) {
    // Repeats are hidden in the natural order alone, and from the ID to the cotation columns; the
    // first row has none above it to compare with.
    if (code != 0 || colonne > kColCotation || ligne <= 0 || ligne >= lignes.size()) return false;
    const Ligne& l = lignes.at(ligne);
    const Ligne& avant = lignes.at(ligne - 1);
    if (l[kColID] != avant[kColID]) return false;
    // Within one receipt the ID cell merges at once, while the date, patient and cotation merge
    // when their texts are the same.
    return colonne == kColID ||
           l[static_cast<std::size_t>(colonne)] == avant[static_cast<std::size_t>(colonne)];
}

Totaux CalculerTotauxTP(const QList<Ligne>& lignes) {
    Totaux t;
    for (const Ligne& l : lignes) {
        // Any letter other than "E", a missing one included, goes to the francs, the same choice
        // as the print makes.
        const auto [montant, lettre] = montantCellule(l[kColMontant]);
        (lettre == u'E' ? t.euros : t.francs) += montant;
    }
    return t;
}

std::int16_t TypeEtatVIR(int code) {
    return code == 0 ? 9 : 16;
}

QString RequeteVIR() {
    return QStringLiteral("SELECT * FROM PMT_HPT_VIR;");
}

QString OrdreVIR(int code, int ordre) {
    // The natural order gives no sort text whatever `ordre` says.
    if (code == 0) return {};
    return ordre == 1 ? QStringLiteral("Tri desc") : QStringLiteral("Tri");
}

EnTetesVIR EnTetesImpression(const Criteres& criteres) {
    EnTetesVIR e;
    e.periode = QStringLiteral("Soins en Tiers Payant effectués entre le %1 et le %2\r\n")
                    .arg(criteres.debut.toString(kFormatDate), criteres.fin.toString(kFormatDate));
    // The texts are passed to one arg() call, which replaces the markers in a single pass: a "%1"
    // inside a criterion is not replaced in turn.
    e.organismes = QStringLiteral("Régime : %1,   Caisse : %2,   Centre : %3\r\nMutuelle : %4\r\n")
                       .arg(criteres.regime, criteres.caisse, criteres.centre, criteres.mutuelle);
    e.patient = QStringLiteral("Dossier : %1\r\nN° SS : %2")
                    .arg(criteres.dossier.isEmpty() ? QStringLiteral("Tous") : criteres.dossier,
                         criteres.numSS.isEmpty() ? QStringLiteral("Tous") : criteres.numSS);
    return e;
}

bool RemplirTableImpressionVIR(EtatRecettes& recettes, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                               const QList<Ligne>& lignes, const Criteres& criteres) {
    const QString titre = QStringLiteral("Ecriture de la table ") + kTable;
    const EnTetesVIR entetes = EnTetesImpression(criteres);
    // The report reads the rows through the query: one it cannot renew
    // stops the print before any row is written.
    if (!RequeteEtatPrete(ihm, bases.BaseCompta, kRequeteVIR, RequeteVIR(), titre)) return false;
    // The work table is prepared by the constructor, so its error is read before any row is added.
    RemplissageEdition table(recettes, bases, kTable);
    if (table.erreur().echec()) {
        avertir(ihm, table.erreur(), titre);
        return false;
    }
    for (const Ligne& l : lignes) {
        const auto [montant, lettre] = montantCellule(l[kColMontant]);
        const bool euro = lettre == u'E';
        // The amount goes to one of two fields according to its currency, with the letter beside
        // it. "Tri" takes the current sort key, which lets the report follow the order on screen.
        // The texts cut with left() are limited to the length given there.
        table.ajouter({
            {QStringLiteral("ID"), ValEntier(l[kColIdFS])},
            {QStringLiteral("DateSoins"), l[kColDateSoins]},
            {QStringLiteral("Patient"), l[kColPatient].left(100)},
            {QStringLiteral("Cotation"), l[kColCotation].left(100)},
            {QStringLiteral("DatePmt"), l[kColDateTP]},
            {euro ? QStringLiteral("Montant_E") : QStringLiteral("Montant"), montant},
            {QStringLiteral("Monnaie"), euro ? QStringLiteral("E") : QStringLiteral("F")},
            {QStringLiteral("PointageTP"), QString()},
            {QStringLiteral("NomPayeur"), l[kColPayeur].left(100)},
            {QStringLiteral("Regime"), l[kColRegime]},
            {QStringLiteral("Caisse"), l[kColCaisse]},
            {QStringLiteral("Centre"), l[kColCentre]},
            {QStringLiteral("Mutuelle"), l[kColMutuelle]},
            {QStringLiteral("NumSS"), l[kColNumSS]},
            {QStringLiteral("Tri"), l[kColID].left(50)},
            {QStringLiteral("Info1"), entetes.periode.left(100)},
            {QStringLiteral("Info2"), entetes.organismes.left(100)},
            {QStringLiteral("Info3"), entetes.patient.left(100)},
        });
    }
    // No result is read from ajouter(), so this closing call is where a failure of the filling is
    // noticed and told.
    if (const db::Erreur e = table.terminer(); e.echec()) {
        avertir(ihm, e, titre);
        return false;
    }
    return true;
}

} // namespace suivi_tp
