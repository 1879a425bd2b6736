#include "common/IssueIncertaineHote.h"

#include "common/EtatRequete.h"
#include "common/FichierReponse.h"
#include "platform/dialogs/Dialogues.h"

QString LigneReponseIncertaine(const db::Erreur& e) {
    return QStringLiteral("ERR%1 %2").arg(e.numero, 4, 10, QLatin1Char('0')).arg(e.description.simplified());
}

void DireIssueIncertaine(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& titre) {
    ihm.message({e.description, titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

void SignalerIssueIncertaine(const EtatRequete& requete, dialogues::Dialogues& ihm, const db::Erreur& e,
                             const QString& titre, const QString& fichier, const QStringList& suite) {
    EcrireFichier(requete.RepEchange + fichier, TexteReponse(QStringList{LigneReponseIncertaine(e)} + suite));
    DireIssueIncertaine(ihm, e, titre);
}
