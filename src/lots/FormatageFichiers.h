#pragma once
// File formatting: each group of lots found by the file search becomes a
// transmission file F_<identifier><extension> of 128-byte records in the
// teletransmission directory, framed by the header and trailer the card
// services return, and is recorded (FICHIER_RSS, ETAT_TRANSMISSION, the
// lots' FSE_LOT rows, the file counter) in one transaction. The file is
// written under a temporary name and takes its own name only once the
// records are committed; a run interrupted in between is completed or
// cleaned up by the next one (RecupererFichiersInterrompus). Inside that
// transaction a file whose lot another workstation has filed meanwhile is
// dropped, and a number such a workstation took is skipped.
#include "platform/db/Erreur.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace db {
class Base;
}
struct ContexteExecution;
struct EtatFormatage;
struct SuiviFormatage;

// The file number that follows the stored one: "001" after "999" or an
// empty text, else the number plus one on 3 digits.
QString NumeroFichierSuivant(const QString& stocke);
// Whether a file of the emitter that waits to be sent, or was sent on
// `date` (YYYYMMDD), holds that number: two such files could be sent in
// the same second under the same subject, which ties the network's answers
// to a file. Workstations keep counters of their own.
db::Erreur NumeroFichierPris(const db::Base& groupe, const QString& noEmetteur, const QString& numero,
                             const QString& date, bool& pris);
// The first number after `stocke` (as NumeroFichierSuivant counts) that no
// such file holds; empty when all 999 are held.
QString NumeroFichierLibre(const db::Base& groupe, const QString& noEmetteur, const QString& stocke,
                           const QString& date);
// "F_" and the identifier on at least six digits, then the extension.
QString NomFichierTransmission(std::int32_t idFichier, const QString& extension);
// The content cut into 128-byte records, the last one completed with blanks.
QByteArray EnregistrementsFichier(const QByteArray& contenu);
// Field 6 of group 12: the destination type of the file's regime. nullopt
// when the dictionary knows no type for a regime that needs one.
std::optional<QString> TypeDestination(ContexteExecution& ctx, const QString& typeDestinataireFichier,
                                       const QString& regime);
// Field 7 of group 12: the destination identifier by network type.
QString IdentifiantDestination(int typeTeletransmission, const QString& regime, const QString& centreInfo,
                               const QString& destinataire);
// 2 for a test file (a grouping key longer than 23 characters ending with
// "T"), else 0.
std::int16_t ModeFichier(const QString& regroupement);

// Makes the files 1 to NbFichiersPrets; those dropped leave the list and
// NbFichiersPrets counts the files made. 0 when none failed; -1 when a
// file of the same name already waits or a regime has no destination type;
// else the card services' code (or a base error number); the answer line
// is then written.
std::int32_t FormatageFichier(ContexteExecution& ctx, EtatFormatage& etat, const SuiviFormatage& suivi);

// The temporary files an interrupted run left in the directory: a file
// whose records were committed takes its name, whichever workstation wrote
// it; one the base does not know is removed when this workstation's run
// that wrote it is gone (another workstation's may still be writing it).
void RecupererFichiersInterrompus(ContexteExecution& ctx, const QString& repertoire);
