#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/ui/F_VIT_FE.h"
#include "support/DialoguesPilotes.h"
#include "support/TableJoursFeriesMemoire.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

struct FenetreJoursFeries : ::testing::Test {
    ContexteExecution ctx;
    std::shared_ptr<DialoguesPilotes> ihm = std::make_shared<DialoguesPilotes>();
    TableJoursFeriesMemoire table;
    void SetUp() override {
        ctx.dialogues = ihm;
        ctx.horloge.fixer(QDateTime(QDate(2004, 3, 1), QTime(9, 0)));
    }

    // Drives the entry dialog: types the date and the name, clicks Ok, and
    // clicks Annuler when the dialog is still open after that.
    void saisir(const QString& date, const QString& nom) {
        ihm->pilote = [=](QObject& fenetre) {
            auto* saisie = qobject_cast<F_VIT_AF*>(&fenetre);
            if (!saisie) return 0;
            EXPECT_EQ(saisie->windowTitle(), QString::fromUtf8("Saisie d'un Jour Ferié spécifique"));
            EXPECT_TRUE(saisie->Date_JF->text().isEmpty());
            saisie->Date_JF->setText(date);
            saisie->Lib_JF->setText(nom);
            saisie->Bouton_Valider->click();
            if (saisie->result() == QDialog::Rejected && !saisie->property("ferme").toBool())
                saisie->Bouton_Annuler->click();
            return saisie->result();
        };
    }

    static QStringList lignes(const F_VIT_FE& f) {
        QStringList r;
        for (int i = 0; i < f.Liste_JF->topLevelItemCount(); ++i) {
            const auto* l = f.Liste_JF->topLevelItem(i);
            r << l->text(0) + "|" + l->text(1) + "|" + l->text(2);
        }
        return r;
    }
};

} // namespace

TEST_F(FenetreJoursFeries, OuvertureListeLesJoursDansLOrdre) {
    table.lignes["2005/01/03"] = QString("B");
    table.lignes["2004/06/07"] = std::nullopt;
    F_VIT_FE f(ctx, table);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Gestion des jours fériés spécifiques à votre région"));
    EXPECT_EQ(lignes(f), QStringList({"07/06/2004||2004/06/07", "03/01/2005|B|2005/01/03"}));
    EXPECT_TRUE(f.Bouton_Retour->isDefault());
    EXPECT_TRUE(ihm->messages.isEmpty());
}

TEST_F(FenetreJoursFeries, TableIllisibleDonneUneListeVideEtUnMessage) {
    table.erreurOuverture = 3024;
    F_VIT_FE f(ctx, table);
    EXPECT_EQ(f.Liste_JF->topLevelItemCount(), 0);
    ASSERT_EQ(ihm->messages.size(), 1);
    EXPECT_EQ(ihm->messages[0].titre, "Erreur 3024");
}

TEST_F(FenetreJoursFeries, AjoutPuisRenommage) {
    F_VIT_FE f(ctx, table);
    saisir("7/6/04", "Fête locale");
    f.Bouton_Ajout->click();
    EXPECT_EQ(lignes(f), QStringList({QString::fromUtf8("07/06/2004|Fête locale|2004/06/07")}));
    EXPECT_TRUE(ihm->messages.isEmpty());

    saisir("07/06/2004", "Autre nom");
    f.Bouton_Ajout->click();
    EXPECT_EQ(lignes(f), QStringList({"07/06/2004|Autre nom|2004/06/07"}));
    ASSERT_EQ(ihm->messages.size(), 1);
    EXPECT_EQ(ihm->messages[0].titre, "Information");
}

TEST_F(FenetreJoursFeries, JourLegalRefuseLaFenetreResteOuverte) {
    F_VIT_FE f(ctx, table);
    bool resteeOuverte = false;
    ihm->pilote = [&](QObject& fenetre) {
        auto* saisie = qobject_cast<F_VIT_AF*>(&fenetre);
        saisie->Date_JF->setText("15/08/2004");
        saisie->Lib_JF->setText("Assomption");
        saisie->Bouton_Valider->click();
        resteeOuverte = saisie->result() == 0;
        saisie->Bouton_Annuler->click();
        return saisie->result();
    };
    f.Bouton_Ajout->click();
    EXPECT_TRUE(resteeOuverte);
    EXPECT_TRUE(table.lignes.empty());
    ASSERT_EQ(ihm->messages.size(), 1);
    EXPECT_TRUE(ihm->messages[0].texte.startsWith(
        QString::fromUtf8("La date saisie correspond à un jour férié légal")));
}

TEST_F(FenetreJoursFeries, ChampDateFlechesEtPerteDuFocus) {
    F_VIT_AF saisie(ctx, table);
    EXPECT_EQ(saisie.Lib_JF->maxLength(), 30);
    saisie.Date_JF->setText("180204");
    saisie.Date_JF_LostFocus(saisie.Lib_JF);
    EXPECT_EQ(saisie.Date_JF->text(), "18/02/2004");
    EXPECT_TRUE(saisie.Date_JF_KeyDown(kToucheHaut, 0));
    EXPECT_EQ(saisie.Date_JF->text(), "19/02/2004");
    EXPECT_TRUE(saisie.Date_JF_KeyDown(kToucheBas, 1));
    EXPECT_EQ(saisie.Date_JF->text(), "19/01/2004");

    // Going to Annuler, or a blank field, checks nothing.
    saisie.Date_JF->setText("n'importe");
    saisie.Date_JF_LostFocus(saisie.Bouton_Annuler);
    saisie.Date_JF->setText("   ");
    saisie.Date_JF_LostFocus(saisie.Lib_JF);
    EXPECT_FALSE(saisie.Date_JF_KeyDown(kToucheHaut, 0));
    EXPECT_TRUE(ihm->messages.isEmpty());
    saisie.Date_JF->setText("n'importe");
    saisie.Date_JF_LostFocus(saisie.Lib_JF);
    ASSERT_EQ(ihm->messages.size(), 1);
    EXPECT_EQ(ihm->messages[0].titre, QString::fromUtf8("Date du jour férié"));
    EXPECT_EQ(saisie.Date_JF->text(), "n'importe");
}

TEST_F(FenetreJoursFeries, Suppression) {
    table.lignes["2004/06/07"] = QString("Fête");
    table.lignes["2004/12/26"] = std::nullopt;
    F_VIT_FE f(ctx, table);

    f.Bouton_Supp->click(); // nothing selected
    EXPECT_TRUE(ihm->messages.isEmpty());

    f.Liste_JF->setCurrentItem(f.Liste_JF->topLevelItem(1));
    ihm->reponses = {dialogues::Reponse::Non};
    f.Bouton_Supp->click();
    EXPECT_EQ(table.lignes.size(), 2u);

    ihm->reponses = {dialogues::Reponse::Oui};
    f.Bouton_Supp->click(); // the row with a null name goes like any other
    EXPECT_EQ(lignes(f), QStringList({QString::fromUtf8("07/06/2004|Fête|2004/06/07")}));
    EXPECT_EQ(table.lignes.count("2004/12/26"), 0u);
}
