#pragma once
// Installs in the run context the constructors of the card windows
// (F_VIT_DebLect, F_VIT_VERIF) so the logic can open them by name. main and
// the tests call it once.
struct ContexteExecution;

void installerFenetresCartes(ContexteExecution& ctx);
