/*
 * Takes the act held in the sheet's ActeSaisi through its checks and on to its pricing.
 * ControleDatesActe leads: dates, age, majoration and coefficient are checked in turn, and the
 * first refusal returns false before TarificationActe is reached. Once the act is priced, the
 * radiology majorations and the tariffs at the act's date are applied to the same sheet and state.
 * ControleCoefficient can also be called alone with a code and a coefficient text, and DemandeActe
 * separately lets the user pick an act through the dialog services.
 */
#include "tariff/ControlesActe.h"

#include "common/DatesSaisies.h"
#include "common/EtatRequete.h"
#include "foundation/Monnaie.h"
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
#include "tariff/MajorationsRadio.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarificationActe.h"
#include "tariff/TarifsActes.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;

const QString kSautLigne = QStringLiteral("\r\n");

// The constant false lets a check show its message and refuse in a single return statement.
bool refuser(const ServicesTarification& services, const QString& texte, const QString& titre, Icone icone) {
    services.ihm.message({texte, titre, icone, Boutons::OK});
    return false;
}

bool attention(const ServicesTarification& services, const QString& texte) {
    return refuser(services, texte, QStringLiteral("Attention"), Icone::Information);
}

// The end of an orthodontic treatment of a dentist: typed, not before the
// act; nothing typed, the act's date.
bool controleFinTraitement(ActeSaisi& acte, const QDate& dateActe, const ServicesTarification& services) {
    const QString titre = QStringLiteral("Saisie incorrecte");
    // No dialog layer is passed to the analysis here, unlike for the act's date: the refusals are
    // shown by this function.
    switch (AnalyseSaisieDate(acte.DateFinTraitement, QStringLiteral("Date de fin de traitement"), 1, nullptr,
                              services.horloge)) {
    case kDateAcceptee:
        // The comparison is strict, so a treatment may end on the day of the act.
        if (dateActe > LireDateTexte(acte.DateFinTraitement))
            return refuser(services,
                           QStringLiteral("La date de fin de traitement ne peut être antérieure à la date "
                                          "d'exécution de l'acte."),
                           titre, Icone::Exclamation);
        return true;
    case kDateAbsente:
        acte.DateFinTraitement = acte.DateActe;
        return true;
    default:
        return refuser(services, QStringLiteral("Date de fin de traitement non valide."), titre,
                       Icone::Exclamation);
    }
}

// The acts that depend on the beneficiary's age. The age is the difference
// of the year numbers, taken in the year of the act: a sheet entered later
// bills what the patient's age allowed on the day of care.
bool controleAge(const QString& code, const FeuilleSoins& feuille, const QDate& dateActe,
                 const ServicesTarification& services) {
    static const QStringList parcours = {QStringLiteral("HCS"), QStringLiteral("MTD"), QStringLiteral("MTH"),
                                         QStringLiteral("MTU"), QStringLiteral("MTN"), QStringLiteral("MTO"),
                                         QStringLiteral("MTR")};
    const bool mcs = code == u"MCS";
    const bool mpj = code == u"MPJ";
    const bool estParcours = parcours.contains(code);
    if (!mcs && !mpj && !estParcours) return true;
    // Only the years count: for a birth on 31/12/2008 and an act on 01/01/2024, the age is 2024 -
    // 2008 = 16.
    const QDate naissance = LireDateTexte(feuille.DateNaissancePatient);
    // A birth date that cannot be read refuses the act, as a comparison that
    // cannot be made does.
    const int age = naissance.isValid() ? dateActe.year() - naissance.year() : -1;
    // Validity needs its own test: the age of -1 given to an unreadable birth date would pass the
    // MPJ check, since -1 > 16 is false. At exactly 16, all three checks pass.
    const bool valide = naissance.isValid();
    if (mcs && (!valide || age < 16))
        return attention(services,
                         QStringLiteral("Le bénéficiaire des soins doit être agé de plus de 16 ans pour "
                                        "un acte MCS !"));
    if (mpj && (!valide || age > 16))
        return attention(services,
                         QStringLiteral("Le bénéficiaire des soins doit être agé de moins de 16 ans "
                                        "pour un acte MPJ !"));
    if (estParcours && (!valide || age < 16))
        return attention(services, QStringLiteral("Le dispositif Parcours des Soins n'est pas prévu pour un "
                                                  "bénéficiaire agé de moins de 16 ans !"));
    return true;
}

// A medical auxiliary's fractional act on the day of the sheet's last line,
// when a line of that day already carries a night or holiday complement,
// is priced without majoration.
void majorationActeFractionne(FeuilleSoins& feuille, const ServicesTarification& services) {
    ActeSaisi& acte = feuille.ActeSaisi;
    if (services.requete.CategoriePS != u"AM") return;
    if (acte.IndexMajoration != kMajorationNuit && acte.IndexMajoration != kMajorationDimancheFerie) return;
    // Lines are numbered from 1, so the last usable index is the size minus 1; the smaller of that
    // and NbActes avoids reading past the end. The size is converted to int before the
    // subtraction, so an empty container gives -1 and the function returns.
    const int n = std::min<int>(feuille.NbActes, static_cast<int>(feuille.LigneActe.size()) - 1);
    if (n < 1) return;
    // The days are compared as texts, so they match only when written the same way.
    const QString& dernierJour = feuille.LigneActe[static_cast<std::size_t>(n)].DateActe;
    for (int i = 1; i <= n; ++i) {
        const LigneActe& l = feuille.LigneActe[static_cast<std::size_t>(i)];
        if (l.DateActe != dernierJour || (l.Complement != u"N" && l.Complement != u"F")) continue;
        // A divisor of -1 or of 2 and more makes the act fractional; 0 and 1 do not. The first
        // line found with a complement settles the matter, whether the majoration is removed or
        // not.
        if (acte.Diviseur < 0 || acte.Diviseur > 1) acte.IndexMajoration = kSansMajoration;
        return;
    }
}

// A coefficient bound of the regulation: a number column, or a text.
std::optional<Taux> borne(const db::Valeur& v) {
    // A null or blank column means no bound, which the caller must tell apart from a bound of 0.
    if (v.estNul() || v.texte().trimmed().isEmpty()) return std::nullopt;
    return Taux::lire(v.texte());
}

} // namespace

// True only when the act passed the checks and was priced. The checks also write to the act:
// DateFinTraitement and IndexMajoration may already have changed when a later step refuses, and
// nothing restores them.
bool ControleDatesActe(FeuilleSoins& feuille, EtatTarification& etat, const ServicesTarification& services) {
    ActeSaisi& acte = feuille.ActeSaisi;
    // An absent date refuses the act as well: only kDateAcceptee goes on, so the later checks can
    // rely on a date having been entered.
    if (AnalyseSaisieDate(acte.DateActe, QStringLiteral("Date d'exécution de l'acte"), 0, &services.ihm,
                          services.horloge) != kDateAcceptee)
        return false;
    const QDate dateActe = LireDateTexte(acte.DateActe);

    const QString lettre = acte.CodeActe.trimmed();
    if ((lettre == u"TO" || lettre == u"ORT") &&
        EstSpecialiteDentaire(services.requete.SpecialitePS, false)) {
        if (!controleFinTraitement(acte, dateActe, services)) return false;
    } else {
        // For any other act the end date follows the act's date, replacing whatever the field
        // held.
        acte.DateFinTraitement = acte.DateActe;
    }

    // With the next check this keeps the order prescription, act, elaboration, equal days allowed:
    // 02/03, 05/03 and 05/03 pass. A prescription date that cannot be read refuses the act, unless
    // the flag or speciality 21 skips this check.
    if (!feuille.SansControlePrescription && feuille.SpecialitePSFeuille != 21) {
        const QDate prescription = LireDateTexte(feuille.DatePrescription);
        if (!prescription.isValid() || prescription > dateActe)
            return attention(services,
                             QStringLiteral("La date d'exécution des soins ne peut être antérieure à la "
                                            "date de prescription."));
    }
    // This bound has no exemption: the elaboration date must be readable for every act.
    const QDate elaboration = LireDateTexte(feuille.DateElaboration);
    if (!elaboration.isValid() || dateActe > elaboration)
        return attention(services, QStringLiteral("La date d'élaboration de la Feuille de Soins ne peut être "
                                                  "antérieure à la date d'exécution des Actes."));
    if (!controleAge(acte.CodeActe, feuille, dateActe, services)) return false;

    // Must come before the majoration check below: when it resets the index to kSansMajoration,
    // that check no longer applies, and the pricing sees the act without majoration.
    majorationActeFractionne(feuille, services);

    // The check takes the coefficient as text, shows it in its question and reads it back for the
    // comparison, so the formatted value is the one tested.
    const QString coefficient = FormatCoefficient(acte.Coefficient, false);
    if (!ControleCoefficient(services, acte.CodeActe, coefficient)) return false;
    if ((acte.IndexMajoration == kMajorationNuit || acte.IndexMajoration == kMajorationDimancheFerie) &&
        !ControleMajorations(feuille, services, acte.CodeActe, acte.IndexMajoration))
        return false;

    // An act the pricing could not add is no act added: the caller must not
    // go on as if the sheet held it.
    if (!TarificationActe(feuille, etat, services)) return false;
    // acte refers to the sheet's own ActeSaisi, so the coefficient passed is the one it holds
    // after the pricing.
    if (acte.MajorationsRadio != 0) MajorationRadio(feuille, etat, services, acte.Coefficient);

    // Needed only when the act's day differs from the sheet's date of care. The block reads
    // LigneID.front(), so LigneID must hold at least one element.
    if (dateActe != DateDesSoins(feuille, services.ihm)) {
        AppliqueTarifsALaDate(feuille, etat, dateActe);
        // Converted to the cent or left as it is: the money type holds it exactly.
        const Montant tarif =
            ConversionEuroPartiel(feuille.LigneID.front().Montant, 0, feuille.EuroPartiel, feuille.MonnaieFSE)
                .enMontant(Arrondi::DemiPair);
        // The amount goes through an exact fraction, its dixMilliemes() over the scale of Montant,
        // to get its text without a floating-point step.
        feuille.rappel_ID = Taux::depuisFraction(tarif.dixMilliemes(), Montant::kEchelle).texte();
    }
    return true;
}

bool ControleCoefficient(const ServicesTarification& services, const QString& CodeActe,
                         const QString& Coefficient) {
    db::Recordset rs;
    // A table that cannot be read does not block the entry: the user is warned and the coefficient
    // accepted.
    if (db::ouvrirSurCle(services.bases.BaseDico, QStringLiteral("Reglementation_TABLE_4"), rs).echec()) {
        services.ihm.message(
            {QStringLiteral("Impossible de lire la table 'Reglementation_TABLE_4' pour vérifier "
                            "la valeur du coefficient."),
             QStringLiteral("Règle Tarification R7"), Icone::Exclamation, Boutons::OK});
        return true;
    }
    if (!db::trouverCle(rs, {CodeActe})) return true;
    const std::optional<Taux> minimum = borne(rs.champ(QStringLiteral("Coef Valeur Debut")));
    // The minimum decides whether the row applies at all: without it the maximum is not looked at.
    if (!minimum) return true;
    const std::optional<Taux> maximum = borne(rs.champ(QStringLiteral("Coef Valeur Fin")));
    // Both bounds are already held as values, so the table can be closed before the question,
    // which may wait on the user for long.
    rs.fermer();
    // A text that cannot be read is compared as a default Taux instead of being refused.
    const Taux coefficient = Taux::lire(Coefficient).value_or(Taux());
    QString verdict;
    // Both bounds are inclusive: with a minimum of 1 and a maximum of 5, 0.5 and 6 raise the
    // question, while 1 and 5 pass.
    if (*minimum > coefficient) verdict = QStringLiteral("inférieure au minimum");
    // A row without maximum bounds nothing above: reading its empty maximum
    // as 0 would question every coefficient.
    if (maximum && !(*maximum >= coefficient)) verdict = QStringLiteral("supérieure au maximum");
    if (verdict.isEmpty()) return true;
    // Out of bounds is not a refusal in itself: the user may confirm the coefficient, and only Oui
    // accepts it.
    return services.ihm.message(
               {QStringLiteral("La valeur du coefficient de l'acte ") + CodeActe + QStringLiteral(" est ") +
                    verdict + kSautLigne + QStringLiteral("autorisé pour cette prestation.") + kSautLigne +
                    kSautLigne + QStringLiteral("Voulez vous vraiment appliquer le coefficient ") +
                    Coefficient + QStringLiteral(" à cet acte ?"),
                QStringLiteral("Règle Tarification R7 pour l'acte ") + CodeActe + QStringLiteral(" Coef: ") +
                    Coefficient,
                Icone::Question, Boutons::OuiNon}) == dialogues::Reponse::Oui;
}

bool DemandeActe(const ServicesTarification& services, std::int16_t Specialite, QString& Acte,
                 QString& LettreCle, QString& Libelle) {
    // The dialog works on a copy that starts from the caller's act and key letter. The arguments
    // are written back only when an act is present on return, so otherwise all three keep their
    // values. As sActe starts filled, the dialog has to empty it to report that nothing was
    // chosen.
    SelectionActe selection;
    selection.iSpecialite = Specialite;
    selection.sActe = Acte;
    selection.sLettreCle = LettreCle;
    services.fenetres.SaisieActe(selection);
    if (selection.sActe.isEmpty()) return false;
    Acte = selection.sActe;
    LettreCle = selection.sLettreCle;
    Libelle = selection.sLibelle;
    return true;
}
