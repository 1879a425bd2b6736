// The validation of a care sheet, from "&Ok" to the stored FSE and the
// answer, with the simulated card services of the build: each outcome, and
// the refusals that keep the sheet open with nothing stored.
#include "cards/LecteurTest.h"
#include "common/DialoguesCommuns.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "platform/db/TableParCle.h"
#include "support/ContexteCartes.h"
#include "support/FeuilleValidation.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "validation/ValidationFSE.h"

#include <QFile>
#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// The argument is in cents: C(2501) is 25.01.
Montant C(std::int64_t centimes) {
    return Montant::depuisCentimes(centimes);
}

// Reads a card file from the lib directory of the program. A file that cannot be opened gives an
// empty array, so a wrong path shows up later, as a failed validation, and not here.
QByteArray Carte(const char* chemin) {
    QFile f(QStringLiteral(CARVONEL_PROGDIR "/lib/") + QLatin1String(chemin));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test starts from a sheet that passes the checks in degraded mode, in a fresh context, and
// changes only what it is about. The sheet is number 1234, hence the key 000001234 in the readers
// below. The tests that loop over cases build the same setup again for each one.
struct Validation : ::testing::Test {
    ContexteCartes c;
    FeuilleSoins f;
    ServicesValidation services;
    Validation() {
        FixeMonnaie(c.ctx.requete, 1);
        // The checks on dates compare with today, so the clock is fixed on the day of care: the
        // cases dated 14/03 and 16/03 fall one day on either side of it.
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        c.ctx.requete.CategoriePS = QStringLiteral("PR");
        c.ctx.requete.SpecialitePS = 1;
        // The command names the answer file: SFI gives B_SFI.REP.
        c.ctx.requete.CodeCommande = QStringLiteral("SFI");
        RemplirFeuilleValidation(f);
    }
    // Suits answers in plain ASCII, or a check that there is none. The file is not written in
    // UTF-8, so an answer with accents is compared as bytes through c.fichier instead.
    QString reponse(const char* commande) {
        return QString::fromUtf8(c.fichier(QStringLiteral("B_%1.REP").arg(QLatin1String(commande))));
    }
    bool fseStockee() {
        return db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("FSE"), {QStringLiteral("000001234")},
                                QStringLiteral("No_Facture"))
            .has_value();
    }
    // The marker separates a row or field that is not there from one that is there but empty.
    QString fse(const char* champ) {
        const auto v = db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("FSE"),
                                        {QStringLiteral("000001234")}, QString::fromUtf8(champ));
        return v ? v->texte() : QStringLiteral("<absent>");
    }
};

} // namespace

TEST_F(Validation, ModeDegradeStockeEtRepondERR0800) {
    // The only box of this run. It is announced first because it is answered during the
    // validation, and the No avoids the printing.
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Imprimer la feuille de soins papier ?."),
                           QStringLiteral("Edition de l'imprimé Cerfa"));
    ASSERT_EQ(ValidationFeuille(c.ctx, f, services), IssueValidation::Terminee)
        << c.ihm->bilan().join(u'\n').toStdString();
    // Compared byte by byte: the host receives each accented letter as the single byte E9, and the
    // line ends with CR LF.
    EXPECT_EQ(c.fichier(QStringLiteral("B_SFI.REP")),
              QByteArray("ERR0800 Facture 1234 Ok Mode D\xE9grad\xE9\r\n"));
    // A sheet that is done may close without asking; a refused one keeps this flag false.
    EXPECT_TRUE(f.FermetureSansQuestion);
    EXPECT_EQ(fse("Securisation"), QStringLiteral("0"));
    EXPECT_FALSE(fse("Facture B2").isEmpty());
    EXPECT_EQ(fse("Regroupement").left(9), QStringLiteral("751123456"));
    // The name of this file does not follow the command: the run is SFI and the file is still
    // B_SFC.FAC. It opens with the number padded to nine digits.
    EXPECT_TRUE(c.fichier(QStringLiteral("B_SFC.FAC")).startsWith("000001234\r\n"));
    EXPECT_EQ(parametres::LireParametreEntier(c.ctx.bases, CodeParametre::QuestionFeuillePapier), 256);
    // Has to be released at the end, otherwise the next call would return DejaEnCours without
    // doing anything.
    EXPECT_FALSE(f.ValidationEnCours);
}

TEST_F(Validation, SecuriseSansVoraraRepondERR0000) {
    LecteurTest lecteur;
    // The professional's card is the only one placed in the reader: a secured sheet in mode 1 must
    // go through without vorara.grp.
    lecteur.ecrire(QStringLiteral("cps.grp"), Carte("cartesps/Medecins/MARTIN_PAUL_751012345.grp"));
    // Changes the name of the answer file too, so the checks read B_SFC.REP.
    c.ctx.requete.CodeCommande = QStringLiteral("SFC");
    f.ModeSecurisation = 1;
    // A payment mode whose receipt is not printed.
    f.Liste_reglt.Lignes[0] = {QStringLiteral("VIREMENT"), QStringLiteral("04")};
    const IssueValidation r = ValidationFeuille(c.ctx, f, services);
    ASSERT_EQ(r, IssueValidation::Terminee)
        << c.ihm->bilan().join(u'\n').toStdString() << reponse("SFC").toStdString();
    EXPECT_EQ(c.fichier(QStringLiteral("B_SFC.REP")),
              QByteArray("ERR0000 Facture 1234 Ok Mode Securis\xE9\r\n"));
    EXPECT_EQ(fse("Securisation"), QStringLiteral("1"));
}

TEST_F(Validation, DejaEnCoursNeFaitRien) {
    // Stands for a validation that has not returned yet. The second call must leave at once,
    // without storing or answering.
    f.ValidationEnCours = true;
    EXPECT_EQ(ValidationFeuille(c.ctx, f, services), IssueValidation::DejaEnCours);
    EXPECT_FALSE(fseStockee());
    EXPECT_TRUE(reponse("SFI").isEmpty());
}

// Each refusal shows its box and ends the validation: nothing stored, no
// answer, and the sheet may be validated again.
TEST_F(Validation, RefusDesControlesDeSaisie) {
    struct Cas {
        const char* nom;
        // Receives the context as well as the sheet, because some refusals depend on the category
        // of the professional and not on the sheet.
        std::function<void(FeuilleSoins&, ContexteExecution&)> changer;
        const char* titre;
        // May be only a part of the message, as with the prescription date, whose sentence is not
        // complete here.
        const char* texte;
    };
    // Each entry breaks one rule of an otherwise valid sheet. Where an entry breaks two, the
    // expected box also fixes the order of the checks, so moving a check in the validation can
    // make a case fail on another message.
    const Cas cas[] = {
        {"sans acte", [](FeuilleSoins& f, ContexteExecution&) { f.NbActes = 0; }, "Validation de la FSE",
         "Aucune cotation n'a été saisie."},
        {"deux périodes de monnaie",
         [](FeuilleSoins& f, ContexteExecution&) {
             // The two counters and the size of the table are set together, before any line is
             // written. The dates lie on both sides of the change to the euro, so one sheet cannot
             // hold both acts.
             f.NbActes = f.NbLignesActes = 2;
             DimensionneActes(f, 2, true, true);
             f.LigneActe[1].DateActe = QStringLiteral("31/12/2001");
             f.LigneActe[2].DateActe = QStringLiteral("02/01/2002");
             f.LigneActe[2].CodeActe = QStringLiteral("C");
         },
         "Validation de la FSE", "Vous devez constituer 2 feuilles de soins"},
        {"élaboration après le jour",
         [](FeuilleSoins& f, ContexteExecution&) { f.DateElaboration = QStringLiteral("16/03/2026"); },
         "Erreur de date", "ne peut être postérieure à la date du jour."},
        {"élaboration avant un acte",
         [](FeuilleSoins& f, ContexteExecution&) { f.DateElaboration = QStringLiteral("14/03/2026"); },
         "Erreur de date", "ne peut être antérieure à la date d'exécution d'un acte."},
        {"prescription après le premier acte",
         [](FeuilleSoins& f, ContexteExecution& ctx) {
             // Category AM turns on the checks on prescriptions. The prescriber is missing here
             // too, as the later case with AM alone shows, so the date must be checked before the
             // prescriber.
             ctx.requete.CategoriePS = QStringLiteral("AM");
             f.DatePrescription = QStringLiteral("16/03/2026");
         },
         "Erreur de date", "La date de prescription ne peut être supérieure"},
        {"accident de travail après les actes",
         [](FeuilleSoins& f, ContexteExecution&) {
             // The act is dated 15/03, so an accident on the 16th comes after it. The case without
             // third-party payment uses 01/03, which passes this check and reaches rule R29.
             f.FlagAccidentTravail = 1;
             f.DateAccidentTravail = QStringLiteral("16/03/2026");
         },
         "Erreur de date",
         "La date d'accident de travail doit être antérieure ou égale à la date des actes."},
        {"auxiliaire sans prescripteur",
         [](FeuilleSoins&, ContexteExecution& ctx) { ctx.requete.CategoriePS = QStringLiteral("AM"); },
         "Règle Tarification R5", "Le médecin prescripteur n'est pas indiqué."},
        {"sans mode de règlement", [](FeuilleSoins& f, ContexteExecution&) { f.Liste_reglt.Selection = -1; },
         "Attention", "Le mode de règlement n'a pas été saisi."},
        {"201 actes",
         [](FeuilleSoins& f, ContexteExecution&) {
             // The 200 added lines are copies of the valid first one, so their number is the only
             // thing that can be refused.
             f.NbActes = f.NbLignesActes = 201;
             DimensionneActes(f, 201, true, false);
             for (int i = 2; i <= 201; ++i)
                 f.LigneActe[std::size_t(i)] = f.LigneActe[1];
         },
         "Attention", "La feuille comporte trop d'actes (201)"},
        {"date de la feuille", [](FeuilleSoins& f, ContexteExecution&) { f.Date.clear(); }, "Attention",
         "La date de la feuille de soins est obligatoire"},
        {"accident de travail sans tiers payant",
         [](FeuilleSoins& f, ContexteExecution&) {
             // The date is before the act, so the check on accident dates passes and the refusal
             // comes from the missing third-party payment.
             f.FlagAccidentTravail = 1;
             f.DateAccidentTravail = QStringLiteral("01/03/2026");
         },
         "Règle R29", "Tiers payant obligatoire sur part AMO, en cas d'accident de travail."},
        {"pièce justificative en mode dégradé",
         [](FeuilleSoins& f, ContexteExecution&) { f.NaturePieceJustificative = 9; }, "Attention",
         "La nature de la pièce justificative des droits n'est pas renseignée"},
        {"accident de droit commun non renseigné",
         [](FeuilleSoins& f, ContexteExecution&) { f.Accident_DC_NON = false; }, "Accident de droit commun",
         "La rubrique 'Accident de droit commun' n'est pas renseignée"},
        {"forfait dentaire sans CMU",
         [](FeuilleSoins& f, ContexteExecution&) { f.LigneActe[1].CodeActe = QStringLiteral("fdc"); },
         "Forfait dentaire", "Un forfait dentaire n'est utilisable qu'en pratiquant"},
        {"radiologie sans agrément",
         [](FeuilleSoins& f, ContexteExecution&) { f.LigneActe[1].CodeActe = QStringLiteral("Z"); },
         "Actes de radiologie", "Votre agrément radio ne vous autorise pas à coter des actes Z"},
        {"dépassement non confirmé",
         [](FeuilleSoins& f, ContexteExecution&) { f.LigneActe[1].MontantHonoraires = C(2501); },
         "P.S. conventionné secteur 1", "Détection d'un dépassement de  0,01 E"},
    };
    // Each case has its own context, so that the boxes announced, the files written and the rows
    // stored by one cannot hide or cause a result in the next.
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        ContexteCartes c2;
        FixeMonnaie(c2.ctx.requete, 1);
        c2.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        c2.ctx.requete.CategoriePS = QStringLiteral("PR");
        c2.ctx.requete.SpecialitePS = 1;
        c2.ctx.requete.CodeCommande = QStringLiteral("SFI");
        FeuilleSoins g;
        RemplirFeuilleValidation(g);
        // Applied after the sheet is filled, or the filling would overwrite the change.
        k.changer(g, c2.ctx);
        // Only the overrun box is a real question, where OK would let the validation go on, so it
        // is answered with Cancel. The fee of 25.01 against a base of 25.00 gives the 0,01 E of
        // its text. The other boxes only inform.
        c2.ihm->attendreMessage(
            QString::fromUtf8(k.titre) == u"P.S. conventionné secteur 1" ? Reponse::Annuler : Reponse::OK,
            QString::fromUtf8(k.texte), QString::fromUtf8(k.titre));
        EXPECT_EQ(ValidationFeuille(c2.ctx, g, services), IssueValidation::Refusee)
            << c2.ihm->bilan().join(u'\n').toStdString();
        // The sheet stays open for correction, so closing it must still ask.
        EXPECT_FALSE(g.FermetureSansQuestion);
        EXPECT_FALSE(db::valeurParCle(c2.ctx.bases.BaseGroupe, QStringLiteral("FSE"),
                                      {QStringLiteral("000001234")}, QStringLiteral("No_Facture"))
                         .has_value());
        // An empty content stands for no answer: the host must not take a refusal for the end of
        // the run.
        EXPECT_TRUE(c2.fichier(QStringLiteral("B_SFI.REP")).isEmpty());
        EXPECT_TRUE(c2.fichier(QStringLiteral("B_SFC.FAC")).isEmpty());
    }
}

// A refused formatting: F023 asks whether to retry (OK calls again, Cancel
// gives up without the error dialog); 9F0A has no retry question. Both
// answer the code and close the sheet with nothing stored.
TEST_F(Validation, FormatageRefuseRepondLeCodeEtNeStockeRien) {
    struct Cas {
        const char* code;
        bool question;
        const char* debut;
        std::int32_t infoMess; // the error dialog's number, 0 when none is shown
    };
    // The code is a text, used both to force the result and in the answer: F023 gives an answer
    // that starts with "ERRF023 ". The number of the error dialog is the same code read as
    // hexadecimal, 0x9F0A.
    for (const Cas& k : {Cas{"F023", true, "ERRF023 ", 0}, Cas{"9F0A", false, "ERR9F0A ", 0x9F0A}}) {
        SCOPED_TRACE(k.code);
        ContexteCartes c2;
        FixeMonnaie(c2.ctx.requete, 1);
        c2.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        c2.ctx.requete.CategoriePS = QStringLiteral("PR");
        c2.ctx.requete.SpecialitePS = 1;
        c2.ctx.requete.CodeCommande = QStringLiteral("SFI");
        LecteurTest lecteur;
        // The forced code holds for more than one call: with F023 the second attempt fails as
        // well, which the two boxes below depend on.
        lecteur.forcer("SSV_FormaterFSE", k.code);
        FeuilleSoins g;
        RemplirFeuilleValidation(g);
        if (k.question) {
            // The same box comes twice. OK makes the formatting run again, it fails again, and
            // Cancel then ends it.
            c2.ihm->attendreMessage(Reponse::OK, QStringLiteral("Vérifiez la carte VORARA."),
                                    QStringLiteral("Fonction SSV : Formater FSE"));
            c2.ihm->attendreMessage(Reponse::Annuler, QStringLiteral("Vérifiez la carte VORARA."),
                                    QStringLiteral("Fonction SSV : Formater FSE"));
        }
        EXPECT_EQ(ValidationFeuille(c2.ctx, g, services), IssueValidation::FormatageEchoue)
            << c2.ihm->bilan().join(u'\n').toStdString();
        // Only the start is compared, up to the space after the code; the rest of the answer is
        // left free.
        EXPECT_TRUE(c2.fichier(QStringLiteral("B_SFI.REP")).startsWith(k.debut))
            << c2.fichier(QStringLiteral("B_SFI.REP")).toStdString();
        // After Cancel on F023 the number stays 0, which shows that the error dialog was not
        // opened on top of the question.
        EXPECT_EQ(c2.ctx.communs.infoMess.lNumErreur, k.infoMess);
        // Unlike a refused entry, a failed formatting has been answered to the host, so the sheet
        // closes without a question although nothing is stored.
        EXPECT_TRUE(g.FermetureSansQuestion);
        EXPECT_FALSE(db::valeurParCle(c2.ctx.bases.BaseGroupe, QStringLiteral("FSE"),
                                      {QStringLiteral("000001234")}, QStringLiteral("No_Facture"))
                         .has_value());
        EXPECT_TRUE(c2.fichier(QStringLiteral("B_SFC.FAC")).isEmpty());
    }
}

// A visit sheet: answered as such, no B_SFC.FAC (an older one is deleted),
// its text kept for the portable reader, no card payment.
TEST_F(Validation, FeuilleDeVisite) {
    LecteurTest lecteur;
    lecteur.ecrire(QStringLiteral("cps.grp"), Carte("cartesps/Medecins/MARTIN_PAUL_751012345.grp"));
    // This time the card of the insured is in the reader as well as that of the professional.
    lecteur.ecrire(QStringLiteral("vorara.grp"), Carte("cartesbenef/Familles/DURAND_PIERRE.grp"));
    c.ctx.requete.CodeCommande = QStringLiteral("SFV");
    // An older file is put in place so that the check below proves a deletion, and not merely that
    // nothing was written.
    c.ecrire(QStringLiteral("B_SFC.FAC"), "ancien");
    f.ModeSecurisation = 2;
    // The rights read when the sheet was loaded stand for its one care date.
    f.SansControlePrescription = true;
    f.DateExecutionLecture = f.DateReferenceLecture = QDate(2026, 3, 15);
    f.Liste_reglt.Lignes[0] = {QStringLiteral("VIREMENT"), QStringLiteral("04")};
    ASSERT_EQ(ValidationFeuille(c.ctx, f, services), IssueValidation::Terminee)
        << c.ihm->bilan().join(u'\n').toStdString() << reponse("SFV").toStdString();
    EXPECT_EQ(reponse("SFV"), QStringLiteral("ERR0700 Facture 1234 Ok FSE visite\r\n"));
    // Looks for the file itself: its content alone would not tell an empty file from a deleted
    // one.
    EXPECT_FALSE(QFile::exists(c.chemin(QStringLiteral("B_SFC.FAC"))));
    EXPECT_EQ(fse("StatutTLA"), QStringLiteral("1"));
    // The text is kept in a table of its own, under the same nine-digit key as the FSE row.
    const auto tla = db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("FACT_TLA"),
                                      {QStringLiteral("000001234")}, QStringLiteral("FactFS"));
    ASSERT_TRUE(tla.has_value());
    // The beginning and the end are checked, so a text cut short would be noticed while its middle
    // stays free.
    EXPECT_TRUE(tla->texte().startsWith(QStringLiteral("000001234\r\n15/03/2026\r\n")));
    EXPECT_TRUE(tla->texte().endsWith(QStringLiteral("*FINFAC\r\n")));
}

// The travel allowances become act lines after the acts, rebuilt at each
// attempt; a kilometre line is its per-km amounts times the kilometres.
TEST(IntegrationDeplacements, LignesAjouteesApresLesActes) {
    ContexteCartes c;
    FeuilleSoins f;
    RemplirFeuilleValidation(f);
    f.LigneID.push_back({QStringLiteral("15/03/2026"), QStringLiteral("ID"), Montant::depuisCentimes(250),
                         Montant::depuisCentimes(250)});
    f.NbLignesID = 1;
    // Two lines of 12 and 13 kilometres at 0.61 per kilometre, with a base of 0.58. The different
    // distances show which line went where.
    for (int i = 0; i < 2; ++i)
        f.LigneIK1.push_back({12 + i, QStringLiteral("IK"), QStringLiteral("15/03/2026"),
                              Montant::depuisCentimes(61), Montant::depuisCentimes(58)});
    f.NbLignesIK1 = 2;
    // The second pass starts from the result of the first. The count must be 4 again (1 act, 1 ID,
    // 2 IK), where simply appending would give 7.
    for (int essai = 0; essai < 2; ++essai) {
        IntegrationDeplacements(c.ctx, f);
        // Stops the test if lines are missing, since the checks below read up to index 4.
        ASSERT_EQ(f.NbLignesActes, 4);
        EXPECT_EQ(f.LigneActe[2].CodeActe, QStringLiteral("ID"));
        EXPECT_EQ(f.LigneActe[2].Quantite, 1);
        const LigneActe& k = f.LigneActe[3];
        EXPECT_EQ(k.CodeActe, QStringLiteral("IK"));
        EXPECT_EQ(k.Quantite, 12);
        // 12 km at 0.61 give 7.32, and the base is 12 times 0.58, or 6.96. The amounts for one
        // kilometre stay beside them as unit amounts.
        EXPECT_EQ(k.MontantHonoraires, Montant::depuisCentimes(732));
        EXPECT_EQ(k.BaseRemboursement, Montant::depuisCentimes(696));
        EXPECT_EQ(k.MontantUnitaire, Montant::depuisCentimes(61));
        EXPECT_EQ(k.BaseUnitaire, Montant::depuisCentimes(58));
        EXPECT_EQ(f.LigneActe[4].Quantite, 13);
    }
    // In partial-Euro mode the per-km amounts are converted and rounded
    // first: 0,61 F gives 0,09 EUR, times 12.
    f.EuroPartiel = true;
    // Third pass on the same sheet: the amounts are computed again from the kilometre lines, not
    // from the totals already written.
    IntegrationDeplacements(c.ctx, f);
    // 0.61 / 6.55957 is 0.093, rounded to 0.09, and 12 times that is 1.08. Converting the total of
    // 7.32 instead would give 1.12, so the order of rounding matters.
    EXPECT_EQ(f.LigneActe[3].MontantHonoraires, Montant::depuisCentimes(108));
}

// The place of care against the nomenclature: "C" is done at the practice;
// the exception of the psychiatrist's "C 2" at the patient's.
TEST(ControleLieuSoins, SelonLeLieuDeLaDate) {
    struct Cas {
        const char* nom;
        bool surPlace;
        int coefficient;
        std::int16_t specialite;
        bool refuse;
    };
    // The exception needs both conditions, coefficient 2 and specialty 21. The last two cases each
    // keep only one of them and are refused.
    const Cas cas[] = {
        {"au cabinet", true, 1, 1, false},
        {"ailleurs", false, 1, 1, true},
        {"C 2 du psychiatre ailleurs", false, 2, 21, false},
        {"C 1 du psychiatre ailleurs", false, 1, 21, true},
        {"C 2 d'une autre discipline ailleurs", false, 2, 1, true},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        ContexteCartes c;
        c.ctx.requete.SpecialitePS = k.specialite;
        FeuilleSoins f;
        RemplirFeuilleValidation(f);
        // With no date recorded as spent at the practice, the care of 15/03 counts as given
        // elsewhere.
        if (!k.surPlace) f.NbDatesSurPlace = 0;
        f.LigneActe[1].Coefficient = Taux::depuisEntier(k.coefficient);
        // The box is announced only for the refusals. It names the act code and the date, so the
        // sheet must keep its C of 15/03/2026.
        if (k.refuse)
            c.ihm->attendreMessage(
                Reponse::OK,
                QStringLiteral("Lieu de prestation incompatible avec les actes cotés (C)\r\npour la "
                               "date du 15/03/2026"),
                QStringLiteral("Lieu d'exécution de la prestation"));
        // True lets the validation go on, false stops it after the box.
        EXPECT_EQ(ControleLieuSoins(c.ctx, f), !k.refuse);
    }
}

// Two overruns: one question each in line order; Cancel on the first stops
// before the second. A qualified overrun and a fee equal to its base are
// never asked about.
TEST(ConfirmationDepassements, SecteurUn) {
    ContexteCartes c;
    FixeMonnaie(c.ctx.requete, 1);
    FeuilleSoins f;
    RemplirFeuilleValidation(f);
    f.NbActes = f.NbLignesActes = 4;
    DimensionneActes(f, 4, true, false);
    for (int i = 2; i <= 4; ++i)
        f.LigneActe[std::size_t(i)] = f.LigneActe[1];
    // The base is 25.00, so the overrun is exactly 1234.50, large enough to show the thousands
    // separator in the question.
    f.LigneActe[1].MontantHonoraires = Montant::depuisCentimes(123450 + 2500);
    // The fee of 30.00 is above the base, but the qualifier explains it, so no box is announced
    // for this line.
    f.LigneActe[2].QualificatifDepense = QStringLiteral("D");
    f.LigneActe[2].MontantHonoraires = Montant::depuisCentimes(3000);
    // Overrun of 1.00 on another act code, which lets the second question be told from the first
    // by its text.
    f.LigneActe[4].CodeActe = QStringLiteral("CS");
    f.LigneActe[4].MontantHonoraires = Montant::depuisCentimes(2600);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Détection d'un dépassement de  1 234,50 E"),
                           QStringLiteral("P.S. conventionné secteur 1"));
    c.ihm->attendreMessage(Reponse::Annuler, QStringLiteral("Attention, Cotation acte CS"));
    EXPECT_FALSE(ConfirmationDepassements(c.ctx, f));
    // The overruns are still there and no box is announced: in context 2A the control must accept
    // them without asking.
    f.TexteContexteFSE = QStringLiteral("2A");
    EXPECT_TRUE(ConfirmationDepassements(c.ctx, f));
}

// The rate each act carries into the FSE, degraded mode (no person-linked
// rate): the act outside the nomenclature, maternity under regime 3, the
// exemption chosen for the act, the heavy radiology act.
TEST(TauxDeValidation, TauxEtJustificationParActe) {
    struct Cas {
        const char* nom;
        // Changes the sheet, its act line or both, after the filling, since a rate can depend on
        // either.
        std::function<void(FeuilleSoins&, LigneActe&)> changer;
        const char* taux;
        const char* justification;
        const char* qualificatif;
    };
    // The expected rates are texts of three digits. The act HN is tested with the maternity flag
    // raised, to show that being outside the nomenclature wins: 000 and not 100. The code -2 has
    // no rate of its own: question type 5 gives 100 with justification 5, type 0 falls back to the
    // general 070.
    const Cas cas[] = {
        {"cas général", [](FeuilleSoins&, LigneActe&) {}, "070", "0", ""},
        {"hors nomenclature",
         [](FeuilleSoins& f, LigneActe& l) {
             l.CodeActe = QStringLiteral("HN");
             f.FlagMaternite = 1;
         },
         "000", "", "N"},
        {"maternité au régime 3",
         [](FeuilleSoins& f, LigneActe&) {
             f.CodeRegime = QStringLiteral("03");
             f.FlagMaternite = 1;
         },
         "100", "3", ""},
        {"exonération 9 de l'acte",
         [](FeuilleSoins&, LigneActe& l) { l.CodeExoSpecif = QStringLiteral("9"); }, "080", "9", ""},
        {"hors ALD, question de type 5",
         [](FeuilleSoins& f, LigneActe& l) {
             l.CodeExoSpecif = QStringLiteral("-2");
             f.TypeQuestionCouverture = 5;
         },
         "100", "5", ""},
        {"hors ALD, question de type 0",
         [](FeuilleSoins&, LigneActe& l) { l.CodeExoSpecif = QStringLiteral("-2"); }, "070", "0", ""},
        {"Alsace-Moselle en mode dégradé",
         [](FeuilleSoins& f, LigneActe&) { f.IndicateurAlsaceMoselle = QStringLiteral("O"); }, "090", "0",
         ""},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        ContexteCartes c;
        FeuilleSoins f;
        RemplirFeuilleValidation(f);
        k.changer(f, f.LigneActe[1]);
        // The line is read only after a success, since a refused calculation need not have filled
        // it.
        ASSERT_TRUE(TauxDeValidation(c.ctx, f, {})) << c.ihm->bilan().join(u'\n').toStdString();
        const LigneActe& l = f.LigneActe[1];
        EXPECT_EQ(l.Taux, QString::fromUtf8(k.taux));
        EXPECT_EQ(l.JustifExoneration, QString::fromUtf8(k.justification));
        EXPECT_EQ(l.QualificatifDepense, QString::fromUtf8(k.qualificatif));
        EXPECT_EQ(l.TauxPersonne, QStringLiteral("000"));
    }
}

// The AMC attestation question, asked once in the run: Yes opens the
// complementary insurer's window (absent here: abandoned), the third-party
// mode goes back to the AMO and the validation ends; the next attempt does
// not ask again.
TEST_F(Validation, AttestationAMCUneSeuleFoisParExecution) {
    // The dialogs work on the run's sheet, as the window's do.
    FeuilleSoins& f = Feuille(c.ctx);
    // This sheet belongs to the context and is not the one the constructor filled, so it has to be
    // filled here.
    RemplirFeuilleValidation(f);
    // The question depends on these settings together: third-party mode 2, an AMC number, and no
    // AMC rights read from the card.
    f.ModeTiersPayant = 2;
    f.NumeroAMC = QStringLiteral("12345678");
    f.DroitsAMCCarte = false;
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Une attestation vous a t elle été présentée ? "),
                           QStringLiteral("Attention"));
    // Counts how often the window is asked to refresh its button. The lambda refers to this local
    // variable, which therefore has to outlive both validations.
    int rafraichissements = 0;
    services.MajLabelBoutonTP = [&] { ++rafraichissements; };
    EXPECT_EQ(ValidationFeuille(c.ctx, f, services), IssueValidation::Refusee);
    // The mode starts at 2 and must be 2 again once the insurer's window is abandoned, with two
    // refreshes of the button on the way.
    EXPECT_EQ(f.ModeTiersPayant, 2);
    EXPECT_EQ(rafraichissements, 2);
    // This flag on the sheet records that the question was asked. The second attempt uses the same
    // sheet without filling it again, so the flag is still set.
    EXPECT_TRUE(f.QuestionAttestationAMCPosee);
    EXPECT_FALSE(fseStockee());
    // Closes the account of the first attempt, so that its box cannot be mistaken for one of the
    // second.
    c.ihm->verifier();
    // Asked no more: the next box is the paper-sheet question of a stored
    // degraded sheet.
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Imprimer la feuille de soins papier ?."));
    // It also shows that the refused attempt released ValidationEnCours: had it stayed set, this
    // call would return DejaEnCours.
    EXPECT_EQ(ValidationFeuille(c.ctx, f, services), IssueValidation::Terminee)
        << c.ihm->bilan().join(u'\n').toStdString();
}
