#pragma once
// The workstation's printers are the queues of its CUPS server (the one
// CUPS_SERVER names, else the system's). Jobs go to a queue as PDF
// documents, and the server's answer tells whether the job was taken.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace etats::cups {

struct Destination {
    QString nom;    // the queue's name ("name/instance" for an instance)
    QString modele; // make and model, as the server describes the queue
    bool parDefaut = false;
};

// Every queue the server offers, in its order; empty without a server.
QList<Destination> destinations();
// The default queue (LPDEST, PRINTER, the user's choice, the server's).
std::optional<Destination> destinationParDefaut();
std::optional<Destination> destination(const QString& nom);

using Options = QList<QPair<QByteArray, QByteArray>>;

struct Envoi {
    int travail = 0; // the server's job id; 0 when refused
    QString erreur;  // the server's reason when refused
};
Envoi envoyer(const QString& file, const QString& cheminPdf, const QString& titre, const Options& options);

} // namespace etats::cups
