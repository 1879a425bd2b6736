#pragma once
// Who the host software is. The host's installation leaves a small file of
// five values in the Windows directory, one a line, in the order of the
// properties of the old identity object:
//   1 version, 2 name, 3 more information, 4 health-centre mode ("True",
//   "False" or a number, true when not 0), 5 approval number.
#include "common/DeclarationsEtat.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

inline const QString kFichierIdentiteHote = QStringLiteral("identite_hote.txt");

struct IdentiteHote {
    QString Version;
    QString Nom;
    QString Info;
    bool ModeCentreSante = false;
    QString NoAgrement;
};

struct ErreurIdentite {
    std::int16_t numero = 0; // 53: file missing; 75: unreadable or incomplete
    QString description;
};

// The five values of the file's text; an error when a value is missing or the
// health-centre mode is not a yes/no value.
std::variant<IdentiteHote, ErreurIdentite> LireIdentiteHote(const QString& texte);

// Reads the file of RepWindows into the request state. On failure sets
// CodeErreurAppel, shows why and returns false: the run then does no work.
bool ChargerDLLPersonnalisation(EtatRequete& requete, dialogues::Dialogues& ihm);
