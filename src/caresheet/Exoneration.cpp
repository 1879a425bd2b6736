/*
 * Loads the sheet's nature of insurance and exemption reason into a SaisieExoneration, keeps the
 * two option groups consistent, and writes them back after validation. ChargerExoneration first
 * narrows the options by regime and coverage, then replays the sheet's flags through choisirNature
 * and choisirActe, so loading obeys the same exclusions as a click. ValiderExoneration runs its
 * checks on the entry alone and touches the sheet only at the end. ApresExoneration is meant to
 * follow it, since it reads the flags just stored to withdraw a conflicting common-law accident.
 */
#include "caresheet/Exoneration.h"

#include "common/DatesSaisies.h"
#include "foundation/Cles.h"
#include "foundation/Dates.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/CodesSituation.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"

#include <algorithm>

using dialogues::Icone;

namespace {

// The flags of the reasons 1 to 10, in the order of their options.
std::array<std::int16_t*, kNbOptionsActe> FlagsActe(FeuilleSoins& f) {
    // Indexes 0 and 3 hold no pointer, so callers must start at 1 and treat kActeSoinsALD apart
    // before dereferencing. The pointers lead into f and must not outlive it.
    return {nullptr,
            &f.FlagExoK50,
            &f.FlagRegimesSpeciaux,
            nullptr, // SoinsALD, a Boolean
            &f.FlagAssureExonere,
            &f.FlagFNS,
            &f.FlagPrestationsExonerantes,
            &f.FlagSterilite,
            &f.FlagPrematures,
            &f.FlagDepistageHIV,
            &f.FlagNourrissons};
}

// The care date the nature's dates are checked against: the earliest act
// date of the sheet, or its date of care when it has no act.
QDate DateDesSoinsExoneration(const FeuilleSoins& f) {
    QDate premiere;
    // Acts are numbered from 1; the size test guards against a count larger than the vector.
    // Unreadable act dates are ignored.
    for (int i = 1; i <= f.NbActes && i < static_cast<int>(f.LigneActe.size()); ++i) {
        const QDate d =
            LireDateAuFormat(f.LigneActe[static_cast<std::size_t>(i)].DateActe, FormatDate::JJMMAAAA);
        if (d.isValid() && (!premiere.isValid() || d < premiere)) premiere = d;
    }
    if (premiere.isValid()) return premiere;
    return LireDateAuFormat(f.Date, FormatDate::JJMMAAAA);
}

// A date box read at "&Ok": rewritten as DD/MM/YYYY, then not after the
// care date.
bool DateNatureValide(QString& texte, const QString& titreSaisie, const QString& messageApres,
                      const QString& titreApres, const FeuilleSoins& f, dialogues::Dialogues& ihm,
                      const Horloge& horloge) {
    // The caller's text is changed in place, so the entry keeps the trimmed form even when the
    // date is refused.
    texte = SansBlancsAutour(texte);
    if (AnalyseSaisieDate(texte, titreSaisie, 0, &ihm, horloge) != kDateAcceptee) return false;
    const QDate d = LireDateAuFormat(texte, FormatDate::JJMMAAAA);
    const QDate soins = DateDesSoinsExoneration(f);
    // The same day is accepted: with care on 10/03, 10/03 passes and 11/03 is refused. Without a
    // readable date of care the comparison is skipped.
    if (soins.isValid() && d > soins) {
        ihm.information(messageApres, titreApres, Icone::Exclamation);
        return false;
    }
    return true;
}

// Regime 3 is not in this list: its work-accident option is made inactive at loading instead.
bool RegimeSansAccidentTravail(std::int64_t r) {
    return r == 7 || r == 8 || r == 9 || r == 10 || r == 12 || r == 16 || r == 90 || (r >= 91 && r <= 96) ||
           r == 99;
}

} // namespace

// Choosing no special nature selects reason 0, while maternity or work accident leaves no reason
// selected. An index out of range changes nothing.
void SaisieExoneration::choisirNature(int i) {
    if (i < 0 || i > 2) return;
    OptNatureAssur = i;
    if (i == kNatureAucune)
        OptNatureActe = 0;
    else
        OptNatureActe = -1;
}

void SaisieExoneration::choisirActe(int i) {
    if (i < 0 || i >= kNbOptionsActe) return;
    OptNatureActe = i;
    // A reason excludes maternity and work accident, so either one is deselected; the nature
    // "none" can stand beside a reason and is kept.
    if (OptNatureAssur == kNatureMaternite || OptNatureAssur == kNatureAccidentTravail) OptNatureAssur = -1;
}

// Later steps override earlier ones: the defaults come first, then the choices implied by the
// coverage, then the flags held by the sheet. Only the options' active state limits what can be
// clicked; the selections made here do not test it.
SaisieExoneration ChargerExoneration(FeuilleSoins& f, const QString& categoriePS) {
    SaisieExoneration s;
    s.acteActif.fill(true);
    s.choisirActe(0);
    s.choisirNature(kNatureAucune);
    s.regime = ValEntier(f.CodeRegime);
    const std::int64_t r = s.regime;
    if (r != 4 && r != 5 && r != 7) {
        s.acteActif[2] = false;
        // This changes the sheet itself and must come before the type is read below, so that type
        // 6 is met there only for regimes 4, 5 and 7.
        if (f.TypeQuestionCouverture == 6) f.TypeQuestionCouverture = 0;
    }
    if (r == 3) s.natureActive[kNatureAccidentTravail] = false;
    if (f.ModeSecurisation != 0) {
        const std::int16_t type = f.TypeQuestionCouverture;
        if (!f.QuestionALDAPoser) s.acteActif[kActeSoinsALD] = false;
        if (type == 0 || type == 6) s.acteActif[4] = s.acteActif[5] = false;
        // Type 5 leaves at most reasons 3 and 4 active. Nothing is switched back on, so reason 3
        // stays inactive if the ALD question is not to be asked.
        if (type == 5) {
            for (int i = 0; i < kNbOptionsActe; ++i)
                if (i != 3 && i != 4) s.acteActif[static_cast<std::size_t>(i)] = false;
        }
        if (type == 9) s.acteActif[0] = s.acteActif[4] = false;
        // Replaces the default reason 0 by the one that goes with the coverage type, for example
        // reason 5 for type 9, where option 0 has just been made inactive.
        if (type != 0 && s.OptNatureActe == 0) {
            if (type == 5) s.choisirActe(4);
            if (type == 6) s.choisirActe(2);
            if (type == 9) s.choisirActe(5);
        }
        if (f.ReponseALD) {
            s.choisirActe(kActeSoinsALD);
            for (int i = 0; i < kNbOptionsActe; ++i)
                if (i != kActeSoinsALD) s.acteActif[static_cast<std::size_t>(i)] = false;
            s.OptNatureAssur = kNatureAucune; // selected without its click: the reason stays
            s.natureActive.fill(false);
        }
        // Assigns every option rather than only switching some off, so it overrides all the
        // restrictions above and leaves reason 2 as the single active one.
        if (categoriePS == u"AM" && f.ReponseSNCF && f.TypeQuestionCouverture == 6) {
            for (int i = 0; i < kNbOptionsActe; ++i)
                s.acteActif[static_cast<std::size_t>(i)] = i == 2;
        }
    }
    s.Date_Acc = f.DateMaternite;
    s.Date_at = f.DateAccidentTravail;
    s.Num_at = f.NumeroAccidentTravail;
    if (f.FlagMaternite == 1)
        s.choisirNature(kNatureMaternite);
    else if (f.FlagAccidentTravail == 1)
        s.choisirNature(kNatureAccidentTravail);
    // Read after the nature, so a reason flag wins over it: with FlagMaternite and FlagFNS both at
    // 1, the entry ends with no nature and reason 5. If several reason flags are set, the highest
    // index is kept.
    const auto flags = FlagsActe(f);
    for (int i = 1; i < kNbOptionsActe; ++i) {
        const bool pose = i == kActeSoinsALD ? f.SoinsALD : *flags[static_cast<std::size_t>(i)] == 1;
        if (pose) s.choisirActe(i);
    }
    return s;
}

// A blank number is accepted, as it is by ValiderExoneration. Otherwise the key check decides: 0
// is a malformed number, 1 a wrong key, and the number is trimmed once accepted.
bool SortieNumeroAccidentTravail(SaisieExoneration& s, dialogues::Dialogues& ihm) {
    if (SansBlancsAutour(s.Num_at).isEmpty()) return true;
    switch (EtatCleNumeroIdentification(s.Num_at)) {
    case 0:
        ihm.information(
            QStringLiteral("Le numéro d'accident de travail est invalide (9 caractères numériques requis)."),
            QStringLiteral("Erreur de saisie"), Icone::Exclamation);
        return false;
    case 1:
        ihm.information(QStringLiteral("La clé du numéro d'accident de travail est invalide."),
                        QStringLiteral("Erreur de saisie"), Icone::Exclamation);
        return false;
    default:
        s.Num_at = SansBlancsAutour(s.Num_at);
        return true;
    }
}

// A single nature can be selected, so at most one of the two blocks of checks runs. A refusal
// returns before the sheet is written, and champFautif names the box at fault when there is one;
// it stays empty when the regime is the cause.
bool ValiderExoneration(SaisieExoneration& s, FeuilleSoins& f, dialogues::Dialogues& ihm,
                        const Horloge& horloge) {
    s.champFautif.clear();
    const std::int64_t r = s.regime;
    if (s.OptNatureAssur == kNatureMaternite) {
        if (!DateNatureValide(
                s.Date_Acc, QStringLiteral("Date de maternité"),
                QStringLiteral("La date de maternité doit être antérieure ou égale à la date des soins."),
                QStringLiteral("Maternité"), f, ihm, horloge)) {
            s.champFautif = QStringLiteral("Date_Acc");
            return false;
        }
        // This only informs: validation goes on and the maternity is stored as chosen.
        if (r == 3)
            ihm.information(
                QStringLiteral("La Nature Assurance Maternité n'est pas compatible avec le Régime ") +
                    f.CodeRegime +
                    QStringLiteral(",\rCette facture sera donc générée avec une Nature Assurance "
                                   "Maladie et un motif d'exonération  'Soins Particuliers Exonérés'"),
                QStringLiteral("Attention"));
    }
    if (s.OptNatureAssur == kNatureAccidentTravail) {
        // Tested before the date and the number, as no correction of those boxes could make the
        // regime acceptable.
        if (RegimeSansAccidentTravail(r)) {
            ihm.information(
                QStringLiteral("La Nature Assurance A T  n'est pas compatible avec le Régime ") +
                    f.CodeRegime +
                    QStringLiteral(",\rVous devez effectuer cette facture en Nature Assurance Maladie "),
                QStringLiteral("Attention"));
            return false;
        }
        if (!DateNatureValide(
                s.Date_at, QStringLiteral("Date d'accident de travail"),
                QStringLiteral(
                    "La date d'accident de travail doit être antérieure ou égale à la date des soins."),
                QStringLiteral("Accident Travail"), f, ihm, horloge)) {
            s.champFautif = QStringLiteral("Date_at");
            // The date and the number share one place in the window, so the one at fault has to be
            // brought into view.
            s.numeroVisible = false;
            return false;
        }
        s.Num_at = SansBlancsAutour(s.Num_at);
        if (!s.Num_at.isEmpty() && EtatCleNumeroIdentification(s.Num_at) != 2) {
            ihm.information(QStringLiteral("Le numéro d'accident de travail est invalide."),
                            QStringLiteral("Erreur de saisie"), Icone::Exclamation);
            s.champFautif = QStringLiteral("Num_at");
            s.numeroVisible = true;
            return false;
        }
        if (!ControleATRegime(ihm, f.CodeRegime, true)) return false;
    }
    // Stored only once every check has passed.
    if (s.OptNatureAssur == kNatureMaternite) f.DateMaternite = s.Date_Acc;
    // Only the chosen nature's details are written; those of the other nature remain on the sheet,
    // and the flags below tell which one applies.
    if (s.OptNatureAssur == kNatureAccidentTravail) {
        f.NumeroAccidentTravail = s.Num_at;
        f.DateAccidentTravail = s.Date_at;
    }
    f.FlagMaternite = s.OptNatureAssur == kNatureMaternite ? 1 : 0;
    f.FlagAccidentTravail = s.OptNatureAssur == kNatureAccidentTravail ? 1 : 0;
    const auto flags = FlagsActe(f);
    // Every reason is rewritten, not just the chosen one, so a former reason is cleared and at
    // most one remains. With OptNatureActe at 0 or -1 they all end up unset.
    for (int i = 1; i < kNbOptionsActe; ++i) {
        if (i == kActeSoinsALD)
            f.SoinsALD = s.OptNatureActe == i;
        else
            *flags[static_cast<std::size_t>(i)] = s.OptNatureActe == i ? 1 : 0;
    }
    f.IndicateurExoneration7 = 0;
    // A work accident needs at least mode 2: -1, 0 and 1 are raised to 2, and a higher mode is
    // kept.
    if (f.FlagAccidentTravail == 1 && f.ModeTiersPayant < 2) f.ModeTiersPayant = 2;
    return true;
}

void ApresExoneration(FeuilleSoins& f) {
    if (f.FlagAccidentTravail != 1 && f.FlagMaternite != 1) return;
    // Only a common-law accident already answered "Oui" turns to "Non": a
    // question left unanswered stays so, never sent as "Non".
    if (f.FlagAccidentDroitCommun != 1) return;
    // Leaves the same state as Accident_DC_NON, and the accident's date is likewise not erased.
    f.Accident_DC_NON = true;
    f.Accident_DC_OUI = false;
    f.FlagAccidentDroitCommun = 0;
}
