#pragma once
// The conventional codes a discipline may be offered, the code lists of the
// dictionary, and the checks of a professional's identification number.
#include <QString>
#include <QStringList>
#include <cstdint>

struct ContexteExecution;

// Rows "code<TAB>label" of the conventional codes a discipline may be
// offered; the salaried row 9 left out when asked.
QStringList ChargeListeCodesConventionnels(std::int32_t specialite, bool sansSalarie);

// A row of a list whose hidden data is a number: the civility code behind
// its label.
struct ElementListe {
    QString texte;
    std::int32_t donnee = 0;
};

// Rows "code<TAB>label" of the dictionary's disciplines, in code order,
// discipline 50 left out. False when the table cannot be read (after a
// warning box) or a row could not be read (that row skipped).
bool ChargeListeSpecialites(ContexteExecution& ctx, QStringList& liste);
// The civility labels, in code order, each with its code as hidden data.
bool ChargeListeCivilites(ContexteExecution& ctx, QList<ElementListe>& liste);
// Rows "code<TAB>label" of any code table of the dictionary; `titre` is the
// title of the warning box when it cannot be read.
bool ChargeListeTable(ContexteExecution& ctx, QStringList& liste, const QString& table, const QString& titre);

// 0 valid; 1 not 9 characters or not a number; 2 wrong Luhn key. An error
// box says which.
std::int16_t VerifNumeroIdentificationPS(ContexteExecution& ctx, const QString& numero);

// The third digit of an identification number gives the right to prescribe
// for 0, 1, 4 and 5 (and when there is no such digit); otherwise an
// information box says so and the answer is false.
bool DroitPrescription(ContexteExecution& ctx, const QString& numero);

// A paying centre's code on 4 characters: regime 3 aligned on the left
// (after padding a short code to 3), any other regime on the right, "0" as
// filler.
QString FormatCodeOrganisme(const QString& code, std::int32_t regime);
