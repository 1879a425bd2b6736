#pragma once
// Which reader of GALSS.INI the workstation uses, chosen once per run (in
// the run's ConfigLecteur), and the names of its three resources that
// every card function is given.
#include <QString>
#include <cstdint>

struct ContexteExecution;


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
