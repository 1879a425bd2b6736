#pragma once
// The professional's practice situations (SITUATION_MEDECIN) and the
// conventional data of health-centre billing numbers (INFOS_CONV), both in
// the local base.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

struct ContexteExecution;

struct SituationPS {
    std::int32_t NoSituation = 0;
    QString TypeIdentificationStructure;
    QString NoIdentificationStructure;
    QString RaisonSociale;
    QString NoFacturation; // on 9 digits when it is a number
    QString NoRemplacant;
    std::int32_t CodeConventionnel = 0;
    std::int32_t CodeSpecialite = 0;
    std::int32_t CodeZoneTarifaire = 0;
    std::int32_t CodeZoneIK = 0;
    QString CodeAgrement1, CodeAgrement2, CodeAgrement3;
    bool HabilitationFSE = false;
    bool HabilitationLOT = false;
    QString ModeExercice, StatutExercice, SecteurActivite;
};

struct InfosConventionnelles {
    QString NumFacturation;
    QString CodeSpecialite;    // "00"
    QString CodeConventionnel; // "0"
    QString CodeZoneTarifaire; // "00"
    QString CodeZoneIK;        // "00"
};

// A health-centre billing number: "0" as third character.
bool EstNumeroCentreSante(const QString& numero);

// Statuses of LireSituationPS.
namespace statut_situation {
inline constexpr std::int16_t Lue = 1;
inline constexpr std::int16_t Introuvable = 0;
inline constexpr std::int16_t TableIllisible = -1;
inline constexpr std::int16_t InfosConvAbsentes = -2;
inline constexpr std::int16_t InfosConvIllisibles = -3;
inline constexpr std::int16_t CentreSanteIncorrect = -4;
} // namespace statut_situation

// One situation, its codes taken from INFOS_CONV for a health-centre number
// (or when a code is not given) in a secured care sheet (modeSecurisation
// not 0). Messages unless `silencieux`.
std::int16_t LireSituationPS(ContexteExecution& ctx, std::int32_t numero, SituationPS& situation,
                             bool silencieux, std::int16_t modeSecurisation);

// 1 found and correct, 0 empty number or not found, -1 table unreadable,
// -2 a code missing or not given.
std::int16_t LireInfosConv(ContexteExecution& ctx, const QString& numero, InfosConventionnelles& infos,
                           bool silencieux);

// The situation whose billing number is `numero` (both on 9 digits); -1.
std::int32_t SituationDuNumFacturation(ContexteExecution& ctx, const QString& numero);
bool ExisteInfosConv(ContexteExecution& ctx, const QString& numero);

// The settings window's grid of health-centre billing numbers: one row per
// number, its columns separated by TAB: number, discipline ("00"),
// conventional code ("0"), tariff zone ("00"), travel-allowance zone ("00"),
// and a closing TAB. Rows are appended in ascending number; the answer is
// their count, or -1 when INFOS_CONV cannot be read (after a warning box).
int ChargeGrilleInfosConv(ContexteExecution& ctx, QStringList& grille);
// INFOS_CONV brought in line with the grid: numbers the grid lacks are
// deleted, the others added or changed; rows with an empty number are
// skipped. False when the table cannot be opened (after a warning box).
bool EnregistreGrilleInfosConv(ContexteExecution& ctx, const QStringList& grille);

// Information group 15 of the health centre from PARAMETRES 91 to 93;
// empty when 91 is empty or PARAMETRES cannot be read.
QByteArray ConstruitGroupeParametres(ContexteExecution& ctx);
