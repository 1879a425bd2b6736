#pragma once
// VORARA.INI, the installation's own settings (debug switches, test mode,
// test routing, some network items, one card terminal's settings), and the
// reader of any INI file of the program. The file is looked for in the
// exchange directory, else in the Windows directory; the first one found
// is the whole configuration. The program never creates it.
#include <QString>

struct EtatRequete;
namespace dialogues {
class Dialogues;
}

// A switch read as the word "OUI" in any case.
bool DrapeauOui(const QString& texte);
// A switch whose first letter is "O" in any case, or a number other than 0.
bool DrapeauOOuNombre(const QString& texte);

// The VORARA.INI in force: the exchange directory's, else the Windows
// directory's (the name matched without regard to case); empty when
// neither exists.
QString CheminVoraraIni(const EtatRequete& requete);

// One key of an INI file, cut to 254 characters, empty when anything is
// missing. A path to a VORARA.INI that does not exist falls back to the one
// of the Windows directory; other files have no fallback.
QString LireINI(const EtatRequete& requete, const QString& chemin, const QString& section,
                const QString& cle);

// One key of section TRANSFERT. When no VORARA.INI exists at all, says so
// in a box titled "Anomalie" and gives an empty text.
QString LireParamTransfert(const EtatRequete& requete, dialogues::Dialogues& ihm, const QString& cle);

// The care sheets are made as test FSE: key ModeTestFSE of section DIVERS
// is "OUI" in any case or a number other than 0.
bool EstModeTestFSE(const EtatRequete& requete);

// The card-services debugging switch: key Visu_API of section CNDA reads
// "OUI" in any case. Each buffer handed to or received from the card
// services is then shown first.
bool VisuGroupesSSV(const EtatRequete& requete);

// Writes one key into the VORARA.INI in force; nothing at all when there is
// none. False when nothing was written.
bool EcrireVoraraIni(const EtatRequete& requete, const QString& section, const QString& cle,
                     const QString& valeur);
