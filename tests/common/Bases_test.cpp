// Opening of the run's bases, record helpers, parameters, invoice numbers
// and the professional's discipline, against real base files.
#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "common/NumeroFacture.h"
#include "common/Parametres.h"
#include "common/Specialite.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/DialoguesDeTest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The same schema builds both the local and the group base, which lets a test pass the local file
// as the group base. The indexes are named after their table and "PrimaryKey", and a recordset
// asks for them by that last part alone. The lengths 255 and 80 of PARAMETRES are the ones
// EcritureDesParametres expects longer texts to be cut to.
const QStringList kLocale = {
    QStringLiteral("CREATE TABLE \"PARAMETRES\" (\"Code\" SMALLINT NOT NULL, \"Libelle\" TEXT(255), "
                   "\"Commentaires\" TEXT(80))"),
    QStringLiteral("CREATE UNIQUE INDEX \"PARAMETRES.PrimaryKey\" ON \"PARAMETRES\" (\"Code\")"),
    QStringLiteral("CREATE TABLE \"SITUATION_MEDECIN\" (\"No Situation\" LONG PRIMARY KEY, \"Code "
                   "Specialite\" SMALLINT, "
                   "\"No Identification Facturation\" TEXT(9))"),
    QStringLiteral("CREATE TABLE \"INFOS_CONV\" (\"No Identification Facturation\" TEXT(9) PRIMARY KEY, "
                   "\"Code Specialite\" LONG)"),
    QStringLiteral("CREATE TABLE \"FSE\" (\"No_Facture\" TEXT(9) NOT NULL, \"Note\" LONGTEXT)"),
    QStringLiteral("CREATE UNIQUE INDEX \"FSE.PrimaryKey\" ON \"FSE\" (\"No_Facture\")"),
    QStringLiteral("CREATE TABLE \"CODES ACTES\" (\"Code Acte\" TEXT(5) PRIMARY KEY, \"Coef\" LONG)"),
};
// The two rows serve FamilleDeLaSpecialite: a code with a family, a code whose family is Null, and
// any other code as the absent case. Codes are two-character texts, so the number 1 has to be
// looked up as '01'.
const QStringList kDico = {
    QStringLiteral("CREATE TABLE \"Code Spécialité\" (\"Code\" TEXT(2) PRIMARY KEY, \"Famille\" TEXT(5))"),
    QStringLiteral("INSERT INTO \"Code Spécialité\" VALUES ('01', 'AM'), ('24', NULL)"),
};

// Each test gets its own temporary directory holding three fresh base files, but the bases stay
// closed until the test opens them, because the opening tests pass paths of their own. The
// directory is declared first and is therefore destroyed last, after the context that holds the
// open bases.
struct BasesTest : ::testing::Test {
    QTemporaryDir dir;
    QString echange, locale, groupe, dico;
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm;

    void SetUp() override {
        // The final slash matters: file names are appended directly to this path, here and in
        // reponse().
        echange = dir.path() + QStringLiteral("/echange/");
        QDir().mkpath(echange);
        QDir().mkpath(dir.path() + QStringLiteral("/groupe"));
        locale = echange + QStringLiteral("v_data3.mdb");
        // The group base has the same file name as the local one, so it needs a directory of its
        // own. The damaged-base messages name v_data3.mdb in both cases and tell the two apart by
        // "de Regroupement".
        groupe = dir.path() + QStringLiteral("/groupe/v_data3.mdb");
        dico = dir.path() + QStringLiteral("/v_dico3.mdb");
        ASSERT_TRUE(test::creerBase(locale, kLocale));
        ASSERT_TRUE(test::creerBase(groupe, kLocale));
        ASSERT_TRUE(test::creerBase(dico, kDico));
        ctx.requete.RepEchange = echange;
        // The command code ends up in the name of the answer file: SFC gives the B_SFC.REP that
        // reponse() reads.
        ctx.requete.CodeCommande = QStringLiteral("SFC");
        // The returned object is the script: tests queue the expected boxes on it and then read
        // what was shown in vues(), while the code under test receives the dialogs through
        // ctx.dialogues.
        ihm = installerDialogues(ctx);
        ctx.requete.TraceActive = true;
        ctx.requete.RepTrace = dir.path() + QStringLiteral("/");
        // The clock is fixed so that the age of a reservation depends only on the days a test adds
        // to it, not on the day of the run.
        ctx.horloge.fixer(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    }
    // For tests that start from three valid bases. It returns void because ASSERT_TRUE leaves the
    // function with a bare return; that return leaves this helper, not the test that called it.
    void ouvrir() {
        ASSERT_TRUE(bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), locale, dico,
                                       groupe));
    }
    // Gives the trace lines without their variable beginning, so that they can be compared
    // exactly. Each line is cut at its first double space: "a  b  c" becomes "b  c". A trace file
    // that can't be opened gives an empty list.
    QStringList traces() {
        QFile f(dir.path() + QStringLiteral("/messages.dbg"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList l = cp1252::decoder(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (QString& ligne : l)
            ligne = ligne.section(QStringLiteral("  "), 1); // after time and memory
        return l;
    }
    // The marker "<absent>" keeps an answer file that was not written distinct from one written
    // empty, which would give an empty string.
    QString reponse() {
        QFile f(echange + QStringLiteral("B_SFC.REP"));
        return f.open(QIODevice::ReadOnly) ? cp1252::decoder(f.readAll()) : QStringLiteral("<absent>");
    }
};

// ---------------------------------------------------------------- opening

TEST_F(BasesTest, BaseLocaleAbsenteRepondErr3024EtNOuvreRienDAutre) {
    const QString absente = echange + QStringLiteral("absente.mdb");
    // The box must be queued before the call that shows it. The text given here is just the
    // beginning: the size check further down requires the box to have said more than this.
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Erreur 3024\r\n"),
                         QStringLiteral("Ouverture de la base de données"));
    EXPECT_FALSE(
        bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), absente, dico, groupe));
    // The answer file has the message followed by a line end, while the trace has the same message
    // after "Erreur 3024: " and counts as one line.
    EXPECT_EQ(reponse(), QStringLiteral("ERR3024 Base ") + absente + QStringLiteral(" Non Trouvée\r\n"));
    EXPECT_EQ(traces(), QStringList{QStringLiteral("Erreur 3024: ERR3024 Base ") + absente +
                                    QStringLiteral(" Non Trouvée")});
    ASSERT_EQ(ihm->vues().size(), 1);
    // The engine's description follows the number.
    EXPECT_GT(ihm->vues()[0].texte.size(), QStringLiteral("Erreur 3024\r\n").size());
    // The local base is the first to be opened, and its failure stops the sequence: the dictionary
    // and group paths are valid here and still remain closed.
    EXPECT_FALSE(ctx.bases.BaseDico.ouverte());
    EXPECT_FALSE(ctx.bases.BaseGroupe.ouverte());
}

// Puts one damaged file in turn in the place of each base and checks that the answer, the box
// title and the box text point to the right one. An empty texte means that the exact wording is
// not compared; the title and the error number still are.
TEST_F(BasesTest, BaseEndommageeNommeLaBaseEnCause) {
    struct Cas {
        int quelle; // 0 local, 1 dictionary, 2 group
        QString reponse;
        QString texte;
        QString titre;
    };
    const QString abimee = dir.filePath(QStringLiteral("abimee.mdb"));
    QFile f(abimee);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A block of 2048 identical letters has nothing of a database header, so the file exists and
    // can be read, but the engine can't accept it as a base. That separates error 3043 from the
    // 3024 of a missing file.
    f.write(QByteArray(2048, 'z'));
    f.close();
    const std::vector<Cas> cas = {
        {0, QStringLiteral("ERR3043 Sur Open Base ") + abimee,
         QStringLiteral("Erreur 3043\r\nBase de données v_data3.mdb Endommagée, lancez la commande de "
                        "réparation pour y remédier."),
         QStringLiteral("Ouverture de la base de données")},
        {2, QStringLiteral("ERR3043 Sur Open Base de Regroupement ") + abimee,
         QStringLiteral("Erreur 3043\r\nBase de données v_data3.mdb de Regroupement Endommagée, lancez la "
                        "commande de réparation pour y remédier."),
         QStringLiteral("Ouverture de la base de données")},
        {1, QStringLiteral("ERR3043 Sur Open Base ") + abimee, QString(),
         QStringLiteral("Ouverture de la base dictionnaire")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quelle);
        // The previous pass can leave the bases before the failing one open; closing them makes
        // each case start from the same state.
        bases::FermerBases(ctx.bases);
        // The list of boxes grows through the whole test, so each pass compares with the count
        // before its call: exactly one more box must have appeared.
        const auto vues = ihm->vues().size();
        ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Erreur 3043\r\n"), c.titre);
        // Just one of the three paths is replaced by the damaged file. With quelle at 2, for
        // example, local and dictionary are valid and the failure comes from the group base.
        EXPECT_FALSE(bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(),
                                        c.quelle == 0 ? abimee : locale, c.quelle == 1 ? abimee : dico,
                                        c.quelle == 2 ? abimee : groupe));
        EXPECT_EQ(reponse(), c.reponse + QStringLiteral("\r\n"));
        ASSERT_EQ(ihm->vues().size(), vues + 1);
        if (!c.texte.isEmpty()) {
            EXPECT_EQ(ihm->vues().back().texte, c.texte);
        }
        // The bases before the failing one stay open.
        EXPECT_EQ(ctx.bases.BaseLocale.ouverte(), c.quelle > 0);
    }
}

// A base refused for a file beside it (here a pipe where its journal goes)
// is intact: the box says so and what to do, never to repair it.
TEST_F(BasesTest, BaseRefuseePourUnFichierAnnexeNeConseillePasLaReparation) {
    // The local and group bases are tried in turn; the wording must stay the same apart from "de
    // Regroupement", which is expected for the group base alone.
    for (const int quelle : {0, 2}) {
        SCOPED_TRACE(quelle);
        bases::FermerBases(ctx.bases);
        const QString visee = quelle == 0 ? locale : groupe;
        const QByteArray journal = QFile::encodeName(visee + QStringLiteral("-journal"));
        // The pipe takes the very name the engine would give the journal of that base. It is
        // removed after the call: left beside the local base by the first pass, it would make the
        // second pass fail there, before the group base is reached.
        ASSERT_EQ(::mkfifo(journal.constData(), 0600), 0);
        const auto vues = ihm->vues().size();
        ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Erreur 3043\r\n"),
                             QStringLiteral("Ouverture de la base de données"));
        EXPECT_FALSE(bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), locale,
                                        dico, groupe));
        ::unlink(journal.constData());
        ASSERT_EQ(ihm->vues().size(), vues + 1);
        const QString texte = ihm->vues().back().texte;
        EXPECT_TRUE(texte.contains(QStringLiteral("laissée intacte"))) << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("n'est pas un fichier ordinaire"))) << texte.toStdString();
        // Compares two booleans, so it checks both directions: the words must be present for the
        // group base and missing for the local one.
        EXPECT_EQ(texte.contains(QStringLiteral("de Regroupement")), quelle == 2) << texte.toStdString();
        EXPECT_FALSE(texte.contains(QStringLiteral("lancez la commande de réparation")))
            << texte.toStdString();
    }
}

// With no path at all the opening returns false, yet this is not reported as an error: no box is
// shown and no answer file is written.
TEST_F(BasesTest, TroisCheminsVidesNOuvrentRienSansMessage) {
    EXPECT_FALSE(bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), {}, {}, {}));
    EXPECT_TRUE(ihm->vues().isEmpty());
    EXPECT_EQ(reponse(), QStringLiteral("<absent>"));
}

// With one path given for both roles, the two connections must see each other's writes, and
// closing then reopening must work, even without a dictionary.
TEST_F(BasesTest, SansRepertoireDeGroupeLeMemeFichierSertDeuxFois) {
    ASSERT_TRUE(
        bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), locale, dico, locale));
    ASSERT_TRUE(
        ctx.bases.BaseGroupe.executer(QStringLiteral("INSERT INTO FSE (No_Facture) VALUES ('000000001')"))
            .ok());
    EXPECT_TRUE(bases::ExisteEnregistrement(ctx.bases, QStringLiteral("FSE"), QStringLiteral("No_Facture"),
                                            QStringLiteral("000000001"), 0));
    // The parameter is written through the local base and read back through the group base, which
    // shows that both work on one file. It is the sole row of the table, so the recordset is
    // already on it without a search.
    parametres::EcrireParametre(ctx.bases, CodeParametre(5), QStringLiteral("x"));
    db::Recordset rs;
    ASSERT_TRUE(ctx.bases.BaseGroupe.ouvrirTable(QStringLiteral("PARAMETRES"), rs).ok());
    EXPECT_EQ(rs.champ(QStringLiteral("Libelle")).texte(), QStringLiteral("x"));
    // The recordset reads from the group base, so it is closed before the bases are.
    rs.fermer();
    bases::FermerBases(ctx.bases);
    EXPECT_FALSE(ctx.bases.BaseLocale.ouverte());
    // Reopened after a repair: local and group alone.
    EXPECT_TRUE(
        bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), locale, {}, locale));
}

// ---------------------------------------------------------------- record helpers

TEST_F(BasesTest, ExisteEnregistrementLieLaValeur) {
    // The lookup works on the group base and answers yes or no, with no error for the caller: an
    // unknown table or field gives false, just like a value that isn't there.
    ouvrir();
    const db::Base& g = ctx.bases.BaseGroupe;
    // The second code contains a double quote, to show that the searched text is passed as a value
    // and never becomes part of the SQL.
    ASSERT_TRUE(g.executer(QStringLiteral("INSERT INTO \"CODES ACTES\" VALUES ('CS', 0), ('K\"1', 5)")).ok());
    struct Cas {
        const char* table;
        const char* champ;
        const char* texte;
        int nombre;
        bool attendu;
    };
    // Table names with a space come in brackets, field names without. An empty text switches the
    // search to the number: Coef 0 is found on the row CS, while 7 matches neither 0 nor 5. The
    // text with OR 1=1 must be compared whole; pasted into the statement it would match rows and
    // give true.
    const std::vector<Cas> cas = {
        {"[CODES ACTES]", "Code Acte", "CS", 0, true},
        {"[CODES ACTES]", "Code Acte", "cs", 0, true}, // without regard to case
        {"[CODES ACTES]", "Code Acte", "C", 0, false},
        {"[CODES ACTES]", "Coef", "", 0, true}, // empty text: the number is sought
        {"[CODES ACTES]", "Coef", "", 7, false},
        {"[CODES ACTES]", "Code Acte", "K\"1", 0, true}, // a quote is a character like any other
        {"[CODES ACTES]", "Code Acte", "x\" OR 1=1 OR \"", 0, false},
        {"ABSENTE", "Code Acte", "CS", 0, false},
        {"[CODES ACTES]", "Absent", "CS", 0, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(bases::ExisteEnregistrement(ctx.bases, QString::fromUtf8(c.table),
                                              QString::fromUtf8(c.champ), QString::fromUtf8(c.texte),
                                              c.nombre),
                  c.attendu)
            << c.texte << " " << c.nombre;
}

// True means "no row could be found in a table of that name", so it doesn't show that the table
// exists: an unknown name gives the same answer as an empty table.
TEST_F(BasesTest, RequeteVide) {
    ouvrir();
    const db::Base& g = ctx.bases.BaseGroupe;
    ASSERT_TRUE(g.creerRequete(QStringLiteral("Toutes"), QStringLiteral("SELECT * FROM FSE")).ok());
    ASSERT_TRUE(g.executer(QStringLiteral("INSERT INTO \"CODES ACTES\" VALUES ('CS', 0)")).ok());
    EXPECT_TRUE(bases::RequeteVide(ctx.bases, QStringLiteral("FSE")));
    EXPECT_FALSE(bases::RequeteVide(ctx.bases, QStringLiteral("CODES ACTES")));
    EXPECT_TRUE(bases::RequeteVide(ctx.bases, QStringLiteral("Toutes"))); // a saved query is not a table
    EXPECT_TRUE(bases::RequeteVide(ctx.bases, QStringLiteral("Absente")));
}

// The lengths surround the piece size: nothing, exactly one piece, one character more, and 70000,
// which is two pieces of 32768 and a rest of 4464.
TEST_F(BasesTest, MemoParMorceauxDe32768) {
    ouvrir();
    for (int longueur : {0, 32768, 32769, 70000}) {
        SCOPED_TRACE(longueur);
        QString texte;
        // The letters repeat every 26 characters, which doesn't divide 32768: the second piece
        // starts 8 letters further, at 'i'. Two pieces exchanged or one written twice would
        // therefore show in the comparison, which a text of one repeated letter would hide.
        for (int i = 0; i < longueur; ++i)
            texte.append(QChar(u'a' + i % 26));
        db::Recordset rs;
        ASSERT_TRUE(ctx.bases.BaseGroupe.ouvrirTable(QStringLiteral("FSE"), rs).ok());
        ASSERT_TRUE(rs.ajouter().ok());
        // The length serves as invoice number because the field is required and its index is
        // unique; the four lengths differ, so the four rows can coexist.
        rs.definir(QStringLiteral("No_Facture"), QString::number(longueur));
        ASSERT_TRUE(bases::EcrireChampMemo(rs, QStringLiteral("Note"), texte).ok());
        ASSERT_TRUE(rs.miseAJour().ok());
        // Goes back to the row just written by its bookmark, so that the memo read next comes from
        // that row of the table.
        ASSERT_TRUE(rs.allerA(rs.dernierModifie()).ok());
        QString lu;
        ASSERT_TRUE(bases::LireChampMemo(rs, QStringLiteral("Note"), lu).ok());
        EXPECT_EQ(lu, texte);
    }
    // Outside edit mode the engine's error reaches the caller.
    db::Recordset rs;
    // The recordset is open but ajouter() has not been called, so there is no row being edited to
    // receive the memo.
    ASSERT_TRUE(ctx.bases.BaseGroupe.ouvrirTable(QStringLiteral("FSE"), rs).ok());
    EXPECT_EQ(bases::EcrireChampMemo(rs, QStringLiteral("Note"), QStringLiteral("x")).numero, 3020);
}

// The flag chooses what replaces a Null: the integer 0 when true, a text when false. A value that
// isn't Null passes through as it is, even when the flag asks for a number: "a" stays "a".
TEST_F(BasesTest, ValeurNonNulle) {
    EXPECT_EQ(bases::ValeurNonNulle({}, true).entier(), 0);
    EXPECT_EQ(bases::ValeurNonNulle({}, true).sorte(), db::Valeur::Sorte::Entier);
    EXPECT_EQ(bases::ValeurNonNulle({}, false).sorte(), db::Valeur::Sorte::Texte);
    EXPECT_EQ(bases::ValeurNonNulle(QStringLiteral("a"), true).texte(), QStringLiteral("a"));
}

// ---------------------------------------------------------------- parameters

TEST_F(BasesTest, LectureDesParametres) {
    ouvrir();
    // Eight rows for nine cases: code 99 is left out on purpose, as the missing parameter.
    ASSERT_TRUE(ctx.bases.BaseLocale
                    .executer(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES "
                                             "(1, '70000'), (2, 'abc'), (3, ''), (4, NULL), (5, '12,5'), "
                                             "(6, '13.5'), (7, '-32768'), (8, ' 42 ')"))
                    .ok());
    struct Cas {
        qint16 code;
        QString texte;
        qint32 lng;
        qint16 entier;
    };
    // The text comes back untouched, spaces included, while the numbers tolerate spaces and take a
    // comma or a point. Halves go to the even neighbour: 12,5 gives 12 and 13.5 gives 14. 70000 is
    // beyond 32767, so the 16-bit reading gives 0, not the 4464 a plain truncation would leave;
    // -32768 is the lowest value that still fits.
    const std::vector<Cas> cas = {
        {99, QString(), 0, 0},
        {1, QStringLiteral("70000"), 70000, 0},
        {2, QStringLiteral("abc"), 0, 0},
        {3, QString(), 0, 0},
        {4, QString(), 0, 0},
        {5, QStringLiteral("12,5"), 12, 12},
        {6, QStringLiteral("13.5"), 14, 14},
        {7, QStringLiteral("-32768"), -32768, -32768},
        {8, QStringLiteral(" 42 "), 42, 42},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(parametres::LireParametre(ctx.bases, CodeParametre(c.code)), c.texte);
        EXPECT_EQ(parametres::LireParametreLong(ctx.bases, CodeParametre(c.code)), c.lng);
        EXPECT_EQ(parametres::LireParametreEntier(ctx.bases, CodeParametre(c.code)), c.entier);
    }
    // With a table given, the accessor seeks on it and leaves it on the row.
    db::Recordset rs;
    ASSERT_TRUE(ctx.bases.BaseLocale.ouvrirTable(QStringLiteral("PARAMETRES"), rs).ok());
    // The caller chooses the index before handing over the recordset, since the accessor finds the
    // code by a seek on the primary key.
    ASSERT_TRUE(rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
    EXPECT_EQ(parametres::LireParametre(ctx.bases, CodeParametre(1), &rs), QStringLiteral("70000"));
    // The row found stays current, so a caller can go on to read its other fields without
    // searching again.
    EXPECT_EQ(rs.champ(QStringLiteral("Code")).entier(), 1);
}

// LireParametre gives an empty text for a missing row, an empty value and a Null alike.
// ChercherParametre keeps them apart: no value at all, a value that is not Null but empty, and a
// value that is Null.
TEST_F(BasesTest, UneLigneAbsenteSeDistingueDUneValeurVideOuNulle) {
    ouvrir();
    ASSERT_TRUE(
        ctx.bases.BaseLocale
            .executer(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (3, ''), (4, NULL)"))
            .ok());
    EXPECT_FALSE(parametres::ChercherParametre(ctx.bases, CodeParametre(99)).has_value());
    const auto vide = parametres::ChercherParametre(ctx.bases, CodeParametre(3));
    ASSERT_TRUE(vide.has_value());
    EXPECT_FALSE(vide->estNul());
    EXPECT_EQ(vide->texte(), QString());
    const auto nulle = parametres::ChercherParametre(ctx.bases, CodeParametre(4));
    ASSERT_TRUE(nulle.has_value());
    EXPECT_TRUE(nulle->estNul());
    // Code 3 was found a moment ago; once the bases are closed the same search gives no value, so
    // a caller can't tell a closed base from a missing row by this result.
    bases::FermerBases(ctx.bases);
    EXPECT_FALSE(parametres::ChercherParametre(ctx.bases, CodeParametre(3)).has_value());
}

// Covers the three outcomes of a write: a new row, an existing row updated in place, and no base
// to write to. Texts that are too long are shortened, not refused: 300 characters become 255 and
// 90 become 80.
TEST_F(BasesTest, EcritureDesParametres) {
    ouvrir();
    parametres::EcrireParametre(ctx.bases, CodeParametre(12), QString(300, QLatin1Char('v')),
                                QString(90, QLatin1Char('c')));
    EXPECT_EQ(parametres::LireParametre(ctx.bases, CodeParametre(12)), QString(255, QLatin1Char('v')));
    EXPECT_EQ(test::lireSql(locale, QStringLiteral("SELECT length(Commentaires) FROM PARAMETRES")),
              QStringLiteral("80"));
    // No comment is passed this time, and that means "leave the stored one alone", not "erase it".
    parametres::EcrireParametre(ctx.bases, CodeParametre(12), QStringLiteral("deux"));
    // One text gathers the three facts: "1" row, the label "deux", and a comment still 80
    // characters long. A second row would have changed the leading count.
    EXPECT_EQ(
        test::lireSql(locale,
                      QStringLiteral("SELECT COUNT(*) || Libelle || length(Commentaires) FROM PARAMETRES")),
        QStringLiteral("1deux80")); // same row, comment kept
    // For a new row there is no earlier comment to keep, so the field is Null, not an empty text.
    parametres::EcrireParametre(ctx.bases, CodeParametre(13), QStringLiteral("neuf"));
    EXPECT_EQ(
        test::lireSql(locale, QStringLiteral("SELECT Commentaires IS NULL FROM PARAMETRES WHERE Code = 13")),
        QStringLiteral("1"));
    // Without a local base, reads give nothing and writes are lost quietly.
    bases::FermerBases(ctx.bases);
    EXPECT_EQ(parametres::LireParametre(ctx.bases, CodeParametre(12)), QString());
    // There is no box to answer here: the check that follows requires that the lost write showed
    // nothing to the user.
    parametres::EcrireParametre(ctx.bases, CodeParametre(14), QStringLiteral("perdu"));
    EXPECT_TRUE(ihm->vues().isEmpty());
}

// The codes are written out of order, 122 before 5 and 56, so the expected order can't come from
// the order of insertion.
TEST_F(BasesTest, ExportDesParametresDansLOrdreDesCodes) {
    ouvrir();
    parametres::EcrireParametre(ctx.bases, CodeParametre(122), QStringLiteral("1"));
    parametres::EcrireParametre(ctx.bases, CodeParametre(5), QStringLiteral("Lecteur@é"));
    parametres::EcrireParametre(ctx.bases, CodeParametre(56), QStringLiteral("1"));
    // Inserted by SQL to leave the label Null; the code has four digits to go past the three the
    // export pads to.
    ASSERT_TRUE(
        ctx.bases.BaseLocale.executer(QStringLiteral("INSERT INTO PARAMETRES (Code) VALUES (1234)")).ok());
    parametres::ExporterParametres(ctx.bases, ctx.requete, ctx.horloge, QStringLiteral("B_INI.REP"));
    QFile f(echange + QStringLiteral("B_INI.REP"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Codes are padded to at least three digits, so 5 becomes 005 while 1234 keeps its four. A
    // Null label leaves nothing after the colon, and the é is the single byte E9 of code page
    // 1252.
    EXPECT_EQ(f.readAll(), QByteArray("005:Lecteur@\xe9\r\n056:1\r\n122:1\r\n1234:\r\n"));
}

// A base whose parameters' pages a torn write damaged: the list is an
// error 3043, at once, never part of the parameters nor a run that never
// answers.
TEST_F(BasesTest, ExportDesParametresDUneBaseEndommageeEstUneErreur3043) {
    // Adds 600 rows with labels of 200 characters, some 120000 characters in all, so that the
    // table spreads over many pages and has a tree to damage. The codes 1 to 600 are distinct, as
    // the unique index requires.
    ASSERT_TRUE(test::creerBase(
        locale,
        {QStringLiteral("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 600) "
                        "INSERT INTO PARAMETRES (Code, Libelle) SELECT v, printf('%.200c', 'x') FROM n")}));
    // The damage is done while the bases are closed, so that the pages are read from the file in
    // their damaged state once ouvrir() has run.
    ASSERT_TRUE(test::endommagerArbreTable(locale, QStringLiteral("PARAMETRES")));
    // Opening still succeeds: this damage shows up when the parameters are read, so the export
    // itself has to report it.
    ouvrir();
    parametres::ExporterParametres(ctx.bases, ctx.requete, ctx.horloge, QStringLiteral("B_INI.REP"));
    QFile f(echange + QStringLiteral("B_INI.REP"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray reponse = f.readAll();
    EXPECT_TRUE(reponse.startsWith("ERR3043 Param\xe8tres illisibles : ")) << reponse.left(200).toStdString();
    // A single line end means the answer is the error line alone, with no parameter listed before
    // or after it.
    EXPECT_EQ(reponse.count("\r\n"), 1);
}

// ---------------------------------------------------------------- invoice numbers

struct NumerosTest : BasesTest {
    // The common part comes first, since it creates the files. The table of reservations isn't in
    // kLocale, so it is added here to the group base, without which no number can be given.
    void SetUp() override {
        BasesTest::SetUp();
        ouvrir();
        ASSERT_TRUE(ctx.bases.BaseGroupe.creerTable(numerofacture::TableReservationsFSE()).ok());
    }
    // Stores care sheets under the form the numbers have in the base, nine digits with leading
    // zeros: 42 is stored as 000000042. With a fixed width, text order and numeric order agree.
    void stocker(std::initializer_list<qint64> numeros) {
        for (qint64 n : numeros)
            ASSERT_TRUE(ctx.bases.BaseGroupe
                            .executer(QStringLiteral("INSERT INTO FSE (No_Facture) VALUES (?)"),
                                      {QString::number(n).rightJustified(9, QLatin1Char('0'))})
                            .ok());
    }
    // Fills a range, both ends included, in one statement, because some tests need 999999 rows.
    // From 12000001 to 12000010 it adds ten rows, and it expects de not to be greater than a, as
    // the first number is inserted before any comparison.
    void stockerPlage(qint64 de, qint64 a) {
        ASSERT_TRUE(
            ctx.bases.BaseGroupe
                .executer(
                    QStringLiteral(
                        "WITH RECURSIVE n(v) AS (SELECT ? UNION ALL SELECT v + 1 FROM n WHERE v < ?) "
                        "INSERT INTO FSE (No_Facture) SELECT printf('%09d', v) FROM n"),
                    {db::Valeur(static_cast<std::int64_t>(de)), db::Valeur(static_cast<std::int64_t>(a))})
                .ok());
    }
    // Each test case asks for one number: the reservations of the run are forgotten.
    void oublierReservations() { ctx.bases.BaseGroupe.executer(QStringLiteral("DELETE FROM FSE_RESERVEES")); }
};

// The group base is the local file: a care sheet's in-use mark, waiting,
// goes in the commit that reserves the number, once; a reservation that
// fails leaves it waiting.
TEST_F(BasesTest, LaReservationDuNumeroPorteLaMarqueQuiLAttend) {
    // Reopening with the local file in both roles puts the parameters and the reservations in one
    // base, so that a single commit can carry the mark and the number together.
    ASSERT_TRUE(
        bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), locale, dico, locale));
    const auto drapeau = [&] {
        return parametres::LireParametre(ctx.bases, CodeParametre::BaseFermeeCorrectement);
    };
    ASSERT_TRUE(
        parametres::EcrireParametre(ctx.bases, CodeParametre::BaseFermeeCorrectement, QStringLiteral("1")));
    // Says that a mark is waiting. The flag stored in the base is still "1" at this point and must
    // turn to "0" only along with a reservation.
    ctx.requete.MarqueOuvertureDifferee = true;
    // No table of reservations: no number, nothing written.
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, nullptr), 0);
    EXPECT_TRUE(ctx.requete.MarqueOuvertureDifferee);
    EXPECT_EQ(drapeau(), QStringLiteral("1"));

    ASSERT_TRUE(ctx.bases.BaseGroupe.creerTable(numerofacture::TableReservationsFSE()).ok());
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, nullptr), 1);
    EXPECT_FALSE(ctx.requete.MarqueOuvertureDifferee);
    EXPECT_EQ(drapeau(), QStringLiteral("0"));
    // The flag is put back to "1" by hand while no mark is waiting any more. The next number, 2,
    // must then leave it alone: the mark is written for the first reservation, not for each one.
    ASSERT_TRUE(
        parametres::EcrireParametre(ctx.bases, CodeParametre::BaseFermeeCorrectement, QStringLiteral("1")));
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, nullptr), 2);
    EXPECT_EQ(drapeau(), QStringLiteral("1"));
}

TEST_F(NumerosTest, NumeroSuivant) {
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()), 1);
    oublierReservations();
    // The next number follows the highest one, so the answer is 8 and the free numbers 3 to 6 are
    // passed over.
    stocker({1, 2, 7});
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()), 8);
    // A number handed out is not handed out again before its care sheet is stored.
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()), 9);
    oublierReservations();
    // The highest nine-digit number is taken, so there is nothing after it. The search then looks
    // for the first free number from 1: 1 and 2 are stored, which leaves 3. The reservations of 8
    // and 9 were forgotten just before.
    stocker({999999999});
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()),
              3); // the search starts again at 1
}

TEST_F(NumerosTest, NumeroDansLaPlageDUnPrefixe) {
    struct Cas {
        const char* nom;
        std::function<void()> preparer;
        qint32 prefixe;
        qint32 attendu;
    };
    // A prefix p owns the numbers from p × 1000000 + 1 to p × 1000000 + 999999: 12 gives 12000001
    // to 12999999. Numbers outside that range, like 5000000, play no part. When the top one is
    // taken, the first gap is sought: with 12000001 to 12001000 stored, it is 12001001. Prefix
    // 1000 would need ten digits, so it gives 0, as does a negative one.
    const std::vector<Cas> cas = {
        {"vide", [] {}, 12, 12000001},
        {"prefixe 0", [] {}, 0, 1},
        {"suite", [&] { stockerPlage(12000001, 12000010); }, 12, 12000011},
        {"autre plage", [&] { stocker({5000000}); }, 12, 12000001},
        {"sommet pris, trou au premier pas",
         [&] {
             stocker({12999999});
             stockerPlage(12000001, 12001000);
         },
         12, 12001001},
        {"hors plage haut", [] {}, 1000, 0},
        {"hors plage bas", [] {}, -1, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Stored care sheets and reservations both make a number taken, so both tables are emptied
        // before a case prepares its own rows.
        ASSERT_TRUE(ctx.bases.BaseGroupe.executer(QStringLiteral("DELETE FROM FSE")).ok());
        oublierReservations();
        c.preparer();
        EXPECT_EQ(numerofacture::NouveauNoFacturePrefixe(ctx.bases, ctx.requete, ctx.horloge,
                                                         ctx.dialogues.get(), c.prefixe),
                  c.attendu);
    }
    // The whole range taken: the search finds nothing.
    ASSERT_TRUE(ctx.bases.BaseGroupe.executer(QStringLiteral("DELETE FROM FSE")).ok());
    oublierReservations();
    // Stores the 999999 numbers of prefix 3, leaving neither a next number nor a gap.
    stockerPlage(3000001, 3999999);
    EXPECT_EQ(
        numerofacture::NouveauNoFacturePrefixe(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), 3),
        0);
}

// Once the table can't be read, the functions fall back on 0 or false, the same values as for "no
// number" and "not found"; the box is what tells the user about the failure.
TEST_F(NumerosTest, ExisteFSEEtTableIllisible) {
    stocker({42});
    EXPECT_TRUE(
        numerofacture::ExisteFSE(ctx.bases, ctx.horloge, ctx.dialogues.get(), QStringLiteral("000000042")));
    EXPECT_FALSE(
        numerofacture::ExisteFSE(ctx.bases, ctx.horloge, ctx.dialogues.get(), QStringLiteral("000000043")));
    ASSERT_TRUE(ctx.bases.BaseGroupe.executer(QStringLiteral("DROP TABLE FSE")).ok());
    // One box for each of the three calls that follow, as each reports the unreadable table on its
    // own.
    for (int i = 0; i < 3; ++i)
        ihm->attendreMessage(dialogues::Reponse::OK,
                             QStringLiteral("Erreur N° 3011 pendant l'accès à la table FSE\r\n"),
                             QStringLiteral("Lecture table FSE"));
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()), 0);
    EXPECT_EQ(
        numerofacture::NouveauNoFacturePrefixe(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), 12),
        0);
    EXPECT_FALSE(
        numerofacture::ExisteFSE(ctx.bases, ctx.horloge, ctx.dialogues.get(), QStringLiteral("000000042")));
    EXPECT_EQ(ihm->vues().back().icone, dialogues::Icone::Exclamation);
}

// No number left and a base that refuses the reservation are told apart:
// the refusal (a full disk, a lock, a rule) comes back with its cause.
TEST_F(NumerosTest, UnRefusDeLaBaseNEstPasUnePlagePleine) {
    // With the range full the result is 0 and echec stays without error: that pair means "no
    // number left". A refusal by the base also gives 0, but with echec filled in, so callers have
    // to look at both.
    stockerPlage(3000001, 3999999);
    db::Erreur echec;
    EXPECT_EQ(numerofacture::NouveauNoFacturePrefixe(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(),
                                                     3, &echec),
              0);
    EXPECT_TRUE(echec.ok()) << echec.description.toStdString();
    ASSERT_TRUE(ctx.bases.BaseGroupe.executer(QStringLiteral("DROP TABLE FSE_RESERVEES")).ok());
    for (const bool prefixe : {false, true}) {
        SCOPED_TRACE(prefixe);
        // Cleared for each pass, so that the error found after the call can't be the one left by
        // the previous pass.
        echec = {};
        const qint32 n = prefixe ? numerofacture::NouveauNoFacturePrefixe(ctx.bases, ctx.requete, ctx.horloge,
                                                                          ctx.dialogues.get(), 12, &echec)
                                 : numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge,
                                                                   ctx.dialogues.get(), &echec);
        EXPECT_EQ(n, 0);
        EXPECT_TRUE(echec.echec());
        EXPECT_TRUE(echec.description.contains(QStringLiteral("FSE_RESERVEES")))
            << echec.description.toStdString();
    }
}

// A number given by the host that another care sheet holds is taken.
TEST_F(NumerosTest, UnNumeroReserveExiste) {
    // 42 is held by a stored care sheet and 43 by a reservation alone. Both must count as
    // existing, whereas 44 is held by neither.
    stocker({42});
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()), 43);
    EXPECT_TRUE(
        numerofacture::ExisteFSE(ctx.bases, ctx.horloge, ctx.dialogues.get(), QStringLiteral("000000043")));
    EXPECT_FALSE(
        numerofacture::ExisteFSE(ctx.bases, ctx.horloge, ctx.dialogues.get(), QStringLiteral("000000044")));
    // One day past the life of a reservation: 43 was never stored as a care sheet, so it becomes
    // free again.
    ctx.horloge.fixer(ctx.horloge.maintenant().addDays(numerofacture::kJoursReservation + 1));
    EXPECT_FALSE(
        numerofacture::ExisteFSE(ctx.bases, ctx.horloge, ctx.dialogues.get(), QStringLiteral("000000043")));
}

// The number 1 was reserved but no care sheet was stored under it. After the delay the reservation
// no longer holds, and the same number is given again.
TEST_F(NumerosTest, UneReservationAncienneEstOubliee) {
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()), 1);
    ctx.horloge.fixer(ctx.horloge.maintenant().addDays(numerofacture::kJoursReservation + 1));
    EXPECT_EQ(numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get()), 1);
}

// Several workstations sharing the group base allocate at the same moment:
// no number is handed out twice.
TEST_F(NumerosTest, PlusieursProcessusNObtiennentJamaisLeMemeNumero) {
    // The bases are closed before fork() because an open database connection must not be carried
    // into a child process. It also leaves the local file closed while the children copy it.
    bases::FermerBases(ctx.bases);
    constexpr int kProcessus = 6, kParProcessus = 15;
    // The children send their numbers to the parent through this pipe, since after fork() memory
    // is no longer shared and a child's own test results would be lost.
    int tube[2];
    ASSERT_EQ(pipe(tube), 0);
    std::vector<pid_t> enfants;
    for (int p = 0; p < kProcessus; ++p) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(tube[0]);
            // A context of its own, so that a child opens new connections and touches nothing of
            // the fixture's. Its clock is set to the fixture's time, which gives the reservations
            // of all the children the same date.
            ContexteExecution poste;
            poste.horloge.fixer(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
            poste.requete.RepEchange = echange;
            // Each workstation has its own local base; the group base is shared.
            const QString sienne = dir.filePath(QStringLiteral("local%1.mdb").arg(p));
            QFile::copy(locale, sienne);
            if (!bases::OuvrirBases(poste.bases, poste.requete, poste.horloge, poste.dialogues.get(), sienne,
                                    {}, groupe))
                _exit(2);
            for (int i = 0; i < kParProcessus; ++i) {
                // Alternates the two ways of getting a number. Prefix 0 covers the numbers from 1
                // up, the same ones the search without prefix draws from, so the two have to
                // respect each other's reservations.
                const qint32 n =
                    i % 2 ? numerofacture::NouveauNoFacture(poste.bases, poste.requete, poste.horloge,
                                                            poste.dialogues.get())
                          : numerofacture::NouveauNoFacturePrefixe(poste.bases, poste.requete, poste.horloge,
                                                                   poste.dialogues.get(), 0);
                // Each write is four bytes, far below the size up to which a pipe keeps writes
                // whole, so numbers from several children can't mix. The result is not examined
                // here: a lost number would show in the total count.
                [[maybe_unused]] auto w = write(tube[1], &n, sizeof n);
            }
            bases::FermerBases(poste.bases);
            // Leaves at once, without running destructors or the rest of the test program. A
            // normal return would carry on with the test in the child, and the child would delete
            // the temporary directory that the others still use.
            _exit(0);
        }
        enfants.push_back(pid);
    }
    // The parent has to give up its own write end; as long as one stays open, the read loop below
    // would never see the end of the data.
    close(tube[1]);
    std::multiset<qint32> numeros;
    qint32 n;
    while (read(tube[0], &n, sizeof n) == sizeof n)
        numeros.insert(n);
    close(tube[0]);
    // Each child is waited for, so that none is left behind, and its exit status is checked: one
    // that could not open its bases ended with 2.
    for (pid_t pid : enfants) {
        int statut = 0;
        waitpid(pid, &statut, 0);
        EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    }
    // Six processes with 15 numbers each must give 90 values. None may be 0, which means that no
    // number was given, and the set must be as large as the multiset, which rules out duplicates.
    EXPECT_EQ(numeros.size(), size_t(kProcessus * kParProcessus));
    EXPECT_EQ(numeros.count(0), 0u);
    EXPECT_EQ(std::set<qint32>(numeros.begin(), numeros.end()).size(), numeros.size());
    // With 90 distinct positive numbers, a highest value of 90 means they are exactly 1 to 90:
    // competing for the base didn't make anyone skip a number.
    EXPECT_EQ(*numeros.rbegin(), kProcessus * kParProcessus);
}

// ---------------------------------------------------------------- discipline

TEST_F(BasesTest, SpecialiteDuProfessionnel) {
    ouvrir();
    const db::Base& l = ctx.bases.BaseLocale;
    // Each row has the situation number, the discipline and the billing identifier. The identifier
    // leads to INFOS_CONV, where situations 2 and 3 have a row and situations 1 and 4 have none.
    ASSERT_TRUE(
        l.executer(
             QStringLiteral("INSERT INTO SITUATION_MEDECIN VALUES (1, 1, '123456789'), (2, 21, '120456789'), "
                            "(3, 99, '123456780'), (4, 22, '130456789')"))
            .ok());
    ASSERT_TRUE(
        l.executer(QStringLiteral("INSERT INTO INFOS_CONV VALUES ('120456789', 36), ('123456780', 5)")).ok());
    struct Cas {
        const char* code6;
        qint16 attendu;
    };
    // Parameter 6 holds the number of the current situation. The case without a parameter has to
    // come first, because the following ones write it and it then stays. Situation 2 has
    // discipline 21 and gets 36 through its identifier; situation 4 has 22, finds no conventional
    // row and keeps 22; 9 matches no situation.
    const std::vector<Cas> cas = {
        {nullptr, 0}, {"0", 0}, {"1", 1}, {"2", 36}, // health centre: from its conventional data
        {"3", 5},                                    // discipline 99: likewise
        {"4", 22}, // health centre without conventional data: the situation's
        {"9", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code6 ? c.code6 : "aucun");
        if (c.code6) parametres::EcrireParametre(ctx.bases, CodeParametre(6), QString::fromLatin1(c.code6));
        EXPECT_EQ(specialite::LireSpecialitePS(ctx.bases), c.attendu);
    }
    ASSERT_TRUE(l.executer(QStringLiteral("DROP TABLE SITUATION_MEDECIN")).ok());
    EXPECT_EQ(specialite::LireSpecialitePS(ctx.bases), 0);
}

TEST_F(BasesTest, FamilleDeLaSpecialite) {
    ouvrir();
    QString famille;
    ASSERT_TRUE(specialite::FamilleSpecialite(ctx.bases, 1, famille).ok());
    EXPECT_EQ(famille, QStringLiteral("AM"));
    // An unknown code is not an error: the call succeeds and empties the family, which still held
    // "AM" from the call before. A Null family or a closed base does give an error.
    ASSERT_TRUE(specialite::FamilleSpecialite(ctx.bases, 2, famille).ok());
    EXPECT_EQ(famille, QString());
    EXPECT_TRUE(specialite::FamilleSpecialite(ctx.bases, 24, famille).echec()); // Null family
    bases::FermerBases(ctx.bases);
    EXPECT_TRUE(specialite::FamilleSpecialite(ctx.bases, 1, famille).echec());
}

} // namespace
