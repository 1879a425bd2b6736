#pragma once
// The receipts side's handlers in the registry: the command CBR, and the
// remittance slip window the test console opens.
struct ContexteExecution;

void EnregistrerRecettes(ContexteExecution& ctx);
