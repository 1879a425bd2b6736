#pragma once
// The detail of the care sheet selected in the dashboard: its number and
// date, its lot, how it was secured, the beneficiary, the paying body, the
// third-party mode and the amounts, its state, the NOEMIE rejections, the
// verdict of its lot's ART return and the payments announced for it. The
// panel only reads. Every value taken from the bases is shown as typed: the
// document escapes it, so a name holding markup is never interpreted.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace db {
class Base;
struct Erreur;
} // namespace db

namespace tableau {

// The cells of the selected list row the panel reads.
struct CellulesDetail {
    QString EnvoiDiff;
    QString Type;
    QString Facture;
    QString Etat;
    QString DateARL;
};

// One line of the bulleted list: an underlined label and its value, or a
// line without label (mode, third party, state, rejections).
struct LigneDetail {
    QString libelle;
    QString valeur;
};

struct DetailFacture {
    QString titre; // "Facture 12 du 15/03/2026"
    QList<LigneDetail> lignes;
};

enum class LectureDetail { Lue, TableInaccessible, Introuvable };

// The name of a paying office from its scheme, office and centre codes.
using NomCaisse = std::function<QString(const QString& regime, const QString& caisse, const QString& centre)>;

// Reads the sheet of the row and builds its detail. `reseauATOS`: the
// network delivers ART returns (PARAMETRES 2 is 3).
LectureDetail LireDetailFacture(const db::Base& groupe, const CellulesDetail& cellules, bool reseauATOS,
                                const NomCaisse& nomCaisse, DetailFacture& detail, db::Erreur& erreur);
// The message box of a failed reading (title "Lecture de la FSE").
QString MessageLectureDetail(LectureDetail resultat, const QString& numero, const db::Erreur& erreur);
inline const QString kTitreLectureFSE = QStringLiteral("Lecture de la FSE");

// The rejection labels of the invoice, in the order NOEMIE gives them.
QStringList LireRejetsNoemieFacture(const db::Base& groupe, const QString& numero);
// "Positif" for a positive ART return of the lot, else its rejection label;
// empty when the lot has no ART row.
QString LireResultatART(const db::Base& groupe, std::int32_t idLot);
// The announced payments of the invoice, each amount followed by its
// currency letter, joined by " + "; empty when there is none.
QString LireVersementsFacture(const db::Base& groupe, const QString& numero);

// The panel's document (Qt rich text), its values escaped.
QString DocumentDetail(const DetailFacture& detail);

// The prompts of the panel when it shows no sheet.
enum class Invite { PlusieursLignes, Selection, PeriodeVide };
QString DocumentInvite(Invite invite);

} // namespace tableau
