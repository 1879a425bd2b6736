#pragma once
// The two trace files of support, both in RepTrace and both only ever
// extended, one open-write-close per line so that each line is whole in the
// file even when the run ends badly:
// - messages.dbg, the debug trace, written only when key DBG of section
//   DIVERS of VORARA.INI is a number other than 0;
// - transf.log, the transfer log of transmission and returns, always.
// RepTrace is the program's private temporary folder (mode 0700), never a
// folder shared with other users, else the exchange directory.
#include <QString>

class Horloge;
struct EtatRequete;

// Decides RepTrace and TraceActive for the run; called once, as soon as
// RepEchange is known.
void InitTraceDebug(EtatRequete& requete);

// Appends "HH:NN:SS MD=<available memory>  <texte>" and CR LF to
// messages.dbg when tracing is on; an empty text gives an empty line.
void EcrireTrace(const EtatRequete& requete, const Horloge& horloge, const QString& texte);

// Appends "HH:NN:SS <texte>" and CR LF to transf.log.
void TraceTransfert(const EtatRequete& requete, const Horloge& horloge, const QString& texte);
