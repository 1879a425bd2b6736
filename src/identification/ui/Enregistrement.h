#pragma once
// Registers the handlers of the identification commands under the names the
// command table calls: the patient and payer identification window (Ident,
// IOP) and the paying-bodies maintenance window (MAJ_Organisme, CTD).
struct ContexteExecution;

void EnregistrerIdentification(ContexteExecution& ctx);
