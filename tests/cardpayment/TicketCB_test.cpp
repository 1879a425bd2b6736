// The printing of a card ticket: where its lines go on the page, the files
// it refuses, and the page as the tests' print server receives it (two
// lines down, the second copy at half the width plus 1134 twips, the
// Courier 8 fallback, the ticket printer chosen and the previous one kept).
#include "cardpayment/TicketCB.h"
#include "support/OctetsFichier.h"
#include "support/Pdf.h"
#include "support/ServeurCups.h"
#include "support/TexteQt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Texte = impression::PageTexte::Texte;

TEST(PlacementTicket, DeuxLignesPlusBasPuisUneParLigneEtDeuxPourUneVide) {
    const QStringList lignes = {QStringLiteral("A"), QString(), QStringLiteral("B")};
    EXPECT_EQ(PlacerTicketCB(lignes, false),
              (QList<Texte>{{2, 0, QStringLiteral("A")}, {5, 0, QStringLiteral("B")}}));
    EXPECT_EQ(PlacerTicketCB(lignes, true), (QList<Texte>{{2, 0, QStringLiteral("A")},
                                                          {2, 1, QStringLiteral("A")},
                                                          {5, 0, QStringLiteral("B")},
                                                          {5, 1, QStringLiteral("B")}}));
}

// A path handed over by the server is printed only when it names a
// regular file of a ticket's size: never a link, a folder or anything big.
TEST(ImpressionTicket, CeQuiNEstPasUnTicketNEstPasImprime) {
    QTemporaryDir d;
    test::ecrireOctets(d.filePath(QStringLiteral("ticket.txt")), "MERCI\r\n");
    ASSERT_EQ(::symlink(QFile::encodeName(d.filePath(QStringLiteral("ticket.txt"))).constData(),
                        QFile::encodeName(d.filePath(QStringLiteral("lien.txt"))).constData()),
              0);
    QDir(d.path()).mkdir(QStringLiteral("dossier"));
    test::ecrireOctets(d.filePath(QStringLiteral("gros.txt")), QByteArray(kTailleMaxTicket + 1, 'x'));
    for (const char* nom : {"lien.txt", "dossier", "gros.txt", "absent.txt"}) {
        QString courante, imprimante, police;
        std::int16_t taille = 0;
        EXPECT_FALSE(
            ImprimerTicketCB(courante, d.filePath(QLatin1String(nom)), false, imprimante, police, taille))
            << nom;
    }
}

struct TicketImprime : ::testing::Test {
    test::ServeurCups serveur{{QStringLiteral("Tickets")}};
    QTemporaryDir d;
    QString courante;
    void SetUp() override {
        if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    }
    QString ticket(const QByteArray& contenu) {
        const QString chemin = d.filePath(QStringLiteral("ticket.txt"));
        test::ecrireOctets(chemin, contenu);
        return chemin;
    }
    // Prints and hands back the page the queue received.
    QByteArray imprimer(const QString& chemin, bool duplicata, QString imprimante, QString& police,
                        std::int16_t& taille, const QString& file = QStringLiteral("PDF")) {
        serveur.viderSortie();
        QFile::remove(serveur.sortie(file));
        EXPECT_TRUE(ImprimerTicketCB(courante, chemin, duplicata, imprimante, police, taille));
        return serveur.attendreSortie(30000, file).value_or(QByteArray());
    }
};

TEST_F(TicketImprime, UneFoisDeuxLignesPlusBasEnCourier8) {
    QString police;
    std::int16_t taille = 0;
    const QByteArray pdf = imprimer(ticket("A\r\n\r\nB\r\n"), false, {}, police, taille);
    // The defaults are given back to the caller.
    EXPECT_EQ(police, QStringLiteral("Courier"));
    EXPECT_EQ(taille, 8);
    const QList<test::MotPdf> mots = test::motsPdf(pdf);
    ASSERT_EQ(mots.size(), 2);
    const double ligne = mots[1].haut - mots[0].haut; // three rows
    EXPECT_NEAR(mots[0].gauche, 567 / 20.0, 1.0);     // twips to points
    EXPECT_NEAR(mots[1].gauche, 567 / 20.0, 1.0);
    EXPECT_NEAR(mots[0].haut, 2 * ligne / 3, 2.0);   // two rows down from the top
    EXPECT_NEAR(mots[0].bas - mots[0].haut, 8, 2.5); // 8 points
    EXPECT_TRUE(test::policesPdf(pdf).contains(QStringLiteral("NimbusMonoPS")));
}

TEST_F(TicketImprime, DeuxFoisCoteACote) {
    QString police = QStringLiteral("DejaVu Sans");
    std::int16_t taille = 0;
    const QByteArray pdf = imprimer(ticket("MERCI\r\nTICKET\r\n"), true, {}, police, taille);
    EXPECT_EQ(taille, 8);
    const QList<test::MotPdf> mots = test::motsPdf(pdf);
    ASSERT_EQ(mots.size(), 4);
    // A4, 595.28 points wide: the second copy at its middle plus 1134 twips.
    const double deuxieme = 595.28 / 2 + 1134 / 20.0;
    for (int i = 0; i < 4; i += 2) {
        EXPECT_NEAR(mots[i].gauche, 28.35, 1.0);
        EXPECT_NEAR(mots[i + 1].gauche, deuxieme, 1.0);
        EXPECT_EQ(mots[i].texte, mots[i + 1].texte);
        EXPECT_NEAR(mots[i].haut, mots[i + 1].haut, 0.5);
    }
    EXPECT_TRUE(test::policesPdf(pdf).contains(QStringLiteral("DejaVuSans")));
}

TEST_F(TicketImprime, UnePoliceAbsenteImprimeEnCourier8) {
    QString police = QStringLiteral("Police Inexistante");
    std::int16_t taille = 14;
    const QByteArray pdf = imprimer(ticket("MERCI\r\n"), false, {}, police, taille);
    const QList<test::MotPdf> mots = test::motsPdf(pdf);
    ASSERT_EQ(mots.size(), 1);
    EXPECT_NEAR(mots[0].bas - mots[0].haut, 8, 2.5);
    EXPECT_TRUE(test::policesPdf(pdf).contains(QStringLiteral("NimbusMonoPS")));
}

TEST_F(TicketImprime, LImprimanteDuTicketPuisLaPrecedente) {
    QString police;
    std::int16_t taille = 0;
    const QByteArray pdf = imprimer(ticket("MERCI\r\n"), false, QStringLiteral("Tickets"), police, taille,
                                    QStringLiteral("Tickets"));
    EXPECT_TRUE(test::textePdf(pdf).contains(QStringLiteral("MERCI")));
    EXPECT_EQ(courante, QString());
    // An unknown name prints on the current printer.
    const QByteArray ailleurs =
        imprimer(ticket("MERCI\r\n"), false, QStringLiteral("Inconnue"), police, taille);
    EXPECT_TRUE(test::textePdf(ailleurs).contains(QStringLiteral("MERCI")));
    EXPECT_FALSE(SelectionnerImprimanteTicket(courante, QStringLiteral("tickets")));
    EXPECT_TRUE(SelectionnerImprimanteTicket(courante, QStringLiteral("Tickets")));
    EXPECT_EQ(courante, QStringLiteral("Tickets"));
}

} // namespace
