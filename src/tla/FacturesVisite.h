#pragma once
// The workstation's side of a visit care sheet prepared for the portable
// reader: its pending billing record (FACT_TLA, written by the validation
// in visit mode), its completion once the reader gives it back secured, and
// its deletion before that. The deletions are the dashboard's
// (dashboard/ActionsTableau.h).
#include <QByteArray>
#include <QString>

class Horloge;
struct EtatRequete;
struct RemiseHote;
namespace db {
class Base;
struct BasesOuvertes;
struct Erreur;
} // namespace db
namespace dialogues {
class Dialogues;
}

namespace tla {

// The host file that receives the invoice text of each completed sheet.
inline const QString kFichierFacturesPdT = QStringLiteral("B_TLAPDT.FAC");

// What the completion of a sheet reads and writes.
struct ServicesFacture {
    const db::Base& groupe;
    dialogues::Dialogues& ihm;
    const EtatRequete& requete;
    const Horloge& horloge;
};

// The pending record of a sheet; false, with a message titled "Lecture des
// données de facturation", when the table cannot be read or has no row.
bool LireFactTLA(const ServicesFacture& s, const QString& noFacture, QString& factFS, QString& infoRecette);

// The FSE row of a sheet secured by the reader: Securisation 3, its grouping
// key and secured invoice, StatutTLA 2. False with a message and a trace
// line (and `erreur` when given) when it could not be written.
bool ActualiseFSE(const ServicesFacture& s, const QString& noFacture, const QByteArray& factureB2,
                  const QByteArray& regroupement, db::Erreur* erreur = nullptr);

// Completes a sheet the reader gave back secured: its FSE row updated, its
// invoice text handed over to the host (appended to B_TLAPDT.FAC by
// `remise` once the caller's transaction is committed). Its pending record
// stays: the caller deletes it once the text has reached the host. False,
// with nothing changed, when the record is missing or holds no text, or the
// FSE row could not be updated.
bool ValideFactureTLA(const ServicesFacture& s, const QString& noFacture, const QByteArray& factureB2,
                      const QByteArray& regroupement, RemiseHote& remise, db::Erreur* erreur = nullptr);

// Deletes a prepared visit sheet waiting for the reader (its FSE row, then
// its EditionFacture and FACT_TLA rows) in one transaction; true when the
// FSE row went.
bool SupprimeFSEVisite(db::BasesOuvertes& bases, const QString& noFacture);

} // namespace tla
