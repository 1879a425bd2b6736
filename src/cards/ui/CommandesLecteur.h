#pragma once
// The handlers of the reader commands, as the command table names them:
// the windows M_VIT_CFG (CFG) and M_VIT_TL (TEL), installed in the run
// context; the procedures EcrireReponseLDH (LDH), MAJ_DateHeureLecteur (EDH)
// and ArreterServeurGALSS (LIB), given to the dispatcher's services. The
// reader settings also get the server release.
struct ContexteExecution;
class ServicesDemarrage;

void EnregistrerCommandesLecteur(ContexteExecution& ctx, ServicesDemarrage& services);
