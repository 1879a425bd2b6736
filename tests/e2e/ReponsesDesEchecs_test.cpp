// What a host finds in the answer file when a card command does not end
// normally: the run stopped while a window waits, or the card services out
// of reach.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/OctetsFichier.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kCartes = QStringLiteral(CARVONEL_PROGDIR "/lib/cartesps/Medecins/");

struct Interruption {
    const char* commande;
    const char* fichier;
    const char* carte; // copied as the reader's cps.grp; nullptr: no card
    const char* reponse;
};

// The run is killed while its window or box waits for a person: the answer
// of an earlier run must not stay.
TEST(ReponsesDesEchecs, UneCommandeInterrompueNeLaissePasLaReponsePrecedente) {
    const Interruption cas[] = {
        // The download window waits for a file.
        {"TEL", "B_TEL.REP", nullptr, "ERR0999 Abandon Utilisateur\r\n"},
        // The situation choice waits.
        {"LPS", "B_LPS.REP", "BERNARD_SOPHIE_692012347.grp", "ERR0999 Lecture CPS interrompue\r\n"},
        // The retry question waits.
        {"LPN", "B_LPN.REP", nullptr, "ERR0999 Lecture CPS interrompue\r\n"},
    };
    for (const Interruption& k : cas) {
        SCOPED_TRACE(k.commande);
        ExecutionCarvonel run;
        const QString lecteur = run.cheminWindows(QStringLiteral("lecteur"));
        QDir().mkpath(lecteur);
        if (k.carte) {
            ASSERT_TRUE(QFile::copy(kCartes + QLatin1String(k.carte), lecteur + QStringLiteral("/cps.grp")));
        }
        const QString fichier = QString::fromLatin1(k.fichier);
        const QByteArray precedente = "ERR0000 R\xE9ponse d'une ex\xE9"
                                      "cution pr\xE9"
                                      "c\xE9"
                                      "dente\r\n";
        test::ecrireOctets(run.cheminEchange(fichier), precedente);

        auto p = run.demarrerSansScript(QLatin1String(k.commande) + u'@' + run.echange());
        ASSERT_TRUE(p->waitForStarted(10000));
        // The earlier answer is removed first, then the failure answer is
        // written before the window opens; the window then waits for ever.
        QDeadlineTimer delai(20000);
        while (!delai.hasExpired() && run.fichier(fichier) != QByteArray(k.reponse) &&
               p->state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().toStdString();
        p->kill();
        p->waitForFinished();
        EXPECT_EQ(run.fichier(fichier), QByteArray(k.reponse));
    }
}

// A program directory without the card-services interface library: every
// card command answers the same card-services failure.
TEST(ReponsesDesEchecs, SansServicesCarteToutesLesCommandesRepondentLaMemeErreur) {
    const QByteArray attendue =
        cp1252::encoder(QStringLiteral("ERRF802 F802 - Services carte introuvables.\r\n"));
    const struct {
        const char* commande;
        const char* fichier;
        bool boite; // the error dialog (the settings ask to see card-services errors)
    } cas[] = {
        {"LPS", "B_LPS.REP", true},   {"LPN", "B_LPN.REP", false}, {"DVF#1", "B_DVF.REP", true},
        {"DVB#1", "B_DVB.REP", true}, {"LDH", "B_LDH.REP", true},  {"EDH202612141015", "B_EDH.REP", true},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.commande);
        ExecutionCarvonel run;
        ASSERT_TRUE(QFile::remove(run.programmePrive() + QStringLiteral("liblexbrid.so")));
        EXPECT_EQ(run.executer(QLatin1String(k.commande) + u'@' + run.echange()), 1)
            << run.sortieErreur().toStdString();
        EXPECT_EQ(run.fichier(QLatin1String(k.fichier)), attendue);
        const QStringList journal = run.journal();
        if (k.boite) {
            ASSERT_EQ(journal.size(), 1);
            EXPECT_TRUE(journal[0].contains(QStringLiteral("\tInfoMess\t"))) << journal[0].toStdString();
        } else {
            EXPECT_TRUE(journal.isEmpty()) << journal.join(u'\n').toStdString();
        }
    }
}

} // namespace
