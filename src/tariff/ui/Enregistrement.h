#pragma once
// Registers the handlers of the tariff engine's commands under the names the
// command table calls: the act export by key letter (ExportActesSpecialite,
// XPA), a procedure without a window.
struct ContexteExecution;

void EnregistrerTarification(ContexteExecution& ctx);
