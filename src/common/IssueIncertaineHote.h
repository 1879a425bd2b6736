#pragma once
// A commit the bases cannot settle (db::issueIncertaine): what it recorded
// may be there. The host is answered the doubt, "ERR3043" and its text,
// never a failure it would redo (recording the money twice); the user is
// shown the same text, and offered no second recording. What would follow
// the commit (a hand-over, an export, a card's answer) is not done here:
// its record, committed or not with the rest, tells the next run.
#include "common/RemiseHote.h"
#include "platform/db/Erreur.h"
#include "platform/db/IssueIncertaine.h"

#include <QString>
#include <QStringList>

struct EtatRequete;
namespace dialogues {
class Dialogues;
}

// "ERR<number> <text>" of a base's error, on one line.
QString LigneReponseErreur(const db::Erreur& e);
// "ERR3043 <the doubt>", on one line.
QString LigneReponseIncertaine(const db::Erreur& e);

// The doubt shown to the user.
void DireIssueIncertaine(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& titre);

// The doubt answered: `fichier` of the exchange directory replaced by the
// line above and `suite`, and the text shown to the user.
void SignalerIssueIncertaine(const EtatRequete& requete, dialogues::Dialogues& ihm, const db::Erreur& e,
                             const QString& titre, const QString& fichier, const QStringList& suite = {});

// The title of what a run's start or a request's check says of an earlier
// run of the same request.
inline const QString kTitreRepriseDemande = QStringLiteral("Reprise d'une exécution interrompue");

// An earlier run of the same request recorded it, and its answer is handed
// over now: said to the user, the work not done again.
void DireDemandeRemise(dialogues::Dialogues& ihm);

// An earlier run of the same request left its commit in doubt and nothing
// tells whether it landed: the user, having checked, is asked whether to
// record it again (true on "Oui"). Otherwise (a dismissed box answers
// nothing) the answer line of the doubt, for the host, in `ligne`.
bool RefaireDemandeIncertaine(dialogues::Dialogues& ihm, QString& ligne);

// The question of an identical request recorded earlier the same day by a
// run stopped before answering, the host having gone on since: "Oui" a new
// request, "Non" the same. A dismissed box answers nothing: then `ligne`
// holds the host's answer, that nothing was done and why.
QuestionDemandeAncienne QuestionDemandeIdentique(dialogues::Dialogues& ihm, QString& ligne);
