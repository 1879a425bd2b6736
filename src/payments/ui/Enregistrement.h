#pragma once
struct ContexteExecution;

// The payment windows, and the test console's entries FSP and PRO.
void EnregistrerPaiements(ContexteExecution& ctx);
