// The regulation-table services: prior agreement, prescription, listed
// prestations and the rate of a key letter of the professional's own.
#include "ContexteTarif.h"
#include "tariff/ServicesReglementation.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// Reads one column of a prestation's row as text; a NULL comes back as "<nul>". The column name is
// inserted with arg() because an identifier cannot be a bound value, and it is quoted because
// names such as Coef Valeur Fin contain spaces. The code itself is bound.
QString taux(ContexteTarif& t, const char* code, const char* champ = "Taux_Remb_1") {
    return ContexteTarif::lire(
        t.dico(),
        QStringLiteral("SELECT \"%1\" FROM Reglementation_TABLE_4 WHERE \"Code Prestation\" = ?")
            .arg(QString::fromLatin1(champ)),
        {QString::fromLatin1(code)});
}

} // namespace

TEST(ServicesReglementation, EntentePrealableAuCoefficientExact) {
    ContexteTarif t;
    ContexteTarif::executer(t.dico(),
                            QStringLiteral("INSERT INTO Reglementation_TABLE_6 VALUES ('AMK', 26, 15.5)"));
    // Code, specialty and coefficient must all match a row. ORT at 90 is listed for specialty 19
    // but not for 1, and 90,5 does not fall back to 90. The added AMK row at 15.5 matches 15,5 and
    // not 15, while 30 comes from the delivered rows.
    const std::tuple<const char*, std::int16_t, const char*, std::int16_t> cas[] = {
        {"ORT", 19, "90", kTable6Listee},   {"ORT", 19, "90,5", kTable6NonListee},
        {"ORT", 1, "90", kTable6NonListee}, {"AMK", 26, "30", kTable6Listee},
        {"AMK", 26, "15,5", kTable6Listee}, {"AMK", 26, "15", kTable6NonListee},
        {"C", 1, "1", kTable6NonListee},
    };
    for (const auto& [code, specialite, coefficient, attendu] : cas)
        EXPECT_EQ(ControleTable6(t.dico(), t.ihm(), QString::fromLatin1(code), specialite, coef(coefficient)),
                  attendu)
            << code << " " << specialite << " " << coefficient;

    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE Reglementation_TABLE_6"));
    t.ihm().attendreMessage(Reponse::OK,
                            QStringLiteral("Problème de lecture de la table Reglementation_TABLE_6."));
    // An unreadable table gives a third result, distinct from "not listed", so a caller can tell a
    // failed read from a prestation that needs no agreement. ORT at 90 was listed before the table
    // was dropped.
    EXPECT_EQ(ControleTable6(t.dico(), t.ihm(), QStringLiteral("ORT"), 19, coef("90")), kTable6Illisible);
}

TEST(ServicesReglementation, PrescriptionNecessaire) {
    ContexteTarif t;
    ContexteTarif::executer(t.dico(),
                            QStringLiteral("INSERT INTO Reglementation_TABLE_4 (\"Code Prestation\", "
                                           "Necessite_Prescrip) VALUES ('XO', 'o'), ('XN', NULL)"));
    // A lower-case o counts as yes here, unlike the lower-case n of R3, which does not count as a
    // no. NULL and a code without a row both mean that no prescription is needed.
    const std::pair<const char*, bool> cas[] = {
        {"AMI", true}, {"XO", true}, {"C", false}, {"XN", false}, {"ZZ", false}};
    for (const auto& [code, attendu] : cas)
        EXPECT_EQ(NecessitePrescription(t.dico(), QString::fromLatin1(code)), attendu) << code;
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE Reglementation_TABLE_4"));
    // AMI needed a prescription a moment ago; without the table the answer falls back to false.
    // The function is given no dialog service, so the failure goes unreported.
    EXPECT_FALSE(NecessitePrescription(t.dico(), QStringLiteral("AMI")));
}

TEST(ServicesReglementation, PrestationListee) {
    ContexteTarif t;
    EXPECT_TRUE(ExisteTable7(t.dico(), QStringLiteral("SPR")));
    EXPECT_FALSE(ExisteTable7(t.dico(), QStringLiteral("XYZ")));
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE Reglementation_Table_7"));
    // As with the prescription, an unreadable table gives the same answer as a code that is not
    // listed.
    EXPECT_FALSE(ExisteTable7(t.dico(), QStringLiteral("SPR")));
}

TEST(ServicesReglementation, TauxDUneLettreNouvelle) {
    // Columns are the rate typed, the rate after correction and the text stored. Rates are clamped
    // to 0..100, so 120 becomes 100 and -5 becomes 0, and the corrected value is written back
    // through tx.
    const std::tuple<std::int16_t, std::int16_t, const char*> cas[] = {
        {70, 70, "70"}, {120, 100, "100"}, {-5, 0, "0"}, {0, 0, "0"}, {100, 100, "100"}};
    for (const auto& [saisi, corrige, ecrit] : cas) {
        // The context is renewed for each rate so that XYZ has no row yet; otherwise the second
        // rate would take the path of an existing row and ask for confirmation.
        ContexteTarif t;
        std::int16_t tx = saisi;
        EXPECT_TRUE(EnregistrerTauxRemboursement(t.dico(), t.ihm(), QStringLiteral("XYZ"), tx)) << saisi;
        EXPECT_EQ(tx, corrige);
        EXPECT_EQ(taux(t, "XYZ"), QString::fromLatin1(ecrit)) << saisi;
        EXPECT_EQ(taux(t, "XYZ", "Taux_Remb_4"), QString::fromLatin1(ecrit)) << saisi;
    }
    ContexteTarif t;
    std::int16_t tx = 65;
    // Fatal on failure, since the checks that follow read the row this call creates.
    ASSERT_TRUE(EnregistrerTauxRemboursement(t.dico(), t.ihm(), QStringLiteral("XYZ"), tx));
    for (const char* champ : {"Compatible_Nature", "Compatible_Maternite", "Compatible_AT",
                              "Necessite_Prescrip", "Necessite_Coeff", "Compatible_ID", "Compatible_MAJ"})
        EXPECT_EQ(taux(t, "XYZ", champ), QStringLiteral("O")) << champ;
    // The coefficient bounds and default of a new key letter stay NULL, while the compatibility
    // and necessity columns above are set to O.
    for (const char* champ : {"Coef Valeur Defaut", "Coef Valeur Debut", "Coef Valeur Fin"})
        EXPECT_EQ(taux(t, "XYZ", champ), QStringLiteral("<nul>")) << champ;
}

TEST(ServicesReglementation, TauxSansCodeNiTable) {
    ContexteTarif t;
    std::int16_t tx = 70;
    // The table still exists at this point, so the refusal comes from the empty code alone, and no
    // message is expected for it.
    EXPECT_FALSE(EnregistrerTauxRemboursement(t.dico(), t.ihm(), QString(), tx));
    ContexteTarif::executer(t.dico(), QStringLiteral("DROP TABLE Reglementation_TABLE_4"));
    t.ihm().attendreMessage(Reponse::OK, QStringLiteral("Erreur N°"),
                            QStringLiteral("Enregistrement du taux de remboursement de XYZ"));
    EXPECT_FALSE(EnregistrerTauxRemboursement(t.dico(), t.ihm(), QStringLiteral("XYZ"), tx));
}

// The row of a key letter already there is the table the rate goes to: a
// rate the regulation sets is never replaced, another only once confirmed,
// and then only the two rates change.
TEST(ServicesReglementation, TauxExistantJamaisRemplaceSansLeDire) {
    ContexteTarif t;
    ContexteTarif::executer(
        t.dico(), QStringLiteral("INSERT INTO Reglementation_TABLE_4 (\"Code Prestation\", Taux_Remb_1, "
                                 "Taux_Remb_4, Necessite_Prescrip, Compatible_MAJ, \"Coef Valeur Fin\") "
                                 "VALUES ('XYZ', '60', '60', 'N', 'N', 12)"));
    const QString titre = QStringLiteral("Enregistrement du taux de remboursement de XYZ");

    // The same rate: nothing to ask.
    std::int16_t tx = 60;
    EXPECT_TRUE(EnregistrerTauxRemboursement(t.dico(), t.ihm(), QStringLiteral("XYZ"), tx));

    t.ihm().attendreMessage(Reponse::Non,
                            QStringLiteral("Le taux de remboursement de XYZ est de 60 %.\r\nVoulez-vous le "
                                           "remplacer par 70 % ?"),
                            titre);
    tx = 70;
    // Answering No returns false and leaves the stored rate at 60.
    EXPECT_FALSE(EnregistrerTauxRemboursement(t.dico(), t.ihm(), QStringLiteral("XYZ"), tx));
    EXPECT_EQ(taux(t, "XYZ"), QStringLiteral("60"));

    // tx is not set again: it still holds 70 after the refusal, so the same question comes back
    // and is now answered Yes.
    t.ihm().attendreMessage(Reponse::Oui, QStringLiteral("Voulez-vous le remplacer par 70 % ?"), titre);
    EXPECT_TRUE(EnregistrerTauxRemboursement(t.dico(), t.ihm(), QStringLiteral("XYZ"), tx));
    EXPECT_EQ(taux(t, "XYZ"), QStringLiteral("70"));
    EXPECT_EQ(taux(t, "XYZ", "Taux_Remb_4"), QStringLiteral("70"));
    // These columns were seeded with N, N and 12, not the O, O and NULL of a new row, so a row
    // rebuilt from the defaults would show up here.
    EXPECT_EQ(taux(t, "XYZ", "Necessite_Prescrip"), QStringLiteral("N"));
    EXPECT_EQ(taux(t, "XYZ", "Compatible_MAJ"), QStringLiteral("N"));
    EXPECT_EQ(taux(t, "XYZ", "Coef Valeur Fin"), QStringLiteral("12"));

    // A prestation the regulation lists keeps its delivered rate.
    t.ihm().attendreMessage(
        Reponse::OK,
        QStringLiteral("Le taux de remboursement de K (70 %) est fixé par la réglementation : "
                       "il n'est pas modifié."),
        titre.left(titre.size() - 3) + QStringLiteral("K"));
    // 100 differs from the 70 % in force, so a change really is requested. The rate is stored as
    // 070 and must read exactly that after the refusal, where a rewritten rate would have no
    // leading zero.
    tx = 100;
    EXPECT_FALSE(EnregistrerTauxRemboursement(t.dico(), t.ihm(), QStringLiteral("K"), tx));
    EXPECT_EQ(taux(t, "K"), QStringLiteral("070"));
}
