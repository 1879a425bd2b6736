#pragma once
// The nature of insurance and the exemption of the whole sheet, as the
// dialog "Exonération du Ticket Modérateur (par défaut pour la FSE)" sets
// them: two groups of options (the nature: none, maternity, work accident;
// the reason of the exemption), the options each regime and coverage
// allow, the dates and the work-accident number, and the checks of "&Ok".
#include <QString>
#include <array>
#include <cstdint>

class Horloge;
struct FeuilleSoins;
namespace dialogues {
class Dialogues;
}

inline constexpr int kNatureAucune = 0;
inline constexpr int kNatureMaternite = 1;
inline constexpr int kNatureAccidentTravail = 2;
inline constexpr int kNbOptionsActe = 11;
inline constexpr int kActeSoinsALD = 3;

struct SaisieExoneration {
    // The option selected in each group, -1 none.
    int OptNatureAssur = -1;
    int OptNatureActe = -1;
    std::array<bool, 3> natureActive{true, true, true};
    std::array<bool, kNbOptionsActe> acteActif{};
    QString Date_Acc;
    QString Date_at;
    QString Num_at;
    // The work-accident number shown in place of its date.
    bool numeroVisible = false;
    std::int64_t regime = 0;
    // The field a refusal points at ("Date_Acc", "Date_at", "Num_at").
    QString champFautif;

    bool dateMaterniteActive() const { return OptNatureAssur == kNatureMaternite; }
    bool accidentTravailActif() const { return OptNatureAssur == kNatureAccidentTravail; }
    // The "<>" button: only regime 1 keeps a work-accident number.
    bool basculeActive() const { return accidentTravailActif() && regime == 1; }

    // A click on an option of each group, as a person or the loading makes
    // it: each group keeps the other from holding a nature and a reason.
    void choisirNature(int i);
    void choisirActe(int i);
};

// The options as the sheet and its coverage allow them, the choices as the
// sheet holds them. The sheet's coverage question type 6 turns into 0 for a
// regime other than 4, 5 or 7, and stays so even when the dialog is
// cancelled.
SaisieExoneration ChargerExoneration(FeuilleSoins& feuille, const QString& categoriePS);

// Leaving a non-blank work-accident number: its message when it is refused.
bool SortieNumeroAccidentTravail(SaisieExoneration& s, dialogues::Dialogues& ihm);

// "&Ok": the checks in order, each refusal with its message (false, nothing
// stored), then the flags written back.
bool ValiderExoneration(SaisieExoneration& s, FeuilleSoins& feuille, dialogues::Dialogues& ihm,
                        const Horloge& horloge);

// After the dialog, on the sheet: a maternity or a work accident is no
// common-law accident.
void ApresExoneration(FeuilleSoins& feuille);
