// Commands VID (reference lists for the host), RAZ (billing data reset) and
// INI (parameter import), against bases made for each case.
#include "BasesAdministration.h"
#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "common/FichierBorne.h"
#include "common/NumeroFacture.h"
#include "foundation/Cp1252.h"
#include "startup/ExportReference.h"
#include "startup/ImportParametres.h"
#include "startup/RemiseAZero.h"
#include "support/BaseTemporaire.h"
#include "support/DialoguesDeTest.h"
#include "support/OctetsFichier.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dialogues::Reponse;

// Gives each case its own copies of the model bases in a temporary folder that is also the
// exchange folder. A test seeds the files with sql(), opens them with ouvrir(), runs the command,
// closes the bases and then reads the results. dir is declared before ctx, so it is destroyed
// after it and the folder outlives the context that uses its files.
struct AdministrationTest : ::testing::Test {
    QTemporaryDir dir;
    QString echange, locale, dico;
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm;

    void SetUp() override {
        // The final slash is needed because file names are appended directly to this path, here
        // and in the tests.
        echange = dir.path() + u'/';
        locale = echange + QStringLiteral("v_data3.mdb");
        dico = echange + QStringLiteral("v_dico3.mdb");
        ASSERT_TRUE(test::copierModele(QStringLiteral("v_data3.mdb"), locale));
        ASSERT_TRUE(test::copierModele(QStringLiteral("v_dico3.mdb"), dico));
        ihm = installerDialogues(ctx);
        ctx.requete.RepEchange = echange;
    }
    // Opens the bases through the program's own code, with the local base given for both the first
    // and the third path. A fatal failure here ends only this helper, not the test that called it.
    void ouvrir() {
        ASSERT_TRUE(bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), locale, dico,
                                       locale));
    }
    // Runs statements straight on a base file, outside the program's connection. The tests call it
    // before ouvrir(), so the command starts from the seeded rows.
    void sql(const QString& chemin, const QStringList& instructions) {
        QString message;
        ASSERT_TRUE(test::creerBase(chemin, instructions, &message)) << message.toStdString();
    }
    // Returns raw bytes, so the comparisons also cover the CR LF line ends and the single-byte
    // Windows-1252 accents.
    QByteArray fichier(const QString& nom) const { return test::lireOctets(echange + nom); }
};

// ------------------------------------------------------------------ VID

TEST(MontantExporte, CentimesSurSixChiffres) {
    // Amounts are held in ten-thousandths and exported in hundredths: 185000 is 18.50 and gives
    // 001850. Six digits is a minimum, not a limit, since 123456700 gives the seven digits
    // 1234567. The minus sign comes on top of the six digits, as in -000150.
    const std::pair<qint64, const char*> cas[] = {
        {185000, "001850"}, {12345600, "123456"}, {123456700, "1234567"}, {-15000, "-000150"}, {0, "000000"}};
    for (const auto& [dixMilliemes, attendu] : cas)
        EXPECT_EQ(MontantExporte(Montant::depuisDixMilliemes(dixMilliemes)), QString::fromLatin1(attendu));
    // A missing amount is exported as nothing, which keeps it distinct from a zero amount, written
    // 000000.
    EXPECT_EQ(MontantExporte(std::nullopt), QString());
}

TEST_F(AdministrationTest, ExportDesCinqListes) {
    // The rows are chosen for their edge cases: a code with a leading star, a comma inside a
    // label, a key letter made only of blanks, a NULL base amount and a negative amount. The
    // tables are emptied first so that the model's own rows cannot appear in the lists.
    sql(locale, {QStringLiteral("DELETE FROM \"CODES ACTES\""), QStringLiteral("DELETE FROM Depassements"),
                 QStringLiteral("DELETE FROM \"Mode reglement\""),
                 QStringLiteral("INSERT INTO \"CODES ACTES\" (\"Code Acte\", \"Libellé\", \"Lettre Clef\", "
                                "\"Lettre Clef Complement\", \"Montant_1\", \"Base Secu_1\") VALUES "
                                "('*C', 'Consultation, cabinet', 'C', 'F', 185000, 185000), "
                                "('K', 'Acte', '  ', '', 12345600, NULL), "
                                "('Z', 'Radio', 'Z', '', -15000, 123456700)"),
                 QStringLiteral("INSERT INTO Depassements (\"Code dépassement\", \"Libellé dépassement\", "
                                "\"Montant_1\", \"Base sécu_1\") VALUES ('D', 'Entente directe', 0, NULL)"),
                 QStringLiteral("INSERT INTO \"Mode reglement\" (\"Code Mode Reglement\", \"Libellé mode "
                                "reglement\") VALUES ('02', 'CHEQUE'), ('01', 'ESPECES')")});
    sql(dico, {QStringLiteral("DELETE FROM \"Code Spécialité\""),
               QStringLiteral("INSERT INTO \"Code Spécialité\" (\"Code\", \"Famille\", \"Libellé\") VALUES "
                              "('01', 'MED', 'Médecine générale'), ('24', NULL, 'Infirmier, libéral')")});
    ouvrir();
    ExportTablesReference(ctx.bases, ctx.requete);
    bases::FermerBases(ctx.bases);
    // The star of '*C' is dropped, and the comma in the label becomes a space, giving two spaces
    // in a row, because a comma separates the fields. The NULL base of K leaves its last field
    // empty.
    EXPECT_EQ(
        fichier(QStringLiteral("B_ACTES.REP")),
        QByteArray("C,Consultation  cabinet,001850,001850\r\nK,Acte,123456,\r\nZ,Radio,-000150,1234567\r\n"
                   "FIN_ACTES\r\n"));
    // This list takes its rows from the same table but starts with the key letter and its
    // complement: C and F give "C F", while Z without a complement has no space after it. K is
    // left out because its key letter is blank. The closing line is FIN_ACTES here too.
    EXPECT_EQ(
        fichier(QStringLiteral("B_CLE.REP")),
        QByteArray("C F,Consultation  cabinet,001850,001850\r\nZ,Radio,-000150,1234567\r\nFIN_ACTES\r\n"));
    // The zero amount is written in full, while the NULL base amount beside it leaves an empty
    // field.
    EXPECT_EQ(fichier(QStringLiteral("B_DEPASS.REP")),
              QByteArray("D,Entente directe,000000,\r\nFIN_DEPASS\r\n"));
    // The export adds the 00 line itself, as the table holds only 01 and 02. These were inserted
    // in the reverse order, so the result also shows that the list is sorted by code.
    EXPECT_EQ(fichier(QStringLiteral("B_REGLT.REP")),
              QByteArray("00,Pas de r\xe8glement\r\n01,ESPECES\r\n02,CHEQUE\r\nFIN_REGLT\r\n"));
    // A NULL family leaves its field empty between two commas, so the label stays in third place.
    // The literal is cut after \xe9 because the letters "dec" that follow are hexadecimal digits
    // and would be read as part of the escape.
    EXPECT_EQ(fichier(QStringLiteral("B_SPEC.REP")),
              QByteArray("01,MED,M\xe9"
                         "decine g\xe9n\xe9rale\r\n24,,Infirmier  lib\xe9ral\r\nFIN_SPEC\r\n"));
}

TEST_F(AdministrationTest, ExportTableVideOuAbsente) {
    // One table is left empty and another is removed. Both must give a file holding only the
    // closing line, so the reader of the lists finds a complete file either way.
    sql(locale, {QStringLiteral("DELETE FROM \"CODES ACTES\""), QStringLiteral("DROP TABLE Depassements")});
    ouvrir();
    ExportTablesReference(ctx.bases, ctx.requete);
    bases::FermerBases(ctx.bases);
    EXPECT_EQ(fichier(QStringLiteral("B_ACTES.REP")), QByteArray("FIN_ACTES\r\n"));
    EXPECT_EQ(fichier(QStringLiteral("B_CLE.REP")), QByteArray("FIN_ACTES\r\n"));
    EXPECT_EQ(fichier(QStringLiteral("B_DEPASS.REP")), QByteArray("FIN_DEPASS\r\n"));
    // This table keeps the model's rows, so only the beginning is compared: the added 00 line,
    // then code 01.
    EXPECT_TRUE(fichier(QStringLiteral("B_REGLT.REP")).startsWith("00,Pas de r\xe8glement\r\n01,"));
}

// ------------------------------------------------------------------ RAZ

struct RemiseAZeroTest : AdministrationTest {
    // The base class must run first, since it creates the file these statements write to. Each of
    // the eight billing tables gets at least one row, so a count of 0 afterwards shows a real
    // deletion. The label of parameter 7 is the name that the dialogs are expected to show after
    // "P.S :".
    void SetUp() override {
        AdministrationTest::SetUp();
        sql(locale,
            {QStringLiteral("INSERT INTO FSE (No_Facture) VALUES ('000000001'), ('000000002')"),
             QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\") VALUES ('001', '20261201')"),
             QStringLiteral("INSERT INTO NOEMIE (Noemie_Lot, \"No Ordre\") VALUES ('001', 1)"),
             QStringLiteral("INSERT INTO FICHIER_RSS (\"Nom Fichier\") VALUES ('F1')"),
             QStringLiteral("INSERT INTO EditionFacture (NoFeuille) VALUES (1)"),
             QStringLiteral(
                 "INSERT INTO ETAT_TRANSMISSION (IdFichier, IdLot, No_Facture) VALUES (1, 1, '000000001')"),
             QStringLiteral("INSERT INTO PAIEMENTS (Facture, IdRSP) VALUES ('000000001', 1)"),
             QStringLiteral("INSERT INTO LISTE_FSE (No_Facture) VALUES ('000000001')"),
             QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (7, 'DR DUPONT')")});
    }
    // Reads the count from the file itself. The table name is quoted because some of them, such as
    // CODES ACTES, contain a space.
    QString lignes(const QString& table) const {
        return test::lireSql(locale, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    }
    // Counts the tables to be emptied first, in the order of TablesRemiseAZero(), then three
    // tables that must keep their rows. The first test relies on this order to split the list in
    // two.
    QStringList comptes() const {
        QStringList l;
        for (const QString& t : TablesRemiseAZero() + QStringList{QStringLiteral("CODES ACTES"),
                                                                  QStringLiteral("Mode reglement"),
                                                                  QStringLiteral("PARAMETRES")})
            l << lignes(t);
        return l;
    }
};

// The question these cases expect first. The reply queued with it decides whether the reset goes
// ahead or stops there.
const QString kQuestion = QStringLiteral(
    "Vous allez vider toutes les tables de mouvements de facturation de la Base de Données\r\n\r\n"
    "Confirmez vous ? ");

TEST_F(RemiseAZeroTest, ConfirmeeVideLesHuitTablesEtRienDAutre) {
    const QStringList avant = comptes();
    ouvrir();
    // Replies are queued before the call, in the order the dialogs appear, because RemiseAZeroBase
    // asks its question while it runs.
    ihm->attendreMessage(Reponse::OK, kQuestion, QStringLiteral("P.S : DR DUPONT"));
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Remise à Zéro Terminée"),
                         QStringLiteral("P.S : DR DUPONT"));
    RemiseAZeroBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    bases::FermerBases(ctx.bases);
    ihm->verifier();
    // The first dialog must offer a way out: a question with OK and Cancel, not a plain notice.
    EXPECT_EQ(ihm->vues()[0].icone, dialogues::Icone::Question);
    EXPECT_EQ(ihm->vues()[0].boutons, dialogues::Boutons::OKAnnuler);
    const QStringList apres = comptes();
    for (int i = 0; i < TablesRemiseAZero().size(); ++i)
        EXPECT_EQ(apres[i], QStringLiteral("0")) << TablesRemiseAZero()[i].toStdString();
    // The counts past the emptied tables must be the same as before, which shows that settings and
    // reference lists are left alone.
    EXPECT_EQ(apres.mid(TablesRemiseAZero().size()), avant.mid(TablesRemiseAZero().size()));
}

// The numbering starts again on the emptied table: a number handed out
// before the reset is not kept from it.
TEST_F(RemiseAZeroTest, LaNumerotationRepartApresLaRemiseAZero) {
    sql(locale, {QStringLiteral("INSERT INTO FSE (No_Facture) VALUES ('000000042')")});
    ouvrir();
    ctx.horloge.fixer(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    // The highest number on file is 42, so the next one handed out is 43. The same open bases are
    // used throughout, so a number remembered from before the reset would show up in the second
    // call as 44 instead of 1.
    ASSERT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()), 43);
    ihm->attendreMessage(Reponse::OK, kQuestion);
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Remise à Zéro Terminée"));
    RemiseAZeroBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()), 1);
    // Number 43 was handed out before the reset, so it must no longer count as existing
    // afterwards.
    EXPECT_FALSE(
        numerofacture::ExisteFSE(ctx.bases, ctx.horloge, ctx.dialogues.get(), QStringLiteral("000000043")));
    bases::FermerBases(ctx.bases);
    ihm->verifier();
}

TEST_F(RemiseAZeroTest, AnnuleeNeChangeRien) {
    // Without parameter 7 the dialog has no name to show and must fall back on "Non Identifié".
    sql(locale, {QStringLiteral("DELETE FROM PARAMETRES WHERE Code = 7")});
    // The fingerprint is taken after the seeding and before the opening. The comparison at the end
    // therefore also requires that opening and closing the base leave it unchanged.
    const QString avant = test::empreinte(locale);
    ouvrir();
    ihm->attendreMessage(Reponse::Annuler, kQuestion, QStringLiteral("P.S : Non Identifié"));
    RemiseAZeroBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    bases::FermerBases(ctx.bases);
    EXPECT_EQ(test::empreinte(locale), avant);
}

TEST_F(RemiseAZeroTest, TableAbsenteLesAutresSontVidees) {
    // A missing table is passed over: the reset still ends with its success message and the other
    // tables are emptied. This differs from a table that exists but refuses the deletion, which
    // undoes the whole reset.
    sql(locale, {QStringLiteral("DROP TABLE LISTE_FSE")});
    ouvrir();
    ihm->attendreMessage(Reponse::OK, kQuestion);
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Remise à Zéro Terminée"));
    RemiseAZeroBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    bases::FermerBases(ctx.bases);
    EXPECT_EQ(lignes(QStringLiteral("FSE")), QStringLiteral("0"));
    EXPECT_EQ(lignes(QStringLiteral("PAIEMENTS")), QStringLiteral("0"));
}

TEST_F(RemiseAZeroTest, UneTableQuiRefuseLaSuppressionNeLaisseRienAMoitieVide) {
    // The trigger makes every DELETE on this table fail. It fires for each row, so it needs the
    // row that SetUp inserted in LISTE_FSE; on an empty table the deletion would succeed.
    sql(locale, {QStringLiteral("CREATE TRIGGER refus BEFORE DELETE ON LISTE_FSE BEGIN SELECT RAISE(ABORT, "
                                "'suppression refusée'); END")});
    const QString avant = test::empreinte(locale);
    ouvrir();
    ihm->attendreMessage(Reponse::OK, kQuestion);
    // The user has confirmed, so a second dialog must say that nothing was emptied. The equal
    // fingerprints at the end show that deletions already made in other tables were rolled back.
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Aucune table n'a été vidée."),
                         QStringLiteral("P.S : DR DUPONT"));
    RemiseAZeroBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    bases::FermerBases(ctx.bases);
    ihm->verifier();
    EXPECT_NE(ihm->vues().back().texte, QStringLiteral("Remise à Zéro Terminée"));
    EXPECT_EQ(test::empreinte(locale), avant);
}

// ------------------------------------------------------------------ INI

TEST(LigneINI, CodeValeurEtCommentaire) {
    struct Cas {
        const char* ligne;
        int code;
        const char* valeur;
    };
    // The code may sit anywhere in its three columns, so "  5" and "5  " both read as 5, and text
    // that is not a number reads as 0. The value stops at the first semicolon and loses its
    // trailing blanks, but keeps its leading ones. In "55=-1" the code columns hold "55=", read as
    // 55, the minus sign falls in the separator column, and the value is "1".
    const Cas cas[] = {
        {"041:0 ; afficher les erreurs", 41, "0"},
        {"005:valeur", 5, "valeur"},
        {"  5:valeur", 5, "valeur"},
        {"5  :valeur  ", 5, "valeur"},
        {"008", 8, ""},
        {"008:   blancs devant", 8, "   blancs devant"},
        {"", 0, ""},
        {"     ", 0, ""},
        {"abc:x", 0, "x"},
        {"-12:moins", -12, "moins"},
        {"060:a;b", 60, "a"},
        // Fixed columns: code from 1 to 3, a separator, the value from 5 on.
        {"55=-1", 55, "1"},
    };
    for (const Cas& c : cas) {
        const LigneParametreINI l = AnalyserLigneINI(QString::fromLatin1(c.ligne));
        EXPECT_EQ(l.code, c.code) << c.ligne;
        EXPECT_EQ(l.valeur, QString::fromLatin1(c.valeur)) << c.ligne;
    }
}

TEST(LigneINI, CodesProteges) {
    // Code 0 has to be protected because a blank line, or one whose code is not a number, is read
    // as code 0. Without it such lines would be written as a parameter.
    for (int code : {0, 1, 5, 7, 12, 18, 19, 30, 31, 32, 52, 67, 72, 77, 78})
        EXPECT_TRUE(CodeProtegeINI(code)) << code;
    // Codes next to the protected ones, and a negative one, stay open to import. The next test
    // does import code -3.
    for (int code : {-1, 8, 11, 13, 20, 29, 33, 41, 50, 53, 79})
        EXPECT_FALSE(CodeProtegeINI(code)) << code;
}

TEST_F(AdministrationTest, ImportPuisReponseDeTousLesParametres) {
    // Codes 5 and 52 are protected, so they must keep the values given here whatever the file
    // says. Codes 8 and 41 are open and must change.
    sql(locale, {QStringLiteral("DELETE FROM PARAMETRES"),
                 QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (5, 'ancien'), (8, 'ancien'), "
                                "(41, '1'), (52, '0')")});
    // The file mixes the cases: two protected codes, a blank line, code 8 given twice, a code not
    // yet in the table and a last line without a line end.
    test::ecrireOctets(
        echange + QStringLiteral("B_INI.PAR"),
        "041:0 ; masquer\r\n005:interdit\r\n008:   nouveau \r\n052:1\r\n\r\n060:/aide/f\xe9.hlp\r\n"
        "008:second\r\n-03:n\xe9gatif");
    ouvrir();
    ImportParametresINI(ctx.bases, ctx.requete, ctx.horloge);
    bases::FermerBases(ctx.bases);
    // The parameter file is removed once imported, so the same lines are not applied again by the
    // next run.
    EXPECT_FALSE(QFile::exists(echange + QStringLiteral("B_INI.PAR")));
    // The answer lists the whole table after the import, in numeric order with codes padded to
    // three digits, the sign aside: -3 becomes -003. The second line for code 8 wins, 5 and 52 are
    // unchanged, and the blank line has added nothing.
    EXPECT_EQ(
        fichier(QStringLiteral("B_INI.REP")),
        QByteArray(
            "-003:n\xe9gatif\r\n005:ancien\r\n008:second\r\n041:0\r\n052:0\r\n060:/aide/f\xe9.hlp\r\n"));
}

// A file an editor saved with a byte-order mark keeps its first line.
TEST_F(AdministrationTest, MarqueDOrdreDesOctetsEnTeteDuFichier) {
    // If the mark stayed in the text, it would take up the first code column and shift the whole
    // first line. The bytes after it are UTF-8, while the answer is still written in Windows-1252,
    // so the accent comes back as the single byte \xe9.
    sql(locale, {QStringLiteral("DELETE FROM PARAMETRES")});
    test::ecrireOctets(echange + QStringLiteral("B_INI.PAR"), "\xEF\xBB\xBF"
                                                              "008:caf\xC3\xA9\r\n060:x\r\n");
    ouvrir();
    ImportParametresINI(ctx.bases, ctx.requete, ctx.horloge);
    bases::FermerBases(ctx.bases);
    EXPECT_EQ(fichier(QStringLiteral("B_INI.REP")), QByteArray("008:caf\xe9\r\n060:x\r\n"));
}

TEST(LigneINI, TexteDuFichier) {
    struct Cas {
        QByteArray octets;
        QString texte;
    };
    // Without a mark the bytes are read as Windows-1252. With one they are read as UTF-8, unless
    // they are not valid UTF-8. Two bytes of an incomplete mark are ordinary text and stay. The
    // literals are split after the mark because the digits of 008 would otherwise be read as part
    // of the last hexadecimal escape.
    for (const Cas& c : {Cas{"008:caf\xe9", QStringLiteral("008:caf\u00e9")},
                         Cas{"\xEF\xBB\xBF"
                             "008:caf\xC3\xA9",
                             QStringLiteral("008:caf\u00e9")},
                         // A mark before Windows-1252 text: the mark alone goes.
                         Cas{"\xEF\xBB\xBF"
                             "008:caf\xe9",
                             QStringLiteral("008:caf\u00e9")},
                         Cas{"\xEF\xBB\xBF", QString()}, Cas{"\xEF\xBB", QStringLiteral("\u00ef\u00bb")}})
        EXPECT_EQ(TexteFichierINI(c.octets), c.texte) << c.octets.toHex().toStdString();
}

TEST_F(AdministrationTest, SansFichierLaReponseEstEcriteQuandMeme) {
    sql(locale, {QStringLiteral("DELETE FROM PARAMETRES"),
                 QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (2, '1')")});
    // With no B_INI.PAR there is nothing to import, and the command serves as a plain listing of
    // the parameters.
    ouvrir();
    ImportParametresINI(ctx.bases, ctx.requete, ctx.horloge);
    bases::FermerBases(ctx.bases);
    EXPECT_EQ(fichier(QStringLiteral("B_INI.REP")), QByteArray("002:1\r\n"));
}

TEST_F(AdministrationTest, FichierIllisibleConserve) {
    sql(locale, {QStringLiteral("DELETE FROM PARAMETRES")});
    // A folder under the file's name exists but cannot be read as a file, whatever rights the test
    // runs with. It must be left in place, and an answer must still be written.
    ASSERT_TRUE(QDir().mkpath(echange + QStringLiteral("B_INI.PAR")));
    ouvrir();
    ImportParametresINI(ctx.bases, ctx.requete, ctx.horloge);
    bases::FermerBases(ctx.bases);
    EXPECT_TRUE(QFileInfo::exists(echange + QStringLiteral("B_INI.PAR")));
    EXPECT_TRUE(QFile::exists(echange + QStringLiteral("B_INI.REP")));
}

// Only the host's own text is imported. A file that is not (a link to a
// file outside the exchange folder, a pipe that would block the run with
// the bases held, random bytes, UTF-16, a file over the bound) reads as
// one that cannot be opened: nothing imported, the file kept, the reason
// traced and never a byte of it; the answer is the list of parameters. A
// value longer than its field is not written; the other lines are.
TEST_F(AdministrationTest, SeulLeTexteDeLHoteEstImporte) {
    // A second temporary folder, outside the exchange folder, holds the target of the link and the
    // traces.
    QTemporaryDir dehors;
    const QString cible = dehors.filePath(QStringLiteral("secret"));
    test::ecrireOctets(cible, "008:MARQUEUR\r\n033:MARQUEUR\r\n");
    QByteArray aleatoire(4096, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be reproduced.
    QRandomGenerator alea(95);
    for (char& o : aleatoire)
        o = static_cast<char>(alea.bounded(256));
    // The first eight bytes look like a proper line for code 9. If the content were judged line by
    // line, a 009 line would appear between 008 and 033 in the answer and break the expected
    // beginning.
    aleatoire.replace(0, 8, "009:bin\x01");
    QByteArray utf16("\xff\xfe", 2);
    // Each character is followed by a zero byte, which makes little-endian UTF-16 after the
    // two-byte mark.
    for (const char c : QByteArray("008:MARQUEUR\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    const QByteArray longue = "033:" + QByteArray(200000, 'x') + "\r\n";
    // poser puts the file, link or pipe in place at the given path. reponse is only the expected
    // beginning of the answer, and trace is null where no message is looked for.
    struct Cas {
        const char* nom;
        std::function<void(const QString&)> poser;
        const char* reponse; // B_INI.REP
        bool conserve;       // B_INI.PAR left
        const char* trace;
    };
    // Builds a poser that writes the given bytes. They are captured by value because the function
    // is called later, from the loop.
    const auto octets = [](QByteArray o) { return [o](const QString& c) { test::ecrireOctets(c, o); }; };
    // The first five files are refused whole, so 008 and 033 keep their values and the file stays.
    // The size case is one byte over the bound. The long value is refused alone: 033 is unchanged,
    // while 008 before it and 041 after it are imported. A value of exactly 255 characters is
    // accepted.
    const Cas cas[] = {
        {"lien hors du répertoire", [&](const QString& c) { ASSERT_EQ(QFile::link(cible, c), true); },
         "008:avant\r\n033:/tele/\r\n", true, "pas un fichier ordinaire"},
        {"tube", [](const QString& c) { ASSERT_EQ(::mkfifo(QFile::encodeName(c).constData(), 0600), 0); },
         "008:avant\r\n033:/tele/\r\n", true, "pas un fichier ordinaire"},
        {"octets au hasard", octets(aleatoire), "008:avant\r\n033:/tele/\r\n", true, "pas du texte"},
        {"UTF-16", octets(utf16), "008:avant\r\n033:/tele/\r\n", true, "pas du texte"},
        {"plus de 16 Mo", octets(QByteArray(kTailleMaxFichierEchange + 1, '8')),
         "008:avant\r\n033:/tele/\r\n", true, "plus de 16 Mo"},
        {"valeur de 200 000 caractères", octets("008:apres\r\n" + longue + "041:0\r\n"),
         "008:apres\r\n033:/tele/\r\n041:0\r\n", false,
         "Paramètre 33 non importé : valeur de 200000 caractères (255 au plus)"},
        {"valeur de 255 caractères", octets("033:" + QByteArray(255, 'y')), "008:avant\r\n033:yyyyy", false,
         nullptr},
    };
    ctx.requete.RepTrace = dehors.filePath(QStringLiteral("trace/"));
    ASSERT_TRUE(QDir().mkpath(ctx.requete.RepTrace));
    ctx.requete.TraceActive = true;
    const QString par = echange + QStringLiteral("B_INI.PAR");
    const QString trace = ctx.requete.RepTrace + QStringLiteral("messages.dbg");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Both files are removed before each case so that the trace read below comes from this
        // case alone. Removing a link deletes the link and not the file it points to.
        QFile::remove(par);
        QFile::remove(trace);
        // Each case starts from the same two parameters, since an earlier case may have changed
        // them.
        sql(locale,
            {QStringLiteral("DELETE FROM PARAMETRES"),
             QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (8, 'avant'), (33, '/tele/')")});
        c.poser(par);
        ouvrir();
        ImportParametresINI(ctx.bases, ctx.requete, ctx.horloge);
        bases::FermerBases(ctx.bases);
        const QByteArray reponse = fichier(QStringLiteral("B_INI.REP"));
        EXPECT_TRUE(reponse.startsWith(c.reponse)) << reponse.left(200).constData();
        EXPECT_FALSE(reponse.contains("MARQUEUR"));
        // exists() follows a link to its target, so isSymLink() is asked as well to count a link
        // that is still there even if its target were gone.
        EXPECT_EQ(QFileInfo(par).exists() || QFileInfo(par).isSymLink(), c.conserve);
        const QString traces = cp1252::decoder(test::lireOctets(trace));
        if (c.trace) {
            EXPECT_TRUE(traces.contains(QString::fromUtf8(c.trace))) << traces.toStdString();
        }
        // The traces may give the reason for a refusal but not the content: neither the marker
        // from the linked file nor a run of the long value may appear.
        EXPECT_FALSE(traces.contains(QStringLiteral("MARQUEUR")));
        EXPECT_FALSE(traces.contains(QStringLiteral("xxxxxxxxxx")));
        QFile::remove(par);
    }
    // The linked file is unchanged, so neither the import nor the clean-up of each case reached
    // through the link.
    EXPECT_EQ(test::lireOctets(cible), QByteArray("008:MARQUEUR\r\n033:MARQUEUR\r\n"));
}

// A base that cannot give its parameters never answers as if it had none:
// the answer is an ERR line and B_INI.PAR stays for another try. Codes
// that are not integers are listed once each and the command ends.
TEST_F(AdministrationTest, ParametresIllisiblesOuEtranges) {
    struct Cas {
        const char* nom;
        QStringList sql;
        bool fichierPar;
        const char* debutReponse;
        int lignes; // of the answer
    };
    // An empty parameter table is answered by a single ERR line. In the second case five rows are
    // inserted, four of them with a fraction, a text or a blob as code, and the answer must have
    // five lines: no row is lost or repeated, and the listing ends.
    const Cas cas[] = {
        // A base without PARAMETRES is refused at its opening, unchanged
        // (a file that is not one of the program's bases).
        {"table vide", {QStringLiteral("DELETE FROM PARAMETRES")}, false, "ERR", 1},
        {"codes qui ne sont pas des entiers",
         {QStringLiteral("DELETE FROM PARAMETRES"),
          QStringLiteral(
              "INSERT INTO PARAMETRES (Code, Libelle) VALUES (-5.5, 'a'), ('abc', 'b'), (x'00ff', 'c'), "
              "(2.5, 'd'), (3, 'e')")},
         false,
         "",
         5},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A fresh copy of the base and the removal of the old answer keep each case apart. An
        // answer left by the previous case could otherwise pass for this one.
        ASSERT_TRUE(test::copierModele(QStringLiteral("v_data3.mdb"), locale));
        QFile::remove(echange + QStringLiteral("B_INI.REP"));
        QFile::remove(echange + QStringLiteral("B_INI.PAR"));
        sql(locale, c.sql);
        if (c.fichierPar) test::ecrireOctets(echange + QStringLiteral("B_INI.PAR"), "041:0\r\n");
        ouvrir();
        ImportParametresINI(ctx.bases, ctx.requete, ctx.horloge);
        bases::FermerBases(ctx.bases);
        const QByteArray reponse = fichier(QStringLiteral("B_INI.REP"));
        EXPECT_TRUE(reponse.startsWith(c.debutReponse)) << reponse.constData();
        EXPECT_EQ(reponse.count("\r\n"), c.lignes) << reponse.constData();
        EXPECT_EQ(QFile::exists(echange + QStringLiteral("B_INI.PAR")), c.fichierPar);
    }
}

// Several workstations import at once into one base: each waits for the
// other's write instead of losing lines.
TEST_F(AdministrationTest, ImportsSimultanesSansLignePerdue) {
    constexpr int kProcessus = 4;
    constexpr int kLignes = 60;
    // The table starts empty so that the final count is exactly the number of lines imported.
    sql(locale, {QStringLiteral("DELETE FROM PARAMETRES")});
    std::vector<pid_t> enfants;
    for (int p = 0; p < kProcessus; ++p) {
        // Each process has its own exchange folder, so the base is the only file they share.
        const QString rep = echange + QStringLiteral("poste%1/").arg(p);
        ASSERT_TRUE(QDir().mkpath(rep));
        QByteArray par;
        // The codes of the processes do not overlap: process 0 writes 100 to 159, process 1 writes
        // 160 to 219, and process 3 ends at 339. An overwritten line therefore cannot hide a lost
        // one, and the codes lie above those listed as protected in the test of CodeProtegeINI.
        for (int i = 0; i < kLignes; ++i)
            par += QByteArray::number(100 + p * kLignes + i) + ":poste" + QByteArray::number(p) + "\r\n";
        test::ecrireOctets(rep + QStringLiteral("B_INI.PAR"), par);
        // Real processes stand for the workstations, each with its own connection and locks. This
        // test does not call ouvrir(), so ctx has no open base to carry across the fork, which
        // SQLite does not allow.
        const pid_t enfant = ::fork();
        ASSERT_GE(enfant, 0);
        if (enfant == 0) {
            // The child builds its own context instead of using the fixture's, and opens only the
            // local base, the other two paths being left empty.
            ContexteExecution c;
            installerDialogues(c);
            c.requete.RepEchange = rep;
            if (!bases::OuvrirBases(c.bases, c.requete, c.horloge, c.dialogues.get(), locale, QString(),
                                    QString()))
                _exit(3);
            ImportParametresINI(c.bases, c.requete, c.horloge);
            bases::FermerBases(c.bases);
            // _exit ends the child at once, without running destructors. A normal return would let
            // it delete the temporary folder the others still use and go on to run the remaining
            // tests. A failed opening gives status 3, which the parent sees as a failure.
            _exit(0);
        }
        enfants.push_back(enfant);
    }
    for (pid_t e : enfants) {
        int statut = 0;
        ASSERT_EQ(::waitpid(e, &statut, 0), e);
        // Both conditions are needed: a child killed by a signal has no exit status to read, and
        // one that could not open the base ends normally but with 3.
        EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    }
    // Four processes of 60 lines must leave 240 rows. A write dropped because the base was busy
    // would lower the count.
    EXPECT_EQ(test::lireSql(locale, QStringLiteral("SELECT count(*) FROM PARAMETRES")),
              QString::number(kProcessus * kLignes));
    for (int p = 0; p < kProcessus; ++p) {
        const QString rep = echange + QStringLiteral("poste%1/").arg(p);
        EXPECT_FALSE(QFile::exists(rep + QStringLiteral("B_INI.PAR")));
        // Each process must also have been able to read the parameters back while the others were
        // writing. The number of lines in its answer is not checked, as it depends on how far the
        // others had got.
        EXPECT_FALSE(test::lireOctets(rep + QStringLiteral("B_INI.REP")).startsWith("ERR"));
    }
}

} // namespace
