/*
 * Unfolds the supplementary fields of a group 41 record into numbered period tables, where
 * positions are not fixed: each count tells how many entries the next run takes, so the reads must
 * keep this exact order.
 */
#include "cards/DonneesMutuelle.h"

#include "cards/DonneesCartes.h"
#include "cards/NombresCarte.h"

void InitDonneesMutuelle(MutuelleCarte& m) {
    m.DebutAMO = {};
    m.FinAMO = {};
    m.DebutAMC = {};
    m.FinAMC = {};
    m.DebutDroits = {};
    m.FinDroits = {};
    m.IndicateurDroits = {};
    m.CodeDroits = {};
}

void ChargeDonneesMutuelle(MutuelleCarte& m, const BeneficiaireDroits& droits) {
    m = {};
    const auto& extra = droits.ChampsSupplementairesDroits;
    std::size_t p = 1;
    auto suivant = [&]() -> QByteArray {
        // Past the last entry this gives an empty field instead of reading out of bounds.
        const QByteArray v = p < extra.size() ? extra[p] : QByteArray();
        ++p;
        return v;
    };
    const qint64 nbAMO = NombreEnTeteCarte(droits.DonneesAMCCarte());
    // With a count of 2, entries 1 to 4 hold the start and end of both periods and entry 5 is the
    // AMC count.
    for (qint64 j = 1; j <= 3 && j <= nbAMO; ++j) {
        m.DebutAMO[static_cast<std::size_t>(j)] = suivant();
        m.FinAMO[static_cast<std::size_t>(j)] = suivant();
    }
    m.NbPeriodesAMC = suivant();
    const qint64 nbAMC = NombreEnTeteCarte(m.NbPeriodesAMC);
    for (qint64 j = 1; j <= 3 && j <= nbAMC; ++j) {
        m.DebutAMC[static_cast<std::size_t>(j)] = suivant();
        m.FinAMC[static_cast<std::size_t>(j)] = suivant();
    }
    m.NbPeriodesDroits = suivant();
    const qint64 nbDroits = NombreEnTeteCarte(m.NbPeriodesDroits);
    for (qint64 j = 1; j <= 5 && j <= nbDroits; ++j) {
        const auto k = static_cast<std::size_t>(j);
        m.DebutDroits[k] = suivant();
        m.FinDroits[k] = suivant();
        m.IndicateurDroits[k] = suivant();
        m.CodeDroits[k] = suivant();
    }
}
