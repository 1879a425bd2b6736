#include "tariff/ReglesParcours.h"

#include "foundation/Taux.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"

#include <algorithm>
#include <array>

namespace {

// The regulation's codes, as data.
const std::array<const char*, 7> kIndicateursParcours = {"HCS", "MTD", "MTH", "MTN", "MTO", "MTR", "MTU"};

// Acts that may not share a date, in the order they are examined.
struct PaireNGAP {
    const char* premier;
    const char* second;
};
const std::array<PaireNGAP, 5> kPairesNGAP = {{
    {"MPC", "MNP"},
    {"FPE", "MNO"},
    {"MCS", "MTU"},
    {"MCG", "MTN"},
    {"MCG", "MTR"},
}};

// Consultations that may not go with kilometric allowances at the
// patient's home; "C" of coefficient 2 may.
struct ConsultationIK {
    const char* code;
    bool saufCoefficient2;
};
const std::array<ConsultationIK, 3> kConsultationsSansIK = {{{"C", true}, {"CS", false}, {"CNP", false}}};

QStringList Dates(const FeuilleSoins& f) {
    QStringList dates;
    for (const QString& d : GetDatesActesTriees(f).split(u'|')) {
        const QString t = d.trimmed();
        if (!t.isEmpty()) dates << t;
    }
    return dates;
}

bool ActeALaDate(const FeuilleSoins& f, const QString& date, const char* code) {
    for (std::int16_t i = 1; i <= f.NbActes; ++i) {
        const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        if (l.DateActe.trimmed() == date && l.CodeActe == QLatin1String(code)) return true;
    }
    return false;
}

bool ConsultationSansIK(const LigneActe& l) {
    return std::any_of(kConsultationsSansIK.begin(), kConsultationsSansIK.end(),
                       [&](const ConsultationIK& c) {
                           return l.CodeActe == QLatin1String(c.code) &&
                                  !(c.saufCoefficient2 && l.Coefficient == Taux::depuisEntier(2));
                       });
}

} // namespace

bool Verification_IndicateurParcoursSoins(const FeuilleSoins& f) {
    for (const QString& date : Dates(f)) {
        int n = 0;
        for (std::int16_t i = 1; i <= f.NbActes; ++i) {
            const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
            if (l.DateActe.trimmed() != date) continue;
            if (std::any_of(kIndicateursParcours.begin(), kIndicateursParcours.end(),
                            [&](const char* c) { return l.CodeActe == QLatin1String(c); }))
                ++n;
        }
        if (n > 1) return false;
    }
    return true;
}

bool Verification_AssociationNGAP(const FeuilleSoins& f, dialogues::Dialogues& ihm) {
    const QStringList dates = Dates(f);
    for (const PaireNGAP& p : kPairesNGAP) {
        for (const QString& date : dates) {
            if (ActeALaDate(f, date, p.premier) && ActeALaDate(f, date, p.second)) {
                ihm.information(QStringLiteral("Les actes %1 et %2 ne sont pas cumulables ! ")
                                    .arg(QLatin1String(p.premier), QLatin1String(p.second)),
                                QStringLiteral("Attention"));
                return false;
            }
        }
    }
    return true;
}

bool Verification_C_Plus_IK(const FeuilleSoins& f) {
    const std::int32_t nbIK = f.NbLignesIK1 + f.NbLignesIK2 + f.NbLignesIK3;
    if (nbIK == 0) return true;
    // The kilometric allowances follow the acts and the travel flat fees.
    const std::int32_t premierIK = f.NbActes + f.NbLignesID + 1;
    const std::int32_t dernierIK =
        std::min<std::int32_t>(premierIK + nbIK - 1, static_cast<std::int32_t>(f.LigneActe.size()) - 1);
    for (const QString& date : Dates(f)) {
        bool concernee = false;
        for (std::int16_t i = 1; i <= f.NbActes && !concernee; ++i) {
            const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
            concernee = l.DateActe.trimmed() == date && ConsultationSansIK(l);
        }
        if (!concernee || f.DatesSurPlace.contains(date)) continue;
        for (std::int32_t i = premierIK; i <= dernierIK; ++i)
            if (f.LigneActe[static_cast<std::size_t>(i)].DateActe.trimmed() == date) return false;
    }
    return true;
}
