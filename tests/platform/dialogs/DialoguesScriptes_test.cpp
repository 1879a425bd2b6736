/*
 * Checks the scripted dialogs that other tests answer their boxes with. Expected boxes are queued
 * on a DialoguesDeTest, the calls consume them in order, and what was shown can be read back from
 * vues(). A departure from the script is a non-fatal test failure, so these tests catch the
 * failures on purpose and look at their text. Windows do not take a queued answer: they go to a
 * handler registered under their object name, or run by themselves when marked autonomous.
 */
#include "platform/dialogs/DialoguesScriptes.h"
#include "platform/dialogs/FenetreAutonome.h"
#include "support/DialoguesDeTest.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace dialogues;

TEST(DialoguesScriptes, RepondentDansLOrdreEtGardentCeQuilsOntVu) {
    DialoguesDeTest d;
    // The expected text is a fragment: "Supprimer" accepts "Supprimer la facture ?". An answer of
    // nullopt cancels the box, and vues() keeps it as "Annuler".
    d.attendreMessage(Reponse::Non, QStringLiteral("Supprimer"), QStringLiteral("Confirmation"))
        .attendre(Genre::Saisie, QStringLiteral("1234"), QStringLiteral("Code porteur"))
        .attendre(Genre::FichierAEnregistrer, std::nullopt);
    EXPECT_EQ(d.message({QStringLiteral("Supprimer la facture ?"), QStringLiteral("Confirmation"),
                         Icone::Question, Boutons::OuiNon, 1}),
              Reponse::Non);
    EXPECT_EQ(d.saisie(QStringLiteral("Code porteur :"), QStringLiteral("Saisie"), {}),
              QStringLiteral("1234"));
    EXPECT_EQ(d.fichierAEnregistrer({}), std::nullopt);
    ASSERT_EQ(d.vues().size(), 3);
    EXPECT_EQ(d.vues()[0].icone, Icone::Question);
    EXPECT_EQ(d.vues()[0].boutonParDefaut, 1);
    EXPECT_EQ(d.vues()[2].reponse, QStringLiteral("Annuler"));
}

TEST(DialoguesScriptes, UneBoiteInattendueFaitEchouerLeTestEtPrendLAnnulation) {
    // The macro wants exactly one failure, so the inner comparison must hold: the unexpected box
    // is reported, yet still answers with its cancel choice and the calling code goes on.
    EXPECT_NONFATAL_FAILURE(
        {
            DialoguesDeTest d;
            EXPECT_EQ(
                d.message({QStringLiteral("Continuer ?"), {}, Icone::Question, Boutons::OuiNonAnnuler, 0}),
                Reponse::Annuler);
        },
        "Boîte inattendue");
}

TEST(DialoguesScriptes, LesEcartsAuScriptFontEchouerLeTest) {
    // One departure from the script: `jouer` provokes it and `echec` is a fragment of the failure
    // it must give.
    struct Cas {
        const char* nom;
        std::function<void(DialoguesDeTest&)> jouer;
        const char* echec;
    };
    const Cas cas[] = {
        {"texte",
         [](DialoguesDeTest& d) {
             d.attendreMessage(Reponse::OK, QStringLiteral("Erreur 3021"));
             d.information(QStringLiteral("Autre chose"), {});
         },
         "Texte attendu"},
        {"titre",
         [](DialoguesDeTest& d) {
             // An empty expected text is not compared, which leaves the title as the only
             // mismatch.
             d.attendreMessage(Reponse::OK, {}, QStringLiteral("Erreur"));
             d.information(QStringLiteral("x"), QStringLiteral("Avertissement"));
         },
         "Titre attendu"},
        {"genre",
         [](DialoguesDeTest& d) {
             d.attendre(Genre::Saisie, QStringLiteral("a"));
             d.information(QStringLiteral("x"), {});
         },
         "Attendu Saisie"},
        {"bouton absent",
         [](DialoguesDeTest& d) {
             // An information box offers OK alone, so a scripted Oui cannot be pressed.
             d.attendreMessage(Reponse::Oui);
             d.information(QStringLiteral("x"), {});
         },
         "pas un bouton"},
        {"jamais affichée", [](DialoguesDeTest& d) { d.attendreMessage(Reponse::OK, QStringLiteral("Fin")); },
         "jamais affichée"},
        {"fenêtre sans gestionnaire",
         [](DialoguesDeTest& d) {
             QDialog f;
             f.setObjectName(QStringLiteral("FSOINS"));
             // With no handler the window is reported and the call gives 0, the value of
             // QDialog::Rejected.
             EXPECT_EQ(d.fenetre(f), 0);
         },
         "Fenêtre inattendue"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The dialogs live inside the block so that their destructor runs while failures are
        // caught: that is where an expected box that never came is reported.
        EXPECT_NONFATAL_FAILURE(
            {
                DialoguesDeTest d;
                c.jouer(d);
            },
            c.echec);
    }
}

TEST(DialoguesScriptes, UneFenetreEstConfieeASonGestionnaire) {
    DialoguesDeTest d;
    QDialog f;
    f.setObjectName(QStringLiteral("SAISIE_DATE"));
    auto* champ = new QLineEdit(&f);
    champ->setObjectName(QStringLiteral("txtDate"));
    // The handler replaces the window's own loop: it fills the fields as a person would, and its
    // return value becomes the result of fenetre().
    d.surFenetre(QStringLiteral("SAISIE_DATE"), [](QObject& o) {
        auto& dlg = static_cast<QDialog&>(o);
        dlg.findChild<QLineEdit*>(QStringLiteral("txtDate"))->setText(QStringLiteral("14/12/2026"));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(d.fenetre(f), QDialog::Accepted);
    EXPECT_EQ(champ->text(), QStringLiteral("14/12/2026"));
}

// A window that works and closes by itself needs no handler: it runs, and
// the boxes it shows are answered from the script; a handler, when the test
// gives one, still takes its place.
TEST(DialoguesScriptes, UneFenetreAutonomeSeDeroule) {
    DialoguesDeTest d;
    d.attendreMessage(Reponse::Annuler, QStringLiteral("Carte absente"));
    QDialog f;
    f.setObjectName(QStringLiteral("F_VIT_VERIF"));
    f.setProperty(kFenetreAutonome, true);
    // Fires once fenetre() runs the window's loop, so the box is shown from inside the window.
    QTimer::singleShot(0, &f, [&] {
        if (d.message({QStringLiteral("Carte absente"), QStringLiteral("Lecture des Droits"), Icone::Question,
                       Boutons::RecommencerAnnuler, 0}) == Reponse::Annuler)
            f.reject();
    });
    EXPECT_EQ(d.fenetre(f), QDialog::Rejected);
    EXPECT_TRUE(d.echecs().isEmpty()) << d.echecs().join(u'\n').toStdString();
    ASSERT_EQ(d.vues().size(), 2);
    // The window comes after the box it showed, since it is recorded once closed.
    EXPECT_EQ(d.vues()[1].genre, Genre::Fenetre);
    EXPECT_EQ(d.vues()[1].texte, QStringLiteral("F_VIT_VERIF"));

    // The property is still set, but the handler wins. The timer has already fired, so nothing
    // else would close the window this time.
    d.surFenetre(QStringLiteral("F_VIT_VERIF"), [](QObject&) { return int(QDialog::Accepted); });
    EXPECT_EQ(d.fenetre(f), QDialog::Accepted);
}
