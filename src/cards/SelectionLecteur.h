#pragma once
// Which reader of GALSS.INI the workstation uses, chosen once per run, and
// the names of its three resources that every card function is given.
#include <QString>
#include <array>
#include <cstdint>

struct ContexteExecution;

struct SelectionLecteur {
    std::int16_t CanalLecteur = 0; // 0 until chosen
    std::int16_t PADLecteur = 0;
    // Channels of GALSS.INI (-1: the file is missing; 0: not read yet) and
    // PADs of the chosen channel.
    std::array<std::int16_t, 2> ConfigGALSS{0, 0};
    // By LAD number: 0 the SV software, 1 the CPS card, 2 the Vorara card.
    std::array<QString, 3> RessourcesGALSS;
    QString TypePortLecteur, NumeroPortLecteur, VitessePortLecteur;
};

// Resource names by index: 0 the CPS card (the PS resource of every card
// function), 1 the Vorara card, 2 the SV software (their SV resource).
// The first call of a run chooses the channel and PAD: the LECTEUR= option,
// else PARAMETRES 53, else the reader named in PARAMETRES 5 looked up in
// GALSS.INI (then written to PARAMETRES 53).
QString NomLADLecteur(ContexteExecution& ctx, int index);

// The channel and PAD of the PAD whose CPS resource is `nom` (or has it as
// an alias); false with channel and PAD 1 when none.
bool RechercheLecteurGALSS(ContexteExecution& ctx, const QString& nom, std::int16_t& canal,
                           std::int16_t& pad);

// Reads GALSS.INI for a channel and PAD (each brought within what the file
// declares); false when the file is missing.
bool LireConfigGALSS(ContexteExecution& ctx, std::int16_t& canal, std::int16_t& pad);
