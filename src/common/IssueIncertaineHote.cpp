/*
 * Words what the host and the user are told when a commit's outcome is unknown, or when a request
 * was already recorded by an interrupted run. The host gets a single text line starting with ERR
 * and a four-digit number; the user gets a message box. Where the user must decide, the answer is
 * returned to the caller, and the host's line is filled only when nothing is to be decided as
 * asked.
 */
#include "common/IssueIncertaineHote.h"

#include "common/EtatRequete.h"
#include "common/FichierReponse.h"
#include "platform/dialogs/Dialogues.h"

QString LigneReponseErreur(const db::Erreur& e) {
    // The number is padded to four digits, so 57 gives "ERR0057". simplified() turns line breaks
    // into spaces, which keeps the answer on one line. The description is inserted last, so a "%1"
    // inside it stays as text.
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
    // The answer is written before the box is shown, so the host's file does not wait for the user
    // to close it.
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
    // Only "Oui" allows a second recording; "Non" and a closed box both fall through to the doubt
    // line. On "Oui", ligne is left untouched.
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

QuestionDemandeAncienne QuestionDemandeIdentique(dialogues::Dialogues& ihm, QString& ligne) {
    // ihm and ligne are captured by reference, so both must outlive the returned function.
    return [&ihm, &ligne](const QString& jour, const QString& heure,
                          const QString& reponse) -> std::optional<bool> {
        const QString quand = QStringLiteral("le %1 à %2").arg(jour, heure);
        // Both values are inserted by one arg call, so a "%" sequence in the earlier answer is not
        // taken for a placeholder.
        const QString texte =
            QStringLiteral(
                "Une demande identique a été enregistrée %1 (réponse : %2), par une exécution "
                "interrompue avant de répondre.\r\n\r\nEst-ce une nouvelle demande à enregistrer "
                "?\r\n\r\nOui : elle est enregistrée.\r\nNon : c'est la même, sa réponse est remise "
                "sans l'enregistrer de nouveau.")
                .arg(quand, reponse.isEmpty() ? QStringLiteral("inconnue") : reponse);
        switch (ihm.message({texte, kTitreRepriseDemande, dialogues::Icone::Question,
                             dialogues::Boutons::OuiNonAnnuler, 0})) {
        case dialogues::Reponse::Oui:
            return true;
        case dialogues::Reponse::Non:
            return false;
        // Cancelling or closing the box gives nullopt, distinct from the false of "Non", and this
        // is the only branch that writes ligne; the caller must test for a value before reading
        // it.
        default:
            ligne =
                QStringLiteral("ERR0999 Rien n'est enregistré : une demande identique a été enregistrée %1, "
                               "et il n'a pas été dit s'il s'agit d'une nouvelle demande")
                    .arg(quand);
            return std::nullopt;
        }
    };
}
