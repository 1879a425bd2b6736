#pragma once
// The lot files a session sends: found in the teletransmission directory
// and known to FICHIER_RSS under the same name, belonging to this emitter;
// the subject and recipient of the message that carries each; the yearly
// backup of a sent file; the free names and whole reads the receptions use.
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

namespace db {
class Base;
}
class Horloge;
struct EtatRequete;

struct FichierAEmettre {
    QString Repertoire; // ends with "/"
    QString NomFichier;
    std::int32_t IdAuto = 0;
    QString ModeFichier;
    QString Regime;
    QString Caisse;
    QString NoFichier;
    std::int32_t NombreFactures = 0;
    QString Etat = QStringLiteral("E"); // "E" first emission, "R" again after a non-delivery notice
};

// The extension of the lot files of a network kind, with its ".".
QString ExtensionFichiersReseau(std::int32_t type);

// The number after "F_" up to the first "."; 0 when there is none.
std::int32_t RecupIdentifiantNomFichier(const QString& nom);

// The files of this emitter waiting in the directory, in the listing's
// order. A name FICHIER_RSS knows under another name is told in transf.log.
// A file of FICHIER_RSS that is no regular file (a link, a pipe) is neither
// read nor sent: it waits, and `enAttente` (when given) receives why.
QList<FichierAEmettre> RechercheFichiersAEmettre(const EtatRequete& requete, const Horloge& horloge,
                                                 const db::Base& groupe, const QString& repertoire,
                                                 const QString& noEmetteur, std::int32_t type,
                                                 QStringList* enAttente = nullptr);

// "SV131000/" emitter "/" YYYYMMDDHHNNSS, the file number on 5 digits, "/"
// and the number of care sheets on 5 digits.
QString RemplirMessageSujet(const FichierAEmettre& f, const QString& noEmetteur, const QDateTime& maintenant);
// regime+caisse "@" caisse "." regime and the organisms' domain; the caisse
// is 349 (the national test centre) under the test re-routing.
QString RemplirMessageDestinataire(const FichierAEmettre& f, bool reroutageCNDA);
// The mail domain of the organisms on the health network.
inline const QString kDomaineOrganismes = QStringLiteral(".cpam.test");

// The backup of a sent file: "SV_<year>/" in its directory, name up to the
// first ".", "_", a digit 1 to 9 (the first free, else 9 replaced), "." and
// the day of the year on 3 digits.
QString NomSauvegarde(const FichierAEmettre& f, const QDate& aujourdhui);

// The backup of a sent file, written whole (under a hidden name, then
// renamed); the caller removes the original once the send is recorded.
// When no copy can be made the original, its only copy, is moved aside
// under "<name>.envoye" (not taken again by the next search) and
// `sauvegarde` names where it stays; it is never removed.
struct DeplacementFichier {
    QString sauvegarde;
    bool copieFaite = false;
};
DeplacementFichier DeplacementFichierTransmis(const FichierAEmettre& f, const QDate& aujourdhui);

// The first "<stem><nnn>.<ext>" (from 001) that no non-empty file of the
// directory holds.
QString VerifConflit(const QString& nom, const QString& repertoire);
// The whole file, one character a byte; empty for a missing or empty file.
// The file is removed afterwards when `supprimer`.
QByteArray GetFichier(const EtatRequete& requete, const Horloge& horloge, const QString& chemin,
                      bool supprimer);

// IdAuto of the FICHIER_RSS row whose Info_Messagerie is the text; 0 when
// the text is empty or no row has it.
std::int32_t IdFichierInReplyTo(const db::Base& groupe, const QString& inReplyTo);
