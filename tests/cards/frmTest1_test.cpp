/*
 * Exercises the window that picks a test card from the program's lib folder. Each test writes card
 * files into a temporary program directory, opens the window on it, and drives the path from
 * folder tree to card list to OK button. Clicking a folder fills the list, selecting a card
 * enables OK, and OK loads the file's bytes into sInfos and sets bValidationOk. The files must be
 * written before the window is shown, since the tests look at the tree right after that.
 */
#include "cards/ui/frmTest1.h"
#include "common/ContexteExecution.h"
#include "support/DialoguesDeTest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A program directory holding test cards.
struct Programme {
    // The directory and its cards are deleted when the fixture goes away. ctx is declared before
    // ihm because the dialogs are installed into it.
    QTemporaryDir dossier;
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm = installerDialogues(ctx);

    Programme() { ctx.requete.RepApplication = dossier.path() + "/"; }
    // Writes a card under lib/. The parent folders are created first because QFile::open does not
    // create them.
    void carte(const QString& chemin, const QByteArray& contenu) const {
        const QString complet = dossier.filePath("lib/" + chemin);
        QDir().mkpath(QFileInfo(complet).absolutePath());
        QFile f(complet);
        f.open(QIODevice::WriteOnly);
        f.write(contenu);
    }
};

// Returns the four columns of a row: the two name parts, the number and the file name.
QStringList Ligne(const QTreeWidget* liste, int rang) {
    const auto* item = liste->topLevelItem(rang);
    return {item->text(0), item->text(1), item->text(2), item->text(3)};
}

// setCurrentItem does not emit itemClicked, and the list is filled on the click, so the signal is
// emitted by hand.
void Cliquer(frmTest1& w, int rang) {
    QTreeWidgetItem* noeud = w.TreeView1->topLevelItem(rang);
    w.TreeView1->setCurrentItem(noeud);
    emit w.TreeView1->itemClicked(noeud, 0);
}

} // namespace

TEST(frmTest1, CartesVoraraEtChoixDUnFichier) {
    Programme p;
    p.carte("cartesbenef/Autres/AUTRE_X.grp", "x");
    p.carte("cartesbenef/Familles/DUPONT_JEAN.grp", "groupes de DUPONT");
    // A name without an underscore cannot be split, so the whole file name lands in the first
    // column. The .txt file beside it must not be listed at all.
    p.carte("cartesbenef/Familles/SEUL.grp", "s");
    p.carte("cartesbenef/Familles/notes.txt", "pas une carte");
    frmTest1 w(p.ctx);
    w.iMode = 0;
    w.show();

    EXPECT_EQ(w.Label1->text(), "Cartes VORARA :");
    EXPECT_EQ(w.Label2->text(), "Bénéficiaires :");
    ASSERT_EQ(w.TreeView1->topLevelItemCount(), 2);
    // The second folder is proposed, the list waits for a click.
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), "Familles");
    EXPECT_EQ(w.fpList1->topLevelItemCount(), 0);
    EXPECT_FALSE(w.OKButton->isEnabled());

    Cliquer(w, 1);
    ASSERT_EQ(w.fpList1->topLevelItemCount(), 2);
    EXPECT_EQ(Ligne(w.fpList1, 0), (QStringList{"DUPONT", "JEAN", "", "DUPONT_JEAN.grp"}));
    EXPECT_EQ(Ligne(w.fpList1, 1), (QStringList{"SEUL.grp", "", "", "SEUL.grp"}));
    EXPECT_TRUE(w.fpList1->isColumnHidden(2));
    // The last column holds the full file name for the row and stays hidden in both modes; the
    // number column is hidden for Vorara cards only.
    EXPECT_TRUE(w.fpList1->isColumnHidden(3));
    EXPECT_FALSE(w.OKButton->isEnabled());

    w.fpList1->setCurrentItem(w.fpList1->topLevelItem(0));
    EXPECT_TRUE(w.OKButton->isEnabled());
    w.OKButton->click();
    EXPECT_TRUE(w.bValidationOk);
    EXPECT_EQ(w.sInfos, "groupes de DUPONT");
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST(frmTest1, CartesCPSDecoupentLeNumeroNational) {
    Programme p;
    // The three parts between underscores fill the first three columns, and the last loses its
    // extension there.
    p.carte("cartesps/Medecins/MARTIN_PAUL_12345678901.grp", "cps");
    frmTest1 w(p.ctx);
    w.iMode = 1;
    w.show();
    EXPECT_EQ(w.Label1->text(), "Cartes CPS :");
    EXPECT_EQ(w.Label2->text(), "Professionnel de Santé :");
    // A single folder is shown but not selected.
    ASSERT_EQ(w.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(w.TreeView1->currentItem(), nullptr);
    Cliquer(w, 0);
    ASSERT_EQ(w.fpList1->topLevelItemCount(), 1);
    EXPECT_EQ(Ligne(w.fpList1, 0),
              (QStringList{"MARTIN", "PAUL", "12345678901", "MARTIN_PAUL_12345678901.grp"}));
    EXPECT_FALSE(w.fpList1->isColumnHidden(2));
    EXPECT_TRUE(w.fpList1->isColumnHidden(3));
}

TEST(frmTest1, FichierTropGrandCoupeEtFichierVideRefuse) {
    Programme p;
    QByteArray gros(70000, 'g');
    // Index 63999 is the last byte kept when 70000 are cut to 64000, so finding the X at the end
    // shows that the start of the file is what remains.
    gros[63999] = 'X';
    p.carte("cartesbenef/Tests/GROS_FICHIER.grp", gros);
    p.carte("cartesbenef/Tests/VIDE_CARTE.grp", {});
    frmTest1 w(p.ctx);
    w.show();
    Cliquer(w, 0);
    ASSERT_EQ(w.fpList1->topLevelItemCount(), 2);

    p.ihm->attendreMessage(dialogues::Reponse::OK, "Aucune information n'a pu être lue",
                           "Erreur de lecture fichier");
    w.fpList1->setCurrentItem(w.fpList1->topLevelItem(1)); // VIDE_CARTE
    w.OKButton->click();
    EXPECT_FALSE(w.bValidationOk);
    // The refusal leaves the window open, so another card can be chosen in the same session.
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(p.ihm->vues().size(), 1);
    EXPECT_EQ(p.ihm->vues()[0].icone, dialogues::Icone::Exclamation);

    w.fpList1->setCurrentItem(w.fpList1->topLevelItem(0));
    w.OKButton->click();
    EXPECT_TRUE(w.bValidationOk);
    ASSERT_EQ(w.sInfos.size(), 64000);
    EXPECT_EQ(w.sInfos.back(), 'X');
}

TEST(frmTest1, DossierAbsentDonneUnArbreVideEtAnnulerNeRendRien) {
    // No card is written, so there is no lib folder at all; the window must open with an empty
    // tree and no error.
    Programme p;
    frmTest1 w(p.ctx);
    w.show();
    EXPECT_EQ(w.TreeView1->topLevelItemCount(), 0);
    EXPECT_FALSE(w.OKButton->isEnabled());
    w.OKButton->click(); // disabled: nothing
    w.CancelButton->click();
    EXPECT_FALSE(w.bValidationOk);
    EXPECT_EQ(w.result(), QDialog::Rejected);
}
