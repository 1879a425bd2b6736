#pragma once
// The rights of a care sheet's beneficiary at each date of its acts: the
// card is read (rights reading at the consultation date, or one full
// reading per distinct date when the reader's software has no rights
// function, or nothing when a visit's billing context is in memory), the
// beneficiary is looked for on it, and the coverage code and AMC flag of
// each date go to the per-date table.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QObject;
struct ContexteExecution;

// What the validation sets before the check and reads afterwards.
struct VerificationDroits {
    std::int16_t iMode = 0; // 1 rights reading, 2 full readings, 3 no reading
    QDate dDateCons;
    QDate dDateExec; // result: the date of the last reading
    QDate dDateRefe;
    QDate dDatePresc;
    QString sDatesActesTriees; // "DD/MM/YYYY|" for each act date
    bool bVerifEvol = false;
    bool bTestDroitsAMC = false;
    QString sNumImmat; // registration number and its 2-digit key
    QString sDate_De_Naissance;
    std::int16_t iRang_gemel = 0;
    std::int16_t iQual_benef = 0;
    std::int16_t iRegime = 0;
    QString Lab_Lect; // what the window's label says it reads
    // Results: 0 success, a card-services code, -1 beneficiary not on the card.
    std::int32_t lResultLecture = -1;
    std::int32_t lNumBenef = 0;
};

// What the window lends the check: the stop button, its events, the wait.
struct SuiviVerification {
    std::function<bool()> arretDemande;     // "Arrêter" was pressed
    std::function<void(bool)> activerArret; // re-enables the button after Yes
    std::function<void()> traiterEvenements;
    std::function<void()> attendreUneSeconde; // mode 3
};

// The whole check of the window's activation.
void VerifierDroitsParDate(ContexteExecution& ctx, VerificationDroits& v,
                           const SuiviVerification& suivi = {});

// The row of the sheet's beneficiary among the rows read, or 0 after an
// error box.
std::int32_t VerifierBeneficiaireCarte(ContexteExecution& ctx, const VerificationDroits& v);

// The rights window F_VIT_VERIF, opened by name through the dialog layer: it
// takes its public variables as properties of the same names, does its
// readings when it shows and hands the results back the same way. A run
// that registers no such window reads all the same, without showing one.
void LectureDroitsFenetre(ContexteExecution& ctx, VerificationDroits& v);

// The public variables as properties of the window, and back. Only the
// properties that are set are read back.
void VersProprietes(const VerificationDroits& v, QObject& fenetre);
void DepuisProprietes(const QObject& fenetre, VerificationDroits& v);
