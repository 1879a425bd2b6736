#pragma once
// The checks an act passes before it joins the care sheet: its dates
// against the treatment, the prescription and the sheet, the beneficiary's
// age for the acts that depend on it, the majoration of a medical
// auxiliary's fractional act, the coefficient bounds (R7) and the night and
// Sunday or holiday majorations (R14, R15); then its pricing, its
// radiology majorations and the travel tariffs of its date. And the choice
// of another act in the act-selection dialog.
#include <QString>
#include <cstdint>

struct EtatTarification;
struct FeuilleSoins;
struct ServicesTarification;

// True once the act being entered passed every check and was priced and
// appended (with its radiology majoration lines). A refusal shows its
// message and adds nothing; so does a pricing that could not add the act's
// line. Leaves in ActeSaisi its dates rewritten "DD/MM/YYYY", its
// coefficient capped at 9999,99 and, for a medical auxiliary's fractional
// act on a day already majorated, no majoration.
bool ControleDatesActe(FeuilleSoins& feuille, EtatTarification& etat, const ServicesTarification& services);

// R7: true when the coefficient (as text) lies within the bounds that the
// regulation gives the prestation, when the user confirms one outside them,
// or when there is nothing to check (no row, no minimum, an unreadable
// table after its message). A missing maximum sets no upper bound.
bool ControleCoefficient(const ServicesTarification& services, const QString& CodeActe,
                         const QString& Coefficient);

// Lets the user pick another act of the discipline; true, with the act code,
// key letter and label chosen, unless cancelled (they then keep theirs).
bool DemandeActe(const ServicesTarification& services, std::int16_t Specialite, QString& Acte,
                 QString& LettreCle, QString& Libelle);
