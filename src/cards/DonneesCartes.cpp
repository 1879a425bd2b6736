#include "cards/DonneesCartes.h"

#include "cards/GroupesInformation.h"
#include "common/ContexteExecution.h"

namespace {

// Stores the fields of a group in a record with fields 1 to N, dropping the
// fields beyond; the record starts empty.
template <std::size_t N> void Ranger(ChampsNumerotes<N>& enregistrement, const QList<QByteArray>& champs) {
    enregistrement = {};
    for (qsizetype i = 0; i < champs.size() && static_cast<std::size_t>(i) < N; ++i)
        enregistrement.Champ[static_cast<std::size_t>(i) + 1] = champs[i];
}

// Fields from `premier` on go into a list, entry 1 first, up to its size.
template <std::size_t M>
void RangerSuite(std::array<QByteArray, M>& liste, const QList<QByteArray>& champs, qsizetype premier) {
    liste = {};
    for (qsizetype i = premier; i < champs.size() && static_cast<std::size_t>(i - premier + 1) < M; ++i)
        liste[static_cast<std::size_t>(i - premier + 1)] = champs[i];
}

} // namespace

void DecoderGroupe(DonneesCartes& d, int numero, const QByteArray& donneesGroupe) {
    const QList<QByteArray> champs = ChampsDeGroupe(donneesGroupe);
    switch (numero) {
    case 1:
        return Ranger(d.PorteurCPS, champs);
    case 2:
        return Ranger(d.SituationCPS, champs);
    case 4:
        return Ranger(d.IdentiteAssureCarte, champs);
    case 5:
        return Ranger(d.BeneficiaireLu, champs);
    case 6:
        return Ranger(d.GroupeFSE6, champs);
    case 7:
        return Ranger(d.GroupeFSE7, champs);
    case 10:
        return Ranger(d.GroupeLot10, champs);
    case 11:
        return Ranger(d.GroupeLot11, champs);
    case 13:
        return Ranger(d.GroupeLot13, champs);
    case 20:
        return Ranger(d.GroupeFichier20, champs);
    case 21:
        return Ranger(d.GroupeFichier21, champs);
    case 31:
        return Ranger(d.GroupeARL31, champs);
    case 40:
        return Ranger(d.AssureCarte, champs);
    case 41:
        Ranger(d.BeneficiaireDroits, champs);
        // Fields 11 to 60; later ones are not kept.
        RangerSuite(d.BeneficiaireDroits.ChampsSupplementairesDroits, champs, 10);
        // Always read, so a beneficiary without a block never inherits the
        // periods of the one decoded before.
        ChargeDonneesMutuelle(d.MutuelleCarte, d.BeneficiaireDroits);
        return;
    case 42:
        return Ranger(d.ContexteFacturation, champs);
    case 60:
        return Ranger(d.ConfigurationSSV.Entete, champs);
    case 61:
        Ranger(d.ConfigurationSSV.Lecteur, champs);
        RangerSuite(d.ConfigurationSSV.LogicielsLecteur, champs, 5);
        return;
    case 62:
        Ranger(d.ConfigurationSSV.Composants, champs);
        RangerSuite(d.ConfigurationSSV.TablesDestinataires, champs, 4);
        return;
    case 63:
        return Ranger(d.ConfigurationSSV.GALSS, champs);
    case 65:
        return Ranger(d.GroupeTLA65, champs);
    case 66:
        return Ranger(d.GroupeTLA66, champs);
    case 71:
        return Ranger(d.GroupeTLA71, champs);
    case 72:
        return Ranger(d.GroupeTLA72, champs);
    default:
        return;
    }
}

DonneesCartes& Cartes(ContexteExecution& ctx) {
    return EtatSousSysteme(ctx.cartes);
}
