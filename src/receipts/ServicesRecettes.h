#pragma once
// What the receipts services that talk to the user or hand files over read
// of the run: the receipts state, the bases, the request (the exchange and
// program directories), the clock, the dialog layer and the shared dialogs
// (the report window of the Vorna export).
#include "common/DeclarationsEtat.h"

#include <QString>
#include <QStringList>
#include <optional>

struct DialoguesCommuns;
struct EtatRecettes;
struct RemiseHote;

struct ServicesRecettes {
    EtatRecettes& recettes;
    db::BasesOuvertes& bases;
    const EtatRequete& requete;
    const Horloge& horloge;
    dialogues::Dialogues& ihm;
    DialoguesCommuns& communs;
};

// The texts recorded in a commit of their own on the local base, then
// written (RemiseHote.h). False when the record could not be committed:
// nothing is written then, unless `sinonSansReprise`, which writes the
// texts all the same, without a replay after a kill.
bool EnregistrerEtRemettre(const ServicesRecettes& s, RemiseHote& remise, bool sinonSansReprise);

// Why a file could not be read, as the messages tell it.
struct ErreurFichier {
    int numero = 0;
    QString description;
};
// The lines of a Windows-1252 text file, whose lines end with CR LF, LF or
// CR; nullopt when it is no regular file that can be read.
std::optional<QStringList> LireLignesFichier(const QString& chemin, ErreurFichier& erreur);
