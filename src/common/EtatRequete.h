#pragma once
// The request state set by the dispatcher and read everywhere.
#include <QString>

struct EtatRequete {
    QString LigneCommande;
    QString CodeCommande;
    QString OptionCommande;
    QString RepEchange;     // ends with "/"
    QString RepApplication; // ends with "/"
    QString RepWindows;     // ends with "/"
    QString RepBaseGroupe;  // ends with "/"
    QString ParamLecteur;
};
