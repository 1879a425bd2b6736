#pragma once
// Registers the settings window M_VORARAP, the handler of PAR (and of MED
// once the professional without card is recorded).
struct ContexteExecution;

void EnregistrerParametrage(ContexteExecution& ctx);
