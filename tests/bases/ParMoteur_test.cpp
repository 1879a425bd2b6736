// The delivered bases as the program sees them: every table and field that it
// names, and the seeks that the rules make on the reference rows, through the
// base engine on copies of the bases.

#include "TablesNommees.h"

#include "platform/db/Moteur.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using lecture_base::Base;

// Fresh copies of the bases, opened together in one Espace for a single test, so that the engine
// works on files other than the delivered ones. Members are destroyed in reverse order: the bases
// and the Espace go before dossier, whose destructor deletes the directory and the copies.
struct BasesCopiees {
    QTemporaryDir dossier;
    db::Espace espace;
    db::Base locale, groupe, dico, compta;

    BasesCopiees() {
        const QString prog = QStringLiteral(CARVONEL_PROGDIR) + QLatin1Char('/');
        const QString local = dossier.filePath(QStringLiteral("local/v_data3.mdb"));
        const QString grp = dossier.filePath(QStringLiteral("groupe/v_data3.mdb"));
        // QFile::copy does not create directories, so both must exist before it runs. The same
        // v_data3.mdb is copied twice, which gives the local and group bases separate files.
        QDir().mkpath(dossier.filePath(QStringLiteral("local")));
        QDir().mkpath(dossier.filePath(QStringLiteral("groupe")));
        QFile::copy(prog + QStringLiteral("v_data3.mdb"), local);
        QFile::copy(prog + QStringLiteral("v_data3.mdb"), grp);
        QFile::copy(prog + QStringLiteral("v_dico3.mdb"), dossier.filePath(QStringLiteral("v_dico3.mdb")));
        QFile::copy(prog + QStringLiteral("V_CTA3.MDB"),
                    dossier.filePath(QStringLiteral("groupe/V_CTA3.MDB")));
        espace.ouvrir(local, QStringLiteral("main"), locale);
        espace.ouvrir(dossier.filePath(QStringLiteral("v_dico3.mdb")), QStringLiteral("dico"), dico);
        espace.ouvrir(grp, QStringLiteral("groupe"), groupe);
        espace.ouvrir(dossier.filePath(QStringLiteral("groupe/V_CTA3.MDB")), QStringLiteral("compta"),
                      compta);
    }
    const db::Base& base(Base b) const {
        switch (b) {
        case Base::Locale:
            return locale;
        case Base::Groupe:
            return groupe;
        case Base::Dico:
            return dico;
        case Base::Compta:
            return compta;
        }
        return locale;
    }
};

TEST(BasesParLeMoteur, ChaqueTableEtChaqueChampNommesSOuvrent) {
    BasesCopiees b;
    for (const auto& t : tables_nommees::kTables) {
        const db::Base& base = b.base(t.base);
        ASSERT_TRUE(base.ouverte()) << t.table;
        // requete is handed to nomReel and then decides how the name is opened: as a query with an
        // empty parameter list, or as a table.
        bool requete = false;
        const QString table = QString::fromUtf8(t.table);
        ASSERT_FALSE(base.nomReel(table, &requete).isEmpty()) << t.table;
        db::Recordset rs;
        const db::Erreur e = requete ? base.ouvrirRequete(table, {}, rs) : base.ouvrirTable(table, rs);
        ASSERT_TRUE(e.ok()) << t.table << " : " << e.numero << " " << e.description.toStdString();
        // EXPECT lets the loop go on, so one run reports all the missing fields of a table, while
        // the ASSERTs above end the test at the first table that fails. Index 0 is a valid field.
        for (const char* champ : t.champs)
            EXPECT_GE(rs.indiceChamp(QString::fromUtf8(champ)), 0) << t.table << "." << champ;
    }
}

TEST(BasesParLeMoteur, IndexChoisisParLeProgramme) {
    BasesCopiees b;
    for (const auto& c : tables_nommees::kIndex) {
        // A new Recordset for each pair keeps the index chosen for one table from carrying over to
        // the next.
        db::Recordset rs;
        ASSERT_TRUE(b.base(c.base).ouvrirTable(QString::fromUtf8(c.table), rs).ok()) << c.table;
        EXPECT_TRUE(rs.definirIndex(QString::fromUtf8(c.index)).ok()) << c.table << " " << c.index;
    }
}

// Seeks a row by primary key: the table is opened, its index chosen, then the key sought. False
// means either that a step failed or that no row matches; on true, rs stands on the row found and
// the caller reads its fields there.
bool trouve(const db::Base& base, const char* table, const QList<db::Valeur>& cle, db::Recordset& rs) {
    if (base.ouvrirTable(QString::fromUtf8(table), rs).echec()) return false;
    if (rs.definirIndex(QStringLiteral("PrimaryKey")).echec()) return false;
    if (rs.chercher(QStringLiteral("="), cle).echec()) return false;
    return !rs.aucuneCorrespondance();
}

TEST(BasesParLeMoteur, RecherchesDesReglesSurLesDonneesDeReference) {
    BasesCopiees b;
    db::Recordset rs;
    // Prestations of a discipline, sought by the number and by the text.
    ASSERT_TRUE(trouve(b.dico, "Reglementation_TABLE_2", {db::Valeur(5)}, rs));
    // The text is taken out before the next seek, because trouve opens another table into the same
    // rs.
    const QString parNombre = rs.champ(QStringLiteral("Codes Prestations")).texte();
    // The table is spelled with TABLE above and Table here, so this seek also relies on names
    // being matched without regard to case.
    ASSERT_TRUE(trouve(b.dico, "Reglementation_Table_2", {db::Valeur("05")}, rs));
    EXPECT_EQ(rs.champ(QStringLiteral("Codes Prestations")).texte(), parNombre);
    // Family of a discipline, sought as two digits.
    ASSERT_TRUE(trouve(b.dico, "Code Spécialité", {db::Valeur("24")}, rs));
    EXPECT_EQ(rs.champ(QStringLiteral("Famille")).texte(), QStringLiteral("AM"));
    // Authority tariff: its own discipline row, else the row of discipline 0.
    EXPECT_FALSE(trouve(b.dico, "Tarif Autorite", {db::Valeur("C"), db::Valeur("05")}, rs));
    // The key has two parts, the letter and then the discipline, given in that order.
    ASSERT_TRUE(trouve(b.dico, "Tarif Autorite", {db::Valeur("C"), db::Valeur(0)}, rs));
    EXPECT_EQ(rs.champ(QStringLiteral("tarif A")).montant(), Montant::depuisDixMilliemes(6100));
    // Texts of a card-services code.
    ASSERT_TRUE(trouve(b.dico, "CODE ERREUR", {db::Valeur(0xF001)}, rs));
    EXPECT_FALSE(rs.champ(QStringLiteral("Aide")).texte().isEmpty());
    // Tariff of an act: both tariffs and the date of the second.
    ASSERT_TRUE(trouve(b.groupe, "CODES ACTES", {db::Valeur("C")}, rs));
    EXPECT_EQ(rs.champ(QStringLiteral("Montant_1")).montant(), Montant::depuisDixMilliemes(265000));
    EXPECT_EQ(rs.champ(QStringLiteral("Montant_2")).montant(), Montant::depuisDixMilliemes(300000));
    // The date is compared as DD/MM/YYYY text, the form that tarifEnVigueur parses in the direct
    // checks of the same row.
    EXPECT_EQ(rs.champ(QStringLiteral("Dateapplication")).texte(), QStringLiteral("22/12/2024"));
    // Format level of the local base.
    ASSERT_TRUE(trouve(b.locale, "PARAMETRES", {db::Valeur(50)}, rs));
    EXPECT_EQ(rs.champ(QStringLiteral("libelle")).texte(), QStringLiteral("17"));
}

} // namespace
