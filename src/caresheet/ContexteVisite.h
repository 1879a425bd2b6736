#pragma once
// The billing context of a visit: the information groups of a beneficiary
// kept in BeneficiairesTLA when his card was read (by the portable reader or
// by a rights reading at the practice), taken back when a visit sheet loads
// so that its rights are those of that reading; and, for a secured sheet,
// the complementary rights period in force at that reading.
#include <QByteArray>
#include <QString>
#include <cstdint>

struct ContexteExecution;
struct DonneesCartes;
struct EtatRequete;

// ChargerContexteFacturation statuses.
namespace statut_contexte {
inline constexpr std::int16_t Charge = 1;
inline constexpr std::int16_t Introuvable = 0;
inline constexpr std::int16_t TableIllisible = -1;
inline constexpr std::int16_t SansGroupes = -2;
inline constexpr std::int16_t DateLectureInvalide = -3;
} // namespace statut_contexte

// The beneficiary's row (registration number with its key, quality, birth
// rank, birth date "DD/MM/YYYY"): its reading date becomes the reference
// date of the rights, its groups the card data; sTypeContexte receives the
// kind of context. Every failure is told in a box before its status.
std::int16_t ChargerContexteFacturation(ContexteExecution& ctx, const QString& sNumSecu,
                                        std::int16_t iQualBenef, std::int16_t iRangGem,
                                        const QString& sDateNaiss, QString& sTypeContexte);

// Decodes a stored group buffer into the card data, a beneficiary row
// appended after each rights group (41), judged at DateReferenceDroits.
void DecoderInfos(DonneesCartes& donnees, const EtatRequete& requete, const QByteArray& sInfos);

// DateDebutAMC and DateFinAMC of the card data: the first of the row's three
// complementary periods that holds its reading date; empty when none, or
// when the row is missing or was written before the periods were kept.
void ChargerPeriodesAMC(ContexteExecution& ctx, const QString& sNumSecu, std::int16_t iQualBenef,
                        std::int16_t iRangGem, const QString& sDateNaiss);
