/*
 * Checks plain functions that need no window: the answers each button set offers and the one that
 * cancels it, the French captions read both ways, the conversion of old file filters to Qt's form,
 * and a font written as text and read back.
 */
#include "platform/dialogs/Dialogues.h"

#include <gtest/gtest.h>

using namespace dialogues;

// A set without Annuler still has a cancel choice: Non for OuiNon, Abandon for the three-button
// set, and OK where it is the only button.
TEST(Dialogues, ChaqueJeuDeBoutonsASonAnnulation) {
    struct Cas {
        Boutons boutons;
        QList<Reponse> reponses;
        Reponse annulation;
    };
    const Cas cas[] = {
        {Boutons::OK, {Reponse::OK}, Reponse::OK},
        {Boutons::OKAnnuler, {Reponse::OK, Reponse::Annuler}, Reponse::Annuler},
        {Boutons::OuiNon, {Reponse::Oui, Reponse::Non}, Reponse::Non},
        {Boutons::OuiNonAnnuler, {Reponse::Oui, Reponse::Non, Reponse::Annuler}, Reponse::Annuler},
        {Boutons::RecommencerAnnuler, {Reponse::Recommencer, Reponse::Annuler}, Reponse::Annuler},
        {Boutons::AbandonRecommencerIgnorer,
         {Reponse::Abandon, Reponse::Recommencer, Reponse::Ignorer},
         Reponse::Abandon},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(reponsesPossibles(c.boutons), c.reponses);
        EXPECT_EQ(choixAnnulation(c.boutons), c.annulation);
    }
}

TEST(Dialogues, LibellesFrancaisDansLesDeuxSens) {
    for (Reponse r : {Reponse::OK, Reponse::Annuler, Reponse::Abandon, Reponse::Recommencer, Reponse::Ignorer,
                      Reponse::Oui, Reponse::Non})
        EXPECT_EQ(reponseDepuisLibelle(libelle(r)), r);
    // Spaces around the caption and its case are ignored; a caption in another language gives
    // nothing.
    EXPECT_EQ(reponseDepuisLibelle(QStringLiteral(" oui ")), Reponse::Oui);
    EXPECT_EQ(reponseDepuisLibelle(QStringLiteral("Yes")), std::nullopt);
}

TEST(Dialogues, LeFiltreAncienDevientUnFiltreQt) {
    struct Cas {
        const char* ancien;
        QStringList qt;
    };
    // The old form alternates label and pattern between bars. "Images|*.bmp;*.jpg" becomes "Images
    // (*.bmp *.jpg)"; a pattern already in the label is not repeated, and *.* or a missing pattern
    // becomes *.
    const Cas cas[] = {
        {"", {}},
        {"Tous fichiers (*.*)|*.*", {"Tous fichiers (*)"}},
        {"Fichier d'imprimante (*.prn)|*.prn|Fichier texte (*.txt)|*.txt",
         {"Fichier d'imprimante (*.prn)", "Fichier texte (*.txt)"}},
        {"Images|*.bmp;*.jpg", {"Images (*.bmp *.jpg)"}},
        {"Sans motif|", {"Sans motif (*)"}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(filtresQt(QString::fromUtf8(c.ancien)), c.qt) << c.ancien;
}

TEST(Dialogues, LaPolicePasseEnTexteEtRevient) {
    const Police p{QStringLiteral("Courier New"), 10.5, true, false, true, false};
    // Only the styles that are set are written. The size takes a point, since the comma separates
    // the fields.
    EXPECT_EQ(textePolice(p), QStringLiteral("Courier New,10.5,gras,souligne"));
    const auto lue = policeDepuisTexte(textePolice(p));
    ASSERT_TRUE(lue);
    EXPECT_EQ(lue->famille, p.famille);
    EXPECT_DOUBLE_EQ(lue->taille, 10.5);
    EXPECT_TRUE(lue->gras && lue->souligne && !lue->italique && !lue->barre);
    // In turn: nothing, no size, a size that is no number, an unknown style, a size of zero.
    for (const char* mauvais : {"", "Arial", "Arial,dix", "Arial,10,penché", "Arial,0"})
        EXPECT_FALSE(policeDepuisTexte(QString::fromUtf8(mauvais))) << mauvais;
    // No family: the dialog keeps its own face.
    ASSERT_TRUE(policeDepuisTexte(QStringLiteral(",10,gras")));
    EXPECT_TRUE(policeDepuisTexte(QStringLiteral(",10,gras"))->gras);
}
