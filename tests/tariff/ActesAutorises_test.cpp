// The prestations a discipline may bill (R1), the beneficiary qualities a
// prestation may be billed for (R2), and the lists of acts by discipline.
#include "ContexteTarif.h"
#include "tariff/ActesAutorises.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

// Each row runs both controls on a context of its own, with the messages it expects announced
// beforehand. R1 comes first and a "Non" ends the matter; a "Oui" leads on to R2, which asks
// nothing and may still refuse.
TEST(ActesAutorises, ReglesR1EtR2) {
    struct Cas {
        const char* nom;
        const char* code;
        std::int16_t specialite;
        const char* regime;
        std::int16_t qualite;
        Reponse r1; // asked when the code is outside the list
        bool questionR1;
        bool refusR2;
        bool accepte;
    };
    // "CN" must match a whole code of the list, not part of one. Specialty 77 has no list, so R1
    // lets everything through without a question. For XR, quality 1 passes and quality 2 is
    // refused, while 12, outside 0 to 9, is not checked. ORT with quality 2 is refused under
    // regime "01" but accepted under "10".
    const Cas cas[] = {
        {"listée", "C", 1, "01", 0, Reponse::Oui, false, false, true},
        {"hors liste confirmée", "AMI", 1, "01", 0, Reponse::Oui, true, false, true},
        {"hors liste refusée", "AMI", 1, "01", 0, Reponse::Non, true, false, false},
        {"début d'un autre code", "CN", 1, "01", 0, Reponse::Non, true, false, false},
        {"spécialité sans ligne", "AMI", 77, "01", 0, Reponse::Oui, false, false, true},
        {"qualité refusée", "XR", 1, "01", 2, Reponse::Oui, true, true, false},
        {"autre qualité", "XR", 1, "01", 1, Reponse::Oui, true, false, true},
        {"qualité hors 0 à 9", "XR", 1, "01", 12, Reponse::Oui, true, false, true},
        {"orthodontie au régime 10", "ORT", 19, "10", 2, Reponse::Oui, false, false, true},
        {"orthodontie à un autre régime", "ORT", 19, "01", 2, Reponse::Oui, false, true, false},
        {"acte non répertorié", "NR", 1, "01", 2, Reponse::Oui, false, false, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ContexteTarif t;
        // Quality q is read from column Benef_(q+1): XR holds 1, 1, 0, so qualities 0 and 1 are
        // allowed and 2 is not.
        ContexteTarif::executer(t.dico(),
                                QStringLiteral("INSERT INTO Reglementation_TABLE_3 (\"Code Prestation\", "
                                               "Benef_1, Benef_2, Benef_3) VALUES ('XR', 1, 1, 0), "
                                               "('NR', 0, 0, 0)"));
        t.acte(QStringLiteral("NR"), QStringLiteral("NR"), 100, 100, 100, 100, {});
        // NR has 0 in its three Benef columns, yet its row expects neither the question nor the
        // refusal: this mark exempts it.
        ContexteTarif::executer(t.groupe(),
                                QStringLiteral("UPDATE \"CODES ACTES\" SET \"ActeNonRépertorié\" = -1 "
                                               "WHERE \"Code Acte\" = 'NR'"));
        t.feuille.CodeRegime = QString::fromLatin1(c.regime);
        t.feuille.QualiteBeneficiaire = c.qualite;
        // The expected R1 message carries the answer to give, so it has to be in place before the
        // control runs, and ahead of the R2 one.
        if (c.questionR1)
            t.ihm().attendreMessage(c.r1,
                                    QStringLiteral("La Prestation ") + QString::fromLatin1(c.code) +
                                        QStringLiteral(" n'est pas autorisée pour cette spécialité (") +
                                        QString::number(c.specialite) + QStringLiteral("),"),
                                    QStringLiteral("Règle Tarification R1"));
        if (c.refusR2)
            t.ihm().attendreMessage(
                Reponse::OK, QStringLiteral("n'est pas autorisée pour cette qualité de bénéficiaire  "),
                QStringLiteral("Règle Tarification R2"));
        EXPECT_EQ(ControleReglesR1R2(t.feuille, t.services, QString::fromLatin1(c.code), c.specialite),
                  c.accepte);
        t.ihm().verifier();
    }
}

TEST(ActesAutorises, ListeDesPrestations) {
    ContexteTarif t;
    // Case counts ("c" is refused) but a trailing space does not ("C " passes). Specialty 77,
    // without a list, gives false here, whereas the R1 control above lets its codes through.
    const std::tuple<const char*, std::int16_t, bool> cas[] = {
        {"C", 1, true},    {"CS", 1, true},  {"c", 1, false}, {"C ", 1, true},   {"AMI", 1, false},
        {"AMI", 24, true}, {"C", 77, false}, {"", 1, false},  {"*MN", 1, false},
    };
    for (const auto& [code, specialite, autorise] : cas)
        EXPECT_EQ(PrestationAutorisee(t.dico(), QString::fromLatin1(code), specialite), autorise)
            << code << " " << specialite;

    // A recognisable starting value shows that a failed read leaves the output untouched.
    QString codes = QStringLiteral("inchangé");
    EXPECT_FALSE(LireCodesPrestations(t.dico(), 77, codes));
    EXPECT_EQ(codes, QStringLiteral("inchangé"));
    EXPECT_TRUE(LireCodesPrestations(t.dico(), 24, codes));
    // With "@" on both sides of every code, a whole code can be sought as "@IK@" without meeting
    // IKM or IKS.
    EXPECT_EQ(codes, QStringLiteral("@AMI@AIS@ID@IF@IFA@IK@IKM@IKS@HN@"));
}

TEST(ActesAutorises, ActesDUneSpecialiteAvecLeurTarif) {
    ContexteTarif t;
    // Emptied first, so that the lists below hold nothing but this test's acts.
    ContexteTarif::executer(t.groupe(), QStringLiteral("DELETE FROM \"CODES ACTES\""));
    // Amounts are in centimes: 315 and 315 before 01/01/2026, then 350 and 340 from that day. A2
    // has no date and keeps 265.
    t.acte(QStringLiteral("A1"), QStringLiteral("AMI"), 315, 315, 350, 340, QStringLiteral("01/01/2026"));
    t.acte(QStringLiteral("A2"), QStringLiteral("AIS"), 265, 265, 0, 0, {});
    t.acte(QStringLiteral("C"), QStringLiteral("C"), 3000, 3000, 3000, 3000, {});
    t.acte(QStringLiteral("F1"), QStringLiteral("ZZ"), 100000, 100000, 123456, 123456,
           QStringLiteral("01/01/2026"));
    // Left out of the expected lists although its prestation, AMI, is one that specialty 24 may
    // bill.
    t.acte(QStringLiteral("*MN"), QStringLiteral("AMI"), 3500, 3500, 3500, 3500, {});
    // ZZ is not in the list of specialty 24: F1 appears below only through this forcing.
    ContexteTarif::executer(t.groupe(),
                            QStringLiteral("UPDATE \"CODES ACTES\" SET ForcageSpecialite = -1 WHERE "
                                           "\"Code Acte\" = 'F1'"));

    QStringList liste;
    ASSERT_TRUE(ChargeListeActesAutorises(t.services, liste, jour("01/01/2026"), 24, true));
    // The last argument, true, puts the "< Autre acte >" line first. C is absent, not being
    // billable by specialty 24, and 123456 centimes come out grouped by thousands.
    EXPECT_EQ(liste, (QStringList{QStringLiteral("< Autre acte >\t \t\t\t"),
                                  QStringLiteral("A1\tA1\t3,50\t3,40\tAMI"),
                                  QStringLiteral("A2\tA2\t2,65\t2,65\tAIS"),
                                  QStringLiteral("F1\tF1\t1 234,56\t1 234,56\tZZ")}));
    liste.clear();
    ASSERT_TRUE(ChargeListeActesAutorises(t.services, liste, jour("31/12/2025"), 24, false));
    // One day earlier A1 still has its former amounts, and with false the list opens directly on
    // an act.
    EXPECT_EQ(liste.first(), QStringLiteral("A1\tA1\t3,15\t3,15\tAMI"));

    // The payment forms' table: the forced act is not offered there.
    std::vector<ActeAutorise> actes(21);
    // The rows are filled from index 1, so a count of 2 means actes[1] for A1 and actes[2] for A2.
    EXPECT_EQ(ChargeTableActesAutorises(t.services, 24, actes), 2);
    EXPECT_EQ(actes[1].ActePS, QStringLiteral("A1"));
    EXPECT_EQ(actes[1].Montant2, euros("3,5"));
    EXPECT_EQ(actes[2].CodeActe, QStringLiteral("AIS"));

    // An empty act table: the warning, no row at all.
    ContexteTarif::executer(t.groupe(), QStringLiteral("DELETE FROM \"CODES ACTES\""));
    liste.clear();
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Erreur lors de l'accès à la table 'CODES ACTES'"),
                            QStringLiteral("Chargement des codes actes"));
    // Even the "< Autre acte >" line, asked for by true, is not added when the table is empty.
    EXPECT_FALSE(ChargeListeActesAutorises(t.services, liste, jour("01/01/2026"), 24, true));
    EXPECT_TRUE(liste.isEmpty());
}
