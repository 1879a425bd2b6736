#pragma once
// Command INI: parameter lines of B_INI.PAR copied into PARAMETRES (the
// protected codes excepted), then the whole table answered in B_INI.REP.
#include "common/DeclarationsEtat.h"
#include <cstdint>

#include <QString>

// One line of B_INI.PAR: the text before its first ";", the code from its
// first three characters, the value from the fifth on without trailing
// blanks.
struct LigneParametreINI {
    std::int16_t code = 0;
    QString valeur;
};
LigneParametreINI AnalyserLigneINI(const QString& ligne);

// Codes the import never writes: identity, dirty flag and the like.
bool CodeProtegeINI(std::int32_t code);

// Imports B_INI.PAR when it exists and deletes it once it has been read
// to its end, then writes B_INI.REP. A file that is not the host's text
// (LireFichierHote) imports nothing and stays; a value longer than its
// field is not written; both are traced.
void ImportParametresINI(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge);

// The text of B_INI.PAR: Windows-1252, or UTF-8 after a byte-order mark.
QString TexteFichierINI(const QByteArray& octets);
