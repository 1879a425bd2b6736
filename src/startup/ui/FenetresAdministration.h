#pragma once
// Installs in the run context the constructor of the database maintenance
// window (F_REP_COMP), which command MNT opens by name.
struct ContexteExecution;

void installerFenetresAdministration(ContexteExecution& ctx);
