#pragma once
// Registers the shared dialogs (InfoMess, SaisieInfo, AfficheInfos,
// saisie_date, SelecTypeImp, Modif_INI), which the logic opens by
// name, the handlers of FER (F_VIT_FE) and of the retired commands
// (FonctionObsolete), and the typed-date rules of every date field.
struct ContexteExecution;

void EnregistrerCommuns(ContexteExecution& ctx);
