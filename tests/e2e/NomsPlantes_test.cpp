// Whole runs where another local user who may write the exchange folder
// has planted something under a name the program locks, opens or writes: a
// link (to a file of the practice user outside the folder, or dangling), a
// pipe, a folder. Nothing outside the folder changes or appears, no run
// hangs, and the answer says why.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The same at the group base's journal (BASEREGROUP=, a folder the
// workstations share): refused at once, the base unchanged.
TEST(JournalGroupePlante, LaBaseEstRefuseeSansAttendre) {
    ExecutionCarvonel run;
    ASSERT_TRUE(run.baseLocalePresente());
    ASSERT_TRUE(QDir(run.echange()).mkdir(QStringLiteral("groupe")));
    ASSERT_TRUE(QFile::copy(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                            run.cheminEchange(QStringLiteral("groupe/v_data3.mdb"))));
    const QByteArray avant = run.fichier(QStringLiteral("groupe/v_data3.mdb"));
    ASSERT_EQ(
        ::mkfifo(
            QFile::encodeName(run.cheminEchange(QStringLiteral("groupe/v_data3.mdb-journal"))).constData(),
            0666),
        0);
    const int code = run.executer(QStringLiteral("XYZ@") + run.echange() + QStringLiteral("@BASEREGROUP=") +
                                  run.cheminEchange(QStringLiteral("groupe")));
    ASSERT_NE(code, -1) << run.sortieErreur().toStdString();
    EXPECT_NE(code, 0);
    EXPECT_TRUE(run.journal().join(u'\n').contains(QStringLiteral("n'est pas un fichier ordinaire")))
        << run.journal().join(u'\n').toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("groupe/v_data3.mdb")), avant);
}

// What SQLite finds beside a base and takes as its own: a write-ahead log
// of a copy of the base, or a rollback journal of a copy's transaction,
// both holding a table the base does not have. Made with SQLite itself,
// as another user who may write the folder would make them; false and a
// message when they cannot be.
bool fabriquerFichierCote(const QString& base, const QString& cote, const QString& dossier, QString& m) {
    const QString copie = dossier + QStringLiteral("/copie.mdb");
    sqlite3* db = nullptr;
    const auto executer = [&](const char* sql) {
        char* err = nullptr;
        const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK;
        if (!ok) m = QString::fromUtf8(sql) + QStringLiteral(": ") + QString::fromUtf8(err);
        sqlite3_free(err);
        return ok;
    };
    bool ok = true;
    if (cote == QLatin1String("-journal")) {
        // A journal is played only onto the state it was written from: the
        // base holds the table before the transaction that drops it.
        ok = sqlite3_open(QFile::encodeName(base).constData(), &db) == SQLITE_OK &&
             executer("CREATE TABLE intrus (x TEXT); INSERT INTO intrus VALUES ('attaquant')");
        sqlite3_close(db);
        db = nullptr;
    }
    if (!ok) return false;
    if (!QFile::copy(base, copie)) return (m = QStringLiteral("copie impossible")), false;
    ok = sqlite3_open(QFile::encodeName(copie).constData(), &db) == SQLITE_OK;
    if (cote == QLatin1String("-wal")) {
        // The log is copied while the connection holds it: its close would
        // fold it into the copy and remove it.
        ok = ok && executer("PRAGMA journal_mode=WAL") && executer("PRAGMA wal_autocheckpoint=0") &&
             executer("CREATE TABLE intrus (x TEXT); INSERT INTO intrus VALUES ('attaquant')");
    } else {
        // A journal holds the pages before a transaction: the table is
        // made first, then dropped inside a transaction left open. Without
        // syncing, SQLite writes the journal's header whole at once, so
        // that the copy is a hot journal.
        ok = ok && executer("PRAGMA synchronous=OFF") && executer("BEGIN") && executer("DROP TABLE intrus");
    }
    ok = ok && QFile::copy(copie + cote, base + cote);
    sqlite3_close(db);
    if (!ok && m.isEmpty()) m = QStringLiteral("fichier ") + cote + QStringLiteral(" non fait");
    return ok;
}

// Who made a file planted beside a base, and how.
enum class Auteur {
    AutreUtilisateur, // another user, the file open to all (0666)
    LienPhysique,     // a second name of a file of the practice user
    LienSymbolique,   // a link to such a file outside the folder
    Tube,             // a pipe
};

struct CasCote {
    const char* nom;
    const char* cote;
    bool groupe;
    Auteur auteur;
};

class FichierCotePlante : public ::testing::TestWithParam<CasCote> {};

// A write-ahead log or a hot journal beside the local or the group base,
// made by another user or standing under a second name: SQLite would write
// its pages into the base. The base is refused, neither read nor changed,
// the answer names the file, and the planted file stays as it was.
TEST_P(FichierCotePlante, LaBaseEstRefuseeSansLeLire) {
    const CasCote& k = GetParam();
    if (k.auteur == Auteur::AutreUtilisateur && ::geteuid() != 0)
        GTEST_SKIP() << "un second utilisateur demande root";
    ExecutionCarvonel run;
    ASSERT_TRUE(run.baseLocalePresente());
    QString ligne = QStringLiteral("XYZ@") + run.echange();
    QString nomBase = QStringLiteral("v_data3.mdb");
    if (k.groupe) {
        ASSERT_TRUE(QDir(run.echange()).mkdir(QStringLiteral("groupe")));
        ASSERT_TRUE(
            QFile::copy(run.cheminEchange(nomBase), run.cheminEchange(QStringLiteral("groupe/") + nomBase)));
        nomBase = QStringLiteral("groupe/") + nomBase;
        ligne += QStringLiteral("@BASEREGROUP=") + run.cheminEchange(QStringLiteral("groupe"));
    }
    const QString base = run.cheminEchange(nomBase);
    const QString cote = base + QString::fromLatin1(k.cote);
    QTemporaryDir atelier;
    QString m;
    ASSERT_TRUE(fabriquerFichierCote(base, QString::fromLatin1(k.cote), atelier.path(), m))
        << m.toStdString();
    const QByteArray c = QFile::encodeName(cote);
    if (k.auteur == Auteur::AutreUtilisateur) {
        ASSERT_EQ(::chmod(c.constData(), 0666), 0);
        ASSERT_EQ(::chown(c.constData(), 65534, 65534), 0);
    } else if (k.auteur == Auteur::LienPhysique) {
        ASSERT_EQ(
            ::link(c.constData(), QFile::encodeName(atelier.filePath(QStringLiteral("autre"))).constData()),
            0);
    } else if (k.auteur == Auteur::LienSymbolique) {
        ASSERT_TRUE(QFile::rename(cote, atelier.filePath(QStringLiteral("autre"))));
        ASSERT_TRUE(QFile::link(atelier.filePath(QStringLiteral("autre")), cote));
    } else {
        ASSERT_TRUE(QFile::remove(cote));
        ASSERT_EQ(::mkfifo(c.constData(), 0666), 0);
    }
    const QByteArray avant = run.fichier(nomBase);
    const QByteArray planteAvant =
        k.auteur == Auteur::Tube ? QByteArray() : run.fichier(nomBase + QString::fromLatin1(k.cote));
    struct stat stAvant {};
    ASSERT_EQ(::lstat(c.constData(), &stAvant), 0);

    const int code = run.executer(ligne);
    ASSERT_NE(code, -1) << run.sortieErreur().toStdString();
    EXPECT_NE(code, 0);
    const QString journal = run.journal().join(u'\n');
    EXPECT_TRUE(journal.contains(cote) &&
                journal.contains(QStringLiteral("la base n'est ni lue ni modifiée")))
        << journal.toStdString();
    const char* pourquoi[] = {"appartient à", "autres noms", "est un lien symbolique",
                              "n'est pas un fichier ordinaire"};
    EXPECT_TRUE(journal.contains(QString::fromUtf8(pourquoi[int(k.auteur)]))) << journal.toStdString();
    EXPECT_EQ(run.fichier(nomBase), avant);
    if (k.auteur != Auteur::Tube) {
        EXPECT_EQ(run.fichier(nomBase + QString::fromLatin1(k.cote)), planteAvant);
    }
    struct stat stApres {};
    ASSERT_EQ(::lstat(c.constData(), &stApres), 0);
    EXPECT_EQ(stApres.st_ino, stAvant.st_ino);
    EXPECT_EQ(stApres.st_uid, stAvant.st_uid);
    EXPECT_EQ(stApres.st_mode, stAvant.st_mode);
}

const CasCote kCotes[] = {
    {"wal_locale", "-wal", false, Auteur::AutreUtilisateur},
    {"wal_groupe", "-wal", true, Auteur::AutreUtilisateur},
    {"journal_locale", "-journal", false, Auteur::AutreUtilisateur},
    {"journal_groupe", "-journal", true, Auteur::AutreUtilisateur},
    {"journal_lien_physique", "-journal", false, Auteur::LienPhysique},
    {"wal_lien_physique", "-wal", true, Auteur::LienPhysique},
    {"wal_lien_symbolique", "-wal", false, Auteur::LienSymbolique},
    {"wal_tube", "-wal", true, Auteur::Tube},
};

INSTANTIATE_TEST_SUITE_P(Cotes, FichierCotePlante, ::testing::ValuesIn(kCotes),
                         [](const auto& i) { return std::string(i.param.nom); });

// The practice user's own journal or log of a stopped run, beside the
// group base: still played into the base, and gone after the run.
TEST(FichierCoteDuPraticien, EstToujoursRejoueDansLaBase) {
    for (const char* cote : {"-journal", "-wal"}) {
        SCOPED_TRACE(cote);
        ExecutionCarvonel run;
        ASSERT_TRUE(run.baseLocalePresente());
        ASSERT_TRUE(QDir(run.echange()).mkdir(QStringLiteral("groupe")));
        const QString base = run.cheminEchange(QStringLiteral("groupe/v_data3.mdb"));
        ASSERT_TRUE(QFile::copy(run.cheminEchange(QStringLiteral("v_data3.mdb")), base));
        QTemporaryDir atelier;
        QString m;
        ASSERT_TRUE(fabriquerFichierCote(base, QString::fromLatin1(cote), atelier.path(), m))
            << m.toStdString();
        const int code =
            run.executer(QStringLiteral("XYZ@") + run.echange() + QStringLiteral("@BASEREGROUP=") +
                         run.cheminEchange(QStringLiteral("groupe")));
        ASSERT_NE(code, -1) << run.sortieErreur().toStdString();
        const QString journal = run.journal().join(u'\n');
        EXPECT_FALSE(journal.contains(QStringLiteral("la base n'est ni lue ni modifiée")))
            << journal.toStdString();
        EXPECT_FALSE(QFileInfo::exists(base + QString::fromLatin1(cote)));
        EXPECT_EQ(test::lireSql(base, QStringLiteral("SELECT x FROM intrus")), QStringLiteral("attaquant"));
    }
}

// A base replaced by a link to another SQLite file of the user (the
// local base, or the group base's through BASEREGROUP=), or by a file of
// random bytes: refused, said, and that file left byte for byte as it was,
// its rights too; no lock file appears beside a link's target.
struct CasBaseEtrangere {
    const char* nom;
    bool groupe;
    bool aleatoire; // random bytes in place of the base, else a link to another SQLite file
};

class BaseEtrangere : public ::testing::TestWithParam<CasBaseEtrangere> {};

TEST_P(BaseEtrangere, EstRefuseeSansEtreModifiee) {
    const bool groupe = GetParam().groupe;
    ExecutionCarvonel run;
    ASSERT_TRUE(run.baseLocalePresente());
    QTemporaryDir dehors;
    QString ligne = QStringLiteral("XYZ@") + run.echange();
    QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    if (groupe) {
        ASSERT_TRUE(QDir(run.echange()).mkdir(QStringLiteral("groupe")));
        base = run.cheminEchange(QStringLiteral("groupe/v_data3.mdb"));
        ligne += QStringLiteral("@BASEREGROUP=") + run.cheminEchange(QStringLiteral("groupe"));
    } else {
        ASSERT_TRUE(QFile::remove(base));
    }
    QString autre = base;
    QString attendu = QStringLiteral("n'est pas une base de la Boîte de Fonctions");
    if (GetParam().aleatoire) {
        const quint32 graine = QRandomGenerator::global()->generate();
        std::cout << "graine " << graine << '\n';
        QRandomGenerator g(graine);
        QByteArray octets(64 * 1024, '\0');
        g.fillRange(reinterpret_cast<quint32*>(octets.data()), octets.size() / 4);
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
        attendu = QStringLiteral("Erreur 3043");
    } else {
        autre = dehors.filePath(QStringLiteral("autre.sqlite"));
        QString m;
        ASSERT_TRUE(test::creerBase(autre,
                                    {QStringLiteral("CREATE TABLE notes (texte TEXT)"),
                                     QStringLiteral("INSERT INTO notes VALUES ('à moi')")},
                                    &m))
            << m.toStdString();
        ASSERT_TRUE(QFile::link(autre, base));
    }
    const QByteArray a = QFile::encodeName(autre);
    ASSERT_EQ(::chmod(a.constData(), 0644), 0);
    QFile f(autre);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray avant = f.readAll();
    f.close();
    const int code = run.executer(ligne);
    ASSERT_NE(code, -1) << run.sortieErreur().toStdString();
    EXPECT_NE(code, 0);
    EXPECT_TRUE(run.journal().join(u'\n').contains(attendu)) << run.journal().join(u'\n').toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), avant);
    struct stat st {};
    ASSERT_EQ(::stat(a.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << std::oct << (st.st_mode & 0777);
    if (!GetParam().aleatoire) {
        EXPECT_EQ(QDir(dehors.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("autre.sqlite")});
    }
}

const CasBaseEtrangere kBasesEtrangeres[] = {
    {"locale", false, false},
    {"groupe", true, false},
    {"locale_aleatoire", false, true},
    {"groupe_aleatoire", true, true},
};

INSTANTIATE_TEST_SUITE_P(Bases, BaseEtrangere, ::testing::ValuesIn(kBasesEtrangeres),
                         [](const auto& i) { return std::string(i.param.nom); });

// A base copied from the templates with the copy's usual 0644: after a run
// no other user may read it.
TEST(BaseCopiee, NEstPlusLisibleParLesAutres) {
    ExecutionCarvonel run;
    ASSERT_TRUE(run.baseLocalePresente());
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0644), 0);
    ASSERT_EQ(run.executer(QStringLiteral("XYZ@") + run.echange()), 2) << run.sortieErreur().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(base).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << (st.st_mode & 0777);
}

// A 0666 care-sheet data file planted by another user (when the test may
// act as one): the invoice's file that replaces it is closed to others.
TEST(ReponsePlantee, NePretePasSonModeAuFichierDeLaFacture) {
    if (::geteuid() != 0) GTEST_SKIP() << "un second utilisateur demande root";
    LecteurDemo lecteur;
    ExecutionCarvonel run;
    const DepartPartage& depart = DepartCartesLues();
    ASSERT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();
    ASSERT_TRUE(run.partirDe(depart));
    const QString fac = run.cheminEchange(QStringLiteral("B_SFC.FAC"));
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_SFC.FAC"), "ancien\r\n"));
    const QByteArray c = QFile::encodeName(fac);
    ASSERT_EQ(::chmod(c.constData(), 0666), 0);
    ASSERT_EQ(::chown(c.constData(), 65534, 65534), 0);
    ASSERT_TRUE(ValiderFeuilleDurand(run)) << run.journal().join(u'\n').toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(c.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0007, 0u) << std::oct << (st.st_mode & 0777);
    EXPECT_NE(run.fichier(QStringLiteral("B_SFC.FAC")), QByteArray("ancien\r\n"));
}

// B_SFC.FAC's name taken by a folder or a pipe: the sheet is stored, the
// answer says the file is not written, why, and that its text is kept; once
// the name is free, the next run, whatever its command, writes it.
class FacturePlantee : public ::testing::TestWithParam<CasPlante> {};

TEST_P(FacturePlantee, SonTexteEstGardeEtEcritEnsuite) {
    LecteurDemo lecteur;
    ExecutionCarvonel run;
    const DepartPartage& depart = DepartCartesLues();
    ASSERT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();
    ASSERT_TRUE(run.partirDe(depart));
    Dehors dehors;
    const QString fac = run.cheminEchange(QStringLiteral("B_SFC.FAC"));
    ASSERT_TRUE(dehors.planter(fac, GetParam().plante));
    EXPECT_FALSE(ValiderFeuilleDurand(run));
    const QString reponse = cp1252::decoder(run.fichier(QStringLiteral("B_SFC.REP")));
    const QString numero = reponse.section(u' ', 2, 2);
    EXPECT_TRUE(reponse.startsWith(QStringLiteral("ERR0999 Facture ") + numero +
                                   QStringLiteral(" enregistrée, fichier B_SFC.FAC non écrit (son nom est "
                                                  "pris par un lien, un dossier, un tube ou un fichier en "
                                                  "lecture seule) : son texte est gardé")))
        << reponse.toStdString();
    EXPECT_TRUE(run.journal().join(u'\n').contains(QStringLiteral("Problème lors de l'écriture du fichier "
                                                                  "B_SFC.FAC\\nson nom est pris")))
        << run.journal().join(u'\n').toStdString();
    ASSERT_TRUE(GetParam().plante == Plante::Dossier ? QDir().rmdir(fac) : QFile::remove(fac));
    ASSERT_NE(run.executer(QStringLiteral("XYZ@") + run.echange()), -1) << run.sortieErreur().toStdString();
    const QByteArray texte = run.fichier(QStringLiteral("B_SFC.FAC"));
    EXPECT_TRUE(
        texte.startsWith(QStringLiteral("%1\r\n").arg(numero.toInt(), 9, 10, QLatin1Char('0')).toLatin1()))
        << texte.left(40).toStdString();
    EXPECT_TRUE(texte.endsWith("*FINFAC\r\n")) << texte.right(40).toStdString();
    dehors.verifierIntact();
}

const CasPlante kNomsPris[] = {
    {"tube", Plante::Tube},
    {"dossier", Plante::Dossier},
};

INSTANTIATE_TEST_SUITE_P(Plantes, FacturePlantee, ::testing::ValuesIn(kNomsPris),
                         [](const auto& i) { return std::string(i.param.nom); });

// VID's lists have no answer to carry a failure: a list whose name is taken
// by a pipe or a folder is said in a box with why, and the exit code is not
// a success; the other lists are written.
class ListePlantee : public ::testing::TestWithParam<CasPlante> {};

TEST_P(ListePlantee, EstDiteEtLaSortieEstUnEchec) {
    ExecutionCarvonel run;
    Dehors dehors;
    const QStringList plantees = {QStringLiteral("B_ACTES.REP"), QStringLiteral("B_CLE.REP"),
                                  QStringLiteral("B_SPEC.REP")};
    for (const QString& nom : plantees)
        ASSERT_TRUE(dehors.planter(run.cheminEchange(nom), GetParam().plante));
    EXPECT_EQ(run.executer(QStringLiteral("VID@") + run.echange()), 1) << run.sortieErreur().toStdString();
    const QString boites = run.journal().join(u'\n');
    for (const QString& nom : plantees)
        EXPECT_TRUE(
            boites.contains(nom + QStringLiteral(" non écrit : son nom est pris par un lien, un dossier, "
                                                 "un tube ou un fichier en lecture seule")))
            << boites.toStdString();
    EXPECT_TRUE(run.fichier(QStringLiteral("B_DEPASS.REP")).endsWith("FIN_DEPASS\r\n"));
    EXPECT_TRUE(run.fichier(QStringLiteral("B_REGLT.REP")).endsWith("FIN_REGLT\r\n"));
    dehors.verifierIntact();
}

INSTANTIATE_TEST_SUITE_P(Plantes, ListePlantee, ::testing::ValuesIn(kNomsPris),
                         [](const auto& i) { return std::string(i.param.nom); });

// A link (to a folder outside, or dangling) or a file in place of the
// exchange folder: refused before anything is locked or written, said,
// exit code 2; nothing appears where the link leads.
TEST(DossierEchangePlante, EstRefuseSansRienEcrireAuBout) {
    const struct {
        const char* nom;
        QString (*planter)(const QString& chemin, const QString& cible);
        const char* texte;
    } cas[] = {
        {"lien", [](const QString& c, const QString& cible) { return QFile::link(cible, c) ? c : QString(); },
         "est un lien symbolique"},
        {"fichier",
         [](const QString& c, const QString&) {
             QFile f(c);
             return f.open(QIODevice::WriteOnly) ? c : QString();
         },
         "n'est pas un dossier"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        ExecutionCarvonel run;
        QTemporaryDir parent;
        QTemporaryDir cible;
        const QString echange = k.planter(parent.filePath(QStringLiteral("echange")), cible.path());
        ASSERT_FALSE(echange.isEmpty());
        ASSERT_EQ(run.executer(QStringLiteral("VER@") + echange + u'/'), 2)
            << run.sortieErreur().toStdString();
        EXPECT_TRUE(run.journal().join(u'\n').contains(QString::fromUtf8(k.texte)))
            << run.journal().join(u'\n').toStdString();
        EXPECT_TRUE(
            QDir(cible.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

} // namespace
