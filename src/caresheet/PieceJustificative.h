#pragma once
// The document that proved the patient's rights on a sheet not secured by a
// card reading, as its dialog "Identification de la pièce justicative des
// droits" edits it: its nature, validity date, issuing office and the
// Alsace-Moselle indicator. The validation asks the same question of a
// degraded sheet before it opens the dialog.
#include <QString>
#include <cstdint>

class Horloge;
struct FeuilleSoins;
namespace dialogues {
class Dialogues;
}

// The nature a sheet holds until one is given.
inline constexpr std::int16_t kNaturePieceNonRenseignee = 9;

// What the dialog's fields hold: the option chosen (0 "Aucune pièce
// justificative", 1 pay slip or certificate, 2 social-insurance card, 3
// Vorara card; -1 none), the box "Indicateur Alsace Moselle", the validity
// date and the issuing office as typed.
struct SaisiePieceJustificative {
    int OptionPJ = -1;
    bool IndicAM = false;
    QString Date_Valid;
    QString Origine;
    // The field a refusal points at ("Date_Valid", "Origine"), else empty.
    QString champFautif;

    // The issuing office is typed only for the social-insurance card.
    bool origineActive() const { return OptionPJ == 2; }
};

// The nature stored for an option: 0, 1, 2 and 4 for the Vorara card; -1
// for none.
std::int16_t NatureDeLOption(int option);

// A degraded sheet must say what proved the rights before it is validated.
bool PieceJustificativeManquante(const FeuilleSoins& feuille);

// The fields as the sheet holds them. A sheet secured without the card
// that has no nature yet starts on the Vorara card.
SaisiePieceJustificative ChargerPieceJustificative(const FeuilleSoins& feuille);

// "&Ok": the checks in order, each refusal with its message (false,
// nothing stored), then the sheet written back.
bool ValiderPieceJustificative(SaisiePieceJustificative& s, FeuilleSoins& feuille, dialogues::Dialogues& ihm,
                               const Horloge& horloge);
