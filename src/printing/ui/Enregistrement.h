#pragma once
// The windows of report printing in the run's registry: the engine's
// preview window, which the print module opens by its name.
struct ContexteExecution;

void EnregistrerImpression(ContexteExecution& ctx);
