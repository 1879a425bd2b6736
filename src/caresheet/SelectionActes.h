#pragma once
// Two dialogs of the act line: the act picker ("Sélection d'un acte
// professionnel": the acts a discipline may bill, with their amounts) and
// the performer of an act ("Renseignements sur l'exécutant de l'acte":
// identification number, discipline, convention and tariff zone). Their
// fields and events; the windows copy their controls in and out.
#include "tariff/DialoguesTarification.h"
#include "tariff/ListeFeuille.h"

#include <QString>
#include <cstdint>

struct ContexteExecution;
struct ServicesTarification;

struct ChoixActe {
    static inline const QString kTitre = QStringLiteral("Sélection d'un acte professionnel");

    QString labelspec = QStringLiteral("Spécialité : ");
    // Label, act code, amount, base (hidden), key letter (hidden).
    ListeFeuille fpListe_Actes;

    // First showing: the discipline's label and its acts at today's date,
    // the act handed in selected when listed.
    void Activer(const ServicesTarification& services, const SelectionActe& selection);
    // "&OK": true, with the choice written, when a row is selected; else
    // the message and the window stays.
    bool Valider(const ServicesTarification& services, SelectionActe& selection) const;
    // Any other way out: the three answers empty.
    static void Abandonner(SelectionActe& selection);
};

struct SaisieExecutant {
    static inline const QString kTitre = QStringLiteral("Renseignements sur l'exécutant de l'acte");

    QString Caption = kTitre;
    QString sInfosSaisies;
    QString txtNumero;
    // Code, label; the selected row, -1 none.
    ListeFeuille fpCbSpecialite;
    ListeFeuille fpCbConvention;
    ListeFeuille fpCbZoneTar;
    std::int32_t specialiteMemorisee = -1; // whose family the conventions were built for
    bool valide = false;

    // The discipline list (50 left out).
    void Charger(ContexteExecution& ctx);
    // The performer held shown again: number, discipline, convention and
    // zone; without a convention the zone is shown by its code alone.
    void Activer(ContexteExecution& ctx);
    void ChoisirSpecialite(ContexteExecution& ctx, int ligne);
    void ChoisirConvention(ContexteExecution& ctx, int ligne);
    void QuitterNumero(ContexteExecution& ctx);
    // "&OK": true with sInfosSaisies built; a refusal shows its message.
    bool Valider(ContexteExecution& ctx);
    // Closed without OK.
    void Fermer() {
        if (!valide) sInfosSaisies.clear();
    }

private:
    void ChargerZones(ContexteExecution& ctx);
};
