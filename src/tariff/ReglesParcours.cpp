#include "tariff/ReglesParcours.h"

#include "common/ConfigVorara.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"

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
    // When set, a line whose coefficient is exactly 2 escapes the ban.
    bool saufCoefficient2;
};
const std::array<ConsultationIK, 3> kConsultationsSansIK = {{{"C", true}, {"CS", false}, {"CNP", false}}};

// Blank dates are dropped, so a line without a date takes no part in the checks by date.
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
        // Lines are counted, not distinct codes: "MTD" with "MTR" on one date gives 2 and fails,
        // and so does "MTR" twice.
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
    // Pairs are the outer loop, so the message names the first pair of the table found on any
    // date, not the pair of the earliest date. The search stops there, with one message at most.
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
        // A date ticked as performed on site is exempt whatever its allowances; the others fail at
        // the first allowance line bearing the date.
        if (!concernee || f.DatesSurPlace.contains(date)) continue;
        for (std::int32_t i = premierIK; i <= dernierIK; ++i)
            if (f.LigneActe[static_cast<std::size_t>(i)].DateActe.trimmed() == date) return false;
    }
    return true;
}

namespace {

// The act may go with the travel flat fee; false after the R12 message.
bool CompatibleID(const ServicesReglesIK& s, db::Recordset& table, const QString& acte, Taux coefficient) {
    // An act absent from the table, or a seek that fails, is allowed: only an explicit "N" in
    // Compatible_ID can refuse.
    if (table.chercher(QStringLiteral("="), {acte}).echec() || table.aucuneCorrespondance()) return true;
    if (table.champ(QStringLiteral("Compatible_ID")).texte() != u"N") return true;
    // The exception needs all three: "C", coefficient 2 and a midwife. It comes after the "N" test
    // because it lifts that refusal.
    if (acte == u"C" && coefficient == Taux::depuisEntier(2) && s.specialitePS == 21) return true;
    s.ihm.information(QStringLiteral("Cette prestation (") + acte +
                          QStringLiteral(") n'est pas sujet aux indemnités de déplacement."),
                      QStringLiteral("Règle Tarification R12"));
    return false;
}

} // namespace

bool REGLES_IK_ID(const ServicesReglesIK& s, const FeuilleSoins& f, const QString& acte, Taux coefficient) {
    // Category "AM" or an unticked flat fee skips rule R12 only; the kilometre check further down
    // still runs.
    if (s.categoriePS != u"AM" && f.Forfait == 1) {
        const QString nom = QStringLiteral("Reglementation_TABLE_4");
        db::Recordset table;
        db::Erreur e = db::ouvrirSurCle(s.dico, nom, table);
        if (e.echec()) {
            s.ihm.information(QStringLiteral("Problème de lecture de la table %1.").arg(nom),
                              QStringLiteral("Erreur %1").arg(e.numero), dialogues::Icone::Exclamation);
            // A table that cannot be read refuses the entry, unlike an act that is merely missing
            // from it.
            return false;
        }
        if (!acte.isEmpty()) {
            if (!CompatibleID(s, table, acte, coefficient)) return false;
        } else {
            // With no act given, the lines of the date of care are tested one by one and the first
            // refusal stops. An invalid date leaves jour empty, and then no line is tested.
            const QDate date = DateDesSoins(f, s.ihm);
            const QString jour = date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            for (std::int16_t i = 1; i <= f.NbActes && !jour.isEmpty(); ++i) {
                const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
                if (l.DateActe == jour && !CompatibleID(s, table, l.CodeActe, l.Coefficient)) return false;
            }
        }
    }
    for (const QString* km : {&f.KM1, &f.KM2, &f.KM3}) {
        // Zone 0 alone is no refusal: it takes a kilometre field that reads as a number other than
        // 0. The first such field ends the check, so the message appears once.
        if (!NombreEnTete(*km).estNul() && f.ZoneIK == 0) {
            s.ihm.information(
                QStringLiteral(
                    "Le Code Zone IK ne vous permet pas de coter des Indemnités Horokilométriques "),
                QStringLiteral("Tarification IK"));
            return false;
        }
    }
    return true;
}
