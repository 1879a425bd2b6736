#pragma once
// Registers the handlers of the card commands under the names the command
// table calls: the readings of the CPS (LECT_PS for LPS, LECT_CPS for LPN)
// and of the Vorara card (F_VIT_DebLect for DVF and DVB), the holder-code
// window (F_VIT_MPASSE), the reader's configuration (M_VIT_CFG, CFG),
// software download (M_VIT_TL, TEL) and clock (EcrireReponseLDH for LDH,
// MAJ_DateHeureLecteur for EDH), the release of the reader server
// (ArreterServeurGALSS, LIB, also given to the reader settings), and the
// rights check window the care sheet opens by name (F_VIT_VERIF).
struct ContexteExecution;

void EnregistrerCartes(ContexteExecution& ctx);
