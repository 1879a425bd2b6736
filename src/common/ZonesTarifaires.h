#pragma once
// The family of a discipline and the tariff zones a family may be offered,
// read from the dictionary.
#include <QString>
#include <QStringList>
#include <cstdint>

struct EtatRequete;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}

// "PR1", "PR2", "PR3", "AM1", "AM2", "LA1", "LA2", or empty (discipline 50).
QString FamillePS(std::int32_t specialite);

// The label of a tariff zone for a conventional code, in the family of the
// current professional (SpecialitePS): "Zone " + zone + ": " + label, or the
// zone letter alone when `zoneSeule`; "Valeur non significative" for zone
// 99; empty when the zone does not exist for that family and code, when
// the family is empty, or when the dictionary cannot be read (a warning box
// then says why).
QString LibelleZoneTarifaire(const EtatRequete& requete, const db::BasesOuvertes& bases,
                             dialogues::Dialogues& ihm, const QString& zone, const QString& codeConventionnel,
                             bool zoneSeule);
// The same in the family of the discipline given.
QString LibelleZoneTarifaire(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                             std::int32_t specialite, const QString& zone, const QString& codeConventionnel,
                             bool zoneSeule);

// Rows "code<TAB>Zone <letter>: <label>" of the zones of a family and a
// conventional code, in display order; false when none (or on an error,
// after its warning box).
bool ChargeListeZonesTarifaires(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm, QStringList& liste,
                                const QString& codeConventionnel, std::int32_t specialite);
