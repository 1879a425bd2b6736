#pragma once
// The complementary insurer (AMC) of an organism number: its contract type,
// the rule that computes its share and its label, from the links of the
// table AMC_Organismes. The professional's own links (group base) come
// before the delivered ones (dictionary). A link's number is either a whole
// number or a mask where "." stands for any character. Nothing is written.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace db {
class Base;
struct BasesOuvertes;
} // namespace db
namespace dialogues {
class Dialogues;
}

struct LienMutuelle {
    QString TypeContrat;
    std::int16_t CodeRegle = 0;
    QString Libelle;
};

// What a search needs of the run: the professional's discipline, which every
// link's discipline list must admit, and the date at which a link's second
// contract type and rule are judged in force.
struct CritereMutuelle {
    std::int16_t specialite = 0;
    QDate dateReference;
    bool masques = true;     // try the masks after the exact number
    bool silencieux = false; // no box when a table cannot be read
};

// The group base first, the dictionary only when the group base gave
// nothing. nullopt when no link admits the discipline.
std::optional<LienMutuelle> RechercheMutuelle(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                                              const QString& numero, const CritereMutuelle& critere);

// One base: the exact number (brought to 10 characters), then the masks in
// descending number order. `baseGroupe` names the source in messages.
std::optional<LienMutuelle> RechercheMutuelleBase(const db::Base& base, bool baseGroupe,
                                                  dialogues::Dialogues& ihm, const QString& numero,
                                                  const CritereMutuelle& critere);

// "@01@18@" admits 1 and 18; "-@01@" every discipline but 1; a blank list
// every discipline.
bool SpecialiteDansListe(std::int16_t specialite, const QString& liste);

// The mask brought to 10 characters (zeros in front, or cut), each "." taken
// from the number at that place.
QString AppliquerMasqueNumero(const QString& numero, const QString& masque);
