/*
 * Guards the date of care and keeps the tariffs in step with it. Entering the date box warns when
 * the date shown already has a cotation or travel; leaving it either stores the new date and
 * reselects the tariffs, or restores the last accepted date. Picking a row in the date list
 * reselects the tariffs as well, then recalculates the amounts. The last two functions only read
 * the act lines, numbered from 1 to NbActes.
 */
#include "caresheet/SaisieDates.h"

#include "caresheet/NombresFeuille.h"
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "tariff/MontantsFeuille.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarifsActes.h"

namespace {

// The travel flat fee's tariff at the date shown, in euros when the sheet
// converts francs.
void rappelForfait(FeuilleSoins& f) {
    f.rappel_ID =
        FormatMontant2(ConversionEuroPartiel(f.LigneID.at(0).Montant, 0, f.EuroPartiel, f.MonnaieFSE)
                           .auCentime(Arrondi::DemiLoinDeZero));
}

bool nonNul(const QString& km) {
    return !TauxEnTete(km).estNul();
}

} // namespace

bool Date_GotFocus(ContexteExecution& ctx) {
    const FeuilleSoins& f = Feuille(ctx);
    // The third line counts once rounded to whole kilometres, as typed
    // values are stored.
    const bool km3 = TauxEnTete(f.KM3).entier() != 0;
    // Any non-zero KM1 or KM2 is enough to warn, even 0,4, whereas 0,4 in KM3 rounds to 0 and does
    // not count.
    if (f.Cotation.isEmpty() && f.Forfait == 0 && !nonNul(f.KM1) && !nonNul(f.KM2) && !km3) return false;
    ctx.ihm().message(
        {QStringLiteral("Pour modifer la date de la Feuille de Soins, il faut annuler la cotation "
                        "en cours ") +
             u'\r' + QStringLiteral("(Prise en compte de la date d'application des Tarifs)"),
         QStringLiteral("Attention"), dialogues::Icone::Information, dialogues::Boutons::OK, 0});
    return true;
}

bool Date_LostFocus(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    // The parser works on a copy, so f.Date changes only once the outcome is known.
    QString texte = f.Date;
    if (AnalyseSaisieDate(texte, QStringLiteral("Date des soins"), 0, ctx.dialogues.get(), ctx.horloge) !=
        kDateAcceptee) {
        f.Date = f.DateSoinsInitiale;
        return false;
    }
    f.Date = texte;
    // The accepted date becomes the one restored at the next refusal. Both fields are set before
    // the tariffs are chosen, since DateDesSoins is given the sheet.
    f.DateSoinsInitiale = texte;
    AppliqueTarifsALaDate(f, Tarification(ctx), DateDesSoins(f, ctx.ihm()));
    // Has to follow the tariff selection, because it displays the amount held in LigneID.
    rappelForfait(f);
    return true;
}

void Date_KeyDown(ContexteExecution& ctx, std::int16_t touche, std::int16_t majuscule) {
    FeuilleSoins& f = Feuille(ctx);
    if (f.Date.trimmed().isEmpty()) return;
    f.Date = DateFlecheHautBas(f.Date, touche, majuscule, ctx.horloge);
}

void fpDate_Selection(ContexteExecution& ctx) {
    FeuilleSoins& f = Feuille(ctx);
    // The flag stops a row change made by the program from triggering a recalculation; the bounds
    // reject an absent selection.
    if (f.MajListeDatesEnCours == 1 || f.fpDateSelection < 0 || f.fpDateSelection >= f.fpDate.size()) return;
    AppliqueTarifsALaDate(f, Tarification(ctx), DateDesSoins(f, ctx.ihm()));
    rappelForfait(f);
    MiseAJourMontants(f, ServicesTarificationDe(ctx));
}

QDate GetFirstDateEP(const FeuilleSoins& f) {
    QDate premiere;
    for (int i = 1; i <= f.NbActes && static_cast<std::size_t>(i) < f.LigneActe.size(); ++i) {
        const QString& ep = f.LigneActe[static_cast<std::size_t>(i)].IndicateurEP;
        if (ep.isEmpty()) continue;
        // Skips one leading character, then reads eight as DDMMYYYY: "X05032024" gives
        // "05/03/2024". Text that makes no valid date is passed over.
        const QString d = ep.mid(1, 8);
        const QDate date = LireDateTexte(d.mid(0, 2) + u'/' + d.mid(2, 2) + u'/' + d.mid(4, 4));
        if (date.isValid() && (!premiere.isValid() || date < premiere)) premiere = date;
    }
    return premiere;
}

bool TestCompatibiliteDatesAvecPassageEuro(const FeuilleSoins& f) {
    const QDate euro(2002, 1, 1);
    int avant = 0;
    int apres = 0;
    for (int i = 1; i <= f.NbActes && static_cast<std::size_t>(i) < f.LigneActe.size(); ++i) {
        const QDate d = LireDateTexte(f.LigneActe[static_cast<std::size_t>(i)].DateActe);
        if (d.isValid() && d < euro)
            ++avant;
        else
            ++apres;
    }
    // Acts on 31/12/2001 and 01/01/2002 give one on each side, hence false. A sheet without acts
    // gives true.
    return avant == 0 || apres == 0;
}
