#pragma once
// Registers the windows of the act catalogue under the names the command
// table and the care sheet call: M_CODACT (command ACT), the act editor
// M_MODACT and the overrun editor M_MODSUP.
struct ContexteExecution;

void EnregistrerTablesReference(ContexteExecution& ctx);
