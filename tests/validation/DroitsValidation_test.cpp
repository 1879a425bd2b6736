// The rights read again at validation through the rights window, and the
// complementary insurer's checks that follow: when the card is read again
// and how, what the reading puts into the sheet, each refusal, and the
// question that lets the professional force the AMC rights.
#include "cards/DonneesCartes.h"
#include "cards/DroitsBeneficiaire.h"
#include "cards/LecteurTest.h"
#include "cards/VerificationDroits.h"
#include "common/Gestionnaires.h"
#include "common/MonnaieCourante.h"
#include "platform/db/TableParCle.h"
#include "support/ContexteCartes.h"
#include "support/FeuilleValidation.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "validation/ValidationFSE.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>

using dialogues::Reponse;

namespace {

// The rights window as a unit test answers it: it keeps what it was asked
// and answers with the beneficiary it is told, recording the rights of each
// date it would have read (every act date, the consultation and the
// prescription dates) as the card gives them.
struct FenetreDroitsTest {
    // One entry per opening of the window, copied before any answer is written into it. The list's
    // size therefore counts the readings a test caused, and demandes[0] is the first request as
    // the validation made it.
    QList<VerificationDroits> demandes;
    // Zero together with a beneficiary above zero is the answer of a reading that worked.
    // LectureEchoueeFinitSansMessage changes either value, or both, to get a refusal.
    std::int32_t resultat = 0;
    std::int32_t beneficiaire = 1;
    // Given to each date that codesParDate lacks. It is separate from the CodeCouverture of the
    // card's beneficiary line, which a test sets on its own.
    QString code = QStringLiteral("00100");
    std::map<QString, QString> codesParDate; // a date's own coverage code
    std::map<QString, bool> mutuelleParDate; // a date's own AMC flag (open otherwise)

    // Works in two halves under one name: a factory that creates the window, and the answer run
    // when the window is shown. The answer keeps this and a reference to ctx, so neither may move
    // or be destroyed while a validation can still open the window; copying the fixture would
    // leave the answer tied to the first one.
    void installer(ContexteExecution& ctx, DialoguesDeTest& ihm) {
        ctx.gestionnaires.fenetre(QStringLiteral("F_VIT_VERIF"),
                                  [](ContexteExecution&, const AppelGestionnaire&) {
                                      // A bare QObject is enough, since the request and the reply
                                      // both travel as properties of the window.
                                      auto w = std::make_unique<QObject>();
                                      w->setObjectName(QStringLiteral("F_VIT_VERIF"));
                                      return w;
                                  });
        ihm.surFenetre(QStringLiteral("F_VIT_VERIF"), [this, &ctx](QObject& w) {
            VerificationDroits v;
            DepuisProprietes(w, v);
            demandes << v;
            // "15/03/2026|16/03/2026" gives two keys, and an empty list gives none thanks to
            // SkipEmptyParts. The two single dates are put into the same dd/MM/yyyy text, because
            // that text is also the key of codesParDate and mutuelleParDate.
            QStringList dates = v.sDatesActesTriees.split(u'|', Qt::SkipEmptyParts);
            for (const QDate& d : {v.dDatePresc, v.dDateCons})
                if (d.isValid()) dates.prepend(d.toString(QStringLiteral("dd/MM/yyyy")));
            for (const QString& d : dates) {
                const auto c = codesParDate.find(d);
                const auto m = mutuelleParDate.find(d);
                // A date absent from the maps falls back on the shared code and on open AMC
                // rights, so a test names only the dates that differ.
                MemoriseDroitsDate(DroitsDates(ctx), d, c == codesParDate.end() ? code : c->second,
                                   m == mutuelleParDate.end() || m->second);
            }
            // The dates above are recorded whatever the result is, so an answer that reports a
            // failure has also filled DroitsDates. Only these two fields change; the rest of the
            // request goes back as it came.
            v.lResultLecture = resultat;
            v.lNumBenef = beneficiaire;
            VersProprietes(v, w);
            return 1;
        });
    }
};

// All days of these tests fall in March 2026, and J(15) is the day on which the fixture sets the
// clock.
QDate J(int jour) {
    return QDate(2026, 3, jour);
}

// A secured sheet whose rights were read at load, its insurer the card's.
struct FeuilleDroits {
    ContexteCartes c;
    FeuilleSoins f;
    EtatValidation v;
    FenetreDroitsTest fenetre;

    // Builds the state in which nothing happens: the only act date is the date of the last
    // reading, so controler() succeeds without opening the window or asking anything. Each test
    // then changes the one or two fields it is about, and what follows can be put down to them.
    FeuilleDroits() {
        FixeMonnaie(c.ctx.requete, 1);
        // The clock is fixed because one exemption in QuestionsAMC depends on an age in days: from
        // 15/03/2010 to this day there are 16 years with four leap days, 16 x 365 + 4 = 5844.
        c.ctx.horloge.fixer(QDateTime(J(15), QTime(10, 0)));
        c.ctx.requete.CategoriePS = QStringLiteral("PR");
        c.ctx.requete.SpecialitePS = 1;
        RemplirFeuilleValidation(f);
        // Secured, the rights read at load for the one care date.
        f.ModeSecurisation = 3;
        // Must be true for the quiet starting state: setting it to false is enough to cause a
        // reading even when the dates agree, except under regimes 3 and 4 on a single day.
        f.SansControlePrescription = true;
        f.DateExecutionLecture = f.DateReferenceLecture = J(15);
        // The letter before the @ tells whether the AMC rights are open (O or N); the eight after
        // it are the guarantees. A reading builds this text from DroitsAMC and DonneeAMC of the
        // card's line.
        f.LigneDroitsAMC = QStringLiteral("O@OOOOOOOO");
        // The card's AMC is the sheet's.
        f.NumeroAMC = QStringLiteral("12345678");
        // The same number as above behind two zeros. Changing NumeroAMC alone breaks the match,
        // and the AMC questions are then no longer asked.
        f.AMCTexteSaisi = QStringLiteral("0012345678");
        f.DroitsAMCCarte = true;
        v.PremiereDateActe = v.DerniereDateActe = J(15);
        LigneBeneficiaireCarte& b = Cartes(c.ctx).BeneficiaireCarte[1];
        b.CodeCouverture = QStringLiteral("00100");
        b.DroitsAMC = QStringLiteral("O");
        b.DonneeAMC = QStringLiteral("OOOOOOOO");
        fenetre.installer(c.ctx, *c.ihm);
    }

    // Acts on each of the days given, in that order.
    void actesLes(std::initializer_list<int> jours) {
        f.NbActes = f.NbLignesActes = std::int16_t(jours.size());
        DimensionneActes(f, f.NbActes, true, false);
        int i = 0;
        for (int jour : jours) {
            LigneActe& l = f.LigneActe[std::size_t(++i)];
            l = f.LigneActe[1];
            l.DateActe = J(jour).toString(QStringLiteral("dd/MM/yyyy"));
        }
        // The smallest and largest days are searched for because the list may be out of order:
        // {17, 15, 16} gives 15 and 17. The list must not be empty, since the iterators found are
        // dereferenced at once.
        v.PremiereDateActe = J(*std::min_element(jours.begin(), jours.end()));
        v.DerniereDateActe = J(*std::max_element(jours.begin(), jours.end()));
    }
    void tiersPayantAMC() { f.ModeTiersPayant = 3; }
    bool controler() { return ControleDroitsValidation(c.ctx, f, {}, v); }
    QString bilan() { return c.ihm->bilan().join(u'\n'); }
};

// Tests with a single scenario use the inherited members directly; those driven by a table build a
// separate FeuilleDroits for each row.
struct DroitsValidation : ::testing::Test, FeuilleDroits {};

const QString kCRLF = QStringLiteral("\r\n");

} // namespace

// When the card is read again, in which mode, with which label and dates;
// and when it is not.
TEST_F(DroitsValidation, QuandLesDroitsSontRelus) {
    struct Cas {
        const char* nom;
        std::function<void(FeuilleDroits&)> changer;
        // With 0 readings the columns after this one are not compared, as there is no request to
        // compare them with.
        int lectures;
        std::int16_t mode;
        const char* libelle;
        bool evolution;
        QDate execution, reference; // the window's dates of a whole-card reading
    };
    const Cas cas[] = {
        {"un jour déjà lu", [](FeuilleDroits&) {}, 0, 0, "", false, {}, {}},
        {"un jour lu à une autre date",
         [](FeuilleDroits& t) { t.f.DateExecutionLecture = J(14); },
         1,
         1,
         "Vérification des droits au 15/03/2026 (date d'exécution des actes)\r\n\r\nLecture des droits "
         "Vorara "
         "au 15/03/2026",
         false,
         {},
         {}},
        {"prescription contrôlée: évolution vérifiée",
         [](FeuilleDroits& t) { t.f.SansControlePrescription = false; },
         1,
         1,
         "Vérification d'une éventuelle évolution de situation\r\n\r\nLecture des droits Vorara au "
         "15/03/2026",
         true,
         {},
         {}},
        {"régime 3 sur un jour",
         [](FeuilleDroits& t) {
             // The row above makes the same change under the regime of the prepared sheet and gets
             // a reading; here the regime alone removes it.
             t.f.SansControlePrescription = false;
             t.f.CodeRegime = QStringLiteral("03");
         },
         0,
         0,
         "",
         false,
         {},
         {}},
        {"régime 4 sur un jour",
         [](FeuilleDroits& t) {
             t.f.SansControlePrescription = false;
             t.f.CodeRegime = QStringLiteral("04");
         },
         0,
         0,
         "",
         false,
         {},
         {}},
        {"visite sur le contexte lu",
         [](FeuilleDroits& t) {
             // Differs from the second row only by the securing mode and the visit context: the
             // label stays the same, but the window is asked for mode 3 instead of 1.
             t.f.ModeSecurisation = 2;
             t.f.ContexteVisiteCharge = true;
             t.f.DateExecutionLecture = J(14);
         },
         1,
         3,
         "Vérification des droits au 15/03/2026 (date d'exécution des actes)\r\n\r\nLecture des droits "
         "Vorara au 15/03/2026",
         false,
         {},
         {}},
        {"lecture complète, dates inchangées",
         [](FeuilleDroits& t) { Cartes(t.c.ctx).TypeLectureVorara = 1; },
         0,
         0,
         "",
         false,
         {},
         {}},
        {"lecture complète sur deux jours",
         [](FeuilleDroits& t) {
             // The row above shows that this reading type alone asks for nothing while the dates
             // agree. A second day brings a mode 2 reading whose execution date is the last act
             // (16) and whose reference date is the first (15); its label carries no date.
             Cartes(t.c.ctx).TypeLectureVorara = 1;
             t.actesLes({15, 16});
         },
         1, 2, "Examen de la situation du bénéficiaire\r\n\r\nLecture de la Carte Vorara", true, J(16),
         J(15)},
        {"actes en série, régime 4: pas d'évolution",
         [](FeuilleDroits& t) {
             // The reading comes from the date of the last one, the 14th, and not from a check of
             // evolution, which stays false. The label speaks of the oldest act instead of the
             // execution date.
             t.f.chkActesEnSerie = true;
             t.f.CodeRegime = QStringLiteral("04");
             t.f.DateExecutionLecture = J(14);
         },
         1,
         1,
         "Vérification des droits au 15/03/2026 (date de l'acte le plus ancien)\r\n\r\nLecture des droits "
         "Vorara au 15/03/2026",
         false,
         {},
         {}},
        {"prothèse sur deux jours",
         [](FeuilleDroits& t) {
             // The label gives the last act date, the 16th, where the rows on a single day could
             // not tell the first from the last.
             t.actesLes({15, 16});
             t.f.ProthesePresente = true;
         },
         1,
         1,
         "Vérification de la situation\r\n\r\nLecture des droits Vorara au 16/03/2026",
         true,
         {},
         {}},
        {"mode dégradé, tiers payant AMC sans droits",
         [](FeuilleDroits& t) {
             // The reading date and the closed rights are both set wrong on purpose: in mode 3 the
             // first would open the window and the second would bring a question. In mode 0
             // neither happens, and the next row expects the same of mode 1.
             t.f.ModeSecurisation = 0;
             t.f.DateExecutionLecture = J(14);
             t.tiersPayantAMC();
             t.f.LigneDroitsAMC = QStringLiteral("N@NNNNNNNN");
         },
         0,
         0,
         "",
         false,
         {},
         {}},
        {"sécurisé sans Vorara, tiers payant AMC sans droits",
         [](FeuilleDroits& t) {
             t.f.ModeSecurisation = 1;
             t.f.DateExecutionLecture = J(14);
             t.tiersPayantAMC();
             t.f.LigneDroitsAMC = QStringLiteral("N@NNNNNNNN");
         },
         0,
         0,
         "",
         false,
         {},
         {}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        // A new fixture for each row, since a reading changes the sheet and the recorded rights
        // and would otherwise decide what the next row sees.
        FeuilleDroits t;
        k.changer(t);
        EXPECT_TRUE(t.controler()) << t.bilan().toStdString();
        EXPECT_TRUE(t.bilan().isEmpty()) << t.bilan().toStdString();
        // Stops the test on a wrong count, because demandes[0] is read just below.
        ASSERT_EQ(t.fenetre.demandes.size(), k.lectures);
        if (k.lectures == 0) continue;
        const VerificationDroits& d = t.fenetre.demandes[0];
        EXPECT_EQ(d.iMode, k.mode);
        EXPECT_EQ(d.Lab_Lect, QString::fromUtf8(k.libelle));
        EXPECT_EQ(d.bVerifEvol, k.evolution);
        EXPECT_EQ(d.sNumImmat, QStringLiteral("175017512345614"));
        EXPECT_EQ(d.sDate_De_Naissance, QStringLiteral("15/01/1975"));
        EXPECT_EQ(d.iRang_gemel, 1);
        EXPECT_EQ(d.iRegime, std::int16_t(t.f.CodeRegime.toInt()));
        if (k.mode == 2) {
            EXPECT_EQ(d.dDateExec, k.execution);
            EXPECT_EQ(d.dDateRefe, k.reference);
            // The dates the window read at become those of the last reading.
            EXPECT_EQ(t.f.DateExecutionLecture, k.execution);
            EXPECT_EQ(t.f.DateReferenceLecture, k.reference);
        } else {
            // Outside mode 2 there is one date of reading, the consultation date, and the sheet
            // takes it for both of its own dates.
            EXPECT_EQ(t.f.DateExecutionLecture, d.dDateCons);
            EXPECT_EQ(t.f.DateReferenceLecture, d.dDateCons);
        }
    }
}

// A reading puts the card's coverage code, AMC rights and guarantees into
// the sheet; they stay for the next attempt, which reads no more.
TEST_F(DroitsValidation, LaLectureRemplitLaFeuille) {
    f.DateExecutionLecture = J(14);
    // The second line differs from the first in its code and in one guarantee, and fenetre.code
    // keeps 00100 for the date. Finding 00300 in the sheet thus shows that the code comes from the
    // line the window designated, not from the rights recorded by date.
    LigneBeneficiaireCarte& b = Cartes(c.ctx).BeneficiaireCarte[2];
    b.CodeCouverture = QStringLiteral("00300");
    b.DroitsAMC = QStringLiteral("O");
    b.DonneeAMC = QStringLiteral("OOOONOOO");
    fenetre.beneficiaire = 2;
    ASSERT_TRUE(controler()) << bilan().toStdString();
    EXPECT_EQ(f.CodeCouvertureSoins, QStringLiteral("00300"));
    EXPECT_EQ(f.LigneDroitsAMC, QStringLiteral("O@OOOONOOO"));
    EXPECT_EQ(f.DateExecutionLecture, J(15));
    // The first call moved DateExecutionLecture from the 14th to the 15th, the act date, so this
    // one finds nothing left to read and the count stays at 1.
    ASSERT_TRUE(controler());
    EXPECT_EQ(fenetre.demandes.size(), 1);
}

// The window could not read, or did not find the beneficiary (it said so
// itself): the validation ends without a box of its own, the sheet keeps
// what it had.
TEST_F(DroitsValidation, LectureEchoueeFinitSansMessage) {
    // The pairs separate the two conditions: 0xF004 fails although a beneficiary is given, and the
    // last pair fails although the result is 0, for want of a beneficiary.
    for (const auto& [resultat, beneficiaire] : {std::pair{-1, 0}, std::pair{0xF004, 1}, std::pair{0, 0}}) {
        SCOPED_TRACE(resultat);
        FeuilleDroits t;
        t.f.DateExecutionLecture = J(14);
        t.fenetre.resultat = resultat;
        t.fenetre.beneficiaire = beneficiaire;
        EXPECT_FALSE(t.controler());
        EXPECT_EQ(t.fenetre.demandes.size(), 1);
        EXPECT_TRUE(t.bilan().isEmpty()) << t.bilan().toStdString();
        // Keeping the old date matters: it still differs from the act date, so a later attempt
        // will ask for the card again.
        EXPECT_EQ(t.f.DateExecutionLecture, J(14));
        EXPECT_EQ(t.f.LigneDroitsAMC, QStringLiteral("O@OOOOOOOO"));
    }
}

// Two situation codes across the care dates: the tariff engine says so and
// the validation ends.
TEST_F(DroitsValidation, EvolutionDeSituationRefusee) {
    actesLes({15, 16});
    f.SansControlePrescription = false;
    // The 15th keeps the default 00100, so the two act dates end up with different codes.
    fenetre.codesParDate[QStringLiteral("16/03/2026")] = QStringLiteral("00300");
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Vous devez réaliser plusieurs FSE"),
                           QStringLiteral("Evolution de situation"));
    EXPECT_FALSE(controler());
    EXPECT_TRUE(bilan().isEmpty()) << bilan().toStdString();
}

// The AMC questions under third-party payment of the AMC's share, each
// answered Yes (forced, the validation goes on) and No (it ends).
TEST_F(DroitsValidation, QuestionsAMC) {
    // Fragments are enough, as attendreMessage accepts a part of the box's text;
    // ContinuerSansDroitsAMC compares the whole of it.
    const QString honoraires = QStringLiteral("pour le remboursement d'Honoraires.");
    const QString protheses = QStringLiteral("pour le remboursement de prothèses dentaires.");
    const QString garanties = QStringLiteral("Garanties effectives de l'AMC");
    const QString fermes = QStringLiteral("Droits AMC non ouverts");
    struct Question {
        QString texte, titre;
    };
    struct Cas {
        const char* nom;
        std::function<void(FeuilleDroits&)> changer;
        QList<Question> questions; // in order; none: the validation goes on silently
    };
    const Cas cas[] = {
        {"garanties sans honoraires",
         [](FeuilleDroits& t) { t.f.LigneDroitsAMC = QStringLiteral("O@NNNNNNNN"); },
         {{honoraires, garanties}}},
        {"prothèse: prothèses d'abord, puis honoraires",
         [](FeuilleDroits& t) {
             // The guarantees are the same as in the row above; the prosthesis on the sheet is
             // what adds a question, placed before the one on fees.
             t.f.LigneDroitsAMC = QStringLiteral("O@NNNNNNNN");
             t.f.ProthesePresente = true;
         },
         {{protheses, garanties}, {honoraires, garanties}}},
        {"garanties vides", [](FeuilleDroits& t) { t.f.LigneDroitsAMC = QStringLiteral("O@"); }, {}},
        {"droits fermés sans relecture",
         [](FeuilleDroits& t) { t.f.LigneDroitsAMC = QStringLiteral("N@OOOOOOOO"); },
         {{QStringLiteral("Attention:\r\nDroits AMC non ouverts, dans ce contexte de FSE."), fermes}}},
        {"droits fermés à deux dates relues",
         [](FeuilleDroits& t) {
             // The days are given out of order and the message must list them sorted. The 16th
             // stays open and must be missing, which the expected text proves by running straight
             // from the 17th to the question. The card's line says O, so the closed dates come
             // from the rights recorded by date.
             t.actesLes({17, 15, 16});
             t.fenetre.mutuelleParDate[QStringLiteral("15/03/2026")] = false;
             t.fenetre.mutuelleParDate[QStringLiteral("17/03/2026")] = false;
         },
         {{QStringLiteral(
               "Attention:\r\nDroits AMC non ouverts pour les soins du : \r\n15/03/2026\r\n17/03/2026"
               "\r\nVoulez-vous"),
           fermes}}},
        {"AMC gérée par le régime 99, centre 613, caisse 281",
         [](FeuilleDroits& t) {
             // The guarantees stay open here, so the only question this row could bring is the one
             // on closed rights, and the regime, centre and fund together remove it.
             t.f.LigneDroitsAMC = QStringLiteral("N@OOOOOOOO");
             t.f.CodeRegime = QStringLiteral("99");
             t.f.CodeCentre = QStringLiteral("613");
             t.f.CodeCaisse = QStringLiteral("281");
         },
         {}},
        {"la même sous CMU",
         [](FeuilleDroits& t) {
             t.f.LigneDroitsAMC = QStringLiteral("N@OOOOOOOO");
             t.f.CodeRegime = QStringLiteral("99");
             t.f.CodeCentre = QStringLiteral("613");
             t.f.CodeCaisse = QStringLiteral("281");
             // The sole difference from the row above: under CMU the exemption no longer holds and
             // the question returns.
             t.v.TiersPayantCMU = true;
         },
         {{QStringLiteral("dans ce contexte de FSE."), fermes}}},
        {"régime 91, qualité 6 née il y a 5844 jours",
         [](FeuilleDroits& t) {
             t.f.LigneDroitsAMC = QStringLiteral("N@OOOOOOOO");
             t.f.CodeRegime = QStringLiteral("91");
             t.f.QualiteBeneficiaire = 6;
             // 5844 days before the fixed clock is the last age that is still exempt; one day
             // more, in the next row, brings the question back.
             t.f.DateNaissancePatient = QStringLiteral("15/03/2010");
         },
         {}},
        {"régime 91, qualité 6 née il y a 5845 jours",
         [](FeuilleDroits& t) {
             t.f.LigneDroitsAMC = QStringLiteral("N@OOOOOOOO");
             t.f.CodeRegime = QStringLiteral("91");
             t.f.QualiteBeneficiaire = 6;
             t.f.DateNaissancePatient = QStringLiteral("14/03/2010");
         },
         {{QStringLiteral("dans ce contexte de FSE."), fermes}}},
        {"mutualiste",
         [](FeuilleDroits& t) {
             // Rights and guarantees are all closed in this row and the next three, so their
             // silence shows that both kinds of question are skipped, not just one.
             t.f.LigneDroitsAMC = QStringLiteral("N@NNNNNNNN");
             t.f.TopMutualiste = true;
         },
         {}},
        {"autre AMC que la carte",
         [](FeuilleDroits& t) {
             t.f.LigneDroitsAMC = QStringLiteral("N@NNNNNNNN");
             t.f.NumeroAMC = QStringLiteral("87654321");
         },
         {}},
        {"pas de droits AMC sur la carte",
         [](FeuilleDroits& t) {
             t.f.LigneDroitsAMC = QStringLiteral("N@NNNNNNNN");
             t.f.DroitsAMCCarte = false;
         },
         {}},
        {"tiers payant AMO seul",
         [](FeuilleDroits& t) {
             t.f.LigneDroitsAMC = QStringLiteral("N@NNNNNNNN");
             t.f.ModeTiersPayant = 2;
         },
         {}},
    };
    for (const Cas& k : cas) {
        for (const Reponse reponse : {Reponse::Oui, Reponse::Non}) {
            SCOPED_TRACE(std::string(k.nom) + (reponse == Reponse::Oui ? " / Oui" : " / Non"));
            // Without a question the answer plays no part, and a second pass would repeat the
            // first.
            if (k.questions.isEmpty() && reponse == Reponse::Non) continue;
            FeuilleDroits t;
            // Comes before the row's own change so that the last row can put the mode back to 2.
            t.tiersPayantAMC();
            k.changer(t);
            for (int i = 0; i < k.questions.size(); ++i) {
                // No stops at the first question.
                if (reponse == Reponse::Non && i > 0) break;
                t.c.ihm->attendreMessage(reponse, k.questions[i].texte, k.questions[i].titre);
            }
            // One refusal ends the validation, while Yes must be given to every question of the
            // row for it to go on. An empty report then shows that no further box came up.
            EXPECT_EQ(t.controler(), k.questions.isEmpty() || reponse == Reponse::Oui);
            EXPECT_TRUE(t.bilan().isEmpty()) << t.bilan().toStdString();
        }
    }
}

// The question itself: its whole text, the question icon, No by default.
TEST_F(DroitsValidation, ContinuerSansDroitsAMC) {
    tiersPayantAMC();
    // Only the first guarantee is closed, and it is the one that governs the fees.
    f.LigneDroitsAMC = QStringLiteral("O@NOOOOOOO");
    c.ihm->attendreMessage(Reponse::Non);
    EXPECT_FALSE(controler());
    // Guards the access to the first view below.
    ASSERT_EQ(c.ihm->vues().size(), 1);
    const dialogues::BoiteVue& b = c.ihm->vues()[0];
    EXPECT_EQ(
        b.texte,
        QStringLiteral("Attention:\r\nLe bénéficiaire n'est pas couvert par l'AMC pour le remboursement "
                       "d'Honoraires.\r\nVoulez-vous continuer malgré tout ?\r\n\r\nCliquez [ Non ] pour "
                       "modifier la saisie de la FSE (pratiquer TP sur AMO seule)\r\nCliquez [ Oui  ] pour "
                       "forcer les droits AMC (cas d'une attestation papier)\r\n    Attention, en cas "
                       "d'absence de droits, la part AMC peut ne pas vous\r\n    être remboursée."));
    EXPECT_EQ(b.icone, dialogues::Icone::Question);
    EXPECT_EQ(b.boutons, dialogues::Boutons::OuiNon);
    // The buttons count from 0, so 1 is the second of Yes and No.
    EXPECT_EQ(b.boutonParDefaut, 1);
}

// Through the whole sequence: the coverage code read again is the one the
// stored sheet carries; a reading that fails leaves the sheet open with
// nothing stored or answered.
struct ValidationAvecLecture : DroitsValidation {
    // The whole validation needs a reader with cards in it, unlike controler() alone. The
    // constructor fills it with a professional's card and a beneficiary's, copied from the
    // program's sample cards.
    LecteurTest lecteur;
    ValidationAvecLecture() {
        QFile cps(QStringLiteral(CARVONEL_PROGDIR "/lib/cartesps/Medecins/MARTIN_PAUL_751012345.grp"));
        QFile vorara(QStringLiteral(CARVONEL_PROGDIR "/lib/cartesbenef/Familles/DURAND_PIERRE.grp"));
        EXPECT_TRUE(cps.open(QIODevice::ReadOnly) && vorara.open(QIODevice::ReadOnly));
        lecteur.ecrire(QStringLiteral("cps.grp"), cps.readAll());
        lecteur.ecrire(QStringLiteral("vorara.grp"), vorara.readAll());
        c.ctx.requete.CodeCommande = QStringLiteral("SFC");
        // No receipt for this payment mode.
        f.Liste_reglt.Lignes[0] = {QStringLiteral("VIREMENT"), QStringLiteral("04")};
        // A day other than that of the act, so that the sequence has to go through the window in
        // both tests.
        f.DateExecutionLecture = J(14);
    }
};

TEST_F(ValidationAvecLecture, CodeRelueStocke) {
    Cartes(c.ctx).BeneficiaireCarte[1].CodeCouverture = QStringLiteral("00300");
    ASSERT_EQ(ValidationFeuille(c.ctx, f, {}), IssueValidation::Terminee) << bilan().toStdString();
    EXPECT_EQ(fenetre.demandes.size(), 1);
    // Compared as bytes: the reply is in a single-byte encoding where the accented e is E9, not
    // the two bytes of UTF-8.
    EXPECT_EQ(c.fichier(QStringLiteral("B_SFC.REP")),
              QByteArray("ERR0000 Facture 1234 Ok Mode Securis\xE9\r\n"));
    // This table is searched by the number 1234, while the FSE table in the next test takes the
    // same number as nine-character text.
    const auto couverture = db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("EditionFacture"), {1234},
                                             QStringLiteral("CodeCouverture"));
    ASSERT_TRUE(couverture.has_value());
    EXPECT_EQ(couverture->texte(), QStringLiteral("Code Couverture 00300"));
}

TEST_F(ValidationAvecLecture, LectureEchoueeRienNEstStocke) {
    fenetre.resultat = -1;
    fenetre.beneficiaire = 0;
    EXPECT_EQ(ValidationFeuille(c.ctx, f, {}), IssueValidation::Refusee) << bilan().toStdString();
    EXPECT_FALSE(f.FermetureSansQuestion);
    // The absence of the row is checked as well as the two exchange files, since a sheet stored
    // without an answer would also be a failure.
    EXPECT_FALSE(db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("FSE"),
                                  {QStringLiteral("000001234")}, QStringLiteral("No_Facture"))
                     .has_value());
    EXPECT_TRUE(c.fichier(QStringLiteral("B_SFC.REP")).isEmpty());
    EXPECT_TRUE(c.fichier(QStringLiteral("B_SFC.FAC")).isEmpty());
}
