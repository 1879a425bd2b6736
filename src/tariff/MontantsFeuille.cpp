/*
 * Recomputes the totals the sheet shows from its act lines, travel flat fees and kilometric
 * allowances. MiseAJourMontants makes one pass over each group, adding every entry to the sheet's
 * total and those of the date of care to the day's total, then hands both to
 * AfficherMontantsTotaux for display. Each amount is rounded to the cent before it is added, so
 * the totals match the sum of the rounded lines. GetPartPatient is independent: it reads the
 * totals TotalFSE, TotalAMO and TotalAMC, which are not set here.
 */
#include "tariff/MontantsFeuille.h"

#include "common/EtatRequete.h"
#include "common/MonnaieCourante.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/LignesFeuille.h"
#include "tariff/ServicesTarification.h"

namespace {

// A date text of a line or an entry against the date of care: one that is
// no date counts as that day.
bool duJour(const QString& texte, const QDate& dateSoins) {
    const QDate d = LireDateTexte(texte);
    return !d.isValid() || d == dateSoins;
}

// Disciplines whose acts never fall under the opposable medical references.
bool horsRMO(std::int16_t specialite) {
    // Both ends are included: 19 and 30 are outside the references, 18 and 31 are not.
    return (specialite >= 19 && specialite <= 30) || specialite == 36;
}

// One kind of kilometric allowance with the sheet fields that receive its results. The references
// let a single loop write straight into the sheet for the three kinds; only the count is a copy.
struct Kilometres {
    const std::vector<IndemniteKilometrique>& lignes;
    std::int32_t nb;
    QString& km;
    Montant& total;
    QString& totalAffiche;
};

} // namespace

void MiseAJourMontants(FeuilleSoins& feuille, const ServicesTarification& services) {
    db::Recordset nomenclature;
    const bool rmo = !horsRMO(services.requete.SpecialitePS);
    // Opened before anything is written: on failure the sheet keeps its previous totals.
    // Disciplines outside the references do not need the table, so they are not stopped by it.
    if (rmo &&
        db::ouvrirSurCle(services.bases.BaseDico, QStringLiteral("REGLEMENTATION_TABLE_1"), nomenclature)
            .echec()) {
        services.ihm.message(
            {QStringLiteral("Problème lors de la lecture de la table REGLEMENTATION_TABLE_1") +
                 QStringLiteral("\r\n") + QStringLiteral("Mise à jour des montants impossible."),
             QStringLiteral("Mise à jour des montants"), dialogues::Icone::Exclamation,
             dialogues::Boutons::OK});
        return;
    }
    // If this date is null, no readable date equals it, and the day's totals then hold only
    // entries whose own date cannot be read.
    const QDate dateSoins = DateDesSoins(feuille, services.ihm);

    Montant honorairesFeuille;
    Montant honorairesDate;
    feuille.Bouton_RMO = false;
    feuille.txtDepassement.clear();
    feuille.Cotation.clear();
    int lignesDuJour = 0;
    const int n = std::min<int>(feuille.NbActes, static_cast<int>(feuille.LigneActe.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const LigneActe& l = feuille.LigneActe[static_cast<std::size_t>(i)];
        // A free act and a dental forfait, which covers its act's overrun,
        // add nothing to the fees.
        const bool facture = !EstForfaitDentaire(l.CodeActe) && l.QualificatifDepense != u"G";
        // Rounded line by line: two lines of 10,004 add up to 20,00, where rounding their sum
        // would give 20,01.
        const Montant honoraires = l.MontantHonoraires.arrondiCentime();
        if (facture) honorairesFeuille += honoraires;
        if (duJour(l.DateActe, dateSoins)) {
            // The cotation lists every line of the day, free acts and forfaits included, although
            // those add nothing to the fees.
            feuille.Cotation += (lignesDuJour++ == 0 ? QString() : QStringLiteral("+ ")) + l.Cotation;
            if (facture) honorairesDate += honoraires;
            // "G" and "N" are not shown, and each other qualifier appears once: lines D, N, F, D
            // give "D+F".
            const QString qualificatif = l.QualificatifDepense == u"G" || l.QualificatifDepense == u"N"
                                             ? QString()
                                             : l.QualificatifDepense;
            if (feuille.txtDepassement.isEmpty())
                feuille.txtDepassement = qualificatif;
            else if (!qualificatif.isEmpty() && !feuille.txtDepassement.trimmed().contains(qualificatif))
                feuille.txtDepassement += u'+' + qualificatif;
        }
        // Looks at the lines of every date, not only those of the day; one act subject to the
        // references is enough.
        if (rmo && db::trouverCle(nomenclature, {l.CodeActe}) &&
            nomenclature.champ(QStringLiteral("Sujet RMO")).oui())
            feuille.Bouton_RMO = true;
    }
    nomenclature.fermer();
    feuille.Montant_reglement = FormatMontantGroupe(honorairesFeuille);
    feuille.Montant_reglement_Date = FormatMontantGroupe(honorairesDate);

    feuille.TotalID = Montant();
    Montant forfaitDate;
    for (std::int32_t i = 1; i <= feuille.NbLignesID && i < static_cast<std::int32_t>(feuille.LigneID.size());
         ++i) {
        const IndemniteDeplacement& e = feuille.LigneID[static_cast<std::size_t>(i)];
        // Converted and rounded before use, so the day's fee and the sheet's total rest on the
        // same amount.
        const Montant montant =
            ConversionEuroPartiel(e.Montant, 0, feuille.EuroPartiel, feuille.MonnaieFSE).auCentime();
        // One flat fee a day: a later entry of the day takes the place of an
        // earlier one.
        if (duJour(e.Date, dateSoins)) forfaitDate = montant;
        // The sheet's total adds every entry, even one replaced in the day's figure: fees of 4,00
        // then 5,00 on the same day count 5,00 for the day and 9,00 here.
        feuille.TotalID += montant;
    }
    // Follows the amount retained for the day, so a last entry of zero gives 0 even after a
    // non-zero one.
    feuille.Forfait = forfaitDate.estNul() ? 0 : 1;

    Montant kilometresDate;
    Kilometres genres[] = {
        {feuille.LigneIK1, feuille.NbLignesIK1, feuille.KM1, feuille.TotalIK1, feuille.Total_km1},
        {feuille.LigneIK2, feuille.NbLignesIK2, feuille.KM2, feuille.TotalIK2, feuille.Total_km2},
        {feuille.LigneIK3, feuille.NbLignesIK3, feuille.KM3, feuille.TotalIK3, feuille.Total_km3},
    };
    for (Kilometres& g : genres) {
        g.km.clear();
        g.total = Montant();
        for (std::int32_t i = 1; i <= g.nb && i < static_cast<std::int32_t>(g.lignes.size()); ++i) {
            const IndemniteKilometrique& e = g.lignes[static_cast<std::size_t>(i)];
            const MontantExact tarif =
                ConversionEuroPartiel(e.Montant, 1, feuille.EuroPartiel, feuille.MonnaieFSE);
            // Rounded after the multiplication, so that the rounding error is not multiplied by
            // the distance: a tariff of 0,304 over 10 km gives 3,04, not 3,00.
            const Montant montant = tarif.fois(e.NbKm).auCentime();
            // Every entry of the day counts: two journeys of the same day are
            // two allowances, as the kilometres shown add up.
            if (duJour(e.Date, dateSoins)) {
                kilometresDate += montant;
                // The text itself serves as the counter: empty reads as 0, so 12 then 8 km give
                // "20", and a day without entry stays empty.
                g.km = QString::number(g.km.toLongLong() + e.NbKm);
            }
            g.total += montant;
        }
        g.totalAffiche = FormatMontantGroupe(g.total);
    }

    feuille.TotalDuFeuille =
        honorairesFeuille + feuille.TotalIK1 + feuille.TotalIK2 + feuille.TotalIK3 + feuille.TotalID;
    feuille.TotalDuDate = honorairesDate + kilometresDate + forfaitDate;
    // Reads the two totals just stored, so it must come after them.
    AfficherMontantsTotaux(feuille, services.requete);

    // Element 0 is left out of the sums above, which start at 1; here its code is the one used.
    if (!feuille.LigneID.empty()) feuille.modif_forfait = feuille.LigneID.front().Code;
    for (std::size_t k = 0; k < 3; ++k)
        if (!genres[k].lignes.empty()) feuille.modif_km[k] = genres[k].lignes.front().Code;

    // Back to 0 first, so that a date of care without a matching entry does not keep the value of
    // the previous one.
    feuille.Code_LIEU = 0;
    for (const QString& date : feuille.DatesSurPlace)
        if (duJour(date, dateSoins)) feuille.Code_LIEU = 1;
}

// The conversion works on local copies: TotalDuFeuille and TotalDuDate keep their values, and
// calling this again does not convert them twice.
void AfficherMontantsTotaux(FeuilleSoins& feuille, const EtatRequete& requete) {
    Montant feuilleDu = feuille.TotalDuFeuille;
    Montant dateDu = feuille.TotalDuDate;
    const std::int16_t monnaieTarifs = MonnaieCourante(requete);
    if (monnaieTarifs == kMonnaieFranc && feuille.MonnaieFSE != monnaieTarifs && !feuille.EuroPartiel) {
        feuilleDu = ConvertirFrancEuro(feuilleDu, 1);
        dateDu = ConvertirFrancEuro(dateDu, 1);
    }
    feuille.DU = FormatMontantGroupe(feuilleDu);
    feuille.DU_Date = FormatMontantGroupe(dateDu);
}

// With a total of 50, 35 for the compulsory insurer and 10 for the complementary one, modes 1 to 4
// give 50, 15, 5 and 40. Any other mode gives 0.
Montant GetPartPatient(const FeuilleSoins& feuille) {
    Montant part;
    switch (feuille.ModeTiersPayant) {
    case 1:
        part = feuille.TotalFSE;
        break;
    case 2:
        part = feuille.TotalFSE - feuille.TotalAMO;
        break;
    case 3:
        part = feuille.TotalFSE - feuille.TotalAMO - feuille.TotalAMC;
        break;
    case 4:
        part = feuille.TotalFSE - feuille.TotalAMC;
        break;
    default:
        return {};
    }
    // The insurers' parts may exceed the total: 30 less 21 less 10 would be -1, and the patient is
    // shown 0.
    return part < Montant() ? Montant() : part;
}
