/*
 * Checks the helpers that inspect, find, create, rename and delete files and folders by running
 * them on a real disk, inside temporary directories. GoogleTest builds a new fixture for each
 * test, so files left by one test never reach the next. The environment variables and the current
 * directory belong to the whole process, so the tests that change them put them back. Where a
 * helper talks to the user, a scripted set of dialogs answers in place of the screen and records
 * what was shown.
 */
#include "common/FichiersRepertoires.h"

#include "common/ContexteExecution.h"
#include "support/DialoguesDeTest.h"
#include "support/OctetsFichier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using test::ecrireOctets;

namespace {

class FichiersRepertoires : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // Ends with a slash, which QTemporaryDir::path() does not give, so that a file name can be
    // appended directly.
    QString rep() const { return tmp.path() + u'/'; }
};

TEST_F(FichiersRepertoires, PresenceExistenceEtAcces) {
    ecrireOctets(rep() + "vide.txt", "");
    ecrireOctets(rep() + "plein.txt", "x");
    ecrireOctets(rep() + "lecture.txt", "x");
    QFile::setPermissions(rep() + "lecture.txt", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    struct Cas {
        QString chemin;
        bool present, existe, ecrivable, repertoire;
    };
    // Presence asks for more than existence: the zero-byte file and the folder both exist, yet
    // FichierPresent must answer false for them. An empty path fails every check.
    const Cas cas[] = {
        {rep() + "vide.txt", false, true, true, false},    {rep() + "plein.txt", true, true, true, false},
        {rep() + "lecture.txt", true, true, false, false}, {rep(), false, true, true, true},
        {rep() + "absent", false, false, false, false},    {QString(), false, false, false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.chemin.toStdString());
        EXPECT_EQ(FichierPresent(c.chemin), c.present);
        EXPECT_EQ(FichierExiste(c.chemin), c.existe);
        // Mode 0 asks only whether the path exists, mode 2 whether it can be written to.
        EXPECT_EQ(FichierAccessible(c.chemin, 0), c.existe);
        EXPECT_EQ(FichierAccessible(c.chemin, 2), c.ecrivable);
        EXPECT_EQ(EstRepertoire(c.chemin), c.repertoire);
    }
}

TEST(DecoupeDeChemin, RepertoireEtNomSansExtension) {
    EXPECT_EQ(RepertoireDuChemin("/a/b.txt"), "/a/");
    EXPECT_EQ(RepertoireDuChemin("b.txt"), "");
    EXPECT_EQ(RepertoireDuChemin(""), "");
    EXPECT_EQ(NomSansExtension("/a/b.txt"), "/a/b");
    // The dot is looked for in the whole path, folders included: "/data.v2/base" is cut to
    // "/data". Without a dot the result is empty, not the path unchanged, so a caller cannot use
    // it blindly as a base name.
    EXPECT_EQ(NomSansExtension("/a/b"), "");
    EXPECT_EQ(NomSansExtension("/data.v2/base"), "/data");
    EXPECT_EQ(NomSansExtension(""), "");
}

TEST_F(FichiersRepertoires, SupprimerAvecMotifDansUnSeulRepertoire) {
    for (const char* n : {"BASE000.MDB", "base001.mdb", "BASE002.BAK", "AUTRE.MDB", "BASE"})
        ecrireOctets(rep() + n, "x");
    QDir(rep()).mkdir("BASE003.MDB");
    QDir(rep()).mkdir("sous");
    ecrireOctets(rep() + "sous/BASE004.MDB", "x");

    EXPECT_TRUE(SupprimerFichier(rep() + "BASE???.MDB"));
    // Both BASE000.MDB and base001.mdb are gone, since the pattern ignores case; BASE002.BAK stays
    // because of its extension.
    EXPECT_EQ(QDir(rep()).entryList(QDir::Files, QDir::Name),
              QStringList({"AUTRE.MDB", "BASE", "BASE002.BAK"}));
    EXPECT_TRUE(QFileInfo::exists(rep() + "BASE003.MDB")); // a folder is never deleted
    EXPECT_TRUE(QFileInfo::exists(rep() + "sous/BASE004.MDB"));

    EXPECT_FALSE(SupprimerFichier(rep() + "*.XYZ"));         // nothing matched
    EXPECT_FALSE(SupprimerFichier(rep() + "*/BASE004.MDB")); // no pattern in the folders
    EXPECT_TRUE(QFileInfo::exists(rep() + "sous/BASE004.MDB"));
    // Takes BASE002.BAK and also the bare BASE.
    EXPECT_TRUE(SupprimerFichier(rep() + "BASE*.*")); // ".*" also takes a name without extension
    EXPECT_EQ(QDir(rep()).entryList(QDir::Files), QStringList({"AUTRE.MDB"}));

    EXPECT_TRUE(SupprimerFichier(rep() + "AUTRE.MDB"));
    EXPECT_FALSE(SupprimerFichier(rep() + "AUTRE.MDB"));
    // Without a pattern, too, a folder is refused.
    EXPECT_FALSE(SupprimerFichier(rep() + "sous"));
}

TEST_F(FichiersRepertoires, RenommerNeRemplaceJamais) {
    ecrireOctets(rep() + "a", "1");
    ecrireOctets(rep() + "b", "2");
    // A plain POSIX rename would silently overwrite b, so the helper has to refuse when the target
    // exists; both files keep their contents.
    EXPECT_FALSE(RenommerFichier(rep() + "a", rep() + "b"));
    EXPECT_EQ(test::lireOctets(rep() + "b"), "2");
    EXPECT_TRUE(RenommerFichier(rep() + "a", rep() + "c"));
    EXPECT_EQ(test::lireOctets(rep() + "c"), "1");
    // Fails because the source is missing: a became c just above.
    EXPECT_FALSE(RenommerFichier(rep() + "a", rep() + "d"));
    QDir(rep()).mkdir("dossier");
    EXPECT_TRUE(RenommerFichier(rep() + "dossier", rep() + "dossier2"));
    EXPECT_TRUE(EstRepertoire(rep() + "dossier2"));
}

TEST_F(FichiersRepertoires, NomFichierLibre) {
    // The prefix is cut to five characters and the extension to three, which with the three-digit
    // number makes an 8.3 name: BASEXYZ gives BASEX, then 000, then MDB.
    EXPECT_EQ(NomFichierLibre(rep(), "BASEXYZ", "MDBX"), "BASEX000.MDB");
    ecrireOctets(rep() + "BASE000.MDB", "");
    ecrireOctets(rep() + "base001.mdb", ""); // other case still taken
    // The leading dot makes this a different name, so number 002 is still free.
    ecrireOctets(rep() + ".BASE002.MDB", "");
    EXPECT_EQ(NomFichierLibre(rep(), "BASE", "MDB"), "BASE002.MDB");
    // Takes every number from T000.X to T999.X, the zero padding matching the names the helper
    // tries.
    for (int i = 0; i < 1000; ++i)
        ecrireOctets(rep() + QStringLiteral("T%1.X").arg(i, 3, 10, QChar('0')), "");
    // With no number left, the answer is not empty but holds a literal xxx, which a caller has to
    // recognise before creating the file.
    EXPECT_EQ(NomFichierLibre(rep(), "T", "X"), "Txxx.X");
}

TEST_F(FichiersRepertoires, CreerArborescence) {
    EXPECT_TRUE(CreerArborescence(rep() + "nouveau/sous"));
    EXPECT_TRUE(EstRepertoire(rep() + "nouveau/sous"));
    // A doubled slash, a trailing slash and parents that already exist are all accepted.
    EXPECT_TRUE(CreerArborescence(rep() + "nouveau//sous/bas/"));
    EXPECT_TRUE(EstRepertoire(rep() + "nouveau/sous/bas"));

    // A relative path is resolved against the current directory, which is shared by the process;
    // it is put back before the temporary directory is removed.
    const QString courant = QDir::currentPath();
    QDir::setCurrent(tmp.path());
    EXPECT_TRUE(CreerArborescence("rel/a"));
    QDir::setCurrent(courant);
    EXPECT_TRUE(EstRepertoire(rep() + "rel/a"));

    ecrireOctets(rep() + "fichier", "x");
    // An ordinary file blocks creation both as a parent and as the last element: that the name
    // exists is not enough for success.
    EXPECT_FALSE(CreerArborescence(rep() + "fichier/sous"));
    EXPECT_FALSE(CreerArborescence(rep() + "fichier"));
}

TEST_F(FichiersRepertoires, VerifierDossierDemandeOuCreeSansBruit) {
    ContexteExecution ctx;
    // Answers are lined up before the call that will ask for them, and vues() keeps growing
    // through the test, hence the rising indexes and sizes below.
    auto ihm = installerDialogues(ctx);
    using dialogues::Reponse;

    // With false as third argument the folder is created without a question.
    EXPECT_TRUE(VerifierDossier(ctx.ihm(), rep() + "silence/a", false, ""));
    EXPECT_TRUE(EstRepertoire(rep() + "silence/a"));
    EXPECT_TRUE(ihm->vues().isEmpty());

    ihm->attendreMessage(Reponse::Non, "", "Dossier introuvable");
    EXPECT_FALSE(VerifierDossier(ctx.ihm(), rep() + "refus", true, ""));
    EXPECT_FALSE(FichierExiste(rep() + "refus"));
    ASSERT_EQ(ihm->vues().size(), 1);
    EXPECT_EQ(ihm->vues()[0].boutons, dialogues::Boutons::OuiNon);
    // An empty question text brings the default one, with the path in it.
    EXPECT_EQ(ihm->vues()[0].texte,
              "Le dossier indiqué :\n" + rep() + "refus\nn'existe pas, voulez-vous le créer maintenant ?");

    ihm->attendreMessage(Reponse::Oui, "Créer ?");
    EXPECT_TRUE(VerifierDossier(ctx.ihm(), rep() + "accord", true, "Créer ?"));
    EXPECT_EQ(ihm->vues()[1].texte, "Créer ?");
    EXPECT_TRUE(EstRepertoire(rep() + "accord"));

    ecrireOctets(rep() + "fichier", "x");
    // Silent mode also fails silently: the count stays at two views.
    EXPECT_FALSE(VerifierDossier(ctx.ihm(), rep() + "fichier/sous", false, ""));
    EXPECT_EQ(ihm->vues().size(), 2);
    // The user agrees but creation fails, so two messages follow one another, the question and
    // then the error. They bring the count from 2 to 4, and the error is at index 3.
    ihm->attendreMessage(Reponse::Oui, "Le dossier indiqué :", "Dossier introuvable");
    ihm->attendreMessage(Reponse::OK, "", "Création de dossier");
    EXPECT_FALSE(VerifierDossier(ctx.ihm(), rep() + "fichier/sous", true, ""));
    ASSERT_EQ(ihm->vues().size(), 4);
    EXPECT_EQ(ihm->vues()[3].texte, "Impossible de créer le dossier :\n" + rep() + "fichier/sous");
    EXPECT_EQ(ihm->vues()[3].icone, dialogues::Icone::Critique);
}

TEST_F(FichiersRepertoires, TrouverFichierSansCasse) {
    ecrireOctets(rep() + "v_cta3.mdb", "x");
    ecrireOctets(rep() + "VIT_APP.INI", "x");
    // The result carries the name as written on disk, not as asked for.
    EXPECT_EQ(TrouverFichierSansCasse(rep(), "V_CTA3.MDB"), rep() + "v_cta3.mdb");
    EXPECT_EQ(TrouverFichierSansCasse(tmp.path(), "v_cta3.mdb"), rep() + "v_cta3.mdb");
    EXPECT_EQ(TrouverFichierSansCasse(rep(), "VIT_APP.ini"), rep() + "VIT_APP.INI");
    EXPECT_EQ(TrouverFichierSansCasse(rep(), "absent.mdb"), "");
    EXPECT_EQ(TrouverFichierSansCasse(rep(), "../x"), "");
    EXPECT_EQ(TrouverFichierSansCasse(rep(), ""), "");
    // Both spellings now exist, so a search that took the first match regardless of case could
    // return the wrong file.
    ecrireOctets(rep() + "V_CTA3.MDB", "y"); // the exact name wins
    EXPECT_EQ(TrouverFichierSansCasse(rep(), "V_CTA3.MDB"), rep() + "V_CTA3.MDB");
}

TEST_F(FichiersRepertoires, MemeCheminQuellesQueSoientLesEcritures) {
    QDir(rep()).mkpath("ech/sous");
    QFile::link(rep() + "ech", rep() + "lien");
    ecrireOctets(rep() + "ech/v_data3.mdb", "x");
    EXPECT_TRUE(MemeChemin(rep() + "ech/v_data3.mdb", rep() + "ech/sous/../v_data3.mdb"));
    EXPECT_TRUE(MemeChemin(rep() + "ech/v_data3.mdb", rep() + "lien/v_data3.mdb"));
    EXPECT_TRUE(MemeChemin(rep() + "ech/", rep() + "lien"));
    // The file does not exist on either side, so the link must be resolved through its folder
    // alone.
    EXPECT_TRUE(MemeChemin(rep() + "ech/absent.mdb", rep() + "lien/absent.mdb"));
    // Case counts here, unlike in TrouverFichierSansCasse: on a case-sensitive disk these are two
    // files.
    EXPECT_FALSE(MemeChemin(rep() + "ech/v_data3.mdb", rep() + "ech/V_DATA3.MDB"));
    EXPECT_FALSE(MemeChemin(rep() + "ech/a", rep() + "ech/b"));
    EXPECT_FALSE(MemeChemin("", ""));
}

TEST(RepertoireWindows, VariableOuEtcCarvonel) {
    const QByteArray avant = qgetenv("CARVONEL_WINDOWS_DIR");
    qputenv("CARVONEL_WINDOWS_DIR", "/opt/carvonel/windows");
    // The closing slash is added when the variable lacks it, and not doubled when it is there.
    EXPECT_EQ(RepertoireWindows(), "/opt/carvonel/windows/");
    qputenv("CARVONEL_WINDOWS_DIR", "/opt/w/");
    EXPECT_EQ(RepertoireWindows(), "/opt/w/");
    qunsetenv("CARVONEL_WINDOWS_DIR");
    EXPECT_EQ(RepertoireWindows(), "/etc/carvonel/");
    if (!avant.isEmpty()) qputenv("CARVONEL_WINDOWS_DIR", avant);
}

// The system's temporary directory is TMPDIR for the time of a test.
class TemporaireSysteme : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QTemporaryDir maison; // HOME, where a refused shared name falls back
    // Read while the fixture is constructed, hence before SetUp replaces the values.
    QByteArray avant = qgetenv("TMPDIR");
    QByteArray avantHome = qgetenv("HOME");
    QByteArray avantRuntime = qgetenv("XDG_RUNTIME_DIR");
    // HOME is closed to other users because the fallback is refused in a home folder open to all,
    // as the last case of DossierPiegeRefuse shows.
    void SetUp() override {
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        qputenv("HOME", maison.path().toLocal8Bit());
        qunsetenv("XDG_RUNTIME_DIR");
        ::chmod(QFile::encodeName(maison.path()).constData(), 0700);
    }
    // Runs even after a failed ASSERT, so later tests find the former environment. qgetenv gives
    // an empty array for an unset variable, so an empty value is restored by unsetting.
    void TearDown() override {
        for (const auto& [nom, valeur] : {std::pair{"TMPDIR", avant}, std::pair{"HOME", avantHome},
                                          std::pair{"XDG_RUNTIME_DIR", avantRuntime}})
            if (valeur.isEmpty())
                qunsetenv(nom);
            else
                qputenv(nom, valeur);
    }
    QString repli() const { return maison.path() + QStringLiteral("/.carvonel-%1/").arg(::geteuid()); }
    QString prive() const { return tmp.path() + QStringLiteral("/carvonel-%1/").arg(::geteuid()); }
};

TEST_F(TemporaireSysteme, DossierPriveCreeEnMode0700) {
    EXPECT_EQ(RepertoireTemporaire(), prive());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(prive()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Opened up by someone: closed again.
    ::chmod(QFile::encodeName(prive()).constData(), 0777);
    // One's own folder with too wide a mode is repaired and kept, not abandoned for the fallback.
    EXPECT_EQ(RepertoireTemporaire(), prive());
    ::stat(QFile::encodeName(prive()).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A shared name taken by someone else is never used: the folder of one's
// own in the home folder takes its place (the same for every run, so that
// the single-run lock still holds), and nothing lands where the trap points.
TEST_F(TemporaireSysteme, DossierPiegeRefuse) {
    // Without its final slash the path names the link itself; with it, the system would follow the
    // link to its target.
    const QByteArray nom = QFile::encodeName(prive().chopped(1));
    QDir(tmp.path()).mkdir("ailleurs");
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.path() + "/ailleurs").constData(), nom.constData()), 0);
    EXPECT_EQ(RepertoireTemporaire(), repli());
    EXPECT_EQ(RepertoireTemporaire(), repli());
    // Refusing the link is not enough: nothing may have been written through it either.
    EXPECT_TRUE(QDir(tmp.path() + "/ailleurs").isEmpty());
    ::unlink(nom.constData());

    ecrireOctets(prive().chopped(1), "x");
    EXPECT_EQ(RepertoireTemporaire(), repli());
    ::unlink(nom.constData());

    if (::geteuid() == 0) { // only root can give the folder to another user
        ::mkdir(nom.constData(), 0700);
        // The type and the mode 0700 are right here, so only the owner can cause the refusal.
        ASSERT_EQ(::chown(nom.constData(), 65534, 65534), 0);
        EXPECT_EQ(RepertoireTemporaire(), repli());
    }
    // No safe place at all: nothing rather than a shared folder.
    ::chmod(QFile::encodeName(maison.path()).constData(), 0777);
    // The fallback folder made by the earlier cases must go, or it would already be there for this
    // one. The name in the temporary directory is then cleared, whichever kind of entry it held,
    // so that the link can be set again.
    QDir(repli()).removeRecursively();
    ::rmdir(nom.constData());
    ::unlink(nom.constData());
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.path() + "/ailleurs").constData(), nom.constData()), 0);
    // Callers must test for an empty result before appending a file name, or the path would become
    // relative to the current directory.
    EXPECT_EQ(RepertoireTemporaire(), "");
}

} // namespace
