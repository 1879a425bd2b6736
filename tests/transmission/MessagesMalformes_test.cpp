// Bad input from the network: a mailbox of malformed entries (broken MIME,
// huge headers, attachment names that climb out of the folder, NUL bytes,
// wrong encodings, truncated base64) through the mailbox analysis. Nothing
// may crash, no file may be written outside the teletransmission folder, a
// waiting lot file stays as it was, and each entry is either stored and
// deleted or left and reported.
#include "ContexteTransmission.h"
#include "foundation/Cp1252.h"
#include "support/Graine.h"
#include "transmission/AnalyseReception.h"
#include "transmission/SessionTransmission.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

const QString kEmetteur = QStringLiteral("75101234500001");

struct BoiteMemoire : BoiteAuxLettres {
    QList<QByteArray> entrees;
    QList<std::int32_t> effacees;
    std::int32_t nombre() override { return static_cast<std::int32_t>(entrees.size()); }
    std::optional<QByteArray> lire(std::int32_t n) override { return entrees.value(n - 1); }
    bool effacer(std::int32_t n) override {
        effacees << n;
        return true;
    }
};

QByteArray Entete(const QByteArray& sujet, const QByteArray& suite = {}) {
    return "From: assureur@carvonel.test\r\nTo: poste@carvonel.test\r\nSubject: " + sujet + "\r\n" + suite;
}

// Malformed entries, each a kind of fault; the draw varies the bytes.
QList<QByteArray> Entrees(QRandomGenerator& g) {
    const QByteArray sv = "SV/" + kEmetteur.toLatin1() + "/ARL/00001/001";
    QList<QByteArray> l;
    const QList<QByteArray> noms = {"../../../evil.txt",
                                    "..\\..\\F_000001.TXT",
                                    "/etc/passwd",
                                    "F_000001.TXT",
                                    QByteArray("nul\0nom.txt", 11),
                                    "=?utf-8?B?Li4vLi4vZXZpbA==?=",
                                    ".cache",
                                    QByteArray(300, 'n')};
    for (int k = 0; l.size() < 120; ++k) {
        const QByteArray nom = noms.at(k % noms.size());
        const QByteArray alea = [&g] {
            QByteArray b(static_cast<qsizetype>(g.bounded(1, 400)), '\0');
            for (char& c : b)
                c = static_cast<char>(g.bounded(256));
            return b;
        }();
        switch (k % 12) {
        case 0: // boundary never closed, never opened
            l << Entete(sv, "Content-Type: multipart/mixed; "
                            "boundary=\"x\"\r\n\r\n--y\r\nContent-Description: ARL/B2\r\n\r\n000" +
                                alea);
            break;
        case 1: // the attachment's name climbs out of the folder
            l << Entete(sv,
                        "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: "
                        "application/x; name=\"" +
                            nom + "\"\r\nContent-Disposition: attachment; filename=\"" + nom +
                            "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Description: ARL/B2\r\n\r\n" +
                            QByteArray("000 ARL").toBase64() + "\r\n--b--\r\n");
            break;
        case 2: // a huge header
            l << Entete(sv, "X-Long: " + QByteArray(200000 + static_cast<int>(g.bounded(1000)), 'h') +
                                "\r\n\r\nx");
            break;
        case 3: // NUL bytes everywhere
            l << Entete(QByteArray("SV/\0\0", 5) + alea, QByteArray("\r\n\0\0\0", 5) + alea);
            break;
        case 4: // wrong encodings
            l << Entete(
                "=?x-inconnu?Q?SV=2F" + kEmetteur.toLatin1() + "?=",
                "Content-Type: text/plain; charset=klingon\r\nContent-Transfer-Encoding: x-bogus\r\n\r\n" +
                    alea);
            break;
        case 5: // truncated base64 in a service message
            l << Entete(
                "SV/" + kEmetteur.toLatin1() + "/SERVICE/00001/2101",
                "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Transfer-Encoding: "
                "base64\r\nContent-Description: SERVICE/REJET_VIRUS\r\nContent-Type: text/plain; name=\"" +
                    nom + "\"\r\n\r\nRmljaGllciBu=\r\n=A");
            break;
        case 6: // deep nesting
        {
            QByteArray m = Entete(sv, "Content-Type: multipart/mixed; boundary=b0\r\n\r\n");
            for (int i = 0; i < 40; ++i)
                m += "--b" + QByteArray::number(i) + "\r\nContent-Type: multipart/mixed; boundary=b" +
                     QByteArray::number(i + 1) + "\r\n\r\n";
            l << m + alea;
            break;
        }
        case 7: // a non-delivery notice with broken quoting
            l << Entete("Undelivered Mail Returned to Sender",
                        "\r\nSubject: SV131000/" + kEmetteur.toLatin1().left(5) + "\r\nSubject:" + alea);
            break;
        case 8: // a delivery report without its fields
            l << Entete("Return Receipt",
                        "Content-Type: multipart/report; report-type=delivery-status; "
                        "boundary=r\r\n\r\n--r\r\nContent-Type: message/delivery-status\r\n\r\n"
                        "Original-Envelope-ID: \r\nAction:\r\n--r");
            break;
        case 9: // only random bytes
            l << alea;
            break;
        case 10: // an empty entry
            l << QByteArray();
            break;
        default: // the part has neither description nor content
            l << Entete(sv, "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\n--b--\r\n");
            break;
        }
    }
    return l;
}

QStringList Arborescence(const QString& racine) {
    QStringList l;
    QDirIterator it(racine, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        l << it.next();
    l.sort();
    return l;
}

} // namespace

TEST(MessagesMalformes, CentVingtEntreesSansDegat) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator g(graine);

    ContexteTransmission t(kEmetteur, QStringLiteral("a/b/teletrans"));
    ContexteCartes& c = t.c;
    const QString& teletrans = t.teletrans;
    const QByteArray lot = "00000" + kEmetteur.toLatin1() + "lot en attente";
    c.ecrire(QStringLiteral("a/b/teletrans/F_000001.TXT"), lot);

    SessionTransmission s(c.ctx, {});
    s.charger();
    s.activer();
    const QStringList avantDehors = Arborescence(c.chemin(QStringLiteral("a")));
    const QStringList racineAvant =
        QDir(c.chemin(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    BoiteMemoire boite;
    boite.entrees = Entrees(g);
    ASSERT_GE(boite.entrees.size(), 100);
    AnalyseReception_INTSTD(s, boite);

    EXPECT_EQ(c.fichier(QStringLiteral("a/b/teletrans/F_000001.TXT")), lot);
    // Nothing new outside the teletransmission folder.
    for (const QString& p : Arborescence(c.chemin(QStringLiteral("a"))))
        if (!p.startsWith(teletrans)) {
            EXPECT_TRUE(avantDehors.contains(p)) << p.toStdString();
        }
    for (const QString& n : QDir(c.chemin(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_TRUE(racineAvant.contains(n) || n == u"B_XMD.REP") << n.toStdString();
    // Inside it, only return files, the service-message folder and nothing
    // named after an attachment.
    for (const QString& p : Arborescence(teletrans)) {
        const QString nom = p.mid(teletrans.size());
        EXPECT_TRUE(nom == u"F_000001.TXT" || nom.startsWith(u"Aint") || nom.startsWith(u"Rint") ||
                    nom.startsWith(u"Zint") || nom.startsWith(u"SRV_") ||
                    nom.startsWith(kDossierMessagesIllisibles))
            << nom.toStdString();
    }
    // Each entry of this emitter that carried something storable went; the
    // others are reported and stay.
    EXPECT_FALSE(boite.effacees.isEmpty());
    EXPECT_LT(boite.effacees.size(), boite.entrees.size());
    EXPECT_TRUE(
        s.RapportReponse.contains(QStringLiteral("La B.A.L. contient un Message qui ne concerne pas")));
}

TEST(MessagesMalformes, StockageImpossible_EntreeGardee) {
    ContexteTransmission t(kEmetteur);
    ContexteCartes& c = t.c;
    const QString& teletrans = t.teletrans;
    SessionTransmission s(c.ctx, {});
    s.charger();
    s.activer();
    // The service messages' table is gone: the message cannot be stored.
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.executer(QStringLiteral("DROP TABLE FICHIERS_MESSAGES_SERVICE")).ok());
    BoiteMemoire boite;
    boite.entrees << Entete("SV/" + kEmetteur.toLatin1() + "/SERVICE/00001/2101",
                            "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Description: "
                            "SERVICE/REJET_FICHIER\r\n\r\nFichier rejete\r\n--b--\r\n");
    AnalyseReception_INTSTD(s, boite);
    EXPECT_TRUE(boite.effacees.isEmpty());
    EXPECT_TRUE(s.RapportReponse.contains(QStringLiteral("Enregistrement du message de service impossible")));
    // The text waits beside for the next session, which writes it again.
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("SRVTempo")));
}

// A return of this emitter that cannot be read whole is kept as it came in
// the folder of unreadable messages, reported in the answer and transf.log,
// and only then leaves the mailbox; read in part, what was read is stored
// beside it.
TEST(MessagesMalformes, RetourIllisibleConserveEntierAvantEffacement) {
    ContexteTransmission t(kEmetteur);
    ContexteCartes& c = t.c;
    const QString& teletrans = t.teletrans;
    SessionTransmission s(c.ctx, {});
    s.charger();
    s.activer();
    const QByteArray sv = "SV/" + kEmetteur.toLatin1() + "/ARL/00001/001";
    const QByteArray piece =
        "Content-Type: application/EDI-consent; name=ARL.TXT\r\nContent-Transfer-Encoding: "
        "base64\r\nContent-Description: ARL/B2\r\n\r\n";
    const QByteArray bon = QByteArray("000 ARL LOT 001 ACCEPTE").toBase64();
    QByteArray imbrique = Entete(sv, "Content-Type: multipart/mixed; boundary=b0\r\n\r\n");
    for (int i = 0; i < 200; ++i)
        imbrique += "--b" + QByteArray::number(i) + "\r\nContent-Type: multipart/mixed; boundary=b" +
                    QByteArray::number(i + 1) + "\r\n\r\n";
    imbrique += "--b200\r\n" + piece + bon + "\r\n--b200--\r\n";
    struct Cas {
        const char* nom;
        QByteArray entree;
        bool lueEnPartie;
    };
    const Cas cas[] = {
        {"base64 en déchets",
         Entete(sv, "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n" + piece +
                        "!!#% ceci n'est pas du base64 ~~\r\n--b--\r\n"),
         false},
        {"limite absente",
         Entete(sv, "Content-Type: multipart/mixed; boundary=\"absente\"\r\n\r\n--autre\r\n" + piece + bon +
                        "\r\n--autre--\r\n"),
         false},
        {"200 parties imbriquées", imbrique, false},
        {"une partie lue, une illisible",
         Entete(sv, "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n" + piece + bon + "\r\n--b\r\n" +
                        piece + "@@@@\r\n--b--\r\n"),
         true},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        QDir(teletrans + kDossierMessagesIllisibles).removeRecursively();
        for (const QString& n : QDir(teletrans).entryList({QStringLiteral("Aint*")}, QDir::Files))
            QFile::remove(teletrans + n);
        s.RapportReponse.clear();
        BoiteMemoire boite;
        boite.entrees << k.entree;
        AnalyseReception_INTSTD(s, boite);
        const QStringList gardes =
            QDir(teletrans + kDossierMessagesIllisibles).entryList(QDir::Files | QDir::NoDotAndDotDot);
        ASSERT_EQ(gardes.size(), 1) << s.RapportReponse.toStdString();
        QFile f(teletrans + kDossierMessagesIllisibles + u'/' + gardes.first());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), k.entree) << "le message brut, entier";
        EXPECT_EQ(boite.effacees, QList<std::int32_t>{1}) << "effacé une fois conservé";
        EXPECT_TRUE(s.RapportReponse.contains(QStringLiteral("Message illisible conservé entier : ")))
            << s.RapportReponse.toStdString();
        EXPECT_EQ(!QDir(teletrans).entryList({QStringLiteral("Aint*")}, QDir::Files).isEmpty(),
                  k.lueEnPartie);
    }
    QFile log(c.ctx.requete.RepTrace + QStringLiteral("transf.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(cp1252::decoder(log.readAll()).count(QStringLiteral("Message illisible conservé entier : ")),
              static_cast<qsizetype>(std::size(cas)));
}
