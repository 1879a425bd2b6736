// The care-sheet window of a whole validation in the test's own process, so
// that what the windows show can be read: the acts the host pre-coded priced
// on the sheet, then the amounts confirmation showing the totals the tariff
// engine computed. Pictures of both are left under the build's artefacts.
#include "caresheet/ui/Enregistrement.h"
#include "caresheet/ui/feuille/FSOINS.h"
#include "caresheet/ui/frmConfirmeMontant.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "foundation/Cp1252.h"
#include "foundation/Monnaie.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/FeuilleDurand.h"
#include "support/Photographie.h"
#include "tariff/FeuilleSoins.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

void photographier(QWidget& w, const QString& nom) {
    test::EnregistrerImage(w, nom);
}

// Dr Martin's practice (situation 1), a GP of sector 1, on 15/03/2026, and
// Pierre Durand's degraded sheet with the complementary insurer of his card
// paid by the third party: a visit on the 14th, a consultation on the 15th.
struct FeuilleAvecActes : ::testing::Test {
    ContexteCartes c;
    FeuilleAvecActes() {
        ContexteExecution& ctx = c.ctx;
        ctx.requete.CodeCommande = QStringLiteral("SFI");
        ctx.requete.CarteVoraraPresente = false;
        ctx.requete.CategoriePS = QStringLiteral("MD");
        ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        FixeMonnaie(ctx.requete, kMonnaieEuro);
        parametre(CodeParametre::NomPS, QStringLiteral("Docteur MARTIN Paul"));
        parametre(CodeParametre::SituationSelectionnee, QStringLiteral("1"));
        parametre(CodeParametre::NomPrenomNormalises, QStringLiteral("MARTIN@PAUL"));
        // The amounts shown before the formatting.
        EXPECT_TRUE(
            parametres::EcrireParametre(ctx.bases, static_cast<CodeParametre>(103), QStringLiteral("1")));
        sql(QStringLiteral(
            "INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", "
            "\"No Identification Facturation\", \"Code Conventionnel\", \"Code Specialite\", "
            "\"Code Zone Tarifaire\", \"Code Zone IK\", \"Code Agrement 1\", \"Code Agrement 2\", "
            "\"Code Agrement 3\") VALUES (1, '751123456', 1, 1, 10, 1, '0', '0', '0')"));
        QStringList l = ParametresDurand();
        l[1] = QStringLiteral("C@DT14032026@V");
        l[2] = QStringLiteral("N,3,0");
        l[18] = QStringLiteral("O@OOOOOOOO");
        l[19] = QStringLiteral("12345678");
        c.ecrire(QStringLiteral("B_SFC.PAR"), cp1252::encoder(l.join(QStringLiteral("\r\n")) + "\r\n"));
        EnregistrerFeuilleSoins(ctx);
    }
    void parametre(CodeParametre code, const QString& valeur) {
        EXPECT_TRUE(parametres::EcrireParametre(c.ctx.bases, code, valeur));
    }
    void sql(const QString& instruction) {
        QString erreur;
        EXPECT_TRUE(test::creerBase(c.chemin(QStringLiteral("v_data3.mdb")), {instruction}, &erreur))
            << erreur.toStdString();
    }
};

} // namespace

TEST_F(FeuilleAvecActes, LaConfirmationMontreLesTotauxDeLaTarification) {
    FSOINS w(c.ctx);
    w.show();
    // Both acts priced on the sheet at the tariffs of 2026: 2 x 30,00 EUR.
    const FeuilleSoins& f = Feuille(c.ctx);
    ASSERT_EQ(f.NbActes, 2);
    EXPECT_EQ(f.TotalDuFeuille, Montant::depuisCentimes(6000));
    // The sheet shows the last date entered, its act, and the whole due.
    EXPECT_EQ(w.Cotation->text(), QStringLiteral("V"));
    EXPECT_EQ(w.DU_Date->text(), QStringLiteral("30,00"));
    EXPECT_EQ(w.DU->text(), QStringLiteral("60,00"));
    photographier(w, QStringLiteral("FSOINS_avec_actes"));

    QStringList vus;
    c.ihm->surFenetre(QStringLiteral("frmConfirmeMontant"), [&vus](QObject& o) {
        auto& f = static_cast<frmConfirmeMontant&>(o);
        f.show();
        vus << f.txtTotal->text() << f.TxtAMO->text() << f.TXTAmc->text() << f.TXTAssure->text()
            << f.LabFSE->text();
        photographier(f, QStringLiteral("frmConfirmeMontant_totaux"));
        f.cmdOK[0]->click();
        return f.result();
    });
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Edition de la Quittance ?"));
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Imprimer la feuille de soins papier ?."));
    w.Accident_DC_NON->click();
    w.Validation->click();
    QApplication::restoreOverrideCursor();
    // 70 % of each from the compulsory insurer, the co-payment (rule 2) from
    // the complementary one, nothing left to the patient.
    EXPECT_EQ(vus,
              (QStringList{QStringLiteral("60,00 €"), QStringLiteral("42,00 €"), QStringLiteral("18,00 €"),
                           QStringLiteral("0,00 €"), QStringLiteral("No FSE 1")}));
    EXPECT_EQ(cp1252::decoder(c.fichier(QStringLiteral("B_SFI.REP"))),
              QStringLiteral("ERR0800 Facture 1 Ok Mode Dégradé\r\n"));
}
