#pragma once
// The data of a print job: the base file a report is pointed to, opened on a
// connection of its own (the engine reads what the program has committed),
// and the rows of its tables and saved queries.
#include "platform/db/Moteur.h"
#include "platform/report/Composition.h"

#include <QHash>
#include <memory>

namespace etats {

class BaseEtat {
public:
    BaseEtat();
    ~BaseEtat();
    BaseEtat(const BaseEtat&) = delete;
    BaseEtat& operator=(const BaseEtat&) = delete;

    // Opens the file (never creating it).
    db::Erreur ouvrir(const QString& chemin);
    const QString& chemin() const { return m_chemin; }
    // The real name of a table or saved query of the file; empty when none.
    QString nomReel(const QString& nom) const;

    // The rows of the table or saved query, filtered by the layout's filters
    // with the job's parameter values bound (names folded), in the layout's
    // order. A filter whose parameter has no value is left out when it is
    // optional; otherwise the read fails and `manquant` names the parameter.
    db::Erreur lire(const Table& t, const QHash<QString, db::Valeur>& parametres, Jeu& jeu,
                    QString* manquant) const;
    // The same rows through a recordset of that type; `ordreComplet` makes a
    // table's order whole by its rowid, so that rows with the same sort key
    // always come in the same order.
    db::Erreur ouvrirLecture(const Table& t, const QHash<QString, db::Valeur>& parametres,
                             db::TypeRecordset type, db::Recordset& rs, QString* manquant,
                             bool ordreComplet = false) const;

private:
    std::unique_ptr<db::Espace> m_espace;
    db::Base m_base;
    QString m_chemin;
};

// The rows of a table read by one statement walked forward and kept in a
// temporary file: the base's read lock (which holds back the other
// workstations' writes) lasts only while they are read, never while pages
// are laid out or painted, a long report's rows are not held in memory, and
// every pass of a layout reads the same rows.
class LignesEnReserve {
public:
    LignesEnReserve();
    ~LignesEnReserve();
    LignesEnReserve(const LignesEnReserve&) = delete;
    LignesEnReserve& operator=(const LignesEnReserve&) = delete;

    db::Erreur remplir(const BaseEtat& base, const Table& t, const QHash<QString, db::Valeur>& parametres,
                       QString* manquant);
    const QStringList& champs() const { return m_champs; }
    qint64 nombre() const { return m_nombre; }
    // Back before the first row; false when the file cannot be read.
    bool rembobiner();
    // The next row; false after the last one.
    bool suivante(QList<db::Valeur>& ligne);

private:
    struct Etat;
    std::unique_ptr<Etat> m_e;
    QStringList m_champs;
    qint64 m_nombre = 0;
    qint64 m_lues = 0;
};

// Every field of the recordset's current row.
QList<db::Valeur> ligneCourante(const db::Recordset& rs);

} // namespace etats
