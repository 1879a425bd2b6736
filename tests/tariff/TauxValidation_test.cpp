// The rates of the act lines settled at validation: base rate, person-linked
// rate, nature of insurance and the sheet's exemption.
#include "ContexteTarif.h"
#include "tariff/TauxValidation.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Adds to the tariff context what the rate functions need: their services, and act lines whose
// count is kept up to date.
struct BancTaux : ContexteTarif {
    // Returns a new object on each call, with its last two members empty. A test that needs to
    // answer a question keeps its own copy and sets demandeTaux on it.
    ServicesTaux services(const char* categorie = "PR", std::int16_t specialite = 1) {
        return {dico(), ihm(), QString::fromLatin1(categorie), specialite, {}, {}};
    }
    LigneActe& acte(const char* lettre, const char* coefficient = "1") {
        LigneActe& l = ligne(QStringLiteral("01/12/2026"), QString::fromLatin1(lettre));
        l.Coefficient = coef(coefficient);
        // bases() counts by NbLignesActes, so it is brought level with NbActes after each act is
        // added.
        feuille.NbLignesActes = feuille.NbActes;
        return l;
    }
    QString bases() const {
        QStringList r;
        for (std::int16_t i = 1; i <= feuille.NbLignesActes; ++i)
            r << feuille.LigneActe[static_cast<std::size_t>(i)].TauxBase + u'/' +
                     feuille.LigneActe[static_cast<std::size_t>(i)].JustifTauxBase;
        return r.join(u' ');
    }
};

} // namespace

TEST(TauxValidation, TauxDeBaseParRegime) {
    struct Cas {
        const char* regime;
        std::int16_t specialite;
        const char* attendu; // C, IFA, an act the table lacks
    };
    // Discipline 21 raises IFA from 060 to 070 under regime 01, while C does not move. An act
    // absent from the table gets 000 and loses its old justification.
    const Cas cas[] = {
        {"01", 1, "070/0 060/0 000/"},
        {"01", 21, "070/0 070/0 000/"},
        {"10", 21, "080/0 080/0 000/"},
        {"04", 1, "x/y x/y x/y"}, // not a regime of the list: unchanged
    };
    for (const Cas& c : cas) {
        BancTaux t;
        t.feuille.CodeRegime = QString::fromLatin1(c.regime);
        for (const char* a : {"C", "IFA", "QQ"}) {
            LigneActe& l = t.acte(a);
            // Recognisable values put in beforehand, to tell a line that was rewritten from one
            // left as it was.
            l.TauxBase = QStringLiteral("x");
            l.JustifTauxBase = QStringLiteral("y");
        }
        // True even for a regime outside the list, where nothing is changed; false is the answer
        // to a table that cannot be opened, as tested below.
        EXPECT_TRUE(RechercherLesTauxDeBase(t.services("PR", c.specialite), t.feuille));
        EXPECT_EQ(t.bases(), QString::fromLatin1(c.attendu)) << c.regime << " " << c.specialite;
    }

    BancTaux t;
    t.feuille.CodeRegime = QStringLiteral("01");
    t.acte("C").TauxBase = QStringLiteral("x");
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE Reglementation_TABLE_4"));
    t.ihm().attendreMessage(
        Reponse::OK,
        QStringLiteral("Erreur N° 3011 pendant l'ouverture de la table 'Reglementation_TABLE_4'"),
        QStringLiteral("Recherche du taux de remboursement de base"));
    EXPECT_FALSE(RechercherLesTauxDeBase(t.services(), t.feuille));
    // On failure the line keeps its previous rate instead of falling to 000.
    EXPECT_EQ(t.feuille.LigneActe[1].TauxBase, QStringLiteral("x"));
}

TEST(TauxValidation, TauxLieALaPersonneSelonLeMode) {
    struct Cas {
        const char* nom;
        std::int16_t mode;
        const char* situation;
        bool ald;
        const char* attendu;
    };
    // Modes 0 and 1 go without the card, 2 and 3 with it. Care for a long-term illness gives 100
    // with justification 4 on both paths, here with the same situation 00100.
    const Cas cas[] = {
        // Without the card: the regime's situation table (whole code).
        {"sans carte", 1, "00300", false, "100|3"},
        {"sans carte, ALD", 0, "00100", true, "100|4"},
        // After a card reading: the card tables (characters 2 to 5).
        {"carte", 3, "00400", false, "075|0"},
        {"visite, ALD", 2, "00100", true, "100|4"},
    };
    for (const Cas& c : cas) {
        BancTaux t;
        t.feuille.ModeSecurisation = c.mode;
        t.feuille.CodeRegime = QStringLiteral("01");
        t.feuille.CodeCouvertureSoins = QString::fromLatin1(c.situation);
        t.feuille.SoinsALD = c.ald;
        t.feuille.SpecialitePSFeuille = 1;
        t.acte("C");
        TARIF_T2(t.services(), t.feuille);
        const LigneActe& l = t.feuille.LigneActe[1];
        EXPECT_EQ(l.TauxPersonne + u'|' + l.JustifTauxPersonne, QString::fromLatin1(c.attendu)) << c.nom;
    }
}

TEST(TauxValidation, PrescripteurDesAuxiliairesEtTauxSaisi) {
    BancTaux t;
    t.feuille.ModeSecurisation = 3;
    t.feuille.CodeRegime = QStringLiteral("01");
    t.feuille.CodeCouvertureSoins = QStringLiteral("00401");
    t.feuille.SpecialitePSFeuille = 24;
    t.feuille.fpComboPrescripteurs.ajouter(QStringLiteral("Dr A\t123\t18"));
    // Selects the prescriber just added; the rate of an auxiliary's act is worked out with the
    // selected one.
    t.feuille.fpComboPrescripteurs.Selection = 0;
    t.acte("AMK");
    TARIF_T2(t.services("AM", 24), t.feuille);
    EXPECT_EQ(t.feuille.LigneActe[1].TauxPersonne, QStringLiteral("100"));

    // Situation 701: one question for every act; the next validation asks
    // again.
    BancTaux u;
    u.feuille.ModeSecurisation = 3;
    u.feuille.CodeCouvertureSoins = QStringLiteral("00701");
    u.acte("C");
    u.acte("V");
    int questions = 0;
    ServicesTaux s = u.services();
    // Stands in for the question put to the user. Setting tous applies the answer to the remaining
    // acts, so the second act does not ask again.
    s.demandeTaux = [&](const QString&, const QString&, bool& tous) {
        ++questions;
        tous = true;
        return QStringLiteral("090");
    };
    TARIF_T2(s, u.feuille);
    TARIF_T2(s, u.feuille);
    // Two acts over two validations give 2 questions, not 4, and not 1 either: the choice made for
    // all acts does not outlast one call.
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(u.feuille.LigneActe[2].TauxPersonne, QStringLiteral("090"));
    EXPECT_EQ(u.feuille.DernierTauxSaisi, QStringLiteral("090"));
}

// The nature is 100 for maternity or a work accident, and 000 for an ordinary sheet or an accident
// under common law.
TEST(TauxValidation, NatureEtExonerationDeLaFeuille) {
    EXPECT_EQ(TARIF_Nature(FeuilleSoins{}), QStringLiteral("000"));
    FeuilleSoins maternite;
    maternite.FlagMaternite = 1;
    EXPECT_EQ(TARIF_Nature(maternite), QStringLiteral("100"));
    FeuilleSoins at;
    at.FlagAccidentTravail = 1;
    EXPECT_EQ(TARIF_Nature(at), QStringLiteral("100"));
    FeuilleSoins dc;
    dc.FlagAccidentDroitCommun = 1;
    EXPECT_EQ(TARIF_Nature(dc), QStringLiteral("000"));

    struct Cas {
        const char* nom;
        const char* acte;
        const char* coefficient;
        // Pointer to the flag of the sheet that the case raises; null when the case depends on the
        // act, the mode or the long-term illness alone.
        std::int16_t FeuilleSoins::*indicateur;
        std::int16_t mode;
        bool ald;
        const char* attendu; // code|rate
    };
    // The coefficient threshold is 50 inclusive and comes before the insured's own exemption: K 50
    // gives code 3, K 49,5 falls through to code 5. DC counts towards it, Z does not. Long-term
    // illness gives code 4 in mode 0 but nothing in mode 3. Code 9 is the one case with a rate of
    // 080 instead of 100.
    const Cas cas[] = {
        {"K 50 avant l'assuré exonéré", "K", "50", &FeuilleSoins::FlagAssureExonere, 3, false, "3|100"},
        {"K 49,5 et assuré exonéré", "K", "49,5", &FeuilleSoins::FlagAssureExonere, 3, false, "5|100"},
        {"DC 60", "DC", "60", nullptr, 3, false, "3|100"},
        {"Z 60", "Z", "60", nullptr, 3, false, "0|"},
        {"K50 de la fenêtre", "C", "1", &FeuilleSoins::FlagExoK50, 3, false, "1|100"},
        {"prématurés", "C", "1", &FeuilleSoins::FlagPrematures, 3, false, "3|100"},
        {"ALD sécurisée", "C", "1", nullptr, 3, true, "0|"},
        {"ALD en mode dégradé", "C", "1", nullptr, 0, true, "4|100"},
        {"FNS", "C", "1", &FeuilleSoins::FlagFNS, 3, false, "9|080"},
        {"régimes spéciaux", "C", "1", &FeuilleSoins::FlagRegimesSpeciaux, 3, false, "0|"},
    };
    for (const Cas& c : cas) {
        BancTaux t;
        t.acte(c.acte, c.coefficient);
        if (c.indicateur) t.feuille.*c.indicateur = 1;
        t.feuille.ModeSecurisation = c.mode;
        t.feuille.SoinsALD = c.ald;
        const bool exoneree = TARIF_Prestation(t.feuille);
        EXPECT_EQ(t.feuille.CodeExonerationFSE + u'|' + t.feuille.TauxExonerationFSE,
                  QString::fromLatin1(c.attendu))
            << c.nom;
        // The return value must agree with the code written on the sheet: false goes with code 0
        // and an empty rate, true with the other codes.
        EXPECT_EQ(exoneree, QString::fromLatin1(c.attendu) != u"0|") << c.nom;
    }
}
