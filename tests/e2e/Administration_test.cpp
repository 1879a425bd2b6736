// Whole runs of the administration commands: the automatic repair after an
// interrupted run, MNT's maintenance window, the format update, VID, RAZ
// and INI, as a host starts them.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/OctetsFichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Path of the local base in the run's exchange directory. The tests alter it here before a run and
// read it back here afterwards.
QString base(const ExecutionCarvonel& run) {
    return run.cheminEchange(QStringLiteral("v_data3.mdb"));
}

// The base already exists, so the statements are applied on top of what it holds. ASSERT_TRUE sits
// in a void helper: when it fails it leaves this helper only, and the calling test goes on,
// already marked as failed.
void executerSql(const QString& chemin, const QStringList& instructions) {
    QString message;
    ASSERT_TRUE(test::creerBase(chemin, instructions, &message)) << message.toStdString();
}

QString lire(const QString& chemin, const QString& sql) {
    return test::lireSql(chemin, sql);
}

// Names and definitions of the whole schema as one text, sorted by name so that two readings can
// be compared. SQLite keeps a NULL sql for its automatic indexes; without coalesce the joined
// value would be NULL and group_concat would drop that entry.
QString schema(const QString& chemin) {
    return lire(chemin, QStringLiteral("SELECT group_concat(name || ':' || coalesce(sql, ''), '\n') FROM "
                                       "(SELECT name, sql FROM sqlite_master ORDER BY name)"));
}

TEST(Administration, ApresUneCommandeInterrompueLesBasesSontRepareesEtCompacteesPuisLaCommandeContinue) {
    ExecutionCarvonel run;
    QTemporaryDir groupe;
    const QString baseGroupe = groupe.filePath(QStringLiteral("v_data3.mdb"));
    // The copy is taken before the flag is changed below, so the "0" is written to the local base
    // alone. The two backups expected later show that this one flag has both bases treated.
    ASSERT_TRUE(QFile::copy(base(run), baseGroupe));
    // Code 52 at "0" is what a run cut short leaves behind; it is written by hand here instead of
    // killing a run.
    executerSql(base(run),
                {QStringLiteral("INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (52, '0')")});
    // The same line serves both runs, so the second differs from the first by the state the first
    // left, not by its request.
    const QString ligne =
        QStringLiteral("INI@") + run.echange() + QStringLiteral("@BASEREGROUP=") + groupe.path() + u'/';
    ASSERT_EQ(run.executer(ligne), 0) << run.sortieErreur().toStdString();
    EXPECT_TRUE(QFile::exists(run.cheminEchange(QStringLiteral("v_data3.BAK"))));
    EXPECT_TRUE(QFile::exists(groupe.filePath(QStringLiteral("v_data3.BAK"))));
    EXPECT_TRUE(run.journal().isEmpty()) << run.journal().join(u'\n').toStdString();
    // The command went on: its answer lists the flag as the run set it.
    EXPECT_TRUE(run.fichier(QStringLiteral("B_INI.REP")).contains("052:0\r\n"));
    // Read once the process has ended. The answer listed 0 and the base now holds 1, so the flag
    // is put back after the listing was made.
    EXPECT_EQ(lire(base(run), QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 52")),
              QStringLiteral("1"));

    // The next run finds the flag at "1": no repair, the backup stays as it was.
    QFile::remove(run.cheminEchange(QStringLiteral("v_data3.BAK")));
    ASSERT_EQ(run.executer(ligne), 0) << run.sortieErreur().toStdString();
    // The backup was removed before this run, so a file here could only come from a second
    // compaction. The group's backup is left in place and therefore not checked.
    EXPECT_FALSE(QFile::exists(run.cheminEchange(QStringLiteral("v_data3.BAK"))));
}

TEST(Administration, MntCompacteLaBaseChoisieSansReponse) {
    ExecutionCarvonel run;
    QTemporaryDir autre;
    const QString choisie = autre.filePath(QStringLiteral("cabinet.mdb"));
    ASSERT_TRUE(QFile::copy(base(run), choisie));
    // The list of codes serves as a fingerprint of the content, compared after the base has been
    // rewritten.
    const QString avant = lire(choisie, QStringLiteral("SELECT group_concat(Code) FROM PARAMETRES"));
    // One string of the script is one window: fields set as name=value, separated by tabs, then
    // the button pressed.
    ASSERT_EQ(run.executer(
                  QStringLiteral("MNT@") + run.echange(),
                  {QStringLiteral("txtNomBase=") + choisie + QStringLiteral("\tChkRepair=false\tOKButton")}),
              0)
        << run.sortieErreur().toStdString();
    // The backup lies beside the chosen base and takes its name: cabinet.mdb gives cabinet.BAK.
    EXPECT_TRUE(QFile::exists(autre.filePath(QStringLiteral("cabinet.BAK"))));
    EXPECT_EQ(lire(choisie, QStringLiteral("SELECT group_concat(Code) FROM PARAMETRES")), avant);
    // Choosing another base must leave the exchange directory's own base alone, and the command
    // writes no answer there.
    EXPECT_FALSE(QFile::exists(run.cheminEchange(QStringLiteral("v_data3.BAK"))));
    EXPECT_TRUE(QDir(run.echange()).entryList({QStringLiteral("B_*")}).isEmpty());
}

TEST(Administration, BaseAuNiveauZeroMiseAuNiveauCourantUneSeuleFois) {
    ExecutionCarvonel run;
    // Code 50 holds the format level, and a base without that row counts as level zero. The
    // table's rows in __champs go with the table, so that the update has to build FACT_TLA from
    // nothing.
    executerSql(base(run), {QStringLiteral("DROP TABLE FACT_TLA"),
                            QStringLiteral("DELETE FROM \"__champs\" WHERE "
                                           "nom_table = 'FACT_TLA'"),
                            QStringLiteral("DELETE FROM PARAMETRES WHERE Code = 50")});
    ASSERT_EQ(run.executer(QStringLiteral("INI@") + run.echange()), 0) << run.sortieErreur().toStdString();
    // This is the level a current base carries: a new format level means a new number here.
    EXPECT_EQ(lire(base(run), QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 50")),
              QStringLiteral("17"));
    EXPECT_EQ(lire(base(run), QStringLiteral("SELECT count(*) FROM pragma_table_info('FACT_TLA')")),
              QStringLiteral("5"));
    // Comparing the whole schema, not just the level, catches a second run that would add or
    // rebuild something while leaving the level at 17.
    const QString apres = schema(base(run));
    ASSERT_EQ(run.executer(QStringLiteral("INI@") + run.echange()), 0) << run.sortieErreur().toStdString();
    EXPECT_EQ(schema(base(run)), apres);
}

TEST(Administration, VidEcritLesCinqListes) {
    ExecutionCarvonel run;
    // Amounts are stored in ten-thousandths of a euro: 350000 is 35.00. The rows are chosen for
    // their edge cases: a star before a code, a comma inside a label, a blank key letter, an
    // amount with a fraction of a cent and a NULL base.
    executerSql(
        base(run),
        {QStringLiteral("DELETE FROM \"CODES ACTES\""), QStringLiteral("DELETE FROM Depassements"),
         QStringLiteral("INSERT INTO \"CODES ACTES\" (\"Code Acte\", \"Libellé\", \"Lettre Clef\", "
                        "\"Lettre Clef Complement\", \"Montant_1\", \"Base Secu_1\") VALUES "
                        "('*MN', 'Majoration de nuit', ' ', '', 350000, 350000), "
                        "('C', 'Consultation, cabinet', 'C', 'SF', 185000, 185000)"),
         QStringLiteral("INSERT INTO Depassements (\"Code dépassement\", \"Libellé dépassement\", "
                        "\"Montant_1\", \"Base sécu_1\") VALUES ('D', 'Entente directe', 1234567, NULL)")});
    ASSERT_EQ(run.executer(QStringLiteral("VID@") + run.echange()), 0) << run.sortieErreur().toStdString();
    // Amounts come out in cents on six digits: 350000 / 100 gives 003500. The star of "*MN" is
    // dropped, and the comma of the label becomes a space, hence two spaces in a row, since a
    // comma separates the fields.
    EXPECT_EQ(
        run.fichier(QStringLiteral("B_ACTES.REP")),
        QByteArray(
            "MN,Majoration de nuit,003500,003500\r\nC,Consultation  cabinet,001850,001850\r\nFIN_ACTES\r\n"));
    // This list is keyed by the key letter and its complement, "C" and "SF" giving "C SF". MN has
    // a blank key letter and does not appear.
    EXPECT_EQ(run.fichier(QStringLiteral("B_CLE.REP")),
              QByteArray("C SF,Consultation  cabinet,001850,001850\r\nFIN_ACTES\r\n"));
    // 1234567 is 12345.67 cents, rounded to 012346. The NULL base gives an empty field, not zeros.
    EXPECT_EQ(run.fichier(QStringLiteral("B_DEPASS.REP")),
              QByteArray("D,Entente directe,012346,\r\nFIN_DEPASS\r\n"));
    EXPECT_EQ(
        run.fichier(QStringLiteral("B_REGLT.REP")),
        QByteArray("00,Pas de r\xe8glement\r\n01,ESPECES\r\n02,CHEQUE\r\n03,CARTE BANCAIRE\r\n04,VIREMENT\r\n"
                   "05,GRATUIT\r\n06,PAS DE REGLEMENT\r\nFIN_REGLT\r\n"));
    // The specialities are not written out here: only the closing line and the encoding are
    // checked. In UTF-8 an accented letter such as é starts with the byte C3, which is what the
    // search looks for.
    const QByteArray spec = run.fichier(QStringLiteral("B_SPEC.REP"));
    EXPECT_TRUE(spec.endsWith("\r\nFIN_SPEC\r\n"));
    EXPECT_FALSE(spec.contains("\xc3")) << "CP1252, not UTF-8";
    EXPECT_FALSE(run.existe(QStringLiteral("B_VID.REP")));
    EXPECT_TRUE(run.journal().isEmpty());
}

TEST(Administration, RazVideLesTablesDeFacturationApresConfirmationSeulement) {
    ExecutionCarvonel run;
    executerSql(base(run),
                {QStringLiteral("INSERT INTO FSE (No_Facture) VALUES ('000000001')"),
                 QStringLiteral("INSERT INTO LISTE_FSE (No_Facture) VALUES ('000000001')"),
                 QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (7, 'DR DUPONT')")});
    // Counted before the reset, to show that the act codes survive it.
    const QString actes = lire(base(run), QStringLiteral("SELECT count(*) FROM \"CODES ACTES\""));

    // Cancelling is not an error: the exit code stays 0, the invoice is still there and the
    // journal holds the confirmation box alone.
    ASSERT_EQ(run.executer(QStringLiteral("RAZ@") + run.echange(), {QStringLiteral("Annuler")}), 0);
    EXPECT_EQ(lire(base(run), QStringLiteral("SELECT count(*) FROM FSE")), QStringLiteral("1"));
    EXPECT_EQ(run.journal().size(), 1);

    // The first OK confirms, the second closes the final message.
    ASSERT_EQ(
        run.executer(QStringLiteral("RAZ@") + run.echange(), {QStringLiteral("OK"), QStringLiteral("OK")}),
        0);
    EXPECT_EQ(lire(base(run), QStringLiteral("SELECT count(*) FROM FSE")), QStringLiteral("0"));
    EXPECT_EQ(lire(base(run), QStringLiteral("SELECT count(*) FROM LISTE_FSE")), QStringLiteral("0"));
    EXPECT_EQ(lire(base(run), QStringLiteral("SELECT count(*) FROM \"CODES ACTES\"")), actes);
    const QStringList journal = run.journal();
    // The journal adds up over the runs of one ExecutionCarvonel: one box from the cancelled run,
    // two from this one. The name in the last title is the one stored under code 7 above.
    ASSERT_EQ(journal.size(), 3) << journal.join(u'\n').toStdString();
    EXPECT_EQ(journal.last(), QStringLiteral("Message\tP.S : DR DUPONT\tRemise à Zéro Terminée\tOK"));
    EXPECT_FALSE(run.existe(QStringLiteral("B_RAZ.REP")));
}

// Someone who may write the base's folder renames its journal aside, again
// and again, from another process while INI runs store a setting; then puts
// each file kept back as the journal. Every run answered the value it
// stored, no file kept aside holds a page of the base, and none put back
// undoes a value stored after it.
TEST(Administration, JournalRenommeEnBouclePuisRemisNeDefaitAucuneValeur) {
    ExecutionCarvonel run;
    // Both names are turned into bytes before the fork, so the child has only system calls and a
    // number to format left to do.
    const QByteArray journal = QFile::encodeName(base(run) + QStringLiteral("-journal"));
    const QByteArray modele = QFile::encodeName(run.cheminEchange(QStringLiteral("garde.%d")));
    // The child never leaves its loop by itself: it runs no assertion and no destructor of the
    // test, and ends by the parent's SIGKILL or by its alarm.
    const pid_t complice = ::fork();
    ASSERT_GE(complice, 0);
    if (complice == 0) {
        ::alarm(120); // never outlives a failed test
        char nom[4096];
        for (int n = 0;;) {
            // The number moves on only after a successful rename, so the files kept are garde.0,
            // garde.1 and so on without gaps, in the order they were taken.
            std::snprintf(nom, sizeof nom, modele.constData(), n);
            if (::rename(journal.constData(), nom) == 0) ++n;
            // 50 microseconds, short enough to try many times during the brief life of a journal.
            const timespec pause{0, 50'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    QString derniere;
    // Each run stores a value of its own, so a change undone by an old journal shows up as an
    // earlier number.
    for (int v = 101; v <= 112; ++v) {
        derniere = QString::number(v);
        // Written again for each run, because INI removes the file once it has imported it.
        test::ecrireOctets(run.cheminEchange(QStringLiteral("B_INI.PAR")),
                           QByteArray("055:") + derniere.toLatin1() + "\r\n");
        EXPECT_EQ(run.executer(QStringLiteral("INI@") + run.echange()), 0)
            << run.sortieErreur().toStdString();
        const QByteArray reponse = run.fichier(QStringLiteral("B_INI.REP"));
        EXPECT_TRUE(reponse.contains("055:" + derniere.toLatin1() + "\r\n")) << reponse.toStdString();
        EXPECT_FALSE(reponse.contains("ERR")) << reponse.toStdString();
    }
    ::kill(complice, SIGKILL);
    ::waitpid(complice, nullptr, 0);
    QStringList gardes = QDir(run.echange()).entryList({QStringLiteral("garde.*")}, QDir::Files);
    // Sorted by number, not as text, where garde.10 would come before garde.2: the loop below
    // needs the latest ones at the end.
    std::sort(gardes.begin(), gardes.end(), [](const QString& a, const QString& b) {
        return a.section(u'.', 1).toInt() < b.section(u'.', 1).toInt();
    });
    std::cout << "[ renommages ] " << gardes.size() << " journaux mis à part" << std::endl;
    // If no journal was caught, the checks that follow would pass without having tested anything.
    ASSERT_FALSE(gardes.isEmpty());
    // A journal of size zero has no saved page to play back, which is why putting it back is
    // harmless to the values stored since.
    for (const QString& g : gardes)
        EXPECT_EQ(QFileInfo(run.cheminEchange(g)).size(), 0) << g.toStdString();
    // The last ones kept, put back one by one before a run that stores
    // nothing of that setting.
    for (qsizetype i = std::max<qsizetype>(0, gardes.size() - 4); i < gardes.size(); ++i) {
        // With 9 files kept the loop takes indexes 5 to 8; with 3 it takes them all, the lower
        // bound being held at 0.
        SCOPED_TRACE(gardes.at(i).toStdString());
        ::unlink(journal.constData());
        // SQLite looks for a journal under this exact name when it opens the base, so the file
        // must take that name again before the run starts.
        ASSERT_EQ(
            ::rename(QFile::encodeName(run.cheminEchange(gardes.at(i))).constData(), journal.constData()), 0);
        // Only code 41 is sent, so a change of code 55 could come from nothing but the journal put
        // back.
        test::ecrireOctets(run.cheminEchange(QStringLiteral("B_INI.PAR")), "041:0\r\n");
        EXPECT_EQ(run.executer(QStringLiteral("INI@") + run.echange()), 0)
            << run.sortieErreur().toStdString();
        EXPECT_EQ(lire(base(run), QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 55")),
                  derniere);
    }
}

TEST(Administration, IniImporteLesParametresSaufLesCodesProteges) {
    ExecutionCarvonel run;
    executerSql(base(run), {QStringLiteral(
                               "INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (7, 'DR DUPONT')")});
    // One case per line: a protected code that already has a value, a comment after a semicolon,
    // an accent as a CP1252 byte, and a negative code with a space before its colon.
    test::ecrireOctets(run.cheminEchange(QStringLiteral("B_INI.PAR")),
                       "007:AUTRE\r\n041:0 ; masquer\r\n099:caf\xe9\r\n-5 :NEGATIF\r\n");
    ASSERT_EQ(run.executer(QStringLiteral("INI@") + run.echange()), 0) << run.sortieErreur().toStdString();
    EXPECT_FALSE(run.existe(QStringLiteral("B_INI.PAR")));
    // The added line break lets the first line be searched like the others, with a break on both
    // sides, so that a match is a whole line and not the end of a longer one.
    const QByteArray reponse = "\r\n" + run.fichier(QStringLiteral("B_INI.REP"));
    EXPECT_TRUE(reponse.contains("\r\n007:DR DUPONT\r\n")) << reponse.toStdString();
    EXPECT_TRUE(reponse.contains("\r\n041:0\r\n"));
    EXPECT_TRUE(reponse.endsWith("\r\n099:caf\xe9\r\n"));
    // A negative code keeps three digits after its sign.
    EXPECT_TRUE(reponse.startsWith("\r\n-005:NEGATIF\r\n")) << reponse.toStdString();
}

// The disk fails the commit of an imported setting once (strace makes the
// emptying of the local base's journal fail before it is done, or the sync
// that follows it once it is done): INI's answer says what the base holds,
// the setting listed when it is stored, "non enregistrés" with B_INI.PAR
// kept for the host to send again when it is not; never a doubt.
TEST(Administration, IniDontLeDisqueEchoueLaValidationRepondSelonLaBase) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const auto preparer = [](const QByteArray& valeur) {
        auto run = std::make_unique<ExecutionCarvonel>();
        test::ecrireOctets(run->cheminEchange(QStringLiteral("B_INI.PAR")), "055:" + valeur + "\r\n");
        return run;
    };
    // A first run without failure serves as the model: its trace tells which call to fail in the
    // runs below, which take the same steps on a new directory.
    std::unique_ptr<ExecutionCarvonel> run = preparer("100");
    const QString trace = run->cheminEchange(QStringLiteral("appels.log"));
    // With -y strace writes the path behind each descriptor, which is how an ftruncate or a sync
    // can be tied to a file. Its output goes to a file, leaving the program's error output clear
    // for the checks.
    run->envelopper(QStringList{QStringLiteral("strace"), QStringLiteral("-qq"), QStringLiteral("-y"),
                                QStringLiteral("-o"), trace, QStringLiteral("-e"),
                                QStringLiteral("trace=openat,ftruncate,fsync,fdatasync")} +
                    arrets::SansFuitesSousTrace());
    ASSERT_EQ(run->executer(QStringLiteral("INI@") + run->echange()), 0) << run->sortieErreur().toStdString();
    const QStringList lignes = arrets::LireJournal(trace);
    ASSERT_EQ(lire(base(*run), QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 55")),
              QStringLiteral("100"));
    // The import's commit: the first emptying of the local base's journal
    // once B_INI.PAR is read, and the sync after it.
    const QString journal = QStringLiteral("v_data3.mdb-journal>");
    const int lecture = arrets::Appel(lignes, QStringLiteral("B_INI.PAR"));
    // Positions in the trace count from 1, so 0 means not found; the loop stores i + 1 for that
    // reason and starts just after the line that reads B_INI.PAR.
    int vidage = 0, synchronisation = 0;
    for (int i = lecture; i < lignes.size() && !synchronisation; ++i)
        if (lignes.at(i).contains(journal)) {
            // The sync counts only once the emptying has been found, and either fsync or fdatasync
            // will do.
            if (!vidage && lignes.at(i).startsWith(QStringLiteral("ftruncate(")))
                vidage = i + 1;
            else if (vidage && lignes.at(i).startsWith(QStringLiteral("f")) &&
                     lignes.at(i).contains(QStringLiteral("sync(")))
                synchronisation = i + 1;
        }
    // The three positions must exist and follow one another, or the failures below would strike
    // some other step.
    ASSERT_GT(lecture, 0) << lignes.join(u'\n').toStdString();
    ASSERT_GT(vidage, lecture) << lignes.join(u'\n').toStdString();
    ASSERT_GT(synchronisation, vidage) << lignes.join(u'\n').toStdString();
    struct Cas {
        const char* nom;
        int appel;
        bool enregistre;
    };
    // Emptying the journal is what commits. Refused, the journal still holds the old pages and the
    // change is undone; once it is done, a failed sync no longer takes the new value back.
    for (const Cas& c : {Cas{"vidage du journal refusé", vidage, false},
                         Cas{"synchronisation du journal vidé refusée", synchronisation, true}}) {
        SCOPED_TRACE(c.nom);
        run = preparer("321");
        // Read before the run, so that the refused case is compared with what this base really
        // held.
        const QString avant =
            lire(base(*run), QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 55"));
        run->envelopper(arrets::EchoueAu(lignes, c.appel));
        // A failure answered exits with 1, as any other.
        EXPECT_EQ(run->executer(QStringLiteral("INI@") + run->echange()), c.enregistre ? 0 : 1)
            << run->sortieErreur().toStdString();
        const QByteArray reponse = run->fichier(QStringLiteral("B_INI.REP"));
        EXPECT_FALSE(reponse.contains("ont pu être enregistrées")) << reponse.toStdString();
        if (c.enregistre) {
            EXPECT_TRUE(reponse.contains("\r\n055:321\r\n")) << reponse.toStdString();
            EXPECT_FALSE(reponse.contains("ERR")) << reponse.toStdString();
            EXPECT_FALSE(run->existe(QStringLiteral("B_INI.PAR")));
            // The host gets a plain success; the disk's failure is told on the error output only.
            EXPECT_TRUE(run->sortieErreur().contains(QStringLiteral("mais enregistrée")))
                << run->sortieErreur().toStdString();
            EXPECT_EQ(lire(base(*run), QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 55")),
                      QStringLiteral("321"));
        } else {
            // The answer is in CP1252 and the expected text in UTF-8, hence the decoding. The
            // comparison covers the whole answer: no setting is listed beside the error.
            EXPECT_EQ(cp1252::decoder(reponse).toStdString(),
                      "ERR3043 Paramètres non enregistrés : Validation refusée par le disque (erreur "
                      "d'entrée-sortie) : rien n'a été enregistré.\r\n");
            EXPECT_TRUE(run->existe(QStringLiteral("B_INI.PAR")));
            EXPECT_EQ(lire(base(*run), QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 55")),
                      avant);
        }
    }
}

} // namespace
