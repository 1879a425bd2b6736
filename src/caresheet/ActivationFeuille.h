#pragma once
// The first activation of the care sheet: a failed loading is shown, answered
// to the host and the sheet closes; a loaded sheet goes through the currency
// checks and the questions its coverage code calls for (long-term illness,
// RATP approval, SNCF prescription). Also the beneficiary's place in the card
// data and the preparation of those questions, which the parameter file's
// reading calls.
#include <QString>
#include <cstdint>
#include <optional>

struct ContexteExecution;
struct DonneesCartes;
struct FeuilleSoins;

// Question codes left in CodeChargement by VERIFICATION_CODE_COUVERTURE: no
// failure, no answer line.
namespace question_couverture {
inline constexpr std::int16_t SNCF = 7;
inline constexpr std::int16_t RATP = 8;
inline constexpr std::int16_t ALD = 9;
inline constexpr std::int16_t ALDPuisSNCF = 57;
inline constexpr std::int16_t ALDPuisRATP = 58;
} // namespace question_couverture

// What a failing load code shows and answers.
struct ReponseChargement {
    QString titre;
    QString texte;
    QString ligneReponse;
};

// The box and the answer line of a load code (the exchange directory names
// the parameter file that could not be opened); nullopt for 0, for the
// question codes and for a code the table does not list (the sheet then
// opens as a loaded one).
std::optional<ReponseChargement> ReponsePourCodeChargement(const FeuilleSoins& feuille,
                                                           const QString& repEchange);

// Steps of the first activation up to the coverage questions. True when the
// sheet stays open; false after a failure was shown and its answer written
// (the window then closes without the abandon question). A later activation
// does nothing and answers true.
bool ActivationFeuille(ContexteExecution& ctx);
// Its two halves: the refusals (load code, currency of the tariffs), which
// run before the window is shown so that a refused sheet shows none and
// takes no entry; then, on the sheet kept, the rest up to the questions.
bool ControleActivation(ContexteExecution& ctx);
void SuiteActivation(ContexteExecution& ctx);

// The card beneficiary (1 to NbBeneficiaires) that is the sheet's patient:
// birth date, rank, quality and the insured person's registration number
// with its key; 0 when none.
std::int16_t TROUVE_BENEFICIAIRE(const FeuilleSoins& feuille, const DonneesCartes& cartes);

// Sets TypeQuestionCouverture, QuestionALDAPoser and a question code in
// CodeChargement from the coverage code and the FSE mode.
void VERIFICATION_CODE_COUVERTURE(ContexteExecution& ctx, FeuilleSoins& feuille);

// Asks the questions the question code calls for and clears it.
void REPONSE_QUESTION(ContexteExecution& ctx, FeuilleSoins& feuille);

// The coverage code begins with "1", "2" or "3".
bool CodeCouvertureALD(const QString& code);

// The fee column's caption for the currency (1 Euro).
void ChangerLabelMonnaieActes(FeuilleSoins& feuille, std::int16_t iDevise);
