/*
 * Exercises the regional public holiday list window and its date entry dialog against an in-memory
 * table, with scripted answers standing in for a user. Each test seeds the table or queues dialog
 * answers, clicks the real buttons, then compares the rows shown with what the table holds.
 * Answers and expected messages have to be queued before the click or constructor that triggers
 * them, because the dialogs open and close inside that call.
 */
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/ui/F_VIT_FE.h"
#include "support/DialoguesDeTest.h"
#include "support/TableJoursFeriesMemoire.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

struct FenetreJoursFeries : ::testing::Test {
    ContexteExecution ctx;
    // Built from ctx, so it must stay declared after it: members are initialised in declaration
    // order.
    std::shared_ptr<DialoguesDeTest> ihm = installerDialogues(ctx);
    TableJoursFeriesMemoire table;
    void SetUp() override { ctx.horloge.fixer(QDateTime(QDate(2004, 3, 1), QTime(9, 0))); }

    // The entry dialog, driven as a person would: the date and the name typed,
    // Ok clicked, then Annuler when the dialog is still open after that.
    void saisir(const QString& date, const QString& nom, bool* resteeOuverte = nullptr) {
        // The handler runs later, when the add button opens the dialog, hence the capture by copy:
        // references to saisir's parameters would dangle by then. The bool behind resteeOuverte
        // must outlive that click.
        ihm->surFenetre(QStringLiteral("F_VIT_AF"), [=](QObject& fenetre) {
            auto& saisie = static_cast<F_VIT_AF&>(fenetre);
            EXPECT_EQ(saisie.windowTitle(), QString::fromUtf8("Saisie d'un Jour Ferié spécifique"));
            EXPECT_TRUE(saisie.Date_JF->text().isEmpty());
            saisie.Date_JF->setText(date);
            saisie.Lib_JF->setText(nom);
            saisie.Bouton_Valider->click();
            // A QDialog's result is Rejected until it is accepted, so true here means that Ok did
            // not take the entry.
            if (resteeOuverte) *resteeOuverte = saisie.result() == QDialog::Rejected;
            if (saisie.result() != QDialog::Accepted) saisie.Bouton_Annuler->click();
            return saisie.result();
        });
    }

    // Flattens each row to "shown date|name|table key"; a null name leaves the middle part empty.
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
    // Sorted as displayed text, 03/01/2005 would come before 07/06/2004; the expected order is
    // that of the year-first keys.
    table.lignes["2005/01/03"] = QString("B");
    table.lignes["2004/06/07"] = std::nullopt;
    F_VIT_FE f(ctx, table);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Gestion des jours fériés spécifiques à votre région"));
    EXPECT_EQ(lignes(f), QStringList({"07/06/2004||2004/06/07", "03/01/2005|B|2005/01/03"}));
    EXPECT_TRUE(f.Bouton_Retour->isDefault());
}

TEST_F(FenetreJoursFeries, TableIllisibleDonneUneListeVideEtUnMessage) {
    // Set before the window is built, since the constructor itself reads the table and reports the
    // error.
    table.erreurOuverture = 3024;
    ihm->attendreMessage(Reponse::OK, QString::fromUtf8("Problème de lecture la liste des jours fériés."),
                         "Erreur 3024");
    F_VIT_FE f(ctx, table);
    EXPECT_EQ(f.Liste_JF->topLevelItemCount(), 0);
}

TEST_F(FenetreJoursFeries, AjoutPuisRenommage) {
    F_VIT_FE f(ctx, table);
    saisir("7/6/04", QString::fromUtf8("Fête locale"));
    f.Bouton_Ajout->click();
    EXPECT_EQ(lignes(f), QStringList({QString::fromUtf8("07/06/2004|Fête locale|2004/06/07")}));

    // The same day as "7/6/04", typed in full: both give the key 2004/06/07, so the name is
    // replaced and the list keeps one row.
    saisir("07/06/2004", "Autre nom");
    ihm->attendreMessage(Reponse::OK, QString::fromUtf8("avait déja été saisi"), "Information");
    f.Bouton_Ajout->click();
    EXPECT_EQ(lignes(f), QStringList({"07/06/2004|Autre nom|2004/06/07"}));
}

TEST_F(FenetreJoursFeries, JourLegalRefuseLaFenetreResteOuverte) {
    F_VIT_FE f(ctx, table);
    bool resteeOuverte = false;
    saisir("15/08/2004", "Assomption", &resteeOuverte);
    ihm->attendreMessage(Reponse::OK, QString::fromUtf8("correspond à un jour férié légal"), "Attention");
    f.Bouton_Ajout->click();
    EXPECT_TRUE(resteeOuverte);
    EXPECT_TRUE(table.lignes.empty());
    EXPECT_EQ(f.Liste_JF->topLevelItemCount(), 0);
}

TEST_F(FenetreJoursFeries, ChampDateFlechesEtPerteDuFocus) {
    F_VIT_AF saisie(ctx, table);
    EXPECT_EQ(saisie.Lib_JF->maxLength(), 30);
    saisie.Date_JF->setText("180204");
    saisie.Date_JF_LostFocus(saisie.Lib_JF);
    EXPECT_EQ(saisie.Date_JF->text(), "18/02/2004");
    // With 0 as second argument the up key adds a day (18 to 19 February); with 1 the down key
    // below goes back a month, to 19 January.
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
    // Covers all the steps above: none of them may have shown a box.
    EXPECT_EQ(ihm->vues().size(), 0);

    ihm->attendreMessage(Reponse::OK, QString::fromUtf8("ne correspond pas à une date valide"),
                         QString::fromUtf8("Date du jour férié"));
    saisie.Date_JF->setText("n'importe");
    saisie.Date_JF_LostFocus(saisie.Lib_JF);
    // The rejected text stays in the field as typed.
    EXPECT_EQ(saisie.Date_JF->text(), "n'importe");
}

TEST_F(FenetreJoursFeries, Suppression) {
    table.lignes["2004/06/07"] = QString::fromUtf8("Fête");
    table.lignes["2004/12/26"] = std::nullopt;
    F_VIT_FE f(ctx, table);

    f.Bouton_Supp->click(); // nothing selected: no question

    // Row 1 is 26/12/2004, the one with the null name. It stays selected after the Non answer, so
    // the second click needs no new selection.
    f.Liste_JF->setCurrentItem(f.Liste_JF->topLevelItem(1));
    ihm->attendreMessage(Reponse::Non, QString::fromUtf8("Confirmez vous la suppression"), "Attention !");
    f.Bouton_Supp->click();
    EXPECT_EQ(table.lignes.size(), 2u);

    ihm->attendreMessage(Reponse::Oui, QString::fromUtf8("Confirmez vous la suppression"), "Attention !");
    f.Bouton_Supp->click(); // the row with a null name goes like any other
    EXPECT_EQ(lignes(f), QStringList({QString::fromUtf8("07/06/2004|Fête|2004/06/07")}));
    EXPECT_EQ(table.lignes.count("2004/12/26"), 0u);
}
