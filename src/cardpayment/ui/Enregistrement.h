#pragma once
struct ContexteExecution;

// The card payment's procedure (PaiementCarteBancaire, the command PCB and
// the care sheet paid by card) and its windows.
void EnregistrerPaiementCB(ContexteExecution& ctx);
