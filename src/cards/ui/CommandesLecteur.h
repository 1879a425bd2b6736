#pragma once
// The handlers of the reader commands, as the command table names them:
// M_VIT_CFG (CFG), M_VIT_TL (TEL), EcrireReponseLDH (LDH),
// MAJ_DateHeureLecteur (EDH) and ArreterServeurGALSS (LIB).
class ServicesProgramme;

void EnregistrerCommandesLecteur(ServicesProgramme& services);
