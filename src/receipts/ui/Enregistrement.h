#pragma once
// The receipts side's handlers in the registry: the command CBR.
struct ContexteExecution;

void EnregistrerRecettes(ContexteExecution& ctx);
