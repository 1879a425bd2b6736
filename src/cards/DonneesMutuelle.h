#pragma once
// The block that ends a rights group 41: up to three periods of compulsory
// rights (AMO), three of complementary rights (AMC) and five coverage
// periods, each coverage period with its indicator and code. Values are the
// card's bytes (dates "YYYYMMDD"); indexes 1 to 3 (or 5), index 0 unused.
#include <QByteArray>
#include <array>

struct BeneficiaireDroits;

struct MutuelleCarte {
    std::array<QByteArray, 4> DebutAMO, FinAMO;
    QByteArray NbPeriodesAMC;
    std::array<QByteArray, 4> DebutAMC, FinAMC;
    QByteArray NbPeriodesDroits;
    std::array<QByteArray, 6> DebutDroits, FinDroits, IndicateurDroits, CodeDroits;
};

// Empties every period (the two counts stay).
void InitDonneesMutuelle(MutuelleCarte& mutuelle);

// Reads the block of the group 41 just decoded: field 10 is the number of
// AMO periods, the extra fields hold the periods and the two other counts.
// Only as many periods as each count says are read (at most 3, 3 and 5); a
// count that is not a number reads as 0. Starts from an empty block, so
// nothing of an earlier beneficiary remains.
void ChargeDonneesMutuelle(MutuelleCarte& mutuelle, const BeneficiaireDroits& droits);
