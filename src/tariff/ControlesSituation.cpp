/*
 * Decides whether a sheet below the K or Z minimum may go on, and which situation code and
 * exemption it carries. The threshold check only reads the sheet, while the situation check writes
 * its result into it. VerificationSituationActes finds the code in force at the act dates and
 * hands the codes two by two to QuestionPrescriptionSNCF, which keeps the one with the better
 * rate. The answers about SNCF and RATP and the rates typed by the user stay in the sheet, where
 * later rate lookups find them, so the questions must come before the lookups.
 */
#include "tariff/ControlesSituation.h"

#include "cards/DroitsBeneficiaire.h"
#include "cards/NombresCarte.h"
#include "common/Parametres.h"
#include "foundation/Nombres.h"
#include "foundation/Taux.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/ForfaitsDentaires.h"
#include "tariff/FormatsActes.h"
#include "tariff/LignesFeuille.h"

#include <array>

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

constexpr std::array<const char*, 4> kActesK = {"K", "KC", "KCC", "KE"};
constexpr std::array<const char*, 2> kActesZ = {"Z", "ZN"};
// Each family has to reach its own minimum: K 40 with Z 60 passes neither test, although the two
// add up to 100.
const Taux kMinimumK = Taux::depuisEntier(50);
const Taux kMinimumZ = Taux::depuisEntier(70);

// The comparison is exact, so a code in lower case or with a trailing blank belongs to no family.
bool Parmi(const QString& code, const auto& codes) {
    for (const char* c : codes)
        if (code == QLatin1String(c)) return true;
    return false;
}

QString Jour(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The person-linked rate of a situation code for one act.
TauxCouverture Taux8(const ServicesSituation& s, FeuilleSoins& f, const QString& code, const QString& acte,
                     std::int16_t prescripteur) {
    RequeteTaux q;
    q.CodeSituation = code;
    q.CodeRegime = f.CodeRegime;
    q.CodeActe = acte;
    q.Specialite = f.SpecialitePSFeuille;
    q.ALD = f.SoinsALD;
    q.Accident = f.FlagAccidentTravail == 1 || f.FlagAccidentDroitCommun == 1;
    q.SpecialitePrescripteur = prescripteur;
    q.ReponseSNCF = f.ReponseSNCF;
    q.ReponseRATP = f.ReponseRATP;
    // The typed rates go in from the sheet and are written back after the call, so that a rate
    // entered for one act or code is available to the next lookup.
    TauxSaisis saisis{f.TauxLiePersonne, f.DernierTauxSaisi};
    TauxCouverture r;
    TauxRemboursementTable8(s.bases.BaseDico, s.ihm, s.categoriePS, s.specialitePS, q, r, saisis,
                            s.demandeTaux);
    f.TauxLiePersonne = saisis.TauxLiePersonne;
    f.DernierTauxSaisi = saisis.DernierTauxSaisi;
    return r;
}

// Only the whole part is kept: two rates of 65,2 and 65,8 compare as equal.
std::int16_t Valeur(const QString& texte) {
    return static_cast<std::int16_t>(NombreEnTete(texte).partieEntiere());
}

} // namespace

bool ControleSeuilTitreMedecin(const ServicesSituation& s, const FeuilleSoins& f) {
    if (s.specialitePS == 1 || f.SoinsALD) return true;
    // One nonzero flag is enough to take the sheet out of the check.
    for (const std::int16_t drapeau :
         {f.FlagMaternite, f.FlagAccidentTravail, f.FlagExoK50, f.FlagRegimesSpeciaux, f.FlagAssureExonere,
          f.FlagFNS, f.FlagPrestationsExonerantes, f.FlagSterilite, f.FlagPrematures, f.FlagDepistageHIV,
          f.FlagNourrissons})
        if (drapeau != 0) return true;
    Taux sk, sz;
    bool hk = false, hz = false;
    // Act lines are numbered from 1. Coefficients are added as they stand, without the quantity of
    // the line.
    for (std::int16_t i = 1; i <= f.NbActes; ++i) {
        const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
        if (Parmi(l.CodeActe, kActesK)) {
            sk = sk + l.Coefficient;
            hk = true;
        } else if (Parmi(l.CodeActe, kActesZ)) {
            sz = sz + l.Coefficient;
            hz = true;
        } else {
            // A single act outside both families ends the check with success, whatever has been
            // summed so far.
            return true;
        }
    }
    // A sheet without acts leaves both markers false and passes. One family at its minimum is
    // enough: K 50 with Z 10 goes on without a question.
    if ((!hk && !hz) || sk >= kMinimumK || sz >= kMinimumZ) return true;
    QString texte =
        QStringLiteral("ATTENTION:\r\nLe seuil autorisant la dispense d'avance des frais dans le cadre\r\n"
                       "du dispositif 'Titre médecin', n'est pas atteint.\r\n\r\n");
    if (hk)
        texte += QStringLiteral("Coefficients des actes K, KC, KCC ou KE : ") + FormatCoefficient(sk, true) +
                 QStringLiteral(" (50 minimum)\r\n");
    if (hz)
        texte += QStringLiteral("Coefficients des actes Z ou ZN : ") + FormatCoefficient(sz, true) +
                 QStringLiteral(" (70 minimum)\r\n");
    texte += QStringLiteral("\r\nContinuer malgré tout ?\r\n");
    return s.ihm.message({texte, QStringLiteral("Dispositif Titre médecin"), Icone::Question,
                          Boutons::OuiNon}) == Reponse::Oui;
}

// Works in two stages: first the regime answers that the rate lookup depends on, then the choice.
// Two different nonzero codes are compared act by act; otherwise the one usable code is taken and
// its exemption is read without an act.
void QuestionPrescriptionSNCF(const ServicesSituation& s, FeuilleSoins& f, const QString& codeA,
                              const QString& codeB, std::int16_t& exoneration, QString& choisi) {
    // Both codes are copied because callers pass the same variable as a code and as `choisi`;
    // without the copies, the first write to `choisi` would change a code still being compared.
    QString a = codeA;
    const QString b = codeB;
    if (a.isEmpty() && b.isEmpty()) return;
    std::int16_t prescripteur = 0;
    // Column 2 of the selected prescriber: his discipline.
    if (s.categoriePS == u"AM")
        prescripteur = Valeur(f.fpComboPrescripteurs.cellule(f.fpComboPrescripteurs.Selection, 2));
    const std::int16_t regime = Valeur(f.CodeRegime);
    if (regime == 5 && (a.endsWith(QStringLiteral("0550")) || b.endsWith(QStringLiteral("0550"))))
        f.ReponseRATP = Valeur(parametres::LireParametre(s.bases, CodeParametre::AgreeRATP).trimmed()) != 0;
    // The question is put once per sheet: the marker set below keeps later calls, made for other
    // dates or codes, from asking again, and they reuse the stored answer.
    if (regime == 4 && s.categoriePS == u"AM" && !f.QuestionSNCFPosee &&
        (a.endsWith(QStringLiteral("0401")) || b.endsWith(QStringLiteral("0401")))) {
        f.ReponseSNCF =
            s.ihm.message({QStringLiteral("La prescription est-elle établie par le service médical SNCF ?"),
                           QStringLiteral("Regime SNCF"), Icone::Question, Boutons::OuiNon}) == Reponse::Oui;
        f.QuestionSNCFPosee = true;
    }
    // The outputs are rewritten at each act and the loop stops at the first act whose rates
    // differ, so that act decides. With rates 70 and 100 the second code wins; if the rates are
    // equal for every act, the first code stays. Without acts both outputs keep their values.
    if (Valeur(a) != 0 && Valeur(b) != 0 && a != b) {
        for (std::int16_t i = 1; i <= f.NbActes; ++i) {
            const QString acte = f.LigneActe[static_cast<std::size_t>(i)].CodeActe;
            const TauxCouverture ta = Taux8(s, f, a, acte, prescripteur);
            const TauxCouverture tb = Taux8(s, f, b, acte, prescripteur);
            const bool bMeilleur = Valeur(tb.taux) > Valeur(ta.taux);
            exoneration = Valeur(bMeilleur ? tb.codeExoneration : ta.codeExoneration);
            choisi = bMeilleur ? b : a;
            if (Valeur(tb.taux) != Valeur(ta.taux)) break;
        }
        return;
    }
    // Reached when the codes are equal or at least one has no number; the second then stands in
    // for a first one without number.
    if (Valeur(a) == 0) a = b;
    exoneration = Valeur(Taux8(s, f, a, QString(), prescripteur).codeExoneration);
    choisi = a;
}

// Three ways lead to the code: the prior-agreement acts, the codes of all dates for a prosthesis
// sheet, or the reference date against the latest act date. Only the refusal for several codes
// returns false, and it leaves the sheet's code and exemption type as they were.
bool VerificationSituationActes(const ServicesSituation& s, FeuilleSoins& f, const ListeDroitsDates& droits,
                                const QDate& reference, const QDate& derniere, bool parEntente,
                                bool parPrescription) {
    const QString codeReference = CodeCouvertureDate(droits, Jour(reference));
    if (parEntente || parPrescription) {
        std::int16_t t = 0;
        QString code;
        // The reference code is compared with itself just to obtain its exemption. When that is 0,
        // the reference gives no special treatment and both flags are dropped, so the act dates
        // are checked in the ordinary way.
        QuestionPrescriptionSNCF(s, f, codeReference, codeReference, t, code);
        if (t == 0) parEntente = parPrescription = false;
    }
    if (parEntente) {
        QString k = codeReference;
        std::int16_t t = f.TypeQuestionCouverture;
        bool autreCode = false;
        for (std::int16_t i = 1; i <= f.NbActes; ++i) {
            const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
            // Only acts with a prior-agreement mark can move the code away from the reference one.
            if (l.IndicateurEP.isEmpty()) continue;
            const QString x = CodeCouvertureDate(droits, l.DateActe);
            if (x.isEmpty() || x == k) continue;
            autreCode = true;
            // `k` carries the best code so far from one act to the next. It is passed second, so
            // on equal rates the code of the current act replaces it.
            QuestionPrescriptionSNCF(s, f, x, k, t, k);
        }
        if (!k.isEmpty()) {
            // Without another code no comparison has set `t`, so the code is run against itself to
            // get its exemption.
            if (!autreCode) QuestionPrescriptionSNCF(s, f, k, k, t, k);
            f.CodeCouvertureSoins = k;
            f.TypeQuestionCouverture = t;
        }
        return true;
    }

    QStringList codes;
    QString misDeCote;
    QString detail;
    for (const QString& piece : GetDatesActesTriees(f).split(u'|')) {
        const QString date = piece.trimmed();
        if (date.isEmpty()) continue;
        const QString x = CodeCouvertureDate(droits, date);
        if (x.isEmpty() || codes.join(u'|').contains(x)) continue;
        // A date of prosthesis acts alone, before the last one, does not
        // change the situation.
        if (f.ModeProthese && ActesProtheseSeulsALaDate(f, date) && date != Jour(derniere)) {
            // Kept as a fallback, the last one set aside winning, for when no other date gives a
            // code.
            misDeCote = x;
            continue;
        }
        codes << x;
        detail +=
            QStringLiteral("Code situation au ") + date + QStringLiteral(" :  ") + x + QStringLiteral("\r\n");
    }
    // Several codes are accepted only when the reference is a prescription whose code gave a
    // nonzero exemption above.
    if (codes.size() > 1 && !parPrescription) {
        s.ihm.information(
            QStringLiteral("Un (ou plusieurs) changement de situation du patient est\r\n"
                           "intervenu entre les différentes dates des actes effectués.\r\n\r\n"
                           "Vous devez réaliser plusieurs FSE, de façon à ce que les actes\r\n"
                           "d'une même FSE ne dépendent que d'un seul code situation.\r\n\r\n") +
                detail,
            QStringLiteral("Evolution de situation"), Icone::Information);
        return false;
    }
    if (f.ModeProthese) {
        if (codes.isEmpty()) {
            if (misDeCote.isEmpty()) return true;
            codes << misDeCote;
        }
        // Of several codes, the one whose rate is the best for the acts.
        QString k = codes.first();
        std::int16_t t = f.TypeQuestionCouverture;
        // This first call gives `t` the exemption of the first code; the loop then compares each
        // further code with the best so far, a tie going to the later one.
        QuestionPrescriptionSNCF(s, f, k, k, t, k);
        for (qsizetype i = 1; i < codes.size(); ++i)
            QuestionPrescriptionSNCF(s, f, codes[i], k, t, k);
        f.CodeCouvertureSoins = k;
        f.TypeQuestionCouverture = t;
        return true;
    }
    // The sheet's own fields are the outputs here, so they keep their values when both dates have
    // no code. On equal rates the reference code wins over that of the latest date.
    QuestionPrescriptionSNCF(s, f, codeReference, CodeCouvertureDate(droits, Jour(derniere)),
                             f.TypeQuestionCouverture, f.CodeCouvertureSoins);
    return true;
}
