#pragma once
// Registers the handlers of the identification commands under the names the
// command table calls: the window of the professional without card
// (IdentitePS, MED), the set-up without card from B_VIT.PAR
// (ParametrageSansCarte, MED with an option), the choice of the
// beneficiary's situation code (ChoixCodeSituation, SIT, with its window
// LibelleDroits), the patient and payer identification window (Ident, IOP)
// and the paying-bodies maintenance window (MAJ_Organisme, CTD).
struct ContexteExecution;

void EnregistrerIdentification(ContexteExecution& ctx);
