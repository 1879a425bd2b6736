#pragma once
// The act and overrun tariffs of the group base converted between Francs
// and Euros when the tariff currency of the settings changes. The group base
// is shared by the workstations while each keeps its own currency setting
// (PARAMETRES 56): every conversion is recorded in the group base, so that
// the second workstation to change its currency finds the tariffs already
// converted and converts them no second time.
#include <QDateTime>
#include <QString>
#include <optional>

struct ContexteExecution;
namespace db {
class Base;
}

// One row per conversion of the shared tariffs: the currency they were
// converted to and when.
inline const QString kTableConversionsTarifs = QStringLiteral("CONVERSIONS_TARIFS");

struct ConversionEnregistree {
    int Monnaie = 0; // 1 Euros, 0 Francs
    QDateTime DateConversion;
};

// The last conversion recorded in the group base; nullopt when the tariffs
// were never converted (or the record cannot be read).
std::optional<ConversionEnregistree> DerniereConversion(const db::Base& groupe);

enum class IssueConversion {
    Convertis,     // every amount converted, the conversion recorded
    DejaConvertis, // the shared tariffs are in that currency already: nothing converted, the user told
    Echec,         // an error, told to the user: the caller must undo the whole transaction
};

// Converts CODES ACTES then DEPASSEMENTS to the currency (1 Euros, 0
// Francs) and records it. Runs inside the caller's write transaction over the
// group base, which holds its write lock from the start: two workstations
// cannot both find the tariffs unconverted.
IssueConversion ConversionTarifs(ContexteExecution& ctx, int monnaie);
