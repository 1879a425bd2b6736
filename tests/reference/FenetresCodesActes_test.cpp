// The windows of the act catalogue over the delivered bases: the act-code
// window opening its editors, which write the tables and refresh its lists
// and majoration boxes; a picture of each window under the artefacts.
#include "common/MonnaieCourante.h"
#include "common/ui/ChampSaisie.h"
#include "platform/db/BasesOuvertes.h"
#include "reference/CodesActes.h"
#include "reference/ui/ControlesReference.h"
#include "reference/ui/Enregistrement.h"
#include "reference/ui/M_CODACT.h"
#include "reference/ui/M_MODACT.h"
#include "reference/ui/M_MODSUP.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Shows the window and lets its pending events run before the picture is taken, so layout and
// painting are done. The window stays on screen afterwards; later isVisible checks depend on that,
// since a widget in an unshown window is reported hidden whatever its own state.
void Photographier(QWidget& w, const QString& nom) {
    w.show();
    QApplication::processEvents();
    test::EnregistrerImage(w, nom);
}

// Cells come in column order, so an index into the result is the grid's column number.
QStringList Ligne(const GrilleCodes& g, int ligne) {
    QStringList r;
    for (int c = 0; c < g.columnCount(); ++c)
        r << g.cellule(ligne, c);
    return r;
}

// Context shared by the window tests: clock, currency and reference tables are set up before a
// test body builds its first window. GoogleTest makes a new fixture for each test.
struct Fenetres : ::testing::Test {
    ContexteCartes c;
    Fenetres() {
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        FixeMonnaie(c.ctx.requete, 1);
        EnregistrerTablesReference(c.ctx);
    }
    // Runs once the windows local to the test body are gone. The report is compared as text so
    // that a failure prints its lines instead of a mere count.
    ~Fenetres() override { EXPECT_EQ(c.ihm->bilan().join(u'\n').toStdString(), ""); }
    // Gives the first row only, its cells joined by a bar. A query that fails and one that finds
    // nothing both give "<aucune>", so a mistyped column reads like a missing row. A COUNT still
    // yields a row, hence "0" further down.
    QString lire(const QString& sql) {
        db::Recordset rs;
        if (c.ctx.bases.BaseGroupe.ouvrirRequete(sql, {}, rs).echec() || rs.finFichier())
            return QStringLiteral("<aucune>");
        QStringList cellules;
        for (int i = 0; i < rs.nombreChamps(); ++i)
            cellules << rs.champ(i).texte();
        return cellules.join(u'|');
    }
};

TEST_F(Fenetres, GestionDesCodesActes) {
    M_CODACT w(c.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gestion des codes actes (tarifs en Euros)"));
    EXPECT_EQ(w.MAJ_N->text(), QStringLiteral("35,00"));
    EXPECT_EQ(w.MAJ_F->text(), QStringLiteral("19,06"));
    EXPECT_FALSE(w.Modifier->isEnabled());
    // The window is not shown yet, so isVisible would be false for everything in it; isVisibleTo
    // tells whether the button would appear with its window.
    EXPECT_FALSE(w.Supp_nouveau->isVisibleTo(&w));
    // Codes starting with a star are kept out of this list, and the comparison query below leaves
    // them out in the same way.
    for (int l = 0; l < w.fpListe_Actes->rowCount(); ++l)
        EXPECT_FALSE(w.fpListe_Actes->cellule(l, 0).startsWith(u'*'));
    // Doubles as the index of the next appended row: existing rows run from 0 to lignes - 1.
    const int lignes = w.fpListe_Actes->rowCount();
    // The lines read from the table when asked, in the key's order.
    EXPECT_EQ(
        Ligne(*w.fpListe_Actes, 0).mid(0, 2).join(u'|'),
        lire(QStringLiteral("SELECT \"Code Acte\", \"Libellé\" FROM \"CODES ACTES\" WHERE \"Code Acte\" "
                            "NOT LIKE '*%' ORDER BY \"Code Acte\" LIMIT 1")));
    Photographier(w, QStringLiteral("M_CODACT"));

    // A new act: the editor opens empty, code first; stored and appended.
    bool vue = false;
    // The handler is set before the click that opens the editor, and its return value stands for
    // the dialog's result. The cast relies on the window name alone, so name and type must change
    // together.
    c.ihm->surFenetre(QStringLiteral("M_MODACT"), [&](QObject& o) {
        auto& e = static_cast<M_MODACT&>(o);
        Photographier(e, QStringLiteral("M_MODACT"));
        // Without this flag, a click that opened no editor would skip the checks inside the
        // handler unnoticed.
        vue = true;
        EXPECT_TRUE(e.saisie_acte->isEnabled());
        EXPECT_EQ(e.Lettre_Clef_Code->currentIndex(), -1);
        // Entry 0 is the choice for a new key letter, so an editor with no letter chosen has to
        // stand at -1 and not at 0.
        EXPECT_EQ(e.Lettre_Clef_Code->itemText(0), kNouvelleLettreClef);
        EXPECT_EQ(e.Frame2->title(), QStringLiteral("Tarifs en Euros"));
        e.saisie_acte->saisir(QStringLiteral("zc"));
        e.Lettre_Clef_Code->setCurrentText(QStringLiteral("C"));
        // The two combo boxes run in parallel: choosing by letter in one must put the other at the
        // same index.
        EXPECT_EQ(e.Liste_Acte->currentIndex(), e.Lettre_Clef_Code->currentIndex());
        e.saisie_libelle->saisir(QStringLiteral("Consultation longue"));
        e.saisie_base->saisir(QStringLiteral("40"));
        EXPECT_EQ(e.saisie_montant->text(), QStringLiteral("40,00")); // the base fills an empty amount
        e.bouton_validation->click();
        return e.result();
    });
    w.Nouveau->click();
    EXPECT_TRUE(vue);
    // An assertion and not an expectation, because the lines below read row `lignes`, which must
    // exist. The code typed as "zc" is then found there as "ZC".
    ASSERT_EQ(w.fpListe_Actes->rowCount(), lignes + 1);
    EXPECT_EQ(w.fpListe_Actes->ligneChoisie(), lignes);
    EXPECT_EQ(Ligne(*w.fpListe_Actes, lignes),
              (QStringList{QStringLiteral("ZC"), QStringLiteral("Consultation longue"),
                           QStringLiteral("40,00"), QStringLiteral("40,00"), QStringLiteral("C")}));

    // The same row modified: code locked, its values shown, row rewritten.
    c.ihm->surFenetre(QStringLiteral("M_MODACT"), [&](QObject& o) {
        auto& e = static_cast<M_MODACT&>(o);
        e.show();
        // The code identifies the stored row, so modification leaves it closed to typing.
        EXPECT_FALSE(e.saisie_acte->isEnabled());
        EXPECT_EQ(e.saisie_libelle->text(), QStringLiteral("Consultation longue"));
        EXPECT_EQ(e.Lettre_Clef_Code->currentText(), QStringLiteral("C"));
        EXPECT_EQ(e.Complement->currentIndex(), 0);
        e.saisie_montant2->saisir(QStringLiteral("45"));
        e.saisie_base2->saisir(QStringLiteral("45"));
        // Leaving the box completes the date: 15/3/26 gets a two-digit month and a four-digit
        // year. The row read further down holds this completed form.
        e.DateApplication->saisir(QStringLiteral("15/3/26"));
        EXPECT_EQ(e.DateApplication->text(), QStringLiteral("15/03/2026"));
        e.bouton_validation->click();
        e.close();
        return e.result();
    });
    // No row is chosen here: the one appended above is still the chosen row, and Modifier works on
    // it.
    w.Modifier->click();
    EXPECT_EQ(Ligne(*w.fpListe_Actes, lignes)[3], QStringLiteral("45,00"));

    // A code already taken, left towards Annuler: no check, no refusal;
    // left towards another box, refused.
    c.ihm->surFenetre(QStringLiteral("M_MODACT"), [&](QObject& o) {
        auto& e = static_cast<M_MODACT&>(o);
        e.show();
        // The offscreen platform activates a window only when asked.
        QApplication::setActiveWindow(&e);
        e.bouton_retour->setFocus();
        // Confirms that the focus really reached Annuler. Otherwise the code left untouched on the
        // next lines could have another cause than the button being exempt.
        EXPECT_EQ(QApplication::focusWidget(), e.bouton_retour);
        e.saisie_acte->saisir(QStringLiteral("zc"));
        EXPECT_EQ(e.saisie_acte->text(), QStringLiteral("zc"));
        c.ihm->attendreMessage(Reponse::OK,
                               QStringLiteral("Création impossible car ce code acte existe déjà "));
        // Same code, other destination: with the focus on the label box the check runs, shows the
        // message announced just above and empties the code.
        e.saisie_libelle->setFocus();
        e.saisie_acte->saisir(QStringLiteral("zc"));
        EXPECT_TRUE(e.saisie_acte->text().isEmpty());
        e.close();
        return static_cast<int>(QDialog::Rejected);
    });
    w.Nouveau->click();
    EXPECT_EQ(w.fpListe_Actes->rowCount(), lignes + 1);
    // One row and no second one after the refused duplicate; the other two cells show that the
    // second amount and its date reached the table and not just the list.
    EXPECT_EQ(
        lire(QStringLiteral(
            "SELECT COUNT(*), Montant_2, DateApplication FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'ZC'")),
        QStringLiteral("1|45|15/03/2026"));

    // Deleted after its question; No first leaves it.
    c.ihm->attendreMessage(
        Reponse::Non,
        QStringLiteral("Confirmez-vous la suppression du code acte \r\nZC : Consultation longue"),
        QStringLiteral(" Suppression "));
    w.Supprimer->click();
    EXPECT_EQ(w.fpListe_Actes->rowCount(), lignes + 1);
    c.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral(" Suppression "));
    w.Supprimer->click();
    EXPECT_EQ(w.fpListe_Actes->rowCount(), lignes);
    // The list has already lost its row; this reading shows that the table lost it too.
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'ZC'")),
              QStringLiteral("0"));

    // The night majoration in the reduced layout; its box follows.
    c.ihm->surFenetre(QStringLiteral("M_MODACT"), [&](QObject& o) {
        auto& e = static_cast<M_MODACT&>(o);
        Photographier(e, QStringLiteral("M_MODACT_majoration"));
        // Means something only because the picture has shown the dialog: before that, isVisible
        // would be false in the full layout as well.
        EXPECT_FALSE(e.Frame1->isVisible());
        EXPECT_FALSE(e.saisie_acte->isVisible());
        EXPECT_EQ(e.TxtMajoration->text(), QStringLiteral("Majoration de nuit"));
        e.saisie_montant->saisir(QStringLiteral("40"));
        e.saisie_base->saisir(QStringLiteral("40"));
        e.bouton_validation->click();
        return e.result();
    });
    w.ModifNuit->click();
    // The box stood at 35,00 when the window opened; it follows the stored tariff without the
    // window being reopened.
    EXPECT_EQ(w.MAJ_N->text(), QStringLiteral("40,00"));

    // An overrun's tariffs: code and label locked, the list row rewritten.
    int ligneE = -1;
    for (int l = 0; l < w.fpListe_suppl->rowCount(); ++l)
        if (w.fpListe_suppl->cellule(l, 0) == u"E") ligneE = l;
    // Stops here if no line has the code E, as the steps below would otherwise use row -1.
    ASSERT_GE(ligneE, 0);
    w.fpListe_suppl->choisirLigne(ligneE);
    EXPECT_TRUE(w.Supp_modifier->isEnabled());
    c.ihm->surFenetre(QStringLiteral("M_MODSUP"), [&](QObject& o) {
        auto& e = static_cast<M_MODSUP&>(o);
        Photographier(e, QStringLiteral("M_MODSUP"));
        EXPECT_FALSE(e.saisie_code->isEnabled());
        EXPECT_FALSE(e.saisie_libelle->isEnabled());
        e.saisie_montant->saisir(QStringLiteral("12"));
        e.Bouton_Validation->click();
        return e.result();
    });
    w.Supp_modifier->click();
    EXPECT_EQ(Ligne(*w.fpListe_suppl, ligneE)[3], QStringLiteral("12,00"));
    // The button depends on the chosen line's code: enabled on E, disabled on N. If no N line were
    // found, E would remain chosen and the check after the loop would fail.
    for (int l = 0; l < w.fpListe_suppl->rowCount(); ++l)
        if (w.fpListe_suppl->cellule(l, 0) == u"N") w.fpListe_suppl->choisirLigne(l);
    EXPECT_FALSE(w.Supp_modifier->isEnabled());
}

// Rows given by their codes: a code is known without its line, a line is
// read once (asked again while it cannot be read), and the rows added,
// rewritten or removed keep every other row with its own code.
TEST(ModeleLignesCodes, LignesLuesParLeursCodesAuBesoin) {
    // Records each code asked of the reader, in order. This list and the counter below are
    // declared before the model because its reader holds references to them and is called long
    // after it was handed over.
    QStringList lus;
    int echecs = 1;
    ModeleLignesCodes m({QStringLiteral("Code"), QStringLiteral("Libellé")}, nullptr);
    m.remplirParCodes({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                      [&](const QString& code) -> std::optional<QString> {
                          lus << code;
                          // First request for A: 1 > 0, so nothing is given and the counter falls
                          // to 0. Second request: 0 > 0 is false, and the line is built. Other
                          // codes stop at the first test and leave the counter alone.
                          if (code == u"A" && echecs-- > 0) return std::nullopt; // unreadable this once
                          if (code == u"B") return code;                         // gone: its code alone
                          return code + QStringLiteral("\tlibellé ") + code;
                      });
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.cellule(2, 0), QStringLiteral("C"));
    // Row count and code column are answered from the codes, without one call to the reader.
    EXPECT_TRUE(lus.isEmpty());
    // This request hits the failed reading: the cell is empty and the failure is not kept, so the
    // same cell is read again two lines below.
    EXPECT_EQ(m.cellule(0, 1), QString());
    EXPECT_EQ(m.cellule(0, 0), QStringLiteral("A"));
    EXPECT_EQ(m.cellule(0, 1), QStringLiteral("libellé A"));
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("libellé A"));
    // B's line has no tab, hence no label. That still counts as read, so the second request does
    // not go back to the reader.
    EXPECT_EQ(m.cellule(1, 1), QString());
    EXPECT_EQ(m.cellule(1, 1), QString());
    // A twice because its first reading failed, B once, and C not at all, since only its code was
    // asked for.
    EXPECT_EQ(lus, (QStringList{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}));

    // The remaining rows move up one place, and B must keep the line already read for it: the
    // final count of 3 would rise if it were read again.
    m.supprimer(0); // B, C
    m.remplacer(1, QStringLiteral("C\tmodifié"));
    m.ajouter(QStringLiteral("D\tnouveau"));
    EXPECT_EQ(m.cellule(0, 0), QStringLiteral("B"));
    EXPECT_EQ(m.cellule(1, 1), QStringLiteral("modifié"));
    EXPECT_EQ(m.cellule(2, 1), QStringLiteral("nouveau"));
    EXPECT_EQ(lus.size(), 3); // B read once, C rewritten before being read

    // Filling with whole lines replaces the rows given by codes, and the reader is not called for
    // them.
    m.remplir({QStringLiteral("X\tY")});
    EXPECT_EQ(m.cellule(0, 1), QStringLiteral("Y"));
    EXPECT_EQ(lus.size(), 3);
}

} // namespace
