// Format updates: an old base brought to the current level, only what is
// missing added, and nothing changed by a second run.
#include "BasesAdministration.h"
#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "platform/db/Moteur.h"
#include "startup/MiseAJourFormat.h"
#include "support/BaseTemporaire.h"
#include "support/DialoguesDeTest.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Reads through the file's path and not through the connection under test. An empty value and a
// missing row both compare equal to QString(), so a test that must tell them apart counts rows as
// well.
QString lire(const QString& chemin, const QString& sql) {
    return test::lireSql(chemin, sql);
}

// A base as an older version left it: the template without what the
// updates add, a few rows in the tables they touch, no level row.
bool fabriquerAncienneBase(const QString& chemin) {
    if (!test::copierModele(QStringLiteral("v_data3.mdb"), chemin)) return false;
    {
        // This block ends before creerBase opens the same file. Declaration order matters too: the
        // base is destroyed before the workspace that opened it.
        db::Espace espace;
        db::Base b;
        if (espace.ouvrir(chemin, QStringLiteral("main"), b).echec()) return false;
        for (const char* t :
             {"INFOS_CONV", "BeneficiairesTLA", "FACT_TLA", "FACT_TLA_ERRONEES", "FSE_RESERVEES"})
            if (b.executer(QStringLiteral("DROP TABLE \"%1\"").arg(QString::fromLatin1(t))).echec())
                return false;
        // Rows about these tables are also kept in __champs under nom_table. They go with the
        // tables, so that no description remains of a table that is gone.
        b.executer(
            QStringLiteral("DELETE FROM \"__champs\" WHERE nom_table IN ('INFOS_CONV', 'BeneficiairesTLA', "
                           "'FACT_TLA', 'FACT_TLA_ERRONEES')"));
        // The indexes are removed before the fields, since SQLite's DROP COLUMN refuses a column
        // that an index uses.
        if (b.supprimerIndex(QStringLiteral("PAIEMENTS"), QStringLiteral("PrimaryKey")).echec()) return false;
        if (b.supprimerIndex(QStringLiteral("NOEMIE"), QStringLiteral("IDLot")).echec()) return false;
        // Pairs of table and field. Each of these tables stays in place and lacks only the named
        // field, so the updates have to add to a table that already has rows.
        const std::pair<const char*, const char*> champs[] = {
            {"FSE_LOT", "Date DepotOCT"},   {"PAIEMENTS", "NonAffecte"},
            {"PAIEMENTS", "IdRSP"},         {"FSE", "StatutTLA"},
            {"EditionFacture", "Cotation"}, {"CODES ACTES", "ForcageSpecialite"}};
        for (const auto& [t, c] : champs)
            if (b.supprimerChamp(QString::fromLatin1(t), QString::fromLatin1(c)).echec()) return false;
        db::DefinitionTable def;
        b.definitionTable(QStringLiteral("TABLE_EDITION_FSE"), def);
        // Takes the current definition, clears the default and narrows the rule to 0 or -1, then
        // writes it back. The field thus exists with outdated properties, a case that a test for a
        // missing field would not find. The template must contain the field, as the pointer is
        // dereferenced directly.
        db::DefinitionChamp cmu = *def.champ(QStringLiteral("Cmu_Complementaire"));
        cmu.defaut = db::Valeur();
        cmu.regleValidation = QStringLiteral("IN (0, -1)");
        if (b.modifierChamp(def.nom, cmu).echec()) return false;
        // Without row 50 the level reads as 0, so the whole series of updates is due.
        b.executer(QStringLiteral("DELETE FROM PARAMETRES WHERE Code = 50"));
    }
    // Run on the file that now exists, to add rows made before the new fields. Two lots and two
    // payments show that the updates fill each existing row; the payments also show how their
    // numbers are given out.
    return test::creerBase(
        chemin, {QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\") VALUES ('001', '20261201'), "
                                "('002', '20261202')"),
                 QStringLiteral("INSERT INTO FSE (\"No_Facture\") VALUES ('000000001')"),
                 QStringLiteral("INSERT INTO PAIEMENTS (\"Facture\") VALUES ('000000001'), ('000000002')"),
                 QStringLiteral("INSERT INTO EditionFacture (\"NoFeuille\") VALUES (1)")});
}

// Prepares paths and dialogs but no base: each test chooses between the current template and an
// old base for each of the two files, then brackets the call under test with ouvrir and fermer.
struct FormatTest : ::testing::Test {
    QTemporaryDir dir;
    QString locale, groupe;
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm;

    void SetUp() override {
        QDir().mkpath(dir.filePath(QStringLiteral("groupe")));
        locale = dir.filePath(QStringLiteral("v_data3.mdb"));
        groupe = dir.filePath(QStringLiteral("groupe/v_data3.mdb"));
        ihm = installerDialogues(ctx);
        ctx.requete.RepEchange = dir.path() + u'/';
    }
    // Passing one path twice stands for an installation without a group base. The empty path means
    // that no dictionary is opened. The fatal check only leaves this helper, so a test goes on
    // after a failed opening.
    void ouvrir(const QString& l, const QString& g) {
        ctx.requete.CheminBaseLocale = l;
        ctx.requete.CheminBaseGroupe = g;
        ASSERT_TRUE(
            bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), l, QString(), g));
    }
    // Called before a file is read or altered by its path, so that the connection under test no
    // longer holds it.
    void fermer() { bases::FermerBases(ctx.bases); }
};

TEST_F(FormatTest, AncienneBaseAmeneeAuNiveauCourantPuisPlusRienNeChange) {
    ASSERT_TRUE(fabriquerAncienneBase(locale));
    ouvrir(locale, locale);
    // Adds what fabriquerAncienneBase removed, then raises the level. The checks that follow take
    // the changes one by one, and no message may have been shown on the way.
    MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    fermer();
    EXPECT_EQ(ihm->vues().size(), 0);
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 50")),
              QStringLiteral("17"));
    // A lot made before the field existed gets eight zeros and not NULL, in both rows.
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT group_concat(\"Date DepotOCT\") FROM FSE_LOT")),
              QStringLiteral("00000000,00000000"));
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT StatutTLA FROM FSE")), QStringLiteral("0"));
    // The payments already present are numbered from 1 when the field is added.
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT group_concat(IdRSP) FROM PAIEMENTS")),
              QStringLiteral("1,2"));
    // The value must be an empty string. The first check would not tell that from other empty
    // results, so the second one counts the NULLs.
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT Cotation FROM EditionFacture")), QString());
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT count(*) FROM EditionFacture WHERE Cotation IS NULL")),
              QStringLiteral("0"));
    // Both counts come from the same base, so the check does not depend on how many acts the
    // template holds; a NULL would be missing from the first count.
    EXPECT_EQ(
        lire(locale, QStringLiteral("SELECT count(*) FROM \"CODES ACTES\" WHERE ForcageSpecialite = 0")),
        lire(locale, QStringLiteral("SELECT count(*) FROM \"CODES ACTES\"")));
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT count(*) FROM pragma_table_info('BeneficiairesTLA')")),
              QStringLiteral("19"));
    // Indexes appear in sqlite_master under table, dot and index name, hence NOEMIE.IDLot among
    // the tables.
    for (const char* t : {"INFOS_CONV", "FACT_TLA", "FACT_TLA_ERRONEES", "FSE_RESERVEES", "NOEMIE.IDLot"})
        EXPECT_EQ(lire(locale, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(t)),
                  QStringLiteral("1"));

    // Run again from level 0: the updates find everything there.
    const QString apres = test::empreinte(locale);
    // Putting the level back by hand makes the updates run once more on a complete base. The final
    // fingerprint must equal the earlier one, which requires the level to be 17 again and also
    // that no row was renumbered or added twice.
    ASSERT_TRUE(
        test::creerBase(locale, {QStringLiteral("UPDATE PARAMETRES SET Libelle = '0' WHERE Code = 50")}));
    ouvrir(locale, locale);
    MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    fermer();
    EXPECT_EQ(test::empreinte(locale), apres);
}

// A group base made when the AMC rules' amounts were floating numbers, at
// the current level: its rules become exact, values kept, on the first run
// and once only.
TEST_F(FormatTest, ReglesAMCFlottantesDevenuesExactesQuelQueSoitLeNiveau) {
    ASSERT_TRUE(test::copierModele(QStringLiteral("v_data3.mdb"), groupe));
    ASSERT_TRUE(test::copierModele(QStringLiteral("v_data3.mdb"), locale));
    // Replaces the template's table by one with DOUBLE amounts, and its index with it. The rows
    // hold values that binary fractions cannot represent exactly, such as 0.7, 1.005 and 0.1, and
    // a NULL that must survive.
    ASSERT_TRUE(test::creerBase(
        groupe,
        {QStringLiteral("DROP TABLE AMC_REGLES"),
         QStringLiteral("CREATE TABLE \"AMC_REGLES\" (\"Code Regle\" SMALLINT NOT NULL, \"No Ordre\" "
                        "SMALLINT NOT NULL, \"Operande1\" TEXT(2), \"Operateur\" TEXT(1), \"Operande2\" "
                        "TEXT(2), \"Multiplicateur\" DOUBLE, \"Seuil\" DOUBLE, \"Plafond\" DOUBLE, "
                        "\"Franchise\" DOUBLE, \"Forfait\" DOUBLE, \"Actes\" TEXT(255))"),
         QStringLiteral("CREATE UNIQUE INDEX \"AMC_REGLES.PrimaryKey\" ON \"AMC_REGLES\" "
                        "(\"Code Regle\", \"No Ordre\")"),
         QStringLiteral("INSERT INTO AMC_REGLES VALUES (10000, 1, 'TM', ' ', '  ', 0.7, 12.5, 1.005, NULL, "
                        "0.1, '@C@'), (10000, 2, 'DR', '-', 'AO', 1.25, 12.5, 1.005, NULL, 0.1, '')")}));
    ouvrir(locale, groupe);
    // The local base is already at the current level, so the updates tied to the level are skipped
    // and only the work done at every level can convert the rules.
    MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    fermer();
    EXPECT_EQ(ihm->vues().size(), 0);
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 50")),
              QStringLiteral("17"));
    EXPECT_EQ(
        lire(groupe, QStringLiteral("SELECT group_concat(type, ' ') FROM pragma_table_info('AMC_REGLES') "
                                    "WHERE name IN ('Multiplicateur', 'Seuil', 'Plafond', 'Franchise', "
                                    "'Forfait')")),
        QStringLiteral("CURRENCY CURRENCY CURRENCY CURRENCY CURRENCY"));
    // CURRENCY is stored as a whole number of ten-thousandths: 0.7 becomes 7000, 12.5 becomes
    // 125000, 1.005 becomes 10050 and 0.1 becomes 1000. In SQL a NULL operand makes the whole
    // concatenation NULL, so Franchise is replaced by 'n'.
    EXPECT_EQ(
        lire(groupe, QStringLiteral("SELECT group_concat(Multiplicateur || ':' || Seuil || ':' || Plafond "
                                    "|| ':' || ifnull(Franchise, 'n') || ':' || Forfait || ':' || Actes, "
                                    "' ') FROM AMC_REGLES")),
        QStringLiteral("7000:125000:10050:n:1000:@C@ 12500:125000:10050:n:1000:"));
    // Changing the column types must not lose the unique index.
    EXPECT_EQ(lire(groupe, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                          "'AMC_REGLES.PrimaryKey'")),
              QStringLiteral("1"));
    // A second run finds the rules exact and changes nothing.
    const QString apres = test::empreinte(groupe);
    ouvrir(locale, groupe);
    MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    fermer();
    // Converting amounts a second time would change them or rewrite the table, so the content has
    // to stay identical.
    EXPECT_EQ(test::empreinte(groupe), apres);
}

TEST_F(FormatTest, BaseDeRegroupementPlusAncienneQueLaLocale) {
    // The local base of a new installation (every table) at level 0; the
    // shared group base from an older version.
    ASSERT_TRUE(test::copierModele(QStringLiteral("v_data3.mdb"), locale));
    // The level is read from the local base, so removing its row is what starts the updates for
    // both files.
    ASSERT_TRUE(test::creerBase(locale, {QStringLiteral("DELETE FROM PARAMETRES WHERE Code = 50")}));
    // Leaves the local base with one table to gain, while the group base lacks all that
    // fabriquerAncienneBase takes away. An update that looked in only one file would miss one of
    // the two.
    ASSERT_TRUE(test::creerBase(locale, {QStringLiteral("DROP TABLE INFOS_CONV")}));
    ASSERT_TRUE(fabriquerAncienneBase(groupe));
    ouvrir(locale, groupe);
    MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    fermer();
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 50")),
              QStringLiteral("17"));
    // INFOS_CONV belongs to each workstation's local base.
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'INFOS_CONV'")),
              QStringLiteral("1"));
    EXPECT_EQ(lire(groupe, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'INFOS_CONV'")),
              QStringLiteral("0"));
    EXPECT_EQ(lire(groupe, QStringLiteral("SELECT count(*) FROM pragma_table_info('BeneficiairesTLA')")),
              QStringLiteral("19"));
    // The level is recorded in the local base only; the group base gets the changes but no row 50.
    EXPECT_EQ(lire(groupe, QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 50")), QString());

    // Another workstation of the same group base, its local base at level
    // 0 too: nothing left to add anywhere.
    const QString groupeAvant = test::empreinte(groupe);
    const QString autreLocale = dir.filePath(QStringLiteral("autre.mdb"));
    ASSERT_TRUE(test::copierModele(QStringLiteral("v_data3.mdb"), autreLocale));
    // Level 3 is below 17, so the updates run for this workstation as well, against a group base
    // that the first one has already completed.
    ASSERT_TRUE(test::creerBase(autreLocale,
                                {QStringLiteral("UPDATE PARAMETRES SET Libelle = '3' WHERE Code = 50")}));
    const QString autreAvant = test::empreinte(autreLocale);
    ouvrir(autreLocale, groupe);
    MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    fermer();
    EXPECT_EQ(test::empreinte(groupe), groupeAvant);
    // The only difference allowed is the level: in the fingerprint the text "50|3|" has to become
    // "50|17|", and nothing else may move.
    EXPECT_EQ(test::empreinte(autreLocale),
              QString(autreAvant).replace(QStringLiteral("50|3|"), QStringLiteral("50|17|")));
}

TEST_F(FormatTest, NiveauCourantOuPlusRienNeTourne) {
    // 17 is the current level and 18 one above it. A base that is further on must be left alone
    // and not brought back to 17.
    for (const char* niveau : {"17", "18"}) {
        // Rebuilt for each level, so that the second round starts without the row 50 and the table
        // of the first; the INSERT below relies on that.
        ASSERT_TRUE(fabriquerAncienneBase(locale));
        ASSERT_TRUE(test::creerBase(
            locale,
            {QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (50, '%1')").arg(niveau)}));
        // The reservations table there already: it is made whatever the level.
        ouvrir(locale, locale);
        ASSERT_TRUE(CreerTableReservationsFSE(ctx.bases));
        fermer();
        const QString avant = test::empreinte(locale);
        ouvrir(locale, locale);
        MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
        fermer();
        // The base lacks many tables and fields, so a single update running by mistake would
        // change the fingerprint.
        EXPECT_EQ(test::empreinte(locale), avant) << niveau;
    }
}

// A group base shared with older installations may lack the reservations
// of invoice numbers while the local base is at the current level.
TEST_F(FormatTest, LaTableDesReservationsEstFaiteQuelQueSoitLeNiveau) {
    // The template carries the current level, which holds back the updates, while the group base
    // has no reservations table.
    ASSERT_TRUE(test::copierModele(QStringLiteral("v_data3.mdb"), locale));
    ASSERT_TRUE(fabriquerAncienneBase(groupe));
    ouvrir(locale, groupe);
    MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    fermer();
    EXPECT_EQ(lire(groupe, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'FSE_RESERVEES'")),
              QStringLiteral("1"));
    // The level's updates did not run.
    EXPECT_EQ(lire(groupe, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'FACT_TLA'")),
              QStringLiteral("0"));
}

TEST_F(FormatTest, NiveauLuEtEcrit) {
    ASSERT_TRUE(fabriquerAncienneBase(locale));
    ouvrir(locale, locale);
    // Reading a level that has no row gives 0 and creates the row with '0', as the next check
    // shows.
    EXPECT_EQ(NiveauPatchBase(ctx.bases, 0), 0);
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 50")),
              QStringLiteral("0"));
    // The call that stores 12 does not return it; the following call does.
    EXPECT_EQ(NiveauPatchBase(ctx.bases, 12), 0);
    EXPECT_EQ(NiveauPatchBase(ctx.bases, 0), 12);
    ctx.bases.BaseLocale.executer(QStringLiteral("UPDATE PARAMETRES SET Libelle = 'quinze' WHERE Code = 50"));
    // Text that is not a number counts as level 0, so the updates would run again and not be
    // skipped.
    EXPECT_EQ(NiveauPatchBase(ctx.bases, 0), 0);
    fermer();
}

TEST_F(FormatTest, UneMiseAJourEnEchecLaisseLeNiveauPourLaProchaineCommande) {
    ASSERT_TRUE(fabriquerAncienneBase(locale));
    // One update looks for this table to correct its field, so it must fail while the others still
    // have what they need.
    ASSERT_TRUE(test::creerBase(locale, {QStringLiteral("DROP TABLE TABLE_EDITION_FSE")}));
    ouvrir(locale, locale);
    // The first text is a fragment of the message, the second its title; the failing table has to
    // be named to the user.
    ihm->attendreMessage(Reponse::OK, QStringLiteral("lors de la recherche de la table TABLE_EDITION_FSE"),
                         QStringLiteral("Mise à jour du format de la base de données v_data3.mdb"));
    MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    fermer();
    ihm->verifier();
    // The other updates ran; the level stays so that the next run tries again.
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT count(*) FROM pragma_table_info('BeneficiairesTLA')")),
              QStringLiteral("19"));
    // Row 50 exists because reading the level created it, but it was not raised to 17. The updates
    // that succeeded are not harmed by the next run, since they add only what is missing.
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 50")),
              QStringLiteral("0"));
}

TEST_F(FormatTest, AjoutOuSuppressionSeulementQuandIlYALieu) {
    ASSERT_TRUE(test::copierModele(QStringLiteral("v_data3.mdb"), locale));
    ouvrir(locale, locale);
    // Both paths are equal here, so the group base's handle leads to the same file as the local
    // one.
    const db::Base& b = ctx.bases.BaseGroupe;
    db::DefinitionChamp c;
    c.nom = QStringLiteral("Essai");
    c.type = db::TypeChamp::Texte;
    c.taille = 10;
    // Failure is reported apart from the result. The function returns true when it changed the
    // table and false when there was nothing to do, so false alone does not mean an error.
    bool echec = false;
    // The field is absent, present, present, then absent again: each operation is tried once when
    // it has work and once when it has none.
    EXPECT_TRUE(AppendDeleteField(ctx.ihm(), b, QStringLiteral("FSE"), QStringLiteral("APPEND"), c, echec));
    EXPECT_FALSE(AppendDeleteField(ctx.ihm(), b, QStringLiteral("FSE"), QStringLiteral("APPEND"), c, echec));
    EXPECT_TRUE(AppendDeleteField(ctx.ihm(), b, QStringLiteral("FSE"), QStringLiteral("DELETE"), c, echec));
    EXPECT_FALSE(AppendDeleteField(ctx.ihm(), b, QStringLiteral("FSE"), QStringLiteral("DELETE"), c, echec));
    EXPECT_FALSE(echec);
    fermer();
}

// The tables as the updates create them, seen through the engine.
TEST_F(FormatTest, TablesCreeesRefusentCeQueLeurDefinitionRefuse) {
    ASSERT_TRUE(fabriquerAncienneBase(locale));
    ouvrir(locale, locale);
    MiseAJourFormatBase(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm());
    const db::Base& b = ctx.bases.BaseGroupe;
    // Inserts one row the way the program does, through a recordset, and returns the error number,
    // 0 on success. After a first error the remaining steps are skipped, so a refusal counts
    // whether it comes from setting a value or from storing the row.
    auto ajouter = [&](const QString& table, const QList<std::pair<QString, db::Valeur>>& valeurs) {
        db::Recordset rs;
        db::Erreur e = b.ouvrirTable(table, rs);
        if (e.ok()) e = rs.ajouter();
        for (const auto& [n, v] : valeurs)
            if (e.ok()) e = rs.definir(n, v);
        if (e.ok()) e = rs.miseAJour();
        return e.numero;
    };
    const QList<std::pair<QString, db::Valeur>> benef = {
        {QStringLiteral("NumeroImmatriculation"), "1850175123456"},
        {QStringLiteral("Qualite"), "00"},
        {QStringLiteral("RangGemellaire"), "1"},
        {QStringLiteral("DateNaissance"), "19850101"}};
    EXPECT_EQ(ajouter(QStringLiteral("BeneficiairesTLA"), benef), 0);
    // The same row again is refused as a duplicate. Changing Qualite alone makes it acceptable,
    // which shows that this field takes part in the unique key and that several people can share
    // one NumeroImmatriculation.
    EXPECT_NE(ajouter(QStringLiteral("BeneficiairesTLA"), benef), 0);
    auto autreQualite = benef;
    autreQualite[1].second = "01";
    EXPECT_EQ(ajouter(QStringLiteral("BeneficiairesTLA"), autreQualite), 0);

    // NumPSfacturation is left out: the row is accepted and the field reads back empty. Giving it
    // eight characters, without a NoFacture, must be refused.
    EXPECT_EQ(ajouter(QStringLiteral("FACT_TLA_ERRONEES"), {{QStringLiteral("NoFacture"), "000000001"}}), 0);
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT NumPSfacturation FROM FACT_TLA_ERRONEES")), QString());
    EXPECT_NE(
        ajouter(QStringLiteral("FACT_TLA_ERRONEES"), {{QStringLiteral("NumPSfacturation"), "12345678"}}), 0);

    // All four fields have values, yet the row with zone 24 must be refused.
    EXPECT_NE(ajouter(QStringLiteral("INFOS_CONV"), {{QStringLiteral("NumFacturation"), "123456789"},
                                                     {QStringLiteral("Code Specialite"), 1},
                                                     {QStringLiteral("Code Conventionnel"), 1},
                                                     {QStringLiteral("Code Zone Tarifaire"), 24}}),
              0);
    // IdRSP is not supplied. The two older payments were numbered 1 and 2 by the update, so this
    // one must receive 3, as read after closing.
    EXPECT_EQ(ajouter(QStringLiteral("PAIEMENTS"), {{QStringLiteral("Facture"), "000000003"}}), 0);
    const QList<std::pair<QString, db::Valeur>> reserve = {{QStringLiteral("No_Facture"), "000000043"}};
    // A number can be reserved once only: the second insertion fails, which is what keeps two
    // workstations from both obtaining invoice 000000043. An empty number is refused too.
    EXPECT_EQ(ajouter(QStringLiteral("FSE_RESERVEES"), reserve), 0);
    EXPECT_NE(ajouter(QStringLiteral("FSE_RESERVEES"), reserve), 0);
    EXPECT_NE(ajouter(QStringLiteral("FSE_RESERVEES"), {{QStringLiteral("No_Facture"), ""}}), 0);
    fermer();
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT IdRSP FROM PAIEMENTS WHERE Facture = '000000003'")),
              QStringLiteral("3"));
    EXPECT_EQ(lire(locale, QStringLiteral("SELECT count(*) FROM FSE_LOT WHERE \"Date DepotOCT\" IS NULL")),
              QStringLiteral("0"));
}

} // namespace
