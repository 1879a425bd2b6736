#include "common/IssueIncertaineHote.h"

#include "common/EtatRequete.h"
#include "common/FichierReponse.h"
#include "platform/dialogs/Dialogues.h"

QString LigneReponseErreur(const db::Erreur& e) {
    return QStringLiteral("ERR%1 %2").arg(e.numero, 4, 10, QLatin1Char('0')).arg(e.description.simplified());
}

QString LigneReponseIncertaine(const db::Erreur& e) {
    return LigneReponseErreur(e);
}

void DireIssueIncertaine(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& titre) {
    ihm.message({e.description, titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

void SignalerIssueIncertaine(const EtatRequete& requete, dialogues::Dialogues& ihm, const db::Erreur& e,
                             const QString& titre, const QString& fichier, const QStringList& suite) {
    EcrireFichier(requete.RepEchange + fichier, TexteReponse(QStringList{LigneReponseIncertaine(e)} + suite));
    DireIssueIncertaine(ihm, e, titre);
}

void DireDemandeRemise(dialogues::Dialogues& ihm) {
    ihm.message(
        {QStringLiteral("Une exécution précédente de cette demande, interrompue avant sa réponse, l'avait "
                        "déjà enregistrée : sa réponse est remise maintenant, la saisie n'est pas "
                        "refaite."),
         kTitreRepriseDemande, dialogues::Icone::Information, dialogues::Boutons::OK, 0});
}

bool RefaireDemandeIncertaine(dialogues::Dialogues& ihm, QString& ligne) {
    const QString texte =
        QStringLiteral("L'enregistrement d'une exécution précédente de cette demande est resté "
                       "en doute, et la base ne permet pas de savoir s'il a abouti : elle a pu "
                       "être enregistrée.");
    if (ihm.message(
            {texte + QStringLiteral("\r\nVérifiez-la (historique des paiements) avant de l'enregistrer de "
                                    "nouveau.\r\n\r\nL'enregistrer de nouveau ?"),
             kTitreRepriseDemande, dialogues::Icone::Question, dialogues::Boutons::OuiNon, 0}) ==
        dialogues::Reponse::Oui)
        return true;
    ligne = LigneReponseIncertaine(
        {db::code::BaseEndommagee, texte + QStringLiteral(" Vérifiez-la avant de refaire l'opération.")});
    return false;
}
