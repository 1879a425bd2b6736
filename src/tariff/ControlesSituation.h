#pragma once
// Checks of the validation on the beneficiary's situation and the
// professional's title: the minimum of coefficients of the dispensation of
// advance payment ("Titre médecin"), the one situation code the FSE carries
// when the rights were read at each act date, and the choice between two
// situation codes by the better person-linked rate.
#include "cards/TauxCouverture.h"

#include <QDate>
#include <QString>
#include <cstdint>

struct FeuilleSoins;
struct ListeDroitsDates;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}

struct ServicesSituation {
    const db::BasesOuvertes& bases;
    dialogues::Dialogues& ihm;
    QString categoriePS;           // "AM" auxiliaries, "PR" practitioners
    std::int16_t specialitePS = 0; // the professional's discipline
    // The manual rate entry a situation 701 may ask; unset: cancelled.
    DemandeTaux demandeTaux = {};
};

// True to go on: the sheet reaches the minimum of K or Z coefficients, or
// is not concerned, or the professional chose to go on below it.
bool ControleSeuilTitreMedecin(const ServicesSituation& services, const FeuilleSoins& feuille);

// Of codes A and B, the one whose person-linked rate is the better for the
// sheet's acts goes into `choisi`, its exemption code into `exoneration`;
// takes the RATP approval and asks the SNCF question on the way. Leaves
// both untouched when it decides nothing.
void QuestionPrescriptionSNCF(const ServicesSituation& services, FeuilleSoins& feuille, const QString& A,
                              const QString& B, std::int16_t& exoneration, QString& choisi);

// The situation code of the whole FSE from the codes stored for each act
// date; false after the message "Evolution de situation" when the
// beneficiary's situation changed between the act dates. `reference` is the
// prescription date or the first prior-agreement date, `derniere` the
// latest act date; `parEntente` and `parPrescription` tell which one the
// reference is.
bool VerificationSituationActes(const ServicesSituation& services, FeuilleSoins& feuille,
                                const ListeDroitsDates& droits, const QDate& reference, const QDate& derniere,
                                bool parEntente, bool parPrescription);
