#pragma once
// The drop-down lists of the identification window and where their rows
// come from: regimes, management codes allowed for a regime, AMO organisms
// of a regime, beneficiary qualities, registration types and AMC rules.
// A list is plain data here; the window shows it.
#include <QList>
#include <QString>
#include <cstdint>

namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

// Rows of a label and a whole-number value, the selected row (-1: none) and
// the text the list shows. Selecting a row shows its label; the host's
// parameter file may show another text over the selected row.
struct ListeCodes {
    struct Ligne {
        QString libelle;
        std::int32_t valeur = 0;
    };
    QList<Ligne> lignes;
    int selection = -1;
    QString texteAffiche;

    void vider();
    void ajouter(const QString& libelle, std::int32_t valeur);
    // The first row holding the value; -1 when none.
    int indexParValeur(std::int32_t valeur) const;
    // Makes the row the selected one (its label shown); -1 shows nothing.
    void choisir(int index);
    // Shows a text: an empty text leaves no row selected, any other is shown
    // over the row selected.
    void afficherTexte(const QString& texte);
    std::int32_t valeurChoisie() const; // -1 when no row is selected
};

// The value a management code takes in its list: the number for a code
// that begins with a digit ("04" gives 4), else the character code of the
// letter times 100 plus the digit ("A1" gives 6501).
std::int32_t ValeurCodeGestion(const QString& code);
// Back from the value: "A1" for 6501, "04" for 4.
QString CodeGestionDeValeur(std::int32_t valeur);
// The management codes a regime allows, as one text ("A1-A2-A3-A4-A5").
QString CodesGestionAutorises(int regime);

// Each loader empties its list first. When its table cannot be opened a
// warning box says so under its title and the list stays empty (false);
// rows that cannot be read are skipped.
bool ChargeRegimes(const db::Base& dico, dialogues::Dialogues& ihm, ListeCodes& liste);
bool ChargeCodesGestion(const db::Base& dico, dialogues::Dialogues& ihm, ListeCodes& liste, int regime);
bool ChargeOrganismesAMO(const db::Base& dico, dialogues::Dialogues& ihm, ListeCodes& liste, int regime);
bool ChargeQualitesBeneficiaire(const db::Base& dico, dialogues::Dialogues& ihm, ListeCodes& liste);
void AfficheTypeImmatriculation(ListeCodes& liste);
// The dictionary's rules, then the professional's own (group base), shown
// with "(*) " in front; a half that cannot be read leaves the other.
bool ChargeReglesAMC(const db::Base& dico, const db::Base& groupe, dialogues::Dialogues& ihm,
                     ListeCodes& liste);
