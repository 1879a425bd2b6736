// The partners' transfer kit: the deposit of a lot file, the kit's
// command, its start and the wait for its end or its marker, with small
// shell batches playing the kit.
#include "ContexteTransmission.h"
#include "foundation/Cp1252.h"
#include "returns/AnalyseRetour.h"
#include "returns/FichiersART.h"
#include "support/Graine.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportKit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Checks how a lot file reaches the partners' kit and how the program runs that kit, first by
// single calls, then through a whole session. Each test builds a temporary workstation whose
// DIR_DIVUZIRER names a kit folder, and shell scripts written under the batch's name play the kit.
// The deposit goes through TransportKitATOS::envoyer, the start and the wait through
// TeletransATOS, and both report through the session's fields. The variable belongs to the whole
// process, so it must be set before the call under test and unset before the next test.
const QString kEmetteur = QStringLiteral("75101234500001");

// The session is built from the context's ctx, so the context must stay declared before it. The
// transport factory is empty because these tests call the transport or TeletransATOS directly, and
// the network parameters are filled in by hand instead of being loaded.
struct PosteKit {
    ContexteTransmission t{kEmetteur};
    SessionTransmission s{t.c.ctx, FabriqueTransport{}};
    QString kit, emission;

    PosteKit() {
        t.c.ctx.requete.TypeTransmission = 3;
        s.parametres.NoIdentificationPS = QStringLiteral("0751123456");
        s.parametres.RepTeletransmission = t.teletrans;
        emission = t.c.chemin(QStringLiteral("emis_ro")) + u'/';
        s.parametres.RepEmissionPartenaire = emission;
        QDir().mkpath(emission);
        kit = t.c.chemin(QStringLiteral("kit"));
        QDir().mkpath(kit + QStringLiteral("/exemple"));
        // Set for the whole process and unset by the destructor: two of these alive at once would
        // share one value, and the first destroyed would take it from the other.
        qputenv("DIR_DIVUZIRER", kit.toLocal8Bit());
    }
    ~PosteKit() { qunsetenv("DIR_DIVUZIRER"); }
    // The kit's batch: a shell script run from its "exemple" folder.
    void batch(const QByteArray& corps) {
        // The script replaces any earlier one. A failed ASSERT here leaves only this method, not
        // the test that called it.
        QFile f(kit + QStringLiteral("/exemple/atos_fse_NT.bat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + corps + "\n");
        f.close();
        // Without the execute permission the start itself would fail, and the test would see the
        // "Impossible de démarrer" path instead of the script's work.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QString exemple(const char* nom) const {
        return kit + QStringLiteral("/exemple/") + QString::fromLatin1(nom);
    }
};

} // namespace

TEST(KitPartenaires, CommandeDuKit) {
    // An empty programme means that no command is made at all. The number loses its leading zero,
    // 0751123456 giving 751123456, and blanks around the folder and its final slash are dropped,
    // while a semicolon inside the folder stays part of one path.
    const struct {
        const char* dir;
        const char* ps;
        const char* programme;
        const char* argument;
    } cas[] = {
        {"/opt/kit", "0751123456", "/opt/kit/exemple/atos_fse_NT.bat", "751123456"},
        {"  /opt/kit/  ", "0751123456", "/opt/kit/exemple/atos_fse_NT.bat", "751123456"},
        // Nothing of the setting or the number is read as a command.
        {"/opt/kit; rm -rf ~", "0751123456", "/opt/kit; rm -rf ~/exemple/atos_fse_NT.bat", "751123456"},
        {"/opt/kit", "07511;3456", "", ""},
        {"/opt/kit", "", "", ""},
        {"   ", "0751123456", "", ""},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.dir);
        const CommandeKit c = CommandeDuKit(QString::fromLatin1(k.dir), QString::fromLatin1(k.ps));
        EXPECT_EQ(c.programme, QString::fromLatin1(k.programme));
        // An empty argument in the table stands for an empty list, not for a list holding one
        // empty string, which would start the kit with a blank argument.
        EXPECT_EQ(c.arguments, *k.argument ? QStringList{QString::fromLatin1(k.argument)} : QStringList{});
    }
}

TEST(KitPartenaires, DepotDansLEmission) {
    // No batch is written here, yet the first deposit is expected to succeed: the deposit needs
    // the variable and a valid number, not the presence of the script.
    PosteKit p;
    TransportKitATOS transport;
    p.t.c.ecrire(QStringLiteral("teletrans/F_000001.TXT"), "nouveau");
    p.t.c.ecrire(QStringLiteral("emis_ro/F_000001.TXT"), "ancien");
    FichierAEmettre f;
    f.Repertoire = p.t.teletrans;
    f.NomFichier = QStringLiteral("F_000001.TXT");
    FichierAEmettre dehors = f;
    // From the emission folder this name would land in the test's root folder, which is where its
    // absence is checked below.
    dehors.NomFichier = QStringLiteral("../F_000001.TXT");
    FichierAEmettre absent = f;
    absent.NomFichier = QStringLiteral("F_000009.TXT");
    p.s.FichiersAEmettre = {f, dehors, absent};
    // Replaces a file of that name, whole.
    EXPECT_TRUE(transport.envoyer(p.s, 0));
    EXPECT_EQ(p.t.c.fichier(QStringLiteral("emis_ro/F_000001.TXT")), "nouveau");
    EXPECT_EQ(p.s.SujetMessage, QStringLiteral("ATOS_RO"));
    // A name that leaves the folder is never used.
    EXPECT_FALSE(transport.envoyer(p.s, 1));
    EXPECT_FALSE(QFile::exists(p.t.c.chemin(QStringLiteral("F_000001.TXT"))));
    // A copy that fails leaves the file waiting, and says so.
    EXPECT_FALSE(transport.envoyer(p.s, 2));
    EXPECT_TRUE(p.s.RapportReponse.contains(QStringLiteral("Dépôt impossible du Fichier F_000009.TXT")));
    // Hidden files are listed too, so a temporary copy left under a dotted name would fail the
    // test as well.
    EXPECT_EQ(QDir(p.emission).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("F_000001.TXT")});
}

// A kit that cannot be started takes no file: deposited, it would be
// stamped sent with nothing handed to the network. The send is refused
// plainly, so the file stays waiting and the answer says "non effectuée".
TEST(KitPartenaires, SansKitRienNEstDepose) {
    for (const bool sansVariable : {true, false}) {
        SCOPED_TRACE(sansVariable ? "DIR_DIVUZIRER unset" : "no nine-digit billing number");
        // Built anew on each pass, so the variable is set again before a case removes it and
        // neither case inherits the other's state.
        PosteKit p;
        if (sansVariable)
            qunsetenv("DIR_DIVUZIRER");
        else
            p.s.parametres.NoIdentificationPS = QStringLiteral("12");
        TransportKitATOS transport;
        p.t.c.ecrire(QStringLiteral("teletrans/F_000001.TXT"), "lot");
        FichierAEmettre f;
        f.Repertoire = p.t.teletrans;
        f.NomFichier = QStringLiteral("F_000001.TXT");
        p.s.FichiersAEmettre = {f};
        EXPECT_FALSE(transport.envoyer(p.s, 0));
        EXPECT_TRUE(transport.envoiRefuse());
        EXPECT_TRUE(QDir(p.emission).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(p.t.c.fichier(QStringLiteral("teletrans/F_000001.TXT")), "lot");
        // A deposit that succeeds sets this subject to ATOS_RO; a refused one must leave it empty.
        EXPECT_TRUE(p.s.SujetMessage.isEmpty());
    }
}

TEST(KitPartenaires, LancementEtAttente) {
    {
        SCOPED_TRACE("an argument vector, one argument; the kit ends without marker");
        PosteKit p;
        // One file remaining and the 2 passed to TeletransATOS give the 3 files of the report.
        p.s.NbFichiersRestants = 1;
        // The bar printed after each argument shows where it ends: "751123456|" proves a single
        // argument, neither split nor followed by another. Both files have relative names, so
        // finding them in "exemple" also proves the working folder.
        p.batch("printf '%s|' \"$@\" > args; pwd > ici");
        EXPECT_TRUE(TeletransATOS(p.s, 2));
        EXPECT_EQ(p.t.c.fichier(QStringLiteral("kit/exemple/args")), "751123456|");
        EXPECT_EQ(p.t.c.fichier(QStringLiteral("kit/exemple/ici")).trimmed(),
                  QDir(p.kit + QStringLiteral("/exemple")).canonicalPath().toLocal8Bit());
        EXPECT_EQ(p.s.RapportReponse,
                  QStringLiteral("Lancement de l'automate d'émission / réception de messages "
                                 "\r\nFin d'exécution des transferts\r\n3 Fichiers transmis\r\n"));
    }
    {
        SCOPED_TRACE("an old marker does not end the wait; the marker goes after");
        PosteKit p;
        p.t.c.ecrire(QStringLiteral("kit/exemple/atos.eta"), "vieux");
        // The script creates "vu" only if it still finds a marker when it starts, so the absence
        // of "vu" proves that the old one was removed before the start, not merely ignored.
        p.batch("test -e atos.eta && touch vu; echo fin > atos.eta");
        EXPECT_TRUE(TeletransATOS(p.s, 0));
        EXPECT_FALSE(QFile::exists(p.exemple("vu")));
        EXPECT_FALSE(QFile::exists(p.exemple("atos.eta")));
        EXPECT_TRUE(p.s.RapportReponse.endsWith(QStringLiteral("0 Fichier transmis\r\n")));
    }
    {
        SCOPED_TRACE("a kit that keeps running after its marker");
        PosteKit p;
        // "fini" appears only after the five seconds. Its absence on return shows that the marker
        // ended the wait, not the end of the script.
        p.batch("echo fin > atos.eta; sleep 5; touch fini");
        EXPECT_TRUE(TeletransATOS(p.s, 1));
        EXPECT_FALSE(QFile::exists(p.exemple("fini")));
    }
    {
        SCOPED_TRACE("no batch");
        PosteKit p;
        // The box's answer has to be queued before the call that opens it. The expected text
        // carries the full command, path and argument.
        p.t.c.ihm->attendreMessage(dialogues::Reponse::OK,
                                   QStringLiteral("Impossible de démarrer : \r\n") + p.kit +
                                       QStringLiteral("/exemple/atos_fse_NT.bat 751123456"));
        EXPECT_FALSE(TeletransATOS(p.s, 1));
        EXPECT_TRUE(p.s.RapportReponse.endsWith(QStringLiteral("Aucun fichier transmis\r\n")));
    }
    {
        SCOPED_TRACE("a setting that would be a command in a shell");
        PosteKit p;
        const QString piege = p.t.c.chemin(QStringLiteral("piege"));
        // Only a shell would split this at the semicolons and create "piege". Taken as one path,
        // it names a program that does not exist, so the start fails with the usual box.
        qputenv("DIR_DIVUZIRER",
                (p.kit + QStringLiteral("; touch ") + piege + QStringLiteral(";")).toLocal8Bit());
        p.t.c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Impossible de démarrer"));
        EXPECT_FALSE(TeletransATOS(p.s, 1));
        EXPECT_FALSE(QFile::exists(piege));
    }
    {
        SCOPED_TRACE("no DIR_DIVUZIRER");
        PosteKit p;
        qunsetenv("DIR_DIVUZIRER");
        p.t.c.ihm->attendreMessage(
            dialogues::Reponse::OK,
            QStringLiteral("Emission Fichiers Impossible,\r\nVariable d'environnement non Trouvée"),
            QStringLiteral("Recherche Variable d'environnement"));
        EXPECT_FALSE(TeletransATOS(p.s, 1));
        // The variable is looked up before anything is reported, so not even the launch line is
        // written, unlike the case without a batch, whose report ends with "Aucun fichier
        // transmis".
        EXPECT_TRUE(p.s.RapportReponse.isEmpty());
    }
}

// The files the kit leaves, malformed, through a whole kit session and the
// program's returns processing: no crash, nothing written outside the
// kit's folders, a link's target untouched.
TEST(KitPartenaires, RetoursMalformes) {
    const quint32 graine = test::GraineDuTest();
    // The seed goes into the failure message so that the same random files can be made again.
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator g(graine);
    const auto alea = [&g](int n) {
        // The upper bound is excluded: alea(600) gives 1 to 599 bytes, never an empty array.
        QByteArray b(static_cast<qsizetype>(g.bounded(1, n)), '\0');
        for (char& c : b)
            c = static_cast<char>(g.bounded(256));
        return b;
    };
    ContexteTransmission t(kEmetteur);
    ContexteCartes& c = t.c;
    c.ctx.requete.TypeTransmission = 3;
    const QString kit = c.chemin(QStringLiteral("kit")) + u'/';
    for (const char* d : {"exemple", "emis_ro", "emis_rc", "art", "noe", "roc", "me", "mut"})
        QDir().mkpath(kit + QString::fromLatin1(d));
    // The kit's folders are named in this INI file rather than set by hand, so it must be written
    // before the session loads its settings.
    QByteArray vorara = "[TRANSFERT]\r\n";
    for (const auto& [cle, d] : {std::pair{"EMIS_RO", "emis_ro"},
                                 {"EMIS_RC", "emis_rc"},
                                 {"RECEP_ART", "art"},
                                 {"RECEP_NOE", "noe"},
                                 {"RECEP_ROC", "roc"},
                                 {"RECEP_ME", "me"},
                                 {"RECEP_MUT", "mut"}})
        vorara += QByteArray(cle) + '=' + (kit + QString::fromLatin1(d)).toLocal8Bit() + "\r\n";
    c.ecrire(QStringLiteral("windows/VORARA.INI"), vorara);
    {
        QFile b(kit + QStringLiteral("exemple/atos_fse_NT.bat"));
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        // The script leaves no marker, so the wait ends with the process.
        b.write("#!/bin/sh\nexit 0\n");
        b.close();
        b.setPermissions(b.permissions() | QFileDevice::ExeOwner);
    }
    qputenv("DIR_DIVUZIRER", kit.toLocal8Bit());
    c.ecrire(QStringLiteral("dehors.txt"), "dehors");
    const QByteArray ps = "751123456";
    // Twenty-four turns give each of the six shapes four times, with new random bytes; the turn's
    // number in the names keeps the files apart.
    for (int k = 0; k < 24; ++k) {
        const QString n = QString::number(k);
        // The header is 5 + 14 + 14 = 33 characters, padded to 43 so that the date 260315 sits at
        // offsets 43 to 48, then padded to 128.
        QByteArray art = "000CO" + QByteArray(14, '9') + kEmetteur.toLatin1();
        art = art.leftJustified(43, ' ') + "260315000001";
        art = art.leftJustified(128, ' ');
        switch (k % 6) {
        case 0: // random bytes
            c.ecrire(QStringLiteral("kit/art/ART") + n, alea(600));
            c.ecrire(QStringLiteral("kit/noe/NOE") + n, alea(600));
            break;
        case 1: // a lot record cut short, a date of letters
            // The header stops at 100 bytes instead of 128 and the record adds 11, so the whole
            // file is 111 bytes, shorter than one full record.
            c.ecrire(QStringLiteral("kit/art/ART") + n,
                     art.left(100).replace(43, 6, "AABBCC") + "1" + ps + "0");
            break;
        case 2: // another professional's lot
            // The number 987654321 differs from the session's 751123456. The padding makes this
            // record 128 bytes long, so only its owner and its random content are wrong, not its
            // length.
            c.ecrire(QStringLiteral("kit/art/ART") + n,
                     art + ("1987654321001" + alea(40)).leftJustified(128, '@'));
            break;
        case 3: // an acknowledgement header and nothing after
            c.ecrire(QStringLiteral("kit/noe/ARL ") + n, QByteArray(47, '0') + "AR" + alea(60));
            break;
        case 4: // an opened NOEMIE block never closed
            c.ecrire(QStringLiteral("kit/noe/RSP") + n, "000" + alea(300));
            break;
        default: // links that lead outside
            QFile::link(c.chemin(QStringLiteral("dehors.txt")), kit + QStringLiteral("art/lien") + n);
            QFile::link(c.chemin(QStringLiteral("dehors.txt")), kit + QStringLiteral("noe/lien") + n);
            break;
        }
    }
    const auto arbre = [](const QString& racine) {
        QStringList l;
        // Hidden and System make the listing include dotted files and broken links. Links to
        // folders are not followed, so the walk stays under the root.
        QDirIterator it(racine, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            l << it.next();
        return l;
    };
    // Taken once all the test's own files are in place and before the session exists; anything
    // created later counts as the session's work.
    const QStringList avant = arbre(c.chemin(QString()));
    SessionTransmission s(
        c.ctx,
        [](std::int32_t) {
            return std::unique_ptr<TransportTransmission>(std::make_unique<TransportKitATOS>());
        },
        [&c](const QString& rep, const QString& nom, std::int32_t,
             const std::function<void(const QString&)>&) {
            return retours::AnalyseFichierRetour(retours::ServicesDuContexte(c.ctx), rep, nom,
                                                 c.ctx.requete.ListeFichiersARL);
        });
    // The ART files and the other returns go through the program's real processing, on the same
    // context as the session, so the malformed bytes reach the actual parsers.
    s.traitementART = [&c](const QString& noPS, const QString& rep, const QString& nom,
                           const std::function<void(const QString&)>& rapport) {
        retours::TraitementFichierART(retours::ServicesDuContexte(c.ctx), rapport, noPS, rep, nom);
    };
    s.charger();
    s.activer();
    s.ok();
    // Whatever the boxes said, the session ended and answered.
    c.ihm->bilan();
    // No ASSERT stands between setting the variable and this line, so an early return cannot leave
    // it set for the next test.
    qunsetenv("DIR_DIVUZIRER");
    EXPECT_TRUE(cp1252::decoder(c.fichier(QStringLiteral("B_XMD.REP"))).startsWith(u"ERR0000"));
    EXPECT_TRUE(s.RapportReponse.contains(QStringLiteral("Fin d'exécution des transferts")));
    EXPECT_EQ(c.fichier(QStringLiteral("dehors.txt")), "dehors");
    // Only new paths are judged. A file may appear in art, noe, emis_ro or the trace folder, or as
    // one of the two B_XMD answers; one created in roc or in the root under another name fails.
    for (const QString& p : arbre(c.chemin(QString())))
        if (!avant.contains(p)) {
            EXPECT_TRUE(
                p.startsWith(kit + QStringLiteral("art/")) || p.startsWith(kit + QStringLiteral("noe/")) ||
                p.startsWith(kit + QStringLiteral("emis_ro/")) || p.startsWith(c.ctx.requete.RepTrace) ||
                p == c.chemin(QStringLiteral("B_XMD.REP")) || p == c.chemin(QStringLiteral("B_XMD.FAC")))
                << p.toStdString();
        }
}
