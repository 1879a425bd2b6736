// The validation of a care sheet, from "&Ok" to the stored FSE and the
// answer, with the simulated card services of the build: each outcome, and
// the refusals that keep the sheet open with nothing stored.
#include "cards/LecteurTest.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "platform/db/TableParCle.h"
#include "support/ContexteCartes.h"
#include "support/FeuilleValidation.h"
#include "tariff/FeuilleSoins.h"
#include "validation/ValidationFSE.h"

#include <QFile>
#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

Montant C(std::int64_t centimes) {
    return Montant::depuisCentimes(centimes);
}

QByteArray Carte(const char* chemin) {
    QFile f(QStringLiteral(CARVONEL_PROGDIR "/lib/") + QLatin1String(chemin));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Validation : ::testing::Test {
    ContexteCartes c;
    FeuilleSoins f;
    ServicesValidation services;
    Validation() {
        FixeMonnaie(c.ctx.requete, 1);
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        c.ctx.requete.CategoriePS = QStringLiteral("PR");
        c.ctx.requete.SpecialitePS = 1;
        c.ctx.requete.CodeCommande = QStringLiteral("SFI");
        RemplirFeuilleValidation(f);
    }
    QString reponse(const char* commande) {
        return QString::fromUtf8(c.fichier(QStringLiteral("B_%1.REP").arg(QLatin1String(commande))));
    }
    bool fseStockee() {
        return db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("FSE"), {QStringLiteral("000001234")},
                                QStringLiteral("No_Facture"))
            .has_value();
    }
    QString fse(const char* champ) {
        const auto v = db::valeurParCle(c.ctx.bases.BaseGroupe, QStringLiteral("FSE"),
                                        {QStringLiteral("000001234")}, QString::fromUtf8(champ));
        return v ? v->texte() : QStringLiteral("<absent>");
    }
};

} // namespace

TEST_F(Validation, ModeDegradeStockeEtRepondERR0800) {
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Imprimer la feuille de soins papier ?."),
                           QStringLiteral("Edition de l'imprimé Cerfa"));
    ASSERT_EQ(ValidationFeuille(c.ctx, f, services), IssueValidation::Terminee)
        << c.ihm->bilan().join(u'\n').toStdString();
    EXPECT_EQ(c.fichier(QStringLiteral("B_SFI.REP")),
              QByteArray("ERR0800 Facture 1234 Ok Mode D\xE9grad\xE9\r\n"));
    EXPECT_TRUE(f.FermetureSansQuestion);
    EXPECT_EQ(fse("Securisation"), QStringLiteral("0"));
    EXPECT_FALSE(fse("Facture B2").isEmpty());
    EXPECT_EQ(fse("Regroupement").left(9), QStringLiteral("751123456"));
    EXPECT_TRUE(c.fichier(QStringLiteral("B_SFC.FAC")).startsWith("000001234\r\n"));
    EXPECT_EQ(parametres::LireParametreEntier(c.ctx.bases, CodeParametre::QuestionFeuillePapier), 256);
    EXPECT_FALSE(f.ValidationEnCours);
}

TEST_F(Validation, SecuriseSansVoraraRepondERR0000) {
    LecteurTest lecteur;
    lecteur.ecrire(QStringLiteral("cps.grp"), Carte("cartesps/Medecins/MARTIN_PAUL_751012345.grp"));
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
        std::function<void(FeuilleSoins&, ContexteExecution&)> changer;
        const char* titre;
        const char* texte;
    };
    const Cas cas[] = {
        {"sans acte", [](FeuilleSoins& f, ContexteExecution&) { f.NbActes = 0; }, "Validation de la FSE",
         "Aucune cotation n'a été saisie."},
        {"deux périodes de monnaie",
         [](FeuilleSoins& f, ContexteExecution&) {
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
             ctx.requete.CategoriePS = QStringLiteral("AM");
             f.DatePrescription = QStringLiteral("16/03/2026");
         },
         "Erreur de date", "La date de prescription ne peut être supérieure"},
        {"accident de travail après les actes",
         [](FeuilleSoins& f, ContexteExecution&) {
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
        k.changer(g, c2.ctx);
        c2.ihm->attendreMessage(
            QString::fromUtf8(k.titre) == u"P.S. conventionné secteur 1" ? Reponse::Annuler : Reponse::OK,
            QString::fromUtf8(k.texte), QString::fromUtf8(k.titre));
        EXPECT_EQ(ValidationFeuille(c2.ctx, g, services), IssueValidation::Refusee)
            << c2.ihm->bilan().join(u'\n').toStdString();
        EXPECT_FALSE(g.FermetureSansQuestion);
        EXPECT_FALSE(db::valeurParCle(c2.ctx.bases.BaseGroupe, QStringLiteral("FSE"),
                                      {QStringLiteral("000001234")}, QStringLiteral("No_Facture"))
                         .has_value());
        EXPECT_TRUE(c2.fichier(QStringLiteral("B_SFI.REP")).isEmpty());
        EXPECT_TRUE(c2.fichier(QStringLiteral("B_SFC.FAC")).isEmpty());
    }
}
