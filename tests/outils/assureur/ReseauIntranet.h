#pragma once
// The simulated insurer on the SanteSurf Intranet network (kind 7): what
// the kit hands it (a deposited file and its svthal.lst line) and how its
// answers come back (files the kit leaves under its SESAM directory, each
// beside its header file).
#include "Assureur.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace assureur {

// One line of svthal.lst: recipient, deposited name, envelope (the
// subject), content description, checksum.
struct LigneDepot {
    QString destinataire, nom, sujet, description, somme;
    bool sommeJuste = false;
};
std::optional<LigneDepot> LireLigneDepot(const QString& ligne);

// A deposited file as the insurer receives it.
Reception ReceptionDepot(const LigneDepot& l, const QByteArray& fichier);

// Writes one answer into <retours><ARL|RSP|MDS|ANR>/ under a name of its
// own ("<kind><5 digits>.TXT") and its header file (same name, last
// character "E", LF line ends); the file first, whole. False when it could
// not be written.
bool EcrireReponseKit(const QString& retours, int numero, const Reponse& r, const LigneDepot& l,
                      const QString& utilisateur);

} // namespace assureur
