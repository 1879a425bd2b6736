#pragma once
// Registers the windows of the reference tables under the names the command
// table and the care sheet call: M_CODACT (command ACT), the act editor
// M_MODACT, the overrun editor M_MODSUP, the payment-mode editor REGLT and
// the prescribers' window F_VIT_PRS (command GPR) and the radiation
// apparatus window F_VIT_APP (command APP); the regimes' window
// GestionRegimes (command RGM); the care-sheet margins dialog
// ParamsCerfa, which the settings window opens.
struct ContexteExecution;

void EnregistrerTablesReference(ContexteExecution& ctx);
