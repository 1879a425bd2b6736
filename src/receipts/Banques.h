#pragma once
// The practice's bank accounts: the rows of BANQUES of the receipts base, a
// label for the lists, the bank's identification and the account holder's
// name and address lines, which the remittance slip carries.
#include "common/DeclarationsEtat.h"
#include "platform/db/Erreur.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

struct Banque {
    std::int32_t IdAuto = 0;
    QString Libelle;
    QString CodeBanque;
    QString CodeGuichet;
    QString NumeroCompte;
    QString Titulaire;
    QString Adr1;
    QString Adr2;
    QString Adr3;
    QString Adr4;
};

// One entry of a bank list: the label and the bank's key.
struct EntreeBanque {
    QString Libelle; // Null read as empty
    std::int32_t IdAuto = 0;
};

// Every bank in key order. When BANQUES cannot be read the list is empty
// and the box "Erreur n° : …" titled "Lecture de la table 'BANQUES'" says
// why.
QList<EntreeBanque> ListeBanques(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm);

// The bank of that key; nullopt when there is none, or when the table
// cannot be read (`erreur` then tells why).
std::optional<Banque> LireBanque(const db::BasesOuvertes& bases, std::int32_t cle,
                                 db::Erreur* erreur = nullptr);

// Writes the details of `banque` into the row of that key, whose label
// stays; without such a row, adds one labelled `nouveauLibelle` ("???" when
// empty). An empty holder line takes `titulaireParDefaut`, then "???". The
// row's key; 0 when nothing could be written (a value the table refuses
// leaves the row as it was).
std::int32_t EcrireBanque(const db::BasesOuvertes& bases, std::int32_t cle, const Banque& banque,
                          const QString& nouveauLibelle, const QString& titulaireParDefaut);

bool SupprimerBanque(const db::BasesOuvertes& bases, std::int32_t cle);

// The widths of the text fields of BANQUES, by field name; 0 when unknown.
int LargeurChampBanque(const db::BasesOuvertes& bases, const QString& champ);
