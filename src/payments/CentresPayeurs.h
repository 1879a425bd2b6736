#pragma once
// The host's import of paying centres (command text "PRO"): B_PRO.PAR, one
// centre a line, nine fields separated by "|", added to CENTRES_PAYEURS of
// the receipts base all together or not at all, and the answer B_PRO.REP.
//
// The file comes from outside: it is read only as a regular file of at most
// 16 MB and kLignesMaxPRO lines, every field is cut to its column's width (the notes to
// kLongueurMaxNotes) and every value is bound, never put into SQL text.
#include "common/DeclarationsEtat.h"
#include "platform/db/Erreur.h"

#include <QString>
#include <cstdint>

struct CentrePayeur;
struct EtatRecettes;

inline const QString kFichierParamsPRO = QStringLiteral("B_PRO.PAR");
inline const QString kFichierReponsePRO = QStringLiteral("B_PRO.REP");
inline const QString kReponseAbandonPRO = QStringLiteral("ERR0999 Abandon utilisateur");
inline const QString kReponseImportPRO =
    QStringLiteral("ERR0000  Prise en compte du fichier d'entrée effectuée");
inline const QString kReponseEchecPRO =
    QStringLiteral("ERR0999  Problème de prise en compte du fichier d'entrée");
inline const QString kReponseFinPRO = QStringLiteral("ERR0000  Fin de saisie");

// A directory of paying centres holds a few hundred of them: a B_PRO.PAR of
// more lines is no list of centres (junk, a file mistaken for it) and is
// refused whole rather than filling the directory.
inline constexpr int kLignesMaxPRO = 10000;

// A memo the host may fill freely: kept whole up to this length.
inline constexpr int kLongueurMaxNotes = 32000;

// The centre of one line of B_PRO.PAR: fields trimmed, "&&" in the notes a
// line break, a tenth field and beyond ignored.
CentrePayeur DecouperLigneCentre(const QString& ligne);

// A parameter file of the host for a payment window (B_FAC.PAR, B_FSP.PAR)
// that is there but cannot be taken as text: a link, a folder, binary,
// UTF-16, over 16 MB. Told in the import's box ("Ouverture du fichier de
// données"); true when refused, and the window is then not opened: the
// caller answers kReponseEchecPRO. A missing file, or one the user may not
// read, is no refusal: the window opens without its values.
bool ParametresHoteRefuses(dialogues::Dialogues& ihm, const QString& chemin);

struct ServicesRecettes;
// Imports the file: the number of centres added, or -1 when nothing was
// kept (the receipts base or the file could not be opened, or a row was
// refused, which is said in a box). The file is deleted once read; with
// its deletion and the answer `reponse` recorded in the import's commit, a
// run killed after it never imports the file twice. A commit left in
// doubt: -1 too, `doute` set, B_PRO.REP saying it (ERR3043) and the file
// left to the recorded deletion.
std::int32_t ImporterCentresPayeurs(const ServicesRecettes& s, const QString& chemin,
                                    db::Erreur* doute = nullptr);

// What the window does at its loading under "PRO": the failure answer, then
// when B_PRO.PAR is there, the import and its answer. True when the import
// ran (the window then closes without showing).
bool ImportPRO(const ServicesRecettes& s, QString& ligneReponse);
// The directory closed with its button under "PRO": "Fin de saisie".
void RepondreFinSaisiePRO(const ServicesRecettes& s, QString& ligneReponse);
