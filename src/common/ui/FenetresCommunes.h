#pragma once
// Installs in the run context the constructors of the shared dialogs
// (InfoMess, SaisieInfo, AfficheInfos, saisie_date, SelecTypeImp,
// Modif_INI, LECT_PA)
// so the logic can open them by name. main and the tests call it once.
struct ContexteExecution;

void installerFenetresCommunes(ContexteExecution& ctx);

// Old layouts are given in twips; the screen has 15 twips to a pixel.
constexpr int twips(int t) {
    return (t + 7) / 15;
}
