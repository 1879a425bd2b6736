#pragma once
// The window of MED without option, "Identification du Professionnel de
// Santé sans CPS": what it lists, the checks of its OK button and its
// answers. The window shows the lists and hands its fields here.
#include "identification/ProfessionnelSansCarte.h"
#include "identification/SpecialitesPS.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

struct ContexteExecution;

inline const QString kTitreIdentitePS = QStringLiteral("Identification du Professionnel de Santé sans CPS");

// The row chosen in one of the window's code lists.
struct ChoixCode {
    bool choisi = false;
    QString code;
    QString libelle;
};

// The fields of the window when OK is pressed.
struct SaisieIdentitePS {
    bool civiliteChoisie = false;
    std::int32_t civilite = 0; // the chosen row's item data
    QString libelleCivilite;
    QString nom;
    QString prenom;
    QString raisonSociale;
    QString idNat;
    ChoixCode specialite;
    ChoixCode convention;
    ChoixCode zoneTarifaire;
    ChoixCode zoneIK;
    ChoixCode agrementRadio;
};

// What the window lists when it loads, and the record B_VIT.PAR gives.
struct ListesIdentitePS {
    ParamsVIT params;
    bool centreSante = false; // the number of B_VIT.PAR is a health centre's
    QList<ElementListe> civilites;
    QStringList specialites;
    QStringList zonesIK;
    QStringList agrementsRadio;
};

// Loading: the lists from the dictionary (each unreadable one has shown its
// message and stays empty), B_VIT.PAR, and for a health centre the
// "Non Significatif (CS)" rows.
ListesIdentitePS ChargerIdentitePS(ContexteExecution& ctx);
// The conventional codes a discipline is offered (the salaried 9 only for a
// health centre).
QStringList CodesConventionnelsIdentitePS(std::int32_t specialite, bool centreSante);
// The tariff zones of a conventional code in the discipline's family.
QStringList ZonesTarifairesIdentitePS(ContexteExecution& ctx, const QString& convention,
                                      std::int32_t specialite, bool centreSante);
// A discipline chosen: its message when the library does not handle it.
void SpecialiteChoisieIdentitePS(ContexteExecution& ctx, std::int32_t specialite);

// Where the focus goes back after a refused OK.
enum class ChampIdentitePS { Aucun, Nom, Prenom, IdNat };

// The checks of OK in their order; false after the first refusal's message.
bool ControleIdentitePS(ContexteExecution& ctx, const SaisieIdentitePS& saisie, ChampIdentitePS& focus);

// The record filled from the fields: codes on their widths, texts trimmed,
// the national number as typed; its other values are kept.
void RemplirParamsVIT(const SaisieIdentitePS& saisie, ParamsVIT& params);
// The eleven lines of the success answer (without their CR LF).
QStringList LignesReponseIdentitePS(const SaisieIdentitePS& saisie);

// The answer of a closing without validation, and the one written at
// loading so that an interrupted run never leaves an earlier success.
void EcrireAbandonIdentitePS(ContexteExecution& ctx);

// OK after the checks: the professional recorded and answered, and the
// command becomes PAR (the settings follow); or the failure answer.
void ValiderIdentitePS(ContexteExecution& ctx, const SaisieIdentitePS& saisie, ParamsVIT& params);
