#pragma once
// The table "JOURS FERIES" of the group base through the base engine.
#include "common/JoursFeries.h"

namespace db {
class Base;
struct BasesOuvertes;
} // namespace db

class TableJoursFeriesBase : public TableJoursFeries {
public:
    // The handle of the group base; it must outlive this object.
    explicit TableJoursFeriesBase(const db::Base& baseGroupe) : m_base(baseGroupe) {}

    int lire(QList<JourFerie>& lignes) override;
    int chercher(const QString& cle, std::optional<JourFerie>& ligne) override;
    int ecrire(const JourFerie& ligne) override;
    int supprimer(const QString& cle) override;

private:
    const db::Base& m_base;
};

// A public holiday for the run: the legal ones, else the table of the run's
// group base (legal ones alone when that base is not open).
bool EstJourFerie(std::int32_t jour, std::int32_t mois, std::int32_t annee, EtatRequete& etat,
                  db::BasesOuvertes& bases);
