#pragma once
// The search of a care sheet's dossier by date (command RCH): the sheets of
// one date, reached by a seek on the index DateFSE, the nearest date before
// or after that has sheets, and the answer B_RCH.REP.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Base;
class Recordset;
} // namespace db

namespace tableau {

struct Dossier {
    QString DateTri; // YYYYMMDD as stored
    QString Date;    // DD/MM/YYYY
    QString Dossier; // NoInterne
    QString Nom;
};

// FSE of the group base opened on its index DateFSE; false when the table
// or the index cannot be opened (the error then in `erreur`).
bool OuvrirFSEParDate(const db::Base& groupe, db::Recordset& rs, int& numero, QString& description);
// The sheets of that date, in index order.
QList<Dossier> DossiersDuJour(db::Recordset& rs, const QDate& date);
// The nearest later (direction 1) or earlier date that has sheets; a null
// date when there is none.
QDate RechercherDateVoisine(db::Recordset& rs, const QDate& date, int direction);

// B_RCH.REP: the chosen dossier, or the user's cancellation.
QStringList ReponseDossier(const QString& dateRecherche, const QString& dossier);
inline const QString kReponseAnnulationRCH = QStringLiteral("ERR0999 Annulation par l'utilisateur");

} // namespace tableau
