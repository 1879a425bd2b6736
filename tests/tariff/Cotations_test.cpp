// Cotation texts: the options, the reading of one item, the divisor, the
// form shown to the user, and the named cotations of table COTATIONS.
#include "ContexteTarif.h"
#include "tariff/Cotations.h"

#include <gtest/gtest.h>

namespace {

struct CasItem {
    const char* texte;
    std::int16_t quantite;
    const char* acte;
    const char* complement;
    const char* coefficient;
    std::int16_t diviseur;
};

} // namespace

TEST(Cotations, LectureDUnItem) {
    ContexteTarif t;
    // "C1" is an act code of its own; "K6,5" is not.
    t.acte(QStringLiteral("C1"), QStringLiteral("C"), 3000, 3000, 3000, 3000, {});
    const CasItem cas[] = {
        {"C", 1, "C", "", "1", 0},
        {"C1", 1, "C1", "", "1", 0},             // a code that ends with a digit
        {"K6,5", 1, "K", "", "6,5", 0},          // code, then its coefficient
        {"C1 1,5", 1, "C1", "", "1,5", 0},       // a blank parts code and coefficient
        {"  2 K F 10/2 ", 2, "K", "F", "10", 2}, // quantity, complement, divisor
        {"K 10 F", 1, "K", "", "1", 0},          // the complement comes before the coefficient
        {"CS n", 1, "CS", "N", "1", 0},          // complement in any case
        {"K 12/0", 1, "K", "", "12", -1},        // "/0": the act priced with a coefficient of 0
        {"K 12/1", 1, "K", "", "12", 0},         // a divisor below 2 is none
        {"K 12/2,5", 1, "K", "", "12", 2},       // the divisor stops at its comma
        {"K 12/3.5", 1, "K", "", "12", 4},       // 3.5 to the even integer
        {"1,5C", 2, "C", "", "1", 0},            // quantities: halves to the even integer
        {"2,5C", 2, "C", "", "1", 0},
        {"3.5C", 4, "C", "", "1", 0},
        {"AMI4,5", 1, "AMI", "", "4,5", 0},
        {"12", 0, "", "", "0", 0}, // no act: nothing set
        {"", 1, "", "", "1", 0},
    };
    for (const auto& c : cas) {
        QString texte = QString::fromUtf8(c.texte);
        const ItemCotation lu = AnalyseCotation(t.groupe(), texte);
        EXPECT_EQ(texte, QString::fromUtf8(c.texte).trimmed()) << c.texte;
        EXPECT_EQ(lu.Quantite, c.quantite) << c.texte;
        EXPECT_EQ(lu.Acte, QString::fromLatin1(c.acte)) << c.texte;
        EXPECT_EQ(lu.Complement, QString::fromLatin1(c.complement)) << c.texte;
        EXPECT_EQ(lu.Coefficient, coef(c.coefficient)) << c.texte;
        EXPECT_EQ(lu.Diviseur, c.diviseur) << c.texte;
    }
}

TEST(Cotations, OptionsEnTeteOuEnFin) {
    const std::tuple<const char*, const char*, std::int32_t> cas[] = {
        {"@D C+K6,5", "C+K6,5", kOptionDateExecution},
        {"@d@X C", "C", kOptionDateExecution},
        {"@X C", "C", 0},
        {"C+K", "C+K", 0},
        // An option typed after the acts keeps them.
        {"C+K6,5@D", "C+K6,5", kOptionDateExecution},
        {"C@", "C", 0},
    };
    for (const auto& [texte, reste, options] : cas) {
        QString cotation = QString::fromLatin1(texte);
        std::int32_t lues = -1;
        ExtraitOptionsCotation(cotation, lues);
        EXPECT_EQ(cotation, QString::fromLatin1(reste)) << texte;
        EXPECT_EQ(lues, options) << texte;
    }
}

TEST(Cotations, DiviseurDuCoefficient) {
    const std::tuple<const char*, const char*, std::int16_t> cas[] = {
        {"12", "12", 0},   {"12/0", "12", -1}, {"12/2", "12", 2}, {"6.5/3", "6,5", 3},
        {"12/1", "12", 0}, {"12/ 2", "12", 2}, {"12/x", "12", 0}, {"/2", "0", 2},
    };
    for (const auto& [texte, reste, diviseur] : cas) {
        QString coefficient = QString::fromLatin1(texte);
        std::int16_t lu = 99;
        ExtraitDiviseur(coefficient, lu);
        EXPECT_EQ(coefficient, QString::fromLatin1(reste)) << texte;
        EXPECT_EQ(lu, diviseur) << texte;
    }
}

TEST(Cotations, FormeNormalisee) {
    ContexteTarif t;
    t.acte(QStringLiteral("CN"), QStringLiteral("C"), 3000, 3000, 3000, 3000, {});
    ContexteTarif::executer(t.groupe(),
                            QStringLiteral("UPDATE \"CODES ACTES\" SET \"Lettre Clef Complement\" = 'N' "
                                           "WHERE \"Code Acte\" = 'CN'"));
    const std::pair<const char*, const char*> cas[] = {
        {"2C+CS N+K0,5", "2C+CS N+K"},
        {"CS N+CS F", "CS N+CS"}, // only the first complement is written
        {"K6,5/2+K12/0", "K6,5/2+K12/0"},
        {"C+INCONNU+12+", "C"}, // unknown act codes and bare numbers are dropped
        {"CN+K2", "C N+K2"},    // the act's own complement
        {"INCONNU", ""},
        {"", ""},
    };
    for (const auto& [texte, forme] : cas)
        EXPECT_EQ(NormaliseCotation(t.groupe(), QString::fromLatin1(texte)), QString::fromLatin1(forme))
            << texte;
}

TEST(Cotations, LectureSimpleDesStatistiques) {
    const std::tuple<const char*, std::int16_t, const char*, const char*, const char*> cas[] = {
        {"2K 10/2", 2, "K", "", "5"}, {"C", 1, "C", "", "1"}, {"K N12", 1, "K", "N", "12"},
        {"1,5C", 1, "C", "", "1"}, // "," stops the plain reading of the quantity
        {"12", 0, "", "", "0"},
    };
    for (const auto& [texte, quantite, lettre, complement, coefficient] : cas) {
        QString item = QString::fromLatin1(texte);
        const ItemCotationSimple lu = AnalyseCotationSimple(item);
        EXPECT_EQ(lu.Quantite, quantite) << texte;
        EXPECT_EQ(lu.LettreCle, QString::fromLatin1(lettre)) << texte;
        EXPECT_EQ(lu.Complement, QString::fromLatin1(complement)) << texte;
        EXPECT_EQ(lu.Coefficient, coef(coefficient)) << texte;
    }
}

TEST(Cotations, CotationsNommees) {
    ContexteTarif t;
    const db::Base& g = t.groupe();
    EXPECT_TRUE(EnregistrerCotation(g, QStringLiteral("Visite de nuit"), QStringLiteral("V N"),
                                    QStringLiteral("D=5,00")));
    EXPECT_TRUE(EnregistrerCotation(g, QStringLiteral("Consultation"), QStringLiteral("C"), {}));
    // The same name again replaces the text and the overrun.
    EXPECT_TRUE(EnregistrerCotation(g, QStringLiteral("Visite de nuit"), QStringLiteral("V N+IK5"),
                                    QStringLiteral("E")));
    // A name of 60 characters is stored on its first 50, the cotation on 250.
    const QString longNom = QString(60, u'x');
    EXPECT_TRUE(EnregistrerCotation(g, longNom, QString(300, u'C'), {}));
    ContexteTarif::executer(
        g, QStringLiteral("INSERT INTO COTATIONS (Libelle, Cotation, Depassement) VALUES ('Nulle', "
                          "'K2', NULL)"));

    QStringList liste;
    EXPECT_EQ(RemplirListeCotations(g, liste), 4);
    EXPECT_EQ(liste, (QStringList{QStringLiteral("Consultation\tC\t"), QStringLiteral("Nulle\tK2\t"),
                                  QStringLiteral("Visite de nuit\tV N+IK5\tE"),
                                  QString(50, u'x') + u'\t' + QString(250, u'C') + u'\t'}));
    // A long name is sought as it is stored: storing it again, or any name
    // that begins with the same 50 characters, replaces that row.
    EXPECT_TRUE(EnregistrerCotation(g, longNom, QStringLiteral("K3"), QStringLiteral("E")));
    EXPECT_TRUE(EnregistrerCotation(g, QString(50, u'x') + QStringLiteral("autre"), QStringLiteral("C"), {}));
    liste.clear();
    EXPECT_EQ(RemplirListeCotations(g, liste), 4);
    EXPECT_EQ(liste.last(), QString(50, u'x') + QStringLiteral("\tC\t"));

    EXPECT_TRUE(SupprimerCotation(g, QStringLiteral("Nulle")));
    EXPECT_FALSE(SupprimerCotation(g, QStringLiteral("Nulle")));
    liste.clear();
    EXPECT_EQ(RemplirListeCotations(g, liste), 3);

    ContexteTarif::executer(g, QStringLiteral("DROP TABLE COTATIONS"));
    EXPECT_EQ(RemplirListeCotations(g, liste), 0);
    EXPECT_FALSE(EnregistrerCotation(g, QStringLiteral("C"), QStringLiteral("C"), {}));
    EXPECT_FALSE(SupprimerCotation(g, QStringLiteral("C")));
}

TEST(Cotations, DialogueDeCotation) {
    ContexteTarif t;
    QString nom = QStringLiteral("avant");
    QString cotation = QStringLiteral("C");
    QString depassement;
    EXPECT_FALSE(DemandeCotation(t.fenetres, QStringLiteral("Cotation à appliquer à la FSE"), true, nom,
                                 false, cotation, depassement));
    EXPECT_EQ(nom, QStringLiteral("avant"));
    EXPECT_EQ(cotation, QStringLiteral("C"));

    t.fenetres.cotation = SaisieCotation{
        {}, false, QStringLiteral("Nuit"), false, QStringLiteral("V N"), QStringLiteral("D=5,00")};
    EXPECT_TRUE(DemandeCotation(t.fenetres, QStringLiteral("Modification de la cotation"), false, nom, true,
                                cotation, depassement));
    EXPECT_EQ(nom, QStringLiteral("Nuit"));
    EXPECT_EQ(cotation, QStringLiteral("V N"));
    EXPECT_EQ(depassement, QStringLiteral("D=5,00"));
    EXPECT_EQ(t.fenetres.appels.last(), QStringLiteral("saisieCotation Modification de la cotation"));
}

TEST(Cotations, PartiesDUnCodeDeCotation) {
    const std::tuple<const char*, bool, const char*> cas[] = {
        {" e12@ abcdefghij", false, "E"},
        {" e12@ abcdefghij", true, "ABCDEFGH"},
        {"d", false, "D"},
        {"d", true, ""},
        {"@x", false, ""},
    };
    for (const auto& [texte, apres, partie] : cas)
        EXPECT_EQ(PartieCodeCotation(QString::fromLatin1(texte), apres), QString::fromLatin1(partie))
            << texte;
}
