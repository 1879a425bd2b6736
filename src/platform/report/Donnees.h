#pragma once
// The data of a print job: the base file a report is pointed to, opened on a
// connection of its own (the engine reads what the program has committed),
// and the rows of its tables and saved queries.
#include "platform/db/Moteur.h"
#include "platform/report/Composition.h"

#include <QHash>
#include <memory>
#include <optional>
#include <utility>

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
    // The same rows through a recordset of that type; with `tranche`
    // (count, offset), only that slice of them.
    db::Erreur ouvrirLecture(const Table& t, const QHash<QString, db::Valeur>& parametres,
                             db::TypeRecordset type, db::Recordset& rs, QString* manquant,
                             const std::optional<std::pair<qint64, qint64>>& tranche = std::nullopt) const;

private:
    std::unique_ptr<db::Espace> m_espace;
    db::Base m_base;
    QString m_chemin;
};

// Every field of the recordset's current row.
QList<db::Valeur> ligneCourante(const db::Recordset& rs);

} // namespace etats
