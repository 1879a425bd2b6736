/*
 * Turns the act typed on a care sheet, feuille.ActeSaisi, into a new priced line of that sheet.
 * TarificationActe finds the act in CODES ACTES, appends the line, writes its cotation, reads its
 * rates, then settles the excess, majorations and indicators before the amounts are computed. The
 * typed act is also working state: answers from dialogs are written back into it and read by later
 * steps, so the order of the steps matters. The Saisie functions open the dialogs and return the
 * indicator texts, empty when there is nothing to record.
 */
#include "tariff/TarificationActe.h"

#include "common/EtatRequete.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/DialoguesTarification.h"
#include "tariff/EtatTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/FormatsActes.h"
#include "tariff/LignesFeuille.h"
#include "tariff/Majorations.h"
#include "tariff/ServicesReglementation.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarifsActes.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kSautLigne = QStringLiteral("\r\n");
const QString kTitre = QStringLiteral("Recherche du tarif");

// A date text rewritten "DD/MM/YYYY"; empty when it is no date.
QString dateEcrite(const QString& texte) {
    const QDate d = LireDateTexte(texte);
    return d.isValid() ? FormatJJMMAAAA(d) : QString();
}

// "DD/MM/YYYY" as "DDMMYYYY"; empty when it is no date.
QString dateSur8(const QString& texte) {
    const QDate d = LireDateTexte(texte);
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString();
}

// The coefficient divided by the divisor typed with it, to the hundredth,
// half away from zero.
Taux diviser(Taux coefficient, std::int16_t diviseur) {
    // Millionths divided by the divisor times 10000 give hundredths: 10 divided by 3 is 10000000 /
    // 30000, rounded to 333, so 3.33. The divisor must not be zero; ecrireCotation calls this only
    // above 1.
    const std::int64_t centiemes =
        arrondi::demiLoinDeZero(coefficient.millioniemes(), static_cast<std::int64_t>(diviseur) * 10000);
    return Taux::depuisMillioniemes(centiemes * 10000);
}

// The cotation text of the line: quantity when above 1, key letter,
// complement, coefficient as typed (not when it writes as 1), divisor.
void ecrireCotation(LigneActe& l, std::int16_t diviseur) {
    // With quantity 2, key letter K, complement N, a coefficient formatted as "15" and divisor 2,
    // the text is "2K N15/2" and the line's coefficient becomes 7.5.
    QString cotation = l.CodeActe;
    if (l.Complement == u"N" || l.Complement == u"F") cotation += u' ' + l.Complement;
    // Formatted before the division below, because the cotation shows the coefficient as typed
    // while the line keeps the divided one.
    const QString coefficient = FormatCoefficient(l.Coefficient, true);
    QString suite;
    // A divisor of -1 stands for a typed "/0": the coefficient is reset instead of divided.
    // Divisors 0 and 1 leave it unchanged and add no suffix.
    if (diviseur == -1) {
        l.Coefficient = Taux();
        suite = QStringLiteral("/0");
    } else if (diviseur > 1) {
        l.Coefficient = diviser(l.Coefficient, diviseur);
        suite = u'/' + QString::number(diviseur);
    }
    if (coefficient != u"1") cotation += coefficient;
    cotation += suite;
    if (l.Quantite > 1) cotation.prepend(QString::number(l.Quantite));
    l.Cotation = cotation;
}

bool codePrixDateTarif(const QString& code) {
    return code == u"SPR" || code == u"SC" || code == u"PRO" || code == u"SCM";
}

// A visit of a general practitioner whose coefficient is one of the
// home-care majoration's.
bool questionMaintienDomicile(const LigneActe& l, const FeuilleSoins& feuille) {
    static const Taux coefficients[] = {Taux::depuisFraction(155, 100), Taux::depuisFraction(15, 10),
                                        Taux::depuisFraction(146, 100)};
    // The coefficient compared is the one left after ecrireCotation, so 3 typed with divisor 2
    // matches 1.5. The match is exact, and a night or Sunday and holiday majoration rules the
    // question out.
    const std::int16_t index = feuille.ActeSaisi.IndexMajoration;
    if (l.CodeActe != u"V" || feuille.SpecialitePSFeuille != 1 || index == kMajorationNuit ||
        index == kMajorationDimancheFerie)
        return false;
    return std::find(std::begin(coefficients), std::end(coefficients), l.Coefficient) !=
           std::end(coefficients);
}

// The radiology approval of an imaging act: the one already given, else
// the equipment chosen when the practice has several, else its only one.
void agrementRadio(FeuilleSoins& feuille, LigneActe& l, const ServicesTarification& services) {
    ActeSaisi& acte = feuille.ActeSaisi;
    if (!acte.AgrementRadio.isEmpty()) {
        l.AgrementRadio = acte.AgrementRadio;
    } else if (feuille.radio.size() > 1) {
        // A cancelled choice gives an empty approval, which is kept as empty, so the next imaging
        // act asks again.
        l.AgrementRadio = services.fenetres.F_VIT_Z().value_or(QString());
        // The next imaging act of the sheet takes it without asking.
        acte.AgrementRadio = l.AgrementRadio;
    } else if (feuille.radio.size() == 1) {
        l.AgrementRadio = feuille.radio.front();
    }
}

} // namespace

// Returns false only before NbActes is raised: table not opened, act not found, or no line for the
// dental flat fee. Past that point it returns true, even when a dialog is cancelled.
bool TarificationActe(FeuilleSoins& feuille, EtatTarification& etat, const ServicesTarification& services) {
    ActeSaisi& acte = feuille.ActeSaisi;
    db::Recordset rs;
    if (db::Erreur e = db::ouvrirSurCle(services.bases.BaseGroupe, QStringLiteral("CODES ACTES"), rs);
        e.echec()) {
        services.ihm.message({QStringLiteral("Erreur N° ") + QString::number(e.numero) +
                                  QStringLiteral(" pendant l'ouverture de la table 'CODES ACTES'") +
                                  kSautLigne + e.description,
                              kTitre, Icone::Exclamation, Boutons::OK});
        return false;
    }
    if (db::Erreur e = rs.chercher(QStringLiteral("="), {acte.ActePS.trimmed()});
        e.echec() || rs.aucuneCorrespondance()) {
        services.ihm.message({QStringLiteral("Acte ") + acte.ActePS +
                                  QStringLiteral(" inconnu de la table 'CODES ACTES'") + kSautLigne +
                                  (e.echec() ? e.description : QString()),
                              kTitre, Icone::Exclamation, Boutons::OK});
        return false;
    }
    const QString lettre = rs.champ(QStringLiteral("Lettre Clef")).texte().trimmed();

    // The flat fee is settled before this act takes its number, since AjoutForfaitDentaire
    // receives the sheet and may change it. LigneRattachee at 0 means no line is attached yet; the
    // number obtained is used by LierForfaitDentaire further down.
    if (EstForfaitDentaire(lettre) && acte.LigneRattachee == 0) {
        acte.LigneRattachee = AjoutForfaitDentaire(feuille, services.ihm, lettre, dateEcrite(acte.DateActe));
        if (acte.LigneRattachee == 0) return false;
    }

    ++feuille.NbActes;
    const std::int16_t n = feuille.NbActes;
    DimensionneActes(feuille, n, true, true);
    // The count is raised first and then used as the index, so the first act sits at index 1. The
    // reference is bound only after DimensionneActes has been called for n.
    LigneActe& l = feuille.LigneActe[static_cast<std::size_t>(n)];
    l.Coefficient = acte.Coefficient;
    l.Quantite = acte.Quantite;
    l.ActePS = acte.ActePS.trimmed();
    l.CodeActe = lettre;
    l.DateActe = dateEcrite(acte.DateActe);
    l.DateFinTraitement = dateEcrite(acte.DateFinTraitement);
    // An end date that is missing or unreadable falls back to the act's date, so orthodontics,
    // priced at the end of the treatment, still has a date.
    if (l.DateFinTraitement.isEmpty()) l.DateFinTraitement = l.DateActe;

    if (l.CodeActe == u"Z" || l.CodeActe == u"ZN") agrementRadio(feuille, l, services);

    l.Complement = acte.IndexMajoration == kMajorationNuit            ? QStringLiteral("N")
                   : acte.IndexMajoration == kMajorationDimancheFerie ? QStringLiteral("F")
                                                                      : QString();
    l.QualificatifDepense = acte.QualificatifDepense;
    // Needs the quantity, key letter, complement and coefficient already set on the line. It may
    // divide l.Coefficient, while acte.Coefficient keeps the typed value for the prior agreement
    // check.
    ecrireCotation(l, acte.Diviseur);

    // A dental professional prices prosthesis and conservative care at the
    // sheet's latest act date and orthodontics at the end of the treatment.
    QDate dateTarif = LireDateTexte(l.DateActe);
    if (EstSpecialiteDentaire(feuille.SpecialitePSFeuille, false)) {
        // The new line already has its date here, so the sheet passed to DerniereDateActe includes
        // it.
        feuille.DateTarif = DerniereDateActe(feuille);
        if (l.CodeActe == u"TO" || l.CodeActe == u"ORT")
            dateTarif = LireDateTexte(l.DateFinTraitement);
        else if (codePrixDateTarif(l.CodeActe))
            dateTarif = feuille.DateTarif;
    }
    // Reads from the row found at the start, so rs must stay open and positioned until here; it is
    // closed once the rates are read.
    LireTarifActe(rs, dateTarif, l.MontantUnitaire, l.BaseSecuUnitaire);
    // A context starting with "0" takes the base from LireTarifAutorite, at the act's own date
    // rather than dateTarif. An empty context takes the base read from CODES ACTES.
    if (feuille.TexteContexteFSE.startsWith(u'0'))
        l.BaseRemboursement =
            LireTarifAutorite(services.bases.BaseDico, services.ihm, l.CodeActe, feuille.SpecialitePSFeuille,
                              feuille.TexteContexteFSE, LireDateTexte(l.DateActe));
    else
        l.BaseRemboursement = l.BaseSecuUnitaire;
    rs.fermer();
    // Only BaseUnitaire is rounded to the cent; BaseRemboursement keeps the value as read.
    l.BaseUnitaire = l.BaseRemboursement.arrondiCentime();

    if (questionMaintienDomicile(l, feuille) &&
        services.ihm.message({QStringLiteral("Le coefficient ") + l.Coefficient.texte() +
                                  QStringLiteral(" de l'acte V concerne t'il une MMD ?") + kSautLigne +
                                  QStringLiteral("(si oui, le montant sera arrondi au franc inférieur)"),
                              QStringLiteral("Majoration de Maintien à Domicile ?"), Icone::Question,
                              Boutons::OuiNon}) == dialogues::Reponse::Oui)
        l.IndicateursCalcul |= kCalculMajorationMaintienDomicile;

    // A typed total replaces the typed excess: total less unit amount times coefficient times
    // quantity, rounded once at the end and never below zero. With a unit amount of 20,
    // coefficient 1.5 and quantity 1, a total of 50 gives 20 and a total of 25 gives 0. A zero
    // coefficient leaves the excess as typed. The total is then cleared so that it is not applied
    // again.
    if (!acte.TotalDepense.estNul()) {
        if (!l.Coefficient.estNul()) {
            const Montant depassement = (MontantExact(acte.TotalDepense) -
                                         MontantExact(l.MontantUnitaire).fois(l.Coefficient).fois(l.Quantite))
                                            .enMontant(Arrondi::DemiLoinDeZero);
            acte.Depassement = depassement > Montant() ? depassement : Montant();
        }
        acte.TotalDepense = Montant();
    }

    CalculMajorationActe(feuille, services, n, acte.IndexMajoration, acte.TarifMajorationNuit,
                         acte.TarifMajorationFerie);
    l.MontantDepassement = acte.Depassement.arrondiCentime();
    // -1 means no exemption code and gives an empty text, whereas 0 is written as "0".
    l.CodeExoSpecif = acte.CodeExoSpecif == -1 ? QString() : QString::number(acte.CodeExoSpecif);

    if (!acte.SousTraitant.isEmpty()) {
        // "?" asks for the details in the dialog, and the answer replaces it in the typed act.
        // This must come before the prior agreement check, which reads the discipline from that
        // text; an empty answer leaves the sheet's own discipline in force.
        if (acte.SousTraitant == u"?")
            acte.SousTraitant = SaisieInfosSousTraitant(services, {}, acte.CodeActe);
        if (!acte.SousTraitant.isEmpty()) l.IndicateurST = acte.SousTraitant;
    }
    if (acte.EntentePrealable.isEmpty()) {
        // The performer's discipline decides when another professional did
        // the act.
        std::int16_t specialite = feuille.SpecialitePSFeuille;
        if (!acte.SousTraitant.isEmpty())
            specialite =
                static_cast<std::int16_t>(ConvertirEntier(acte.SousTraitant.mid(9, 2), INT16_MIN, INT16_MAX));
        // Uses the typed coefficient, not the divided one. An unreadable table does not equal
        // kTable6Listee, so no agreement is asked for in that case.
        if (ControleTable6(services.bases.BaseDico, services.ihm, acte.CodeActe, specialite,
                           acte.Coefficient) == kTable6Listee)
            acte.EntentePrealable = QStringLiteral("?");
    }
    if (!acte.EntentePrealable.isEmpty()) {
        // The dialog starts with a blank code and the act's date, for example " 05031999" for 5
        // March 1999.
        if (acte.EntentePrealable == u"?")
            acte.EntentePrealable =
                SaisieEntentePrealable(etat, services, u' ' + dateSur8(l.DateActe), acte.CodeActe);
        if (!acte.EntentePrealable.isEmpty()) l.IndicateurEP = acte.EntentePrealable;
    }
    if (acte.CodeActe == u"FTN" || acte.CodeActe == u"FTR")
        l.IndicateurFT = acte.CodeDMT.isEmpty() ? SaisieComplementPrestation(etat, services) : acte.CodeDMT;
    if (!acte.NumeroDent.isEmpty()) l.IndicateurDT = acte.NumeroDent;
    if (EstForfaitDentaire(l.CodeActe)) LierForfaitDentaire(feuille, n, acte.LigneRattachee);

    // Called once the rates, excess, majorations and flat fee link of line n are in place.
    CalculMontantsActes(feuille, n);
    return true;
}

QString SaisieEntentePrealable(EtatTarification& etat, const ServicesTarification& services,
                               const QString& TexteInitial, const QString& ActeConcerne) {
    EntentePrealable& e = etat.Entente;
    if (!TexteInitial.isEmpty()) {
        // The text is one character of code, eight of date as DDMMYYYY, then the identifier: "
        // 05031999" gives a blank code, 05/03/1999 and no identifier.
        e.CodeEntentePrealable = TexteInitial.left(1);
        const QString jjmmaaaa = TexteInitial.mid(1, 8);
        const QString date = jjmmaaaa.left(2) + u'/' + jjmmaaaa.mid(2, 2) + u'/' + jjmmaaaa.mid(4);
        e.DateEntentePrealable = date == u"//" ? QString() : date;
        e.IdEntentePrealable = TexteInitial.mid(9);
    } else {
        // Without an initial text the previous act's entry is cleared, as etat.Entente outlives
        // the call.
        e = EntentePrealable();
    }
    etat.EntenteSaisie = 1;
    if (!services.fenetres.F_VIT_ENT(e, ActeConcerne.trimmed())) etat.EntenteSaisie = 0;
    // Code 9 returns an empty text like a cancelled dialog, but EntenteSaisie stays at 1, which
    // tells the two apart.
    if (etat.EntenteSaisie == 0 || e.CodeEntentePrealable == u"9") return {};
    // Rebuilds the layout read above. The slashes are removed from a copy, so the date in
    // etat.Entente keeps them.
    return e.CodeEntentePrealable + QString(e.DateEntentePrealable).remove(u'/') + e.IdEntentePrealable;
}

QString SaisieInfosSousTraitant(const ServicesTarification& services, const QString& TexteInitial,
                                const QString& ActeConcerne) {
    // The dialog takes the act first and the initial text second, the reverse of this function's
    // own order.
    return services.fenetres.SaisieSousTraitant(ActeConcerne, TexteInitial);
}

QString SaisieComplementPrestation(EtatTarification& etat, const ServicesTarification& services) {
    ComplementPrestation& a = etat.Agrement;
    services.fenetres.F_VIT_DMT(a);
    // The dialog's outcome is judged by the type alone: without one, nothing is recorded.
    if (a.TypeAgrement.isEmpty()) return {};
    const QString date = dateSur8(a.DateAgrement);
    a.NumeroAgrement.truncate(17);
    // Eight spaces replace a missing or invalid date so that the number still starts at the same
    // position, right after the type and date. The number was cut to 17 characters in
    // etat.Agrement itself.
    return a.TypeAgrement + (date.isEmpty() ? QString(8, u' ') : date) + a.NumeroAgrement;
}
