// Network kind 7, the SanteSurf Intranet deposit, over the kit's stand-in
// library (libIntranet.so) and a kit folder of the test's own: the kit's
// answers, the deposit of a lot file and its refusals, the returns the kit
// leaves in its SESAM directory, malformed ones included.
#include "ContexteTransmission.h"
#include "foundation/Cp1252.h"
#include "transmission/AidesTransmission.h"
#include "transmission/AnalyseReceptionOCT.h"
#include "transmission/FichiersAEmettre.h"
#include "transmission/RequetesIntranet.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportIntranet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kEmetteur = QStringLiteral("75101234500001");
const QString kUtilisateur = QStringLiteral("AB123");

// Every path under a folder, for "nothing was written there".
QStringList Contenu(const QString& dossier) {
    QStringList l;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        l << it.next();
    l.sort();
    return l;
}

struct Intranet : ::testing::Test, ContexteTransmission {
    QTemporaryDir racine;
    QString kit, depot, retours;

    Intranet() : ContexteTransmission(kEmetteur) {}
    void SetUp() override {
        c.ctx.requete.TypeTransmission = 7;
        kit = racine.filePath(QStringLiteral("kit")) + u'/';
        depot = kit + QStringLiteral("depot/");
        retours = kit + QStringLiteral("sesam/") + kUtilisateur + QStringLiteral("/Noemie/");
        QDir().mkpath(depot);
        kitIni({QStringLiteral("Utilisateur=") + kUtilisateur});
        qputenv("CARVONEL_BIBLIOTHEQUE_INTRANET", CARVONEL_PROGDIR "/libIntranet.so");
        qputenv("CARVONEL_KIT_INTRANET", kit.toLocal8Bit());
        ASSERT_TRUE(c.ctx.bases.BaseDico
                        .executer(QStringLiteral("INSERT OR REPLACE INTO \"Code Régime\" (Code, \"Libellé\", "
                                                 "\"Type Destinataire\") VALUES ('01', 'Général', 'XY')"))
                        .ok());
    }
    void TearDown() override { qunsetenv("CARVONEL_KIT_INTRANET"); }
    void kitIni(const QStringList& lignes) {
        EcrireFichierKit(kit + QStringLiteral("kit.ini"), (lignes.join(u'\n') + u'\n').toLatin1());
    }
    // A waiting file with its FICHIER_RSS row and one lot.
    QByteArray fichierEnAttente(int id, const QString& mode = QStringLiteral("0")) {
        const QByteArray contenu = fichierRssEnAttente(id, kEmetteur, mode);
        sql(QStringLiteral(
                "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, \"Date ARL\", "
                "NbReemissions, \"Date DepotOCT\", \"Date Transmission\") VALUES (?, '20260201', ?, "
                "?, '00000000', 0, '00000000', '00000000')"),
            {QString::number(id).rightJustified(3, u'0'), id, id});
        return contenu;
    }
    std::unique_ptr<SessionTransmission> session() {
        auto s = std::make_unique<SessionTransmission>(
            c.ctx, [](std::int32_t type) { return type == 7 ? TransportIntranetOCT() : nullptr; });
        s->charger();
        s->activer();
        return s;
    }
    QString reponse() { return cp1252::decoder(c.fichier(QStringLiteral("B_XMD.REP"))); }
};

} // namespace

TEST(DepotIntranet, SommeControleEtNoms) {
    EXPECT_EQ(SommeControleLigne(QStringLiteral("abc")), QStringLiteral("00000126"));
    // Each character counts by its Windows-1252 code: é 233, € 128.
    EXPECT_EQ(SommeControleLigne(QStringLiteral("é€")), QStringLiteral("00000169"));
    EXPECT_EQ(SommeControleLigne(QString()), QStringLiteral("00000000"));
    EXPECT_EQ(NomDepotOCT(QStringLiteral("AB123"), QStringLiteral("F_001234.TXT"), QStringLiteral("XY")),
              QStringLiteral("AB123234.xy"));
    // A regime without a destination type leaves the name ending with ".".
    EXPECT_EQ(NomDepotOCT(QStringLiteral("AB123"), QStringLiteral("F_001234.TXT"), QString()),
              QStringLiteral("AB123234."));
    for (const auto& [nom, simple] : QList<std::pair<QString, bool>>{{QStringLiteral("AB123234.xy"), true},
                                                                     {QStringLiteral("../..234.xy"), false},
                                                                     {QStringLiteral("a\\b"), false},
                                                                     {QStringLiteral(".."), false},
                                                                     {QStringLiteral(".cache"), false},
                                                                     {QStringLiteral("a\nb"), false},
                                                                     {QString(), false}})
        EXPECT_EQ(NomDeFichierSimple(nom), simple) << nom.toStdString();
}

TEST_F(Intranet, QuestionsAuKit) {
    struct Cas {
        const char* nom;
        QStringList ini;
        QString utilisateur, depot, date;
    };
    const QString d = kit + QStringLiteral("depot/");
    for (const Cas& k : {
             Cas{"complet",
                 {QStringLiteral("Utilisateur=AB123"), QStringLiteral("DerniereCom=15/03/2026"),
                  QStringLiteral("RepertoireOut=/srv/depot/   ")},
                 QStringLiteral("AB123"),
                 QStringLiteral("/srv/depot/"),
                 QStringLiteral("20260315")},
             Cas{"utilisateur de 4", {QStringLiteral("Utilisateur=AB12")}, QString(), d, QString()},
             Cas{"utilisateur de 6", {QStringLiteral("Utilisateur=AB1234")}, QString(), d, QString()},
             Cas{"date illisible", {QStringLiteral("DerniereCom=hier")}, QString(), d, QString()},
         }) {
        kitIni(k.ini);
        EXPECT_EQ(LireUtilisateurIntranet(*c.ihm), k.utilisateur) << k.nom;
        EXPECT_EQ(LireRepertoireOutIntranet(*c.ihm), k.depot) << k.nom;
        EXPECT_EQ(LireDateDerniereComIntranet(*c.ihm), k.date) << k.nom;
    }
    EXPECT_EQ(LireRepertoireSesamIntranet(), kit + QStringLiteral("sesam/"));
    // No kit set up: nothing comes back, and the session stops at once.
    qunsetenv("CARVONEL_KIT_INTRANET");
    EXPECT_EQ(LireRepertoireOutIntranet(*c.ihm), QString());
    EXPECT_EQ(LireRepertoireSesamIntranet(), QString());
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Répertoires d'Emission"));
    session();
    EXPECT_TRUE(reponse().startsWith(QStringLiteral("ERR0600 Le paramétrage des Répertoires d'Emission")))
        << reponse().toStdString();
}

TEST_F(Intranet, UtilisateurInvalideArreteLaSession) {
    kitIni({QStringLiteral("Utilisateur=AB1234")});
    fichierEnAttente(1);
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("No Thales"));
    const auto s = session();
    EXPECT_TRUE(s->affichage().fermee);
    EXPECT_TRUE(reponse().startsWith(QStringLiteral("ERR0600 Le No Thales n'est pas valide")))
        << reponse().toStdString();
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
}

TEST_F(Intranet, DepotDansLeKit) {
    const QByteArray reel = fichierEnAttente(1234);
    const QByteArray test = fichierEnAttente(5, QStringLiteral("2"));
    const auto s = session();
    s->ok();
    EXPECT_EQ(LireFichierKit(depot + QStringLiteral("AB123234.xy")), reel);
    EXPECT_EQ(LireFichierKit(depot + QStringLiteral("AB123005.xy")), test);
    const QStringList lignes =
        cp1252::decoder(LireFichierKit(depot + QStringLiteral("svthal.lst"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.size(), 3) << lignes.join(u'|').toStdString();
    EXPECT_TRUE(lignes.at(2).isEmpty());
    const QString sujet = lire(QStringLiteral("SELECT Info_Messagerie FROM FICHIER_RSS WHERE IdAuto = 1234"));
    for (int i = 0; i < 2; ++i) {
        const QStringList champs = lignes.at(i).split(u';');
        ASSERT_EQ(champs.size(), 6) << lignes.at(i).toStdString();
        EXPECT_EQ(champs.at(0), QStringLiteral("01751@751.01.cpam.test"));
        EXPECT_EQ(champs.at(4), SommeControleLigne(lignes.at(i).left(lignes.at(i).size() - 9)));
        EXPECT_TRUE(champs.at(5).isEmpty());
    }
    // Listing order: the test file (5) after the real one (1234) or before.
    const int r = lignes.at(0).contains(u"AB123234.xy") ? 0 : 1;
    EXPECT_EQ(lignes.at(r).section(u';', 1, 3),
              QStringLiteral("AB123234.xy;") + sujet + QStringLiteral(";FSE/B2"));
    EXPECT_TRUE(lignes.at(1 - r).contains(QStringLiteral(";FSETEST/B2;")));
    const QString rep = reponse();
    EXPECT_TRUE(rep.startsWith(QStringLiteral("ERR0000"))) << rep.toStdString();
    EXPECT_TRUE(rep.contains(
        QStringLiteral("Dépôt du Fichier AB123234.xy A l'attention de 01751@751.01.cpam.test\r\n")));
    EXPECT_TRUE(rep.contains(
        QStringLiteral("Dépôt du Fichier AB123005.xy A l'attention de 01751@751.01.cpam.test (mode test)")));
    // Deposited, not yet transmitted: the kit tells that later.
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date DepotOCT\" || '/' || \"Date Transmission\" FROM FSE_LOT "
                                  "ORDER BY IDAuto")),
              QStringLiteral("20260201/00000000,20260201/00000000"));
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("F_001234.TXT")));
    EXPECT_TRUE(cp1252::decoder(LireFichierKit(depot + QStringLiteral("Suivi.log")))
                    .contains(QStringLiteral("--->>  Insertion du Fichier dans Svthal.lst ")));
}

// The deposits the kit has not sent yet are counted by the next session:
// the kit's own files (list, follow-up log) are not.
TEST_F(Intranet, DepotsEnAttenteDansLeKit) {
    fichierEnAttente(1234);
    fichierEnAttente(5);
    session()->ok();
    fichierEnAttente(6);
    EXPECT_EQ(
        session()->affichage().message,
        QStringLiteral("Transmission d'un message  \r\net 2 Fichiers restants de la dernière transmission"));
}

// The kit's last successful communication stamps the lots deposited up to
// that day and not stamped yet; a date the kit does not give, or before
// 1900, stamps nothing.
TEST_F(Intranet, DateDeTransmissionDuKit) {
    sql(QStringLiteral(
        "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, \"Date DepotOCT\", "
        "\"Date Transmission\") VALUES ('001', '20030101', 1, 1, '20030114', '00000000'), "
        "('002', '20030101', 2, 1, '20030115', '00000000'), ('003', '20030101', 3, 1, '20030116', "
        "'00000000'), ('004', '20030101', 4, 1, '00000000', '00000000'), ('005', '20030101', 5, 1, "
        "'20030110', '20030111')"));
    const QString dates = QStringLiteral("SELECT \"Date Transmission\" FROM FSE_LOT ORDER BY IDAuto");
    for (const QString& sans :
         {QStringLiteral("DerniereCom=hier"), QStringLiteral("DerniereCom=31/12/1899")}) {
        kitIni({sans});
        MAJ_DateTransmissionOCT(c.ctx.bases.BaseGroupe, *c.ihm);
        EXPECT_EQ(lire(dates), QStringLiteral("00000000,00000000,00000000,00000000,20030111"))
            << sans.toStdString();
    }
    kitIni({QStringLiteral("DerniereCom=15/01/2003")});
    MAJ_DateTransmissionOCT(c.ctx.bases.BaseGroupe, *c.ihm);
    EXPECT_EQ(lire(dates), QStringLiteral("20030115,20030115,00000000,00000000,20030111"));
}

// The deposit reports a failure when it cannot be made whole: the file
// keeps waiting, unstamped, and nothing of it stays in the kit's folder
// or anywhere outside it.
TEST_F(Intranet, DepotRefuse) {
    struct Cas {
        const char* nom;
        std::function<void(Intranet&)> preparer;
        QString motif;
    };
    const Cas cas[] = {
        {"svthal.lst est un dossier",
         [](Intranet& t) { QDir().mkpath(t.depot + QStringLiteral("svthal.lst")); },
         QStringLiteral("inscription impossible dans svthal.lst")},
        {"un dépôt du même nom attend encore",
         [](Intranet& t) {
             EcrireFichierKit(t.depot + QStringLiteral("AB123001.xy"), "pas encore transmis");
         },
         QStringLiteral("attend encore dans le dépôt du kit")},
        {"utilisateur qui sort du dépôt",
         [](Intranet& t) { t.kitIni({QStringLiteral("Utilisateur=../..")}); },
         QStringLiteral("nom de dépôt invalide")},
    };
    for (const Cas& k : cas) {
        Intranet& t = *this;
        QDir(depot).removeRecursively();
        QDir().mkpath(depot);
        kitIni({QStringLiteral("Utilisateur=") + kUtilisateur});
        sql(QStringLiteral("DELETE FROM FICHIER_RSS"));
        sql(QStringLiteral("DELETE FROM FSE_LOT"));
        k.preparer(t);
        const QStringList avant = Contenu(racine.path());
        const QByteArray octets = fichierEnAttente(1);
        const auto s = session();
        s->ok();
        const QString rep = reponse();
        EXPECT_TRUE(
            rep.startsWith(QStringLiteral("ERR0999 Télétransmission Transfert SANTESURF non effectuée")))
            << k.nom << rep.toStdString();
        EXPECT_TRUE(rep.contains(k.motif)) << k.nom << rep.toStdString();
        EXPECT_TRUE(rep.contains(QStringLiteral("Echec de la transmission du Fichier : F_000001.TXT")))
            << k.nom;
        EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("F_000001.TXT")), octets) << k.nom;
        EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS")),
                  QStringLiteral("00000000"))
            << k.nom;
        EXPECT_EQ(lire(QStringLiteral("SELECT \"Date DepotOCT\" FROM FSE_LOT")), QStringLiteral("00000000"))
            << k.nom;
        // Suivi.log beside the deposit is the only thing the session adds.
        QStringList apres = Contenu(racine.path());
        apres.removeAll(depot + QStringLiteral("Suivi.log"));
        EXPECT_EQ(apres, avant) << k.nom;
        sql(QStringLiteral("DELETE FROM SMTP_FICHIERS_ARL_RECUS"));
        QFile::remove(teletrans + QStringLiteral("F_000001.TXT"));
    }
}

// The returns the kit leaves: good ones and malformed ones, in one
// analysis. None crashes it, none is lost, and nothing is written outside
// the teletransmission directory (and its service-message folder).
TEST_F(Intranet, RetoursDuKit) {
    fichierEnAttente(7);
    const QString sujet =
        QStringLiteral("SV131000/") + kEmetteur + QStringLiteral("/20260201103000000123/00002");
    sql(QStringLiteral(
            "UPDATE FICHIER_RSS SET Info_Messagerie = ?, \"Nom Sauvegarde\" = '' WHERE IdAuto = 7"),
        {sujet});
    QFile::remove(teletrans + QStringLiteral("F_000007.TXT"));
    const QString dehors = racine.filePath(QStringLiteral("dehors"));
    EcrireFichierKit(dehors + QStringLiteral("/secret.TXT"), "secret");
    auto entete = [&](const QString& description, const QString& enReponseA = {}) {
        return (QStringLiteral("From: oct@santesurf.test\nTo: AB123\nSubject: SV/") + kEmetteur +
                QStringLiteral("/ARL\nContent-Type: Application/EDI-consent\nContent-Description: ") +
                description + QStringLiteral("\nIn-Reply-To: ") + enReponseA + u'\n')
            .toLatin1();
    };
    const QByteArray arl = "000ARL du lot 007";
    EcrireFichierKit(retours + QStringLiteral("ARL/ARL00001.TXT"), arl);
    EcrireFichierKit(retours + QStringLiteral("ARL/ARL00001.TXE"), entete(QStringLiteral("ARL/B2"), sujet));
    // No header: saved all the same, with no row of received acknowledgements.
    EcrireFichierKit(retours + QStringLiteral("RSP/RSP00002.TXT"), "000NOEMIE 531");
    // A name ending with "e" is a header: never processed, left alone.
    EcrireFichierKit(retours + QStringLiteral("RSP/RSP00003.ftpe"), "entete seule");
    // A name of less than four characters, a header that never ends its
    // line, another whose In-Reply-To comes before To (To is found inside).
    EcrireFichierKit(retours + QStringLiteral("ARL/A1"), "court");
    EcrireFichierKit(retours + QStringLiteral("ARL/AE"), "Content-Description: ARL/B2");
    EcrireFichierKit(retours + QStringLiteral("RSP/RSP00004.TXT"), "000quatre");
    EcrireFichierKit(retours + QStringLiteral("RSP/RSP00004.TXE"),
                     "In-Reply-To: rien\nTo: AB123\nContent-Description: RSP/NOEMIE\n");
    // A header far too large is no header.
    EcrireFichierKit(retours + QStringLiteral("RSP/RSP00005.TXT"), "000cinq");
    EcrireFichierKit(retours + QStringLiteral("RSP/RSP00005.TXE"), QByteArray(2 * 1024 * 1024, '\xff'));
    // A link to a file outside, a folder and a pipe under return names:
    // not returns, never read or removed.
    ASSERT_TRUE(
        QFile::link(dehors + QStringLiteral("/secret.TXT"), retours + QStringLiteral("ARL/LIEN.TXT")));
    QDir().mkpath(retours + QStringLiteral("ARL/DOSSIER.TXT"));
    ASSERT_EQ(mkfifo(QFile::encodeName(retours + QStringLiteral("RSP/TUBE.TXT")).constData(), 0600), 0);
    // The saved name taken by a link that leads outside: the next name.
    ASSERT_TRUE(
        QFile::link(dehors + QStringLiteral("/pris.RET"), teletrans + QStringLiteral("RSP000020.RET")));
    // Delivery reports: delivered (no line), failed for another emitter,
    // failed for this one (the file is known: it is given back to send).
    EcrireFichierKit(retours + QStringLiteral("ANR/ANR1.TXT"), "Action: delivered\nStatus: 2.0.0\n");
    EcrireFichierKit(retours + QStringLiteral("ANR/ANR2.TXT"), "Action: failed\n");
    EcrireFichierKit(retours + QStringLiteral("ANR/ANR2.TXE"), "Subject: SV131000/99999999999999/2026\n");
    EcrireFichierKit(retours + QStringLiteral("ANR/ANR3.TXT"),
                     "Action: FAILED\nSubject: " + sujet.toLatin1() + "\n");
    // Service messages: a file rejection; a virus one whose description is
    // none of the three keeps the kind of the one before.
    EcrireFichierKit(retours + QStringLiteral("MDS/MDS1.TXT"), "Fichier rejete");
    EcrireFichierKit(retours + QStringLiteral("MDS/MDS1.TXE"),
                     entete(QStringLiteral("SERVICE/REJET_FICHIER"), sujet));
    EcrireFichierKit(retours + QStringLiteral("VIR/VIR1.TXT"), "Virus");
    EcrireFichierKit(retours + QStringLiteral("VIR/VIR1.TXE"), entete(QStringLiteral("AUTRE")));
    const QStringList dehorsAvant = Contenu(dehors);

    const auto s = session();
    AnalyseReception_OCT_SANTESURF(*s);
    const QString rapport = s->affichage().rapport;
    EXPECT_TRUE(rapport.startsWith(QStringLiteral("Recupération de 10 Fichier(s) ")))
        << rapport.toStdString();
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("ARL000010.RET")), arl);
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("RSP000021.RET")), "000NOEMIE 531");
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("0.RET")), "court");
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("RSP000040.RET")), "000quatre");
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("RSP000050.RET")), "000cinq");
    // A row for each saved return that had a header (A1, ARL00001, RSP00004),
    // the acknowledgement's matched to file 7.
    EXPECT_EQ(
        lire(QStringLiteral("SELECT count(*) || ':' || sum(IdFichierAller) FROM SMTP_FICHIERS_ARL_RECUS")),
        QStringLiteral("3:7"))
        << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Message ARL/B2\r\n")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Rapport de Délivrance : \r\nPour Emetteur : "
                                                "99999999999999\r\n")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Rapport de Délivrance : FAILED\r\n")));
    EXPECT_FALSE(rapport.contains(QStringLiteral("delivered")));
    EXPECT_EQ(lire(QStringLiteral("SELECT TypeMessageService || ':' || CodeRejet FROM "
                                  "FICHIERS_MESSAGES_SERVICE ORDER BY TypeMessageService")),
              QStringLiteral("2:ARL,2:ARL"));
    // Handled files left the kit; the header-named file, the link, the
    // folder and the pipe stayed.
    QStringList restes;
    for (const QString& p : Contenu(retours))
        if (!QFileInfo(p).isDir() || p.endsWith(u".TXT")) restes << p.mid(retours.size());
    EXPECT_EQ(restes, (QStringList{QStringLiteral("ARL/DOSSIER.TXT"), QStringLiteral("ARL/LIEN.TXT"),
                                   QStringLiteral("RSP/RSP00003.ftpe"), QStringLiteral("RSP/TUBE.TXT")}));
    EXPECT_EQ(Contenu(dehors), dehorsAvant);
    EXPECT_EQ(LireFichierKit(dehors + QStringLiteral("/secret.TXT")), "secret");
    // The file the failed delivery gave back has no backup to send again.
    EXPECT_TRUE(rapport.contains(QStringLiteral("Re-emission impossible"))) << rapport.toStdString();
}

TEST_F(Intranet, RetoursSansRepertoireSesam) {
    kitIni({QStringLiteral("Utilisateur=") + kUtilisateur, QStringLiteral("RepertoireSesam=   ")});
    const auto s = session();
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("Répertoire Sesam invalide dans ZAZUZIZUR "),
                           QStringLiteral("Anomalie Fonction de recherche des Retours"));
    AnalyseReception_OCT_SANTESURF(*s);
    EXPECT_EQ(s->affichage().rapport, QStringLiteral("Répertoire Sesam invalide dans ZAZUZIZUR \r\n"));
    EXPECT_TRUE(s->RapportReponse.isEmpty());
}

TEST_F(Intranet, CentNomsPrisDonnentLeSuivant) {
    for (int i = 0; i < 100; ++i)
        EcrireFichierKit(teletrans + QStringLiteral("ARL00001") + QString::number(i) + QStringLiteral(".RET"),
                         "x");
    EXPECT_EQ(NomRetourOCT(teletrans, QStringLiteral("ARL00001.TXT"), QStringLiteral("RET")),
              QStringLiteral("ARL00001100.RET"));
}
