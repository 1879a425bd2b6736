/*
 * Finds the sheet's beneficiary among the card's rows and records a coverage code and an AMC flag
 * per date through MemoriseDroitsDate. VerifierDroitsParDate chooses the way from iMode: mode 2
 * rereads the card for each distinct date, while modes 1 and 3 evaluate every date on rows
 * obtained once. The rows sit in the context's shared card data, and the VerificationDroits struct
 * carries the inputs in and the results out. LectureDroitsFenetre passes that struct through
 * window properties when the window can be created, and runs the check directly otherwise.
 */
#include "cards/VerificationDroits.h"

#include "cards/DroitsBeneficiaire.h"
#include "cards/LectureVorara.h"
#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "common/Trace.h"
#include "foundation/Dates.h"

#include <QObject>
#include <QVariant>
#include <memory>
#include <type_traits>

namespace {

const QString kTitre = QStringLiteral("Lecture des Droits");

QDate Date(const QString& texte) {
    return LireDateAuFormat(texte.trimmed(), FormatDate::JJMMAAAA);
}

// Retry or give up after a card failure; true for Retry.
bool Recommencer(ContexteExecution& ctx, std::int32_t code) {
    return ctx.ihm().message({LibelleErreurSSV(ctx.bases.BaseDico, code), kTitre, dialogues::Icone::Question,
                              dialogues::Boutons::RecommencerAnnuler, 0}) == dialogues::Reponse::Recommencer;
}

void Memoriser(ContexteExecution& ctx, const QDate& date, std::int32_t ligne) {
    // The prescription date may be unset and the act list may hold unreadable text; such a date
    // adds nothing to the table.
    if (!date.isValid()) return;
    // Only "N" clears the AMC flag; any other value, an empty one included, counts as having the
    // rights.
    MemoriseDroitsDate(DroitsDates(ctx), FormatJJMMAAAA(date),
                       CodeCouvertureALaDate(Cartes(ctx), ligne, date),
                       DroitsMutuelleALaDate(Cartes(ctx), ligne, date) != u"N");
}

// One full reading for one date; 0, a card code, or -1.
std::int32_t LectureUneDate(ContexteExecution& ctx, VerificationDroits& v, QStringList& datesLues) {
    // The regime only matters for the first reading: for the later ones LecturesSuccessives sets
    // both dates to the same day.
    const QString date = FormatJJMMAAAA(v.iRegime == 3 ? v.dDateExec : v.dDateRefe);
    // A date already read counts as a success without touching the card. It is listed before its
    // reading, but a failure ends the whole run, so a failed date is never taken for a read one.
    if (datesLues.contains(date)) return 0;
    datesLues << date;
    for (;;) {
        // Reset before each try, so that a failed reading does not leave the previous date's
        // beneficiary number as the result.
        Cartes(ctx).NbBeneficiaires = 0;
        v.lNumBenef = 0;
        const std::int32_t code = LectureCarteVorara(ctx, v.dDateExec, v.dDateRefe);
        if (code != 0) {
            if (Recommencer(ctx, code)) continue;
            return code;
        }
        v.lNumBenef = VerifierBeneficiaireCarte(ctx, v);
        // Rows are numbered from 1, which leaves 0 free to mean "not found".
        if (v.lNumBenef == 0) return -1;
        const LigneBeneficiaireCarte& b =
            Cartes(ctx).BeneficiaireCarte[static_cast<std::size_t>(v.lNumBenef)];
        // The card was read for this very date, so the row's own code and flag are taken, where
        // Memoriser has to look them up by date.
        MemoriseDroitsDate(DroitsDates(ctx), date, b.CodeCouverture, b.DroitsAMC != u"N");
        return 0;
    }
}

std::int32_t LecturesSuccessives(ContexteExecution& ctx, VerificationDroits& v, const SuiviVerification& s) {
    QStringList datesLues;
    if (const std::int32_t r = LectureUneDate(ctx, v, datesLues); r != 0) return r;
    // With neither flag set, the one reading at the caller's dates is enough.
    if (!v.bVerifEvol && !v.bTestDroitsAMC) return 0;
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Lecture de la carte Vorara pour chaque différente date d'acte"));
    QString liste = v.sDatesActesTriees;
    const QString prescription = FormatJJMMAAAA(v.dDatePresc);
    // The prescription date is read first unless it is already an act date. Each date ends with a
    // bar, so two act dates plus a prescription date give three bars and restantes starts at 3.
    if (v.dDatePresc.isValid() && !liste.contains(prescription)) liste = prescription + u'|' + liste;
    int restantes = static_cast<int>(liste.count(u'|'));
    for (const QString& texte : liste.split(u'|', Qt::SkipEmptyParts)) {
        if (s.traiterEvenements) s.traiterEvenements();
        const QDate date = Date(texte);
        if (!date.isValid()) continue;
        v.dDateExec = v.dDateRefe = date;
        if (const std::int32_t r = LectureUneDate(ctx, v, datesLues); r != 0) return r;
        --restantes;
        // A stop is looked at only between two readings and while dates remain. Answering No ends
        // with 0, a success that keeps the dates already recorded; Yes carries on and makes the
        // button usable again.
        if (s.arretDemande && s.arretDemande() && restantes > 0) {
            const QString question =
                QStringLiteral(
                    "Le programme de votre lecteur de carte n'étant pas à jour, l'examen complet de la "
                    "\r\nsituation du bénéficiaire nécessite encore %1 lecture(s) de la carte.\r\n\r\n"
                    "Vous pouvez passer outre, au risque de voir la FSE rejetée par la caisse,\r\n"
                    "en cas d'une mauvaise évaluation des droits pouvant en résulter.\r\n\r\n"
                    "Continuer les autres lectures de la carte Vorara ?")
                    .arg(restantes);
            if (ctx.ihm().message({question, QStringLiteral("Vérification de la situation"),
                                   dialogues::Icone::Information, dialogues::Boutons::OuiNon, 0}) !=
                dialogues::Reponse::Oui)
                return 0;
            if (s.activerArret) s.activerArret(true);
        }
    }
    return 0;
}

} // namespace

// Reads no card: it compares the registration number first, then looks for the row with the same
// birth date, RangGemellaire and Qualite. Mode 2 takes the number from IdentiteAssureCarte, the
// other modes from AssureCarte, so the matching reading must have filled the card data beforehand.
std::int32_t VerifierBeneficiaireCarte(ContexteExecution& ctx, const VerificationDroits& v) {
    const DonneesCartes& d = Cartes(ctx);
    const bool complete = v.iMode == 2;
    // The key is padded before it is joined: 7 becomes "07", as sNumImmat holds a 2-digit key and
    // the texts are compared whole.
    const QString numero =
        complete ? TexteCarte(d.IdentiteAssureCarte.Champ[2]) +
                       FormatZeros(TexteCarte(d.IdentiteAssureCarte.Champ[3]), 2)
                 : TexteCarte(d.AssureCarte.Champ[4]) + FormatZeros(TexteCarte(d.AssureCarte.Champ[5]), 2);
    if (v.sNumImmat == numero) {
        for (int i = 1; i <= d.NbBeneficiaires; ++i) {
            const LigneBeneficiaireCarte& b = d.BeneficiaireCarte[static_cast<std::size_t>(i)];
            if (FormatDateNombre(b.DateNaissance) == v.sDate_De_Naissance &&
                b.RangGemellaire == v.iRang_gemel && b.Qualite == v.iQual_benef)
                return i;
        }
    }
    if (v.iMode == 1)
        ctx.ihm().message({QStringLiteral("Le bénéficiaire ne figure pas sur cette carte Vorara."),
                           QStringLiteral("Erreur de carte"), dialogues::Icone::Critique,
                           dialogues::Boutons::OK, 0});
    else
        ctx.ihm().message(
            {QStringLiteral("Le bénéficiaire ne figure pas dans le contexte de facturation lu en visite."),
             QStringLiteral("Erreur de données"), dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
    return 0;
}

void VerifierDroitsParDate(ContexteExecution& ctx, VerificationDroits& v, const SuiviVerification& suivi) {
    if (v.iMode == 2) {
        v.lResultLecture = LecturesSuccessives(ctx, v, suivi);
        return;
    }
    // Another mode leaves lResultLecture as the caller set it, -1 by default.
    if (v.iMode != 1 && v.iMode != 3) return;
    if (v.iMode == 1) {
        for (;;) {
            const std::int32_t code = LectureDroitsVorara(ctx, v.dDateCons, v.dDateCons, u'F');
            if (code == 0) break;
            // When the reader lacks the rights function, trying again cannot help, so that code
            // goes back to the caller without the retry question.
            if (code == kFonctionDroitsAbsente || !Recommencer(ctx, code)) {
                v.lResultLecture = code;
                return;
            }
        }
    } else if (suivi.attendreUneSeconde) {
        suivi.attendreUneSeconde();
    }
    v.lNumBenef = VerifierBeneficiaireCarte(ctx, v);
    if (v.lNumBenef == 0) {
        v.lResultLecture = -1;
        return;
    }
    // Unlike mode 2, no list of treated dates is kept: a consultation date that is also an act
    // date is handed over twice.
    Memoriser(ctx, v.dDatePresc, v.lNumBenef);
    Memoriser(ctx, v.dDateCons, v.lNumBenef);
    for (const QString& texte : v.sDatesActesTriees.split(u'|', Qt::SkipEmptyParts))
        Memoriser(ctx, Date(texte), v.lNumBenef);
    v.lResultLecture = 0;
}

namespace {

// Each public variable under its name, with its place in the struct.
template <class F> void ChaqueVariable(VerificationDroits& v, F f) {
    // These texts are the property names the window must use. Both directions go through this one
    // list, so a field left out of it travels neither way.
    f("iMode", v.iMode);
    f("dDateCons", v.dDateCons);
    f("dDateExec", v.dDateExec);
    f("dDateRefe", v.dDateRefe);
    f("dDatePresc", v.dDatePresc);
    f("sDatesActesTriees", v.sDatesActesTriees);
    f("bVerifEvol", v.bVerifEvol);
    f("bTestDroitsAMC", v.bTestDroitsAMC);
    f("sNumImmat", v.sNumImmat);
    f("sDate_De_Naissance", v.sDate_De_Naissance);
    f("iRang_gemel", v.iRang_gemel);
    f("iQual_benef", v.iQual_benef);
    f("iRegime", v.iRegime);
    f("Lab_Lect", v.Lab_Lect);
    f("lResultLecture", v.lResultLecture);
    f("lNumBenef", v.lNumBenef);
}

} // namespace

void VersProprietes(const VerificationDroits& v, QObject& fenetre) {
    // ChaqueVariable takes a modifiable reference, which a const struct cannot give, hence the
    // copy.
    VerificationDroits copie = v;
    ChaqueVariable(copie, [&fenetre](const char* nom, auto& valeur) {
        fenetre.setProperty(nom, QVariant::fromValue(valeur));
    });
}

void DepuisProprietes(const QObject& fenetre, VerificationDroits& v) {
    ChaqueVariable(v, [&fenetre](const char* nom, auto& valeur) {
        const QVariant p = fenetre.property(nom);
        using T = std::decay_t<decltype(valeur)>;
        // The conversion test keeps a property of an unrelated type from replacing the field with
        // a default value.
        if (p.isValid() && p.canConvert<T>()) valeur = p.value<T>();
    });
}

void LectureDroitsFenetre(ContexteExecution& ctx, VerificationDroits& v) {
    ctx.gestionnaires.preparer();
    const std::unique_ptr<QObject> fenetre =
        ctx.gestionnaires.creerFenetre(ctx, AppelGestionnaire(QStringLiteral("F_VIT_VERIF")));
    if (!fenetre) {
        // No SuiviVerification is passed here, so the stop question cannot appear and mode 3 does
        // not wait.
        VerifierDroitsParDate(ctx, v);
        return;
    }
    VersProprietes(v, *fenetre);
    ctx.ihm().fenetre(*fenetre);
    // Until this point v still holds its inputs; the results exist only as properties, so this has
    // to come after the window has run.
    DepuisProprietes(*fenetre, v);
}
