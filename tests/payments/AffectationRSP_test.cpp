// The choice for a payment announced in an RSP return: the third-party
// payments searched by bound values (a name holding an apostrophe), the
// sum of the rows chosen in the return's currency, the question when it
// differs, and the bounded reading of B_RSP.PAR.
#include "../receipts/BaseRecettesTest.h"

#include "foundation/Nombres.h"
#include "payments/AffectationRSP.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

Montant m(const char* t) {
    return ConvertirEnMontant(QString::fromUtf8(t));
}

// Two receipts and their payments, amounts stored in ten-thousandths: 161000 is 16.10. Rows 11, 12
// and 14 have mode 99; row 13 has mode 2 and serves to show that it is left out. Receipt 8 has no
// date and 12.00 still due.
struct Poste : test::PosteRecettes {
    Poste() {
        executer(
            QStringLiteral("INSERT INTO FSOINS (ID, Dossier, DateFS, Nom, Prenom, NumSS, Monnaie, ResteDu_E) "
                           "VALUES (7, '00044', '2001-04-02', 'D''ALMEIDA', 'Ana', '2690375123456', 'E', 0), "
                           "(8, '00045', NULL, 'MARTIN', 'Paul', '1500000000000', 'E', 120000)"));
        executer(
            QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Mode, Monnaie, Montant_E, Montant) VALUES "
                           "(11, 7, 99, 'E', 161000, 1056091), (12, 7, 99, 'F', 152449, 100000), "
                           "(13, 7, 2, 'E', 10000, 65596), (14, 8, 99, 'E', 50000, 327979)"));
    }
    // Keeps the order of the search, so the tests check it as well. A failed search gives an empty
    // list here, like one that finds nothing.
    QStringList ids(const EntreesRSP& in) {
        QStringList r;
        for (const CandidatRSP& c : ChercherCandidatsRSP(recettes, bases, in).value_or(QList<CandidatRSP>{}))
            r << QString::number(c.IdEnreg);
        return r;
    }
};

TEST(AffectationRSP, CandidatsParValeursLiees) {
    Poste p;
    EntreesRSP in;
    EXPECT_TRUE(p.ids(in).isEmpty()); // nothing given: no search
    in.dMontantEuro = m("12");
    EXPECT_TRUE(p.ids(in).isEmpty()); // an amount alone does not search
    in = {};
    in.sNomPrenom = QStringLiteral("D'ALMEIDA Ana");
    // Row 13 belongs to the same receipt and name, but its mode is 2.
    EXPECT_EQ(p.ids(in), (QStringList{QStringLiteral("11"), QStringLiteral("12")}));
    // Dereferenced without a check: the same search has just given two rows.
    const QList<CandidatRSP> c = *ChercherCandidatsRSP(p.recettes, p.bases, in);
    // The first cell is the sort key, the date as yyyyMMdd; the amount is in the payment's own
    // currency.
    EXPECT_EQ(c[0].cellules(), (QStringList{QStringLiteral("20010402"), QStringLiteral("11"),
                                            QStringLiteral("02/04/2001"), QStringLiteral("D'ALMEIDA Ana"),
                                            QStringLiteral("2690375123456"), QStringLiteral("16,10 E")}));
    // Row 12 is in francs, so its Montant of 100000 is shown, not its Montant_E.
    EXPECT_EQ(c[1].montant, QStringLiteral("10,00 F"));
    // A name built to widen the search finds nothing.
    in.sNomPrenom = QStringLiteral("x' OR '1'='1");
    EXPECT_TRUE(p.ids(in).isEmpty());
    in = {};
    in.sNumSS = QStringLiteral("1500000000000");
    in.dMontantEuro = m("16.10");
    // Found by the number although 16.10 is neither its payment (5.00) nor the amount due (12.00):
    // the amount does not narrow a search by number.
    EXPECT_EQ(p.ids(in), QStringList{QStringLiteral("14")});
    in.dMontantEuro = m("12");
    EXPECT_EQ(p.ids(in), QStringList{QStringLiteral("14")});
    in.sNumSS.clear();
    in.sNumFact = QStringLiteral("000000042");
    EXPECT_EQ(p.ids(in), QStringList{QStringLiteral("14")}); // by the amount due of its receipt
    const QList<CandidatRSP> sansDate = *ChercherCandidatsRSP(p.recettes, p.bases, in);
    // A receipt without a date gets this key, which sorts before real dates such as 20010402,
    // while the cell shown stays empty.
    EXPECT_EQ(sansDate[0].tri, QStringLiteral("18991230"));
    EXPECT_TRUE(sansDate[0].date.isEmpty());
}

// A name is compared without case for every letter, as the old base did
// (É is é), its accents kept.
TEST(AffectationRSP, NomsSansCasseAccentsCompris) {
    Poste p;
    // Both accented capitals and accented small letters are stored, so a comparison folding only
    // ASCII letters would find the first spelling and miss the second.
    p.executer(QStringLiteral("INSERT INTO FSOINS (ID, Dossier, Nom, Prenom, Monnaie) VALUES (9, '00046', "
                              "'ÉLÉONORE', 'Hélène', 'E')"));
    p.executer(QStringLiteral("INSERT INTO PAIEMENTS (IdEnreg, ID, Mode, Monnaie, Montant_E, Montant) VALUES "
                              "(15, 9, 99, 'E', 20000, 131191)"));
    const struct {
        const char* nom;
        bool trouve;
    } cas[] = {
        {"ÉLÉONORE Hélène", true}, {"éléonore hélène", true},  {"ÉLÉONORE HÉLÈNE", true},
        {"Éléonore HÉlène", true}, {"eleonore helene", false}, {"ELEONORE HELENE", false},
    };
    for (const auto& c : cas) {
        EntreesRSP in;
        in.sNomPrenom = QString::fromUtf8(c.nom);
        // The last two spellings differ by their accents, not just by case, and must find nothing.
        EXPECT_EQ(p.ids(in), c.trouve ? QStringList{QStringLiteral("15")} : QStringList{}) << c.nom;
    }
}

TEST(AffectationRSP, ValidationDuChoix) {
    // One amount in francs and one in euros, so that the sum has to convert.
    CandidatRSP a, b;
    a.IdEnreg = 12;
    a.montant = QStringLiteral("10,00 F");
    b.IdEnreg = 57;
    b.montant = QStringLiteral("1,52 E");
    EntreesRSP in;
    in.iMonnaieRSP = 1;
    // Without an option the window stays open, even with a row chosen. The next two options need
    // no row; Affecter needs at least one.
    EXPECT_FALSE(ValiderAffectationRSP(in, option_rsp::Aucune, {a}).fermer);
    EXPECT_TRUE(ValiderAffectationRSP(in, option_rsp::NouvelleRecette, {}).fermer);
    EXPECT_TRUE(ValiderAffectationRSP(in, option_rsp::Ignorer, {}).fermer);
    const ValidationRSP vide = ValiderAffectationRSP(in, option_rsp::Affecter, {});
    EXPECT_FALSE(vide.fermer);
    EXPECT_EQ(vide.messageAucuneSelection,
              QStringLiteral("Vous devez sélectionner au moins un élément de la liste."));
    // 10.00 F at 6.55957 is 1.52 E, and 1.52 more makes 3.04 E. An announced amount of 0 or of
    // exactly 3.04 asks nothing; 5 does.
    const struct {
        const char* rsp;
        QString question;
    } cas[] = {
        {"0", {}},
        {"3.04", {}},
        {"5",
         QStringLiteral("Le montant des Tiers Payants sélectionnés ( 3,04 E )\r\nest inférieur au montant du "
                        "paiement effectué ( 5,00 E )\r\n\r\nContinuer malgré tout ?")},
    };
    for (const auto& c : cas) {
        in.dMontantRSP = m(c.rsp);
        const ValidationRSP v = ValiderAffectationRSP(in, option_rsp::Affecter, {a, b});
        // The question does not prevent closing: it comes along with the chosen ids.
        EXPECT_TRUE(v.fermer);
        EXPECT_EQ(v.sIdsFS, QStringLiteral("12,57"));
        EXPECT_EQ(v.question, c.question) << c.rsp;
    }
    // The other direction: 1.52 E is 9.97 F, above the 1 F announced. A single row also puts the
    // sentence in the singular.
    in.dMontantRSP = m("1");
    in.iMonnaieRSP = 0;
    EXPECT_TRUE(
        ValiderAffectationRSP(in, option_rsp::Affecter, {b})
            .question.startsWith(QStringLiteral("Le montant du Tiers Payant sélectionné ( 9,97 F )\r\nest "
                                                "supérieur")));
}

TEST(AffectationRSP, FichierDeParametres) {
    QTemporaryDir d;
    const QString chemin = d.filePath(QStringLiteral("B_RSP.PAR"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each line tries one limit: a text too long, an apostrophe, a huge number, a decimal comma,
    // an unknown key.
    f.write("sNumSS=" + QByteArray(300, '1') +
            "\r\nsNomPrenom=D'ALMEIDA Ana\r\ndMontantRSP=1e99\r\n"
            "dMontantEuro=12,5\r\niMonnaieRSP=1\r\ninconnu=3\r\n");
    // Closed before the reading, so that the buffered text is in the file.
    f.close();
    EntreesRSP in;
    ASSERT_TRUE(LireEntreesRSP(chemin, in));
    // Cut to 100 characters rather than refused.
    EXPECT_EQ(in.sNumSS.size(), 100);
    EXPECT_EQ(in.sNomPrenom, QStringLiteral("D'ALMEIDA Ana"));
    // Only the upper bound is checked: 1e99 must not come through as a larger amount.
    EXPECT_LE(in.dMontantRSP, Montant::depuisUnites(9'999'999));
    EXPECT_EQ(in.dMontantEuro, m("12.5"));
    EXPECT_EQ(in.iMonnaieRSP, 1);
    // A folder, or a missing file, is no parameter file.
    EXPECT_FALSE(LireEntreesRSP(d.path(), in));
    EXPECT_FALSE(LireEntreesRSP(d.filePath(QStringLiteral("absent")), in));
    // The earlier reading had filled this name: a failed reading empties the entries instead of
    // leaving old values.
    EXPECT_TRUE(in.sNomPrenom.isEmpty());
}

} // namespace
