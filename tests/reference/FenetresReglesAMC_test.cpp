// The windows of the AMC rules over the delivered bases: the rules window
// opening the rule editor (its elements in the element editor, a regime
// from the pick list), the link window, the deletions; a picture of each.
#include "common/MonnaieCourante.h"
#include "common/ui/ChampSaisie.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "reference/ui/Enregistrement.h"
#include "reference/ui/FenetresReglesAMC.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "tariff/ReglesAMC.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// The window is shown and pending events are run before the capture, so that layout and painting
// have taken place when the image is saved under nom. The window stays open afterwards, and the
// callers go on using it.
void Photographier(QWidget& w, const QString& nom) {
    w.show();
    QApplication::processEvents();
    test::EnregistrerImage(w, nom);
}

// Keys typed one by one, through the box's filter.
void Taper(QWidget* w, const QString& texte) {
    for (QChar c : texte) {
        // The character travels in the event's text, with Key_unknown as its key code, so a box
        // reached this way must work from text() and not from key(). sendEvent delivers at once,
        // which is why the event can live on the stack.
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &appui);
    }
}

// Both the rules and the links are emptied before each test, so the counts, the first rule number
// and the link ranks expected below start from a known state and not from the rows of the
// delivered bases.
struct FenetresRegles : ::testing::Test {
    ContexteCartes c;
    FenetresRegles() {
        FixeMonnaie(c.ctx.requete, 1);
        EnregistrerTablesReference(c.ctx);
        executer(QStringLiteral("DELETE FROM AMC_Liste_REGLES"));
        executer(QStringLiteral("DELETE FROM AMC_REGLES"));
        executer(QStringLiteral("DELETE FROM AMC_Organismes"));
    }
    // Runs after the test body, while c is still alive: whatever bilan() lists fails the test, and
    // joining it into one string puts the entries themselves in the failure output.
    ~FenetresRegles() override { EXPECT_EQ(c.ihm->bilan().join(u'\n').toStdString(), ""); }
    // A refused statement marks the test as failed and shows its SQL, but execution continues, so
    // later expectations may fail as a consequence of the first one.
    void executer(const QString& sql) {
        EXPECT_TRUE(c.ctx.bases.BaseGroupe.executer(sql).ok()) << sql.toStdString();
    }
    // Flattens a result into one string to compare: cells joined by '|', rows by a line feed, with
    // no separator at the end. No rows gives an empty string, while a query that cannot be opened
    // gives "<illisible>", so the two cases stay distinct.
    QString lire(const QString& sql) {
        db::Recordset rs;
        QStringList lignes;
        if (c.ctx.bases.BaseGroupe.ouvrirRequete(sql, {}, rs).echec()) return QStringLiteral("<illisible>");
        for (; rs.courant(); rs.suivant()) {
            QStringList cellules;
            for (int i = 0; i < rs.nombreChamps(); ++i)
                cellules << rs.champ(i).texte();
            lignes << cellules.join(u'|');
        }
        return lignes.join(u'\n');
    }
};

// The stages depend on one another: the rule created first is the one linked next, then the links
// are deleted, then the rule. Moving a stage changes the numbers and rows expected after it.
TEST_F(FenetresRegles, ReglesEtLiens) {
    EditionReglesAMC w(c.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Saisie des règles de calcul  Assurances Complémentaires"));
    EXPECT_EQ(w.CbRegles->count(), 0);
    EXPECT_TRUE(w.txtNumRegle->text().isEmpty());
    EXPECT_FALSE(w.btEditerRegle->isEnabled());
    EXPECT_FALSE(w.btSupprimerRegle->isEnabled());
    EXPECT_TRUE(w.btNouvelleRegle->isEnabled());
    EXPECT_FALSE(w.btNouveauLien->isEnabled());

    // A new rule: a regime picked twice stands once; one element added, a
    // second added then modified in place; a limit written as a number.
    c.ihm->surFenetre(QStringLiteral("SaisieRegleAMC"), [&](QObject& o) {
        // The cast is unchecked: the window name given to surFenetre must match the class named
        // here. The same holds for the other handlers.
        auto& e = static_cast<SaisieRegleAMC&>(o);
        e.show();
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Nouvelle règle de calcul AMC"));
        EXPECT_FALSE(e.txtRegimes->isEnabled());
        e.NomRegleAMC->saisir(QStringLiteral("Mutuelle du quartier"));
        e.optRegimes[2]->setChecked(true);
        EXPECT_TRUE(e.btAjoutRegime->isEnabled());
        // The same regime is picked on both passes; the box must still read "1" afterwards, and
        // the table "@01@".
        for (int i = 0; i < 2; ++i) {
            c.ihm->surFenetre(QStringLiteral("SelectionListe"), [&](QObject& s) {
                auto& l = static_cast<SelectionListe&>(s);
                l.show();
                EXPECT_EQ(l.windowTitle(), QStringLiteral("Sélection d'un régime"));
                EXPECT_EQ(l.lblTitre->text(), QStringLiteral("Régime sélectionné :"));
                EXPECT_EQ(l.fpCbListe->currentIndex(), 0);
                if (i == 0) Photographier(l, QStringLiteral("SelectionListe"));
                // The item is found by the start of its data, not by its label or position. If
                // nothing began with "01", findData would return -1 and the list would lose its
                // selection.
                l.fpCbListe->setCurrentIndex(
                    l.fpCbListe->findData(QStringLiteral("01"), Qt::UserRole, Qt::MatchStartsWith));
                l.OKButton->click();
                return l.result();
            });
            e.btAjoutRegime->click();
        }
        EXPECT_EQ(e.txtRegimes->text(), QStringLiteral("1"));
        // The box drops the useless final zero and keeps the decimal comma; the same amount is
        // read back from the table as 25.5.
        e.txtPlafond->saisir(QStringLiteral("25,50"));
        EXPECT_EQ(e.txtPlafond->text(), QStringLiteral("25,5"));
        c.ihm->surFenetre(QStringLiteral("Saisie_element_regle"), [&](QObject& s) {
            auto& d = static_cast<Saisie_element_regle&>(s);
            d.show();
            Photographier(d, QStringLiteral("Saisie_element_regle"));
            EXPECT_EQ(d.cbOpe1->currentIndex(), -1);
            EXPECT_EQ(d.cbOperateur->currentIndex(), 0);
            d.cbOpe1->setCurrentIndex(1); // TR
            d.cbOperateur->setCurrentIndex(1);
            d.cbOpe2->setCurrentIndex(4); // AO
            d.optActes[2]->setChecked(true);
            // Typed as keys so that the box's filter sees the characters: "c,és" loses its accent
            // and turns to capitals, then is stored as "@C@ES@".
            Taper(d.txtActes, QStringLiteral("c,és"));
            EXPECT_EQ(d.txtActes->text(), QStringLiteral("C,ES"));
            d.OKButton->click();
            return d.result();
        });
        e.btNouveau->click();
        c.ihm->surFenetre(QStringLiteral("Saisie_element_regle"), [&](QObject& s) {
            auto& d = static_cast<Saisie_element_regle&>(s);
            d.show();
            d.cbOpe1->setCurrentIndex(0); // TM
            d.OKButton->click();
            return d.result();
        });
        e.btNouveau->click();
        // Rows count from 0, so this selects the second element, the one holding TM alone, for
        // btModifier to open.
        e.ListSousRegles->choisirLigne(1);
        c.ihm->surFenetre(QStringLiteral("Saisie_element_regle"), [&](QObject& s) {
            auto& d = static_cast<Saisie_element_regle&>(s);
            d.show();
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Modification de l'élément de règle de calcul"));
            EXPECT_EQ(d.cbOpe1->currentIndex(), 0);
            EXPECT_EQ(d.cbOpe2->currentIndex(), 0);
            d.txtMultiplicateur->saisir(QStringLiteral("2"));
            d.OKButton->click();
            return d.result();
        });
        e.btModifier->click();
        EXPECT_EQ(e.ListSousRegles->count(), 2);
        // The blank operator takes one space and the blank second operand two, hence the three
        // spaces after TM. The multiplier typed as 2 replaced the former value in the same row,
        // and the count stayed at 2.
        EXPECT_EQ(e.ListSousRegles->item(1)->text(), QStringLiteral("((TM   )*2) |0|"));
        Photographier(e, QStringLiteral("SaisieRegleAMC"));
        e.OKButton->click();
        return e.result();
    });
    // The handler above has to be registered before this click, which opens the window it drives.
    // The nested handlers follow the same order.
    w.btNouvelleRegle->click();
    // Stops the test here if the rule was not added, since all that follows needs it.
    ASSERT_EQ(w.CbRegles->count(), 1);
    EXPECT_EQ(w.CbRegles->currentText(), QStringLiteral("Mutuelle du quartier"));
    EXPECT_EQ(w.txtNumRegle->text(), QStringLiteral("10000"));
    EXPECT_EQ(lire(QStringLiteral("SELECT [Libelle Regle], Regimes FROM AMC_Liste_REGLES")),
              QStringLiteral("Mutuelle du quartier|@01@"));
    // The limit is entered once for the rule but written on both of its element rows, 25.5 each.
    // The second element, given no acts, has an empty Actes.
    EXPECT_EQ(
        lire(QStringLiteral("SELECT [No Ordre], Operande1, Operateur, Operande2, Multiplicateur, Plafond, "
                            "Actes FROM AMC_REGLES ORDER BY [No Ordre]")),
        QStringLiteral("1|TR|-|AO|1|25.5|@C@ES@\n2|TM| |  |2|25.5|"));

    // A CMU number reads nothing; a plain one gets a first link.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Ce numéro est reservé à la CMU complémentaire."),
                           QStringLiteral("Règle non modifiable"));
    // One message is announced for the two identical entries, so the second must not bring it up
    // again.
    w.txtNumOrgComp->saisir(QStringLiteral("99999997"));
    EXPECT_FALSE(w.btNouveauLien->isEnabled());
    w.txtNumOrgComp->saisir(QStringLiteral("99999997")); // unchanged: nothing more
    w.txtNumOrgComp->saisir(QStringLiteral("12.4"));
    EXPECT_EQ(w.cbLiens->count(), 0);
    EXPECT_TRUE(w.btNouveauLien->isEnabled());
    for (const char* nom : {"Première", "Seconde"}) {
        c.ihm->surFenetre(QStringLiteral("Lien_Regle_NumAMC"), [&, nom](QObject& o) {
            auto& l = static_cast<Lien_Regle_NumAMC&>(o);
            l.show();
            EXPECT_FALSE(l.NumOrgCmpl->isEnabled());
            EXPECT_EQ(l.NumOrgCmpl->text(), QStringLiteral("12.4"));
            EXPECT_EQ(l.CbRegles->itemText(l.CbRegles->count() - 1),
                      QStringLiteral("(*) Mutuelle du quartier"));
            if (QString::fromUtf8(nom) == u"Première") {
                Photographier(l, QStringLiteral("Lien_Regle_NumAMC"));
                // OK without a rule shows this message and leaves the window open, so the same
                // handler can go on to fill it in and confirm.
                c.ihm->attendreMessage(Reponse::OK,
                                       QStringLiteral("La règle de calcul n'a pas été spécifiée."));
                l.OKButton->click();
            } else {
                // A new link opens with the name already held by the organisation's existing link.
                EXPECT_EQ(l.NomOrgCmpl->text(), QStringLiteral("Première"));
            }
            l.NomOrgCmpl->saisir(QString::fromUtf8(nom));
            l.CbRegles->setCurrentIndex(l.CbRegles->count() - 1);
            l.optSpecialites[1]->setChecked(true);
            // Leading zeros, spaces and empty entries go from the display, giving "5,12"; the
            // table gets the codes back on two digits, as "@05@12@".
            l.txtSpecialites->saisir(QStringLiteral("05, 12,,"));
            EXPECT_EQ(l.txtSpecialites->text(), QStringLiteral("5,12"));
            l.txtDateApplication->saisir(QStringLiteral("01042026"));
            EXPECT_EQ(l.txtDateApplication->text(), QStringLiteral("01/04/2026"));
            l.OKButton->click();
            return l.result();
        });
        w.btNouveauLien->click();
    }
    EXPECT_EQ(w.cbLiens->count(), 2);
    EXPECT_EQ(w.cbLiens->currentText(), QStringLiteral("Lien numéro 2"));
    // Both rows read "Seconde": saving the second link also renamed the first. The number typed as
    // 12.4 is stored with zeros in front, eight digits before the point.
    EXPECT_EQ(
        lire(QStringLiteral("SELECT [No Mutuelle], [No Ordre], Libelle, Specialite, [Code Regle], "
                            "[Date application], [Code Regle2] FROM AMC_Organismes ORDER BY [No Ordre]")),
        QStringLiteral("00000012.4|1|Seconde|-@05@12@|10000|01/04/2026|-1\n"
                       "00000012.4|2|Seconde|-@05@12@|10000|01/04/2026|-1"));
    Photographier(w, QStringLiteral("EditionReglesAMC"));

    // The first link deleted: the other keeps its rank, counted again from 1.
    w.cbLiens->setCurrentIndex(0);
    c.ihm->attendreMessage(Reponse::Oui,
                           QStringLiteral("Supprimer définitivement le lien sélectionné ?\r\n( Lien "
                                          "numéro 1 )"));
    w.btSupprimerLien->click();
    ASSERT_EQ(w.cbLiens->count(), 1);
    EXPECT_EQ(w.cbLiens->itemText(0), QStringLiteral("Lien numéro 1"));
    // The label is renumbered but the item's data still holds the stored [No Ordre], here 2. Code
    // that needs the row must take the data, not the number shown.
    EXPECT_EQ(w.cbLiens->itemData(0).toInt(), 2);

    // The rule deleted, its links kept on No.
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Supprimer définitivement la règle sélectionnée ?"));
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Supprimer également les liaisons ?"));
    // Two questions are answered in turn, Oui for the rule and Non for its links, and both are
    // announced before the click.
    w.btSupprimerRegle->click();
    EXPECT_EQ(w.CbRegles->count(), 0);
    EXPECT_TRUE(w.txtNumRegle->text().isEmpty());
    EXPECT_FALSE(w.btEditerRegle->isEnabled());
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM AMC_REGLES")), QStringLiteral("0"));
    // The element rows went with the rule, while the remaining link stays and still carries the
    // code 10000.
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM AMC_Organismes")), QStringLiteral("1"));
}

TEST_F(FenetresRegles, RegleDuDictionnaireEnVisualisation) {
    executer(QStringLiteral(
        "INSERT INTO AMC_Liste_REGLES ([Code Regle], [Libelle Regle]) VALUES (9999, 'Vieille')"));
    executer(
        QStringLiteral("INSERT INTO AMC_REGLES ([Code Regle], [No Ordre], Operande1, Operateur, Operande2, "
                       "Multiplicateur, Forfait) VALUES (9999, 1, 'DR', '-', 'AO', 10000, 0)"));
    // Built after the inserts, because the window is expected to show the rule as soon as it is
    // constructed.
    EditionReglesAMC w(c.ctx);
    EXPECT_EQ(w.txtNumRegle->text(), QStringLiteral("9999"));
    c.ihm->surFenetre(QStringLiteral("SaisieRegleAMC"), [&](QObject& o) {
        auto& e = static_cast<SaisieRegleAMC&>(o);
        e.show();
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Visualisation de la règle de calcul"));
        EXPECT_FALSE(e.OKButton->isEnabled());
        // The multiplier stored as 10000 for this rule is displayed as 1, unlike the other test,
        // where a multiplier of 2 is both shown and stored as 2.
        EXPECT_EQ(e.ListSousRegles->item(0)->text(), QStringLiteral("((DR-AO)*1) |0|"));
        e.CancelButton->click();
        return e.result();
    });
    w.btEditerRegle->click();
    // Asked, but a rule of the dictionary's range is never deleted.
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Supprimer définitivement la règle sélectionnée ?"));
    w.btSupprimerRegle->click();
    EXPECT_EQ(w.CbRegles->count(), 1);
}

} // namespace

namespace {

// The pick list over a table that cannot be read: its message, an empty
// list whose OK is refused, and the cancel answering nothing.
TEST_F(FenetresRegles, ListeDeChoixSansTable) {
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("lors de l'accès à la table 'Code Absent'"),
                           QStringLiteral("Sélection absente"));
    c.ihm->surFenetre(QStringLiteral("SelectionListe"), [&](QObject& o) {
        auto& l = static_cast<SelectionListe&>(o);
        l.show();
        EXPECT_EQ(l.fpCbListe->count(), 0);
        // Announced inside the handler, so it comes after the table access message, which belongs
        // to the loading of the list.
        c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Auncun élément n'a été sélectionné."),
                               QStringLiteral("Sélection absente"));
        l.OKButton->click();
        EXPECT_TRUE(l.isVisible());
        l.CancelButton->click();
        return l.result();
    });
    // QString() compares equal to any empty string, so this checks that nothing was chosen without
    // telling a null result from an empty one.
    EXPECT_EQ(SelectionDansTable(c.ctx, QStringLiteral("Code Absent"), QStringLiteral("Sélection absente"),
                                 QStringLiteral("Rien :")),
              QString());
}

} // namespace
