/*
 * Builds, sorts and groups the dashboard's list of care sheets. RemplirListeFactures steps through
 * FSE, keeps the rows whose date falls in the period and has LigneDeFSE turn them into cells, a
 * background and an ink. When a sheet in a lot has no state of its own, its state comes from the
 * lot through a callback that remembers the lots already asked. TrierListe then orders the
 * finished rows by their displayed text, with a hidden sort cell for dates, and CelluleFusionnee
 * compares neighbours, so it makes sense after the sort by lot.
 */
#include "dashboard/ListeFactures.h"

#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "platform/db/Moteur.h"

#include <QHash>
#include <algorithm>

namespace tableau {

namespace {

// "Val" of a stored number written as text: its leading integer.
std::int64_t Val(const QString& t) {
    return ValEntier(t);
}

// A blank date and eight zeros both mean no acknowledgement yet and give an empty cell.
QString DateARL(const QString& aaaammjj) {
    const QString t = aaaammjj.trimmed();
    if (t.isEmpty() || t == u"00000000") return {};
    return FormatDateAAAAMMJJ(t);
}

// The state of an FSE in a lot whose own state is blank: its lot's state.
void EtatDuLot(const ChampsFSE& f, const EtatLot& etatLot, QString& etat, QString& dateARL, Encre& encre) {
    QString dte1;
    QString dte2;
    // Without a callback, or with a lot that gives no flag, the state ends as unknown.
    const int flags = etatLot ? etatLot(static_cast<std::int32_t>(Val(f.IDLot)), dte1, dte2) : 0;
    // A missing field counts as no negative acknowledgement; an empty one
    // counts as one, whose number is written empty.
    const bool sansNegatif =
        !f.NbArlNegatif || (!f.NbArlNegatif->trimmed().isEmpty() && Val(*f.NbArlNegatif) == 0);
    const QString negatifs = f.NbArlNegatif ? f.NbArlNegatif->trimmed() : QString();
    // Tested first, so a lot carrying both flags is treated as grouped in a file. Its transmission
    // date is the one in `dte2`.
    if (flags & kLotEnFichier) {
        dateARL.clear();
        // Only eight zeros mean not sent; an empty date counts as sent and goes on to the
        // acknowledgement cases.
        if (dte2 == u"00000000") {
            etat = QStringLiteral(" Lot non transmis");
            encre = Encre::Bleue;
        } else if (Val(f.Securisation) == 0) {
            etat = QStringLiteral(" Pas d'ARL (FSE Mode dégradé)");
            encre = Encre::Rouge;
        } else if (sansNegatif) {
            etat = QStringLiteral(" Attente d'ARL");
            encre = Encre::Rouge;
        } else {
            // With NbArlNegatif at "2" this reads " Réemission (2)"; with "0" the previous branch
            // applies and the sheet is still waiting.
            etat = QStringLiteral(" Réemission (") + negatifs + u')';
            encre = Encre::Rouge;
        }
    } else if (flags & kLotHorsFichier) {
        dateARL.clear();
        etat = sansNegatif ? QStringLiteral(" Lot non regroupé") : QStringLiteral(" Lot a Réemettre");
        encre = Encre::Bleue;
    } else {
        etat = QStringLiteral(" Etat inconnu");
    }
}

// One stored state code, the text shown for it, and the ink used for a sheet of type 1.
struct EtatCode {
    const char16_t* code;
    const char16_t* texte;
    Encre encre;
};
// The leading spaces matter to the sort by state, which compares these texts: a space comes before
// letters, so " Rejetée" is ordered ahead of "FSE supprimée".
constexpr EtatCode kEtats[] = {
    {u"EP", u" Acceptée", Encre::Normale},          {u"RJ", u" Rejetée", Encre::Magenta},
    {u"EX", u" ARL Négatif", Encre::Magenta},       {u"AN", u" Non retraitée", Encre::Magenta},
    {u"MA", u" Traitement manuel", Encre::Magenta}, {u"SP", u"FSE supprimée", Encre::Rouge},
};

} // namespace

// Built on the first call and shared afterwards; the reference stays valid until the program ends.
const QStringList& EntetesListe() {
    static const QStringList e = {
        QStringLiteral("IDLot"),        QStringLiteral("Lot"),          QStringLiteral("Facture"),
        QStringLiteral("Date Facture"), QStringLiteral("Bénéficiaire"), QStringLiteral("Date ARL"),
        QStringLiteral("Etat"),         QStringLiteral("Type"),         QStringLiteral("ModeFSE"),
        QStringLiteral("EnvoiDiff"),    QStringLiteral("Tri"),          QStringLiteral("Flag")};
    return e;
}

// The cells in column order, separated by tabs; a tab inside a cell is not escaped.
QString LigneFacture::texte() const {
    return QStringList(cellules.begin(), cellules.end()).join(u'\t');
}

// Returns the flags for the lot's Archive value and its transmission date: in `sDte1` for a lot
// outside a file, in `sDte2` for one in a file. The other date is left as the caller passed it,
// and 0 comes back for the id 0, a failed query or a missing lot.
int GetEtatLot2(const db::Base& groupe, std::int32_t lID, QString& sDte1, QString& sDte2) {
    if (lID == 0) return 0;
    db::Recordset rs;
    if (groupe
            .ouvrirRequete(
                QStringLiteral("SELECT Archive, \"Date Transmission\" FROM FSE_LOT WHERE IDAuto = ?"), {lID},
                rs, db::TypeRecordset::Snapshot)
            .echec())
        return 0;
    int flags = 0;
    for (rs.premier(); rs.courant(); rs.suivant()) {
        const db::Valeur archive = rs.champ(0);
        // A null Archive says nothing about the lot, so it sets no flag; read as a number it could
        // pass for 0, a lot in no file.
        if (archive.estNul()) continue;
        if (archive.entier() == 0) {
            flags |= kLotHorsFichier;
            sDte1 = rs.champ(1).texte();
        } else if (archive.entier() == 1) {
            flags |= kLotEnFichier;
            sDte2 = rs.champ(1).texte();
        }
    }
    return flags;
}

// Works from the fields alone, apart from the callback for the lot's state, which is called just
// for a type 1 sheet whose own state is blank. The type is the number in Archive: 0 is in no lot,
// while 1 and 2 show their lot number.
LigneFacture LigneDeFSE(const ChampsFSE& f, const EtatLot& etatLot) {
    LigneFacture l;
    // An FSE whose Archive is empty is listed as one in no lot: every writer
    // of FSE rows sets it.
    const std::int64_t mode = Val(f.Archive);
    const bool visite = Val(f.Securisation) == 2;
    QString etat;
    QString dateARL;
    Encre encre = Encre::Normale;
    if (mode == 0) {
        etat = visite ? QStringLiteral("FSE préparée visite") : QStringLiteral(" Non mise en lot");
        // Blue marks a sheet whose sending is deferred, which concerns sheets not yet in a lot.
        if (Val(f.DiffererEnvoi) != 0) encre = Encre::Bleue;
    } else {
        l[kColLot] = f.NoLot;
        dateARL = DateARL(f.DateAccuse);
        // The sheet's own code wins over its lot's state; the comparison is exact, case and spaces
        // included.
        const auto code = std::find_if(std::begin(kEtats), std::end(kEtats),
                                       [&f](const EtatCode& e) { return f.Etat == e.code; });
        if (code != std::end(kEtats)) {
            etat = QString::fromUtf16(code->texte);
            // The code's ink is kept for type 1; a type 2 sheet shows the same text in the normal
            // ink.
            if (mode == 1) encre = code->encre;
        } else if (!f.Etat.trimmed().isEmpty()) {
            // A code missing from the table is shown as stored, after the usual leading space.
            etat = u' ' + f.Etat;
        } else if (mode != 1) {
            etat = QStringLiteral(" Etat inconnu");
        } else {
            EtatDuLot(f, etatLot, etat, dateARL, encre);
        }
        // The added space makes the cell differ from the same lot number on a type 1 row, both for
        // the sort and for merging.
        if (mode == 2) l[kColLot] = u' ' + l[kColLot];
    }
    // This cell is compared as text when sorting, so ids go through SurDixChiffres, and sheets in
    // no lot share one fixed value that groups them.
    l[kColIDLot] = mode != 0 ? SurDixChiffres(Val(f.IDLot)) : kIDLotHorsLot;
    l[kColFacture] = f.NoFacture;
    l[kColDateFacture] = FormatDateAAAAMMJJ(f.DateFacture);
    l[kColBeneficiaire] = f.NomBeneficiaire;
    l[kColDateARL] = dateARL;
    l[kColEtat] = etat;
    l[kColType] = QString::number(mode);
    l[kColModeFSE] = f.ModeFSE;
    l[kColEnvoiDiff] = f.DiffererEnvoi;
    // A blank StatutTLA is written "0", so the flag cell is not left blank.
    l[kColFlag] = f.StatutTLA.trimmed().isEmpty() ? QStringLiteral("0") : f.StatutTLA;
    // Types other than 0, 1 and 2 keep the row's default background.
    if (mode == 0)
        l.fond = visite ? Fond::Visite : Fond::FSE;
    else if (mode == 1 || mode == 2)
        l.fond = Fond::Archive;
    l.encre = encre;
    return l;
}

namespace {
// The fields a list row is made of, in the order of ChampsFSE.
constexpr const char* kChampsFSE[] = {
    "Archive", "Date facture",  "No Lot",       "IDLot",      "Date_accusé",
    "Etat",    "Securisation",  "NbArlNegatif", "No_Facture", "Nom Beneficiaire",
    "ModeFSE", "DiffererEnvoi", "StatutTLA"};
} // namespace

// Looks the places up once per query, so that LireChampsFSE need not search by name for each row.
ColonnesFSE LireColonnesFSE(const db::Recordset& rs) {
    ColonnesFSE c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = rs.indiceChamp(QString::fromUtf8(kChampsFSE[i]));
    return c;
}

// The numbers are positions in kChampsFSE: adding or moving a name there means changing them here
// too.
ChampsFSE LireChampsFSE(const db::Recordset& rs, const ColonnesFSE& c) {
    ChampsFSE f;
    auto t = [&rs, &c](std::size_t i) { return rs.champ(c[i]).texte(); };
    f.Archive = t(0);
    f.DateFacture = t(1);
    f.NoLot = t(2);
    f.IDLot = t(3);
    f.DateAccuse = t(4);
    f.Etat = t(5);
    f.Securisation = t(6);
    // Set only when the table has the column, which lets EtatDuLot tell a missing field from an
    // empty one.
    if (c[7] >= 0) f.NbArlNegatif = t(7);
    f.NoFacture = t(8);
    f.NomBeneficiaire = t(9);
    f.ModeFSE = t(10);
    f.DiffererEnvoi = t(11);
    f.StatutTLA = t(12);
    return f;
}

void RemplirListeFactures(const db::Base& groupe, const QDate& debut, const QDate& fin,
                          QList<LigneFacture>& lignes, Compteurs& compteurs,
                          const std::function<bool()>& pause) {
    // The counters restart at zero while `lignes` is appended to; a caller wanting a fresh list
    // has to empty it first.
    compteurs = {};
    // One read transaction for the whole list: outside one, SQLite would
    // take and give up its lock, and check the file, at every row. The
    // stop button's pauses hold it, which only holds back the other
    // workstations' writes while the list loads. The rows are read as the
    // query steps, in stored order, each field found by its place.
    const db::LecturesGroupees lectures(groupe);
    db::Recordset rs;
    if (groupe.ouvrirRequete(QStringLiteral("SELECT count(*) FROM FSE"), {}, rs, db::TypeRecordset::Snapshot)
            .echec())
        return;
    // Room for the whole table is reserved, although the period may keep fewer rows.
    lignes.reserve(lignes.size() + rs.champ(0).entier());
    // Only the fields the rows are made of: a sheet's invoice and groups
    // are large, and would be read for nothing.
    db::DefinitionTable table;
    if (groupe.definitionTable(QStringLiteral("FSE"), table).echec()) return;
    QStringList champs;
    // A column the table lacks is left out of the query instead of making it fail. The names are
    // quoted because several contain spaces.
    for (const char* nom : kChampsFSE)
        if (const db::DefinitionChamp* c = table.champ(QString::fromUtf8(nom)))
            champs << QLatin1Char('"') + c->nom + QLatin1Char('"');
    if (groupe
            .ouvrirRequete(QStringLiteral("SELECT %1 FROM FSE ORDER BY rowid").arg(champs.join(u',')), {}, rs,
                           db::TypeRecordset::EnAvant)
            .echec())
        return;
    const ColonnesFSE colonnes = LireColonnesFSE(rs);
    // The lot's state is the same for every sheet of a lot within one
    // reading: asked once per lot.
    struct Etat {
        int flags;
        QString dte1;
        QString dte2;
    };
    QHash<std::int32_t, Etat> lots;
    const EtatLot etatLot = [&groupe, &lots](std::int32_t id, QString& dte1, QString& dte2) {
        auto it = lots.find(id);
        if (it == lots.end()) {
            // Starts from the caller's two dates because GetEtatLot2 may leave one or both
            // unwritten.
            Etat e{0, dte1, dte2};
            e.flags = GetEtatLot2(groupe, id, e.dte1, e.dte2);
            it = lots.insert(id, e);
        }
        dte1 = it->dte1;
        dte2 = it->dte2;
        return it->flags;
    };
    int compteur = 0;
    for (; rs.courant(); rs.suivant()) {
        const ChampsFSE f = LireChampsFSE(rs, colonnes);
        const DateValeur d = DateDepuisAAAAMMJJ(f.DateFacture);
        // Both ends of the period are included; a sheet whose date cannot be read is left out of
        // the list and of the counters.
        if (!EstDateZero(d) && d.date() >= debut && d.date() <= fin) {
            LigneFacture l = LigneDeFSE(f, etatLot);
            // Visit sheets are tested first, so they are counted apart whatever their type; the
            // others are counted as in no lot (0) or in a lot (1 or 2).
            if (Val(f.Securisation) == 2)
                ++compteurs.lNbFSEVisite;
            else if (l[kColType] == u"0")
                ++compteurs.lNbFSE;
            else if (l[kColType] == u"1" || l[kColType] == u"2")
                ++compteurs.lNbFSEArchive;
            lignes.append(std::move(l));
        }
        // Counts the rows read, not those kept, so the pause comes every 100 rows even when few
        // fall in the period. A true answer stops the reading, and the rows gathered so far stay
        // in the list.
        if (++compteur == 100) {
            compteur = 0;
            if (pause && pause()) break;
        }
    }
}

namespace {

// The columns compared for a sort key, most significant first. The invoice number comes last to
// settle ties, and both date keys go through the hidden kColTri cell.
QList<int> ColonnesDeTri(int cle) {
    switch (cle) {
    case 1:
        return {kColIDLot, kColLot, kColFacture};
    case 2:
        return {kColFacture};
    case 3:
    case 5:
        return {kColTri, kColFacture};
    case 4:
        return {kColBeneficiaire, kColFacture};
    case 6:
        return {kColEtat, kColFacture};
    default:
        return {};
    }
}

} // namespace

void TrierListe(QList<LigneFacture>& lignes, int cle, int ordre) {
    // An unknown key leaves the list in the order it had.
    if (cle < 1 || cle > 6) return;
    if (cle == 3 || cle == 5) {
        // DD/MM/YYYY does not sort by time as text: 02/01/2026 would come before 15/12/2025.
        // Rewritten as 20260102 and 20251215, they fall in the right order.
        const int source = cle == 3 ? kColDateFacture : kColDateARL;
        for (LigneFacture& l : lignes) {
            const QDate d = LireDateAuFormat(l[source], FormatDate::JJMMAAAA);
            // A row without a valid date gets an empty cell, which comes first in ascending order
            // and last in descending order. Clearing it also removes what a previous date sort
            // left there.
            l[kColTri] = d.isValid() ? FormatAAAAMMJJ(d) : QString();
        }
    }
    const QList<int> colonnes = ColonnesDeTri(cle);
    // Order 2 reverses the whole comparison, the invoice number used for ties included; other
    // values sort ascending.
    const bool decroissant = ordre == 2;
    // Rows equal on the compared columns keep their previous order. Equal rows must compare as
    // false both ways, as the algorithm requires, hence the final false.
    std::stable_sort(lignes.begin(), lignes.end(),
                     [&colonnes, decroissant](const LigneFacture& a, const LigneFacture& b) {
                         for (int c : colonnes) {
                             const int r = a[c].compare(b[c]);
                             if (r != 0) return decroissant ? r > 0 : r < 0;
                         }
                         return false;
                     });
}

// Tells whether a cell repeats the one above it. The first row has none above, and sorts other
// than by lot do not merge.
bool CelluleFusionnee(const QList<LigneFacture>& lignes, int ligne, int colonne, int cle) {
    if (cle != kTriLot || ligne <= 0 || ligne >= lignes.size()) return false;
    const LigneFacture& a = lignes[ligne - 1];
    const LigneFacture& b = lignes[ligne];
    if (colonne == kColIDLot) return a[kColIDLot] == b[kColIDLot];
    // The ids must match too, so two different lots bearing the same number stay apart.
    if (colonne == kColLot) return a[kColIDLot] == b[kColIDLot] && a[kColLot] == b[kColLot];
    return false;
}

} // namespace tableau
