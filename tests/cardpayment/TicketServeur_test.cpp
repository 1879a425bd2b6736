// Which tickets of the terminal server a run prints, through the tests'
// print server: the debit tickets as [CB] says, the other operations'
// always, twice side by side when asked, and none for an operation not
// done, a result without status or a path that is no ticket file.
#include "cardpayment/LiaisonCB.h"
#include "common/EtatRequete.h"
#include "support/OctetsFichier.h"
#include "support/Pdf.h"
#include "support/ServeurCups.h"
#include "support/ServeurMonetique.h"
#include "support/TexteQt.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

int travaux() {
    cups_job_t* liste = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &liste, "PDF", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, liste);
    return n;
}

TEST(TicketDuServeur, ImprimeSelonLeServiceLesReglagesEtLeStatut) {
    test::ServeurCups cups;
    if (!cups.demarre()) GTEST_SKIP() << cups.raison().toStdString();
    test::ServeurMonetique serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    QTemporaryDir dossier;
    EtatRequete r;
    r.RepEchange = dossier.path() + u'/';
    r.RepWindows = r.RepEchange;
    ModuleCB_Dassault m;
    ASSERT_TRUE(m.bibliotheque.verifier().isEmpty());
    const QString lien = dossier.filePath(QStringLiteral("lien.txt"));
    test::ecrireOctets(dossier.filePath(QStringLiteral("vrai.txt")), "MERCI\r\n");
    ASSERT_EQ(::symlink("vrai.txt", QFile::encodeName(lien).constData()), 0);

    struct Cas {
        const char* cb;
        const char* scenario;
        const char* service;
        int exemplaires; // 0: nothing printed
    };
    const Cas cas[] = {
        {"ImprimerTicket=N", "", "1", 0},
        {"", "Tickets=2", "1", 2},
        {"", "Tickets=1", "8", 1},
        {"ImprimerTicket=O\r\nDupTicket=O", "Tickets=1", "1", 2},
        {"ImprimerTicket=1", "Tickets=2", "1", 1},
        // The other operations print whatever [CB] says of debits; only a
        // credit's result carries the ticket count.
        {"ImprimerTicket=N", "Tickets=2", "2", 2},
        {"ImprimerTicket=N", "Tickets=2", "4", 1},
        {"", "Statut=3", "1", 0},
        {"", "Resultat=00", "1", 0},
        {"", "Ticket=absent", "1", 0},
        {"", "Ticket=non", "1", 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.cb) + " / " + c.scenario + " / " + c.service);
        test::ecrireOctets(r.RepEchange + QStringLiteral("VORARA.INI"),
                           QByteArray("[CB]\r\nDossierTickets=") + QFile::encodeName(serveur.dossier()) +
                               "/tickets\r\n" + c.cb + "\r\n");
        serveur.scenario(QStringLiteral("[Defaut]\r\n") + QString::fromLatin1(c.scenario) +
                         QStringLiteral("\r\n"));
        cups.viderSortie();
        const int avant = travaux();
        LancerTransactionCB(m, r, Montant::depuisCentimes(1234), 1, QString::fromLatin1(c.service), {});
        EXPECT_EQ(travaux() - avant, c.exemplaires > 0 ? 1 : 0);
        if (c.exemplaires == 0) continue;
        const auto pdf = cups.attendreSortie();
        ASSERT_TRUE(pdf.has_value());
        int merci = 0;
        for (const test::MotPdf& mot : test::motsPdf(*pdf))
            merci += mot.texte == u"MERCI";
        EXPECT_EQ(merci, c.exemplaires);
    }

    // Only a regular file of the ticket folder (the exchange directory
    // unless [CB] names another) is read: not a link, a folder, a file
    // reached through a linked folder or one outside the folder.
    QTemporaryDir ailleurs;
    test::ecrireOctets(ailleurs.filePath(QStringLiteral("secret.txt")), "MERCI\r\n");
    ASSERT_EQ(::symlink(QFile::encodeName(ailleurs.path()).constData(),
                        QFile::encodeName(dossier.filePath(QStringLiteral("sous"))).constData()),
              0);
    const struct {
        QString chemin;
        QByteArray cb;
        int travaux;
    } chemins[] = {
        {dossier.filePath(QStringLiteral("vrai.txt")), "[CB]\r\n", 1},
        {QStringLiteral("vrai.txt"), "[CB]\r\n", 1},
        {lien, "[CB]\r\n", 0},
        {dossier.path(), "[CB]\r\n", 0},
        {dossier.filePath(QStringLiteral("sous/secret.txt")), "[CB]\r\n", 0},
        {ailleurs.filePath(QStringLiteral("secret.txt")), "[CB]\r\n", 0},
        {dossier.filePath(QStringLiteral("../") + QFileInfo(ailleurs.path()).fileName() +
                          QStringLiteral("/secret.txt")),
         "[CB]\r\n", 0},
        {dossier.filePath(QStringLiteral("vrai.txt")),
         "[CB]\r\nDossierTickets=" + QFile::encodeName(ailleurs.path()) + "\r\n", 0},
    };
    for (const auto& c : chemins) {
        test::ecrireOctets(r.RepEchange + QStringLiteral("VORARA.INI"), c.cb);
        serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=") + c.chemin + QStringLiteral("\r\n"));
        const int avant = travaux();
        EXPECT_EQ(LancerTransactionCB(m, r, Montant::depuisCentimes(1234), 1, QStringLiteral("1"), {}), 0);
        EXPECT_EQ(travaux() - avant, c.travaux) << c.chemin.toStdString() << " " << c.cb.toStdString();
    }
}

} // namespace
