#pragma once
// Commands DVF and DVB: read the Vorara card with the rights at a
// reference date and answer the host in B_DVF.REP (the insured and every
// beneficiary) or B_DVB.REP (the one beneficiary chosen). The windows call
// these steps; with option bit 0 they run without the date window.
#include "common/FichierReponse.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

struct ContexteExecution;

// Answers the abandon in B_<command>.REP (common/FichierReponse.h).
void EcrireAbandon(ContexteExecution& ctx);

// The lines of B_DVF.REP after a reading that answered `code` (0 or 0xF001).
QStringList LignesReponseDVF(ContexteExecution& ctx, std::int32_t code);
// The lines of B_DVB.REP for the row NoBeneficiaire.
QStringList LignesReponseDVB(ContexteExecution& ctx, std::int32_t code);
// One beneficiary of B_DVF.REP: 36 fields separated by ",".
QString EnregistrementBeneficiaireDVF(ContexteExecution& ctx, int ligne);

// The three hints of the date window for a discipline.
std::array<QString, 3> IndicationsDateReference(ContexteExecution& ctx, std::int16_t specialite);
// "PRO", "SPR", "ORT", "TO" among that discipline's service codes, joined by
// ", "; empty when none.
QString ListeActesAchevement(ContexteExecution& ctx, std::int16_t specialite);

enum class IssueLecture {
    DateRefusee,       // message shown; the date window stays
    Terminee,          // the answer (success or failure) is written
    ChoixBeneficiaire, // DVB: the beneficiaries are read, one must be chosen
};

// The Ok of the date window: checks the date (day, month and year as
// typed), reads the rights at that date with `attente` shown around the
// reading (it gets true to show, false to hide; may be empty), and for DVF
// writes the answer. `code` receives the card-services code.
IssueLecture LireCarteALaDate(ContexteExecution& ctx, const QString& jour, const QString& mois,
                              const QString& annee, std::int32_t& code,
                              const std::function<void(bool)>& attente = {});

// The Ok of the choice window: answers DVB with the row `index` + 1.
void RepondreDVB(ContexteExecution& ctx, int index, std::int32_t code);
