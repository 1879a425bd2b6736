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
