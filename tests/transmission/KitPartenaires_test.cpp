// The partners' transfer kit: the deposit of a lot file, the kit's
// command, its start and the wait for its end or its marker, with small
// shell batches playing the kit.
#include "ContexteTransmission.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportKit.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kEmetteur = QStringLiteral("75101234500001");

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
        qputenv("DIR_DIVUZIRER", kit.toLocal8Bit());
    }
    ~PosteKit() { qunsetenv("DIR_DIVUZIRER"); }
    // The kit's batch: a shell script run from its "exemple" folder.
    void batch(const QByteArray& corps) {
        QFile f(kit + QStringLiteral("/exemple/atos_fse_NT.bat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + corps + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QString exemple(const char* nom) const {
        return kit + QStringLiteral("/exemple/") + QString::fromLatin1(nom);
    }
};

} // namespace

TEST(KitPartenaires, CommandeDuKit) {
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
        EXPECT_EQ(c.arguments, *k.argument ? QStringList{QString::fromLatin1(k.argument)} : QStringList{});
    }
}

TEST(KitPartenaires, DepotDansLEmission) {
    PosteKit p;
    TransportKitATOS transport;
    p.t.c.ecrire(QStringLiteral("teletrans/F_000001.TXT"), "nouveau");
    p.t.c.ecrire(QStringLiteral("emis_ro/F_000001.TXT"), "ancien");
    FichierAEmettre f;
    f.Repertoire = p.t.teletrans;
    f.NomFichier = QStringLiteral("F_000001.TXT");
    FichierAEmettre dehors = f;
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
    EXPECT_EQ(QDir(p.emission).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("F_000001.TXT")});
}

TEST(KitPartenaires, LancementEtAttente) {
    {
        SCOPED_TRACE("an argument vector, one argument; the kit ends without marker");
        PosteKit p;
        p.s.NbFichiersRestants = 1;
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
        p.batch("test -e atos.eta && touch vu; echo fin > atos.eta");
        EXPECT_TRUE(TeletransATOS(p.s, 0));
        EXPECT_FALSE(QFile::exists(p.exemple("vu")));
        EXPECT_FALSE(QFile::exists(p.exemple("atos.eta")));
        EXPECT_TRUE(p.s.RapportReponse.endsWith(QStringLiteral("0 Fichier transmis\r\n")));
    }
    {
        SCOPED_TRACE("a kit that keeps running after its marker");
        PosteKit p;
        p.batch("echo fin > atos.eta; sleep 5; touch fini");
        EXPECT_TRUE(TeletransATOS(p.s, 1));
        EXPECT_FALSE(QFile::exists(p.exemple("fini")));
    }
    {
        SCOPED_TRACE("no batch");
        PosteKit p;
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
        EXPECT_TRUE(p.s.RapportReponse.isEmpty());
    }
}
