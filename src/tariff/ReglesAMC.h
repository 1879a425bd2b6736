#pragma once
// Services around the complementary insurer's (AMC) calculation rules for
// the rule editors and the complementary-insurer dialog: the rules a regime
// may take, the deletion of an own rule, the conversions between the stored
// code lists ("@01@18@") and the comma lists the editors show ("1,18"), and
// the insurer's identifier as the FSE carries it.
#include "platform/db/Valeur.h"
#include "reference/ListesArobase.h"

#include <QList>
#include <QString>
#include <cstdint>

struct ContexteExecution;
namespace db {
struct BasesOuvertes;
class Base;
} // namespace db
namespace dialogues {
class Dialogues;
}

// The rules delivered with the dictionary have codes below this one; the
// professional's own rules, in the group base, from it on.
inline constexpr std::int16_t kPremiereRegleAMCPropre = 10000;

// Sources of ChargeListeReglesAMC.
inline constexpr std::int16_t kReglesDictionnaire = 1;
inline constexpr std::int16_t kReglesPropres = 2;

// A row of a rule list: the label shown and the rule code behind it.
struct LigneRegleAMC {
    QString libelle;
    std::int32_t code = 0;
};

// Appends to `liste` the rules whose regime list admits `regime` (-1: every
// rule), the dictionary's then the own ones (by `sources`), each in code
// order; with `marquer` an own rule's label starts with "(*) ". False when a
// table could not be read (after its message) or was empty.
bool ChargeListeReglesAMC(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                          QList<LigneRegleAMC>& liste, std::int16_t regime, std::int16_t sources,
                          bool marquer);

// True when the query on the group base gives no row or cannot be run.
bool RequeteVide(const db::Base& groupe, const QString& sql, const QList<db::Valeur>& parametres);

// Deletes an own rule (code 10000 or more) with its elements; when insurer
// links name it, asks whether they go too (Cancel keeps everything). True
// when the rule was deleted.
// The deletions are one transaction; a link query that fails is reported,
// never taken for "no link".
bool SupprimeRegleAMC(db::BasesOuvertes& bases, dialogues::Dialogues& ihm, std::int16_t code);

// Shows the pick list "SelectionListe" over a code table of the dictionary;
// the chosen code in decimal, "" when cancelled.
QString SelectionDansTable(ContexteExecution& ctx, const QString& table, const QString& titre,
                           const QString& etiquette);

// The insurer's identifier on 10 characters, zeros in front; "M" and "R"
// stay as they are, or right-aligned among blanks with `completerParBlancs`.
QString FormatIdentificationMutuelle(const QString& identifiant, bool completerParBlancs);
