#pragma once
// The kinds of box, as the scripted layers and the journal name them.
#include <QString>

namespace dialogues {

enum class Genre {
    Message,
    Saisie,
    FichierAOuvrir,
    FichierAEnregistrer,
    Dossier,
    Imprimante,
    Police,
    Couleur,
    Fenetre
};

// "Message", "Saisie", "FichierAOuvrir"…: the first column of the journal.
QString nomGenre(Genre g);

} // namespace dialogues
