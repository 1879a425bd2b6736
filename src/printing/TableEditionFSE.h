#pragma once
// TABLE_EDITION_FSE, the print table of one care sheet: one row per date of
// its acts, filled from the sheet's information groups and its side data
// just before the care-sheet form, the information sheet or the
// examination slip is printed.
#include <QByteArray>
#include <QString>

struct EtatImpressions;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}

// Side data of one printed sheet.
struct InfosEditionFSE {
    QString NomBeneficiaire;
    QString NomAssure;
    bool CmuComplementaire = false;
    QString NomPrenomPS;  // name and first name joined by "@" (PARAMETRES 12)
    QString EnteteLigne1; // header lines of the sheet (PARAMETRES 7, 8, 9)
    QString EnteteLigne2;
    QString EnteteLigne3;
    QString CodeCouverture;
    QString IdentificationMutuelle;
    QString DestNomCaisse;
};

// Fills the table for a stored care sheet: its groups and names from FSE
// (sought with the number on nine digits), the professional's lines from
// PARAMETRES, the coverage texts from EDITIONFACTURE (sought with the
// number as given). False when no sheet has that number, when it has no
// stored groups, or when the table cannot be filled.
bool PrepareEditionFSE(EtatImpressions& impressions, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                       const QString& NoFSE, bool Duplicata);

// Replaces the run's rows of the table by those of the buffer and the side
// data. False when the buffer holds no field (the rows are then left as they
// were) or the table cannot be opened. Every row carries the run's key
// (CleEditionFSE) in "Edition": two workstations sharing the group base
// never empty each other's rows.
bool RemplitTableEditionFSE(EtatImpressions& impressions, db::BasesOuvertes& bases, dialogues::Dialogues& ihm,
                            const QString& NoFSE, bool Duplicata, const QByteArray& GroupeInfo,
                            const InfosEditionFSE& Infos);
// The run's key of its rows, made at its first use.
QString CleEditionFSE(EtatImpressions& impressions);
// Removes the run's rows once their report is printed.
void ViderEditionFSE(const EtatImpressions& impressions, const db::BasesOuvertes& bases);

// The professional number written "00 0 00000" (zero-padded to 8 digits),
// unchanged when it is no number.
QString FormatNumeroPS(const QString& numero);
// A cotation element: the quantity unless it is 1, the code, the coefficient
// (hundredths) unless it is 1, with a decimal comma: "02AMI1,5".
QString ElementCotation(const QString& quantite, const QString& code, const QString& coefficient);
