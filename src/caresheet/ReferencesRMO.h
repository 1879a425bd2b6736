#pragma once
// "Références Médicales Opposables": the act lines whose service is subject
// to the opposable medical references, one row each, with their indicator
// marked in column "HR" or "R" (at most one). The marks live in the rows
// until "&Ok" writes them back into the act lines; lines not shown keep
// theirs.
#include <QList>
#include <QString>

struct FeuilleSoins;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}

struct LigneRMO {
    int ligneActe = 0; // the act line the row shows
    QString acte;      // act code " : " label of the service
    bool HR = false;
    bool R = false;
};

// The rows of the sheet's act lines subject to RMO, with their marks; the
// dictionary's table unreadable: its message and no row. Every line subject
// to RMO gets its row, however many.
QList<LigneRMO> ChargerReferencesRMO(const FeuilleSoins& feuille, const db::BasesOuvertes& bases,
                                     dialogues::Dialogues& ihm);

// A click in column "HR" (1) or "R" (2): a marked cell is cleared, an empty
// one marked and the other cell of its row cleared.
void ClicReferenceRMO(LigneRMO& ligne, int colonne);

// "&Ok": each row's act line takes "H", "R" or nothing.
void ValiderReferencesRMO(const QList<LigneRMO>& lignes, FeuilleSoins& feuille);
