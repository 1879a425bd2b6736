#pragma once
// Information groups as the program handles them: buffers are QByteArray,
// one byte a character. Builders assemble groups with Entier2Octets and
// CodageLongueur; readers walk answers with the walks below, each keeping
// the stopping rule of the routine it serves. The byte rules themselves live
// in CodageGroupes.h, shared with the simulated card services.
#include <QByteArray>
#include <QDate>
#include <QList>

// The group number on 2 bytes, most significant first (0 to 65535).
QByteArray Entier2Octets(qint64 numero);
// The coded length (1 to 4 bytes); empty for 16777216 or more, or below 0.
QByteArray CodageLongueur(qint64 longueur);
// A field: coded length then value. A group: number, coded length, data.
QByteArray CoderChamp(const QByteArray& valeur);
QByteArray CoderGroupe(int numero, const QByteArray& donnees);
QByteArray CoderGroupeChamps(int numero, const QList<QByteArray>& champs);

struct GroupeInformation {
    int numero = 0;
    QByteArray donnees; // the group's data alone (cut short when the buffer ends first)
    QByteArray codage;  // the whole group as it stood: number, length bytes and data
};

// Walk of a card-services answer (a one-zone answer ends with one extra byte
// that is never taken for a group). Hand each group to the decoder, in order.
QList<GroupeInformation> GroupesDeReponse(const QByteArray& reponse);
// The fields of a group's data as the card data keeps them (field 1 first);
// a lone empty field at the very end of the data is not read.
QList<QByteArray> ChampsDeGroupe(const QByteArray& donnees);

// Field list of a whole buffer: every field of every group, in buffer order.
struct ChampGroupe {
    qint32 NumeroGroupe = 0;
    qint32 NumeroChamp = 0; // from 1 within its group
    QByteArray Valeur;
};
struct ChampsGroupes {
    // Entries 1 to NbChampsGroupes() of the old table, held from index 0.
    QList<ChampGroupe> champs;
    qint32 NbChampsGroupes() const { return static_cast<qint32>(champs.size()); }
};
ChampsGroupes DecoupeBufferGroupes(const QByteArray& tampon);

// The first 8 characters of entry `index` (from 1, as the old table counted)
// read as YYYYMMDD; the day of the zero date (DateZero(), 30/12/1899) when
// the index is outside the table or the
// text is not a date.
QDate DateChampGroupe(const ChampsGroupes& table, qint64 index);

// 1-based position of the first group `numero` at or after `debut` (a start
// below 1 counts as 1), 0 when none. A negative number asks for the group
// after the one at `debut`: its position, or 0 when that one is the last.
qint32 RechercheChampGroupe(qint32 numero, const QByteArray& tampon, qint32 debut);
// Replaces the first group `numero` by `nouveauGroupe` (a whole coded
// group); false and the buffer unchanged when the number is negative or absent.
bool RemplaceChampGroupe(qint32 numero, QByteArray& tampon, const QByteArray& nouveauGroupe);
