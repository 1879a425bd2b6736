#pragma once
// A commit the bases cannot settle (db::issueIncertaine): what it recorded
// may be there. The host is answered the doubt, "ERR3043" and its text,
// never a failure it would redo (recording the money twice); the user is
// shown the same text, and offered no second recording. What would follow
// the commit (a hand-over, an export, a card's answer) is not done here:
// its record, committed or not with the rest, tells the next run.
#include "platform/db/Erreur.h"
#include "platform/db/IssueIncertaine.h"

#include <QString>
#include <QStringList>

struct EtatRequete;
namespace dialogues {
class Dialogues;
}

// "ERR3043 <the doubt>", on one line.
QString LigneReponseIncertaine(const db::Erreur& e);

// The doubt shown to the user.
void DireIssueIncertaine(dialogues::Dialogues& ihm, const db::Erreur& e, const QString& titre);

// The doubt answered: `fichier` of the exchange directory replaced by the
// line above and `suite`, and the text shown to the user.
void SignalerIssueIncertaine(const EtatRequete& requete, dialogues::Dialogues& ihm, const db::Erreur& e,
                             const QString& titre, const QString& fichier, const QStringList& suite = {});
