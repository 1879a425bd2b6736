#pragma once
// Registers the handlers of the start-up subsystem (the database
// maintenance window F_REP_COMP for MNT, RemiseAZeroBase for RAZ,
// ExportTablesReference for VID, ImportParametresINI for INI), and every
// subsystem's handlers at once.
struct ContexteExecution;

void EnregistrerDemarrage(ContexteExecution& ctx);

// Every subsystem's registration function, lowest layer first: what a run
// registers. main calls it, and so does the test that checks the command
// table against the registry.
void EnregistrerSousSystemes(ContexteExecution& ctx);
