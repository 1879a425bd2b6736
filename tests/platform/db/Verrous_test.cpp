// Two processes on one base: the lock conflicts give the old engine's numbers.
#include "platform/db/Moteur.h"
#include "support/AutreProcessus.h"
#include "support/BaseTemporaire.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Sets a second process against this one on the same base file and checks which error number each
// kind of conflict gives, and that work resumes once the other lock is gone. SetUp creates one
// table with a single row, 'un', whose text the tests then rewrite to see which writes went
// through. The last test probes from outside, by trying an exclusive lock, when a group of reads
// holds the file.
struct VerrousTest : ::testing::Test {
    QTemporaryDir dir;
    QString chemin;
    void SetUp() override {
        chemin = dir.filePath(QStringLiteral("v_data3.mdb"));
        ASSERT_TRUE(test::creerBase(
            chemin,
            {QStringLiteral(
                 "CREATE TABLE \"PARAMETRES\" (\"Code\" SMALLINT PRIMARY KEY, \"Libelle\" TEXT(255))"),
             QStringLiteral("INSERT INTO PARAMETRES VALUES (1, 'un')")}));
    }
};

TEST_F(VerrousTest, UnVerrouDEcritureDUnAutreProcessusDonne3260PuisSeLibere) {
    Espace e;
    // The wait is set short before opening, because each refused call below first waits for the
    // lock.
    e.definirDelaiAttente(50);
    Base b;
    ASSERT_TRUE(e.ouvrir(chemin, QStringLiteral("main"), b).ok());
    test::AutreProcessus autre;
    ASSERT_TRUE(autre.prendre(chemin, test::AutreProcessus::Verrou::Ecriture));
    // Reading goes on while the other one only prepares its write.
    Recordset rs;
    ASSERT_TRUE(b.ouvrirTable(QStringLiteral("PARAMETRES"), rs).ok());
    EXPECT_EQ(rs.champ(QStringLiteral("Libelle")).texte(), QStringLiteral("un"));
    ASSERT_TRUE(rs.modifier().ok());
    rs.definir(QStringLiteral("Libelle"), QStringLiteral("deux"));
    // The refused update leaves the edit pending: the same miseAJour is called again after
    // relacher, with no new modifier or definir, and writes 'deux'.
    const Erreur err = rs.miseAJour();
    EXPECT_EQ(err.numero, 3260);
    EXPECT_FALSE(err.description.isEmpty());
    EXPECT_EQ(b.executer(QStringLiteral("DELETE FROM PARAMETRES")).numero, 3260);
    // The transaction is refused at its start, not at its first write.
    EXPECT_EQ(e.commencerTransactionEcriture().numero, 3260);
    autre.relacher();
    ASSERT_TRUE(rs.miseAJour().ok());
    // Read by path rather than through b, so the value is known to be in the file. It also shows
    // that the refused DELETE removed nothing.
    EXPECT_EQ(test::lireSql(chemin, QStringLiteral("SELECT Libelle FROM PARAMETRES")),
              QStringLiteral("deux"));
}

TEST_F(VerrousTest, UneBaseTenueExclusivementDonne3356ALOuvertureEt3006ALaLecture) {
    Espace dejaOuvert;
    dejaOuvert.definirDelaiAttente(50);
    Base d;
    ASSERT_TRUE(dejaOuvert.ouvrir(chemin, QStringLiteral("main"), d).ok());
    test::AutreProcessus autre;
    ASSERT_TRUE(autre.prendre(chemin, test::AutreProcessus::Verrou::Exclusif));
    Recordset rs;
    // The number depends on the moment: a base opened before the lock gives 3006 when a table is
    // read, while opening, repairing or compacting under the lock gives 3356.
    EXPECT_EQ(d.ouvrirTable(QStringLiteral("PARAMETRES"), rs).numero, 3006);
    Espace e;
    e.definirDelaiAttente(50);
    Base b;
    EXPECT_EQ(e.ouvrir(chemin, QStringLiteral("main"), b).numero, 3356);
    EXPECT_EQ(reparerBase(chemin).numero, 3356);
    EXPECT_EQ(compacterBase(chemin, dir.filePath(QStringLiteral("v_data3.BAK"))).erreur.numero, 3356);
    autre.relacher();
    // The Espace and Base of the failed opening are used again as they are, so a refusal must
    // leave them fit for another try.
    EXPECT_TRUE(e.ouvrir(chemin, QStringLiteral("main"), b).ok());
}

// Grouped look-ups hold the read lock from their first read to their end, or
// to the first write, transaction or opening inside, which then run as they
// would outside: committed at once, waiting for another workstation's lock.
TEST_F(VerrousTest, LesLecturesGroupeesTiennentLeVerrouJusquALaPremiereEcriture) {
    // Tells whether another process could take the file alone right now. The helper lives only for
    // the call, so a lock it gains is gone before the next read.
    const auto exclusifPossible = [&] {
        test::AutreProcessus autre;
        return autre.prendre(chemin, test::AutreProcessus::Verrou::Exclusif);
    };
    // The recordset is closed on return, so a lock still seen afterwards belongs to the group and
    // not to an open cursor. A failed read gives an empty text, which matches none of the expected
    // values.
    const auto lire = [](const Base& b) {
        Recordset rs;
        if (b.ouvrirRequete(QStringLiteral("SELECT Libelle FROM PARAMETRES"), {}, rs).echec())
            return QString();
        return rs.champ(QStringLiteral("Libelle")).texte();
    };
    Espace e;
    e.definirDelaiAttente(50);
    Base b;
    ASSERT_TRUE(e.ouvrir(chemin, QStringLiteral("main"), b).ok());
    {
        LecturesGroupees lectures(b);
        EXPECT_TRUE(exclusifPossible()); // nothing read yet: no lock
        EXPECT_EQ(lire(b), QStringLiteral("un"));
        EXPECT_FALSE(exclusifPossible());
        EXPECT_EQ(lire(b), QStringLiteral("un"));
        // The lock held by the group doesn't count as a transaction level for the caller.
        EXPECT_EQ(e.niveauTransaction(), 0);

        // A write while another workstation prepares its own: refused as outside.
        {
            test::AutreProcessus autre;
            ASSERT_TRUE(autre.prendre(chemin, test::AutreProcessus::Verrou::Ecriture));
            EXPECT_EQ(b.executer(QStringLiteral("UPDATE PARAMETRES SET Libelle = 'deux'")).numero, 3260);
        }
        // The other process went with the block above, so the same statement now passes.
        ASSERT_TRUE(b.executer(QStringLiteral("UPDATE PARAMETRES SET Libelle = 'deux'")).ok());
        // Seen by path while the group is still alive: the write did not wait for the end of the
        // group to be committed.
        EXPECT_EQ(test::lireSql(chemin, QStringLiteral("SELECT Libelle FROM PARAMETRES")),
                  QStringLiteral("deux"));
        EXPECT_EQ(lire(b), QStringLiteral("deux"));
        // The read just above came after the write and did not take the lock again.
        EXPECT_TRUE(exclusifPossible()); // the lock went with the write
    }
    {
        LecturesGroupees lectures(b);
        EXPECT_EQ(lire(b), QStringLiteral("deux"));
        {
            LecturesGroupees interieures(b);
            EXPECT_EQ(lire(b), QStringLiteral("deux"));
        }
        // The end of an inner group must not release the lock, or the outer one would lose its
        // stable view halfway.
        EXPECT_FALSE(exclusifPossible()); // the outer group still holds it
        // The group's read lock gives way to a real transaction, which ends at level 0 after
        // validerTransaction.
        ASSERT_TRUE(e.commencerTransactionEcriture({&b}).ok());
        ASSERT_TRUE(b.executer(QStringLiteral("UPDATE PARAMETRES SET Libelle = 'trois'")).ok());
        ASSERT_TRUE(e.validerTransaction().ok());
        EXPECT_EQ(e.niveauTransaction(), 0);
        EXPECT_EQ(test::lireSql(chemin, QStringLiteral("SELECT Libelle FROM PARAMETRES")),
                  QStringLiteral("trois"));
        EXPECT_TRUE(exclusifPossible());
        // A base opened inside (attached: never inside a transaction).
        const QString autreChemin = dir.filePath(QStringLiteral("v_dico3.mdb"));
        // Copied after the commit, so the second base holds 'trois' as well.
        ASSERT_TRUE(QFile::copy(chemin, autreChemin));
        Base dico;
        EXPECT_EQ(lire(b), QStringLiteral("trois"));
        // SQLite refuses to attach a base inside a transaction, so a read lock still held by the
        // group would make this opening fail.
        ASSERT_TRUE(e.ouvrir(autreChemin, QStringLiteral("dico"), dico).ok());
        EXPECT_EQ(lire(dico), QStringLiteral("trois"));
    }
    EXPECT_TRUE(exclusifPossible());
}

} // namespace
