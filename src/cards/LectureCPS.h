#pragma once
// Reading the health professional's card (CPS). Command LPS stores what the
// card holds (its practice situations in SITUATION_MEDECIN, the holder in
// PARAMETRES) in one transaction and answers B_LPS.REP; command LPN lists
// the card in B_LPN.REP and stores nothing.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

struct ContexteExecution;

// What the reading asks of the windows around it.
struct FenetresLectureCPS {
    // The information-group viewer, shown modally on the card's buffer.
    std::function<void(const QByteArray&)> afficherGroupes;
    // The practice-situation choice, shown modally once the situations are
    // written; it stores the chosen number in PARAMETRES 6. False when it
    // was closed without a choice.
    std::function<bool()> choisirSituation;
    // The holder-code entry, shown again after the card refused the code;
    // false when it was closed without a code.
    std::function<bool()> saisirCodePorteur;
};

// A card holds at most this many practice situations.
inline constexpr int kNbMaxSituations = 8;

// "00 0 00000 0": a number on at least nine digits in groups of 2 (or
// more), 1, 5 and 1; any other text unchanged.
QString MotifNumeroPS(const QString& valeur);

// The 18 answer lines of one practice situation.
struct LignesSituation {
    QString numero, typeStructure, noStructure, raisonSociale, noRemplacant, noFacturation;
    QString codeConventionnel, codeSpecialite, codeZoneTarifaire, codeZoneIK;
    QString agrement1, agrement2, agrement3;
    bool signeFSE = false, signeLOT = false;
    QString modeExercice, statutExercice, secteurActivite;
};
QStringList LignesReponseSituation(ContexteExecution& ctx, const LignesSituation& s);

// Command LPS. The holder code is wiped when the reading ends.
void LectureCPS(ContexteExecution& ctx, const FenetresLectureCPS& fenetres);
// Command LPN.
void LectureCPS_LPN(ContexteExecution& ctx, const FenetresLectureCPS& fenetres);
