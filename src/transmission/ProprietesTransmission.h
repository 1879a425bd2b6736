#pragma once
// The properties of the teletransmission: the test re-routing switch read
// once at start-up, and what the properties window says and saves.
#include "transmission/ParametresReseau.h"

#include <QString>
#include <cstdint>
#include <optional>

struct ContexteExecution;
struct EtatRequete;

// ReroutageCNDA from VORARA.INI [CNDA] Adr_CNDA ("OUI" in any case).
void LireOptionsCNDA(EtatRequete& requete);

// The network goes through a concentrator: PARAMETRES 2 is none of 0, 2,
// 4, 5.
bool TeletransVersOCT(const QString& reseauMessagerie);

// The text of the window's `message` label. The RSS mail library is not
// part of this system: for kind 0 the label says its version is missing.
// `versionRSS`: the RSS library's answer to its version question, nullopt
// when it gave none.
QString MessageProprietes(std::int32_t type, const QString& reseauMessagerie, bool reroutageCNDA,
                          const std::optional<QString>& versionRSS = std::nullopt);

// Ok: the settings saved for the mail networks; false for the kinds that
// have none (the window closes without saving).
bool EnregistrerProprietes(ContexteExecution& ctx, std::int32_t type, const ParametresReseau& p);
