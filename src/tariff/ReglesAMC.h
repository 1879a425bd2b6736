#pragma once
// Services around the complementary insurer's (AMC) calculation rules for
// the rule editors and the complementary-insurer dialog: the rules a regime
// may take, the deletion of an own rule, the conversions between the stored
// code lists ("@01@18@") and the comma lists the editors show ("1,18"), and
// the insurer's identifier as the FSE carries it.
#include "platform/db/Valeur.h"

#include <QList>
#include <QString>
#include <cstdint>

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
bool SupprimeRegleAMC(const db::Base& groupe, dialogues::Dialogues& ihm, std::int16_t code);

// The comma list with the value added at its end when it is not in it yet.
QString AjouteElementListe(const QString& liste, const QString& valeur);
// "@01@18@" (the "-" already removed) as "01,18", or "1,18" for numbers.
QString ListeArobaseVersVirgules(const QString& liste, bool nombres);
// "1, 18 ,19" as "@1@18@19@", or "@01@18@19@" for numbers; "" for no item.
QString ListeVirgulesVersArobase(const QString& liste, bool nombres);

// The insurer's identifier on 10 characters, zeros in front; "M" and "R"
// stay as they are, or right-aligned among blanks with `completerParBlancs`.
QString FormatIdentificationMutuelle(const QString& identifiant, bool completerParBlancs);
