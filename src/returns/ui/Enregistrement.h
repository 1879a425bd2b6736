#pragma once
// Registers the returns processing: the window of NOE.
struct ContexteExecution;

void EnregistrerRetours(ContexteExecution& ctx);
