// Every table and field that the program names, under every spelling it uses,
// exists in the base where the program looks for it.

#include "TablesNommees.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lecture_base;

namespace {

const char* nomBase(Base b) {
    switch (b) {
    case Base::Locale:
        return "locale";
    case Base::Groupe:
        return "groupe";
    case Base::Dico:
        return "dictionnaire";
    case Base::Compta:
        return "recettes";
    }
    return "";
}

TEST(SchemaBases, ChaqueTableEtChaqueChampNommesExistent) {
    for (const auto& t : tables_nommees::kTables) {
        Connexion db = ouvrir(t.base);
        ASSERT_TRUE(db) << cheminBase(t.base).toStdString();
        const auto table = nomStocke(tablesEtRequetes(db.get()), QString::fromUtf8(t.table));
        ASSERT_TRUE(table) << "base " << nomBase(t.base) << " : table " << t.table;
        const QStringList presents = champs(db.get(), *table);
        for (const char* champ : t.champs)
            EXPECT_TRUE(nomStocke(presents, QString::fromUtf8(champ)))
                << "base " << nomBase(t.base) << " : " << t.table << "." << champ;
    }
}

TEST(SchemaBases, IndexCherchesParLeProgramme) {
    for (const auto& c : tables_nommees::kIndex) {
        Connexion db = ouvrir(c.base);
        ASSERT_TRUE(db);
        // An index is stored as "<table>.<index>": the engine shows the part
        // after the first ".".
        const QString nom = QString::fromUtf8(c.table) + QLatin1Char('.') + QString::fromUtf8(c.index);
        EXPECT_TRUE(nomStocke(index(db.get()), nom))
            << "base " << nomBase(c.base) << " : index " << nom.toStdString();
    }
}

// Amounts and rates are stored exactly (money, exact numbers): the only
// floating-number fields left are numbers that are neither.
TEST(SchemaBases, AucunMontantNiTauxEnNombreFlottant) {
    const QStringList permis = {QStringLiteral("locale:NOEMIE.No Arl")};
    for (Base b : {Base::Locale, Base::Dico, Base::Compta}) {
        Connexion db = ouvrir(b);
        ASSERT_TRUE(db) << nomBase(b);
        for (const QString& table : tablesEtRequetes(db.get())) {
            for (const auto& l :
                 lignes(db.get(), QStringLiteral("PRAGMA table_info(%1)").arg(entreGuillemets(table)))) {
                const QString type = l[2].toString().section(u'(', 0, 0).trimmed().toUpper();
                if (type != u"DOUBLE" && type != u"FLOAT" && type != u"REAL" && type != u"SINGLE" &&
                    type != u"NUMERIC")
                    continue;
                const QString champ = QString::fromLatin1(nomBase(b)) + u':' + table + u'.' + l[1].toString();
                EXPECT_TRUE(permis.contains(champ)) << champ.toStdString() << " " << type.toStdString();
            }
        }
    }
}

// Every saved query a report reads gives the engine each column's kind: a
// column that names a stored amount, rate, date or yes/no without its
// declared type (through a union, say) is read as the bare stored number,
// and a coefficient prints a million times too large. Only the computed
// columns (a name no table of the base stores in such a kind) go without.
TEST(SchemaBases, ChaqueChampDesRequetesGardeSonType) {
    const QStringList sortes = {QStringLiteral("CURRENCY"), QStringLiteral("DECIMAL"),
                                QStringLiteral("DATETIME"), QStringLiteral("YESNO")};
    for (Base b : {Base::Locale, Base::Dico, Base::Compta}) {
        Connexion db = ouvrir(b);
        ASSERT_TRUE(db) << nomBase(b);
        QSet<QString> typees;
        for (const auto& t :
             lignes(db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            for (const auto& l : lignes(
                     db.get(), QStringLiteral("PRAGMA table_info(%1)").arg(entreGuillemets(t[0].toString()))))
                if (sortes.contains(l[2].toString().section(u'(', 0, 0).trimmed().toUpper()))
                    typees.insert(l[1].toString().toUpper());
        int vues = 0;
        for (const auto& v :
             lignes(db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"))) {
            ++vues;
            const QString vue = v[0].toString();
            const auto colonnes =
                lignes(db.get(), QStringLiteral("PRAGMA table_info(%1)").arg(entreGuillemets(vue)));
            EXPECT_FALSE(colonnes.empty()) << vue.toStdString();
            for (const auto& l : colonnes)
                EXPECT_FALSE(l[2].toString().isEmpty() && typees.contains(l[1].toString().toUpper()))
                    << nomBase(b) << " : " << vue.toStdString() << "." << l[1].toString().toStdString();
        }
        if (b != Base::Dico) {
            EXPECT_GT(vues, 0) << nomBase(b);
        }
    }
}

// The template is at the current format level and carries the defaults that
// the format updates would have given the fields they add.
TEST(SchemaBases, ModeleAuNiveauDeFormatCourant) {
    Connexion db = ouvrir(Base::Locale);
    ASSERT_TRUE(db);
    const auto niveau = lignes(db.get(), QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 50"));
    ASSERT_EQ(niveau.size(), 1u);
    EXPECT_EQ(niveau[0][0].toString(), QStringLiteral("17"));

    struct Defaut {
        const char* table;
        const char* champ;
        const char* valeur;
    };
    const Defaut defauts[] = {
        {"FSE_LOT", "Date DepotOCT", "'00000000'"},
        {"FSE", "StatutTLA", "0"},
        {"FSE", "Archive", "0"},
        {"FSE", "DiffererEnvoi", "0"},
        {"CODES ACTES", "ForcageSpecialite", "0"},
        {"TABLE_EDITION_FSE", "Cmu_Complementaire", "0"},
        {"FACT_TLA", "NumFacturation", "''"},
        {"FACT_TLA_ERRONEES", "EtatFse", "0"},
        {"FACT_TLA_ERRONEES", "NumPSfacturation", "''"},
        {"BeneficiairesTLA", "DateFinAMC_3", "''"},
    };
    for (const Defaut& d : defauts) {
        bool trouve = false;
        for (const auto& l : lignes(
                 db.get(),
                 QStringLiteral("PRAGMA table_info(%1)").arg(entreGuillemets(QString::fromUtf8(d.table))))) {
            if (l[1].toString() == QString::fromUtf8(d.champ)) {
                trouve = true;
                EXPECT_EQ(l[4].toString(), QString::fromUtf8(d.valeur)) << d.table << "." << d.champ;
            }
        }
        EXPECT_TRUE(trouve) << d.table << "." << d.champ;
    }
}

// The keys and required fields of the tables that the format updates define
// hold on a copy of the template.
TEST(SchemaBases, ClesEtChampsRequisDesTablesDuFormat) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString copie = dossier.filePath(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(QFile::copy(cheminBase(Base::Groupe), copie));
    sqlite3* brut = nullptr;
    ASSERT_EQ(sqlite3_open(copie.toUtf8().constData(), &brut), SQLITE_OK);
    Connexion db(brut);

    struct Cas {
        const char* sql;
        bool accepte;
    };
    const Cas cas[] = {
        {"INSERT INTO BeneficiairesTLA (NumeroImmatriculation, Qualite, RangGemellaire, DateNaissance) "
         "VALUES ('180017512345612', '00', '01', '19800101')",
         true},
        {"INSERT INTO BeneficiairesTLA (NumeroImmatriculation, Qualite, RangGemellaire, DateNaissance) "
         "VALUES ('180017512345612', '00', '01', '19800101')",
         false},
        {"INSERT INTO BeneficiairesTLA (NumeroImmatriculation, Qualite, RangGemellaire, DateNaissance) "
         "VALUES ('180017512345612', '06', '01', '19800101')",
         true},
        {"INSERT INTO FACT_TLA_ERRONEES (NumPSfacturation, NoFacture) VALUES ('', '000000001')", true},
        {"INSERT INTO FACT_TLA_ERRONEES (NumPSfacturation) VALUES ('123456789')", false},
        {"INSERT INTO INFOS_CONV (NumFacturation, \"Code Specialite\", \"Code Conventionnel\", "
         "\"Code Zone Tarifaire\") VALUES ('0012345678', 1, 1, 10)",
         false},
        {"INSERT INTO INFOS_CONV (NumFacturation, \"Code Specialite\", \"Code Conventionnel\", "
         "\"Code Zone Tarifaire\", \"Code zone IK\") VALUES ('', 1, 1, 10, 1)",
         false},
        {"INSERT INTO INFOS_CONV (NumFacturation, \"Code Specialite\", \"Code Conventionnel\", "
         "\"Code Zone Tarifaire\", \"Code zone IK\") VALUES ('0012345678', 1, 1, 10, 1)",
         true},
        {"INSERT INTO FACT_TLA (No_Facture) VALUES ('')", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(sqlite3_exec(db.get(), c.sql, nullptr, nullptr, nullptr) == SQLITE_OK, c.accepte) << c.sql;

    const auto lus = lignes(
        db.get(), QStringLiteral("SELECT \"DateDebutAMC_1\", \"NomBeneficiaire\" FROM BeneficiairesTLA"));
    ASSERT_EQ(lus.size(), 2u);
    EXPECT_EQ(lus[0][0].toString(), QString());
    EXPECT_FALSE(lus[0][0].isNull());
}

} // namespace
