#pragma once
// The mail module: opened on first use (from the program's folder), its
// services handed through one table. Every entry point of the program goes
// through these functions; a module that cannot be opened makes every
// connection fail with the reason, and reads nothing.
#include "platform/messagerie/Liaison.h"
#include "platform/messagerie/Mime.h"

#include <memory>

struct ServicesMessagerie {
    int version;
    LiaisonTexte* (*nouvelleLiaison)();
    MessageRecu (*lireMessage)(const QByteArray& brut);
    QByteArray (*construireMessageLot)(const MessageLot& m);
    MessageRecu (*lireMessageFichier)(const QString& chemin, bool entetesSeuls);
};

constexpr int kVersionServicesMessagerie = 3;
#define CARVONEL_SYMBOLE_MESSAGERIE "carvonel_services_messagerie"

namespace messagerie {

// A new connection; when the module is missing, one whose every opening
// fails with the reason.
std::unique_ptr<LiaisonTexte> NouvelleLiaison();
// Parses a whole raw entry (headers and body, as POP3 RETR gives it).
MessageRecu LireMessage(const QByteArray& brut);
// The same of an entry written whole to a file: its parts' contents are
// read from the file as each part is, so that only the decoded contents
// are ever held in memory. With `entetesSeuls`, the headers and the type of
// the whole entry alone (no part read: `pieces` stays empty).
MessageRecu LireMessageFichier(const QString& chemin, bool entetesSeuls);
// The message of one lot file: multipart/mixed, its only part
// application/EDI-consent in base64, lines ending with CR LF. Empty (no
// message) when a header's value holds a line break or another control
// character.
QByteArray ConstruireMessageLot(const MessageLot& m);
// Why the module could not be used; empty when it can.
QString ErreurModule();

} // namespace messagerie
