// Whole runs of the settings window: PAR stores what the script typed and
// answers nothing; a refused check stores nothing; MED with its option goes
// on to the same window and still answers in B_VIT.REP. The tariffs of a
// group base converted between currencies once, whichever workstation asks
// first; the receipts printer and the payment modes whose receipt is printed
// chosen here, then a care sheet's receipt landing in that print queue; the
// billing numbers of a health centre.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"
#include "support/ServeurCups.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

constexpr int kSucces = 0;
// These runs have no GALSS.INI: the window's first showing says so.
const QString kGalssAbsent = QStringLiteral("OK");

QString valeur(const ExecutionCarvonel& run, int code) {
    return run.parametre(code).value_or(QStringLiteral("(absent)"));
}

struct ParametrageE2E : ::testing::Test {
    ExecutionCarvonel run;
    ParametrageE2E() { EXPECT_TRUE(run.partirDe(DepartCartesLues())); }
    QString journal() const { return run.journal().join(u'\n'); }
};

TEST_F(ParametrageE2E, ParEnregistreCeQueLeScriptASaisi) {
    // VORARA.INI is the installation's: the window leaves it as it is.
    const QByteArray ini = "[DIVERS]\r\nModeTestFSE=OUI\r\n";
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("VORARA.INI"), ini));
    ASSERT_EQ(
        run.executer(QStringLiteral("PAR@") + run.echange(),
                     {kGalssAbsent,
                      QStringLiteral(
                          "fpComboReseau=Réseau R.S.S.\tTypeEm=si\tNoEmFichier=123\tTxad1=12 rue des Lilas\t"
                          "txtDelaiCHN=30\tChkAgreeSNCF=true\tBouton_Valider")}),
        kSucces)
        << run.sortieErreur().toStdString() << journal().toStdString();
    EXPECT_EQ(run.journal().size(), 2) << journal().toStdString(); // the reader warning, the window
    EXPECT_EQ(valeur(run, 2), QStringLiteral("0"));
    EXPECT_EQ(valeur(run, 30), QStringLiteral("SI"));
    EXPECT_EQ(valeur(run, 31), QStringLiteral("00000000000123"));
    EXPECT_EQ(valeur(run, 8), QStringLiteral("12 rue des Lilas"));
    EXPECT_EQ(valeur(run, 85), QStringLiteral("30"));
    EXPECT_EQ(valeur(run, 57), QStringLiteral("1"));
    EXPECT_EQ(valeur(run, 75), QStringLiteral("1")); // Euro complet from 2002 on
    EXPECT_FALSE(run.existe(QStringLiteral("B_PAR.REP")));
    EXPECT_EQ(run.fichier(QStringLiteral("VORARA.INI")), ini);
    EXPECT_TRUE(journal().contains(QStringLiteral("Paramètres de la Fonction SESAM/VORARA")))
        << journal().toStdString();
}

TEST_F(ParametrageE2E, UnControleRefuseNEnregistreRien) {
    ASSERT_EQ(run.executer(QStringLiteral("PAR@") + run.echange(),
                           {kGalssAbsent, QStringLiteral("Txad1=ailleurs\tTypeEm=XX\tBouton_Valider"),
                            QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("Bouton_Annuler")}),
              kSucces)
        << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("Valeur du Paramètre Incorrecte")))
        << journal().toStdString();
    // The row the opening made when it was missing, nothing typed in it.
    EXPECT_EQ(valeur(run, 8), QString());
    EXPECT_NE(valeur(run, 30), QStringLiteral("XX"));
    EXPECT_FALSE(run.existe(QStringLiteral("B_PAR.REP")));
}

TEST_F(ParametrageE2E, MedAvecOptionPuisLesParametres) {
    QFile f(run.cheminEchange(QStringLiteral("B_VIT.PAR")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp1252::encoder(
        QStringLiteral("A1B2C3D4\r\n1\r\nDURAND\r\nPaul\r\nCabinet Durand\r\n1\r\n01\r\n10\r\n1\r\n"
                       "2\r\n/srv/fse/\r\n123456782\r\n")));
    f.close();
    ASSERT_EQ(run.executer(
                  QStringLiteral("MED#1@") + run.echange(),
                  {kGalssAbsent,
                   QStringLiteral("fpComboReseau=Réseau Santeffi\tTxad1=8 place du Marché\tBouton_Valider")}),
              kSucces)
        << journal().toStdString();
    EXPECT_TRUE(
        cp1252::decoder(run.fichier(QStringLiteral("B_VIT.REP"))).startsWith(QStringLiteral("ERR0000\r\n")));
    EXPECT_EQ(valeur(run, 8), QStringLiteral("8 place du Marché"));
    EXPECT_EQ(valeur(run, 2), QStringLiteral("6"));
    EXPECT_EQ(valeur(run, 7), QStringLiteral("Monsieur DURAND Paul"));
    EXPECT_FALSE(run.existe(QStringLiteral("B_PAR.REP")));
}

// Tariffs put in Francs on purpose: the consultation at 100 F (its base
// too), its second tariff 20 F without a base; the overrun D at 20 F.
const QStringList kTarifsEnFrancs = {
    QStringLiteral("UPDATE \"CODES ACTES\" SET \"Montant_1\" = 1000000, \"Base Secu_1\" = 1000000, "
                   "\"Montant_2\" = 200000, \"Base Secu_2\" = NULL WHERE \"Code Acte\" = 'C'"),
    QStringLiteral("UPDATE Depassements SET \"Montant_1\" = 200000, \"Base sécu_1\" = 0 WHERE "
                   "\"Code dépassement\" = 'D'")};
// The same amounts as stored (ten-thousandths), "-" for Null.
const QString kLireTarifs = QStringLiteral(
    "SELECT (SELECT \"Montant_1\" || '|' || \"Base Secu_1\" || '|' || \"Montant_2\" || '|' || "
    "IFNULL(\"Base Secu_2\", '-') FROM \"CODES ACTES\" WHERE \"Code Acte\" = 'C') || '|' || "
    "(SELECT \"Montant_1\" || '|' || \"Base sécu_1\" FROM Depassements WHERE \"Code dépassement\" = 'D')");
// By hand: 100 / 6,55957 = 15,2449 gives 15,24; 20 / 6,55957 = 3,0490 gives 3,05.
const QString kEnEuros = QStringLiteral("152400|152400|30500|-|30500|0");
const QString kEnFrancs = QStringLiteral("1000000|1000000|200000|-|200000|0");
// The shared start's base names no network: the window's lines choose one.
const QString kReseau = QStringLiteral("fpComboReseau=Réseau R.S.S.\t");
// The window choosing Euro for the tariffs, then Yes to their conversion.
const QStringList kVersEuros = {kGalssAbsent, kReseau + QStringLiteral("optDevise1=true\tBouton_Valider"),
                                QStringLiteral("Oui")};

TEST_F(ParametrageE2E, TarifsEnFrancsConvertisEnEuros) {
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(test::creerBase(base, kTarifsEnFrancs));
    run.ecrireParametre(56, QStringLiteral("0"));
    ASSERT_EQ(test::lireSql(base, kLireTarifs), kEnFrancs);
    ASSERT_EQ(run.executer(QStringLiteral("PAR@") + run.echange(), kVersEuros), kSucces)
        << journal().toStdString();
    EXPECT_TRUE(
        journal().contains(QStringLiteral("Voulez vous que les tarifs actuels soient convertis en Euros")))
        << journal().toStdString();
    EXPECT_EQ(test::lireSql(base, kLireTarifs), kEnEuros);
    EXPECT_EQ(valeur(run, 56), QStringLiteral("1"));
}

// Two workstations, each with its own currency setting in Francs, on one
// group base: the first converts, the second finds the tariffs converted,
// converts nothing, says so and takes Euros as its currency.
TEST_F(ParametrageE2E, DeuxPostesUneSeuleConversion) {
    QTemporaryDir groupe;
    const QString baseGroupe = groupe.filePath(QStringLiteral("v_data3.mdb"));
    {
        QFile f(baseGroupe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(DepartCartesLues().base);
    }
    ASSERT_TRUE(test::creerBase(baseGroupe, kTarifsEnFrancs));
    ExecutionCarvonel autre;
    ASSERT_TRUE(autre.partirDe(DepartCartesLues()));
    const QString option = QStringLiteral("@BASEREGROUP=") + groupe.path() + u'/';
    for (ExecutionCarvonel* poste : {&run, &autre})
        poste->ecrireParametre(56, QStringLiteral("0"));

    ASSERT_EQ(run.executer(QStringLiteral("PAR@") + run.echange() + option, kVersEuros), kSucces)
        << journal().toStdString();
    EXPECT_EQ(test::lireSql(baseGroupe, kLireTarifs), kEnEuros);
    ASSERT_EQ(autre.executer(QStringLiteral("PAR@") + autre.echange() + option,
                             kVersEuros + QStringList{QStringLiteral("OK")}),
              kSucces)
        << autre.journal().join(u'\n').toStdString();
    EXPECT_TRUE(autre.journal().join(u'\n').contains(
        QStringLiteral("Les tarifs de la base de regroupement ont déjà été convertis en Euros")))
        << autre.journal().join(u'\n').toStdString();
    EXPECT_EQ(test::lireSql(baseGroupe, kLireTarifs), kEnEuros);
    EXPECT_EQ(test::lireSql(baseGroupe, QStringLiteral("SELECT COUNT(*) || '|' || MAX(Monnaie) FROM "
                                                       "CONVERSIONS_TARIFS")),
              QStringLiteral("1|1"));
    EXPECT_EQ(valeur(autre, 56), QStringLiteral("1"));
    // Each workstation's own base kept its tariffs: only the group base's are shared.
    EXPECT_NE(test::lireSql(autre.cheminEchange(QStringLiteral("v_data3.mdb")), kLireTarifs), kEnEuros);
}

// The receipts printer and the receipt of the transfer mode chosen in the
// window: the next care sheet paid by transfer prints its receipt into that
// queue of the private print server, none into the default one.
TEST_F(ParametrageE2E, QuittanceApresValidationSurLaFileChoisie) {
    test::ServeurCups serveur({QStringLiteral("Quittances")});
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    LecteurDemo lecteur;
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    const QString edition = QStringLiteral(
        "SELECT EditionQuittance FROM \"Mode reglement\" WHERE \"Code Mode Reglement\" = '04'");
    ASSERT_EQ(test::lireSql(base, edition), QStringLiteral("0"));
    ASSERT_EQ(
        run.executer(QStringLiteral("PAR@") + run.echange(),
                     {kGalssAbsent,
                      kReseau + QStringLiteral("fpCbListeImp0=Quittances\tListe_Regl=04\tBouton_Valider")}),
        kSucces)
        << journal().toStdString();
    EXPECT_EQ(valeur(run, 61), QStringLiteral("Quittances\1Carvonel PDF\1"));
    EXPECT_EQ(test::lireSql(base, edition), QStringLiteral("1"));

    serveur.viderSortie();
    ASSERT_TRUE(ValiderFeuilleDurand(run)) << journal().toStdString();
    const auto pdf = serveur.attendreSortie(30000, QStringLiteral("Quittances"));
    ASSERT_TRUE(pdf.has_value()) << journal().toStdString();
    const QString texte = test::textePdf(*pdf);
    for (const char* attendu : {"QUITTANCE", "DURAND PIERRE"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
    EXPECT_FALSE(QFile::exists(serveur.sortie()));
}

// A health centre's billing numbers: a short number refused, a valid one
// added, Valider refused while its codes are missing, then stored.
TEST_F(ParametrageE2E, NumerosDeFacturationDuCentre) {
    run.ecrireParametre(90, QStringLiteral("1"));
    run.ecrireParametre(91, QStringLiteral("A1"));
    const QStringList script = {
        kGalssAbsent,
        // The list's buttons are on the health-centre tab, brought forward first.
        QStringLiteral("Onglet_PAR=14\tbtNouveau"),
        QStringLiteral("Text1=75001234\tOKButton"),
        QStringLiteral("OK"),
        QStringLiteral("btNouveau"),
        QStringLiteral("Text1=750012346\tOKButton"),
        kReseau + QStringLiteral("Bouton_Valider"),
        QStringLiteral("OK"),
        QStringLiteral("fpCbSpecialite=01\tfpCbZoneTar=99\tfpCbIK=02\ttxtStatut=B2\tBouton_Valider"),
    };
    ASSERT_EQ(run.executer(QStringLiteral("PAR@") + run.echange(), script), kSucces)
        << journal().toStdString();
    const QString j = journal();
    EXPECT_TRUE(j.contains(QStringLiteral("Le N° de facturation saisi (75001234) n'est pas complet")))
        << j.toStdString();
    EXPECT_TRUE(j.contains(QStringLiteral("pour le N° de facturation 750012346"))) << j.toStdString();
    EXPECT_EQ(test::lireSql(
                  run.cheminEchange(QStringLiteral("v_data3.mdb")),
                  QStringLiteral("SELECT group_concat(NumFacturation || ':' || \"Code Specialite\" || ',' "
                                 "|| \"Code Conventionnel\" || ',' || \"Code Zone Tarifaire\" || ',' || "
                                 "\"Code zone IK\", ';') FROM INFOS_CONV")),
              QStringLiteral("750012346:1,1,99,2"));
    EXPECT_EQ(valeur(run, 92), QStringLiteral("B2"));
}

// Killed at any write once the conversion began (the group base's journal
// made) up to the end of the run: once the journals are played back, the
// shared tariffs are all in Francs or all in Euros, the conversion is
// recorded exactly when they are in Euros, and the workstation's currency
// says the same.
TEST_F(ParametrageE2E, ArretPendantLaConversion) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    // Each run starts from directories of its own: the files a killed run
    // leaves would change the calls of the next one.
    struct Poste {
        ExecutionCarvonel run;
        QTemporaryDir groupe;
        QString baseGroupe() const { return groupe.filePath(QStringLiteral("v_data3.mdb")); }
        QString ligne() const {
            return QStringLiteral("PAR@") + run.echange() + QStringLiteral("@BASEREGROUP=") + groupe.path() +
                   u'/';
        }
    };
    const auto preparer = [] {
        auto p = std::make_unique<Poste>();
        QFile f(p->baseGroupe());
        const bool ecrite = f.open(QIODevice::WriteOnly) && f.write(DepartCartesLues().base) > 0;
        f.close();
        if (!ecrite || !test::creerBase(p->baseGroupe(), kTarifsEnFrancs) ||
            !p->run.partirDe(DepartCartesLues()))
            return std::unique_ptr<Poste>();
        p->run.ecrireParametre(56, QStringLiteral("0"));
        return p;
    };
    std::unique_ptr<Poste> poste = preparer();
    ASSERT_TRUE(poste);
    const QString journalAppels = poste->run.cheminEchange(QStringLiteral("appels.log"));
    // The event loop's wake-ups (write) come and go with timing: left out.
    poste->run.envelopper(
        arrets::Traceur(journalAppels, QStringLiteral("openat,pwrite64,fsync,fdatasync,ftruncate,unlink")));
    poste->run.executer(poste->ligne(), kVersEuros);
    const QStringList lignes = arrets::LireJournal(journalAppels);
    ASSERT_EQ(test::lireSql(poste->baseGroupe(), kLireTarifs), kEnEuros)
        << poste->run.journal().join(u'\n').toStdString();
    const QString journalGroupe = poste->groupe.path() + QStringLiteral("/v_data3.mdb-journal");
    const int debut = arrets::Appel(lignes, journalGroupe);
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    // Up to the removal of the bases' shared super-journal, which commits
    // both, and the calls after it that empty their journals.
    const int retrait = arrets::Appel(
        lignes, QStringLiteral("unlink(\"") + poste->run.cheminEchange(QStringLiteral("v_data3.mdb-mj")),
        debut);
    ASSERT_GT(retrait, debut) << lignes.join(u'\n').toStdString();
    const int fin = std::min(retrait + 6, static_cast<int>(lignes.size()));
    // Files opened (fonts, plugins) vary from run to run with the caches:
    // the kill falls on the bases' writes, whose count does not.
    QList<int> candidats;
    for (int i = debut; i <= fin; ++i)
        if (!lignes.at(i - 1).startsWith(QStringLiteral("openat"))) candidats << i;
    const QList<int> points = arrets::TirageParmi(candidats, arrets::NombrePoints(6), graine);
    std::cout << "[ arrêts ] conversion : " << points.size() << " points sur " << candidats.size() << ", "
              << test::TexteGraine(graine) << std::endl;
    int converties = 0;
    int nonArretees = 0;
    for (int n : points) {
        SCOPED_TRACE(n);
        poste = preparer();
        ASSERT_TRUE(poste);
        poste->run.envelopper(arrets::TueAu(lignes, n));
        // A call the run did not reach (rare, at the end of the commit) lets it
        // end: what it leaves is checked the same.
        if (poste->run.executer(poste->ligne(), kVersEuros) != -1) ++nonArretees;
        // The journals a kill left are played back, as the next run's opening would.
        for (const QString& base :
             {poste->baseGroupe(), poste->run.cheminEchange(QStringLiteral("v_data3.mdb"))})
            ASSERT_TRUE(test::creerBase(base, {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        const QString tarifs = test::lireSql(poste->baseGroupe(), kLireTarifs);
        ASSERT_TRUE(tarifs == kEnFrancs || tarifs == kEnEuros) << tarifs.toStdString();
        const bool enEuros = tarifs == kEnEuros;
        const QString table = test::lireSql(
            poste->baseGroupe(),
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'CONVERSIONS_TARIFS'"));
        const QString enregistrees =
            table == u"1" ? test::lireSql(poste->baseGroupe(),
                                          QStringLiteral("SELECT COUNT(*) FROM CONVERSIONS_TARIFS"))
                          : QStringLiteral("0");
        EXPECT_EQ(enregistrees, enEuros ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(valeur(poste->run, 56), enEuros ? QStringLiteral("1") : QStringLiteral("0"));
        converties += enEuros;
    }
    std::cout << "[ arrêts ] conversion : " << converties << " arrêt(s) après la validation, " << nonArretees
              << " exécution(s) non arrêtée(s)" << std::endl;
    EXPECT_LT(nonArretees, static_cast<int>(points.size()) / 2 + 1)
        << "les arrêts ne tombent plus pendant la conversion";
}

} // namespace
