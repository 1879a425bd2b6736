#include "platform/sys/InfosSysteme.h"
#include "platform/sys/InstanceUnique.h"
#include "platform/sys/ui/ProfondeurCouleurs.h"
#include "support/DialoguesDeTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A second process that takes the same lock, tells it holds it, then waits
// to be killed: the way a running (or hung) run holds it.
pid_t autreProcessusVerrouille(const QString& fichier) {
    int tube[2];
    if (pipe(tube) != 0) return -1;
    const QByteArray chemin = fichier.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(chemin.constData(), O_RDWR | O_CREAT, 0600);
        const char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? '1' : '0';
        (void)!write(tube[1], &ok, 1);
        for (;;)
            pause();
    }
    char ok = '0';
    (void)!read(tube[0], &ok, 1);
    close(tube[0]);
    close(tube[1]);
    return ok == '1' ? pid : -1;
}
} // namespace

TEST(InstanceUnique, UnSecondLancementEstRefuseTantQueLePremierTourne) {
    QTemporaryDir dir;
    const pid_t autre = autreProcessusVerrouille(dir.filePath(InstanceUnique::nomFichierVerrou()));
    ASSERT_GT(autre, 0);
    InstanceUnique moi(dir.path());
    EXPECT_FALSE(moi.acquerir());
    // Killed without any clean-up: the lock goes with it.
    kill(autre, SIGKILL);
    waitpid(autre, nullptr, 0);
    EXPECT_TRUE(moi.acquerir());
    EXPECT_TRUE(moi.acquerir());
    InstanceUnique second(dir.path() + u'/');
    EXPECT_FALSE(second.acquerir());
    moi.liberer();
    EXPECT_TRUE(second.acquerir());
}

TEST(InstanceUnique, UnDossierAbsentNeDonnePasLeVerrou) {
    InstanceUnique i(QStringLiteral("/nulle/part"));
    EXPECT_FALSE(i.acquerir());
    EXPECT_EQ(i.prendre(), InstanceUnique::Prise::Impossible);
}

// The lock of a shared folder, under its own name: another run holding it
// is told apart from a lock that cannot be made; a lock file left by
// another user that this one may only read is locked all the same.
TEST(InstanceUnique, VerrouDUnDossierPartage) {
    QTemporaryDir dir;
    const QString nom = QStringLiteral(".partage.lck");
    const pid_t autre = autreProcessusVerrouille(dir.filePath(nom));
    ASSERT_GT(autre, 0);
    InstanceUnique moi(dir.path(), nom, 0666);
    EXPECT_EQ(moi.prendre(), InstanceUnique::Prise::Occupee);
    // The private lock of the same folder is another lock.
    InstanceUnique prive(dir.path());
    EXPECT_EQ(prive.prendre(), InstanceUnique::Prise::Prise);
    kill(autre, SIGKILL);
    waitpid(autre, nullptr, 0);
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(nom), QFile::ReadOwner));
    EXPECT_EQ(moi.prendre(), InstanceUnique::Prise::Prise);
    InstanceUnique second(dir.path(), nom);
    EXPECT_EQ(second.prendre(), InstanceUnique::Prise::Occupee);
}

TEST(InfosSysteme, LaVersionCommenceParNT) {
    EXPECT_TRUE(VersionSystemeFSE().startsWith(QStringLiteral("NT")));
}

TEST(InfosSysteme, ChoisirRepertoireRendLeDossierTelQuelOuRien) {
    QTemporaryDir dir;
    const QString fichier = dir.filePath("fichier.txt");
    QFile(fichier).open(QIODevice::WriteOnly);
    DialoguesDeTest d;
    d.attendre(dialogues::Genre::Dossier, dir.path(), {}, QStringLiteral("Dossier d'export :"))
        .attendre(dialogues::Genre::Dossier, std::nullopt)
        .attendre(dialogues::Genre::Dossier, fichier);
    EXPECT_EQ(ChoisirRepertoire(d, QStringLiteral("Dossier d'export :")), dir.path());
    EXPECT_EQ(ChoisirRepertoire(d, QStringLiteral("Dossier d'export :")), QString());
    EXPECT_EQ(ChoisirRepertoire(d, QStringLiteral("Dossier d'export :")), QString());
}

TEST(InfosSysteme, ProfondeurDesCouleursDeLEcran) {
    QWidget fenetre;
    // The offscreen screen has a true-colour depth: the care sheet then
    // takes its light tints, not plain cyan.
    EXPECT_GE(ProfondeurCouleurs(&fenetre), 8);
    EXPECT_EQ(ProfondeurCouleurs(nullptr), ProfondeurCouleurs(&fenetre));
}
