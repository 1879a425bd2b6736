#pragma once
// The rows of the dashboard's care-sheet list: one row per FSE of the
// period, its state taken from the sheet or, while the sheet has none, from
// its lot; the colour of its kind, its text colour, the three counters, and
// the sorts the window offers. The row layout is what the other dashboard
// operations read back from the current row.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace db {
class Base;
class Recordset;
} // namespace db

namespace tableau {

// Columns of the list, in order. Only Lot to Etat are shown.
enum Colonne {
    kColIDLot = 0,
    kColLot,
    kColFacture,
    kColDateFacture,
    kColBeneficiaire,
    kColDateARL,
    kColEtat,
    kColType,
    kColModeFSE,
    kColEnvoiDiff,
    kColTri,
    kColFlag,
    kNbColonnes
};
const QStringList& EntetesListe();

// An FSE in no lot carries this lot id, above every real one.
inline const QString kIDLotHorsLot = QStringLiteral("9000000000");

// The back colour of a row by its kind (the counters' colours), and the
// text colour the state asks for.
enum class Fond { Aucun, FSE, Archive, Visite };
enum class Encre { Normale, Magenta, Rouge, Bleue };

struct LigneFacture {
    std::array<QString, kNbColonnes> cellules;
    Fond fond = Fond::Aucun;
    Encre encre = Encre::Normale;
    const QString& operator[](int c) const { return cellules[static_cast<std::size_t>(c)]; }
    QString& operator[](int c) { return cellules[static_cast<std::size_t>(c)]; }
    // The row text as the list control took it: the cells joined by tabs.
    QString texte() const;
};

struct Compteurs {
    std::int32_t lNbFSE = 0;
    std::int32_t lNbFSEArchive = 0;
    std::int32_t lNbFSEVisite = 0;
};

// The fields of one FSE row that its list row is made of, as stored.
struct ChampsFSE {
    QString Archive;
    QString DateFacture; // YYYYMMDD
    QString NoLot;
    QString IDLot;
    QString DateAccuse; // YYYYMMDD, "00000000" when none
    QString Etat;
    QString Securisation;
    std::optional<QString> NbArlNegatif; // nullopt: the field is missing
    QString NoFacture;
    QString NomBeneficiaire;
    QString ModeFSE;
    QString DiffererEnvoi;
    QString StatutTLA;
};

// Flags of GetEtatLot2: the lot row is not in a host file (1), is in one (2).
inline constexpr int kLotHorsFichier = 1;
inline constexpr int kLotEnFichier = 2;
// The sum of the flags of the FSE_LOT rows of that id, their transmission
// dates in sDte1 (not in a file) and sDte2 (in a file). 0, the texts as
// they were, for the id 0 or when the lot cannot be read.
int GetEtatLot2(const db::Base& groupe, std::int32_t lID, QString& sDte1, QString& sDte2);

// The lot's state as GetEtatLot2 gives it, asked once per lot id.
using EtatLot = std::function<int(std::int32_t lID, QString& sDte1, QString& sDte2)>;

// The row of one FSE (its mode is Archive: 0 in no lot, 1 or 2 in one).
LigneFacture LigneDeFSE(const ChampsFSE& f, const EtatLot& etatLot);

// The places of the fields of ChampsFSE in the recordset's rows (-1 for a
// missing field), found once for all its rows.
using ColonnesFSE = std::array<int, 13>;
ColonnesFSE LireColonnesFSE(const db::Recordset& rs);
// Reads the fields of the FSE row the recordset stands on.
ChampsFSE LireChampsFSE(const db::Recordset& rs, const ColonnesFSE& colonnes);

// Adds the FSE dated in [debut, fin] to the rows and counts them. The table
// is read whole in stored order, in one read transaction; `pause` is called
// every 100 rows read and stops the reading when it answers true (the stop
// button). Nothing is added when FSE cannot be read.
void RemplirListeFactures(const db::Base& groupe, const QDate& debut, const QDate& fin,
                          QList<LigneFacture>& lignes, Compteurs& compteurs,
                          const std::function<bool()>& pause = {});

// Sort keys 1..6 (Lot, Facture, Date facture, Bénéficiaire, Date ARL, Etat)
// and orders 1 ascending, 2 descending. A key outside 1..6 leaves the rows.
inline constexpr int kTriLot = 1;
void TrierListe(QList<LigneFacture>& lignes, int cle, int ordre);

// Sorted by lot, a cell equal to the one above it (IDLot, and Lot within the
// same IDLot) is shown once: true when this row's cell is merged upwards.
bool CelluleFusionnee(const QList<LigneFacture>& lignes, int ligne, int colonne, int cle);

} // namespace tableau
