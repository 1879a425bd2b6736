#pragma once
// The reimbursement rates of a care sheet's act lines, settled when it is
// validated: the act's own rate (the base rate), the rate the beneficiary's
// situation gives (the person-linked rate), the rate the nature of
// insurance imposes and the exemption of the whole sheet.
#include "cards/TauxCouverture.h"

#include <QString>
#include <cstdint>
#include <functional>

struct FeuilleSoins;
namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

struct ServicesTaux {
    const db::Base& dico;
    dialogues::Dialogues& ihm;
    QString categoriePS;           // "AM" for the medical auxiliaries
    std::int16_t specialitePS = 0; // the professional's discipline
    // A line of the debug trace; nothing when unset.
    std::function<void(const QString&)> trace = {};
    // The manual rate entry of situation 701; unset: taken as cancelled.
    DemandeTaux demandeTaux = {};
};

// TauxBase and JustifTauxBase of lines 1 to NbLignesActes from
// Reglementation_TABLE_4, for the regimes that take it (others keep their
// base rate). False, after its warning, when the table cannot be read.
bool RechercherLesTauxDeBase(const ServicesTaux& services, FeuilleSoins& feuille);

// TauxPersonne and JustifTauxPersonne of lines 1 to NbLignesActes, from the
// situation tables (ModeSecurisation below 2) or the card tables.
void TARIF_T2(const ServicesTaux& services, FeuilleSoins& feuille);

// "100" under maternity or work accident, else "000".
QString TARIF_Nature(const FeuilleSoins& feuille);

// Sets the sheet's CodeExonerationFSE and TauxExonerationFSE; true when the
// sheet has an exemption.
bool TARIF_Prestation(FeuilleSoins& feuille);
