#pragma once
struct ContexteExecution;

// Registers the dashboard's windows: VISU_FSE (TAB, UTI) and
// RechercheDossier (RCH).
void EnregistrerTableauDeBord(ContexteExecution& ctx);
