#pragma once
// Registers the care-sheet window FSOINS, the handler of SFC, SFI and SFV.
struct ContexteExecution;

void EnregistrerFeuilleSoins(ContexteExecution& ctx);
