// The receipts base: where it is found, its opening once per run and the
// box of a failed one, the template every workstation's base is copied
// from, and the two record helpers of the prints.
#include "BaseRecettesTest.h"

#include "platform/db/TableParCle.h"
#include "receipts/Recettes.h"

#include <QDir>

namespace {

using dialogues::Reponse;
using test::PosteRecettes;

// The state goes from 0, before any attempt, to 1 once the base is open. The removal of the file
// between the two calls is what proves the second one returns early: a real attempt would find no
// base and should end in -1, as in the test of the absent base.
TEST(OuvertureBaseRecettes, UneFoisParRunBesideLaBaseDeGroupe) {
    PosteRecettes poste(true, false);
    EXPECT_EQ(poste.recettes.BaseComptaOuverte, 0);
    OuvrirBasePaiements(poste.recettes, poste.bases, poste.requete, *poste.ihm, true);
    EXPECT_EQ(poste.recettes.BaseComptaOuverte, 1);
    EXPECT_TRUE(poste.bases.BaseCompta.ouverte());
    // Attached to the run's one connection, under its own name.
    EXPECT_EQ(poste.bases.BaseCompta.schema(), QStringLiteral("compta"));
    // A second call does nothing, whatever became of the file.
    QFile::remove(poste.cheminRecettes());
    OuvrirBasePaiements(poste.recettes, poste.bases, poste.requete, *poste.ihm, true);
    EXPECT_EQ(poste.recettes.BaseComptaOuverte, 1);
}

TEST(OuvertureBaseRecettes, NomEnMinusculesEtDossierDeGroupe) {
    // No receipts base is put in the workstation's own folder here, so the one opened can only
    // come from the folder in RepBaseGroupe.
    PosteRecettes poste(false, false);
    QTemporaryDir groupe;
    ASSERT_TRUE(test::CopierModeleRecettes(groupe.path(), QStringLiteral("v_cta3.mdb")));
    // QTemporaryDir gives its path without a final separator, so one is added here to make the
    // setting a folder prefix.
    poste.requete.RepBaseGroupe = groupe.path() + u'/';
    OuvrirBasePaiements(poste.recettes, poste.bases, poste.requete, *poste.ihm, true);
    EXPECT_EQ(poste.recettes.BaseComptaOuverte, 1);
    // endsWith is case-sensitive by default, so the path kept must carry the file's name as it is
    // on disk, in lower case.
    EXPECT_TRUE(poste.bases.BaseCompta.chemin().endsWith(QStringLiteral("v_cta3.mdb")));
}

TEST(OuvertureBaseRecettes, BaseAbsenteSansEtAvecMessageEtNouvelEssai) {
    PosteRecettes poste(false, false);
    // Without the box: nothing shown, the state -1, and nothing created.
    OuvrirBasePaiements(poste.recettes, poste.bases, poste.requete, *poste.ihm, false);
    // -1 marks a failed attempt, distinct from 0 (none made yet). Unlike 1, it does not stop a
    // later call from trying again, which the end of this test relies on.
    EXPECT_EQ(poste.recettes.BaseComptaOuverte, -1);
    EXPECT_FALSE(QFile::exists(poste.cheminRecettes()));
    EXPECT_FALSE(poste.bases.BaseCompta.ouverte());
    // With it: "Erreur ", the number, a line break and the description.
    poste.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur 3024\r\n"),
                               QStringLiteral("Ouverture de la base des paiements"));
    OuvrirBasePaiements(poste.recettes, poste.bases, poste.requete, *poste.ihm, true);
    EXPECT_EQ(poste.recettes.BaseComptaOuverte, -1);
    // One box after two failed calls: the silent first call added none to the list.
    ASSERT_EQ(poste.ihm->vues().size(), 1);
    EXPECT_EQ(poste.ihm->vues()[0].icone, dialogues::Icone::Critique);
    EXPECT_TRUE(poste.ihm->vues()[0].texte.contains(poste.cheminRecettes()));
    // Every operation then answers its failure value.
    EXPECT_EQ(EnregistrerRecetteFS(poste.recettes, poste.bases, QStringLiteral("E"), QString()), 0);
    // The failure values differ: 0 for the key of a saved receipt, -1 for the rank, true for
    // SourceVide. A caller of SourceVide therefore cannot tell a base that is not open from an
    // empty table.
    EXPECT_EQ(LireRangGem(poste.recettes, poste.bases, 1), -1);
    EXPECT_TRUE(SourceVide(poste.bases, QStringLiteral("FSOINS")));
    // The file put in place, the next call opens it.
    ASSERT_TRUE(test::CopierModeleRecettes(poste.dossier.path()));
    OuvrirBasePaiements(poste.recettes, poste.bases, poste.requete, *poste.ihm, true);
    EXPECT_EQ(poste.recettes.BaseComptaOuverte, 1);
}

// The file exists but holds twelve bytes of plain text, so finding it is not enough: the failure
// must come from opening it, and still give the box and -1.
TEST(OuvertureBaseRecettes, FichierQuiNEstPasUneBase) {
    PosteRecettes poste(false, false);
    QFile f(poste.cheminRecettes());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pas une base");
    // QFile buffers what it writes; closing puts the bytes on disk before the opening reads them.
    f.close();
    poste.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur "),
                               QStringLiteral("Ouverture de la base des paiements"));
    OuvrirBasePaiements(poste.recettes, poste.bases, poste.requete, *poste.ihm, true);
    EXPECT_EQ(poste.recettes.BaseComptaOuverte, -1);
}

// Every table, field, index and saved query the receipts services and the
// later payment windows name is in the template the workstations copy.
TEST(ModeleBaseRecettes, TablesChampsEtIndexNommes) {
    db::Espace espace;
    db::Base base;
    QTemporaryDir dossier;
    ASSERT_TRUE(test::CopierModeleRecettes(dossier.path()));
    ASSERT_TRUE(espace.ouvrir(dossier.filePath(kFichierBaseRecettes), QStringLiteral("compta"), base).ok());
    // Kept apart because TMP_FS must have the same fields, plus Edition.
    const QStringList fsoins = {
        "ID",        "Dossier",    "DateFS",       "Cotation",    "NumFSE",    "Nom",
        "Prenom",    "DateNaiss",  "RangGem",      "NumSS",       "InfosSupp", "HorsConvention",
        "Monnaie",   "Honoraires", "Honoraires_E", "ResteDu",     "ResteDu_E", "PayeurParDefaut",
        "NomAssure", "CMU_Compl",  "Mutuelle",     "CoordCaisse", "GrpInfos"};
    // An empty list means nothing is checked at that level: BANQUES only has to exist, and JOURNAL
    // needs Edition but no index.
    const struct {
        const char* table;
        QStringList champs;
        QStringList index; // "name:field,field"
    } attendus[] = {
        {"FSOINS", fsoins, {"PrimaryKey:ID"}},
        {"FSOINS_ACTES",
         {"ID_FSOINS", "ID_FACTURE", "CODE_ACTE", "DATE_EXEC", "COEFF_ACTE", "MONTANT_ACTE"},
         {}},
        {"PAIEMENTS",
         {"IdEnreg",   "ID",        "Date",   "Monnaie",   "Montant",           "Montant_E",    "Mode",
          "NomPayeur", "NumCheque", "CCP",    "HorsPlace", "Date encaissement", "IdGroupePmt",  "Pointage",
          "Regime",    "Caisse",    "Centre", "Mutuelle",  "IndexVorna",        "FlagBordereau"},
         {"PrimaryKey:IdEnreg", "IndexFSE:ID", "IndexGroupe:IdGroupePmt"}},
        {"DOSSIERS", {"Dossier", "TropPercu", "TropPercu_E"}, {"PrimaryKey:Dossier"}},
        {"CENTRES_PAYEURS",
         {"ID", "Nom", "Adr1", "Adr2", "CP", "Ville", "Tel", "Fax", "NumCTRE", "Notes"},
         {}},
        {"BANQUES", {}, {}},
        {"PMTBORDREM", {"Edition"}, {}},
        {"JOURNAL", {"Edition"}, {}},
        {"TMP_FS", fsoins + QStringList{"Edition"}, {}},
        {"PMT_HPT_VIR", {"Edition"}, {}},
    };
    // A missing table or index ends the test at once, since what follows would read it. A missing
    // field is only noted, so one run names every field a table lacks.
    for (const auto& t : attendus) {
        db::DefinitionTable def;
        ASSERT_TRUE(base.definitionTable(QString::fromUtf8(t.table), def).ok()) << t.table;
        for (const QString& champ : t.champs)
            EXPECT_TRUE(def.champ(champ)) << t.table << "." << champ.toStdString();
        for (const QString& i : t.index) {
            // "IndexFSE:ID" splits into the name IndexFSE and the list {ID}. The whole list is
            // compared, so an extra field or another order in the index fails too.
            const db::DefinitionIndex* index = def.indexNomme(i.section(u':', 0, 0));
            ASSERT_TRUE(index) << t.table << " " << i.toStdString();
            EXPECT_EQ(index->champs, i.section(u':', 1).split(u',')) << t.table << " " << i.toStdString();
        }
    }
    // The copies of FSOINS rows keep its fields in its order, the run's key after them.
    db::DefinitionTable source, copie;
    ASSERT_TRUE(base.definitionTable(QStringLiteral("FSOINS"), source).ok());
    ASSERT_TRUE(base.definitionTable(QStringLiteral("TMP_FS"), copie).ok());
    // The sizes must match before the loop, which reads copie.champs at the positions of source.
    // CopierEnregistrement depends on this layout because it copies by position: a field inserted
    // in the middle of TMP_FS would shift every value after it.
    ASSERT_EQ(copie.champs.size(), source.champs.size() + 1);
    for (std::size_t i = 0; i < source.champs.size(); ++i)
        EXPECT_TRUE(db::memeNom(copie.champs[i].nom, source.champs[i].nom)) << i;
    // Keys given by the base, amounts as money, the coefficient exact.
    EXPECT_TRUE(source.champ(QStringLiteral("ID"))->compteur);
    db::DefinitionTable paiements, actes;
    ASSERT_TRUE(base.definitionTable(QStringLiteral("PAIEMENTS"), paiements).ok());
    ASSERT_TRUE(base.definitionTable(QStringLiteral("FSOINS_ACTES"), actes).ok());
    EXPECT_TRUE(paiements.champ(QStringLiteral("IdEnreg"))->compteur);
    for (const char* c : {"Montant", "Montant_E"})
        EXPECT_EQ(paiements.champ(QString::fromUtf8(c))->type, db::TypeChamp::Monnaie) << c;
    for (const char* c : {"Honoraires", "Honoraires_E", "ResteDu", "ResteDu_E"})
        EXPECT_EQ(source.champ(QString::fromUtf8(c))->type, db::TypeChamp::Monnaie) << c;
    EXPECT_EQ(actes.champ(QStringLiteral("COEFF_ACTE"))->type, db::TypeChamp::Decimal);
    // The default must not read as yes, so that a payment inserted without this field starts
    // unflagged.
    EXPECT_FALSE(paiements.champ(QStringLiteral("FlagBordereau"))->defaut.oui());
    const QStringList requetes = base.requetes();
    for (const char* r : {"RqBordRem", "RqJournal", "RqListeImp", "RqListePmts", "RqListeSoins"})
        EXPECT_FALSE(base.nomReel(QString::fromUtf8(r)).isEmpty()) << r;
    // Locals are destroyed in reverse order, so the temporary folder would go before the base and
    // its connection. Closing here releases the file first.
    espace.fermerTout();
}

TEST(SourceVide, TableVideRemplieRequeteOuInconnue) {
    PosteRecettes poste;
    EXPECT_TRUE(SourceVide(poste.bases, QStringLiteral("FSOINS")));
    poste.recettes.feuilleSoinsPaiement.Nom = QStringLiteral("MARTIN");
    ASSERT_NE(EnregistrerRecetteFS(poste.recettes, poste.bases, QStringLiteral("E"), QString()), 0);
    EXPECT_FALSE(SourceVide(poste.bases, QStringLiteral("FSOINS")));
    // FSOINS holds a row by now, yet the saved query's name still answers true, as an unknown name
    // does. True is thus no proof that a table exists and is empty.
    EXPECT_TRUE(SourceVide(poste.bases, QStringLiteral("RqListeSoins")));
    EXPECT_TRUE(SourceVide(poste.bases, QStringLiteral("PASDETABLE")));
}

TEST(CopierEnregistrement, ChampParChampParPosition) {
    PosteRecettes poste;
    // A reference to the shared record: EnregistrerRecetteFS takes the receipt from
    // poste.recettes, so the fields set through f are what it saves.
    FeuilleSoinsPaiement& f = poste.recettes.feuilleSoinsPaiement;
    f.Dossier = QStringLiteral("00012");
    f.DateFS = QDate(2001, 3, 15);
    // Whole units here, hundredths on the next line: 20.00 and 5.50.
    f.Honoraires = Montant::depuisUnites(20);
    f.ResteDu = Montant::depuisCentimes(550);
    f.Cotation = QStringLiteral("C");
    // The apostrophe checks that a quote character in a text value survives both the saving and
    // the copy.
    f.Nom = QStringLiteral("D'ALBRET");
    f.Prenom = QStringLiteral("Jeanne");
    f.RangGem = 1;
    f.ComplementAssure = 1;
    // The length is given because the first byte is zero: without it the constructor would stop
    // there and give an empty array.
    f.GrpInfos = QByteArray("\x00\x01\xff", 3);
    const std::int32_t id = EnregistrerRecetteFS(poste.recettes, poste.bases, QStringLiteral("E"), QString());
    ASSERT_NE(id, 0);

    db::Recordset source, destination;
    ASSERT_TRUE(db::chercherParCle(poste.bases.BaseCompta, QStringLiteral("FSOINS"), {id}, source).ok());
    ASSERT_TRUE(poste.bases.BaseCompta.ouvrirTable(QStringLiteral("TMP_FS"), destination).ok());
    EXPECT_TRUE(CopierEnregistrement(source, destination));
    // The same source row is copied a second time, now with a named extra value, so TMP_FS holds
    // two rows that differ only in Edition.
    EXPECT_TRUE(
        CopierEnregistrement(source, destination, {{QStringLiteral("Edition"), QStringLiteral("cle")}}));
    ASSERT_TRUE(destination.premier().ok());
    // The bound is the source's field count, so Edition, last in the destination, is left out and
    // checked by name below.
    for (int i = 0; i < source.nombreChamps(); ++i)
        EXPECT_EQ(destination.champ(i), source.champ(i)) << source.nomChamp(i).toStdString();
    // Without an extra value the field stays null, not an empty text.
    EXPECT_TRUE(destination.champ(QStringLiteral("Edition")).estNul());
    ASSERT_TRUE(destination.suivant().ok());
    EXPECT_EQ(destination.champ(QStringLiteral("Edition")).texte(), QStringLiteral("cle"));

    // A field that cannot take its value fails the copy, and nothing is saved.
    db::Recordset actes;
    ASSERT_TRUE(poste.bases.BaseCompta.ouvrirTable(QStringLiteral("FSOINS_ACTES"), actes).ok());
    EXPECT_FALSE(CopierEnregistrement(source, actes));
    // The count is read back by SQL because the false result alone would not show whether a
    // half-filled row had been left behind.
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS_ACTES")), QStringLiteral("0"));
    // No current row in the source: a failure too.
    db::Recordset vide;
    ASSERT_TRUE(poste.bases.BaseCompta.ouvrirTable(QStringLiteral("DOSSIERS"), vide).ok());
    EXPECT_FALSE(CopierEnregistrement(vide, destination));
    // Still the two good copies made above: the failed one added no row to the destination.
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM TMP_FS")), QStringLiteral("2"));
}

} // namespace
