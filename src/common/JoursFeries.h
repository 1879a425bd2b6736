#pragma once
// Public holidays: the thirteen legal holidays of the French calendar (eight
// fixed, five after Easter Sunday) and the regional ones the professional
// keeps in the table "JOURS FERIES" of the group base, one row per holiday
// and year, keyed "YYYY/MM/DD".
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class Horloge;
struct EtatRequete;
namespace dialogues {
class Dialogues;
}

inline const QString kTableJoursFeries = QStringLiteral("JOURS FERIES");
inline const QString kChampDateFerie = QStringLiteral("Date Ferie");
inline const QString kChampLibelleFerie = QStringLiteral("Libelle Ferie");
// The entry dialog caps the name at this length.
inline constexpr int kLongueurLibelleFerie = 30;
// Error number left in CodeErreurAppel when day, month and year form no date
// (the old conversion's "type mismatch").
inline constexpr std::int16_t kErreurConversionDate = 13;

struct JourFerie {
    QString DateFerie;                   // "YYYY/MM/DD"
    std::optional<QString> LibelleFerie; // may be null in the table
};

// The table "JOURS FERIES" as the holiday logic uses it. Every operation
// opens, works and closes; each returns 0 or the engine's error number.
class TableJoursFeries {
public:
    virtual ~TableJoursFeries() = default;
    // Every row in key order, which is the chronological order.
    virtual int lire(QList<JourFerie>& lignes) = 0;
    // 0 once the table could be opened, the row found or not.
    virtual int chercher(const QString& cle, std::optional<JourFerie>& ligne) = 0;
    // Adds the row, or renames the one that has the key already.
    virtual int ecrire(const JourFerie& ligne) = 0;
    // A key that is not there is no error.
    virtual int supprimer(const QString& cle) = 0;
};

// Easter Sunday of the Gregorian year (anonymous Gregorian computation).
QDate DimanchePaques(int annee);

// 1 to 8 the fixed holidays, 9 to 13 Easter Sunday, Easter Monday, Ascension,
// Whit Sunday and Whit Monday; 0 for none. A fixed holiday wins over an
// Easter-based one on the same day. Leaves 0, or the conversion's error
// number when the three numbers form no date, in CodeErreurAppel.
std::int32_t JourFerieLegal(std::int32_t jour, std::int32_t mois, std::int32_t annee, EtatRequete& etat);
// True when the table holds the date; false, silently, on any failure.
bool JourFerieSaisi(std::int32_t jour, std::int32_t mois, std::int32_t annee, TableJoursFeries* table);
// A legal holiday, or else one of the table (read only in that case). With
// no table, the legal holidays alone.
bool EstJourFerie(std::int32_t jour, std::int32_t mois, std::int32_t annee, EtatRequete& etat,
                  TableJoursFeries* table);

// The key of a date in the table.
QString CleJourFerie(const QDate& date);

// One line of the maintenance list: shown date, name, stored key.
struct LigneJourFerie {
    QString date; // DD/MM/YYYY
    QString libelle;
    QString cle;
};

// The list of the maintenance window, in key order. When the table cannot be
// opened the reading problem is shown and the list is empty.
QList<LigneJourFerie> ChargerJoursFeries(dialogues::Dialogues& ihm, TableJoursFeries& table);

// What became of an entry: where the dialog puts the focus, or whether it
// closes.
enum class IssueSaisieFerie {
    DateRefusee, // focus on the date field
    NomManquant, // focus on the name field
    JourLegal,   // the dialog stays open
    Enregistre,  // row written: the dialog closes
    ErreurTable, // the table could not be opened: the dialog closes
};
// Checks and writes one regional holiday. The date text comes back as
// DD/MM/YYYY once accepted. Every refusal is told to the user.
IssueSaisieFerie EnregistrerJourFerie(dialogues::Dialogues& ihm, const Horloge& horloge, EtatRequete& etat,
                                      TableJoursFeries& table, QString& dateSaisie, const QString& libelle);

// Asks to confirm, then deletes the row of the key. False when the user did
// not confirm (nothing to reload), true once the table was touched or tried.
bool SupprimerJourFerie(dialogues::Dialogues& ihm, TableJoursFeries& table, const LigneJourFerie& ligne);
