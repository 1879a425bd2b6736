/*
 * Checks a registry kept as a text file in a given folder, by writing values through
 * EcrireCleRegistre and reading them back through LireCleRegistre. Both take the folder with its
 * final slash, a root, a key and a value name, and they share no state but the file. A read that
 * finds nothing gives an empty string, while a refused write gives false and leaves the file
 * untouched. One test also compares the bytes of the file, which fixes its layout and encoding.
 */
#include "platform/sys/Registre.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace registre;

namespace {
const QString kCle = QStringLiteral("SOFTWARE\\ASCOM Monetel\\FSECB");

// A missing file reads as empty bytes, which differ from the expected contents and so fail the
// comparison.
QByteArray contenu(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(Registre, UneValeurEcriteSeRelitSansEgardALaCasse) {
    QTemporaryDir dir;
    const QString rep = dir.path() + u'/';
    // Nothing has been written yet, so this read meets a folder without a registry file.
    EXPECT_EQ(LireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("AlertDlg")), QString());
    ASSERT_TRUE(
        EcrireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("AlertDlg"), QStringLiteral("Oui")));
    ASSERT_TRUE(EcrireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("Périphérique"),
                                  QStringLiteral("Tête")));
    ASSERT_TRUE(
        EcrireCleRegistre(rep, HKEY_CURRENT_USER, kCle, QStringLiteral("AlertDlg"), QStringLiteral("Autre")));
    // The key differs in case and ends with a backslash, and the name differs in case, yet this
    // replaces "Oui" by "Non". The first spelling, AlertDlg, stays in the file, and no second
    // section appears.
    ASSERT_TRUE(EcrireCleRegistre(rep, HKEY_LOCAL_MACHINE, QStringLiteral("software\\ascom monetel\\fsecb\\"),
                                  QStringLiteral("alertdlg"), QStringLiteral("Non")));

    EXPECT_EQ(LireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("AlertDlg")),
              QStringLiteral("Non"));
    EXPECT_EQ(LireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("Périphérique")),
              QStringLiteral("Tête"));
    EXPECT_EQ(LireCleRegistre(rep, HKEY_CURRENT_USER, kCle, QStringLiteral("AlertDlg")),
              QStringLiteral("Autre"));
    EXPECT_EQ(LireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("Absente")), QString());
    // AlertDlg exists, but under another key: a name is looked up within its own section.
    EXPECT_EQ(LireCleRegistre(rep, HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Autre"),
                              QStringLiteral("AlertDlg")),
              QString());

    // One section per key, CP1252 with CR LF, the value replaced in place.
    EXPECT_EQ(contenu(fichierRegistre(rep)),
              QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\ASCOM "
                         "Monetel\\FSECB]\r\nAlertDlg=Non\r\nP\xE9riph\xE9rique=T\xEAte\r\n"
                         "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\ASCOM Monetel\\FSECB]\r\nAlertDlg=Autre\r\n"));
}

TEST(Registre, LongueurDesValeursLues) {
    QTemporaryDir dir;
    const QString rep = dir.path() + u'/';
    struct Cas {
        qsizetype longueur;
        bool relue;
    };
    // The reading limit lies between 511 and 512 characters. A longer value is still written with
    // success but reads back as empty, not cut short. Length 0 gives an empty string in both
    // cases, and each turn replaces the value of the one before.
    for (const Cas& c : {Cas{0, true}, Cas{511, true}, Cas{512, false}, Cas{600, false}}) {
        const QString v(c.longueur, u'x');
        EXPECT_TRUE(EcrireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("V"), v));
        EXPECT_EQ(LireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("V")),
                  c.relue ? v : QString())
            << c.longueur;
    }
}

TEST(Registre, LesEcrituresImpossiblesRendentFaux) {
    QTemporaryDir dir;
    const QString rep = dir.path() + u'/';
    // A root that is not one of the known ones has no section name, so the write is refused.
    EXPECT_FALSE(EcrireCleRegistre(rep, 0x12345678u, kCle, QStringLiteral("V"), QStringLiteral("x")));
    EXPECT_FALSE(EcrireCleRegistre(rep + QStringLiteral("absent/"), HKEY_LOCAL_MACHINE, kCle,
                                   QStringLiteral("V"), QStringLiteral("x")));
    // A value or a name that would add lines of its own to the file.
    EXPECT_FALSE(EcrireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("V"),
                                   QStringLiteral("x\r\n[HKEY_LOCAL_MACHINE\\Autre]\r\nW=y")));
    EXPECT_FALSE(
        EcrireCleRegistre(rep, HKEY_LOCAL_MACHINE, kCle, QStringLiteral("V=W"), QStringLiteral("x")));
    EXPECT_FALSE(EcrireCleRegistre(rep, HKEY_LOCAL_MACHINE, QStringLiteral("A]B"), QStringLiteral("V"),
                                   QStringLiteral("x")));
    // The refused writes must not even create an empty file. The one aimed at "absent/" would have
    // gone to another folder.
    EXPECT_FALSE(QFile::exists(fichierRegistre(rep)));
    EXPECT_EQ(LireCleRegistre(rep, 0x12345678u, kCle, QStringLiteral("V")), QString());
}
