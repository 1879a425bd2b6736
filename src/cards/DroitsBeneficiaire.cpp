/*
 * Answers, for one row of the card reading and one date, whether complementary rights are open and
 * which coverage code applies, and keeps a table of such answers by date. The functions that take
 * a row number check it through Ligne, turn their date into YYYYMMDD text and pass both to the
 * per-row functions, which walk the periods in order and stop at the first that fits. The table
 * functions work on the list they are given, and DroitsDates reaches the one held by the run's
 * context.
 */
#include "cards/DroitsBeneficiaire.h"

#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/EtatRequete.h"
#include "foundation/Dates.h"

namespace {

using Date = std::optional<QString>;

struct Periode {
    QString debut, fin;
    bool datee() const { return !debut.isEmpty() || !fin.isEmpty(); }
    bool contient(const Date& date) const {
        if (!date) return false;
        // YYYYMMDD texts sort in date order, so comparing texts is enough: with debut 20240101 and
        // an empty fin, 20240315 is inside and 20231231 is not.
        return (debut.isEmpty() || debut.left(8) <= *date) && (fin.isEmpty() || *date <= fin.left(8));
    }
};

Date DateAAAAMMJJ(const QDate& date) {
    if (!date.isValid()) return std::nullopt;
    return FormatAAAAMMJJ(date);
}

Date DateReference(const EtatRequete& requete) {
    return DateAAAAMMJJ(LireDateAuFormat(requete.DateReferenceDroits, FormatDate::JJMMAAAA));
}

// Rows count from 1. Zero, a negative number or a row past those read gives nullptr, which the
// callers turn into "N" or an empty code.
const LigneBeneficiaireCarte* Ligne(const DonneesCartes& d, int ligne) {
    if (ligne < 1 || ligne > d.NbBeneficiaires || ligne > kNbMaxBeneficiaires) return nullptr;
    return &d.BeneficiaireCarte[static_cast<std::size_t>(ligne)];
}

} // namespace

QString DroitsMutuelleLigne(const LigneBeneficiaireCarte& l, const Date& date) {
    for (std::size_t j = 1; j <= 3; ++j) {
        const Periode p{l.DebutPeriodeAMC[j], l.FinPeriodeAMC[j]};
        if (p.datee() && p.contient(date)) return QStringLiteral("O");
    }
    return QStringLiteral("N");
}

QString CodeCouvertureLigneDateSoins(const LigneBeneficiaireCarte& l, const Date& date) {
    for (std::size_t j = 1; j <= 5; ++j) {
        const Periode p{l.DebutPeriodeDroits[j], l.FinPeriodeDroits[j]};
        const QString& code = l.CodePeriodeDroits[j];
        // A period without a code is passed over, so a later one can still answer.
        if (code.isEmpty()) continue;
        if (!p.datee() || p.contient(date)) return code;
    }
    return {};
}

QString CodeCouvertureLigneALaDate(const LigneBeneficiaireCarte& l, const Date& date) {
    for (std::size_t j = 1; j <= 5; ++j) {
        const Periode p{l.DebutPeriodeDroits[j], l.FinPeriodeDroits[j]};
        const QString& code = l.CodePeriodeDroits[j];
        // Undated, only period 1 may answer. An undated period 3 with a code is passed over here,
        // while CodeCouvertureLigneDateSoins would return it.
        const bool repond = p.datee() ? p.contient(date) : j == 1;
        if (repond && !code.isEmpty()) return code;
    }
    return {};
}

QString DroitsMutuelleALaDate(const DonneesCartes& d, int ligne, const QDate& date) {
    const auto* l = Ligne(d, ligne);
    return l ? DroitsMutuelleLigne(*l, DateAAAAMMJJ(date)) : QStringLiteral("N");
}

QString DroitsMutuelleDateSoins(const DonneesCartes& d, const EtatRequete& requete, int ligne) {
    const auto* l = Ligne(d, ligne);
    return l ? DroitsMutuelleLigne(*l, DateReference(requete)) : QStringLiteral("N");
}

QString CodeCouvertureDateSoins(const DonneesCartes& d, const EtatRequete& requete, int ligne) {
    const auto* l = Ligne(d, ligne);
    return l ? CodeCouvertureLigneDateSoins(*l, DateReference(requete)) : QString();
}

QString CodeCouvertureALaDate(const DonneesCartes& d, int ligne, const QDate& date) {
    const auto* l = Ligne(d, ligne);
    return l ? CodeCouvertureLigneALaDate(*l, DateAAAAMMJJ(date)) : QString();
}

void ViderListeDroitsDates(ListeDroitsDates& liste) {
    liste.existe = true;
    liste.entrees.clear();
}

void MemoriseDroitsDate(ListeDroitsDates& liste, const QString& date, const QString& code, bool mutuelle) {
    liste.existe = true;
    for (const DroitsDate& e : liste.entrees)
        if (e.DateDroits == date) return;
    liste.entrees.append({date, FormatZeros(code, 5), mutuelle});
}

bool DroitsMutuelleDate(const ListeDroitsDates& liste, const QString& date) {
    if (!liste.existe) return true;
    for (const DroitsDate& e : liste.entrees)
        if (e.DateDroits == date) return e.MutuelleOuverte;
    return true;
}

QString CodeCouvertureDate(const ListeDroitsDates& liste, const QString& date) {
    if (!liste.existe) return {};
    for (const DroitsDate& e : liste.entrees)
        if (e.DateDroits == date) return e.CodeDroits;
    return {};
}

ListeDroitsDates& DroitsDates(ContexteExecution& ctx) {
    return EtatSousSysteme(ctx.droitsDates);
}
