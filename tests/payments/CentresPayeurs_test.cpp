// The host's import of paying centres (B_PRO.PAR): lines skipped, fields
// cut and trimmed, the whole file or nothing, the answers and the file's
// deletion; a file that is no regular file is not read. The host's other
// parameter files of the payments (B_FAC.PAR, B_FSP.PAR) are read alike:
// a link, binary or UTF-16 is refused, never taken as values.
#include "receipts/BaseRecettesTest.h"

#include "foundation/Cp1252.h"
#include "payments/CentresPayeurs.h"
#include "payments/EntreesFSP.h"
#include "payments/SeriePaiements.h"
#include "payments/ValidationPaiements.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/TropPercus.h"
#include "support/OctetsFichier.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using dialogues::Reponse;
using test::ecrireOctets;
using test::lireOctets;

struct PostePRO : test::PosteRecettes {
    ServicesRecettes s{recettes, bases, requete, horloge, *ihm, communs};
    QString par() const { return dossier.filePath(kFichierParamsPRO); }
    QByteArray reponse() const { return lireOctets(dossier.filePath(kFichierReponsePRO)); }
    void ecrire(const QString& texte) const { ecrireOctets(par(), cp1252::encoder(texte)); }
    int centres() const { return sql(QStringLiteral("SELECT COUNT(*) FROM CENTRES_PAYEURS")).toInt(); }
};

QByteArray ligne(const QString& texte) {
    return cp1252::encoder(texte + QStringLiteral("\r\n"));
}

TEST(CentresPayeurs, TroisLignesUneRetenue) {
    PostePRO p;
    p.ecrire(QStringLiteral(
        "\r\n   |1 rue A|||||||\r\nCPAM de l'Yonne |  2 rue B | bât. C|89000|Auxerre|0386|0387|"
        "891|ligne 1&&ligne 2|en trop\r\n"));
    QString reponse;
    EXPECT_TRUE(ImportPRO(p.s, reponse));
    EXPECT_EQ(reponse, kReponseImportPRO);
    EXPECT_EQ(p.reponse(), ligne(kReponseImportPRO));
    EXPECT_FALSE(QFile::exists(p.par()));
    EXPECT_EQ(p.centres(), 1);
    EXPECT_EQ(
        p.sql(
            QStringLiteral("SELECT Nom || '/' || Adr1 || '/' || Adr2 || '/' || CP || '/' || Ville || '/' || "
                           "Tel || '/' || Fax || '/' || NumCTRE || '/' || Notes FROM CENTRES_PAYEURS")),
        QStringLiteral("CPAM de l'Yonne/2 rue B/bât. C/89000/Auxerre/0386/0387/891/ligne 1\r\nligne 2"));
}

TEST(CentresPayeurs, ChampsCoupesEtTexteTelQuel) {
    const struct {
        QString ligne;
        QString nom;
        QString cp;
    } cas[] = {
        {QString(120, u'N') + QStringLiteral("|||1234567"), QString(100, u'N'), QStringLiteral("12345")},
        {QStringLiteral("Seul"), QStringLiteral("Seul"), QString()},
        {QStringLiteral("<b>\"X\"</b>'; DROP TABLE CENTRES_PAYEURS; --"),
         QStringLiteral("<b>\"X\"</b>'; DROP TABLE CENTRES_PAYEURS; --"), QString()},
    };
    for (const auto& c : cas) {
        PostePRO p;
        p.ecrire(c.ligne);
        EXPECT_EQ(ImporterCentresPayeurs(p.s, p.par()), 1);
        EXPECT_EQ(p.sql(QStringLiteral("SELECT Nom FROM CENTRES_PAYEURS")), c.nom);
        EXPECT_EQ(p.sql(QStringLiteral("SELECT IFNULL(CP, '') FROM CENTRES_PAYEURS")), c.cp);
    }
    // Notes longer than their bound are cut there.
    const CentrePayeur c =
        DecouperLigneCentre(QStringLiteral("A||||||||") + QString(kLongueurMaxNotes + 50, u'x'));
    EXPECT_EQ(c.Notes.size(), kLongueurMaxNotes);
}

TEST(CentresPayeurs, FichierVide) {
    PostePRO p;
    p.ecrire({});
    QString reponse;
    EXPECT_TRUE(ImportPRO(p.s, reponse));
    EXPECT_EQ(p.reponse(), ligne(kReponseImportPRO));
    EXPECT_FALSE(QFile::exists(p.par()));
    EXPECT_EQ(p.centres(), 0);
}

// Two rows refused: nothing of the file is kept, the box counts every
// refused row, the file goes all the same.
TEST(CentresPayeurs, LigneRefuseeToutAnnule) {
    PostePRO p;
    p.executer(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON CENTRES_PAYEURS WHEN NEW.Nom LIKE "
                              "'REFUS%' BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    p.ecrire(QStringLiteral("Premier\r\nREFUS\r\nTroisième\r\nREFUS 2\r\n"));
    p.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("2 erreur(s) survenue(s) lors de l'enregistrement des données dans la "
                       "base.\r\nTraitement annulé."),
        QStringLiteral("Enregistrement des centres payeurs"));
    QString reponse;
    EXPECT_TRUE(ImportPRO(p.s, reponse));
    EXPECT_EQ(p.reponse(), ligne(kReponseEchecPRO));
    EXPECT_FALSE(QFile::exists(p.par()));
    EXPECT_EQ(p.centres(), 0);
}

// Junk of more lines than any directory holds: refused whole with a box
// that says why, nothing added, the failure answered, the file left.
TEST(CentresPayeurs, TropDeLignesRefuse) {
    PostePRO p;
    QByteArray junk;
    for (int i = 0; i <= kLignesMaxPRO; ++i)
        junk += "x\r\n";
    ecrireOctets(p.par(), junk);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("compte plus de 10000 lignes"),
                           QStringLiteral("Ouverture du fichier de données"));
    QString reponse;
    EXPECT_TRUE(ImportPRO(p.s, reponse));
    EXPECT_EQ(p.reponse(), ligne(kReponseEchecPRO));
    EXPECT_EQ(p.centres(), 0);
    EXPECT_TRUE(QFile::exists(p.par()));
}

// No file: the failure answer waits for the window. A file that is no
// regular file is neither read nor deleted.
TEST(CentresPayeurs, SansFichierOuPasUnFichier) {
    PostePRO p;
    QString reponse;
    EXPECT_FALSE(ImportPRO(p.s, reponse));
    EXPECT_EQ(p.reponse(), ligne(kReponseAbandonPRO));

    ASSERT_EQ(mkfifo(p.par().toLocal8Bit().constData(), 0600), 0);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur N° "),
                           QStringLiteral("Ouverture du fichier de données"));
    EXPECT_TRUE(ImportPRO(p.s, reponse));
    EXPECT_EQ(p.reponse(), ligne(kReponseEchecPRO));
    EXPECT_TRUE(QFileInfo(p.par()).exists());
    EXPECT_EQ(p.centres(), 0);
}

// The three files × a good text, binary, UTF-16 and a link to a good text:
// only the good text fills the values; PRO answers its failure, and the
// others are refused with its box.
TEST(CentresPayeurs, FichiersDeLHoteLusEnTexte) {
    const struct {
        const char* nom;
        QByteArray bon;
    } fichiers[] = {
        {"FAC", "DUPONT\r\n123\r\nC\r\nCB\r\n"},
        {"PRO", "DUPONT|1 rue A\r\n"},
        {"FSP", "NomPatientPmt=DUPONT\r\n"},
    };
    enum class Genre { Bon, Binaire, Utf16, Lien };
    for (const auto& f : fichiers) {
        for (const Genre g : {Genre::Bon, Genre::Binaire, Genre::Utf16, Genre::Lien}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(f.nom)).arg(int(g)).toStdString());
            PostePRO p;
            const QString chemin = p.dossier.filePath(QStringLiteral("B_%1.PAR").arg(QLatin1String(f.nom)));
            if (g == Genre::Lien) {
                const QString cible = p.dossier.filePath(QStringLiteral("cible.txt"));
                ecrireOctets(cible, f.bon);
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(cible).constData(), QFile::encodeName(chemin).constData()),
                    0);
            } else if (g == Genre::Utf16) {
                const QString texte = QString::fromLatin1(f.bon);
                ecrireOctets(chemin,
                             QByteArray("\xFF\xFE") +
                                 QByteArray(reinterpret_cast<const char*>(texte.utf16()), texte.size() * 2));
            } else {
                ecrireOctets(chemin, g == Genre::Binaire ? f.bon + QByteArray("\x01\x02\0x", 4) : f.bon);
            }
            const bool bon = g == Genre::Bon;
            const QString nom = QString::fromLatin1(f.nom);
            // The payment windows' files are refused before any window.
            if (nom != u"PRO") {
                if (!bon)
                    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur N° 75"),
                                           QStringLiteral("Ouverture du fichier de données"));
                EXPECT_EQ(ParametresHoteRefuses(*p.ihm, chemin), !bon);
            }
            if (nom == u"FAC") {
                ParamsFAC params;
                EXPECT_EQ(LireParamsFAC(chemin, params), bon);
                EXPECT_EQ(params.NomPatientFAC, bon ? QStringLiteral("DUPONT") : QString());
            } else if (nom == u"FSP") {
                EntreesPaiementFS entrees;
                FeuilleSoinsPaiement feuille;
                EXPECT_EQ(LireEntreesFSP(chemin, entrees, feuille), bon);
                EXPECT_EQ(entrees.NomPatientPmt, bon ? QStringLiteral("DUPONT") : QString());
            } else {
                if (!bon)
                    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur N° "),
                                           QStringLiteral("Ouverture du fichier de données"));
                QString reponse;
                EXPECT_TRUE(ImportPRO(p.s, reponse));
                EXPECT_EQ(p.reponse(), ligne(bon ? kReponseImportPRO : kReponseEchecPRO));
                EXPECT_EQ(p.centres(), bon ? 1 : 0);
            }
        }
    }
}

} // namespace
