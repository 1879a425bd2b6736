// Network kind 8, the SanteSurf Mailer, over the component's stand-in
// (libSmtpSanteSurf.so) and a mailer folder of the test's own: its stored
// settings, the send judged by the lot file leaving, the returns the
// acceptance leaves, and a whole session.
#include "ContexteTransmission.h"
#include "foundation/Cp1252.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportSanteSurf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kEmetteur = QStringLiteral("75101234500001");

struct ComposantSanteSurf : ::testing::Test, ContexteTransmission {
    QTemporaryDir racine;
    QString mailer;

    ComposantSanteSurf() : ContexteTransmission(kEmetteur) {}
    void SetUp() override {
        c.ctx.requete.TypeTransmission = 8;
        mailer = racine.filePath(QStringLiteral("mailer")) + u'/';
        QDir().mkpath(mailer);
        qputenv("CARVONEL_BIBLIOTHEQUE_SMTP_SANTESURF", CARVONEL_PROGDIR "/libSmtpSanteSurf.so");
        qputenv("CARVONEL_SMTP_SANTESURF", mailer.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("CARVONEL_SMTP_SANTESURF"); }
    void pannes(const QByteArray& membres) { EcrireFichierKit(mailer + QStringLiteral("pannes"), membres); }
    QByteArray fichierEnAttente(int id, const QString& mode = QStringLiteral("0")) {
        return fichierRssEnAttente(id, kEmetteur, mode);
    }
    std::unique_ptr<SessionTransmission> session() {
        auto s = std::make_unique<SessionTransmission>(
            c.ctx, [](std::int32_t type) { return type == 8 ? TransportMailerSanteSurf() : nullptr; });
        s->charger();
        s->activer();
        return s;
    }
    QString retours(const SessionTransmission& s) {
        return teletrans + s.parametres.NoIdentificationPS.right(9) + u'/';
    }
    QString reponse() { return cp1252::decoder(c.fichier(QStringLiteral("B_XMD.REP"))); }
};

} // namespace

TEST_F(ComposantSanteSurf, ReglagesDuComposant) {
    const auto s = session();
    EXPECT_EQ(s->affichage().titre, QStringLiteral("Transferts par le Réseau SANTESURF (SanteSurf Mailer)"));
    // Nothing stored yet: the three fields are emptied.
    s->reseau = {QStringLiteral("x"),
                 QStringLiteral("smtp"),
                 QStringLiteral("pop"),
                 QStringLiteral("bal"),
                 QStringLiteral("mp"),
                 QStringLiteral("mail"),
                 QString()};
    ASSERT_TRUE(LireParametresSanteSurf(*s));
    EXPECT_TRUE(s->reseau.LoginPOP3.isEmpty() && s->reseau.ConnexionDistante.isEmpty() &&
                s->reseau.ServeurPOP3.isEmpty() && s->reseau.E_Mail.isEmpty());
    // An empty connection name is stored as the router.
    const QString id = s->parametres.NoIdentificationPS;
    ASSERT_TRUE(MAJ_ParametresSanteSurf(c.ctx, id, c.ctx.requete.RepEchange, QString(),
                                        QStringLiteral("bal.été"), QStringLiteral("secret")));
    ASSERT_TRUE(LireParametresSanteSurf(*s));
    EXPECT_EQ(s->reseau.ConnexionDistante, QStringLiteral("Routeur Internet"));
    EXPECT_EQ(s->reseau.LoginPOP3, QStringLiteral("bal.été"));
    EXPECT_EQ(s->reseau.MotdePassePOP3, QStringLiteral("secret"));
    EXPECT_TRUE(QFile::exists(mailer + QStringLiteral("Trace_SMTP_Santesurf.log")));
    // A refused store is a failure.
    pannes("Init\n");
    EXPECT_FALSE(MAJ_ParametresSanteSurf(c.ctx, id, c.ctx.requete.RepEchange, QString(), QStringLiteral("b"),
                                         QStringLiteral("m")));
    EXPECT_EQ(VersionSanteSurf(),
              QStringLiteral("Version de l'API SMTP_SanteSurf : Smtp_SanteSurf 1.0 (Carvonel stand-in)"));
}

TEST_F(ComposantSanteSurf, EnvoiJugeParLeDepartDuFichier) {
    struct Cas {
        const char* nom;
        QString mode;
        QByteArray pannes;
        bool envoye;
        QString rapport;
    };
    int id = 1;
    for (const Cas& k : {
             Cas{"réel", QStringLiteral("0"), "", true,
                 QStringLiteral("Transmis vers 01751@751.01.cpam.test\r\n")},
             Cas{"test", QStringLiteral("2"), "", true, QStringLiteral("01751@751.01.cpam.test (mode test)")},
             // The component kept the file: not sent, whatever it answered.
             Cas{"refusé", QStringLiteral("0"), "Envoyer\n", false,
                 QStringLiteral("Problème de transmission de ")},
         }) {
        pannes(k.pannes);
        const QByteArray contenu = fichierEnAttente(id);
        sql(QStringLiteral("UPDATE FICHIER_RSS SET ModeFichier = ? WHERE IdAuto = ?"), {k.mode, id});
        const auto s = session();
        const int index = static_cast<int>(s->FichiersAEmettre.size()) - 1;
        ASSERT_GE(index, 0) << k.nom;
        const QString nom = s->FichiersAEmettre.at(index).NomFichier;
        EXPECT_EQ(Envoi_Message_SMTP_SANTESURF(*s, index), k.envoye) << k.nom;
        // Put back for the session's backup either way; the working copy never stays.
        EXPECT_EQ(LireFichierKit(teletrans + nom), contenu) << k.nom;
        EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("FichierTrans.000"))) << k.nom;
        EXPECT_EQ(QFile::exists(mailer + QStringLiteral("envoi/") + nom), k.envoye) << k.nom;
        EXPECT_TRUE((s->RapportReponse + s->affichage().rapport).contains(k.rapport))
            << k.nom << ' ' << s->affichage().rapport.toStdString();
        if (k.envoye) {
            const QString entete =
                QString::fromLatin1(LireFichierKit(mailer + QStringLiteral("envoi/") + nom + ".entete"));
            EXPECT_TRUE(
                entete.contains(k.mode == u"2" ? QStringLiteral("Mode: TEST") : QStringLiteral("Mode: REEL")))
                << entete.toStdString();
            EXPECT_EQ(s->zones.ContentDescription,
                      k.mode == u"2" ? QStringLiteral("FSETEST/B2") : QStringLiteral("FSE/B2"));
        }
        QFile::remove(teletrans + nom);
        sql(QStringLiteral("DELETE FROM FICHIER_RSS"));
        ++id;
    }
}

TEST_F(ComposantSanteSurf, RetoursDeLAcceptation) {
    auto s = session();
    // No return at all: one line, nothing removed.
    AnalyseReception_SMTP_SANTESURF(*s);
    EXPECT_TRUE(
        s->affichage().rapport.contains(QStringLiteral("Examen Repertoires Retours : Pas de Fichiers ")));

    const QString ext = s->parametres.ExtensionRetour;
    const QString bal =
        mailer + QStringLiteral("retours/") + s->parametres.NoIdentificationPS.right(9) + u'/';
    const QString entete =
        QStringLiteral("From: oct@santesurf.test\r\nTo: bal\r\nSubject: SV/") + kEmetteur +
        QStringLiteral("\r\nContent-Type: Application/EDI-consent\r\nContent-Description: %1\r\n");
    EcrireFichierKit(bal + QStringLiteral("ARL/ARL123"), "000ARL");
    EcrireFichierKit(bal + QStringLiteral("ARL/E_ARL123"), entete.arg(QStringLiteral("ARL/B2")).toLatin1());
    // The first name is taken: the next counter.
    EcrireFichierKit(teletrans + QStringLiteral("ARL1230.") + ext, "déjà là");
    EcrireFichierKit(bal + QStringLiteral("RSP/RSP9"), "000NOEMIE");
    // A failed delivery for another emitter: reported, not given back.
    EcrireFichierKit(bal + QStringLiteral("ANR/ANR1"), "Action: Failed\r\n");
    EcrireFichierKit(bal + QStringLiteral("ANR/E_ANR1"), "Subject: SV131000/99999999999999/2026\r\n");
    EcrireFichierKit(bal + QStringLiteral("VIR/VIR1"), "virus");
    EcrireFichierKit(bal + QStringLiteral("MDS/MDS1"), "Fichier rejete");
    EcrireFichierKit(bal + QStringLiteral("MDS/E_MDS1"),
                     entete.arg(QStringLiteral("SERVICE/REJET_FICHIER")).toLatin1());
    AnalyseReception_SMTP_SANTESURF(*s);
    const QString rapport = s->affichage().rapport;
    EXPECT_TRUE(rapport.contains(QStringLiteral("Fin Recup 5 Fichier(s) "))) << rapport.toStdString();
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("ARL1231.") + ext), "000ARL");
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("ARL1230.") + ext), "déjà là");
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("RSP90.") + ext), "000NOEMIE");
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Message ARL/B2")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Message RSP")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Rapport de Délivrance : ")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Pour Emetteur : 99999999999999"))) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Message SERVICE/REJET_FICHIER")));
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM SMTP_FICHIERS_ARL_RECUS")), QStringLiteral("1"));
    // Everything handled left the returns folder, headers included.
    const QDir d(retours(*s));
    for (const char* genre : {"ARL", "RSP", "ANR", "MDS", "VIR"})
        EXPECT_TRUE(QDir(d.filePath(genre)).entryList(QDir::Files).isEmpty()) << genre;
}

TEST_F(ComposantSanteSurf, SessionComplete) {
    fichierEnAttente(3);
    // The login refused: the session stops after the disconnection and
    // the file keeps waiting.
    {
        pannes("Login\n");
        const auto s = session();
        s->reseau.LoginPOP3 = QStringLiteral("bal");
        c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Fonction LOGIN a echouée"));
        s->ok();
        EXPECT_TRUE(s->affichage().okActif);
        EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000003.TXT")));
    }
    pannes("");
    const auto s = session();
    ASSERT_FALSE(s->affichage().fermee) << reponse().toStdString();
    EXPECT_EQ(s->reseau.LoginPOP3, QStringLiteral("bal")); // stored by the first session
    EcrireFichierKit(mailer + QStringLiteral("retours/") + s->parametres.NoIdentificationPS.right(9) +
                         QStringLiteral("/RSP/RSP1"),
                     "000NOEMIE");
    s->ok();
    const QString rep = reponse();
    EXPECT_TRUE(rep.startsWith(QStringLiteral("ERR0000"))) << rep.toStdString();
    EXPECT_TRUE(rep.contains(QStringLiteral("Fichier F_000003.TXT Transmis vers"))) << rep.toStdString();
    EXPECT_TRUE(QFile::exists(mailer + QStringLiteral("envoi/F_000003.TXT")));
    EXPECT_NE(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE IdAuto = 3")),
              QStringLiteral("00000000"));
}
