// The base engine against real SQLite files.
#include "foundation/Dates.h"
#include "platform/db/Interne.h"
#include "platform/db/IssueIncertaine.h"
#include "support/BaseTemporaire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace db;

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE \"PARAMETRES\" (\"Code\" SMALLINT NOT NULL, \"Libelle\" TEXT(255), "
                   "\"Commentaires\" TEXT(80))"),
    QStringLiteral("CREATE UNIQUE INDEX \"PARAMETRES.PrimaryKey\" ON \"PARAMETRES\" (\"Code\")"),
    QStringLiteral("CREATE TABLE \"Code Spécialité\" (\"Code\" TEXT(2) PRIMARY KEY, \"Famille\" TEXT(5))"),
    QStringLiteral(
        "CREATE TABLE \"ACTES\" (\"Code Acte\" TEXT(5) NOT NULL, \"Date Effet\" DATETIME NOT NULL, "
        "\"Tarif\" CURRENCY DEFAULT 0, \"Coef\" DOUBLE, \"Actif\" YESNO DEFAULT -1, \"Nb\" SMALLINT, "
        "\"Total\" LONG, \"Note\" LONGTEXT, \"Image\" LONGBINARY, \"Id\" COUNTER, "
        "PRIMARY KEY (\"Code Acte\", \"Date Effet\"))"),
    QStringLiteral("CREATE INDEX \"ACTES.ParTarif\" ON \"ACTES\" (\"Tarif\")"),
};

struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    QString local, groupe;
    Espace espace;
    Base bl, bg;

    void SetUp() override {
        local = dir.filePath(QStringLiteral("v_data3.mdb"));
        groupe = dir.filePath(QStringLiteral("groupe.mdb"));
        QString m;
        ASSERT_TRUE(test::creerBase(local, kSchema, &m)) << m.toStdString();
        ASSERT_TRUE(test::creerBase(groupe, kSchema, &m)) << m.toStdString();
        espace.definirDelaiAttente(100);
        ASSERT_TRUE(espace.ouvrir(local, QStringLiteral("main"), bl).ok());
        ASSERT_TRUE(espace.ouvrir(groupe, QStringLiteral("groupe"), bg).ok());
    }

    void ajouterActe(const Base& b, const QString& code, const QDate& date, Montant tarif) {
        Recordset rs;
        ASSERT_TRUE(b.ouvrirTable(QStringLiteral("ACTES"), rs).ok());
        ASSERT_TRUE(rs.ajouter().ok());
        ASSERT_TRUE(rs.definir(QStringLiteral("Code Acte"), code).ok());
        ASSERT_TRUE(rs.definir(QStringLiteral("Date Effet"), date).ok());
        ASSERT_TRUE(rs.definir(QStringLiteral("Tarif"), tarif).ok());
        const Erreur e = rs.miseAJour();
        ASSERT_TRUE(e.ok()) << e.description.toStdString();
    }
};

using MoteurTest = Fixture;

TEST_F(MoteurTest, OuvertureFichierAbsentDonne3024EtEndommageDonne3043) {
    Espace e;
    Base b;
    EXPECT_EQ(e.ouvrir(dir.filePath(QStringLiteral("absent.mdb")), QStringLiteral("main"), b).numero, 3024);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("absent.mdb")))); // never created
    QFile f(dir.filePath(QStringLiteral("abime.mdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const Erreur err = e.ouvrir(f.fileName(), QStringLiteral("main"), b);
    EXPECT_EQ(err.numero, 3043);
    EXPECT_FALSE(err.description.isEmpty());
    EXPECT_FALSE(b.ouverte());
    // The same for an attached base; what was opened before stays usable.
    Base l;
    ASSERT_TRUE(e.ouvrir(local, QStringLiteral("main"), l).ok());
    EXPECT_EQ(e.ouvrir(f.fileName(), QStringLiteral("groupe"), b).numero, 3043);
    Recordset rs;
    EXPECT_TRUE(l.ouvrirTable(QStringLiteral("PARAMETRES"), rs).ok());
}

// Whoever may write a base's folder plants a pipe where SQLite looks for
// the journal, once the base is open: reads and writes of that base fail
// at once, said, instead of waiting on the pipe; the other base works on.
TEST_F(MoteurTest, TubePlanteCommeJournalApresOuvertureRefuseSansAttendre) {
    for (const bool deGroupe : {false, true}) {
        SCOPED_TRACE(deGroupe ? "groupe" : "locale");
        const Base& b = deGroupe ? bg : bl;
        const Base& autre = deGroupe ? bl : bg;
        const QByteArray journal =
            QFile::encodeName((deGroupe ? groupe : local) + QStringLiteral("-journal"));
        ::unlink(journal.constData()); // an emptied journal stays beside its base
        ASSERT_EQ(::mkfifo(journal.constData(), 0666), 0);
        Recordset rs;
        Erreur e = b.ouvrirRequete(QStringLiteral("SELECT count(*) FROM ACTES"), {}, rs);
        if (e.ok()) e = rs.premier();
        EXPECT_EQ(e.numero, 3043);
        EXPECT_TRUE(e.description.contains(QStringLiteral("n'est pas un fichier ordinaire")))
            << e.description.toStdString();
        rs.fermer();
        e = espace.commencerTransactionEcriture({&b});
        if (e.ok()) {
            e = b.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('99', 'x')"));
            espace.annulerTransaction();
        }
        EXPECT_EQ(e.numero, 3043);
        ASSERT_EQ(::unlink(journal.constData()), 0);
        EXPECT_TRUE(
            autre
                .executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('9%1', 'x')").arg(deGroupe))
                .ok());
    }
    EXPECT_EQ(test::lireSql(local, QStringLiteral("SELECT group_concat(Code) FROM \"Code Spécialité\"")),
              QStringLiteral("91"));
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT group_concat(Code) FROM \"Code Spécialité\"")),
              QStringLiteral("90"));
}

// Whoever may write a base's folder renames its journal aside while a
// transaction runs, and back once later transactions have landed: the
// commit empties the file where it went, so nothing of it is played back
// and nothing committed is undone; nor is the commit reported as failed.
TEST_F(MoteurTest, JournalRenommeAPartPuisRemisNeDefaitRien) {
    const QString inserer = QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES (?, 'x')");
    for (const bool deGroupe : {false, true}) {
        SCOPED_TRACE(deGroupe ? "groupe" : "locale");
        const Base& b = deGroupe ? bg : bl;
        const QString journal = (deGroupe ? groupe : local) + QStringLiteral("-journal");
        const QString garde = dir.filePath(deGroupe ? QStringLiteral("garde-g") : QStringLiteral("garde-l"));
        const QString lettre = deGroupe ? QStringLiteral("G") : QStringLiteral("L");
        ASSERT_TRUE(espace.commencerTransactionEcriture({&b}).ok());
        ASSERT_TRUE(b.executer(inserer, {lettre + u'1'}).ok());
        ASSERT_TRUE(QFile::rename(journal, garde));
        const Erreur e = espace.validerTransaction();
        EXPECT_TRUE(e.ok()) << e.description.toStdString();
        EXPECT_EQ(QFileInfo(garde).size(), 0) << "pages of the base left aside";
        ASSERT_TRUE(b.executer(inserer, {lettre + u'2'}).ok());
        QFile::remove(journal);
        ASSERT_TRUE(QFile::rename(garde, journal));
    }
    espace.fermerTout();
    Espace suivant;
    Base l, g;
    ASSERT_TRUE(suivant.ouvrir(local, QStringLiteral("main"), l).ok());
    ASSERT_TRUE(suivant.ouvrir(groupe, QStringLiteral("groupe"), g).ok());
    const QString lire =
        QStringLiteral("SELECT group_concat(Code) FROM (SELECT Code FROM \"Code Spécialité\" "
                       "ORDER BY Code)");
    EXPECT_EQ(test::lireSql(local, lire), QStringLiteral("L1,L2"));
    EXPECT_EQ(test::lireSql(groupe, lire), QStringLiteral("G1,G2"));
}

// The journal stays beside a base its group shares: it takes the base's
// group, so the next workstation of that group can write it in turn.
TEST_F(MoteurTest, LeJournalDUneBasePartageeParSonGroupeEnPrendLeGroupe) {
    espace.fermerTout();
    const QByteArray c = QFile::encodeName(groupe);
    struct stat st {};
    ASSERT_EQ(::stat(c.constData(), &st), 0);
    const gid_t autreGroupe = st.st_gid == 65534 ? 65533 : 65534;
    if (::chown(c.constData(), static_cast<uid_t>(-1), autreGroupe) != 0)
        GTEST_SKIP() << "ce groupe n'est pas permis à l'utilisateur des tests";
    ASSERT_EQ(::chmod(c.constData(), 0660), 0);
    Espace e;
    Base b;
    ASSERT_TRUE(e.ouvrir(groupe, QStringLiteral("groupe"), b).ok());
    ASSERT_TRUE(b.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('P1', 'x')")).ok());
    struct stat j {};
    ASSERT_EQ(::stat(QFile::encodeName(groupe + QStringLiteral("-journal")).constData(), &j), 0);
    EXPECT_EQ(j.st_gid, autreGroupe);
    EXPECT_EQ(j.st_mode & 0777, 0660u);
    EXPECT_EQ(j.st_size, 0);
}

namespace {
QByteArray cibleDe(int fd) {
    char lien[64];
    char cible[4096] = {};
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(lien, cible, sizeof cible - 1);
    return n > 0 ? QByteArray(cible, int(n)) : QByteArray();
}

// Where a write over SQLite alone is killed, in a child process.
enum class Arret {
    AvantLeCommit,    // the transaction's pages in its journal, the commit not begun
    PremiereEcriture, // the journal synced, the base not written yet
    SecondeEcriture,  // the base's first page written, the others not yet
    ViderLeJournal,   // the base written, the journal not emptied yet
    RetraitAvant,     // just before removing the super-journal (not committed)
    RetraitApres,     // just after (committed, the journals not emptied yet)
};

Arret g_arret = Arret::AvantLeCommit;
QByteArray g_baseEnfant;
int g_ecrituresDeLaBase = 0;
int g_ecritureFatale = 0; // killed at that write of the base, when not 0
QByteArray g_nomSuperJournal;
sqlite3_syscall_ptr g_writeEnfant = nullptr;
sqlite3_syscall_ptr g_pwriteEnfant = nullptr;
sqlite3_syscall_ptr g_pwrite64Enfant = nullptr;
sqlite3_syscall_ptr g_ftruncateEnfant = nullptr;
sqlite3_syscall_ptr g_unlinkEnfant = nullptr;

void peutEtreTuerALaBase(int fd) {
    if (cibleDe(fd) != g_baseEnfant) return;
    ++g_ecrituresDeLaBase;
    if (g_ecrituresDeLaBase == g_ecritureFatale) ::_exit(9);
    if ((g_arret == Arret::PremiereEcriture && g_ecrituresDeLaBase == 1) ||
        (g_arret == Arret::SecondeEcriture && g_ecrituresDeLaBase == 2))
        ::_exit(9);
}

ssize_t ecrireOuTuer(int fd, const void* p, size_t n) {
    peutEtreTuerALaBase(fd);
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(g_writeEnfant)(fd, p, n);
}
ssize_t ecrireAOuTuer(int fd, const void* p, size_t n, off_t o) {
    peutEtreTuerALaBase(fd);
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(g_pwriteEnfant)(fd, p, n, o);
}
ssize_t ecrireA64OuTuer(int fd, const void* p, size_t n, off64_t o) {
    peutEtreTuerALaBase(fd);
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(g_pwrite64Enfant)(fd, p, n, o);
}

int tronquerOuTuer(int fd, off_t taille) {
    if (g_arret == Arret::ViderLeJournal && cibleDe(fd).endsWith("-journal")) ::_exit(9);
    return reinterpret_cast<int (*)(int, off_t)>(g_ftruncateEnfant)(fd, taille);
}

// The super-journal's name goes to `g_nomSuperJournal`.
int retirerOuTuer(const char* chemin) {
    const auto retirer = reinterpret_cast<int (*)(const char*)>(g_unlinkEnfant);
    if (!std::strstr(chemin, "-mj") || (g_arret != Arret::RetraitAvant && g_arret != Arret::RetraitApres))
        return retirer(chemin);
    QFile nom(QString::fromUtf8(g_nomSuperJournal));
    if (nom.open(QIODevice::WriteOnly)) nom.write(chemin);
    nom.close();
    if (g_arret == Arret::RetraitApres) retirer(chemin);
    ::_exit(9);
}

// A write killed where `arret` says, made in a child process by SQLite
// alone set as the program sets it: true when the child died there.
bool tuerUneEcriture(const QString& base, const QString& attachee, const char* sql, Arret arret) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(base).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            ::_exit(1);
        if (!attachee.isEmpty()) {
            const QByteArray a = "ATTACH '" + QFile::encodeName(attachee) + "' AS g";
            if (sqlite3_exec(db, a.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(1);
        }
        // Stopped before its commit, a journal written with syncs is not
        // hot yet (SQLite writes its header's magic at the commit): one
        // written without, as any user may make one, is.
        const char* synchrone =
            arret == Arret::AvantLeCommit ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL";
        for (const char* p : {"PRAGMA journal_mode=TRUNCATE", "PRAGMA g.journal_mode=TRUNCATE", synchrone,
                              "PRAGMA cache_spill=OFF"})
            if (sqlite3_exec(db, p, nullptr, nullptr, nullptr) != SQLITE_OK &&
                std::strstr(p, "g.") == nullptr)
                ::_exit(1);
        g_arret = arret;
        g_baseEnfant = QFile::encodeName(QFileInfo(base).canonicalFilePath());
        g_ecrituresDeLaBase = 0;
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        const auto accrocher = [vfs](const char* nom, sqlite3_syscall_ptr& ancien, auto* nouveau) {
            ancien = vfs->xGetSystemCall(vfs, nom);
            if (ancien) vfs->xSetSystemCall(vfs, nom, reinterpret_cast<sqlite3_syscall_ptr>(nouveau));
        };
        accrocher("write", g_writeEnfant, ecrireOuTuer);
        accrocher("pwrite", g_pwriteEnfant, ecrireAOuTuer);
        accrocher("pwrite64", g_pwrite64Enfant, ecrireA64OuTuer);
        accrocher("ftruncate", g_ftruncateEnfant, tronquerOuTuer);
        accrocher("unlink", g_unlinkEnfant, retirerOuTuer);
        if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(1);
        if (arret == Arret::AvantLeCommit) ::_exit(9);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        ::_exit(2);
    }
    int statut = 0;
    return ::waitpid(pid, &statut, 0) == pid && WIFEXITED(statut) && WEXITSTATUS(statut) == 9;
}

// A commit of the program (its own transaction over the local base, with
// its witness and its marks) killed at the base's write `ecriture`, or,
// when 0, once the base is written, before its journal is emptied: true
// when the child died there.
bool tuerUnCommitDuMoteur(const QString& base, int ecriture, const QString& code) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        Espace e;
        Base b;
        if (e.ouvrir(base, QStringLiteral("main"), b).echec() ||
            e.commencerTransactionEcriture({&b}).echec() ||
            b.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES (?, hex(randomblob(3000)))"),
                       {code})
                .echec())
            ::_exit(1);
        g_arret = ecriture == 0 ? Arret::ViderLeJournal : Arret::AvantLeCommit;
        g_ecritureFatale = ecriture;
        g_baseEnfant = QFile::encodeName(QFileInfo(base).canonicalFilePath());
        g_ecrituresDeLaBase = 0;
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        const auto accrocher = [vfs](const char* nom, sqlite3_syscall_ptr& ancien, auto* nouveau) {
            ancien = vfs->xGetSystemCall(vfs, nom);
            if (ancien) vfs->xSetSystemCall(vfs, nom, reinterpret_cast<sqlite3_syscall_ptr>(nouveau));
        };
        accrocher("write", g_writeEnfant, ecrireOuTuer);
        accrocher("pwrite", g_pwriteEnfant, ecrireAOuTuer);
        accrocher("pwrite64", g_pwrite64Enfant, ecrireA64OuTuer);
        accrocher("ftruncate", g_ftruncateEnfant, tronquerOuTuer);
        e.validerTransaction();
        ::_exit(2);
    }
    int statut = 0;
    return ::waitpid(pid, &statut, 0) == pid && WIFEXITED(statut) && WEXITSTATUS(statut) == 9;
}

// One commit of the program on the local base, adding `code`.
bool validerUnCode(const QString& base, const QString& code) {
    Espace e;
    Base b;
    return e.ouvrir(base, QStringLiteral("main"), b).ok() && e.commencerTransactionEcriture({&b}).ok() &&
           b.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES (?, 'x')"), {code}).ok() &&
           e.validerTransaction().ok();
}

bool viderCodes(const QString& base) {
    sqlite3* db = nullptr;
    const bool ok =
        sqlite3_open_v2(QFile::encodeName(base).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db, "DELETE FROM \"Code Spécialité\"", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QByteArray lireFichier(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kLireCodes =
    QStringLiteral("SELECT group_concat(Code) FROM (SELECT Code FROM \"Code Spécialité\" ORDER BY Code)");

// Every file of `de` but `sauf` into `vers`.
bool deplacerSauf(const QString& de, const QString& vers, const QString& sauf) {
    const QDir d(de);
    for (const QString& nom : d.entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden))
        if (nom != sauf && ::rename(QFile::encodeName(d.filePath(nom)).constData(),
                                    QFile::encodeName(QDir(vers).filePath(nom)).constData()) != 0)
            return false;
    return true;
}

// How a killed write's journal is kept aside while later commits land;
// or moved beside the other base, once its change counter is made the
// same; or left in place with a super-journal length field of 4 GB.
// Or, in place, on a base whose header's page count a SQLite before 3.7.0
// left stale (its copy of the counter behind): sized by its file.
enum class Garde { Aucune, Fichier, Dossier, AutreBase, CopieDeLaBase, LongueurEnorme, EnteteAncien };

bool executerSql(const QString& base, const char* sql) {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open_v2(QFile::encodeName(base).constData(), &db, SQLITE_OPEN_READWRITE,
                                    nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The change counter of `de` written into `vers`'s header (and its copy
// that tells the header's page count valid), as a base copied from the
// same template may hold it.
bool copierCompteur(const QString& de, const QString& vers) {
    const QByteArray source = lireFichier(de);
    QFile f(vers);
    if (source.size() < 100 || !f.open(QIODevice::ReadWrite)) return false;
    const QByteArray compteur = source.mid(24, 4);
    return f.seek(24) && f.write(compteur) == 4 && f.seek(92) && f.write(compteur) == 4;
}
} // namespace

// A write killed at any point of its commit leaves a journal the next
// opening plays: the unanswered write is undone, the base whole. The same
// journal kept aside (the file, or the folder holding it, renamed) and put
// back once later commits landed is refused when it would undo them (the
// base is no longer at the state it was written from), the base neither
// read nor changed; one of a write killed before its commit, which never
// wrote the base, is emptied and undoes nothing.
TEST_F(MoteurTest, UnJournalDEcritureTueeNEstRejoueQueSurLEtatDOuIlVient) {
    struct Cas {
        const char* nom;
        Arret arret;
        Garde garde;
        bool refuse;
        const char* attendu; // the codes once the journal is played, or removed when refused
    };
    const Cas cas[] = {
        {"avant_le_commit_en_place", Arret::AvantLeCommit, Garde::Aucune, false, ""},
        {"premiere_ecriture_en_place", Arret::PremiereEcriture, Garde::Aucune, false, ""},
        {"seconde_ecriture_en_place", Arret::SecondeEcriture, Garde::Aucune, false, ""},
        {"vider_le_journal_en_place", Arret::ViderLeJournal, Garde::Aucune, false, ""},
        {"premiere_ecriture_fichier_garde", Arret::PremiereEcriture, Garde::Fichier, true, "L1,L2"},
        {"vider_le_journal_fichier_garde", Arret::ViderLeJournal, Garde::Fichier, true, "K1,K2,L1,L2"},
        {"premiere_ecriture_dossier_garde", Arret::PremiereEcriture, Garde::Dossier, true, "L1,L2"},
        {"avant_le_commit_fichier_garde", Arret::AvantLeCommit, Garde::Fichier, false, "L1,L2"},
        {"avant_le_commit_dossier_garde", Arret::AvantLeCommit, Garde::Dossier, false, "L1,L2"},
        {"premiere_ecriture_autre_base", Arret::PremiereEcriture, Garde::AutreBase, true, ""},
        {"seconde_ecriture_autre_base", Arret::SecondeEcriture, Garde::AutreBase, true, ""},
        {"seconde_ecriture_copie_de_la_base", Arret::SecondeEcriture, Garde::CopieDeLaBase, true, ""},
        {"longueur_de_super_journal_enorme", Arret::PremiereEcriture, Garde::LongueurEnorme, false, ""},
        {"premiere_ecriture_entete_ancien", Arret::PremiereEcriture, Garde::EnteteAncien, false, ""},
        {"seconde_ecriture_entete_ancien", Arret::SecondeEcriture, Garde::EnteteAncien, false, ""},
    };
    // The two bases hold different schemas of the same age.
    ASSERT_TRUE(executerSql(local, "CREATE TABLE IF NOT EXISTS seulement_locale(x)"));
    ASSERT_TRUE(executerSql(groupe, "CREATE TABLE IF NOT EXISTS seulement_groupe(y)"));
    const QString nomJournal = QFileInfo(local).fileName() + QStringLiteral("-journal");
    const QByteArray journal = QFile::encodeName(local + QStringLiteral("-journal"));
    const QByteArray garde = QFile::encodeName(dir.filePath(QStringLiteral("garde")));
    const QString dossier = dir.path();
    const QString dossierAPart = dossier + QStringLiteral(".a-part");
    const QString dossierVide = dossier + QStringLiteral(".vide");
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        espace.fermerTout();
        ASSERT_TRUE(viderCodes(local));
        if (k.garde == Garde::CopieDeLaBase) {
            // Two copies of one base (the same schema, the same first page),
            // each marked at its own first commit.
            const auto validerUneFois = [](const QString& chemin, const QString& schema) {
                Espace e;
                Base b;
                ASSERT_TRUE(e.ouvrir(chemin, schema, b).ok());
                ASSERT_TRUE(e.commencerTransactionEcriture({&b}).ok());
                ASSERT_TRUE(
                    b.executer(QStringLiteral("DELETE FROM \"Code Spécialité\" WHERE Code = 'Z'")).ok());
                ASSERT_TRUE(e.validerTransaction().ok());
                e.fermerTout();
            };
            ASSERT_TRUE(executerSql(local, "PRAGMA application_id = 0"));
            ::unlink(QFile::encodeName(groupe + QStringLiteral("-journal")).constData());
            ASSERT_TRUE(QFile::remove(groupe));
            ASSERT_TRUE(QFile::copy(local, groupe));
            validerUneFois(local, QStringLiteral("main"));
            validerUneFois(groupe, QStringLiteral("groupe"));
            const QString marqueLocale = test::lireSql(local, QStringLiteral("PRAGMA application_id"));
            EXPECT_NE(marqueLocale, QStringLiteral("0"));
            EXPECT_NE(marqueLocale, test::lireSql(groupe, QStringLiteral("PRAGMA application_id")));
        }
        if (k.garde == Garde::EnteteAncien) {
            QFile f(local);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const QByteArray entete = f.read(100);
            const quint32 compteur = (quint32(uchar(entete[24])) << 24) | (quint32(uchar(entete[25])) << 16) |
                                     (quint32(uchar(entete[26])) << 8) | uchar(entete[27]);
            const quint32 ancien = compteur - 1;
            const char valide[4] = {char(ancien >> 24), char(ancien >> 16), char(ancien >> 8), char(ancien)};
            ASSERT_TRUE(f.seek(28) && f.write(QByteArray(4, '\0')) == 4);
            ASSERT_TRUE(f.seek(92) && f.write(valide, 4) == 4);
            f.close();
            ASSERT_EQ(test::lireSql(local, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        }
        ASSERT_TRUE(tuerUneEcriture(local, {},
                                    "INSERT INTO \"Code Spécialité\" VALUES ('K1', 'x'); "
                                    "INSERT INTO \"Code Spécialité\" VALUES ('K2', 'y')",
                                    k.arret));
        struct stat st {};
        ASSERT_EQ(::stat(journal.constData(), &st), 0);
        ASSERT_GT(st.st_size, 0) << "no hot journal";
        const QByteArray pages = lireFichier(QString::fromUtf8(journal));
        if (k.garde == Garde::LongueurEnorme) {
            QFile f(QString::fromUtf8(journal));
            ASSERT_TRUE(f.open(QIODevice::Append));
            const char fin[16] = {'\xff', '\xff', '\xff', '\xf0', 0,      0,      0,      0,
                                  '\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
            ASSERT_EQ(f.write(fin, sizeof fin), 16);
        } else if (k.garde == Garde::AutreBase || k.garde == Garde::CopieDeLaBase) {
            // The other base, larger, then at the killed write's counter.
            ASSERT_TRUE(viderCodes(groupe));
            ASSERT_TRUE(executerSql(groupe, "INSERT INTO \"Code Spécialité\" VALUES ('G1', "
                                            "hex(randomblob(30000)))"));
            ASSERT_TRUE(copierCompteur(local, groupe));
            const QByteArray journalGroupe = QFile::encodeName(groupe + QStringLiteral("-journal"));
            ::unlink(journalGroupe.constData());
            ASSERT_EQ(::rename(journal.constData(), journalGroupe.constData()), 0);
            const QByteArray localAvant = lireFichier(local);
            const QByteArray groupeAvant = lireFichier(groupe);
            Espace e;
            Base g;
            const Erreur err = e.ouvrir(groupe, QStringLiteral("groupe"), g);
            EXPECT_EQ(err.numero, 3043) << err.description.toStdString();
            EXPECT_TRUE(err.description.contains(QStringLiteral("ne correspond pas à l'état de la base")))
                << err.description.toStdString();
            e.fermerTout();
            EXPECT_EQ(lireFichier(groupe), groupeAvant);
            EXPECT_EQ(lireFichier(local), localAvant);
            EXPECT_EQ(lireFichier(QString::fromUtf8(journalGroupe)), pages);
            // Put back beside its own base, it is played.
            ASSERT_EQ(::rename(journalGroupe.constData(), journal.constData()), 0);
            ASSERT_TRUE(e.ouvrir(local, QStringLiteral("main"), g).ok());
            e.fermerTout();
            EXPECT_EQ(test::lireSql(local, kLireCodes), QString());
            EXPECT_EQ(test::lireSql(local, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            continue;
        } else if (k.garde != Garde::Aucune && k.garde != Garde::EnteteAncien) {
            if (k.garde == Garde::Fichier) {
                ASSERT_EQ(::rename(journal.constData(), garde.constData()), 0);
            } else {
                ASSERT_TRUE(QDir().rename(dossier, dossierAPart));
                ASSERT_TRUE(QDir().mkdir(dossier));
                ASSERT_TRUE(deplacerSauf(dossierAPart, dossier, nomJournal));
            }
            // Later commits, that make the base grow.
            Espace e;
            Base b;
            ASSERT_TRUE(e.ouvrir(local, QStringLiteral("main"), b).ok());
            for (const char* code : {"L1", "L2"}) {
                const Erreur err = b.executer(
                    QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES (?, hex(randomblob(20000)))"),
                    {QString::fromLatin1(code)});
                ASSERT_TRUE(err.ok()) << err.description.toStdString();
            }
            e.fermerTout();
            ::unlink(journal.constData());
            if (k.garde == Garde::Fichier) {
                ASSERT_EQ(::rename(garde.constData(), journal.constData()), 0);
            } else {
                ASSERT_TRUE(deplacerSauf(dossier, dossierAPart, nomJournal));
                ASSERT_TRUE(QDir().rename(dossier, dossierVide));
                ASSERT_TRUE(QDir().rename(dossierAPart, dossier));
                ASSERT_TRUE(QDir(dossierVide).removeRecursively());
            }
            ASSERT_EQ(lireFichier(QString::fromUtf8(journal)), pages);
        }
        const QByteArray baseAvant = lireFichier(local);
        Espace suivant;
        Base l;
        const Erreur err = suivant.ouvrir(local, QStringLiteral("main"), l);
        const QString attendu = QString::fromLatin1(k.attendu);
        if (!k.refuse) {
            ASSERT_TRUE(err.ok()) << err.description.toStdString();
            suivant.fermerTout();
            EXPECT_EQ(test::lireSql(local, kLireCodes), attendu);
        } else {
            EXPECT_EQ(err.numero, 3043);
            EXPECT_TRUE(err.description.contains(QStringLiteral("ne correspond pas à l'état de la base")) &&
                        err.description.contains(QStringLiteral("la base n'est ni lue ni modifiée")))
                << err.description.toStdString();
            suivant.fermerTout();
            EXPECT_EQ(lireFichier(local), baseAvant);
            EXPECT_EQ(lireFichier(QString::fromUtf8(journal)), pages);
            ASSERT_EQ(::unlink(journal.constData()), 0);
            EXPECT_EQ(test::lireSql(local, kLireCodes), attendu);
        }
        EXPECT_EQ(test::lireSql(local, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(QFileInfo(QString::fromUtf8(journal)).size(), 0);
    }
}

// A commit of the program killed at each of its writes of the base (its
// first page, whose counter it bumps, written first) leaves a journal the
// next opening plays, whether the base's counter moved or not: the commit
// is undone, the base whole, nothing refused. Each commit binds itself to
// its journal, so that the case below is told apart.
TEST_F(MoteurTest, UnCommitDuProgrammeTueAChacuneDeSesEcrituresEstRejoue) {
    espace.fermerTout();
    const QByteArray journal = QFile::encodeName(local + QStringLiteral("-journal"));
    int tues = 0;
    int apresLaPremierePage = 0;
    for (int ecriture = 0; ecriture < 40; ++ecriture) {
        SCOPED_TRACE(ecriture);
        ASSERT_TRUE(viderCodes(local));
        ASSERT_TRUE(validerUnCode(local, QStringLiteral("A0")));
        const QByteArray avant = lireFichier(local).left(100);
        if (!tuerUnCommitDuMoteur(local, ecriture, QStringLiteral("K1"))) {
            ASSERT_GT(ecriture, 1) << "the commit was not killed";
            break; // past its last write of the base
        }
        ++tues;
        ASSERT_GT(QFileInfo(QString::fromUtf8(journal)).size(), 0) << "no hot journal";
        if (lireFichier(local).mid(24, 4) != avant.mid(24, 4)) ++apresLaPremierePage;
        Espace suivant;
        Base l;
        const Erreur err = suivant.ouvrir(local, QStringLiteral("main"), l);
        ASSERT_TRUE(err.ok()) << err.description.toStdString();
        suivant.fermerTout();
        EXPECT_EQ(test::lireSql(local, kLireCodes), QStringLiteral("A0"));
        EXPECT_EQ(test::lireSql(local, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
    EXPECT_GE(tues, 3);
    EXPECT_GE(apresLaPremierePage, 2) << "no kill after the first page was written";
}

// A killed write's journal kept aside and put back after exactly one later
// commit of the program: the base's counter is one further, as after a
// write killed while writing the base, but the later commit's own number
// is in the base, not the journal's: refused, the base neither read nor
// changed, whether the killed write was the program's or not.
TEST_F(MoteurTest, UnJournalRemisApresUneSeuleValidationEstRefuse) {
    espace.fermerTout();
    const QByteArray journal = QFile::encodeName(local + QStringLiteral("-journal"));
    const QByteArray garde = QFile::encodeName(dir.filePath(QStringLiteral("garde")));
    for (const bool duProgramme : {false, true}) {
        SCOPED_TRACE(duProgramme ? "du_programme" : "sqlite_seul");
        ASSERT_TRUE(viderCodes(local));
        ASSERT_TRUE(validerUnCode(local, QStringLiteral("A0")));
        ASSERT_TRUE(duProgramme ? tuerUnCommitDuMoteur(local, 1, QStringLiteral("K1"))
                                : tuerUneEcriture(local, {},
                                                  "INSERT INTO \"Code Spécialité\" VALUES ('K1', "
                                                  "hex(randomblob(3000)))",
                                                  Arret::PremiereEcriture));
        const QByteArray pages = lireFichier(QString::fromUtf8(journal));
        ASSERT_FALSE(pages.isEmpty());
        ASSERT_EQ(::rename(journal.constData(), garde.constData()), 0);
        const QByteArray compteur = lireFichier(local).mid(24, 4);
        ASSERT_TRUE(validerUnCode(local, QStringLiteral("L1")));
        ASSERT_NE(lireFichier(local).mid(24, 4), compteur);
        ::unlink(journal.constData());
        ASSERT_EQ(::rename(garde.constData(), journal.constData()), 0);
        const QByteArray baseAvant = lireFichier(local);
        {
            Espace e;
            Base l;
            const Erreur err = e.ouvrir(local, QStringLiteral("main"), l);
            EXPECT_EQ(err.numero, 3043) << err.description.toStdString();
            EXPECT_TRUE(err.description.contains(QStringLiteral("ne correspond pas à l'état de la base")))
                << err.description.toStdString();
        }
        EXPECT_EQ(lireFichier(local), baseAvant);
        EXPECT_EQ(lireFichier(QString::fromUtf8(journal)), pages);
        ASSERT_EQ(::unlink(journal.constData()), 0);
        EXPECT_EQ(test::lireSql(local, kLireCodes), QStringLiteral("A0,L1"));
        EXPECT_EQ(test::lireSql(local, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
}

// Two workstations (two processes, each its exchange folder and local
// base) commit to one fresh group base at the same moment: each may find
// it unmarked, one mark stays, the base is whole and both rows are there;
// a commit of the program killed on it later is played, not refused.
TEST_F(MoteurTest, DeuxPostesMarquentEnsembleUneBaseDeGroupeNeuve) {
    espace.fermerTout();
    ASSERT_TRUE(executerSql(groupe, "PRAGMA application_id = 0"));
    int depart[2];
    ASSERT_EQ(::pipe(depart), 0);
    pid_t enfants[2];
    for (int i = 0; i < 2; ++i) {
        const QString dossier = dir.filePath(QStringLiteral("poste%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(dossier));
        const QString locale = dossier + QStringLiteral("/v_data3.mdb");
        ASSERT_TRUE(QFile::copy(local, locale));
        enfants[i] = ::fork();
        ASSERT_GE(enfants[i], 0);
        if (enfants[i] == 0) {
            ::close(depart[1]);
            char c;
            if (::read(depart[0], &c, 1) != 0) ::_exit(1);
            Espace e;
            e.definirDelaiAttente(5000);
            Base l, g;
            const bool ok = e.ouvrir(locale, QStringLiteral("main"), l).ok() &&
                            e.ouvrir(groupe, QStringLiteral("groupe"), g).ok() &&
                            e.commencerTransactionEcriture({&g}).ok() &&
                            g.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES (?, 'x')"),
                                       {QStringLiteral("P%1").arg(i)})
                                .ok() &&
                            e.validerTransaction().ok();
            ::_exit(ok ? 0 : 3);
        }
    }
    ::close(depart[0]);
    ::close(depart[1]); // both start
    for (const pid_t p : enfants) {
        int statut = 0;
        ASSERT_EQ(::waitpid(p, &statut, 0), p);
        EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    }
    EXPECT_NE(test::lireSql(groupe, QStringLiteral("PRAGMA application_id")), QStringLiteral("0"));
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT group_concat(Code) FROM (SELECT Code FROM \"Code "
                                                   "Spécialité\" WHERE Code LIKE 'P%' ORDER BY Code)")),
              QStringLiteral("P0,P1"));
    for (const int ecriture : {1, 2}) {
        SCOPED_TRACE(ecriture);
        ASSERT_TRUE(tuerUnCommitDuMoteur(groupe, ecriture, QStringLiteral("K1")));
        Espace e;
        Base g;
        const Erreur err = e.ouvrir(groupe, QStringLiteral("groupe"), g);
        ASSERT_TRUE(err.ok()) << err.description.toStdString();
        e.fermerTout();
        EXPECT_EQ(test::lireSql(groupe,
                                QStringLiteral("SELECT count(*) FROM \"Code Spécialité\" WHERE Code = 'K1'")),
                  QStringLiteral("0"));
        EXPECT_EQ(test::lireSql(groupe, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
}

// A write over both bases killed at its super-journal's removal: before
// it, both bases' journals are played; after it (the commit point), a
// file planted at the super-journal's name that is not a regular file of
// a user who may write the base is taken as absent, and the transaction
// stays whole in both bases.
TEST_F(MoteurTest, UnSuperJournalPlanteApresLeCommitNeFaitRienRejouer) {
    enum class Plante {
        Rien,
        LienSymbolique,
        LienPhysique,
        Tube,
        Dossier,
        AutreUtilisateur,
        FichierDuProgramme, // one of its answer files, renamed there
        ListeEtrangere,     // journals that do not name it
        AncienRenomme,      // an earlier super-journal of the same bases, renamed there
    };
    struct Cas {
        const char* nom;
        Arret arret;
        Plante plante;
        const char* attendu;
    };
    const Cas cas[] = {
        {"tue_avant_le_commit", Arret::RetraitAvant, Plante::Rien, ""},
        {"tue_apres_sans_rien", Arret::RetraitApres, Plante::Rien, "M1"},
        {"lien_symbolique", Arret::RetraitApres, Plante::LienSymbolique, "M1"},
        {"lien_physique", Arret::RetraitApres, Plante::LienPhysique, "M1"},
        {"tube", Arret::RetraitApres, Plante::Tube, "M1"},
        {"dossier", Arret::RetraitApres, Plante::Dossier, "M1"},
        {"autre_utilisateur", Arret::RetraitApres, Plante::AutreUtilisateur, "M1"},
        {"fichier_du_programme", Arret::RetraitApres, Plante::FichierDuProgramme, "M1"},
        {"liste_etrangere", Arret::RetraitApres, Plante::ListeEtrangere, "M1"},
        {"ancien_renomme", Arret::RetraitApres, Plante::AncienRenomme, "M1"},
    };
    espace.fermerTout();
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        if (k.plante == Plante::AutreUtilisateur && ::geteuid() != 0) {
            std::fprintf(stderr, "autre_utilisateur omis : un second propriétaire demande root\n");
            continue;
        }
        for (const QString& b : {local, groupe})
            ASSERT_TRUE(viderCodes(b));
        g_nomSuperJournal = QFile::encodeName(dir.filePath(QStringLiteral("nom-mj")));
        ASSERT_TRUE(tuerUneEcriture(local, groupe,
                                    "INSERT INTO \"Code Spécialité\" VALUES ('M1', 'x'); "
                                    "INSERT INTO g.\"Code Spécialité\" VALUES ('M1', 'x')",
                                    k.arret));
        const QByteArray mj = lireFichier(QString::fromUtf8(g_nomSuperJournal));
        ASSERT_FALSE(mj.isEmpty());
        // Whoever may write the folder puts a file naming both bases'
        // journals there, as SQLite's own would.
        const QByteArray texte = QFile::encodeName(local + QStringLiteral("-journal")) + '\0' +
                                 QFile::encodeName(groupe + QStringLiteral("-journal")) + '\0';
        const QByteArray ailleurs = QFile::encodeName(dir.filePath(QStringLiteral("ailleurs")));
        if (k.plante != Plante::Rien) {
            QFile f(QString::fromUtf8(ailleurs));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(texte);
            f.close();
        }
        switch (k.plante) {
        case Plante::Rien:
            break;
        case Plante::LienSymbolique:
            ASSERT_EQ(::symlink(ailleurs.constData(), mj.constData()), 0);
            break;
        case Plante::LienPhysique:
            ASSERT_EQ(::link(ailleurs.constData(), mj.constData()), 0);
            break;
        case Plante::Tube:
            ASSERT_EQ(::mkfifo(mj.constData(), 0666), 0);
            break;
        case Plante::Dossier:
            ASSERT_EQ(::mkdir(mj.constData(), 0777), 0);
            break;
        case Plante::AutreUtilisateur:
            ASSERT_EQ(::rename(ailleurs.constData(), mj.constData()), 0);
            ASSERT_EQ(::chown(mj.constData(), 65534, 65534), 0);
            break;
        case Plante::AncienRenomme:
            // Its list is the one SQLite writes for these bases; the rename
            // comes after the journals' last write (a clock tick later).
            ::usleep(20000);
            ASSERT_EQ(::rename(ailleurs.constData(), mj.constData()), 0);
            break;
        case Plante::FichierDuProgramme:
        case Plante::ListeEtrangere: {
            QFile f(QString::fromUtf8(ailleurs));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (k.plante == Plante::FichierDuProgramme)
                f.write("OK\r\n0\r\n");
            else
                f.write(QFile::encodeName(dir.filePath(QStringLiteral("autre.mdb-journal"))) + '\0');
            f.close();
            ASSERT_EQ(::rename(ailleurs.constData(), mj.constData()), 0);
            break;
        }
        }
        Espace suivant;
        Base l, g;
        ASSERT_TRUE(suivant.ouvrir(local, QStringLiteral("main"), l).ok());
        ASSERT_TRUE(suivant.ouvrir(groupe, QStringLiteral("groupe"), g).ok());
        suivant.fermerTout();
        for (const QString& b : {local, groupe}) {
            EXPECT_EQ(test::lireSql(b, kLireCodes), QString::fromLatin1(k.attendu)) << b.toStdString();
            EXPECT_EQ(test::lireSql(b, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        }
        ::rmdir(mj.constData());
        ::unlink(mj.constData());
        ::unlink(ailleurs.constData());
    }

    // A committed transaction's journal kept aside, its super-journal gone,
    // put back after a later commit: SQLite looks for the super-journal
    // again while playing, so the journal is checked against the base all
    // the same and refused.
    for (const QString& b : {local, groupe})
        ASSERT_TRUE(viderCodes(b));
    g_nomSuperJournal = QFile::encodeName(dir.filePath(QStringLiteral("nom-mj")));
    ASSERT_TRUE(tuerUneEcriture(local, groupe,
                                "INSERT INTO \"Code Spécialité\" VALUES ('M1', 'x'); "
                                "INSERT INTO g.\"Code Spécialité\" VALUES ('M1', 'x')",
                                Arret::RetraitApres));
    const QByteArray journal = QFile::encodeName(local + QStringLiteral("-journal"));
    const QByteArray garde = QFile::encodeName(dir.filePath(QStringLiteral("garde")));
    ASSERT_EQ(::rename(journal.constData(), garde.constData()), 0);
    {
        Espace e;
        Base l;
        ASSERT_TRUE(e.ouvrir(local, QStringLiteral("main"), l).ok());
        ASSERT_TRUE(l.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('L1', 'x')")).ok());
        ASSERT_TRUE(l.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('L2', 'x')")).ok());
    }
    ::unlink(journal.constData());
    ASSERT_EQ(::rename(garde.constData(), journal.constData()), 0);
    const QByteArray baseAvant = lireFichier(local);
    {
        Espace e;
        Base l;
        const Erreur err = e.ouvrir(local, QStringLiteral("main"), l);
        EXPECT_EQ(err.numero, 3043) << err.description.toStdString();
    }
    EXPECT_EQ(lireFichier(local), baseAvant);
    ASSERT_EQ(::unlink(journal.constData()), 0);
    EXPECT_EQ(test::lireSql(local, kLireCodes), QStringLiteral("L1,L2,M1"));
}

namespace {
// SQLite run by root gives a journal the base's owner and group itself;
// run by any other user it does not, which the test plays as root.
uid_t pasRoot() {
    return 1;
}
} // namespace

// An empty journal left beside a base made private, that the practice
// shares later through its group: this run's own takes the base's group
// and mode; another user's, which this run may not use, is made anew.
TEST_F(MoteurTest, UnJournalVideSuitLaBasePartageeEnsuite) {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    ASSERT_TRUE(vfs);
    const sqlite3_syscall_ptr geteuidPrecedent = vfs->xGetSystemCall(vfs, "geteuid");
    ASSERT_EQ(vfs->xSetSystemCall(vfs, "geteuid", reinterpret_cast<sqlite3_syscall_ptr>(pasRoot)), SQLITE_OK);
    struct Retablir {
        sqlite3_vfs* vfs;
        sqlite3_syscall_ptr p;
        ~Retablir() { vfs->xSetSystemCall(vfs, "geteuid", p); }
    } retablir{vfs, geteuidPrecedent};
    const QByteArray c = QFile::encodeName(groupe);
    const QByteArray j = QFile::encodeName(groupe + QStringLiteral("-journal"));
    struct stat st {};
    ASSERT_EQ(::stat(c.constData(), &st), 0);
    const gid_t autreGroupe = st.st_gid == 65534 ? 65533 : 65534;
    for (const bool dAutrui : {false, true}) {
        SCOPED_TRACE(dAutrui ? "d'un autre utilisateur" : "de ce run");
        espace.fermerTout();
        ::unlink(j.constData());
        ASSERT_EQ(::chown(c.constData(), static_cast<uid_t>(-1), st.st_gid), 0);
        ASSERT_EQ(::chmod(c.constData(), 0600), 0);
        {
            Espace e;
            Base b;
            ASSERT_TRUE(e.ouvrir(groupe, QStringLiteral("groupe"), b).ok());
            ASSERT_TRUE(b.executer(QStringLiteral("DELETE FROM \"Code Spécialité\"")).ok());
        }
        struct stat js {};
        ASSERT_EQ(::stat(j.constData(), &js), 0);
        ASSERT_EQ(js.st_size, 0);
        ASSERT_EQ(js.st_gid, st.st_gid);
        if (::chown(c.constData(), static_cast<uid_t>(-1), autreGroupe) != 0)
            GTEST_SKIP() << "ce groupe n'est pas permis à l'utilisateur des tests";
        ASSERT_EQ(::chmod(c.constData(), 0660), 0);
        if (dAutrui && ::chown(j.constData(), 65534, st.st_gid) != 0)
            GTEST_SKIP() << "un second utilisateur demande root";
        Espace e;
        Base b;
        ASSERT_TRUE(e.ouvrir(groupe, QStringLiteral("groupe"), b).ok());
        const Erreur err = b.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('P1', 'x')"));
        EXPECT_TRUE(err.ok()) << err.description.toStdString();
        e.fermerTout();
        ASSERT_EQ(::stat(j.constData(), &js), 0);
        EXPECT_EQ(js.st_uid, ::geteuid());
        EXPECT_EQ(js.st_gid, autreGroupe);
        EXPECT_EQ(js.st_mode & 0777, 0660u);
        EXPECT_EQ(js.st_size, 0);
        EXPECT_EQ(test::lireSql(groupe, kLireCodes), QStringLiteral("P1"));
    }
}

namespace {
sqlite3_syscall_ptr g_unlinkPrecedent = nullptr;
QByteArray g_superJournalGarde;
// Renames a transaction's super-journal aside just before SQLite removes
// it, as someone who may write the folder would.
int retirerApresRenommage(const char* chemin) {
    if (std::strstr(chemin, "-mj") && g_superJournalGarde.isEmpty()) {
        g_superJournalGarde = QByteArray(chemin) + ".garde";
        ::rename(chemin, g_superJournalGarde.constData());
    }
    return reinterpret_cast<int (*)(const char*)>(g_unlinkPrecedent)(chemin);
}
} // namespace

// One transaction over both bases commits when SQLite removes its
// super-journal: that name gone already (renamed aside) is the commit all
// the same, reported done; the file put back later undoes nothing.
TEST_F(MoteurTest, SuperJournalRenommeAPartAuCommitEstUnCommitReussi) {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    ASSERT_TRUE(vfs);
    g_unlinkPrecedent = vfs->xGetSystemCall(vfs, "unlink");
    g_superJournalGarde.clear();
    ASSERT_EQ(
        vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(retirerApresRenommage)),
        SQLITE_OK);
    Erreur e = espace.commencerTransactionEcriture({&bl, &bg});
    for (const Base* b : {&bl, &bg})
        if (e.ok()) e = b->executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('M1', 'x')"));
    if (e.ok()) e = espace.validerTransaction();
    vfs->xSetSystemCall(vfs, "unlink", g_unlinkPrecedent);
    ASSERT_FALSE(g_superJournalGarde.isEmpty()) << "no super-journal";
    EXPECT_TRUE(e.ok()) << e.description.toStdString();
    ASSERT_EQ(::rename(g_superJournalGarde.constData(), g_superJournalGarde.chopped(6).constData()), 0);
    espace.fermerTout();
    Espace suivant;
    Base l, g;
    ASSERT_TRUE(suivant.ouvrir(local, QStringLiteral("main"), l).ok());
    ASSERT_TRUE(suivant.ouvrir(groupe, QStringLiteral("groupe"), g).ok());
    for (const QString& chemin : {local, groupe})
        EXPECT_EQ(test::lireSql(chemin, QStringLiteral("SELECT group_concat(Code) FROM \"Code Spécialité\"")),
                  QStringLiteral("M1"))
            << chemin.toStdString();
}

namespace {
// The disk fails once at a commit: when a base's journal is emptied (the
// commit's last step) or when the super-journal of a transaction over both
// bases is removed (its commit point), having done it or not. The base's
// reads may fail from then on too.
// Or it fails the journal's write of the commit's own row, before the
// COMMIT. Another workstation may commit in the gap between the failure
// and the reading that settles it.
struct Panne {
    const char* fichier = "-journal"; // the end of the name of the file that fails
    bool faitAvant = false;
    bool lecturesEnEchec = false;
    bool ecritureDuTemoin = false;
    int commitsDAutrui = 0;
};
Panne g_panne;
bool g_panneFaite = false;
bool g_ecritureEnPanne = false;
Espace* g_autreEspace = nullptr;
int g_rangAutrui = 0;
Base* g_autrePoste = nullptr;
sqlite3_syscall_ptr g_ecrireSysteme = nullptr;
sqlite3_syscall_ptr g_pwriteSysteme = nullptr;
sqlite3_syscall_ptr g_pwrite64Systeme = nullptr;
bool g_lecturesEnEchec = false;
QByteArray g_baseIllisible;
sqlite3_syscall_ptr g_tronquerSysteme = nullptr;
sqlite3_syscall_ptr g_retirerPrecedent = nullptr;
sqlite3_syscall_ptr g_lireSysteme = nullptr;
sqlite3_syscall_ptr g_preadSysteme = nullptr;
sqlite3_syscall_ptr g_pread64Systeme = nullptr;

bool finitPar(const char* chemin, const char* fin) {
    const std::size_t n = std::strlen(chemin), f = std::strlen(fin);
    return n >= f && std::strcmp(chemin + n - f, fin) == 0;
}
// The system's error of the failing call: the disk's input/output error,
// or ENOSPC for a full disk.
int g_erreurPanne = EIO;
bool echouer() {
    g_panneFaite = true;
    g_lecturesEnEchec = g_panne.lecturesEnEchec;
    errno = g_erreurPanne;
    return true;
}
int tronquerEnPanne(int fd, off_t taille) {
    const auto systeme = reinterpret_cast<int (*)(int, off_t)>(g_tronquerSysteme);
    if (!g_panneFaite && finitPar(g_panne.fichier, "-journal") && cibleDe(fd).endsWith("-journal")) {
        if (g_panne.faitAvant) systeme(fd, taille);
        echouer();
        return -1;
    }
    return systeme(fd, taille);
}
int retirerEnPanne(const char* chemin) {
    const auto precedent = reinterpret_cast<int (*)(const char*)>(g_retirerPrecedent);
    if (!g_panneFaite && std::strcmp(g_panne.fichier, "-mj") == 0 && std::strstr(chemin, "-mj")) {
        if (g_panne.faitAvant) precedent(chemin);
        echouer();
        return -1;
    }
    return precedent(chemin);
}
bool ecritureRefusee(int fd) {
    return g_ecritureEnPanne && !g_panneFaite && cibleDe(fd).endsWith("-journal") && echouer();
}
ssize_t ecrireEnPanne(int fd, const void* tampon, size_t n) {
    if (ecritureRefusee(fd)) return -1;
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(g_ecrireSysteme)(fd, tampon, n);
}
ssize_t pwriteEnPanne(int fd, const void* tampon, size_t n, off_t position) {
    if (ecritureRefusee(fd)) return -1;
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(g_pwriteSysteme)(fd, tampon, n,
                                                                                           position);
}
ssize_t pwrite64EnPanne(int fd, const void* tampon, size_t n, off64_t position) {
    if (ecritureRefusee(fd)) return -1;
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(g_pwrite64Systeme)(fd, tampon, n,
                                                                                               position);
}
// Seen on the failing connection's statements: the commit's own row is
// about to be written, or the settle's first reading is about to start,
// its locks dropped, when the other workstation commits.
int suivreInstruction(unsigned, void*, void*, void* x) {
    const QByteArray sql(static_cast<const char*>(x));
    if (g_panne.ecritureDuTemoin && sql.startsWith("INSERT") && sql.contains("__jetons_validation"))
        g_ecritureEnPanne = true;
    if (g_panne.commitsDAutrui > 0 && g_panneFaite && sql.contains("sqlite_master")) {
        const int n = std::exchange(g_panne.commitsDAutrui, 0);
        Espace& autre = *g_autreEspace;
        for (int i = 0; i < n; ++i) {
            Erreur e = autre.commencerTransactionEcriture({g_autrePoste});
            if (e.ok())
                e = g_autrePoste->executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES (?, 'y')"),
                                           {QStringLiteral("Z%1").arg(++g_rangAutrui)});
            if (e.ok()) e = autre.validerTransaction();
            EXPECT_TRUE(e.ok()) << e.description.toStdString();
            if (e.echec()) autre.annulerTransaction();
        }
    }
    return 0;
}
bool illisible(int fd) {
    if (!g_lecturesEnEchec || cibleDe(fd) != g_baseIllisible) return false;
    errno = EIO;
    return true;
}
ssize_t lireEnPanne(int fd, void* tampon, size_t n) {
    if (illisible(fd)) return -1;
    return reinterpret_cast<ssize_t (*)(int, void*, size_t)>(g_lireSysteme)(fd, tampon, n);
}
ssize_t preadEnPanne(int fd, void* tampon, size_t n, off_t position) {
    if (illisible(fd)) return -1;
    return reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(g_preadSysteme)(fd, tampon, n, position);
}
ssize_t pread64EnPanne(int fd, void* tampon, size_t n, off64_t position) {
    if (illisible(fd)) return -1;
    return reinterpret_cast<ssize_t (*)(int, void*, size_t, off64_t)>(g_pread64Systeme)(fd, tampon, n,
                                                                                        position);
}

// The failing calls in place of SQLite's while it lives.
struct PanneDisque {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    PanneDisque(const Panne& panne, const QString& baseIllisible) {
        g_panne = panne;
        g_panneFaite = false;
        g_ecritureEnPanne = false;
        g_ecrireSysteme = vfs->xGetSystemCall(vfs, "write");
        g_pwriteSysteme = vfs->xGetSystemCall(vfs, "pwrite");
        g_pwrite64Systeme = vfs->xGetSystemCall(vfs, "pwrite64");
        if (g_ecrireSysteme) poser("write", reinterpret_cast<sqlite3_syscall_ptr>(ecrireEnPanne));
        if (g_pwriteSysteme) poser("pwrite", reinterpret_cast<sqlite3_syscall_ptr>(pwriteEnPanne));
        if (g_pwrite64Systeme) poser("pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(pwrite64EnPanne));
        g_lecturesEnEchec = false;
        g_baseIllisible = QFile::encodeName(QFileInfo(baseIllisible).canonicalFilePath());
        g_tronquerSysteme = vfs->xGetSystemCall(vfs, "ftruncate");
        g_retirerPrecedent = vfs->xGetSystemCall(vfs, "unlink");
        g_lireSysteme = vfs->xGetSystemCall(vfs, "read");
        g_preadSysteme = vfs->xGetSystemCall(vfs, "pread");
        g_pread64Systeme = vfs->xGetSystemCall(vfs, "pread64");
        poser("ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(tronquerEnPanne));
        poser("unlink", reinterpret_cast<sqlite3_syscall_ptr>(retirerEnPanne));
        if (g_lireSysteme) poser("read", reinterpret_cast<sqlite3_syscall_ptr>(lireEnPanne));
        if (g_preadSysteme) poser("pread", reinterpret_cast<sqlite3_syscall_ptr>(preadEnPanne));
        if (g_pread64Systeme) poser("pread64", reinterpret_cast<sqlite3_syscall_ptr>(pread64EnPanne));
    }
    ~PanneDisque() {
        vfs->xSetSystemCall(vfs, "ftruncate", g_tronquerSysteme);
        vfs->xSetSystemCall(vfs, "unlink", g_retirerPrecedent);
        if (g_lireSysteme) vfs->xSetSystemCall(vfs, "read", g_lireSysteme);
        if (g_preadSysteme) vfs->xSetSystemCall(vfs, "pread", g_preadSysteme);
        if (g_pread64Systeme) vfs->xSetSystemCall(vfs, "pread64", g_pread64Systeme);
        if (g_ecrireSysteme) vfs->xSetSystemCall(vfs, "write", g_ecrireSysteme);
        if (g_pwriteSysteme) vfs->xSetSystemCall(vfs, "pwrite", g_pwriteSysteme);
        if (g_pwrite64Systeme) vfs->xSetSystemCall(vfs, "pwrite64", g_pwrite64Systeme);
        g_lecturesEnEchec = false;
        g_ecritureEnPanne = false;
    }
    void poser(const char* appel, sqlite3_syscall_ptr p) {
        EXPECT_EQ(vfs->xSetSystemCall(vfs, appel, p), SQLITE_OK);
    }
};
} // namespace

// A commit the disk fails is settled by the bases themselves, whoever
// commits: the data they hold after SQLite played back what did not land
// are answered done, those they do not hold "nothing recorded", never a
// plain damaged base a host would redo, nor a doubt it cannot settle.
// Only bases that cannot be read leave the doubt, said as such.
TEST_F(MoteurTest, CommitEchoueSurLeDisqueTrancheSelonLesBases) {
    enum class Issue { Faite, NonFaite, Doute };
    struct Cas {
        const char* nom;
        bool deuxBases; // else the local base alone, or the group base alone
        bool groupe;
        Panne panne;
        Issue attendue;
        int erreur = EIO; // the failing call's
    };
    const Cas cas[] = {
        {"journal vidé puis échec", false, false, {"-journal", true, false}, Issue::Faite},
        {"journal laissé entier", false, false, {"-journal", false, false}, Issue::NonFaite},
        {"base attachée seule, journal vidé", false, true, {"-journal", true, false}, Issue::Faite},
        {"base attachée seule, journal entier", false, true, {"-journal", false, false}, Issue::NonFaite},
        {"deux bases, super-journal retiré", true, false, {"-mj", true, false}, Issue::Faite},
        {"deux bases, super-journal gardé", true, false, {"-mj", false, false}, Issue::NonFaite},
        {"base illisible après l'échec", false, false, {"-journal", false, true}, Issue::Doute},
        // A burst of another workstation's commits while this one is settled
        // leaves its row in place.
        {"journal vidé, 150 validations d'un autre poste",
         false,
         false,
         {"-journal", true, false, false, 150},
         Issue::Faite},
        {"base attachée, 150 validations d'un autre poste",
         false,
         true,
         {"-journal", true, false, false, 150},
         Issue::Faite},
        {"journal entier, 150 validations d'un autre poste",
         false,
         false,
         {"-journal", false, false, false, 150},
         Issue::NonFaite},
        // Nothing committed yet: not a damaged base.
        {"écriture du témoin refusée", false, false, {"-journal", false, false, true}, Issue::NonFaite},
        // A full disk is said as such.
        {"écriture du témoin refusée, disque plein",
         false,
         false,
         {"-journal", false, false, true},
         Issue::NonFaite,
         ENOSPC},
    };
    Espace autre;
    Base autreLocale, autreGroupe;
    ASSERT_TRUE(autre.ouvrir(local, QStringLiteral("main"), autreLocale).ok());
    ASSERT_TRUE(autre.ouvrir(groupe, QStringLiteral("groupe"), autreGroupe).ok());
    g_autreEspace = &autre;
    sqlite3_trace_v2(espace.connexion(), SQLITE_TRACE_STMT, suivreInstruction, nullptr);
    const QString compter = QStringLiteral("SELECT count(*) FROM \"Code Spécialité\" WHERE Code = '%1'");
    int rang = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString code = QStringLiteral("E%1").arg(++rang);
        QList<const Base*> ecrites;
        if (c.deuxBases || !c.groupe) ecrites << &bl;
        if (c.deuxBases || c.groupe) ecrites << &bg;
        ASSERT_TRUE(espace.commencerTransactionEcriture(ecrites).ok());
        for (const Base* b : ecrites)
            ASSERT_TRUE(
                b->executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES (?, 'x')"), {code}).ok());
        Erreur e;
        g_autrePoste = c.groupe ? &autreGroupe : &autreLocale;
        {
            PanneDisque panne(c.panne, c.groupe ? groupe : local);
            g_erreurPanne = c.erreur;
            e = espace.validerTransaction();
            g_erreurPanne = EIO;
            ASSERT_TRUE(g_panneFaite) << "no failure injected";
        }
        if (e.echec()) espace.annulerTransaction();
        EXPECT_EQ(espace.niveauTransaction(), 0);
        switch (c.attendue) {
        case Issue::Faite:
            EXPECT_TRUE(e.ok()) << e.description.toStdString();
            for (const Base* b : ecrites) {
                EXPECT_EQ(test::lireSql(b->chemin(), compter.arg(code)), QStringLiteral("1"));
                EXPECT_EQ(QFileInfo(b->chemin() + QStringLiteral("-journal")).size(), 0);
            }
            break;
        case Issue::NonFaite:
            EXPECT_EQ(e.numero, c.erreur == ENOSPC ? code::DisqueSature : code::BaseEndommagee);
            EXPECT_EQ(e.description.toStdString(),
                      c.erreur == ENOSPC ? "Validation refusée par le disque (disque plein) : "
                                           "rien n'a été enregistré."
                                         : "Validation refusée par le disque (erreur d'entrée-sortie) : "
                                           "rien n'a été enregistré.");
            EXPECT_FALSE(issueIncertaine(e));
            for (const Base* b : ecrites)
                EXPECT_EQ(test::lireSql(b->chemin(), compter.arg(code)), QStringLiteral("0"));
            break;
        case Issue::Doute:
            EXPECT_EQ(e.numero, code::BaseEndommagee);
            EXPECT_TRUE(issueIncertaine(e)) << e.description.toStdString();
            EXPECT_TRUE(e.description.contains(QStringLiteral("Vérifiez-les avant de refaire")));
            break;
        }
        // The workspace writes on, and the bases are whole.
        ASSERT_TRUE(
            bl.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES (?, 'x')"), {code + u'b'})
                .ok());
        for (const QString& chemin : {local, groupe})
            EXPECT_EQ(test::lireSql(chemin, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
    sqlite3_trace_v2(espace.connexion(), 0, nullptr, nullptr);
    // The rows that tell are the engine's own: no list of tables shows them,
    // and they do not pile up: past the newest hundred, those an hour older
    // than the newest go.
    const QString anciens =
        QStringLiteral("SELECT count(*) FROM __jetons_validation WHERE quand < strftime('%s','now') - 3600");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(local).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                               "INSERT INTO __jetons_validation SELECT 'ancien', strftime('%s','now') - 7200 "
                               "FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_EQ(test::lireSql(local, anciens), QStringLiteral("50"));
    const int recents =
        test::lireSql(local, QStringLiteral("SELECT count(*) FROM __jetons_validation")).toInt() - 50;
    for (int i = 0; i < 110; ++i) {
        ASSERT_TRUE(espace.commencerTransactionEcriture({&bl}).ok());
        ASSERT_TRUE(bl.executer(QStringLiteral("UPDATE PARAMETRES SET Libelle = 'x'")).ok());
        ASSERT_TRUE(espace.validerTransaction().ok());
    }
    EXPECT_FALSE(bl.tables().join(u',').contains(QStringLiteral("jetons")))
        << bl.tables().join(u',').toStdString();
    EXPECT_EQ(test::lireSql(local, anciens), QStringLiteral("0"));
    EXPECT_EQ(test::lireSql(local, QStringLiteral("SELECT count(*) FROM __jetons_validation")).toInt(),
              recents + 110);
}

// The disk fails a write in the middle of a transaction and SQLite rolls
// the whole transaction back by itself. A caller that goes on (one
// failure ignored) must not see its later writes land one by one outside
// the transaction: each is refused, the commit says nothing was recorded,
// and the bases hold nothing of it. Reads go on. The refusals name the
// disk's cause: a full disk is never told as an input/output error.
TEST_F(MoteurTest, UneTransactionFinieParLeDisqueNeLaisseRienEcrireHorsDElle) {
    enum class Suite { Requete, Recordset, NiveauInterieur, ValidationInterieure };
    struct Cas {
        const char* nom;
        Suite suite;
    };
    const Cas suites[] = {
        {"écriture par requête", Suite::Requete},
        {"ajout par recordset (compteur)", Suite::Recordset},
        {"niveau intérieur ouvert après la perte", Suite::NiveauInterieur},
        {"perte dans un niveau intérieur validé", Suite::ValidationInterieure},
    };
    struct Cause {
        int erreur;
        int numero;
        const char* refus;      // in every refused write
        const char* validation; // the commit's refusal
    };
    const Cause causes[] = {
        {EIO, code::BaseEndommagee, "(erreur d'entrée-sortie)",
         "Validation refusée par le disque (erreur d'entrée-sortie) : rien n'a été enregistré."},
        {ENOSPC, code::DisqueSature, "(disque plein)",
         "Validation refusée par le disque (disque plein) : rien n'a été enregistré."},
    };
    const QString rienEnregistre = QStringLiteral("rien n'a été enregistré");
    for (const Cause& cause : causes)
        for (const Cas& c : suites) {
            SCOPED_TRACE(std::string(c.nom) + " / " + std::strerror(cause.erreur));
            g_erreurPanne = cause.erreur;
            ASSERT_TRUE(espace.commencerTransactionEcriture({&bl, &bg}).ok());
            if (c.suite == Suite::ValidationInterieure) {
                ASSERT_TRUE(espace.commencerTransaction().ok());
            }
            ASSERT_TRUE(bl.executer(QStringLiteral("INSERT INTO PARAMETRES (Code) VALUES (1)")).ok());
            {
                PanneDisque panne(Panne{}, groupe);
                g_ecritureEnPanne = true; // the next write of a journal fails
                // A page of the group base not yet in its journal.
                const Erreur e =
                    bg.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('A', 'x')"));
                ASSERT_TRUE(g_panneFaite) << "no failure injected";
                EXPECT_TRUE(e.echec());
                if (cause.erreur == ENOSPC) {
                    EXPECT_EQ(e.numero, code::DisqueSature) << e.description.toStdString();
                }
            }
            g_erreurPanne = EIO;
            ASSERT_TRUE(sqlite3_get_autocommit(espace.connexion())) << "SQLite kept the transaction";
            ASSERT_EQ(espace.niveauTransaction(), c.suite == Suite::ValidationInterieure ? 2 : 1);
            // The caller goes on as if its transaction were open.
            Erreur e;
            switch (c.suite) {
            case Suite::Requete:
                e = bl.executer(QStringLiteral("INSERT INTO PARAMETRES (Code) VALUES (2)"));
                break;
            case Suite::Recordset: {
                Recordset rs;
                ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("ACTES"), rs).ok());
                ASSERT_TRUE(rs.ajouter().ok());
                ASSERT_TRUE(rs.definir(QStringLiteral("Code Acte"), QStringLiteral("C")).ok());
                ASSERT_TRUE(rs.definir(QStringLiteral("Date Effet"), QDate(2024, 1, 1)).ok());
                e = rs.miseAJour();
                break;
            }
            case Suite::NiveauInterieur:
                e = espace.commencerTransaction();
                if (e.ok()) {
                    e = bl.executer(QStringLiteral("INSERT INTO PARAMETRES (Code) VALUES (2)"));
                    if (e.ok()) e = espace.validerTransaction();
                }
                break;
            case Suite::ValidationInterieure:
                e = espace.validerTransaction();
                if (e.ok()) e = bl.executer(QStringLiteral("INSERT INTO PARAMETRES (Code) VALUES (2)"));
                break;
            }
            EXPECT_EQ(e.numero, cause.numero);
            EXPECT_TRUE(e.description.contains(rienEnregistre)) << e.description.toStdString();
            EXPECT_TRUE(e.description.contains(QString::fromUtf8(cause.refus)))
                << e.description.toStdString();
            EXPECT_FALSE(issueIncertaine(e));
            // What the caller is told of the open transaction, before it rolls
            // it back.
            const Erreur dite = espace.echecDuDisque();
            EXPECT_EQ(dite.numero, cause.numero);
            EXPECT_TRUE(dite.description.contains(rienEnregistre)) << dite.description.toStdString();
            // Reads go on.
            {
                Recordset rs;
                ASSERT_TRUE(
                    bl.ouvrirRequete(QStringLiteral("SELECT COUNT(*) AS n FROM PARAMETRES"), {}, rs).ok());
                EXPECT_EQ(rs.champ(QStringLiteral("n")).entier(), 0);
            }
            // The commit of the outer level: a plain failure, nothing recorded.
            if (c.suite == Suite::ValidationInterieure) {
                EXPECT_TRUE(espace.annulerTransaction().ok());
            }
            const Erreur v = espace.validerTransaction();
            EXPECT_EQ(v.numero, cause.numero);
            EXPECT_EQ(v.description.toStdString(), cause.validation);
            EXPECT_FALSE(issueIncertaine(v));
            while (espace.niveauTransaction() > 0)
                EXPECT_TRUE(espace.annulerTransaction().ok());
            for (const auto& [chemin, requete] :
                 {std::pair{local, QStringLiteral("SELECT COUNT(*) FROM PARAMETRES")},
                  std::pair{groupe, QStringLiteral("SELECT COUNT(*) FROM \"Code Spécialité\"")},
                  std::pair{groupe, QStringLiteral("SELECT COUNT(*) FROM ACTES")}})
                EXPECT_EQ(test::lireSql(chemin, requete), QStringLiteral("0")) << requete.toStdString();
            for (const QString& chemin : {local, groupe})
                EXPECT_EQ(test::lireSql(chemin, QStringLiteral("PRAGMA integrity_check")),
                          QStringLiteral("ok"));
            // The workspace writes on once the levels are closed, and a retry
            // records once.
            ASSERT_TRUE(espace.commencerTransactionEcriture({&bl}).ok());
            ASSERT_TRUE(bl.executer(QStringLiteral("INSERT INTO PARAMETRES (Code) VALUES (1)")).ok());
            ASSERT_TRUE(espace.validerTransaction().ok());
            EXPECT_EQ(test::lireSql(local, QStringLiteral("SELECT group_concat(Code) FROM PARAMETRES")),
                      QStringLiteral("1"));
            ASSERT_TRUE(bl.executer(QStringLiteral("DELETE FROM PARAMETRES")).ok());
            EXPECT_TRUE(espace.echecDuDisque().ok()); // nothing open: nothing to tell
        }
}

TEST_F(MoteurTest, MemeFichierLocalEtGroupeNommeUnSeulSchema) {
    Espace e;
    Base a, b;
    ASSERT_TRUE(e.ouvrir(local, QStringLiteral("main"), a).ok());
    ASSERT_TRUE(e.ouvrir(dir.path() + QStringLiteral("/./v_data3.mdb"), QStringLiteral("groupe"), b).ok());
    EXPECT_EQ(a.schema(), b.schema());
    ASSERT_TRUE(a.executer(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (?, ?)"),
                           {5, QStringLiteral("x")})
                    .ok());
    Recordset rs;
    ASSERT_TRUE(b.ouvrirTable(QStringLiteral("parametres"), rs).ok());
    EXPECT_EQ(rs.champ(QStringLiteral("LIBELLE")).texte(), QStringLiteral("x"));
    // Closing one handle leaves the other working.
    rs.fermer();
    e.fermer(b);
    EXPECT_TRUE(a.ouvrirTable(QStringLiteral("PARAMETRES"), rs).ok());
}

TEST_F(MoteurTest, LesBasesSeRouvrentApresUneReparationAutourDuDictionnaire) {
    const QString dico = dir.filePath(QStringLiteral("v_dico3.mdb"));
    ASSERT_TRUE(test::creerBase(dico, {QStringLiteral("CREATE TABLE D (x TEXT(5))"),
                                       QStringLiteral("INSERT INTO D VALUES ('dico')")}));
    Base bd;
    ASSERT_TRUE(espace.ouvrir(dico, QStringLiteral("dico"), bd).ok());
    // The local and group bases are closed for a repair, the dictionary stays.
    espace.fermer(bg);
    espace.fermer(bl);
    Recordset rs;
    ASSERT_TRUE(bd.ouvrirTable(QStringLiteral("D"), rs).ok());
    EXPECT_EQ(rs.champ(0).texte(), QStringLiteral("dico"));
    rs.fermer();
    ASSERT_TRUE(espace.ouvrir(local, QStringLiteral("main"), bl).ok());
    ASSERT_TRUE(espace.ouvrir(groupe, QStringLiteral("groupe"), bg).ok());
    // One transaction spans them again, the local base being main.
    ASSERT_TRUE(espace.commencerTransaction().ok());
    ASSERT_TRUE(bl.executer(QStringLiteral("INSERT INTO PARAMETRES (Code) VALUES (1)")).ok());
    ASSERT_TRUE(bd.executer(QStringLiteral("INSERT INTO D VALUES ('deux')")).ok());
    ASSERT_TRUE(espace.annulerTransaction().ok());
    EXPECT_EQ(test::lireSql(dico, QStringLiteral("SELECT COUNT(*) FROM D")), QStringLiteral("1"));
    EXPECT_EQ(test::lireSql(local, QStringLiteral("SELECT COUNT(*) FROM PARAMETRES")), QStringLiteral("0"));
    ASSERT_TRUE(bd.ouvrirTable(QStringLiteral("D"), rs).ok());
    EXPECT_EQ(rs.champ(0).texte(), QStringLiteral("dico"));
}

TEST_F(MoteurTest, UneTransactionCouvreLesBasesLocaleEtGroupe) {
    for (bool valider : {false, true}) {
        ASSERT_TRUE(espace.commencerTransaction().ok());
        ASSERT_TRUE(
            bl.executer(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (1, 'local')")).ok());
        ajouterActe(bg, QStringLiteral("C"), QDate(2024, 1, 1), Montant::depuisUnites(25));
        // Rows not yet committed are seen by other recordsets of the run.
        Recordset rs;
        ASSERT_TRUE(bg.ouvrirRequete(QStringLiteral("SELECT COUNT(*) AS n FROM ACTES"), {}, rs).ok());
        EXPECT_EQ(rs.champ(QStringLiteral("n")).entier(), 1);
        rs.fermer();
        if (valider)
            ASSERT_TRUE(espace.validerTransaction(true).ok());
        else
            ASSERT_TRUE(espace.annulerTransaction().ok());
        const QString attendu = valider ? QStringLiteral("1") : QStringLiteral("0");
        EXPECT_EQ(test::lireSql(local, QStringLiteral("SELECT COUNT(*) FROM PARAMETRES")), attendu);
        EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT COUNT(*) FROM ACTES")), attendu);
        // The same table name in the local base is not touched by the group handle.
        EXPECT_EQ(test::lireSql(local, QStringLiteral("SELECT COUNT(*) FROM ACTES")), QStringLiteral("0"));
    }
    EXPECT_EQ(espace.validerTransaction().numero, 3034);
}

TEST_F(MoteurTest, TransactionsImbriquees) {
    ASSERT_TRUE(espace.commencerTransaction().ok());
    ASSERT_TRUE(bl.executer(QStringLiteral("INSERT INTO PARAMETRES (Code) VALUES (1)")).ok());
    ASSERT_TRUE(espace.commencerTransaction().ok());
    ASSERT_TRUE(bl.executer(QStringLiteral("INSERT INTO PARAMETRES (Code) VALUES (2)")).ok());
    ASSERT_TRUE(espace.annulerTransaction().ok());
    ASSERT_TRUE(espace.validerTransaction().ok());
    EXPECT_EQ(test::lireSql(local, QStringLiteral("SELECT group_concat(Code) FROM PARAMETRES")),
              QStringLiteral("1"));
}

// A table made in a transaction that is rolled back is no longer found
// by its name, and can be made again.
TEST_F(MoteurTest, UneTableCreeePuisAnnuleeNExistePlus) {
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(espace.commencerTransaction().ok());
        ASSERT_TRUE(bl.executer(QStringLiteral("CREATE TABLE NOUVELLE (Code INTEGER)")).ok());
        EXPECT_EQ(bl.nomReel(QStringLiteral("nouvelle")), QStringLiteral("NOUVELLE"));
        ASSERT_TRUE(espace.annulerTransaction().ok());
        EXPECT_EQ(bl.nomReel(QStringLiteral("nouvelle")), QString());
    }
}

// Keys (code, date) of the composite index and what each seek finds.
TEST_F(MoteurTest, SeekSelonLesComparaisonsDeLAncienMoteur) {
    const QDate d1(2020, 1, 1), d2(2021, 1, 1), d3(2022, 1, 1);
    ajouterActe(bg, QStringLiteral("B"), d2, {});
    ajouterActe(bg, QStringLiteral("A"), d1, {});
    ajouterActe(bg, QStringLiteral("B"), d1, {});
    ajouterActe(bg, QStringLiteral("C"), d3, {});
    struct Cas {
        const char* op;
        QList<Valeur> cle;
        bool trouve;
        const char* code;
        QDate date;
    };
    const std::vector<Cas> cas = {
        {"=", {"B", d1}, true, "B", d1},
        {"=", {"B", d3}, false, "", {}},
        {"=", {"B"}, true, "B", d1}, // partial key: first of the prefix
        {">=", {"B", QDate(2020, 6, 1)}, true, "B", d2},
        {">", {"B", d2}, true, "C", d3},
        {">", {"B"}, true, "C", d3},
        {"<=", {"B", QDate(2020, 6, 1)}, true, "B", d1},
        {"<", {"B", d1}, true, "A", d1},
        {"<", {"A"}, false, "", {}},
        {">", {"C", d3}, false, "", {}},
        {"<=", {"Z"}, true, "C", d3},
    };
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("actes"), rs).ok());
    ASSERT_TRUE(rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.op) + " " + c.cle[0].texte().toStdString());
        ASSERT_TRUE(rs.chercher(QString::fromLatin1(c.op), c.cle).ok());
        EXPECT_EQ(rs.aucuneCorrespondance(), !c.trouve);
        if (c.trouve) {
            EXPECT_EQ(rs.champ(QStringLiteral("Code Acte")).texte(), QString::fromLatin1(c.code));
            EXPECT_EQ(rs.champ(QStringLiteral("Date Effet")).date().date(), c.date);
        }
    }
    EXPECT_EQ(rs.chercher(QStringLiteral("=="), {"A"}).numero, 3219);
    EXPECT_EQ(rs.definirIndex(QStringLiteral("Absent")).numero, 3800);
}

TEST_F(MoteurTest, DeplacementsEnOrdreDIndexEtEnOrdreStocke) {
    for (const char* c : {"C", "A", "B"})
        ajouterActe(bg, QString::fromLatin1(c), QDate(2020, 1, 1), {});
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("ACTES"), rs).ok());
    auto parcourir = [&](bool avant) {
        QString s;
        if (avant) {
            for (rs.premier(); !rs.finFichier(); rs.suivant())
                s += rs.champ(0).texte();
        } else {
            for (rs.dernier(); !rs.debutFichier(); rs.precedent())
                s += rs.champ(0).texte();
        }
        return s;
    };
    EXPECT_EQ(parcourir(true), QStringLiteral("CAB"));
    ASSERT_TRUE(rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
    EXPECT_EQ(parcourir(true), QStringLiteral("ABC"));
    EXPECT_EQ(parcourir(false), QStringLiteral("CBA"));
    // From BOF a move forward reaches the first row.
    ASSERT_TRUE(rs.suivant().ok());
    EXPECT_EQ(rs.champ(0).texte(), QStringLiteral("A"));
    // A move goes on from a deleted row.
    ASSERT_TRUE(rs.chercher(QStringLiteral("="), {"B"}).ok());
    ASSERT_TRUE(rs.supprimer().ok());
    EXPECT_FALSE(rs.courant());
    ASSERT_TRUE(rs.suivant().ok());
    EXPECT_EQ(rs.champ(0).texte(), QStringLiteral("C"));
    EXPECT_EQ(rs.nombreEnregistrements(), 2);
    // An empty table is at BOF and EOF, and a move is error 3021.
    Recordset vide;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("PARAMETRES"), vide).ok());
    EXPECT_TRUE(vide.finFichier() && vide.debutFichier());
    EXPECT_EQ(vide.premier().numero, 3021);
    EXPECT_EQ(vide.modifier().numero, 3021);
}

// A table whose b-tree a torn write damaged: SQLite answers a move in
// stored order with rows it gave before (the walk would go round for
// ever) and a move in the key's order with a damaged page. Either way the
// walk ends with error 3043 within a bounded number of moves, at its end,
// so that a caller reading to the end stops too.
TEST_F(MoteurTest, UnParcoursDUneTableEndommageeFinitEnErreur3043) {
    espace.fermerTout();
    ASSERT_TRUE(executerSql(local,
                            "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < "
                            "600) INSERT INTO PARAMETRES (Code, Libelle) SELECT v, printf('%.200c', 'x') "
                            "FROM n"));
    ASSERT_TRUE(test::endommagerArbreTable(local, QStringLiteral("PARAMETRES")));
    ASSERT_TRUE(espace.ouvrir(local, QStringLiteral("main"), bl).ok());
    for (const char* index : {"", "PrimaryKey"}) {
        SCOPED_TRACE(index);
        Recordset rs;
        ASSERT_TRUE(bl.ouvrirTable(QStringLiteral("PARAMETRES"), rs).ok());
        if (*index) {
            ASSERT_TRUE(rs.definirIndex(QString::fromLatin1(index)).ok());
        }
        ASSERT_TRUE(rs.premier().ok());
        Erreur e;
        int deplacements = 0;
        for (; deplacements < 5000 && e.ok() && !rs.finFichier(); ++deplacements)
            e = rs.suivant();
        EXPECT_EQ(e.numero, 3043) << e.description.toStdString();
        EXPECT_LT(deplacements, 5000);
        EXPECT_TRUE(rs.finFichier());
    }
}

// A table read at once in an index's order gives the rows a table-type
// walk on that index gives, in the same order: keys differing by case or
// by their second field, and the index "ParTarif" with equal tariffs; read
// with a list of fields, only those.
TEST_F(MoteurTest, UneTableLueDUnCoupSuitLOrdreDeSonIndex) {
    ajouterActe(bg, QStringLiteral("b"), QDate(2021, 1, 1), Montant::depuisDixMilliemes(300));
    ajouterActe(bg, QStringLiteral("C"), QDate(2020, 1, 1), Montant::depuisDixMilliemes(100));
    ajouterActe(bg, QStringLiteral("A"), QDate(2022, 1, 1), Montant::depuisDixMilliemes(300));
    ajouterActe(bg, QStringLiteral("B"), QDate(2020, 1, 1), Montant::depuisDixMilliemes(200));
    ajouterActe(bg, QStringLiteral("A"), QDate(2020, 6, 1), Montant::depuisDixMilliemes(100));
    const auto lignes = [](Recordset& rs) {
        QStringList l;
        for (rs.premier(); !rs.finFichier(); rs.suivant())
            l << rs.champ(QStringLiteral("Code Acte")).texte() + u' ' +
                     FormatAAAAMMJJ(rs.champ(QStringLiteral("Date Effet")).date().date());
        return l;
    };
    for (const char* index : {"PrimaryKey", "ParTarif"}) {
        SCOPED_TRACE(index);
        Recordset table;
        ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("ACTES"), table).ok());
        ASSERT_TRUE(table.definirIndex(QString::fromLatin1(index)).ok());
        Recordset dUnCoup;
        ASSERT_TRUE(bg.ouvrirSelonIndex(QStringLiteral("actes"), QString::fromLatin1(index), dUnCoup).ok());
        EXPECT_EQ(dUnCoup.type(), TypeRecordset::EnAvant);
        const QStringList attendues = lignes(table);
        EXPECT_EQ(attendues.size(), 5);
        EXPECT_EQ(lignes(dUnCoup), attendues);
        // Only the fields named, in their order, ordered on fields not read.
        Recordset quelques;
        ASSERT_TRUE(bg.ouvrirSelonIndex(QStringLiteral("actes"), QString::fromLatin1(index), quelques,
                                        {QStringLiteral("date effet"), QStringLiteral("CODE ACTE")})
                        .ok());
        EXPECT_EQ(quelques.nombreChamps(), 2);
        EXPECT_EQ(quelques.indiceChamp(QStringLiteral("Date Effet")), 0);
        EXPECT_EQ(quelques.indiceChamp(QStringLiteral("Tarif")), -1);
        EXPECT_EQ(lignes(quelques), attendues);
    }
    Recordset rs;
    EXPECT_EQ(bg.ouvrirSelonIndex(QStringLiteral("ACTES"), QStringLiteral("Aucun"), rs).numero, 3800);
    EXPECT_EQ(bg.ouvrirSelonIndex(QStringLiteral("ABSENTE"), QStringLiteral("PrimaryKey"), rs).numero, 3011);
    // A field the table lacks is refused before any statement is written.
    EXPECT_EQ(bg.ouvrirSelonIndex(QStringLiteral("ACTES"), QStringLiteral("PrimaryKey"), rs,
                                  {QStringLiteral("Code Acte"), QStringLiteral("Tarif\" FROM ACTES; --")})
                  .numero,
              3265);
}

TEST_F(MoteurTest, AjoutModificationSuppressionEtDernierModifie) {
    Recordset rs;
    ASSERT_TRUE(bl.ouvrirTable(QStringLiteral("PARAMETRES"), rs).ok());
    EXPECT_EQ(rs.miseAJour().numero, 3020);
    ASSERT_TRUE(rs.ajouter().ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Code"), 7).ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("libelle"), QStringLiteral("sept")).ok());
    ASSERT_TRUE(rs.miseAJour().ok());
    const qint64 signet = rs.dernierModifie();
    ASSERT_TRUE(rs.allerA(signet).ok());
    EXPECT_EQ(rs.champ(QStringLiteral("Libelle")).texte(), QStringLiteral("sept"));
    ASSERT_TRUE(rs.modifier().ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Libelle"), QStringLiteral("SEPT")).ok());
    ASSERT_TRUE(rs.miseAJour().ok());
    EXPECT_EQ(test::lireSql(local, QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 7")),
              QStringLiteral("SEPT"));
    // A second row with the same key breaks the primary key: 3022, and nothing is written.
    ASSERT_TRUE(rs.ajouter().ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Code"), 7).ok());
    const Erreur doublon = rs.miseAJour();
    EXPECT_EQ(doublon.numero, 3022);
    EXPECT_FALSE(doublon.description.contains(QStringLiteral("UNIQUE"))); // French only
    rs.annulerMiseAJour();
    ASSERT_TRUE(rs.supprimer().ok());
    EXPECT_EQ(test::lireSql(local, QStringLiteral("SELECT COUNT(*) FROM PARAMETRES")), QStringLiteral("0"));
}

TEST_F(MoteurTest, ValeursDesChampsEtRefusDeLAncienMoteur) {
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("ACTES"), rs).ok());
    ASSERT_TRUE(rs.ajouter().ok());
    // Defaults come with the new row.
    EXPECT_TRUE(rs.champ(QStringLiteral("Actif")).oui());
    EXPECT_EQ(rs.champ(QStringLiteral("Tarif")).montant(), Montant());
    EXPECT_EQ(rs.definir(QStringLiteral("Code Acte"), QStringLiteral("TROPLONG")).numero, 3163);
    EXPECT_EQ(rs.definir(QStringLiteral("Nb"), 70000).numero, 6);
    EXPECT_EQ(rs.definir(QStringLiteral("Total"), qint64(2147483648LL)).numero, 6);
    EXPECT_EQ(rs.definir(QStringLiteral("Nb"), QStringLiteral("abc")).numero, 3421);
    EXPECT_EQ(rs.definir(QStringLiteral("Date Effet"), QStringLiteral("pas une date")).numero, 3421);
    EXPECT_EQ(rs.definir(QStringLiteral("Inconnu"), 1).numero, 3265);
    ASSERT_TRUE(rs.definir(QStringLiteral("Code Acte"), QStringLiteral("CS")).ok());
    EXPECT_EQ(rs.miseAJour().numero, 3314); // Date Effet is required
    ASSERT_TRUE(rs.definir(QStringLiteral("Date Effet"), QStringLiteral("15/03/2024")).ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Tarif"), Montant::depuisDixMilliemes(123456)).ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Coef"), 1.5).ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Nb"), QStringLiteral("-32768")).ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Total"), 2147483647).ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Actif"), false).ok());
    ASSERT_TRUE(rs.miseAJour().ok());
    const QString ligne = test::lireSql(
        groupe,
        QStringLiteral(
            "SELECT \"Date Effet\" || '|' || Tarif || '|' || Actif || '|' || Nb || '|' || Id FROM ACTES"));
    EXPECT_EQ(ligne, QStringLiteral("2024-03-15|123456|0|-32768|1"));
    ASSERT_TRUE(rs.allerA(rs.dernierModifie()).ok());
    EXPECT_EQ(rs.champ(QStringLiteral("Tarif")).montant().dixMilliemes(), 123456);
    EXPECT_EQ(rs.champ(QStringLiteral("Actif")).entier(), 0);
    EXPECT_EQ(rs.champ(QStringLiteral("Id")).entier(), 1);
    EXPECT_TRUE(rs.champ(QStringLiteral("Note")).estNul());
    ASSERT_TRUE(rs.modifier().ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Actif"), true).ok());
    ASSERT_TRUE(rs.miseAJour().ok());
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT Actif FROM ACTES")), QStringLiteral("-1"));
    EXPECT_EQ(rs.champ(QStringLiteral("Actif")).entier(), -1);
}

// A field reads the same whatever SQLite stored in it and however the row
// is reached: a table-type recordset converts a field when it is read,
// inside grouped look-ups or not, a dynaset converts the whole row at once.
TEST_F(MoteurTest, UnChampSeLitPareilParTableEtParRequeteQuoiQuIlTienne) {
    struct Cas {
        const char* type;
        const char* stocke; // SQL literal
    };
    const Cas cas[] = {
        {"YESNO", "-1"},
        {"YESNO", "0.0"},
        {"YESNO", "'Vrai'"},
        {"SMALLINT", "12"},
        {"SMALLINT", "-5.5"},
        {"SMALLINT", "'abc'"},
        {"DOUBLE", "3"},
        {"DOUBLE", "2.25"},
        {"DOUBLE", "x'41'"},
        {"CURRENCY", "125000"},
        {"CURRENCY", "125000.6"},
        {"CURRENCY", "'12,50'"},
        {"DECIMAL", "6500000"},
        {"DECIMAL", "6500000.4"},
        {"DATETIME", "'2024-03-15 10:20:30'"},
        {"DATETIME", "20240315"},
        {"DATETIME", "'pas une date'"},
        {"TEXT(20)", "'Évé'"},
        {"TEXT(20)", "x'4142'"},
        {"MEMO", "12.5"},
        {"MEMO", "'00123'"},
        {"LONGBINARY", "x'00ff'"},
        {"LONGBINARY", "'texte'"},
        {"TEXT(20)", "NULL"},
        {"NOMBRE", "7"},
        {"NOMBRE", "'sept'"},
        {"NOMBRE", "x'07'"},
    };
    QStringList colonnes, valeurs;
    for (std::size_t i = 0; i < std::size(cas); ++i) {
        colonnes << QStringLiteral("\"C%1\" %2").arg(i).arg(QLatin1String(cas[i].type));
        valeurs << QLatin1String(cas[i].stocke);
    }
    Erreur e = bl.executer(QStringLiteral("CREATE TABLE \"SORTES\" (%1)").arg(colonnes.join(u',')));
    ASSERT_TRUE(e.ok()) << e.description.toStdString();
    e = bl.executer(QStringLiteral("INSERT INTO \"SORTES\" VALUES (%1)").arg(valeurs.join(u',')));
    ASSERT_TRUE(e.ok()) << e.description.toStdString();
    Recordset requete;
    ASSERT_TRUE(bl.ouvrirRequete(QStringLiteral("SELECT * FROM \"SORTES\""), {}, requete).ok());
    for (bool groupees : {false, true}) {
        std::optional<LecturesGroupees> lectures;
        if (groupees) lectures.emplace(bl);
        Recordset table;
        ASSERT_TRUE(bl.ouvrirTable(QStringLiteral("SORTES"), table).ok());
        // Read backwards, so that no field is converted with the whole row.
        for (int i = int(std::size(cas)) - 1; i >= 0; --i) {
            SCOPED_TRACE(std::string(cas[i].type) + " " + cas[i].stocke + (groupees ? " groupées" : ""));
            const QString nom = QStringLiteral("C%1").arg(i);
            EXPECT_TRUE(table.champ(nom) == requete.champ(nom))
                << table.champ(nom).texte().toStdString() << " / "
                << requete.champ(nom).texte().toStdString();
        }
    }
}

// A query read whole shares a text met again just below in its column:
// each row still reads as when read alone, whatever the rows above held
// (the same text, a longer one, nothing, a number of the same writing).
TEST_F(MoteurTest, UneLigneLueAvecLesAutresSeLitCommeSeule) {
    Erreur e = bl.executer(QStringLiteral(
        "CREATE TABLE \"REPETES\" (\"N\" LONG, \"Nom\" TEXT(20), \"Quand\" DATETIME, \"Prix\" CURRENCY, "
        "\"Oui\" YESNO)"));
    ASSERT_TRUE(e.ok()) << e.description.toStdString();
    const char* lignes[] = {
        "1, 'DUPONT', '2026-03-02', '12,50', 'Vrai'",
        "2, 'DUPONT', '2026-03-02', '12,50', 'Vrai'",
        "3, 'DUPONTE', '2026-03-02 10:00:00', '12,5', 'Faux'",
        "4, NULL, NULL, NULL, NULL",
        "5, 'DUPONT', 'pas une date', 125000, -1",
        "6, 'DUPONT', 'pas une date', '125000', '-1'",
        "7, '', '', '', ''",
        "8, '', '', '', ''",
        "9, 12, 20240315, 12, 0",
        "10, '12', '20240315', '12', '0'",
    };
    for (const char* l : lignes) {
        e = bl.executer(QStringLiteral("INSERT INTO \"REPETES\" VALUES (%1)").arg(QLatin1String(l)));
        ASSERT_TRUE(e.ok()) << e.description.toStdString();
    }
    Recordset toutes;
    ASSERT_TRUE(bl.ouvrirRequete(QStringLiteral("SELECT * FROM \"REPETES\" ORDER BY \"N\""), {}, toutes,
                                 TypeRecordset::Snapshot)
                    .ok());
    int n = 0;
    for (; toutes.courant(); toutes.suivant()) {
        ++n;
        Recordset seule;
        ASSERT_TRUE(bl.ouvrirRequete(QStringLiteral("SELECT * FROM \"REPETES\" WHERE \"N\" = ?"), {n}, seule,
                                     TypeRecordset::Snapshot)
                        .ok());
        for (const char* champ : {"Nom", "Quand", "Prix", "Oui"}) {
            const QString nom = QString::fromLatin1(champ);
            EXPECT_TRUE(toutes.champ(nom) == seule.champ(nom))
                << "ligne " << n << " " << champ << " : " << toutes.champ(nom).texte().toStdString() << " / "
                << seule.champ(nom).texte().toStdString();
        }
    }
    EXPECT_EQ(n, int(std::size(lignes)));
}

// Look-ups that open, seek and close recordsets on one table, some still
// open: each keeps its own row, and a move goes on from it.
TEST_F(MoteurTest, DesRecordsetsSurUneTableGardentChacunLeurLigne) {
    for (int code : {1, 2, 3})
        ASSERT_TRUE(bl.executer(QStringLiteral("INSERT INTO PARAMETRES VALUES (?, ?, NULL)"),
                                {code, QStringLiteral("ligne %1").arg(code)})
                        .ok());
    LecturesGroupees lectures(bl);
    const auto surCle = [&](Recordset& rs, int code) {
        ASSERT_TRUE(bl.ouvrirTable(QStringLiteral("PARAMETRES"), rs).ok());
        ASSERT_TRUE(rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
        ASSERT_TRUE(rs.chercher(QStringLiteral("="), {code}).ok());
        ASSERT_FALSE(rs.aucuneCorrespondance());
    };
    Recordset a, b, c;
    surCle(a, 1);
    surCle(b, 2);
    a.fermer();
    surCle(c, 3);
    EXPECT_EQ(b.champ(QStringLiteral("Libelle")).texte(), QStringLiteral("ligne 2"));
    EXPECT_EQ(c.champ(QStringLiteral("Libelle")).texte(), QStringLiteral("ligne 3"));
    ASSERT_TRUE(b.suivant().ok());
    EXPECT_EQ(b.champ(QStringLiteral("Code")).entier(), 3);
    EXPECT_EQ(c.champ(QStringLiteral("Code")).entier(), 3);
    // Opened without an index inside the look-ups: on its first row all the same.
    Recordset d;
    ASSERT_TRUE(bl.ouvrirTable(QStringLiteral("PARAMETRES"), d).ok());
    EXPECT_FALSE(d.finFichier());
    EXPECT_EQ(d.champ(QStringLiteral("Libelle")).texte(), QStringLiteral("ligne 1"));
}

TEST_F(MoteurTest, NomsAvecBlancsEtAccentsSansEgardALaCasse) {
    ASSERT_TRUE(bg.executer(QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('01', 'AM')")).ok());
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("CODE SPECIALITE"), rs).ok());
    ASSERT_TRUE(rs.definirIndex(QStringLiteral("primarykey")).ok());
    ASSERT_TRUE(rs.chercher(QStringLiteral("="), {"01"}).ok());
    EXPECT_EQ(rs.champ(QStringLiteral("FAMILLE")).texte(), QStringLiteral("AM"));
    EXPECT_EQ(bg.nomReel(QStringLiteral("code spécialité")), QStringLiteral("Code Spécialité"));
    Recordset absent;
    EXPECT_EQ(bg.ouvrirTable(QStringLiteral("ABSENTE"), absent).numero, 3011);
}

// Names found once are remembered per base, and forgotten when the schema
// changes: a table dropped is missing at once, one created is found.
TEST_F(MoteurTest, NomsRetenusSuiventLeSchema) {
    ASSERT_TRUE(bg.executer(QStringLiteral("CREATE TABLE \"Tarifs Été\" (\"Code\" TEXT(2))")).ok());
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("TARIFS ETE"), rs).ok());
    // The local base has no such table, whatever the group base holds.
    EXPECT_EQ(bl.ouvrirTable(QStringLiteral("tarifs été"), rs).numero, 3011);
    ASSERT_TRUE(bg.executer(QStringLiteral("DROP TABLE \"Tarifs Été\"")).ok());
    EXPECT_EQ(bg.ouvrirTable(QStringLiteral("TARIFS ETE"), rs).numero, 3011);
    ASSERT_TRUE(bg.executer(QStringLiteral("CREATE TABLE \"TARIFS ÉTÉ\" (\"Code\" TEXT(2))")).ok());
    EXPECT_TRUE(bg.ouvrirTable(QStringLiteral("Tarifs Ete"), rs).ok());
    EXPECT_EQ(bg.nomReel(QStringLiteral("tarifs été")), QStringLiteral("TARIFS ÉTÉ"));
}

TEST_F(MoteurTest, MemoEtBinaireParMorceaux) {
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("ACTES"), rs).ok());
    ASSERT_TRUE(rs.ajouter().ok());
    rs.definir(QStringLiteral("Code Acte"), QStringLiteral("M"));
    rs.definir(QStringLiteral("Date Effet"), QDate(2020, 1, 1));
    ASSERT_TRUE(rs.ajouterMorceau(QStringLiteral("Note"), QString(32768, QLatin1Char('a'))).ok());
    ASSERT_TRUE(rs.ajouterMorceau(QStringLiteral("Note"), QStringLiteral("é")).ok());
    ASSERT_TRUE(rs.ajouterMorceau(QStringLiteral("Image"), QByteArray("\x00\x01", 2)).ok());
    ASSERT_TRUE(rs.miseAJour().ok());
    ASSERT_TRUE(rs.allerA(rs.dernierModifie()).ok());
    qsizetype taille = 0;
    ASSERT_TRUE(rs.tailleChamp(QStringLiteral("Note"), taille).ok());
    EXPECT_EQ(taille, 32769);
    Valeur m;
    ASSERT_TRUE(rs.lireMorceau(QStringLiteral("Note"), 32768, 32768, m).ok());
    EXPECT_EQ(m.texte(), QStringLiteral("é"));
    EXPECT_EQ(rs.champ(QStringLiteral("Image")).octets(), QByteArray("\x00\x01", 2));
    // The first append of an edit replaces the field.
    ASSERT_TRUE(rs.modifier().ok());
    ASSERT_TRUE(rs.ajouterMorceau(QStringLiteral("Note"), QStringLiteral("neuf")).ok());
    ASSERT_TRUE(rs.miseAJour().ok());
    EXPECT_EQ(rs.champ(QStringLiteral("Note")).texte(), QStringLiteral("neuf"));
    EXPECT_EQ(rs.ajouterMorceau(QStringLiteral("Note"), QStringLiteral("x")).numero, 3020);
}

TEST_F(MoteurTest, DynasetsAvecParametresLiesEtInstantanesEnLectureSeule) {
    ajouterActe(bg, QStringLiteral("A"), QDate(2020, 1, 1), Montant::depuisUnites(10));
    ajouterActe(bg, QStringLiteral("B"), QDate(2020, 1, 1), Montant::depuisUnites(20));
    Recordset rs;
    // An outside value is a bound parameter: a quote in it changes nothing.
    ASSERT_TRUE(bg.ouvrirRequete(QStringLiteral("SELECT * FROM ACTES WHERE \"Code Acte\" = ?"),
                                 {QStringLiteral("A' OR '1'='1")}, rs)
                    .ok());
    EXPECT_EQ(rs.nombreEnregistrements(), 0);
    EXPECT_EQ(rs.premier().numero, 3021);
    ASSERT_TRUE(
        bg.ouvrirRequete(
              QStringLiteral("SELECT \"Code Acte\", Tarif FROM ACTES WHERE Tarif >= ? ORDER BY Tarif"),
              {Montant::depuisUnites(15)}, rs)
            .ok());
    ASSERT_EQ(rs.nombreEnregistrements(), 1);
    EXPECT_EQ(rs.champ(QStringLiteral("tarif")).montant(), Montant::depuisUnites(20));
    ASSERT_TRUE(rs.modifier().ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Tarif"), Montant::depuisUnites(21)).ok());
    ASSERT_TRUE(rs.miseAJour().ok());
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT Tarif FROM ACTES WHERE \"Code Acte\" = 'B'")),
              QStringLiteral("210000"));
    // A row added and one deleted through the dynaset reach the table.
    ASSERT_TRUE(rs.ajouter().ok());
    EXPECT_EQ(rs.definir(QStringLiteral("Tarif"), Montant::depuisUnites(30)).numero, 0);
    ASSERT_TRUE(rs.definir(QStringLiteral("Code Acte"), QStringLiteral("C")).ok());
    EXPECT_EQ(rs.miseAJour().numero, 3314); // Date Effet, required, is not in the query
    rs.annulerMiseAJour();
    ASSERT_TRUE(rs.premier().ok());
    ASSERT_TRUE(rs.supprimer().ok());
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT group_concat(\"Code Acte\") FROM ACTES")),
              QStringLiteral("A"));
    ajouterActe(bg, QStringLiteral("B"), QDate(2020, 1, 1), Montant::depuisUnites(21));
    Recordset snap;
    ASSERT_TRUE(bg.ouvrirRequete(QStringLiteral("ACTES"), {}, snap, TypeRecordset::Snapshot).ok());
    EXPECT_EQ(snap.nombreEnregistrements(), 2);
    EXPECT_EQ(snap.modifier().numero, 3027);
    Recordset faux;
    EXPECT_EQ(bg.ouvrirRequete(QStringLiteral("SELECT * FROM Absente"), {}, faux).numero, 3078);
    int n = 0;
    ASSERT_TRUE(
        bg.executer(QStringLiteral("DELETE FROM ACTES WHERE Tarif < ?"), {Montant::depuisUnites(15)}, &n)
            .ok());
    EXPECT_EQ(n, 1);
}

// A forward-only recordset gives the rows one at a time, as its query
// reads them: the same values as a snapshot, no move back, no change.
TEST_F(MoteurTest, EnAvantLesLignesUneAUneSansRetour) {
    for (const char* c : {"C", "A", "B"})
        ajouterActe(bg, QString::fromLatin1(c), QDate(2020, 1, 1), Montant::depuisUnites(10));
    Recordset rs;
    ASSERT_TRUE(
        bg.ouvrirRequete(QStringLiteral("SELECT \"Code Acte\", Tarif FROM ACTES ORDER BY \"Code Acte\""), {},
                         rs, TypeRecordset::EnAvant)
            .ok());
    QString lus;
    ASSERT_TRUE(rs.premier().ok());
    for (; rs.courant(); rs.suivant()) {
        lus += rs.champ(0).texte();
        EXPECT_EQ(rs.champ(QStringLiteral("Tarif")).montant(), Montant::depuisUnites(10));
        if (lus.size() == 2) {
            EXPECT_EQ(rs.premier().numero, 3251);
            EXPECT_EQ(rs.precedent().numero, 3251);
            EXPECT_EQ(rs.modifier().numero, 3027);
        }
    }
    EXPECT_EQ(lus, QStringLiteral("ABC"));
    EXPECT_TRUE(rs.finFichier());
    EXPECT_EQ(rs.suivant().numero, 3021);
    // Its end gave up the read lock: another connection writes at once.
    EXPECT_TRUE(test::creerBase(groupe, {QStringLiteral("DELETE FROM ACTES")}));
}

// A forward-only read keeps a text's value from the row before only while
// the column holds the same text: a Null, a number or another text between
// equal texts is read as itself, and so is the text after it.
TEST_F(MoteurTest, EnAvantUnTexteRevuDonneLaMemeValeur) {
    struct Cas {
        const char* code;
        const char* date; // as stored
        const char* note; // SQL literal
        const char* attendue;
    };
    const Cas cas[] = {
        {"A", "2020-01-01", "'x'", "x"},      {"B", "2020-01-01", "'x'", "x"},
        {"C", "2021-02-03", "NULL", "<nul>"}, {"D", "2021-02-03", "'x'", "x"},
        {"E", "2020-01-01", "12", "12"},      {"F", "2020-01-01", "'12'", "12"},
        {"G", "2020-01-01", "'y'", "y"},      {"H", "2020-01-01", "'yy'", "yy"},
    };
    for (const Cas& c : cas)
        ASSERT_TRUE(bg.executer(QStringLiteral("INSERT INTO ACTES (\"Code Acte\", \"Date Effet\", Note) "
                                               "VALUES ('%1', '%2', %3)")
                                    .arg(QLatin1String(c.code), QLatin1String(c.date), QLatin1String(c.note)))
                        .ok());
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirSelonIndex(
                      QStringLiteral("ACTES"), QStringLiteral("PrimaryKey"), rs,
                      {QStringLiteral("Code Acte"), QStringLiteral("Date Effet"), QStringLiteral("Note")})
                    .ok());
    // A value the caller keeps is its own: the next rows' texts, written
    // in the column's memory, do not reach it.
    std::optional<Valeur> premierCode, premiereNote;
    int i = 0;
    for (rs.premier(); !rs.finFichier(); rs.suivant(), ++i) {
        ASSERT_LT(i, int(std::size(cas)));
        if (i == 0) {
            premierCode = rs.champ(0);
            premiereNote = rs.champ(2);
        }
        SCOPED_TRACE(cas[i].code);
        EXPECT_EQ(rs.champ(0).texte(), QLatin1String(cas[i].code));
        EXPECT_EQ(FormatAAAAMMJJ(rs.champ(1).date().date()), QString::fromLatin1(cas[i].date).remove(u'-'));
        const Valeur note = rs.champ(2);
        EXPECT_EQ(note.estNul() ? QStringLiteral("<nul>") : note.texte(), QLatin1String(cas[i].attendue));
    }
    EXPECT_EQ(i, int(std::size(cas)));
    EXPECT_EQ(premierCode->texte(), QStringLiteral("A"));
    EXPECT_EQ(premiereNote->texte(), QStringLiteral("x"));
}

// A value made the text of UTF-8 bytes reads them as QString::fromUtf8 does
// (a leading byte-order mark dropped, a broken sequence replaced), whatever
// it held before, and a text it shared with another value is left to that
// value.
TEST(ValeurTexte, DevenirTexteUtf8LitCommeFromUtf8) {
    const QByteArray cas[] = {QByteArray("abc"),
                              QByteArray(""),
                              QByteArray("\xEF\xBB\xBF"
                                         "abc"),
                              QByteArray("a\xC3"),
                              QByteArray("\xFF\xFEz"),
                              QByteArray("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"),
                              QByteArray("a\0b", 3),
                              QByteArray("un texte plus long que le premier")};
    for (const QByteArray& octets : cas) {
        SCOPED_TRACE(octets.toHex().toStdString());
        const Valeur attendue(QString::fromUtf8(octets));
        const auto texteAlloue = [] {
            QString t = QStringLiteral("0123456789");
            t.detach();
            return t;
        };
        Valeur seule(texteAlloue());
        seule.devenirTexteUtf8(octets);
        EXPECT_EQ(seule, attendue);
        Valeur partagee(texteAlloue());
        const Valeur autre = partagee;
        partagee.devenirTexteUtf8(octets);
        EXPECT_EQ(partagee, attendue);
        EXPECT_EQ(autre.texte(), QStringLiteral("0123456789"));
        Valeur nombre(Montant::depuisUnites(3));
        nombre.devenirTexteUtf8(octets);
        EXPECT_EQ(nombre, attendue);
        EXPECT_EQ(nombre.sorte(), Valeur::Sorte::Texte);
    }
}

TEST_F(MoteurTest, RequetesEnregistrees) {
    ASSERT_TRUE(bg.creerRequete(QStringLiteral("Actes chers"),
                                QStringLiteral("SELECT * FROM ACTES WHERE Tarif > 100000"))
                    .ok());
    EXPECT_EQ(bg.requetes(), QStringList{QStringLiteral("Actes chers")});
    EXPECT_TRUE(bl.requetes().isEmpty());
    EXPECT_FALSE(bg.tables().contains(QStringLiteral("Actes chers")));
    QString sql;
    ASSERT_TRUE(bg.texteRequete(QStringLiteral("actes chers"), sql).ok());
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM ACTES WHERE Tarif > 100000"));
    ajouterActe(bg, QStringLiteral("A"), QDate(2020, 1, 1), Montant::depuisUnites(20));
    Recordset rs;
    const Erreur ev = bg.ouvrirRequete(QStringLiteral("Actes chers"), {}, rs);
    ASSERT_TRUE(ev.ok()) << ev.numero << " " << ev.description.toStdString();
    EXPECT_EQ(rs.nombreEnregistrements(), 1);
    EXPECT_EQ(bg.ouvrirTable(QStringLiteral("Actes chers"), rs).numero, 3219);
    EXPECT_EQ(bg.creerRequete(QStringLiteral("ACTES CHERS"), QStringLiteral("SELECT 1")).numero, 3010);
    ASSERT_TRUE(bg.supprimerRequete(QStringLiteral("Actes Chers")).ok());
    EXPECT_TRUE(bg.requetes().isEmpty());
    EXPECT_EQ(bg.supprimerRequete(QStringLiteral("Actes Chers")).numero, 3265);
}

TEST_F(MoteurTest, TypesEtIndexLusDansUnCreateTableSimple) {
    DefinitionTable def;
    ASSERT_TRUE(bg.definitionTable(QStringLiteral("actes"), def).ok());
    struct Attendu {
        const char* nom;
        TypeChamp type;
        int taille;
        bool requis;
    };
    const std::vector<Attendu> attendus = {
        {"Code Acte", TypeChamp::Texte, 5, true},    {"Date Effet", TypeChamp::DateHeure, 0, true},
        {"Tarif", TypeChamp::Monnaie, 0, false},     {"Coef", TypeChamp::Double, 0, false},
        {"Actif", TypeChamp::OuiNon, 0, false},      {"Nb", TypeChamp::Entier, 0, false},
        {"Total", TypeChamp::Long, 0, false},        {"Note", TypeChamp::Memo, 0, false},
        {"Image", TypeChamp::BinaireLong, 0, false}, {"Id", TypeChamp::Long, 0, false},
    };
    ASSERT_EQ(def.champs.size(), attendus.size());
    for (std::size_t i = 0; i < attendus.size(); ++i) {
        SCOPED_TRACE(attendus[i].nom);
        EXPECT_EQ(def.champs[i].nom, QString::fromUtf8(attendus[i].nom));
        EXPECT_EQ(def.champs[i].type, attendus[i].type);
        EXPECT_EQ(def.champs[i].taille, attendus[i].taille);
        EXPECT_EQ(def.champs[i].requis, attendus[i].requis);
    }
    EXPECT_TRUE(def.champ(QStringLiteral("Id"))->compteur);
    EXPECT_EQ(def.champ(QStringLiteral("Tarif"))->defaut.entier(), 0);
    ASSERT_NE(def.indexNomme(QStringLiteral("PrimaryKey")), nullptr);
    EXPECT_TRUE(def.indexNomme(QStringLiteral("PrimaryKey"))->primaire);
    EXPECT_EQ(def.indexNomme(QStringLiteral("PrimaryKey"))->champs,
              (QStringList{QStringLiteral("Code Acte"), QStringLiteral("Date Effet")}));
    ASSERT_NE(def.indexNomme(QStringLiteral("ParTarif")), nullptr);
    DefinitionTable p;
    ASSERT_TRUE(bl.definitionTable(QStringLiteral("PARAMETRES"), p).ok());
    EXPECT_TRUE(p.indexNomme(QStringLiteral("PrimaryKey"))->primaire);
    EXPECT_EQ(p.champ(QStringLiteral("Libelle"))->taille, 255);
}

TEST_F(MoteurTest, DefinitionsDeTablesChampsEtIndex) {
    DefinitionTable t;
    t.nom = QStringLiteral("LOTS");
    DefinitionChamp no;
    no.nom = QStringLiteral("No Lot");
    no.type = TypeChamp::Long;
    no.requis = true;
    DefinitionChamp etat;
    etat.nom = QStringLiteral("Etat");
    etat.taille = 2;
    etat.zeroAutorise = false;
    etat.regleValidation = QStringLiteral("IN ('EP','RJ')");
    etat.texteValidation = QStringLiteral("État inconnu");
    t.champs = {no, etat};
    t.index = {{QStringLiteral("PrimaryKey"), {QStringLiteral("No Lot")}, true, true, false}};
    ASSERT_TRUE(bg.creerTable(t).ok());
    EXPECT_EQ(bg.creerTable(t).numero, 3010);
    ASSERT_TRUE(bg.executer(QStringLiteral("INSERT INTO LOTS VALUES (1, 'EP')")).ok());
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("LOTS"), rs).ok());
    ASSERT_TRUE(rs.ajouter().ok());
    rs.definir(QStringLiteral("No Lot"), 2);
    rs.definir(QStringLiteral("Etat"), QString());
    EXPECT_EQ(rs.miseAJour().numero, 3315);
    rs.definir(QStringLiteral("Etat"), QStringLiteral("XX"));
    const Erreur regle = rs.miseAJour();
    EXPECT_EQ(regle.numero, 3317);
    EXPECT_EQ(regle.description, QStringLiteral("État inconnu"));
    rs.fermer();

    // Fields added at run time: a default fills the rows already there.
    DefinitionChamp date;
    date.nom = QStringLiteral("Date DepotOCT");
    date.taille = 8;
    date.defaut = QStringLiteral("00000000");
    ASSERT_TRUE(bg.ajouterChamp(QStringLiteral("lots"), date).ok());
    EXPECT_EQ(bg.ajouterChamp(QStringLiteral("LOTS"), date).numero, 3191);
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT \"Date DepotOCT\" FROM LOTS")),
              QStringLiteral("00000000"));
    DefinitionChamp id;
    id.nom = QStringLiteral("IdLot");
    id.type = TypeChamp::Long;
    id.compteur = true;
    ASSERT_TRUE(bg.ajouterChamp(QStringLiteral("LOTS"), id).ok());
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT IdLot FROM LOTS")), QStringLiteral("1"));
    DefinitionChamp requis;
    requis.nom = QStringLiteral("Obligatoire");
    requis.type = TypeChamp::Entier;
    requis.requis = true;
    ASSERT_TRUE(bg.ajouterChamp(QStringLiteral("LOTS"), requis)
                    .ok()); // rebuilt: SQLite adds no NOT NULL column alone
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT COUNT(*) FROM LOTS")), QStringLiteral("1"));

    // Indexes: one primary key only, a unique index, one that ignores nulls.
    EXPECT_EQ(bg.ajouterIndex(QStringLiteral("LOTS"),
                              {QStringLiteral("Autre"), {QStringLiteral("Etat")}, true, true, false})
                  .numero,
              3283);
    EXPECT_EQ(bg.ajouterIndex(QStringLiteral("LOTS"),
                              {QStringLiteral("PrimaryKey"), {QStringLiteral("Etat")}, false, false, false})
                  .numero,
              3284);
    ASSERT_TRUE(
        bg.ajouterIndex(QStringLiteral("LOTS"),
                        {QStringLiteral("ParDate"), {QStringLiteral("Date DepotOCT")}, false, true, true})
            .ok());
    DefinitionTable lue;
    ASSERT_TRUE(bg.definitionTable(QStringLiteral("LOTS"), lue).ok());
    ASSERT_NE(lue.indexNomme(QStringLiteral("ParDate")), nullptr);
    EXPECT_TRUE(lue.indexNomme(QStringLiteral("ParDate"))->ignorerNuls);
    EXPECT_TRUE(lue.indexNomme(QStringLiteral("PrimaryKey"))->primaire);
    EXPECT_FALSE(lue.champ(QStringLiteral("Etat"))->zeroAutorise);

    // A change SQLite cannot make in place rebuilds the table, keeping rows and indexes.
    DefinitionChamp sansRegle = *lue.champ(QStringLiteral("Etat"));
    sansRegle.regleValidation.clear();
    sansRegle.defaut = QStringLiteral("EP");
    ASSERT_TRUE(bg.modifierChamp(QStringLiteral("LOTS"), sansRegle).ok());
    ASSERT_TRUE(bg.definitionTable(QStringLiteral("LOTS"), lue).ok());
    EXPECT_TRUE(lue.champ(QStringLiteral("Etat"))->regleValidation.isEmpty());
    EXPECT_EQ(lue.champ(QStringLiteral("Etat"))->defaut.texte(), QStringLiteral("EP"));
    EXPECT_NE(lue.indexNomme(QStringLiteral("ParDate")), nullptr);
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT \"No Lot\" || Etat FROM LOTS")),
              QStringLiteral("1EP"));
    ASSERT_TRUE(bg.supprimerChamp(QStringLiteral("LOTS"), QStringLiteral("Obligatoire")).ok());
    ASSERT_TRUE(bg.definitionTable(QStringLiteral("LOTS"), lue).ok());
    EXPECT_EQ(lue.champ(QStringLiteral("Obligatoire")), nullptr);
    EXPECT_EQ(bg.supprimerChamp(QStringLiteral("LOTS"), QStringLiteral("Obligatoire")).numero, 3265);
    // The local base's table of the same name was never touched.
    EXPECT_TRUE(bl.nomReel(QStringLiteral("LOTS")).isEmpty());
}

// Money and exact numbers are integers at their scale in the file; the
// engine reads and writes them without a floating number on the way.
TEST_F(MoteurTest, MontantsEtNombresExactsStockesEnEntiers) {
    DefinitionTable t;
    t.nom = QStringLiteral("REGLES");
    DefinitionChamp code;
    code.nom = QStringLiteral("Code");
    code.type = TypeChamp::Entier;
    DefinitionChamp seuil;
    seuil.nom = QStringLiteral("Seuil");
    seuil.type = TypeChamp::Monnaie;
    seuil.defaut = Montant::depuisDixMilliemes(125000);
    DefinitionChamp multiplicateur;
    multiplicateur.nom = QStringLiteral("Multiplicateur");
    multiplicateur.type = TypeChamp::Decimal;
    multiplicateur.defaut = Taux::depuisMillioniemes(1'500'000);
    t.champs = {code, seuil, multiplicateur};
    t.index = {{QStringLiteral("PrimaryKey"),
                {QStringLiteral("Code"), QStringLiteral("Multiplicateur")},
                true,
                true,
                false}};
    ASSERT_TRUE(bg.creerTable(t).ok());
    DefinitionTable lue;
    ASSERT_TRUE(bg.definitionTable(QStringLiteral("REGLES"), lue).ok());
    EXPECT_EQ(lue.champ(QStringLiteral("Multiplicateur"))->type, TypeChamp::Decimal);
    // A default made by the engine reads back as the amount it was, not as
    // its stored ten-thousandths taken for units.
    EXPECT_EQ(lue.champ(QStringLiteral("Seuil"))->defaut.montant().dixMilliemes(), 125000);
    EXPECT_EQ(lue.champ(QStringLiteral("Multiplicateur"))->defaut.taux().millioniemes(), 1'500'000);

    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("REGLES"), rs).ok());
    ASSERT_TRUE(rs.ajouter().ok());
    EXPECT_EQ(rs.champ(QStringLiteral("Seuil")).montant().dixMilliemes(), 125000);
    ASSERT_TRUE(rs.definir(QStringLiteral("Code"), 1).ok());
    // Values that a double holds only approximately: 0,1 + 0,2, 1,005, 2,675.
    ASSERT_TRUE(rs.definir(QStringLiteral("Seuil"), QStringLiteral("1,005")).ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Multiplicateur"), 0.1 + 0.2).ok());
    ASSERT_TRUE(rs.miseAJour().ok());
    ASSERT_TRUE(rs.ajouter().ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Code"), 2).ok());
    ASSERT_TRUE(rs.definir(QStringLiteral("Multiplicateur"), *Taux::lire(QStringLiteral("2,675"))).ok());
    ASSERT_TRUE(rs.miseAJour().ok());
    // A row left to SQLite's own default gets the stored form too.
    ASSERT_TRUE(bg.executer(QStringLiteral("INSERT INTO REGLES (Code) VALUES (3)")).ok());
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT group_concat(Code || ':' || Seuil || ':' || "
                                                   "Multiplicateur || ':' || typeof(Multiplicateur), ' ') "
                                                   "FROM (SELECT * FROM REGLES ORDER BY Code)")),
              QStringLiteral("1:10050:300000:integer 2:125000:2675000:integer 3:125000:1500000:integer"));
    rs.fermer();

    // A seek on an exact-number key, given as a rate or as a text.
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("REGLES"), rs).ok());
    ASSERT_TRUE(rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
    ASSERT_TRUE(rs.chercher(QStringLiteral("="), {2, *Taux::lire(QStringLiteral("2,675"))}).ok());
    EXPECT_FALSE(rs.aucuneCorrespondance());
    EXPECT_EQ(rs.champ(QStringLiteral("Multiplicateur")).texte(), QStringLiteral("2.675"));
    EXPECT_EQ(rs.champ(QStringLiteral("Multiplicateur")).montant().dixMilliemes(), 26750);
    ASSERT_TRUE(rs.chercher(QStringLiteral("="), {1, QStringLiteral("0,3")}).ok());
    EXPECT_FALSE(rs.aucuneCorrespondance());
    EXPECT_EQ(rs.champ(QStringLiteral("Seuil")).montant().dixMilliemes(), 10050);
}

// A floating-number field that becomes money or an exact number keeps its
// values, at the new field's scale.
TEST_F(MoteurTest, UnChampFlottantDevenuExactGardeSesValeurs) {
    ASSERT_TRUE(bg.executer(QStringLiteral("CREATE TABLE \"ANCIENNE\" (\"Code\" SMALLINT, \"Seuil\" DOUBLE, "
                                           "\"Taux\" DOUBLE)"))
                    .ok());
    ASSERT_TRUE(bg.executer(QStringLiteral("INSERT INTO ANCIENNE VALUES (1, 12.5, 0.7), (2, 1.005, 2.675), "
                                           "(3, NULL, 65.5), (4, -0.125, 1e-7), (5, 12.0, 100)"))
                    .ok());
    DefinitionTable def;
    ASSERT_TRUE(bg.definitionTable(QStringLiteral("ANCIENNE"), def).ok());
    DefinitionChamp seuil = *def.champ(QStringLiteral("Seuil"));
    seuil.type = TypeChamp::Monnaie;
    ASSERT_TRUE(bg.modifierChamp(QStringLiteral("ANCIENNE"), seuil).ok());
    DefinitionChamp taux = *def.champ(QStringLiteral("Taux"));
    taux.type = TypeChamp::Decimal;
    ASSERT_TRUE(bg.modifierChamp(QStringLiteral("ANCIENNE"), taux).ok());
    EXPECT_EQ(test::lireSql(groupe,
                            QStringLiteral("SELECT group_concat(Code || ':' || ifnull(Seuil, 'n') || ':' || "
                                           "Taux || ':' || typeof(Seuil) || typeof(Taux), ' ') "
                                           "FROM (SELECT * FROM ANCIENNE ORDER BY Code)")),
              QStringLiteral(
                  "1:125000:700000:integerinteger 2:10050:2675000:integerinteger "
                  "3:n:65500000:nullinteger 4:-1250:0:integerinteger 5:120000:100000000:integerinteger"));
    // And back: money to a floating number.
    seuil.type = TypeChamp::Double;
    ASSERT_TRUE(bg.modifierChamp(QStringLiteral("ANCIENNE"), seuil).ok());
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT Seuil FROM ANCIENNE WHERE Code = 1")),
              QStringLiteral("12.5"));
}

// Accounting bases made before their payment columns became money keep
// floating-number columns: an amount written there is stored as its value
// in units, never as its ten-thousandths, and reads back as the same amount.
TEST_F(MoteurTest, UnMontantEcritDansUnChampFlottantGardeSaValeur) {
    ASSERT_TRUE(
        bg.executer(QStringLiteral("CREATE TABLE \"PAIEMENTS\" (\"ID\" LONG, \"Montant\" DOUBLE)")).ok());
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("PAIEMENTS"), rs).ok());
    const std::int64_t montants[] = {125000, 10050, -1250, 1};
    for (std::int64_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(rs.ajouter().ok());
        ASSERT_TRUE(rs.definir(QStringLiteral("ID"), i).ok());
        ASSERT_TRUE(rs.definir(QStringLiteral("Montant"), Montant::depuisDixMilliemes(montants[i])).ok());
        ASSERT_TRUE(rs.miseAJour().ok());
    }
    rs.fermer();
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT group_concat(Montant || typeof(Montant), ' ') "
                                                   "FROM (SELECT * FROM PAIEMENTS ORDER BY ID)")),
              QStringLiteral("12.5real 1.005real -0.125real 0.0001real"));
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("PAIEMENTS"), rs).ok());
    for (const std::int64_t attendu : montants) {
        ASSERT_FALSE(rs.finFichier());
        EXPECT_EQ(rs.champ(QStringLiteral("Montant")).montant().dixMilliemes(), attendu);
        ASSERT_TRUE(rs.suivant().ok());
    }
}

TEST_F(MoteurTest, LesTextesSeComparentSansEgardALaCasseCommeDansLAncienMoteur) {
    DefinitionTable t;
    t.nom = QStringLiteral("CODES");
    DefinitionChamp code;
    code.nom = QStringLiteral("Code");
    code.taille = 5;
    DefinitionChamp lib;
    lib.nom = QStringLiteral("Libellé");
    t.champs = {code, lib};
    t.index = {{QStringLiteral("PrimaryKey"), {QStringLiteral("Code")}, true, true, false}};
    ASSERT_TRUE(bg.creerTable(t).ok());
    ASSERT_TRUE(bg.executer(QStringLiteral("INSERT INTO CODES VALUES ('CS', 'consultation')")).ok());
    EXPECT_EQ(bg.executer(QStringLiteral("INSERT INTO CODES VALUES ('cs', 'doublon')")).numero, 3022);
    Recordset rs;
    ASSERT_TRUE(bg.ouvrirTable(QStringLiteral("CODES"), rs).ok());
    ASSERT_TRUE(rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
    ASSERT_TRUE(rs.chercher(QStringLiteral("="), {"cs"}).ok());
    EXPECT_FALSE(rs.aucuneCorrespondance());
    rs.fermer();
    // A rebuild keeps the comparison.
    DefinitionChamp autre = lib;
    autre.taille = 100;
    ASSERT_TRUE(bg.modifierChamp(QStringLiteral("CODES"), autre).ok());
    DefinitionTable lue;
    ASSERT_TRUE(bg.definitionTable(QStringLiteral("CODES"), lue).ok());
    EXPECT_TRUE(lue.champ(QStringLiteral("Code"))->sansCasse);
    EXPECT_EQ(lue.champ(QStringLiteral("Libellé"))->taille, 100);
    // A plain CREATE TABLE without COLLATE compares exactly.
    DefinitionTable p;
    ASSERT_TRUE(bl.definitionTable(QStringLiteral("PARAMETRES"), p).ok());
    EXPECT_FALSE(p.champ(QStringLiteral("Libelle"))->sansCasse);
}

TEST_F(MoteurTest, JournalDeRetourEtEcritureSynchronePleine) {
    for (const char* schema : {"main", "groupe"}) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(
                      espace.connexion(),
                      QStringLiteral("SELECT * FROM pragma_journal_mode('%1'), pragma_synchronous('%1')")
                          .arg(QString::fromLatin1(schema))
                          .toUtf8()
                          .constData(),
                      -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "truncate");
        sqlite3_finalize(st);
    }
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(espace.connexion(), "PRAGMA groupe.synchronous", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2); // FULL
    sqlite3_finalize(st);
}

TEST_F(MoteurTest, ReparationEtCompactage) {
    ajouterActe(bg, QStringLiteral("A"), QDate(2020, 1, 1), Montant::depuisUnites(20));
    espace.fermerTout();
    EXPECT_TRUE(verifierIntegrite(groupe).ok());
    EXPECT_TRUE(reparerBase(groupe).ok());
    const QString sauvegarde = dir.filePath(QStringLiteral("groupe.BAK"));
    ASSERT_FALSE(compacterBase(groupe, sauvegarde).echec());
    EXPECT_EQ(test::lireSql(groupe, QStringLiteral("SELECT \"Code Acte\" FROM ACTES")), QStringLiteral("A"));
    EXPECT_EQ(test::lireSql(sauvegarde, QStringLiteral("SELECT \"Code Acte\" FROM ACTES")),
              QStringLiteral("A"));
    EXPECT_EQ(compacterBase(dir.filePath(QStringLiteral("absent")), dir.filePath(QStringLiteral("x")))
                  .erreur.numero,
              3024);
    EXPECT_EQ(reparerBase(dir.filePath(QStringLiteral("absent"))).numero, 3024);
}

TEST_F(MoteurTest, ReparationReconstruitUnFichierEndommage) {
    // Many rows in an indexed table, then an index page overwritten.
    QStringList s = {QStringLiteral("PRAGMA page_size=1024"),
                     QStringLiteral("CREATE TABLE T (a INTEGER, b TEXT(50))"),
                     QStringLiteral("CREATE INDEX \"T.ParB\" ON T (b)")};
    for (int i = 0; i < 300; ++i)
        s << QStringLiteral("INSERT INTO T VALUES (%1, 'valeur %1')").arg(i);
    const QString f = dir.filePath(QStringLiteral("abime.mdb"));
    ASSERT_TRUE(test::creerBase(f, s));
    const QString page =
        test::lireSql(f, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'T.ParB'"));
    QFile fichier(f);
    ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
    fichier.seek((page.toInt() - 1) * 1024 + 8);
    fichier.write(QByteArray(200, '\xff'));
    fichier.close();
    EXPECT_EQ(verifierIntegrite(f).numero, 3043);
    const Erreur r = reparerBase(f);
    ASSERT_TRUE(r.ok()) << r.numero << " " << r.description.toStdString();
    EXPECT_TRUE(verifierIntegrite(f).ok());
    EXPECT_EQ(test::lireSql(f, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("300"));
    EXPECT_TRUE(QFile::exists(f + QStringLiteral(".endommagee")));
}

TEST_F(MoteurTest, UnFichierQuiNEstPasUneBaseNEstPasRemplace) {
    const QString f = dir.filePath(QStringLiteral("autre.mdb"));
    const QByteArray contenu(8192, '\x5a');
    QFile fichier(f);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(contenu);
    fichier.close();
    EXPECT_EQ(reparerBase(f).numero, 3043);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(), contenu);
}

TEST(Qualification, LesTablesDUneBaseAttacheeSontPrefixees) {
    struct Cas {
        const char* sql;
        const char* attendu;
    };
    const std::vector<Cas> cas = {
        {"SELECT * FROM FSE WHERE a = 'FROM x'", "SELECT * FROM \"g\".FSE WHERE a = 'FROM x'"},
        {"SELECT * FROM [CODES ACTES] AS c, FSE f", "SELECT * FROM \"g\".[CODES ACTES] AS c, \"g\".FSE f"},
        {"SELECT * FROM A INNER JOIN \"B\" ON A.x = B.x",
         "SELECT * FROM \"g\".A INNER JOIN \"g\".\"B\" ON A.x = B.x"},
        {"UPDATE FSE SET x = 1", "UPDATE \"g\".FSE SET x = 1"},
        {"INSERT INTO FSE (a) SELECT a FROM L", "INSERT INTO \"g\".FSE (a) SELECT a FROM \"g\".L"},
        {"DELETE FROM FSE", "DELETE FROM \"g\".FSE"},
        {"SELECT * FROM main.T", "SELECT * FROM main.T"},
        {"SELECT * FROM (SELECT 1)", "SELECT * FROM (SELECT 1)"},
        {"CREATE VIEW V AS SELECT * FROM T", "CREATE VIEW \"g\".V AS SELECT * FROM T"},
        {"WITH n(v) AS (SELECT 1) INSERT INTO T SELECT v FROM n",
         "WITH n(v) AS (SELECT 1) INSERT INTO \"g\".T SELECT v FROM n"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(qualifierSql(QString::fromUtf8(c.sql), QStringLiteral("g")), QString::fromUtf8(c.attendu));
    EXPECT_EQ(qualifierSql(QStringLiteral("SELECT * FROM T"), QStringLiteral("main")),
              QStringLiteral("SELECT * FROM T"));
}

} // namespace

namespace {
TEST(Valeur, ConversionsDesValeurs) {
    EXPECT_EQ(Valeur(qint64(5)).entier(), 5);
    EXPECT_EQ(Valeur(qint16(-3)).entier(), -3);
    EXPECT_EQ(Valeur(true).entier(), -1);
    EXPECT_EQ(Valeur(QStringLiteral("12,3456")).montant().dixMilliemes(), 123456);
    EXPECT_EQ(Valeur(QStringLiteral("-0.5")).montant().dixMilliemes(), -5000);
    EXPECT_EQ(Valeur(Montant::depuisDixMilliemes(-123450)).texte(), QStringLiteral("-12.345"));
    EXPECT_EQ(Valeur(QDateTime(QDate(2024, 2, 29), QTime(0, 0))).texte(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(Valeur(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 1))).texte(),
              QStringLiteral("2024-02-29 08:05:01"));
    EXPECT_EQ(Valeur(QStringLiteral("2024-02-29 08:05:01")).date(),
              QDateTime(QDate(2024, 2, 29), QTime(8, 5, 1)));
    EXPECT_TRUE(Valeur().texte().isEmpty());
    EXPECT_EQ(Valeur().entier(), 0);
}

// The dates a base holds are read as calendar dates and times, local as
// every date the program makes; anything else is no date.
TEST(Valeur, DatesLuesDepuisLeTexteDUneBase) {
    const struct {
        const char* texte;
        QDateTime attendu;
    } cas[] = {
        {"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {" 2024-02-29 ", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2024-02-29 00:00:00", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2024-02-29 08:05:01", QDateTime(QDate(2024, 2, 29), QTime(8, 5, 1))},
        {"2024-02-29T08:05:01.250Z", QDateTime(QDate(2024, 2, 29), QTime(8, 5, 1))},
        {"1899-12-30", QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {"2023-02-29", {}},
        {"2024-13-01", {}},
        {"2024-1-015", {}},
        {"20240229", {}},
        {"29/02/2024", {}},
        {"2024-02-29 24:00:00", {}},
        {"2024-02-29 08:05", {}},
        {"", {}},
    };
    for (const auto& c : cas) {
        const QDateTime lu = dateDepuisTexte(QString::fromUtf8(c.texte));
        EXPECT_EQ(lu, c.attendu) << c.texte;
        EXPECT_EQ(lu.timeSpec(), c.attendu.timeSpec()) << c.texte;
    }
}

// A floating number becomes money or an exact number by its shortest decimal
// writing: the double nearest 1,005 is 1,00499999999999989…, which binary
// arithmetic would round to 1,0049 or to 1,00 €.
TEST(Valeur, MontantsEtTauxExactsDepuisToutesLesSortes) {
    struct Cas {
        Valeur valeur;
        std::int64_t dixMilliemes;
        std::int64_t millioniemes;
        std::int64_t entier;
        const char* texte;
    };
    const Cas cas[] = {
        {Valeur(1.005), 10050, 1'005'000, 1, "1.005"},
        {Valeur(0.1 + 0.2), 3000, 300'000, 0, "0.3"},
        {Valeur(2.675), 26750, 2'675'000, 3, "2.675"},
        {Valeur(-0.00015), -2, -150, 0, "-0.00015"},
        {Valeur(1e-9), 0, 0, 0, "1e-09"},
        {Valeur(QStringLiteral("12,3456789")), 123457, 12'345'679, 12, "12,3456789"},
        {Valeur(QStringLiteral("abc")), 0, 0, 0, "abc"},
        {Valeur(Montant::depuisDixMilliemes(-123450)), -123450, -12'345'000, -12, "-12.345"},
        {Valeur(Taux::depuisMillioniemes(2'500'050)), 25000, 2'500'050, 3, "2.50005"},
        {Valeur(Taux::depuisMillioniemes(2'500'000)), 25000, 2'500'000, 2, "2.5"},
        {Valeur(qint64(7)), 70000, 7'000'000, 7, "7"},
        {Valeur(true), -10000, -1'000'000, -1, "-1"},
        {Valeur(), 0, 0, 0, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(c.valeur.montant().dixMilliemes(), c.dixMilliemes);
        EXPECT_EQ(c.valeur.taux().millioniemes(), c.millioniemes);
        EXPECT_EQ(c.valeur.entier(), c.entier);
        EXPECT_EQ(c.valeur.texte(), QString::fromLatin1(c.texte));
    }
}
} // namespace

namespace {
TEST(Erreur, DescriptionsFrancaisesAvecOuSansNom) {
    EXPECT_EQ(erreur(3024, QStringLiteral("/x/v_data3.mdb")).description,
              QStringLiteral("Le fichier '/x/v_data3.mdb' est introuvable."));
    EXPECT_EQ(
        erreur(3163).description,
        QStringLiteral(
            "Le champ est trop petit pour accepter la quantité de données que vous avez tenté d'ajouter."));
    EXPECT_EQ(erreur(3021).description, QStringLiteral("Aucun enregistrement en cours."));
    for (int n : {3006, 3011, 3021, 3022, 3024, 3043, 3051, 3260, 3356})
        EXPECT_FALSE(erreur(n).description.contains(QLatin1Char('%'))) << n;
}
} // namespace
