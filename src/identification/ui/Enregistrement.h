#pragma once
// Registers the handlers of the identification commands under the names the
// command table calls: the window of the professional without card
// (IdentitePS, MED), the set-up without card from B_VIT.PAR
// (ParametrageSansCarte, MED with an option) and the choice of the
// beneficiary's situation code (ChoixCodeSituation, SIT, with its window
// LibelleDroits).
struct ContexteExecution;

void EnregistrerIdentification(ContexteExecution& ctx);
