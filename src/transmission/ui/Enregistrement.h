#pragma once
// Registers the transmission window of XMD.
struct ContexteExecution;

void EnregistrerTransmission(ContexteExecution& ctx);
