#pragma once
// The activity statistics: the acts of the receipts base over a period, for
// every patient file or one, as the statistics window lists them (one line
// per act in the detailed display, one per receipt in the classic one);
// the act table built while the lines load (each act code met, in the
// order met, with its occurrences); the three counters (consultations,
// visits, other acts); the act details' percentages; and the columns of
// the chart (at most sixteen, "C" and "V" first, then the most frequent
// codes, the rest gathered under "Autres"). Counters are 64-bit: a busy
// year of acts never wraps.
#include "common/DeclarationsEtat.h"
#include "platform/db/Erreur.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

struct EtatRecettes;

namespace statistiques {

struct EntreeActe {
    QString code;
    std::int64_t occurrences = 0;
    bool marque = false; // drawn already, while the chart's columns are chosen
};
using TableActes = QList<EntreeActe>;

// Adds the act codes of a cotation ("C+V+K 10+IK 5") or of one act code:
// each element once whatever its quantity, upper-cased; the travel codes
// (ID, IF, IFA, IK, IKS, IKM) never counted.
void CompterActes(TableActes& table, const QString& texte);

struct Compteurs {
    std::int64_t consultations = 0; // the code "C" exactly
    std::int64_t visites = 0;       // the code "V" exactly
    std::int64_t autres = 0;        // every other code, the empty one included
    std::int64_t total() const { return consultations + visites + autres; }
};
Compteurs CompterCategories(const TableActes& table);

// The act details' rows: code, occurrences and share of the whole as
// "0,0" (0 when the table counts nothing).
struct LigneDetail {
    QString code;
    std::int64_t occurrences = 0;
    QString pourcentage;
};
QList<LigneDetail> DetailActes(const TableActes& table);

// The chart's columns, the table's marks cleared and then set as the
// columns take their codes.
inline constexpr int kColonnesGraphique = 16;
struct ColonneGraphique {
    QString libelle;
    std::int64_t valeur = 0;
};
QList<ColonneGraphique> ColonnesGraphique(TableActes& table);

// The display modes.
inline constexpr std::int32_t kAffichageClassique = 0;
inline constexpr std::int32_t kAffichageDetaille = 1;

struct Criteres {
    std::int32_t mode = kAffichageDetaille;
    QString dossier; // five digits, or empty for every patient file
    QDate debut;
    QDate fin;
};

// The column titles and relative widths of a display.
QStringList EntetesColonnes(std::int32_t mode);
QList<double> LargeursColonnes(std::int32_t mode);

inline constexpr int kNbCellules = 7;
using Ligne = std::array<QString, kNbCellules>;

struct Liste {
    QList<Ligne> lignes;
    TableActes actes;
};

// Loads the lines of the criteria and builds the act table from them. False,
// nothing changed, when the receipts base cannot be opened (its message
// shown); a query the base refuses is told in the box "Lecture des
// informations" and leaves the list empty. `pause` runs every 100 records;
// a true answer stops the load, the lines and acts read so far kept.
bool RemplirListeActes(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                       dialogues::Dialogues& ihm, const Criteres& criteres, Liste& liste,
                       const std::function<bool()>& pause);

// The saved query the printed list of care reads: the same text for every
// workstation, the criteria of a print being the report's own parameters.
QString RequeteListeSoins();

// What the printed list of the criteria holds, in its order: the number of
// lines of each receipt (its acts in the detailed display, one in the
// classic one). Read from the base, as the report reads it: a load stopped
// midway shows fewer lines than the paper prints.
db::Erreur LignesImpression(db::BasesOuvertes& bases, const Criteres& criteres,
                            QList<std::int64_t>& lignesParRecette);

// The pages the list of care prints for those receipts: its layout's page
// header and footer on each page, its report header on the first, a
// receipt's header above its acts in the detailed display, each band where
// it fits, and the report footer after the last.
std::int64_t PagesImpression(std::int32_t mode, const QList<std::int64_t>& lignesParRecette);

} // namespace statistiques
