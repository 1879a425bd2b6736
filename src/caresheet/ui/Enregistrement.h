#pragma once
// Registers the care-sheet window FSOINS, the handler of SFC, SFI and SFV,
// and the dialogs that pricing its acts opens.
struct ContexteExecution;

void EnregistrerFeuilleSoins(ContexteExecution& ctx);
