/*
 * Checks what was typed for a receipt and finds the tariff an act code gives. The two functions
 * share no state: the checks stop at the first failure and return its message, while the lookup
 * scans the act table from index 1.
 */
#include "payments/IdentificationRecette.h"

#include "common/DatesSaisies.h"
#include "common/SaisiesControlees.h"
#include "foundation/Dates.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"

QString ControlerSaisieRecette(bool controleDate, bool controleMontant, QString& date, const QString& libelle,
                               const QString& montant, std::int16_t monnaie, const Horloge& horloge) {
    // The check works on a copy, so a refused date stays as typed. An accepted one is rewritten
    // even if a later check fails.
    if (controleDate) {
        QString texte = date;
        if (AnalyseSaisieDate(texte, QString(), 1, nullptr, horloge) != kDateAcceptee)
            return QStringLiteral("Date non valide");
        date = texte;
    }
    if (libelle.trimmed().isEmpty()) return QStringLiteral("Libellé non indiqué");
    // A pasted "-25" or "1e3" would be a negative receipt or another amount.
    if (controleMontant && MontantSaisiTropGrand(montant)) return kMessageMontantTropEleve;
    if (controleMontant && !MontantSaisiValide(montant)) return kMessageMontantInvalide;
    if (controleMontant &&
        ConvertirEnMontant(ConvertirMontantSaisi(montant.trimmed(), monnaie == 1 ? 1 : 0)).estNul())
        return QStringLiteral("Montant non indiqué");
    return QString();
}

Montant LireTarifActe(const std::vector<ActeAutorise>& actes, const QString& date, const QString& code) {
    const QDate jour = LireDateAuFormat(date, FormatDate::JJMMAAAA);
    for (std::size_t i = 1; i < actes.size(); ++i) {
        const ActeAutorise& a = actes[i];
        if (a.CodeActe != code) continue;
        const QDate application = LireDateTexte(a.DateApplication);
        // The application day itself already gives the second tariff. If either date is
        // unreadable, the first applies.
        if (application.isValid() && jour.isValid() && application <= jour) return a.Montant2;
        return a.Montant1;
    }
    return Montant();
}
