// Whole runs of the portable reader: visit sheets prepared by SFV, loaded
// into the simulated portable reader by one TLA run, secured there, and
// unloaded by the next: their FSE rows completed, their invoice texts in
// B_TLAPDT.FAC once each, the reader's copy erased. A sheet the reader did
// not secure goes back to waiting and is loaded again; a prepared sheet is
// deleted from the loading tab; an application is downloaded. Then the
// unloading killed at chosen system calls: after the next run every sheet is
// still loaded or completed with its text exactly once; the same for the
// sheets made on the reader, stored with their text exactly once.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/BeneficiairesLecteur.h"
#include "support/FeuilleDurand.h"
#include "support/FeuillesFSE.h"
#include "support/Graine.h"
#include "support/ServeurCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>
#include <thread>

namespace {

const QString kPS = QStringLiteral("751123456");
const QString kPdT = QStringLiteral("tla/751123456/pdt/");

// The local base after `n` visit sheets of Pierre Durand prepared with SFV
// (each after a reading of his card), the professional then set up as a
// midwife: a prescriber who may load workstation sheets into the reader.
QString PreparerVisites(ExecutionCarvonel& run, int n) {
    const DepartPartage& cartes = DepartCartesLues();
    if (!cartes.erreur.isEmpty()) return cartes.erreur;
    if (!run.partirDe(cartes)) return QStringLiteral("copie de la base");
    const LecteurDemo lecteur;
    QStringList l = ParametresDurand();
    l[1] = QStringLiteral("C");
    if (!run.ecrireFichier(QStringLiteral("B_SFC.PAR"),
                           cp1252::encoder(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))))
        return QStringLiteral("B_SFC.PAR");
    for (int i = 0; i < n; ++i) {
        if (i > 0 && run.executer(QStringLiteral("DVF#1@") + run.echange(), {}, kDateDemo) != 0)
            return QStringLiteral("DVF : ") + run.sortieErreur();
        run.executer(QStringLiteral("SFV@") + run.echange(),
                     {QStringLiteral("Accident_DC_NON"), QStringLiteral("Validation")}, kDateDemo);
        const QString reponse = QString::fromLatin1(run.fichier(QStringLiteral("B_SFV.REP")));
        if (!reponse.startsWith(QStringLiteral("ERR0700"))) return QStringLiteral("SFV : ") + reponse;
    }
    QString erreur;
    if (!test::creerBase(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                         {QStringLiteral("UPDATE SITUATION_MEDECIN SET \"Code Specialite\" = 21")}, &erreur))
        return erreur;
    return QString();
}

const DepartPartage& DepartDeuxVisites() {
    return Depart(QStringLiteral("deux-visites"),
                  [](ExecutionCarvonel& run) { return PreparerVisites(run, 2); });
}
const DepartPartage& DepartCinqVisites() {
    return Depart(QStringLiteral("cinq-visites"),
                  [](ExecutionCarvonel& run) { return PreparerVisites(run, 5); });
}

// A sheet made on the reader for Durand, as the test tool secures it into
// the reader's memory.
void GenererFeuille(const LecteurTest& lecteur, const QTemporaryDir& travail, const feuilles::Feuille& f) {
    const QString grp = travail.filePath(QStringLiteral("feuille.grp"));
    QFile fichier(grp);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichier.write(feuilles::Coder(f));
    fichier.close();
    QProcess outil;
    outil.start(QStringLiteral(CARVONEL_GENERER_FSE_TLA),
                {lecteur.chemin(QString()), grp, QStringLiteral("DURAND")});
    ASSERT_TRUE(outil.waitForFinished(30000));
    ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardOutput().toStdString();
}

// The script lines of a TLA run: load the waiting sheets; unload the
// reader (the boxes that follow take their default answer); leave.
const QStringList kCharger = {QStringLiteral("Onglets=1\tBoutonChargementFSE"), QStringLiteral("OK"),
                              QStringLiteral("button_annuler")};
const QStringList kDecharger = {QStringLiteral("Onglets=2\tBoutonDechargement")};

// The practitioner's identity and one beneficiary (DURAND) written on the
// reader; the reader's folder of that practitioner.
QString EcrirePraticienEtDurand(LecteurDemo& l) {
    const QString dossierPS = QStringLiteral("tla/751123456/");
    l.ecrire(dossierPS + "ps.ini", "[PS]\r\nTypeIdNational=8\r\nIdNational=751012345\r\n");
    l.ecrire(dossierPS + "beneficiaires/DURAND.grp",
             lecteur::Beneficiaire(lecteur::CarteFamille(), 1,
                                   lecteur::Contexte({"20260315", "ML", "N", "", "", "", ""})));
    return dossierPS;
}

struct LecteurPortableRun : ::testing::Test {
    LecteurDemo lecteur;
    std::unique_ptr<ExecutionCarvonel> run;

    // The demo workstation started, the reader holding the practitioner and
    // DURAND; the reader's folder of that practitioner.
    QString partirAvecDurand() {
        partir(Depart(QStringLiteral("cartes-lues-sage-femme"),
                      [](ExecutionCarvonel& r) { return PreparerVisites(r, 0); }));
        return EcrirePraticienEtDurand(lecteur);
    }

    // A reader sheet (900000001) handed over, the reader's erasure refused,
    // then its rows deleted from the base as the dashboard deletes a sheet.
    void feuilleRemisePuisSupprimee() {
        const QString dossierPS = partirAvecDurand();
        QTemporaryDir travail;
        feuilles::Feuille f = feuilles::UnActe();
        feuilles::G(f, 1110).champs[0] = "900000001";
        ASSERT_NO_FATAL_FAILURE(GenererFeuille(lecteur, travail, f));
        lecteur.ecrire(QStringLiteral("retours.ini"), "[Retours]\r\nSSV_EffacerTLA=FF01\r\n");
        EXPECT_EQ(tla({QStringLiteral("Onglets=2\tBoutonDechargement"), QStringLiteral("OK"),
                       QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("button_annuler")}),
                  0)
            << journal().toStdString();
        ASSERT_EQ(fichier("B_TLATLA.FAC").count(QStringLiteral("*FINFAC")), 1) << journal().toStdString();
        ASSERT_TRUE(QFile::remove(lecteur.chemin(QStringLiteral("retours.ini"))));
        ASSERT_TRUE(
            test::creerBase(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                            {QStringLiteral("DELETE FROM FSE WHERE No_Facture = '900000001'"),
                             QStringLiteral("DELETE FROM EditionFacture WHERE NoFeuille = 900000001")}));
    }

    void partir(const DepartPartage& depart, const QByteArray& identite = {}) {
        run = std::make_unique<ExecutionCarvonel>();
        ASSERT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();
        ASSERT_TRUE(run->partirDe(depart));
        lecteur.ecrire(QStringLiteral("tla/identite.ini"), "[TLA]\r\nNoSerie=SN42\r\n" + identite);
    }
    int tla(const QStringList& script) {
        return run->executer(QStringLiteral("TLA@") + run->echange(), script, kDateDemo);
    }
    QString sql(const QString& requete) const {
        return test::lireSql(run->cheminEchange(QStringLiteral("v_data3.mdb")), requete);
    }
    QString fse(int n, const char* champ) const {
        return sql(QStringLiteral("SELECT \"%1\" FROM FSE WHERE No_Facture = '%2'")
                       .arg(QString::fromLatin1(champ), QString::number(n).rightJustified(9, u'0')));
    }
    QString texte(int n) const {
        return sql(QStringLiteral("SELECT FactFS FROM FACT_TLA WHERE No_Facture = '%1'")
                       .arg(QString::number(n).rightJustified(9, u'0')));
    }
    QString fichier(const char* nom) const { return cp1252::decoder(run->fichier(QString::fromLatin1(nom))); }
    QStringList memoire() const { return QDir(lecteur.chemin(kPdT)).entryList(QDir::Files, QDir::Name); }
    QString journal() const { return run->journal().join(u'\n'); }
};

} // namespace

// Loaded by one run, secured on loading, unloaded by the next.
TEST_F(LecteurPortableRun, ChargementPuisDechargement) {
    partir(DepartDeuxVisites());
    const QString texte1 = texte(1), texte2 = texte(2);
    ASSERT_TRUE(texte1.endsWith(QStringLiteral("*FINFAC\r\n"))) << texte1.toStdString();

    EXPECT_EQ(tla(kCharger), 0) << journal().toStdString();
    EXPECT_EQ(fichier("B_TLA.REP"), QStringLiteral("ERR0000 Chargement FSE PDT Ok\r\n"))
        << journal().toStdString();
    EXPECT_EQ(memoire(), (QStringList{"000000001.b2s", "000000001.sec", "000000002.b2s", "000000002.sec"}));
    EXPECT_EQ(fse(1, "StatutTLA"), QStringLiteral("4"));
    EXPECT_EQ(fse(2, "StatutTLA"), QStringLiteral("4"));
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(NumSerieTLA) FROM FACT_TLA")),
              QStringLiteral("SN42,SN42"));

    EXPECT_EQ(tla(kDecharger), 0) << journal().toStdString();
    EXPECT_EQ(fichier("B_TLA.REP"), QStringLiteral("ERR0000 DechargementFSE_PDT OK\r\n"))
        << journal().toStdString();
    for (int n : {1, 2}) {
        EXPECT_EQ(fse(n, "StatutTLA"), QStringLiteral("2"));
        EXPECT_EQ(fse(n, "Securisation"), QStringLiteral("3"));
        EXPECT_TRUE(fse(n, "Regroupement").startsWith(kPS + u'S')) << fse(n, "Regroupement").toStdString();
    }
    EXPECT_EQ(
        sql(QStringLiteral("SELECT substr(CAST(\"Facture B2\" AS TEXT), 36, 10) FROM FSE WHERE No_Facture = "
                           "'000000001'")),
        kPS + u'S');
    EXPECT_EQ(fichier("B_TLAPDT.FAC"), texte1 + texte2);
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA")), QStringLiteral("0"));
    EXPECT_TRUE(memoire().isEmpty());
    EXPECT_TRUE(journal().contains(QStringLiteral("Déchargement du T.L.A Terminé pour le PS ")))
        << journal().toStdString();
}

// A loading whose database work failed after the reader took the sheets
// (the base refuses them as loaded): they wait on the workstation, secured
// in the reader. The next unloading completes them with their texts once,
// and only then erases the reader.
TEST_F(LecteurPortableRun, ChargementNonEnregistrePuisDechargement) {
    partir(DepartDeuxVisites());
    const QString base = run->cheminEchange(QStringLiteral("v_data3.mdb"));
    QString erreur;
    ASSERT_TRUE(
        test::creerBase(base,
                        {QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE OF StatutTLA ON FSE WHEN "
                                        "NEW.StatutTLA = 4 BEGIN SELECT RAISE(ABORT, 'refusé'); END")},
                        &erreur))
        << erreur.toStdString();
    const QString texte1 = texte(1), texte2 = texte(2);
    EXPECT_EQ(tla(kCharger), 1) << journal().toStdString();
    EXPECT_TRUE(fichier("B_TLA.REP").startsWith(QStringLiteral("ERR3317 ")))
        << fichier("B_TLA.REP").toStdString();
    EXPECT_EQ(fse(1, "StatutTLA"), QStringLiteral("1"));
    EXPECT_EQ(memoire().size(), 4);
    ASSERT_TRUE(test::creerBase(base, {QStringLiteral("DROP TRIGGER refus")}, &erreur))
        << erreur.toStdString();

    EXPECT_EQ(tla(kDecharger), 0) << journal().toStdString();
    EXPECT_EQ(fichier("B_TLA.REP"), QStringLiteral("ERR0000 DechargementFSE_PDT OK\r\n"))
        << journal().toStdString();
    EXPECT_EQ(fse(1, "StatutTLA"), QStringLiteral("2"));
    EXPECT_EQ(fse(2, "StatutTLA"), QStringLiteral("2"));
    EXPECT_EQ(fichier("B_TLAPDT.FAC"), texte1 + texte2);
    EXPECT_TRUE(memoire().isEmpty());
}

// A damaged answer of the reader (a group cut) is refused whole: nothing
// completed, nothing handed over, the reader not erased; the next unloading
// takes it all.
TEST_F(LecteurPortableRun, ReponseAbimeeRefuseeEntiere) {
    partir(DepartDeuxVisites());
    const QString texte1 = texte(1), texte2 = texte(2);
    ASSERT_EQ(tla(kCharger), 0) << journal().toStdString();
    const QString zone = QStringLiteral("reponses/SSV_DechargerFSEPdT/zone1.bin");
    lecteur.ecrire(zone, QByteArray("\x00\x47\x30", 3) + "\x09" + "000000001");
    EXPECT_EQ(tla(kDecharger), 1) << journal().toStdString();
    EXPECT_EQ(fichier("B_TLA.REP").section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("ERR0999 Déchargement FSE_PDT non enregistré dans la base"));
    EXPECT_TRUE(journal().contains(QStringLiteral("Les FSE Pdt déchargées du TLA sont illisibles")))
        << journal().toStdString();
    EXPECT_EQ(fse(1, "StatutTLA"), QStringLiteral("4"));
    EXPECT_FALSE(run->existe(QStringLiteral("B_TLAPDT.FAC")));
    EXPECT_EQ(memoire().size(), 4);

    ASSERT_TRUE(QDir(lecteur.chemin(QStringLiteral("reponses"))).removeRecursively());
    EXPECT_EQ(tla(kDecharger), 0) << journal().toStdString();
    EXPECT_EQ(fichier("B_TLAPDT.FAC"), texte1 + texte2);
    EXPECT_TRUE(memoire().isEmpty());
}

// Without securing on loading, the sheet the reader secured is completed
// and the other goes back to waiting, to be loaded again by the next run.
TEST_F(LecteurPortableRun, FeuilleNonSecuriseeRechargee) {
    partir(DepartDeuxVisites(), "SecurisationPdTAuto=0\r\n");
    ASSERT_EQ(tla(kCharger), 0) << journal().toStdString();
    EXPECT_EQ(memoire(), (QStringList{"000000001.b2s", "000000002.b2s"}));
    lecteur.ecrire(kPdT + QStringLiteral("000000002.sec"), "20260316\r\n");
    const QString texte2 = texte(2);
    ASSERT_EQ(tla(kDecharger), 0) << journal().toStdString();
    EXPECT_EQ(fse(1, "StatutTLA"), QStringLiteral("1"));
    EXPECT_EQ(fse(2, "StatutTLA"), QStringLiteral("2"));
    EXPECT_EQ(fichier("B_TLAPDT.FAC"), texte2);
    EXPECT_TRUE(memoire().isEmpty());

    ASSERT_EQ(tla(kCharger), 0) << journal().toStdString();
    EXPECT_EQ(fse(1, "StatutTLA"), QStringLiteral("4"));
    EXPECT_EQ(memoire(), QStringList{"000000001.b2s"});
}

// A prepared sheet deleted from the loading tab: its rows go, the host's
// file of deletions is not written; then an application downloaded, forced
// after the reader's refusal.
TEST_F(LecteurPortableRun, SuppressionPuisTelechargement) {
    partir(DepartDeuxVisites(), "VersionApplication=0200\r\n");
    ASSERT_EQ(tla({QStringLiteral("Onglets=1\tfpListeFSE=1\tCmdSuppressionFSEpdt"), QStringLiteral("Oui"),
                   QStringLiteral("button_annuler")}),
              0)
        << journal().toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(No_Facture) FROM FSE")), QStringLiteral("000000001"));
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(No_Facture) FROM FACT_TLA")),
              QStringLiteral("000000001"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM EditionFacture WHERE NoFeuille = 2")),
              QStringLiteral("0"));
    EXPECT_FALSE(run->existe(QStringLiteral("B_FSESUP.REP")));
    EXPECT_FALSE(run->existe(QStringLiteral("B_TLA.REP")));
    EXPECT_TRUE(journal().contains(
        QStringLiteral("Confirmez vous la suppression de la FSE Pdt 000000002 que vous aviez préparée ?")));

    const QString logiciel = run->cheminEchange(QStringLiteral("MNTL0107.MNT"));
    ASSERT_TRUE(run->ecrireFichier(QStringLiteral("MNTL0107.MNT"), "LOGICIEL"));
    ASSERT_EQ(tla({QStringLiteral("Onglets=3\tVersion=") + logiciel +
                       QStringLiteral("\tOption1=true\tbutton_Chargement"),
                   QStringLiteral("OK"), QStringLiteral("button_annuler")}),
              0)
        << journal().toStdString();
    EXPECT_EQ(fichier("B_TLA.REP"), QStringLiteral("ERR0000 Chargement Logiciel Lecteur TLA OK \r\n"));
    EXPECT_TRUE(journal().contains(QStringLiteral("Fichier : ") + logiciel)) << journal().toStdString();
    EXPECT_TRUE(lecteur.lire(QStringLiteral("tla/identite.ini")).contains("VersionApplication=0000"));
}

// What the reader made itself, unloaded by one TLA run: two beneficiaries
// (their rights and contexts for the host, their rows), a good sheet stored
// as a visit sheet, and two kept as erroneous (organism unknown, number
// already stored). A second run prints each erroneous one in both print
// types through the tests' print server, then deletes it from the list; the
// stored sheet then goes into a lot with CFL as a workstation sheet would.
TEST_F(LecteurPortableRun, FeuillesFaitesSurLeLecteur) {
    test::ServeurCups serveur({QStringLiteral("Cerfa")});
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    const QString dossierPS = partirAvecDurand();
    lecteur.ecrire(dossierPS + "beneficiaires/MARIE.grp",
                   lecteur::Beneficiaire(lecteur::CarteFamille(), 2,
                                         lecteur::Contexte({"20260310", "AT", "", "", "", "", "1234"})));
    // Made with the tool: the good one, one whose organism no table knows,
    // one whose number the base already holds (a sheet already in a lot).
    QTemporaryDir travail;
    for (const char* numero : {"900000001", "900000002", "900000003"}) {
        feuilles::Feuille f = feuilles::UnActe();
        feuilles::G(f, 1110).champs[0] = numero;
        if (QByteArray(numero) == "900000002") feuilles::G(f, 1310).champs = {"03", "123", "4567", "", ""};
        ASSERT_NO_FATAL_FAILURE(GenererFeuille(lecteur, travail, f));
    }
    ASSERT_TRUE(test::creerBase(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                                {QStringLiteral("INSERT INTO FSE (No_Facture, \"Facture B2\", StatutTLA, "
                                                "IDLot, Archive) VALUES ('900000003', 'autre', 0, 1, 1)"),
                                 QStringLiteral("DELETE FROM BeneficiairesTLA")}));
    run->ecrireFichier(QStringLiteral("B_TLACON.FAC"), "ancien\r\n");
    // The information sheet to the PDF queue, the form to a queue of its own.
    run->ecrireParametre(61, QStringLiteral("PDF\1\1"));
    run->ecrireParametre(80, QStringLiteral("Cerfa\1\1"));

    // The unloading, then leaving: the question counts the rows shown in
    // the colour of the erroneous ones.
    EXPECT_EQ(
        tla({QStringLiteral("Onglets=2\tBoutonDechargement"), QStringLiteral("OK"), QStringLiteral("OK"),
             QStringLiteral("OK"), QStringLiteral("button_annuler"), QStringLiteral("Non")}),
        0)
        << journal().toStdString();
    EXPECT_TRUE(
        journal().contains(QStringLiteral("Il subsiste 2 FSE issues d'un déchargement TLA  qui n'ont pu "
                                          "être incorporées à vos flux, Voulez vous traiter ces FSE ? ")))
        << journal().toStdString();

    // The beneficiaries: 40 rights lines and 8 context lines each, after
    // what the host's files held; a row each.
    const QStringList droits = fichier("B_TLABEN.FAC").split(QStringLiteral("\r\n"));
    ASSERT_EQ(droits.size(), 81) << fichier("B_TLABEN.FAC").toStdString();
    EXPECT_EQ(droits.last(), QString());
    for (const int debut : {0, 40}) {
        EXPECT_EQ(droits[debut], QStringLiteral("175017512345614"));
        EXPECT_EQ(droits[debut + 6], QStringLiteral("01 ; No de Bénéficiaire"));
    }
    EXPECT_EQ(droits[8], QStringLiteral("DURAND"));
    EXPECT_EQ(droits[9], QStringLiteral("PIERRE"));
    EXPECT_EQ(droits[40 + 9], QStringLiteral("MARIE"));
    EXPECT_EQ(fichier("B_TLACON.FAC").split(QStringLiteral("\r\n")),
              (QStringList{"ancien", "175017512345614", "01 ; No de Bénéficiaire", "01 ; Rang Gemellaire",
                           "DURAND", "PIERRE", "15/01/1975", "00 ; " + droits[11].mid(5),
                           "MLD15/03/2026 ; Contexte Bénéficiaire issue du TLA ", "175017512345614",
                           "01 ; No de Bénéficiaire", "01 ; Rang Gemellaire", "DURAND", "MARIE", "20/03/1978",
                           "02 ; " + droits[40 + 11].mid(5),
                           "ATN000001234 ; Contexte Bénéficiaire issue du TLA ", ""}));
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(PrenomBeneficiaire) FROM (SELECT PrenomBeneficiaire "
                                 "FROM BeneficiairesTLA ORDER BY 1)")),
              QStringLiteral("MARIE,PIERRE"));

    // The good sheet stored as a visit sheet, its text handed over once.
    const auto feuille = [this](const char* champ) {
        return sql(QStringLiteral("SELECT \"%1\" FROM FSE WHERE No_Facture = '900000001'")
                       .arg(QString::fromLatin1(champ)));
    };
    EXPECT_EQ(feuille("StatutTLA"), QStringLiteral("3"));
    EXPECT_EQ(feuille("Securisation"), QStringLiteral("3"));
    EXPECT_EQ(feuille("Nom Beneficiaire"), QStringLiteral("DURAND PIERRE"));
    EXPECT_EQ(feuille("Archive"), QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("SELECT NomBeneficiaire FROM EditionFacture WHERE NoFeuille = 900000001")),
              QStringLiteral("DURAND PIERRE"));
    EXPECT_EQ(sql(QStringLiteral("SELECT \"Facture B2\" FROM FSE WHERE No_Facture = '900000003'")),
              QStringLiteral("autre"));
    const QString facture = fichier("B_TLATLA.FAC");
    EXPECT_TRUE(
        facture.startsWith(QStringLiteral("900000001\r\n15/03/2026\r\n15/01/1975/01\r\n175017512345614\r\n")))
        << facture.toStdString();
    EXPECT_TRUE(facture.endsWith(QStringLiteral("\r\n*FINFAC\r\n"))) << facture.toStdString();
    EXPECT_EQ(facture.count(QStringLiteral("*FINFAC")), 1);
    EXPECT_FALSE(facture.contains(QStringLiteral("900000002")) ||
                 facture.contains(QStringLiteral("900000003")));

    // The other two kept as erroneous, each with its state.
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(NoFacture || ':' || EtatFse) FROM (SELECT * FROM "
                                 "FACT_TLA_ERRONEES ORDER BY NoFacture)")),
              QStringLiteral("900000002:-3,900000003:-1"));
    EXPECT_TRUE(fichier("B_TLA.REP").endsWith(QStringLiteral("ERR0000 Dechargement FSE TLA OK\r\n")))
        << fichier("B_TLA.REP").toStdString();
    // The reader erased after the commit.
    for (const char* dossier : {"tla/", "beneficiaires/"})
        EXPECT_TRUE(QDir(lecteur.chemin(dossierPS + dossier)).entryList(QDir::Files).isEmpty()) << dossier;

    // A run that prints the first erroneous sheet (no organism: the
    // information sheet) and the form of the second, then deletes the first.
    serveur.viderSortie();
    QFile::remove(serveur.sortie(QStringLiteral("Cerfa")));
    EXPECT_EQ(tla({QStringLiteral("Onglets=2\tOngletDechargement=3\tfpListeFSE_TLA=0\tCmdEditionPapier"),
                   QStringLiteral("OKButton"), QStringLiteral("fpListeFSE_TLA=1\tCmdEditionPapier"),
                   QStringLiteral("OptSelect2=true\tOKButton"),
                   QStringLiteral("fpListeFSE_TLA=0\tCmdSuppressionFSE_Erreur"), QStringLiteral("Oui"),
                   QStringLiteral("button_annuler"), QStringLiteral("Non")}),
              0)
        << journal().toStdString();
    const auto information = serveur.attendreSortie();
    ASSERT_TRUE(information.has_value()) << journal().toStdString();
    const QString texteInformation = test::textePdf(*information);
    EXPECT_TRUE(texteInformation.contains(QStringLiteral("< Organisme inconnu >")))
        << texteInformation.toStdString();
    const auto formulaire = serveur.attendreSortie(30000, QStringLiteral("Cerfa"));
    ASSERT_TRUE(formulaire.has_value());
    const QString texteFormulaire = test::textePdf(*formulaire);
    EXPECT_TRUE(texteFormulaire.contains(QStringLiteral("DURAND"))) << texteFormulaire.toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(NoFacture) FROM FACT_TLA_ERRONEES")),
              QStringLiteral("900000003"));

    // The information sheet of the second, then it is deleted too.
    serveur.viderSortie();
    EXPECT_EQ(tla({QStringLiteral("Onglets=2\tOngletDechargement=3\tfpListeFSE_TLA=0\tCmdEditionPapier"),
                   QStringLiteral("OptSelect1=true\tOKButton"),
                   QStringLiteral("fpListeFSE_TLA=0\tCmdSuppressionFSE_Erreur"), QStringLiteral("Oui"),
                   QStringLiteral("button_annuler")}),
              0)
        << journal().toStdString();
    const auto information2 = serveur.attendreSortie();
    ASSERT_TRUE(information2.has_value());
    const QString texteInformation2 = test::textePdf(*information2);
    EXPECT_TRUE(texteInformation2.contains(QStringLiteral("DURAND"))) << texteInformation2.toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA_ERRONEES")), QStringLiteral("0"));

    // CFL puts the visit sheet into a lot as it would a workstation's.
    ASSERT_FALSE(ParametrerTeletransmission(*run).isEmpty());
    EXPECT_EQ(run->executer(QStringLiteral("CFL@") + run->echange(),
                            {QStringLiteral("button_ok"), QStringLiteral("Mpasse=1234\tBouton_Validation"),
                             run->cheminEchange(QStringLiteral("bordereau.pdf")),
                             QStringLiteral("button_annuler"), QStringLiteral("OK")},
                            kDateDemo),
              0)
        << journal().toStdString();
    EXPECT_EQ(fichier("B_CFL.REP"),
              QStringLiteral("ERR0000 1 Lot(s) Formaté(s) et 1 Fichier(s) Prêts à Emettre\r\n"))
        << journal().toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT Nombre_Facture || '|' || Archive FROM FSE_LOT")),
              QStringLiteral("1|1"));
    EXPECT_EQ(feuille("Archive"), QStringLiteral("1"));
    EXPECT_EQ(
        sql(QStringLiteral("SELECT instr(l.\"LOT Facture\", f.\"Facture B2\") > 0 FROM FSE_LOT l, FSE f "
                           "WHERE f.No_Facture = '900000001'")),
        QStringLiteral("1"));
}

// A reader sheet handed over, the reader's erasure refused, then its rows
// deleted from the base (as the dashboard deletes a sheet): the next
// unloading asks about it as about a workstation sheet; No keeps it on the
// reader and B_TLA.REP says it stayed; its invoice reaches B_TLATLA.FAC once.
TEST_F(LecteurPortableRun, FeuilleDuLecteurSupprimeeDeLaBaseRemiseUneFois) {
    ASSERT_NO_FATAL_FAILURE(feuilleRemisePuisSupprimee());
    const QString dossierPS = QStringLiteral("tla/751123456/");

    EXPECT_EQ(tla({QStringLiteral("Onglets=2\tBoutonDechargement"), QStringLiteral("Non"),
                   QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("button_annuler")}),
              1)
        << journal().toStdString();
    EXPECT_TRUE(journal().contains(
        QStringLiteral("Problème pendant le Vidage des FSE TLA\tLa FSE 900000001 est sécurisée dans le TLA "
                       "mais absente de la base. Voulez vous la retirer du TLA ? Elle ne pourra plus être "
                       "facturée.\tNon")))
        << journal().toStdString();
    EXPECT_EQ(fichier("B_TLATLA.FAC").count(QStringLiteral("*FINFAC")), 1);
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM FSE WHERE No_Facture = '900000001'")),
              QStringLiteral("0"));
    EXPECT_TRUE(fichier("B_TLA.REP")
                    .endsWith(QStringLiteral(
                        "ERR0999 Déchargement FSE TLA enregistré, FSE restées dans le TLA : 900000001 "
                        "(sécurisée dans le TLA mais absente de la base)\r\n")))
        << fichier("B_TLA.REP").toStdString();
    EXPECT_FALSE(QDir(lecteur.chemin(dossierPS + "tla/")).entryList(QDir::Files).isEmpty())
        << "le TLA n'est pas vidé";
}

// A reader sheet whose row the base refuses stays on the reader: B_TLA.REP
// says so with the base's own reason and the reader is not erased; once the
// base takes it, the next unloading stores it and its invoice reaches
// B_TLATLA.FAC once.
TEST_F(LecteurPortableRun, FeuilleDuLecteurRefuseeParLaBaseResteDansLeLecteur) {
    const QString dossierPS = partirAvecDurand();
    QTemporaryDir travail;
    feuilles::Feuille f = feuilles::UnActe();
    feuilles::G(f, 1110).champs[0] = "900000001";
    ASSERT_NO_FATAL_FAILURE(GenererFeuille(lecteur, travail, f));
    const QString base = run->cheminEchange(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(test::creerBase(
        base, {QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON FSE WHEN NEW.No_Facture = '900000001' "
                              "BEGIN SELECT RAISE(ABORT, 'refusée'); END")}));
    const QStringList script = {QStringLiteral("Onglets=2\tBoutonDechargement"), QStringLiteral("OK"),
                                QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("button_annuler")};
    EXPECT_EQ(tla(script), 1) << journal().toStdString();
    EXPECT_TRUE(
        fichier("B_TLA.REP")
            .endsWith(QStringLiteral("ERR0999 Déchargement FSE TLA enregistré, FSE restées dans le TLA : "
                                     "900000001 (Erreur 3317 Une ou plusieurs valeurs sont interdites "
                                     "par la règle de validation du champ 'refusée'.)\r\n")))
        << fichier("B_TLA.REP").toStdString();
    EXPECT_FALSE(journal().contains(QStringLiteral("3022"))) << journal().toStdString();
    EXPECT_EQ(fse(900000001, "StatutTLA"), QString());
    EXPECT_EQ(fichier("B_TLATLA.FAC").count(QStringLiteral("*FINFAC")), 0);
    EXPECT_FALSE(QDir(lecteur.chemin(dossierPS + "tla/")).entryList(QDir::Files).isEmpty())
        << "le TLA est vidé";

    ASSERT_TRUE(test::creerBase(base, {QStringLiteral("DROP TRIGGER refus")}));
    EXPECT_EQ(tla({QStringLiteral("Onglets=2\tBoutonDechargement"), QStringLiteral("OK"),
                   QStringLiteral("button_annuler")}),
              0)
        << journal().toStdString();
    EXPECT_EQ(fse(900000001, "StatutTLA"), QStringLiteral("3"));
    EXPECT_TRUE(fichier("B_TLA.REP").endsWith(QStringLiteral("ERR0000 Dechargement FSE TLA OK\r\n")))
        << fichier("B_TLA.REP").toStdString();
    EXPECT_EQ(fichier("B_TLATLA.FAC").count(QStringLiteral("*FINFAC")), 1);
    EXPECT_TRUE(QDir(lecteur.chemin(dossierPS + "tla/")).entryList(QDir::Files).isEmpty());
}

// That question is asked before the run holds the shared bases: while a
// person reads it, another workstation writes the group base. The reading
// is the tracer's hold on the box's journal line, written once answered;
// the tracer logs that write's start as the hold begins.
TEST_F(LecteurPortableRun, QuestionPoseeSansTenirLesBases) {
    if (!QFile::exists(arrets::kHeureFactice) || !arrets::TraceurUtilisable())
        GTEST_SKIP() << arrets::kSansTraceur;
    ASSERT_NO_FATAL_FAILURE(feuilleRemisePuisSupprimee());
    const qsizetype avant = run->journal().size();
    // The window's line, then the question's, held 6 s.
    QTemporaryDir traces;
    ASSERT_TRUE(traces.isValid());
    const QString trace = traces.filePath(QStringLiteral("strace.txt"));
    run->envelopper(QStringList{QStringLiteral("strace"), QStringLiteral("-qq"), QStringLiteral("-f"),
                                QStringLiteral("-o"), trace, QStringLiteral("-P"), run->cheminJournal(),
                                QStringLiteral("-e"), QStringLiteral("trace=write"), QStringLiteral("-e"),
                                QStringLiteral("inject=write:delay_enter=6000000:when=2")} +
                    arrets::SansFuitesSousTrace() + arrets::HorlogeFactice(kDateDemo));
    int code = -2;
    std::thread tlaEnCours([&] {
        code = run->executer(QStringLiteral("TLA@") + run->echange(),
                             {QStringLiteral("Onglets=2\tBoutonDechargement"), QStringLiteral("Non"),
                              QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("button_annuler")});
    });
    const auto ecrituresCommencees = [&] {
        QFile f(trace);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("write(") : 0;
    };
    QDeadlineTimer delai(120000);
    while (!delai.hasExpired() && ecrituresCommencees() < 2)
        QThread::msleep(20);
    const qsizetype auDebut = run->journal().size();
    QString message;
    const bool ecrit =
        test::creerBase(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                        {QStringLiteral("CREATE TABLE ECRIT_PAR_UN_AUTRE_POSTE (Valeur INTEGER)")}, &message);
    const qsizetype pendant = run->journal().size();
    tlaEnCours.join();
    run->envelopper({});
    EXPECT_EQ(auDebut, avant + 1) << "la question n'était pas encore posée";
    EXPECT_TRUE(ecrit) << message.toStdString();
    EXPECT_EQ(pendant, avant + 1) << "la question n'était plus ouverte";
    EXPECT_EQ(code, 1) << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("absente de la base. Voulez vous la retirer du TLA ? "
                                                  "Elle ne pourra plus être facturée.\tNon")));
    EXPECT_EQ(fichier("B_TLATLA.FAC").count(QStringLiteral("*FINFAC")), 1);
    EXPECT_TRUE(fichier("B_TLA.REP")
                    .endsWith(QStringLiteral("FSE restées dans le TLA : 900000001 "
                                             "(sécurisée dans le TLA mais absente de la base)\r\n")))
        << fichier("B_TLA.REP").toStdString();
}

// The unloading of five secured sheets killed at chosen system calls, then
// the next TLA run: every sheet still loaded with its text absent, or
// completed with its text in B_TLAPDT.FAC exactly once.
TEST(LecteurPortableArrets, DechargementInterrompu) {
    if (!QFile::exists(arrets::kHeureFactice) || !arrets::TraceurUtilisable())
        GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const DepartPartage& depart = DepartCinqVisites();
    ASSERT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();

    // The five sheets loaded once; each case starts from that base and that
    // reader.
    LecteurDemo lecteurModele;
    lecteurModele.ecrire(QStringLiteral("tla/identite.ini"), "[TLA]\r\nNoSerie=SN42\r\n");
    ExecutionCarvonel charge;
    ASSERT_TRUE(charge.partirDe(depart));
    ASSERT_EQ(charge.executer(QStringLiteral("TLA@") + charge.echange(), kCharger, kDateDemo), 0);
    const QByteArray baseChargee = charge.fichier(QStringLiteral("v_data3.mdb"));
    QStringList textes;
    for (int n = 1; n <= 5; ++n)
        textes << test::lireSql(
            charge.cheminEchange(QStringLiteral("v_data3.mdb")),
            QStringLiteral("SELECT FactFS FROM FACT_TLA WHERE No_Facture = '00000000%1'").arg(n));
    QMap<QString, QByteArray> memoire;
    for (const QString& nom : QDir(lecteurModele.chemin(QStringLiteral("tla"))).entryList(QDir::Files))
        memoire[QStringLiteral("tla/") + nom] = lecteurModele.lire(QStringLiteral("tla/") + nom);
    for (const QString& nom : QDir(lecteurModele.chemin(kPdT)).entryList(QDir::Files))
        memoire[kPdT + nom] = lecteurModele.lire(kPdT + nom);
    ASSERT_EQ(memoire.size(), 11);

    const auto sousTraceur = [](ExecutionCarvonel& run, const QStringList& enveloppe,
                                const QStringList& script) {
        run.envelopper(enveloppe + arrets::HorlogeFactice(kDateDemo));
        const int code = run.executer(QStringLiteral("TLA@") + run.echange(), script);
        run.envelopper({});
        return code;
    };
    struct Cas {
        LecteurDemo lecteur;
        ExecutionCarvonel run;
        explicit Cas(const QByteArray& base, const QMap<QString, QByteArray>& memoire) {
            run.ecrireFichier(QStringLiteral("v_data3.mdb"), base);
            for (auto it = memoire.begin(); it != memoire.end(); ++it)
                lecteur.ecrire(it.key(), it.value());
        }
    };

    QStringList lignes;
    {
        Cas modele(baseChargee, memoire);
        const QString journal = modele.run.cheminEchange(QStringLiteral("appels.log"));
        EXPECT_EQ(sousTraceur(modele.run, arrets::Traceur(journal, arrets::kAppelsStockage), kDecharger), 0);
        lignes = arrets::LireJournal(journal);
        ASSERT_EQ(test::lireSql(modele.run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                QStringLiteral("SELECT group_concat(StatutTLA) FROM FSE")),
                  QStringLiteral("2,2,2,2,2"));
    }
    // From the reader's first securing write to the end of the run.
    const int debut = arrets::Appel(lignes, QStringLiteral("/pdt/"));
    const int fin = static_cast<int>(lignes.size());
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    const QList<int> points = arrets::TirerPoints(debut, fin, graine, 30);
    std::cout << "[ arrêts ] déchargement TLA : " << points.size() << " cas sur " << fin - debut + 1
              << " appels, " << test::TexteGraine(graine) << std::endl;

    int validees = 0;
    for (const int point : points) {
        SCOPED_TRACE(QStringLiteral("arrêt à l'appel %1 (%2)")
                         .arg(point)
                         .arg(lignes.at(point - 1).left(100))
                         .toStdString());
        Cas c(baseChargee, memoire);
        EXPECT_EQ(sousTraceur(c.run, arrets::TueAu(lignes, point), kDecharger), -1) << "non arrêtée";
        const QString base = c.run.cheminEchange(QStringLiteral("v_data3.mdb"));
        validees +=
            test::lireSql(base, QStringLiteral("SELECT COUNT(*) FROM FSE WHERE StatutTLA = 2")) != u"0";
        // Invariant right after the kill, once the next run has replayed
        // what the killed one left: loaded with no text, or completed with
        // its text once.
        const auto verifier = [&](bool toutesCompletees) {
            const QString fac = cp1252::decoder(c.run.fichier(QStringLiteral("B_TLAPDT.FAC")));
            for (int n = 1; n <= 5; ++n) {
                const QString statut = test::lireSql(
                    base, QStringLiteral("SELECT StatutTLA FROM FSE WHERE No_Facture = '00000000%1'").arg(n));
                const qsizetype fois = fac.count(textes.at(n - 1));
                if (statut == u"2")
                    EXPECT_EQ(fois, 1) << "FSE " << n;
                else
                    EXPECT_TRUE(statut == u"4" && fois == 0 && !toutesCompletees)
                        << "FSE " << n << " état " << statut.toStdString() << ", texte " << fois << " fois";
            }
            EXPECT_EQ(fac.size(), [&] {
                qsizetype t = 0;
                for (int n = 1; n <= 5; ++n)
                    if (fac.contains(textes.at(n - 1))) t += textes.at(n - 1).size();
                return t;
            }()) << "rien d'autre dans B_TLAPDT.FAC";
        };
        EXPECT_EQ(c.run.executer(QStringLiteral("VER@") + c.run.echange(), {}, kDateDemo), 0);
        verifier(false);
        EXPECT_EQ(c.run.executer(QStringLiteral("TLA@") + c.run.echange(), kDecharger, kDateDemo), 0)
            << c.run.journal().join(u'\n').toStdString();
        verifier(true);
        EXPECT_TRUE(QDir(c.lecteur.chemin(kPdT)).entryList(QDir::Files).isEmpty());
    }
    std::cout << "[ arrêts ] déchargement TLA : " << validees << " arrêt(s) après la validation" << std::endl;
}

// The unloading of ten sheets made on the reader killed at chosen system
// calls, then the next run's replay and a TLA run: every sheet is still in
// the reader, or stored once with its invoice text in B_TLATLA.FAC exactly
// once; after the TLA run all are stored and the reader holds none.
TEST(LecteurPortableArrets, DechargementFeuillesLecteurInterrompu) {
    if (!QFile::exists(arrets::kHeureFactice) || !arrets::TraceurUtilisable())
        GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const DepartPartage& depart = Depart(QStringLiteral("cartes-lues-sage-femme"),
                                         [](ExecutionCarvonel& run) { return PreparerVisites(run, 0); });
    ASSERT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();

    // Pierre Durand met on a visit, and ten sheets made for him.
    LecteurDemo lecteurModele;
    lecteurModele.ecrire(QStringLiteral("tla/identite.ini"), "[TLA]\r\nNoSerie=SN42\r\n");
    const QString dossierPS = EcrirePraticienEtDurand(lecteurModele);
    QTemporaryDir travail;
    QStringList numeros;
    for (int n = 1; n <= 10; ++n) {
        numeros << QString::number(900000000 + n);
        feuilles::Feuille f = feuilles::UnActe();
        feuilles::G(f, 1110).champs[0] = numeros.last().toLatin1();
        ASSERT_NO_FATAL_FAILURE(GenererFeuille(lecteurModele, travail, f));
    }
    QMap<QString, QByteArray> memoire;
    for (const QString& dossier :
         {QStringLiteral("tla/"), dossierPS, dossierPS + "beneficiaires/", dossierPS + "tla/"})
        for (const QString& nom : QDir(lecteurModele.chemin(dossier)).entryList(QDir::Files))
            memoire[dossier + nom] = lecteurModele.lire(dossier + nom);
    ASSERT_EQ(memoire.size(), 13);

    const auto sousTraceur = [](ExecutionCarvonel& run, const QStringList& enveloppe) {
        run.envelopper(enveloppe + arrets::HorlogeFactice(kDateDemo));
        const int code = run.executer(QStringLiteral("TLA@") + run.echange(), kDecharger);
        run.envelopper({});
        return code;
    };
    struct Cas {
        LecteurDemo lecteur;
        ExecutionCarvonel run;
        Cas(const DepartPartage& depart, const QMap<QString, QByteArray>& memoire) {
            run.partirDe(depart);
            for (auto it = memoire.begin(); it != memoire.end(); ++it)
                lecteur.ecrire(it.key(), it.value());
        }
        QString sql(const QString& requete) const {
            return test::lireSql(run.cheminEchange(QStringLiteral("v_data3.mdb")), requete);
        }
    };

    QStringList lignes;
    {
        Cas modele(depart, memoire);
        const QString journal = modele.run.cheminEchange(QStringLiteral("appels.log"));
        EXPECT_EQ(sousTraceur(modele.run, arrets::Traceur(journal, arrets::kAppelsStockage)), 0)
            << modele.run.journal().join(u'\n').toStdString();
        lignes = arrets::LireJournal(journal);
        ASSERT_EQ(modele.sql(QStringLiteral("SELECT COUNT(*) FROM FSE WHERE StatutTLA = 3")),
                  QStringLiteral("10"))
            << modele.run.journal().join(u'\n').toStdString();
    }
    // From the erasing of the beneficiaries (the sheets' unloading follows)
    // to the end of the run.
    const int debut = arrets::Appel(lignes, QStringLiteral("beneficiaires/"));
    const int fin = static_cast<int>(lignes.size());
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    const QList<int> points = arrets::TirerPoints(debut, fin, graine, 30);
    std::cout << "[ arrêts ] feuilles du lecteur : " << points.size() << " cas sur " << fin - debut + 1
              << " appels, " << test::TexteGraine(graine) << std::endl;

    for (const int point : points) {
        SCOPED_TRACE(QStringLiteral("arrêt à l'appel %1 (%2)")
                         .arg(point)
                         .arg(lignes.at(point - 1).left(100))
                         .toStdString());
        Cas c(depart, memoire);
        EXPECT_EQ(sousTraceur(c.run, arrets::TueAu(lignes, point)), -1) << "non arrêtée";
        const auto verifier = [&](bool toutesStockees) {
            const QString fac = cp1252::decoder(c.run.fichier(QStringLiteral("B_TLATLA.FAC")));
            const QStringList restantes = QDir(c.lecteur.chemin(dossierPS + "tla/")).entryList(QDir::Files);
            for (const QString& n : numeros) {
                const QString statut =
                    c.sql(QStringLiteral("SELECT StatutTLA FROM FSE WHERE No_Facture = '%1'").arg(n));
                const qsizetype fois = fac.count(n + QStringLiteral("\r\n15/03/2026\r\n"));
                const bool dansLeLecteur = restantes.contains(n + QStringLiteral(".g72"));
                if (statut == u"3")
                    EXPECT_EQ(fois, 1) << "FSE " << n.toStdString();
                else
                    EXPECT_TRUE(dansLeLecteur && fois == 0 && !toutesStockees)
                        << "FSE " << n.toStdString() << " état " << statut.toStdString() << ", texte "
                        << fois;
            }
            EXPECT_EQ(fac.count(QStringLiteral("*FINFAC\r\n")),
                      fac.count(QStringLiteral("\r\n15/03/2026\r\n")));
            EXPECT_EQ(c.sql(QStringLiteral("SELECT COUNT(*) FROM FACT_TLA_ERRONEES")), QStringLiteral("0"));
        };
        EXPECT_EQ(c.run.executer(QStringLiteral("VER@") + c.run.echange(), {}, kDateDemo), 0);
        verifier(false);
        EXPECT_EQ(c.run.executer(QStringLiteral("TLA@") + c.run.echange(), kDecharger, kDateDemo), 0)
            << c.run.journal().join(u'\n').toStdString();
        verifier(true);
        EXPECT_TRUE(QDir(c.lecteur.chemin(dossierPS + "tla/")).entryList(QDir::Files).isEmpty());
    }
}
