#pragma once
// The host's command line: CMD[argument][#n]@<exchange dir>@LECTEUR=…@BASEREGROUP=…
// Parsing is a pure function of the line and the program directory, so every
// odd line a host may send can be checked without starting a run.
#include "common/EtatRequete.h"

#include <QString>

struct CommandeAnalysee {
    // The command part with its "#n" cut off: the argument of DVF, DVB and EDH
    // starts at its fourth character.
    QString partieCommande;
    // The group directory exactly as the line gave it, for the trace.
    QString repBaseGroupeDonne;
    // The line has an exchange part and it is empty ("VER@", "@", "VER@@"):
    // the exchange directory would be the filesystem root.
    bool repEchangeVide = false;
};

// Appends "/" when the text does not end with one (an empty text becomes "/",
// as the old program made "\" of an empty exchange directory).
QString AvecSeparateurFinal(const QString& repertoire);

// Fills RepApplication, RepEchange, ParamLecteur, RepBaseGroupe, CodeCommande,
// OptionCommande and the three base paths from requete.LigneCommande.
// A malformed line is not refused here: an unknown command reaches the end of
// the command table, an unusable directory makes the opening of the bases fail.
CommandeAnalysee AnalyserLigneCommande(EtatRequete& requete, const QString& repProgramme);

// A text from the host (an argument of the process, a parameter file after
// a UTF-8 mark): UTF-8 when it is valid UTF-8, else the host's code page
// (Windows-1252), so that a folder name sent in single-byte accents still
// names the folder.
QString TexteUtf8OuCp1252(const QByteArray& octets);
