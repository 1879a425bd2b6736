#pragma once
// The professional's AMC rules (group base, codes from 10000) as their
// editors see them: the element lines of the rule editor, the checks of the
// element and rule editors, the reading of a rule and its replacement in
// one transaction, and the insurer-number links that the rules window lists
// and deletes.
#include "foundation/Montant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct EtatRequete;
namespace db {
class Base;
struct BasesOuvertes;
} // namespace db
namespace dialogues {
class Dialogues;
}

// --- Elements ---------------------------------------------------------------

// Operands "TM", "TR", "DR", "AO" are 1 to 4, anything else 0; operators
// "-", "+", "*", "/" the same.
int IndexOperande(const QString& code);
QString CodeOperande(int index);
int IndexOperateur(const QString& signe);
QString CodeOperateur(int index);
// The rows the element editor's lists offer, index for index.
QStringList LibellesOperandes();

struct ElementRegle {
    QString operande1, operateur, operande2;
    QString multiplicateur = QStringLiteral("1");
    int optionActes = 0; // 0 every act, 1 all but the listed ones, 2 only them
    QString actes;       // comma list
};
// "((TR-AO)*1) |0|" and back.
QString FormaterElementRegle(const ElementRegle& e);
ElementRegle AnalyserElementRegle(const QString& ligne);

// A number as the boxes show it: no trailing zeros, "," ("12,5", "1", "0,5").
QString NombreSimple(Montant m);

// What the element editor hands back once OK goes through: operand and
// operator indexes as its lists give them (0 none).
struct SaisieElement {
    int operande1 = 0, operateur = 0, operande2 = 0;
    QString multiplicateur, actes;
    int optionActes = 0;
};
enum class ControleElement { Accepte, Refuse, FocusActes, FocusMultiplicateur };
// The multiplier box's check: blank or a number; otherwise "Valeur
// incorrecte pour la zone 'Multiplicateur'." under `titre`, and false.
bool ControlerMultiplicateur(const QString& texte, dialogues::Dialogues& ihm, const QString& titre);
// Regime and specialty codes have two digits.
inline constexpr int kChiffresRegime = 2;
// The regimes box's check: numbers of two digits at most, separated by
// commas, each a regime of the dictionary; otherwise "Valeur incorrecte pour
// la zone 'Régimes'.", and false.
bool ControlerRegimes(const QString& texte, const db::Base& dico, dialogues::Dialogues& ihm,
                      const QString& titre);
// The same for the link's specialties box and the dictionary's
// specialties: "Valeur incorrecte pour la zone 'Spécialités'.".
bool ControlerSpecialites(const QString& texte, const db::Base& dico, dialogues::Dialogues& ihm,
                          const QString& titre);
// The element editor's OK: checks in order, asking about a multiplier of 0
// and warning under `titre`; fills `e` as far as it went.
ControleElement ValiderElement(const SaisieElement& s, ElementRegle& e, dialogues::Dialogues& ihm,
                               const QString& titre);

// --- Rules ------------------------------------------------------------------

inline constexpr std::int16_t kNouvelleRegle = -1;

struct RegleAMC {
    std::int16_t code = kNouvelleRegle;
    QString libelle;
    int optionRegimes = 0;
    QString regimes; // comma list of numbers
    QString seuil, plafond, franchise, forfait;
    QStringList elements; // element lines, in rule order
};

// Reads a rule of the group base; what is missing stays at its default.
void LireRegleAMC(const db::Base& groupe, std::int16_t code, RegleAMC& r);
// The highest code of the group base's rules plus one, 10000 when none or
// unreadable.
std::int32_t NumeroRegleSuivant(const db::Base& groupe);
// A limit box as it shows once left: "" for zero, else the plain number in
// the current currency.
QString LimiteAffichee(const QString& texte, const EtatRequete& requete);

enum class ControleRegle { Accepte, Libelle, Elements, Regimes, Seuil, Plafond, Franchise, Forfait };
// The rule editor's checks, in order, with their warnings: the limits and
// the regimes as typed (a limit that is no amount, a regime that is no
// number refused), then the limits rewritten as amounts and the rule's own
// checks.
ControleRegle ControlerRegleAMC(RegleAMC& r, const db::Base& dico, dialogues::Dialogues& ihm,
                                const QString& titre, const EtatRequete& requete);
// Replaces every row of the rule in one write transaction of the group
// base (a new rule takes its code there); a failure is shown and nothing of
// the rule changes. True when written; `r.code` then holds the code.
bool EnregistrerRegleAMC(db::BasesOuvertes& bases, RegleAMC& r, dialogues::Dialogues& ihm);

// --- Links of an insurer number ----------------------------------------------

// The order numbers of the number's links (padded to 10 characters, compared
// as stored), ascending; nullopt when the query fails.
std::optional<QList<std::int16_t>> LiensDuNumero(const db::Base& groupe, const QString& numero);
bool SupprimerLien(db::BasesOuvertes& bases, const QString& numero, std::int16_t ordre);

// One link of an insurer number to a rule, as the link window edits it.
struct LienOrganisme {
    QString libelle;
    int optionSpecialites = 0;
    QString specialites; // comma list of numbers
    QString typeContrat;
    std::int16_t regle = -1;
    QString date; // "DD/MM/YYYY" or empty
    QString typeContrat2;
    std::int16_t regle2 = -1;
    QString infos;
};
// The link of that rank of the number; false when there is none (or it
// cannot be read): `l` then keeps its defaults.
bool LireLien(const db::Base& groupe, const QString& numero, std::int16_t ordre, LienOrganisme& l);
// The first non-empty name among the number's links, in rank order.
QString LireLibelleOrganisme(const db::Base& groupe, const QString& numero);
// Writes the link of rank `ordre` (a new rank, the highest + 1, when -1 or
// when that link is gone) and the name on every link of the number, in one
// write transaction. A failure is shown and nothing changes. True when
// written; `ordre` then holds the rank.
bool EnregistrerLien(db::BasesOuvertes& bases, const QString& numero, std::int16_t& ordre,
                     const LienOrganisme& l, dialogues::Dialogues& ihm);
