/*
 * Implements the holiday table's interface over a map, so that code using it runs without a
 * database. A test fills `lignes` directly, sets the error codes to be returned, and reads the map
 * back to see what was written.
 */
#pragma once
// The holiday table held in memory, with failures that a test can force.
#include "common/JoursFeries.h"

#include <map>

class TableJoursFeriesMemoire : public TableJoursFeries {
public:
    std::map<QString, std::optional<QString>> lignes;
    int erreurOuverture = 0; // every operation fails with it when set
    // Fails ecrire alone; reading and deleting go on working.
    int erreurEcriture = 0;
    // Counts the calls to lire and chercher, failed ones included.
    int lectures = 0;

    int lire(QList<JourFerie>& sortie) override {
        ++lectures;
        if (erreurOuverture) return erreurOuverture;
        sortie.clear();
        for (const auto& [cle, libelle] : lignes)
            sortie.append({cle, libelle});
        return 0;
    }
    // An unknown key is no error: the result is 0 with `ligne` empty. On a forced error `ligne`
    // keeps its former value.
    int chercher(const QString& cle, std::optional<JourFerie>& ligne) override {
        ++lectures;
        if (erreurOuverture) return erreurOuverture;
        const auto it = lignes.find(cle);
        ligne =
            it == lignes.end() ? std::nullopt : std::optional<JourFerie>(JourFerie{it->first, it->second});
        return 0;
    }
    int ecrire(const JourFerie& ligne) override {
        if (erreurOuverture) return erreurOuverture;
        if (erreurEcriture) return erreurEcriture;
        lignes[ligne.DateFerie] = ligne.LibelleFerie;
        return 0;
    }
    int supprimer(const QString& cle) override {
        if (erreurOuverture) return erreurOuverture;
        lignes.erase(cle);
        return 0;
    }
};
