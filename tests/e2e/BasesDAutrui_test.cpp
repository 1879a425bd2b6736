// Whole runs over bases that are not the practice's own: the receipts base
// (in the exchange folder or the group folder) replaced by a link to
// another SQLite file of the user, a base of another user that every user
// may read, the maintenance asked for a base that is a link. Each is
// refused with a French box that says why, and the file behind it keeps
// its bytes and its rights, with nothing new beside it.
#include "ExecutionCarvonel.h"
#include "support/BaseTemporaire.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDate = QStringLiteral("2026-03-18 10:00:00");
constexpr uid_t kAutreUtilisateur = 4321;

// A file outside the folders the program works in; what it holds and its
// rights, and the names beside it, before and after a run.
class Dehors {
public:
    // Another SQLite file of the user (not one of the program's bases).
    bool creerBaseEtrangere() {
        m_fichier = m_dir.filePath(QStringLiteral("notes.sqlite"));
        return test::creerBase(m_fichier, {QStringLiteral("CREATE TABLE notes (texte TEXT)"),
                                           QStringLiteral("INSERT INTO notes VALUES ('à moi')")}) &&
               ::chmod(QFile::encodeName(m_fichier).constData(), 0644) == 0;
    }
    // A text file of the user's.
    bool creerTexte() {
        m_fichier = m_dir.filePath(QStringLiteral("lettre.txt"));
        QFile f(m_fichier);
        return f.open(QIODevice::WriteOnly) && f.write("lettre du praticien\n") > 0 &&
               ::chmod(QFile::encodeName(m_fichier).constData(), 0600) == 0;
    }
    QString fichier() const { return m_fichier; }
    QString etat() const {
        QString e;
        for (const QFileInfo& fi :
             QDir(m_dir.path())
                 .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            struct stat st {};
            ::lstat(QFile::encodeName(fi.filePath()).constData(), &st);
            QFile f(fi.filePath());
            const QByteArray octets = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            e += QStringLiteral("%1 %2 %3\n")
                     .arg(fi.fileName())
                     .arg(st.st_mode & 07777, 0, 8)
                     .arg(QString::fromLatin1(
                         QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex()));
        }
        return e;
    }

private:
    QTemporaryDir m_dir;
    QString m_fichier;
};

// A practice with its receipts base and a file of the period for HPT; the
// group folder "groupe" holds copies of both bases when asked.
struct Cabinet {
    ExecutionCarvonel run;
    bool pret = false;
    explicit Cabinet(bool groupe) : m_groupe(groupe) {
        pret = run.baseLocalePresente() && run.installerBaseRecettes() &&
               run.ecrireFichier(QStringLiteral("B_HPT.PAR"), "\r\n01/03/2026\r\n31/03/2026\r\n");
        if (pret && groupe)
            pret = QDir(run.echange()).mkdir(QStringLiteral("groupe")) &&
                   QFile::copy(run.cheminEchange(QStringLiteral("v_data3.mdb")), dossier() + "v_data3.mdb") &&
                   QFile::copy(run.cheminEchange(QStringLiteral("V_CTA3.MDB")), dossier() + "V_CTA3.MDB");
    }
    // Where the group base and the receipts base are read.
    QString dossier() const {
        return m_groupe ? run.cheminEchange(QStringLiteral("groupe/")) : run.echange();
    }
    int hpt() {
        QString ligne = QStringLiteral("???@") + run.echange();
        if (m_groupe) ligne += QStringLiteral("@BASEREGROUP=") + run.cheminEchange(QStringLiteral("groupe"));
        return run.executer(
            ligne,
            {ChoixEntreeConsole(QStringLiteral("HPT")), QStringLiteral("OK"), QStringLiteral("bt_quit")},
            kDate);
    }
    QString boites() const { return run.journal().join(u'\n'); }

private:
    bool m_groupe;
};

} // namespace

// The receipts base replaced by a link to another SQLite file of the user:
// refused as the local base is, that file's bytes and rights kept and no
// journal made beside it.
TEST(BaseRecettesEtrangere, EstRefuseeSansToucherLaCible) {
    for (const bool groupe : {false, true}) {
        SCOPED_TRACE(groupe ? "dossier de regroupement" : "dossier d'échange");
        Cabinet c(groupe);
        ASSERT_TRUE(c.pret);
        Dehors dehors;
        ASSERT_TRUE(dehors.creerBaseEtrangere());
        const QString base = c.dossier() + QStringLiteral("V_CTA3.MDB");
        ASSERT_TRUE(QFile::remove(base));
        ASSERT_TRUE(QFile::link(dehors.fichier(), base));
        const QString avant = dehors.etat();
        const int code = c.hpt();
        ASSERT_NE(code, -1) << c.run.sortieErreur().toStdString();
        EXPECT_NE(code, 0);
        EXPECT_TRUE(c.boites().contains(QStringLiteral("n'est pas une base de la Boîte de Fonctions")))
            << c.boites().toStdString();
        EXPECT_FALSE(c.boites().contains(QStringLiteral("3078"))) << c.boites().toStdString();
        EXPECT_EQ(dehors.etat(), avant);
    }
}

// A base of another user that every user may read (or write) gets no
// patient's data: refused with a box naming it and what its owner should
// do, its bytes, rights and neighbours unchanged. Shared with the group
// alone, it is used; the program's own base open to all is closed to others.
TEST(BaseDAutrui, OuverteATousEstRefuseePartageeAuGroupeEstUtilisee) {
    if (::geteuid() != 0) GTEST_SKIP() << "un second utilisateur demande root";
    struct Cas {
        const char* nom;
        const char* fichier; // in the folder of the group and receipts bases
        bool groupe;
        uid_t proprietaire;
        mode_t mode;
        bool refusee;
        mode_t modeApres;
    };
    const uid_t moi = ::geteuid();
    const Cas cas[] = {
        {"locale 0666", "v_data3.mdb", false, kAutreUtilisateur, 0666, true, 0666},
        {"locale 0644", "v_data3.mdb", false, kAutreUtilisateur, 0644, true, 0644},
        {"locale 0660 du groupe", "v_data3.mdb", false, kAutreUtilisateur, 0660, false, 0660},
        {"recettes 0666", "V_CTA3.MDB", false, kAutreUtilisateur, 0666, true, 0666},
        {"recettes 0660 du groupe", "V_CTA3.MDB", false, kAutreUtilisateur, 0660, false, 0660},
        {"recettes à moi 0644", "V_CTA3.MDB", false, moi, 0644, false, 0600},
        {"regroupement 0606", "v_data3.mdb", true, kAutreUtilisateur, 0606, true, 0606},
        {"recettes du regroupement 0666", "V_CTA3.MDB", true, kAutreUtilisateur, 0666, true, 0666},
        {"recettes du regroupement 0660", "V_CTA3.MDB", true, kAutreUtilisateur, 0660, false, 0660},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        Cabinet c(k.groupe);
        ASSERT_TRUE(c.pret);
        const QString base = c.dossier() + QString::fromLatin1(k.fichier);
        const QByteArray b = QFile::encodeName(base);
        // Same group as the program's user: the practice's group.
        ASSERT_EQ(::chown(b.constData(), k.proprietaire, ::getegid()), 0);
        ASSERT_EQ(::chmod(b.constData(), k.mode), 0);
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray avant = f.readAll();
        f.close();
        const int code = c.hpt();
        ASSERT_NE(code, -1) << c.run.sortieErreur().toStdString();
        const QString refus = QStringLiteral("La base '") + base +
                              QStringLiteral("' appartient à un autre utilisateur et tous les utilisateurs");
        struct stat st {};
        ASSERT_EQ(::stat(b.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, k.modeApres) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(st.st_uid, k.proprietaire);
        if (k.refusee) {
            EXPECT_NE(code, 0);
            EXPECT_TRUE(c.boites().contains(refus)) << c.boites().toStdString();
            EXPECT_TRUE(c.boites().contains(QStringLiteral("droits 660"))) << c.boites().toStdString();
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), avant);
            f.close();
            EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("-journal")));
        } else {
            EXPECT_EQ(code, 0) << c.boites().toStdString();
            EXPECT_FALSE(c.boites().contains(QStringLiteral("appartient à un autre utilisateur")))
                << c.boites().toStdString();
        }
    }
}

// The maintenance asked for the exchange folder's base when that is a link
// to a file outside (another SQLite file, or a text): neither repaired nor
// compacted, said, and nothing written at the target, beside it, or as a
// backup in the folder. The other commands' box for such a link says it is
// one and does not send the user to the repair.
TEST(BaseLien, LaMaintenanceNeSuitPasLeLienEtLesCommandesLeDisent) {
    struct Cas {
        const char* nom;
        bool sqlite;
        bool reparer;
    };
    const Cas cas[] = {
        {"base étrangère, réparer et compacter", true, true},
        {"base étrangère, compacter", true, false},
        {"texte, réparer et compacter", false, true},
        {"texte, compacter", false, false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        ExecutionCarvonel run;
        ASSERT_TRUE(run.baseLocalePresente());
        Dehors dehors;
        ASSERT_TRUE(k.sqlite ? dehors.creerBaseEtrangere() : dehors.creerTexte());
        const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
        ASSERT_TRUE(QFile::remove(base));
        ASSERT_TRUE(QFile::link(dehors.fichier(), base));
        const QString avant = dehors.etat();

        int code = run.executer(QStringLiteral("XYZ@") + run.echange(), {QStringLiteral("OK")}, kDate);
        ASSERT_NE(code, -1) << run.sortieErreur().toStdString();
        EXPECT_NE(code, 0);
        QString boites = run.journal().join(u'\n');
        EXPECT_TRUE(boites.contains(QStringLiteral("est un lien vers '") + dehors.fichier()) ||
                    boites.contains(QStringLiteral("n'est pas une base de la Boîte de Fonctions")))
            << boites.toStdString();
        EXPECT_FALSE(boites.contains(QStringLiteral("lancez la commande de réparation")))
            << boites.toStdString();

        code = run.executer(QStringLiteral("MNT@") + run.echange(),
                            {QStringLiteral("txtNomBase=") + base + QStringLiteral("\tChkRepair=") +
                                 (k.reparer ? QStringLiteral("true") : QStringLiteral("false")) +
                                 QStringLiteral("\tOKButton"),
                             QStringLiteral("OK"), QStringLiteral("QuitButton")},
                            kDate);
        ASSERT_NE(code, -1) << run.sortieErreur().toStdString();
        boites = run.journal().join(u'\n');
        EXPECT_TRUE(
            boites.contains(QStringLiteral("est un lien vers ") + dehors.fichier() +
                            QStringLiteral(", pas une base de données : il n'est ni réparé ni compacté")))
            << boites.toStdString();
        EXPECT_EQ(dehors.etat(), avant);
        EXPECT_TRUE(QFileInfo(base).isSymLink());
        EXPECT_FALSE(run.existe(QStringLiteral("v_data3.BAK")));
    }
}
