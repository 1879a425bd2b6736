// Outside files read whole only when they are regular files of a sensible
// size, and answer or trace files never written through a link.
#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"

#include "support/OctetsFichier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using test::ecrireOctets;
using test::lireOctets;

namespace {

struct FichierBorneTest : ::testing::Test {
    QTemporaryDir dossier;
    QString chemin(const char* nom) const { return dossier.filePath(QString::fromLatin1(nom)); }
    QByteArray natif(const char* nom) const { return QFile::encodeName(chemin(nom)); }
};

TEST_F(FichierBorneTest, SeulUnFichierOrdinaireDeTailleRaisonnableEstLu) {
    ecrireOctets(chemin("ordinaire"), "041:0\r\n");
    ecrireOctets(chemin("gros"), QByteArray(2000, 'x'));
    ASSERT_EQ(::mkfifo(natif("tube").constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", natif("zero").constData()), 0);
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("dossier")));
    struct Cas {
        const char* nom;
        RefusFichier refus;
    };
    const Cas cas[] = {
        {"ordinaire", RefusFichier::Aucun},      {"gros", RefusFichier::TropGrand},
        {"tube", RefusFichier::PasUnFichier},    {"zero", RefusFichier::PasUnFichier},
        {"dossier", RefusFichier::PasUnFichier}, {"absent", RefusFichier::Absent},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        RefusFichier refus = RefusFichier::Illisible;
        const auto lu = LireFichierBorne(chemin(c.nom), 1000, &refus);
        EXPECT_EQ(refus, c.refus);
        EXPECT_EQ(lu.has_value(), c.refus == RefusFichier::Aucun);
        // The line reader of the exchange files neither blocks nor reads them.
        FichierLignes lignes(chemin(c.nom));
        EXPECT_EQ(lignes.estOuvert(), c.refus == RefusFichier::Aucun || c.refus == RefusFichier::TropGrand);
    }
    EXPECT_EQ(*LireFichierBorne(chemin("ordinaire")), QByteArray("041:0\r\n"));
}

// A path a peer hands over must name the file itself: a link to a regular
// file is refused when links are, read when they are followed.
TEST_F(FichierBorneTest, UnLienRefuseNEstPasLu) {
    ecrireOctets(chemin("ordinaire"), "ticket");
    ASSERT_EQ(::symlink(natif("ordinaire").constData(), natif("lien").constData()), 0);
    RefusFichier refus = RefusFichier::Aucun;
    EXPECT_EQ(LireFichierBorne(chemin("lien"), 1000, &refus, Liens::Refuses), std::nullopt);
    EXPECT_EQ(refus, RefusFichier::PasUnFichier);
    EXPECT_EQ(LireFichierBorne(chemin("ordinaire"), 1000, &refus, Liens::Refuses), QByteArray("ticket"));
    EXPECT_EQ(LireFichierBorne(chemin("lien"), 1000, &refus), QByteArray("ticket"));
}

// What the host hands over is read only as his own text: a link (even to a
// readable text file), something that is no regular file, a file over the
// bound, binary or UTF-16 is refused whole, for the bytes, the lines and
// the line-by-line reader alike.
TEST_F(FichierBorneTest, UnFichierDeLHoteEstSonPropreTexte) {
    ecrireOctets(chemin("texte"), "C;consultation\r\n\tV , CS\r\n");
    ecrireOctets(chemin("dehors"), "MARQUEUR\r\n");
    ASSERT_EQ(::symlink(natif("dehors").constData(), natif("lien").constData()), 0);
    ASSERT_EQ(::symlink(natif("absente").constData(), natif("lien mort").constData()), 0);
    ASSERT_EQ(::mkfifo(natif("tube").constData(), 0600), 0);
    ecrireOctets(chemin("binaire"), QByteArray("041:0\r\n\x01\x02\xff", 10));
    QByteArray utf16("\xff\xfe", 2);
    for (const char c : QByteArray("041:0\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    ecrireOctets(chemin("utf16"), utf16);
    QByteArray grand(kTailleMaxFichierEchange + 1, 'x');
    ecrireOctets(chemin("grand"), grand);
    grand.clear();
    struct Cas {
        const char* nom;
        RefusFichier refus;
    };
    const Cas cas[] = {
        {"texte", RefusFichier::Aucun},
        {"lien", RefusFichier::PasUnFichier},
        {"lien mort", RefusFichier::PasUnFichier},
        {"tube", RefusFichier::PasUnFichier},
        {"binaire", RefusFichier::Binaire},
        {"utf16", RefusFichier::Binaire},
        {"grand", RefusFichier::TropGrand},
        {"absent", RefusFichier::Absent},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const bool lu = c.refus == RefusFichier::Aucun;
        RefusFichier refus = RefusFichier::Illisible;
        EXPECT_EQ(LireFichierHote(chemin(c.nom), &refus).has_value(), lu);
        EXPECT_EQ(refus, c.refus);
        refus = RefusFichier::Illisible;
        EXPECT_EQ(LireLignesBornees(chemin(c.nom), &refus).has_value(), lu);
        EXPECT_EQ(refus, c.refus);
        FichierLignes lignes(chemin(c.nom));
        EXPECT_EQ(lignes.estOuvert(), lu);
        EXPECT_EQ(lignes.refus(), c.refus);
        if (!lu) {
            EXPECT_FALSE(lignes.ligneSuivante().has_value());
            // The reason says what the file is, never what it holds.
            EXPECT_FALSE(TexteRefusFichier(c.refus).isEmpty());
        }
    }
    EXPECT_EQ(LireLignesBornees(chemin("texte")).value_or(QStringList()),
              (QStringList{"C;consultation", "\tV , CS"}));
    // A peer's path that may be a link is still read where links are followed.
    EXPECT_EQ(LireTexteBorne(chemin("lien"), Liens::Suivis).value_or(QStringList()), QStringList{"MARQUEUR"});
}

TEST(DecouperLignes, LaDerniereFinDeLigneNOuvreAucuneLigne) {
    struct Cas {
        QString texte;
        QStringList lignes;
    };
    const Cas cas[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\r\nb\rc\nd\r\n\r\ne", {"a", "b", "c", "d", "", "e"}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(DecouperLignes(c.texte), c.lignes) << c.texte.toStdString();
}

// A link planted under an answer's or a trace's name: the answer replaces
// the link with a file of its own, the trace is not written, and what the
// link points to is never touched.
TEST_F(FichierBorneTest, JamaisAuTraversDUnLien) {
    ecrireOctets(chemin("cible"), "précieux");
    for (const char* nom : {"B_VER.REP", "messages.dbg"})
        ASSERT_EQ(::symlink(natif("cible").constData(), natif(nom).constData()), 0);
    EXPECT_TRUE(EcrireFichier(chemin("B_VER.REP"), QStringLiteral("ERR0000\r\n")));
    EXPECT_FALSE(QFileInfo(chemin("B_VER.REP")).isSymLink());
    EXPECT_EQ(lireOctets(chemin("B_VER.REP")), QByteArray("ERR0000\r\n"));
    EXPECT_FALSE(AjouterAuFichier(chemin("messages.dbg"), QStringLiteral("trace\r\n")));
    EXPECT_EQ(lireOctets(chemin("cible")), QByteArray("précieux"));
    // Nothing else left beside.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
    // A pipe under a trace's name is not written into either (nor waited on).
    ASSERT_EQ(::mkfifo(natif("transf.log").constData(), 0600), 0);
    EXPECT_FALSE(AjouterAuFichier(chemin("transf.log"), QStringLiteral("trace\r\n")));
}

} // namespace
