/*
 * Builds the three answer lines from the run's receipts setting and the stored terminal kind, then
 * has EcrireReponse write them. Only GestionRecettes 1 gives "O", while any terminal kind but 0
 * does.
 */
#include "receipts/ReponseCBR.h"

#include "common/EtatRequete.h"
#include "common/FichierReponse.h"
#include "common/Parametres.h"

void EcrireReponseCBR(EtatRequete& requete, const db::BasesOuvertes& bases, const Horloge& horloge,
                      const QString& fichierReponse) {
    const auto ouiNon = [](bool oui) { return oui ? QStringLiteral("O") : QStringLiteral("N"); };
    const bool terminal =
        parametres::LireParametreEntier(bases, CodeParametre::TypeTerminalCarteBancaire) != 0;
    EcrireReponse(requete, horloge,
                  {QStringLiteral("ERR0000"), ouiNon(requete.GestionRecettes == 1), ouiNon(terminal)},
                  fichierReponse);
}
