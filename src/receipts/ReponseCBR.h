#pragma once
// The command CBR: whether receipts management is enabled and whether a
// card terminal is configured, in B_CBR.REP. It opens no window and no
// receipts base.
#include "common/DeclarationsEtat.h"
#include <QString>

// "ERR0000", then "O" or "N" for GestionRecettes = 1, then "O" or "N" for a
// non-zero card terminal kind (PARAMETRES 55 read as an integer; missing,
// empty or not a number reads as 0), each line ended by CR LF. There is no
// failure answer.
void EcrireReponseCBR(EtatRequete& requete, const db::BasesOuvertes& bases, const Horloge& horloge,
                      const QString& fichierReponse);
