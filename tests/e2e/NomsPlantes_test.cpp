// Whole runs where another local user who may write the exchange folder
// has planted something under a name the program locks, opens or writes: a
// link (to a file of the practice user outside the folder, or dangling), a
// pipe, a folder. Nothing outside the folder changes or appears, no run
// hangs, and the answer says why.
#include "ExecutionCarvonel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QByteArray kVictime = "fichier du praticien hors du dossier\r\n";

// What is planted under a name, towards a victim file outside the folder.
enum class Plante { LienVersVictime, LienPendant, Tube, Dossier };

struct CasPlante {
    const char* nom;
    Plante plante;
};

// The victim file outside the folder, and what stands at `chemin`.
class Dehors {
public:
    Dehors() {
        QFile f(victime());
        if (f.open(QIODevice::WriteOnly)) f.write(kVictime);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QString victime() const { return m_dir.filePath(QStringLiteral("victime")); }
    QString absent() const { return m_dir.filePath(QStringLiteral("absent")); }

    bool planter(const QString& chemin, Plante p) const {
        const QByteArray c = QFile::encodeName(chemin);
        switch (p) {
        case Plante::LienVersVictime:
            return QFile::link(victime(), chemin);
        case Plante::LienPendant:
            return QFile::link(absent(), chemin);
        case Plante::Tube:
            return ::mkfifo(c.constData(), 0666) == 0;
        case Plante::Dossier:
            return QDir().mkdir(chemin);
        }
        return false;
    }
    // Nothing outside changed or appeared.
    void verifierIntact() const {
        QFile f(victime());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), kVictime);
        EXPECT_FALSE(QFileInfo::exists(absent()));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                  1);
    }

private:
    QTemporaryDir m_dir;
};

const CasPlante kPlantes[] = {
    {"lien", Plante::LienVersVictime},
    {"lien_pendant", Plante::LienPendant},
    {"tube", Plante::Tube},
    {"dossier", Plante::Dossier},
};

class VerrouPlante : public ::testing::TestWithParam<CasPlante> {};

// Anything but a regular file at the exchange folder's lock: the folder is
// taken, said, exit code 2, nothing done (no run slips past the lock).
TEST_P(VerrouPlante, LeDossierDEchangeEstDitOccupe) {
    ExecutionCarvonel run;
    Dehors dehors;
    ASSERT_TRUE(
        dehors.planter(run.cheminEchange(QStringLiteral(".carvonel-echange.lck")), GetParam().plante));
    ASSERT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 2) << run.sortieErreur().toStdString();
    EXPECT_EQ(run.journal(),
              QStringList{QStringLiteral("Message\tAttention\t Boîte de Fonctions déjà chargée\tOK")});
    EXPECT_FALSE(run.existe(QStringLiteral("B_VER.REP")));
    dehors.verifierIntact();
}

INSTANTIATE_TEST_SUITE_P(Plantes, VerrouPlante, ::testing::ValuesIn(kPlantes),
                         [](const auto& i) { return std::string(i.param.nom); });

class JournalPlante : public ::testing::TestWithParam<CasPlante> {};

// The local base's journal planted: the run does not wait on a pipe nor
// follow a link; the base is refused with a clear box and left unchanged.
TEST_P(JournalPlante, LaBaseEstRefuseeSansAttendre) {
    ExecutionCarvonel run;
    ASSERT_TRUE(run.baseLocalePresente());
    Dehors dehors;
    const QByteArray avant = run.fichier(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(dehors.planter(run.cheminEchange(QStringLiteral("v_data3.mdb-journal")), GetParam().plante));
    const int code = run.executer(QStringLiteral("XYZ@") + run.echange());
    ASSERT_NE(code, -1) << run.sortieErreur().toStdString();
    EXPECT_NE(code, 0);
    EXPECT_TRUE(run.journal().join(u'\n').contains(QStringLiteral("n'est pas un fichier ordinaire")))
        << run.journal().join(u'\n').toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("v_data3.mdb")), avant);
    dehors.verifierIntact();
}

INSTANTIATE_TEST_SUITE_P(Plantes, JournalPlante, ::testing::ValuesIn(kPlantes),
                         [](const auto& i) { return std::string(i.param.nom); });

} // namespace
