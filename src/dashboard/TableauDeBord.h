#pragma once
// The dashboard's rules that do not depend on its widgets: the stored sort
// settings, the period of B_TAB.PAR, the state of the menus for a selection,
// the kind of the selected row and the single-selection check.
#include "dashboard/ListeFactures.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace db {
class Base;
}

namespace tableau {

inline const QString kTitreTableau = QStringLiteral("Tableau de bord FSE");

// PARAMETRES 95: the key on two digits then the order on two digits; key 1
// when outside 1..6, order 1 when outside 1..2.
std::pair<int, int> LireTri(const QString& parametre);
QString TexteTri(int cle, int ordre);

// The period of B_TAB.PAR (line 1 start, line 2 end, DD/MM/YYYY), swapped
// when the start is later; nullopt when the file is missing or a line is no
// date.
std::optional<std::pair<QDate, QDate>> LireParamsTAB(const QString& repEchange);

// The single-selection check: the warning to show, empty when exactly one
// row is selected.
QString MessageSelectionUnique(int nbSelectionnees);

// The state of the menu entries after a change of selection.
struct EtatMenus {
    bool listeFactures = false;
    bool pluriel = false; // the four print entries carry their plural captions
    bool impressions = false;
    bool voirGroupes = false;
    bool copierLot = false;
    bool supprimerFSE = false;
    bool deformaterLot = false;
    bool differer = false;
    bool annulerDiffere = false; // the defer entry reads "Annuler l'envoi différé"
    bool localiser = false;
    bool deformaterFichier = false;
    std::optional<int> invite; // the panel's prompt (Invite), none when unchanged or a sheet shows
    bool inchange = false;     // several rows, prompt already shown: nothing changes
};
// `ligne` is the single selected row (null for none or several).
EtatMenus MajMenusSelection(int nbSelectionnees, const LigneFacture* ligne, const Compteurs& compteurs,
                            bool& bMessageMultiSelection);

// The kind of the selected row for the slip print: iSelection 1 an FSE, 2 a
// lot in a host file, 4 a lot in no file; iActivable the flags 1, 2 and 4.
struct TypeSelection {
    int iSelection = 1;
    int iActivable = 1;
    std::int32_t lIDFic = 0;
    std::int32_t lIdLot = 0;
};
TypeSelection TestTypeSelection(const db::Base& groupe, const LigneFacture& ligne);

} // namespace tableau
