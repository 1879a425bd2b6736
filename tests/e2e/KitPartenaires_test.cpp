// The partners' transfer kit (network kind 3), whole runs: CFL formats the
// two sheets' file and goes on to XMD, which deposits it in the kit's
// emission directory and starts the kit's batch (the stand-in kit-atos,
// which runs the simulated insurer in kit mode and writes the end marker);
// the same session then reads the kit's returns: the ARL into NOEMIE rows,
// the ART into "ART" rows and the lot's "Date ART".
#include "DeuxFeuillesRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <iostream>

namespace {

// Adds a kit directory tree to the two-sheet workstation and ties the two sides together through
// configuration files: the workstation's VORARA.INI and the simulated insurer's file must name the
// same directories.
struct BoucleKit : DeuxFeuillesRun {
    QString kit;

    // Called once per scenario, it runs the base fixture's SetUp again before building the kit.
    // The scenario strings are copied as they are into the insurer's configuration.
    void nouveauPoste(const QStringList& scenario) {
        DeuxFeuillesRun::SetUp();
        if (HasFatalFailure()) return;
        run->ecrireParametre(2, QStringLiteral("3"));
        const QString racine = run->cheminEchange(QStringLiteral("kit"));
        // The trailing slash lets names be appended directly; the environment variable set at the
        // end takes the path without it.
        kit = racine + QStringLiteral("/");
        for (const char* d : {"exemple", "emis_ro", "emis_rc", "art", "noe", "roc", "me", "mut"})
            ASSERT_TRUE(QDir().mkpath(kit + QString::fromLatin1(d)));
        // Appended, so the settings already in the file stay; the leading line break keeps the new
        // section header off an unfinished last line.
        QFile vorara(run->cheminWindows(QStringLiteral("VORARA.INI")));
        ASSERT_TRUE(vorara.open(QIODevice::Append));
        vorara.write(("\r\n[TRANSFERT]\r\nEMIS_RO=" + kit + "emis_ro\r\nEMIS_RC=" + kit +
                      "emis_rc\r\nRECEP_ART=" + kit + "art\r\nRECEP_NOE=" + kit + "noe\r\nRECEP_ROC=" + kit +
                      "roc\r\nRECEP_ME=" + kit + "me\r\nRECEP_MUT=" + kit + "mut\r\n")
                         .toLocal8Bit());
        vorara.close();
        ASSERT_TRUE(
            QFile::link(QFileInfo(QStringLiteral(CARVONEL_ASSUREUR)).path() + QStringLiteral("/kit-atos"),
                        kit + QStringLiteral("exemple/atos_fse_NT.bat")));
        // Maintenant fixes the kit's clock at 15 March 2026, 10:05, which is why LotAccepte can
        // expect 20260315 as its "Date ART".
        QFile ini(kit + QStringLiteral("exemple/kit.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Kit]\nAssureur=" + QStringLiteral(CARVONEL_ASSUREUR) + "\nConfig=" + kit +
                   "assureur.ini\nMaintenant=202603151005\n")
                      .toUtf8());
        // With no rule, the [Scenario] section is left out altogether.
        QFile assureur(kit + QStringLiteral("assureur.ini"));
        ASSERT_TRUE(assureur.open(QIODevice::WriteOnly));
        assureur.write(
            ("[Kit]\nEmisRO=" + kit + "emis_ro\nRecepNOE=" + kit + "noe\nRecepART=" + kit + "art\n" +
             (scenario.isEmpty() ? QString() : QStringLiteral("[Scenario]\n") + scenario.join(u'\n')) + u'\n')
                .toUtf8());
        qputenv("DIR_DIVUZIRER", racine.toLocal8Bit());
    }
    // The variable belongs to the whole test process and would otherwise still be set for the
    // tests that follow.
    void TearDown() override { qunsetenv("DIR_DIVUZIRER"); }
    // Gives one "lot:code:label" per ART row, joined by " / ": a refusal with code 20 on lot 001
    // reads "001:20:REJET SIMULE". With no ART row the result is an empty string, as
    // FichierSansReponse expects.
    QString art() const {
        return sql(
            QStringLiteral("SELECT group_concat(Noemie_Lot || ':' || \"Code Traitement\" || ':' || "
                           "trim(Noemie_Lib_Rejet), ' / ') FROM NOEMIE WHERE Noemie_Reference = 'ART'"));
    }
};

struct Scenario {
    const char* nom;
    QStringList regles;
    std::function<void(BoucleKit&)> verifier;
};

const Scenario kScenarios[] = {
    {"LotAccepte",
     {},
     [](BoucleKit& b) {
         EXPECT_EQ(b.art(), QStringLiteral("001:0:ART positif"));
         EXPECT_EQ(b.sql(QStringLiteral("SELECT \"Date ART\" FROM FSE_LOT")), QStringLiteral("20260315"));
         // Searched for inside the joined labels, since the ART row's label is in the same list.
         EXPECT_TRUE(b.sql(QStringLiteral("SELECT group_concat(Noemie_Lib_Rejet) FROM NOEMIE"))
                         .contains(QStringLiteral("LOT 001 ACCEPTE - 002 FSE")));
         EXPECT_EQ(
             b.sql(QStringLiteral("SELECT Info_Messagerie || ':' || SupportTeletrans FROM FICHIER_RSS")),
             QStringLiteral("ATOS_RO:3"));
         // The kit took the file; the returns went to their yearly folders.
         EXPECT_EQ(QDir(b.kit + QStringLiteral("emis_ro")).entryList(QDir::Files),
                   QStringList{QStringLiteral("Suivi.log")});
         EXPECT_TRUE(QDir(b.kit + QStringLiteral("art")).entryList(QDir::Files).isEmpty());
         // The whole log is compared, so a second start of the batch would add a line and fail
         // here.
         EXPECT_EQ(b.run->fichier(QStringLiteral("kit/exemple/lancements.log")), "751123456\n");
     }},
    {"ARTNegatif",
     {QStringLiteral("ART=1,20")},
     [](BoucleKit& b) { EXPECT_EQ(b.art(), QStringLiteral("001:20:REJET SIMULE")); }},
    {"FichierSansReponse",
     {QStringLiteral("SansReponse=1")},
     [](BoucleKit& b) {
         EXPECT_EQ(b.art(), QString());
         // Only the date of a received ART is ruled out; whatever else the column holds without an
         // answer is accepted.
         EXPECT_NE(b.sql(QStringLiteral("SELECT \"Date ART\" FROM FSE_LOT")), QStringLiteral("20260315"));
     }},
};

} // namespace

TEST_F(BoucleKit, ScenariosVusAuPoste) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.nom);
        nouveauPoste(s.regles);
        // A failed ASSERT inside nouveauPoste leaves only that function, so the test has to stop
        // here itself rather than run on a half-built kit.
        if (HasFatalFailure()) return;
        formaterLots({QStringLiteral("Button_ok")});
        const QString rep = reponse("B_XMD.REP");
        EXPECT_TRUE(rep.startsWith(QStringLiteral("ERR0000")))
            << rep.toStdString() << journal().toStdString();
        EXPECT_TRUE(rep.contains(QStringLiteral("Fin d'exécution des transferts\r\n1 Fichier transmis")))
            << rep.toStdString();
        // GoogleTest records a part for a failed check but none for one that passes. A higher
        // count after verifier therefore means that one of its checks failed, and only then are
        // the journal and the reply printed, as the checks themselves do not show them.
        const int avant =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        s.verifier(*this);
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != avant)
            std::cerr << journal().toStdString() << "\n" << rep.toStdString() << std::endl;
    }
}
