// Whole runs of the care-sheet commands for what the host may rely on.
// Sheets refused when B_SFC.PAR is read: values past their bounds, acts that
// cannot be billed. And what the host reads after a run killed at a chosen
// system call (strace injects SIGKILL there): killed at start-up, a care-sheet run leaves its
// failure answer, never the previous success; killed anywhere while its
// sheet is stored, the next run tells the truth (the FSE stored ⇔ ERR0000
// and its B_SFC.FAC), and a host that tries the same sheet again gets the
// stored one, never a second FSE.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"
#include "support/Graine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

const QString kDate = QStringLiteral("2026-03-15 10:00:00");
const QString kSucces = QStringLiteral("ERR0000 Facture 1 Ok Mode Securisé\r\n");
const QStringList kScript = {QStringLiteral("Accident_DC_NON"), QStringLiteral("Liste_reglt=3\tValidation")};
using arrets::Appel;
using arrets::kAppelsStockage;
using arrets::kSansTraceur;
using arrets::NombrePoints;
using arrets::Tirage;

// Pierre Durand's sheet with one consultation.
QStringList Durand() {
    QStringList l = ParametresDurand();
    l[1] = QStringLiteral("C");
    return l;
}

struct FiabiliteFeuille : ::testing::Test {
    // The local base after LPS and DVF with the demo cards, made once.
    static QByteArray& base() {
        static QByteArray b;
        return b;
    }
    // strace installed and allowed to trace here.
    static bool traceurUtilisable() {
        return QFile::exists(arrets::kHeureFactice) && arrets::TraceurUtilisable();
    }
    static void SetUpTestSuite() {
        const DepartPartage& p = DepartCartesLues();
        if (p.erreur.isEmpty()) base() = p.base;
    }

    // The demo professional's and family's cards stay in the reader.
    LecteurDemo lecteur;
    std::unique_ptr<ExecutionCarvonel> run;

    void SetUp() override { ASSERT_FALSE(base().isEmpty()) << "préparation de la base (LPS, DVF) en échec"; }
    // A fresh exchange directory: the prepared base, Pierre Durand's sheet,
    // and what an earlier sheet left for the host.
    void nouvelEchange(const QStringList& lignes = Durand()) {
        run = std::make_unique<ExecutionCarvonel>();
        ASSERT_TRUE(run->ecrireFichier(QStringLiteral("v_data3.mdb"), base()));
        ASSERT_TRUE(run->ecrireFichier(
            QStringLiteral("B_SFC.PAR"),
            cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
        ASSERT_TRUE(
            run->ecrireFichier(QStringLiteral("B_SFC.REP"),
                               cp1252::encoder(QStringLiteral("ERR0000 Facture 77 Ok Mode Securisé\r\n"))));
        ASSERT_TRUE(run->ecrireFichier(QStringLiteral("B_SFC.FAC"), "000000077\r\n*FINFAC\r\n"));
    }
    // Under strace, the date is set by the time library preloaded in the
    // program alone (faketime would start it from a process of its own,
    // which strace's count of calls would take in).
    int executerSous(const QStringList& enveloppe, const QString& ligne,
                     const QStringList& script = kScript) {
        if (enveloppe.isEmpty()) return run->executer(ligne + u'@' + run->echange(), script, kDate);
        run->envelopper(enveloppe + arrets::HorlogeFactice(kDate));
        const int code = run->executer(ligne + u'@' + run->echange(), script);
        run->envelopper({});
        return code;
    }
    QString fichier(const QString& nom) const { return cp1252::decoder(run->fichier(nom)); }
    QString nombreDeFSE() const {
        return test::lireSql(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                             QStringLiteral("SELECT COUNT(*) FROM FSE"));
    }
    // The hidden files of a write and the bases' super-journals.
    QStringList restes() const {
        static const QRegularExpression kReste(QStringLiteral("^\\.B_|-mj[0-9A-Fa-f]+$"));
        QStringList r;
        for (const QString& nom : QDir(run->echange()).entryList(QDir::Files | QDir::Hidden))
            if (kReste.match(nom).hasMatch()) r << nom;
        return r;
    }
    // The system calls of `appels` a whole run makes (strace's log, one line
    // a call), the tracer's own lines left out.
    QStringList journalAppels(const QString& ligne, const QString& appels,
                              const QStringList& script = kScript) {
        const QString journal = run->cheminEchange(QStringLiteral("appels.log"));
        executerSous(arrets::Traceur(journal, appels), ligne, script);
        return arrets::LireJournal(journal);
    }
    static QStringList tueAu(const QStringList& lignes, int n) { return arrets::TueAu(lignes, n); }
};

} // namespace

// The disk syncs of a validated one-act sheet, the local base being the
// group base, the earlier sheet's answer removed first (the exchange
// directory synced once for it): docs/mesures.md states this figure.
TEST_F(FiabiliteFeuille, SynchronisationsDUneFeuille) {
    if (!traceurUtilisable()) GTEST_SKIP() << kSansTraceur;
    nouvelEchange();
    const QStringList lignes = journalAppels(QStringLiteral("SFC"), QStringLiteral("fsync,fdatasync"));
    ASSERT_TRUE(fichier(QStringLiteral("B_SFC.REP")).startsWith(QStringLiteral("ERR0000 Facture")))
        << fichier(QStringLiteral("B_SFC.REP")).toStdString();
    qsizetype synchronisations = 0;
    for (const QString& l : lignes)
        if (!l.contains(QStringLiteral("resumed>"))) ++synchronisations;
    EXPECT_EQ(synchronisations, 18) << lignes.join(u'\n').toStdString();
}

// Killed between the preliminary answer and the end of the start-up (the
// bases opened, read, marked in use): the earlier sheet's success is gone.
TEST_F(FiabiliteFeuille, ArretAuDemarrageNeLaissePasLeSuccesPrecedent) {
    if (!traceurUtilisable()) GTEST_SKIP() << kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    nouvelEchange();
    const QString appels = QStringLiteral("openat,rename,pwrite64,fsync");
    const QStringList lignes = journalAppels(QStringLiteral("SFC"), appels);
    // The preliminary answer renamed over B_SFC.REP, then the first look at
    // the care sheet's parameter file: the start-up lies between.
    const int reponse = Appel(lignes, QStringLiteral("B_SFC.REP\""));
    const int feuille = Appel(lignes, QStringLiteral("B_SFC.PAR"), reponse);
    ASSERT_GT(reponse, 0) << lignes.join(u'\n').toStdString();
    ASSERT_GT(feuille, reponse) << lignes.join(u'\n').toStdString();
    const QList<int> points = Tirage(reponse + 1, feuille - 1, NombrePoints(6), graine);
    std::cout << "[ arrêts ] démarrage : " << points.size() << " points sur " << feuille - reponse - 1 << ", "
              << test::TexteGraine(graine) << std::endl;
    for (int n : points) {
        SCOPED_TRACE(n);
        nouvelEchange();
        EXPECT_EQ(executerSous(tueAu(lignes, n), QStringLiteral("SFC")), -1) << "non arrêtée";
        EXPECT_EQ(fichier(QStringLiteral("B_SFC.REP")), QStringLiteral("ERR0999 Facture non validée\r\n"));
    }
}

// Killed while the preliminary answer replaces the earlier one: the earlier
// success is removed and the folder synced first, so every point from the
// removal to the renaming of the failure answer leaves nothing or the
// failure, never "Facture 77 Ok".
TEST_F(FiabiliteFeuille, ArretPendantLeRemplacementDeLaReponse) {
    if (!traceurUtilisable()) GTEST_SKIP() << kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    nouvelEchange();
    const QStringList lignes = journalAppels(QStringLiteral("SFC"), kAppelsStockage);
    const int retrait = Appel(lignes, QStringLiteral("/B_SFC.REP\")"));
    const int reponse = Appel(lignes, QStringLiteral("B_SFC.REP\""), retrait);
    ASSERT_GT(retrait, 0) << lignes.join(u'\n').toStdString();
    ASSERT_TRUE(lignes.at(retrait - 1).startsWith(QStringLiteral("unlink")))
        << lignes.at(retrait - 1).toStdString();
    ASSERT_GT(reponse, retrait) << lignes.join(u'\n').toStdString();
    const QList<int> points = Tirage(retrait + 1, reponse, NombrePoints(4), graine);
    std::cout << "[ arrêts ] remplacement : " << points.size() << " points sur " << reponse - retrait << ", "
              << test::TexteGraine(graine) << std::endl;
    for (int n : points) {
        SCOPED_TRACE(lignes.at(n - 1).toStdString());
        nouvelEchange();
        EXPECT_EQ(executerSous(tueAu(lignes, n), QStringLiteral("SFC")), -1) << "non arrêtée";
        const QString lu = fichier(QStringLiteral("B_SFC.REP"));
        EXPECT_TRUE(lu.isEmpty() || lu == QStringLiteral("ERR0999 Facture non validée\r\n"))
            << lu.toStdString();
    }
}

// Killed at any write of the bases or of the files once the storage began:
// after the host's next run of the same sheet, stored ⇔ ERR0000 and its
// B_SFC.FAC, one FSE at most, no leftover files.
TEST_F(FiabiliteFeuille, ArretPendantLeStockagePuisNouvelEssai) {
    if (!traceurUtilisable()) GTEST_SKIP() << kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    nouvelEchange();
    const QStringList lignes = journalAppels(QStringLiteral("SFC"), kAppelsStockage);
    ASSERT_EQ(fichier(QStringLiteral("B_SFC.REP")), kSucces);
    const QString facAttendu = fichier(QStringLiteral("B_SFC.FAC"));
    ASSERT_TRUE(facAttendu.startsWith(QStringLiteral("000000001\r\n"))) << facAttendu.toStdString();
    // From the preparation of what the host is to read (B_SFC.FAC under its
    // hidden name, just before the storage's transaction) to the end.
    const int debut = Appel(lignes, QStringLiteral("/.B_SFC.FAC."));
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    const int fin = static_cast<int>(lignes.size());
    const QList<int> points = Tirage(debut, fin, NombrePoints(8), graine);
    std::cout << "[ arrêts ] stockage : " << points.size() << " points sur " << fin - debut + 1 << ", "
              << test::TexteGraine(graine) << std::endl;
    int stockees = 0;
    int finies = 0;
    for (int n : points) {
        SCOPED_TRACE(n);
        nouvelEchange();
        EXPECT_EQ(executerSous(tueAu(lignes, n), QStringLiteral("SFC")), -1) << "non arrêtée";
        // A transaction the kill cut off leaves a journal that a reader
        // alone cannot undo: it is rolled back first, as the next run's
        // opening of the base would.
        ASSERT_TRUE(test::creerBase(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                                    {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        const QString apresArret = nombreDeFSE();
        ASSERT_TRUE(apresArret == u"0" || apresArret == u"1") << apresArret.toStdString();
        // Whatever the host reads now, it is no success of another sheet.
        const QString lu = fichier(QStringLiteral("B_SFC.REP"));
        EXPECT_TRUE(lu == kSucces || lu.startsWith(QStringLiteral("ERR0999 Facture non valid")))
            << lu.toStdString();
        if (lu == kSucces) {
            EXPECT_EQ(fichier(QStringLiteral("B_SFC.FAC")), facAttendu);
        }
        stockees += apresArret == u"1";
        // Killed past its end step (the bases closing): the run ended, its
        // answer is the host's, a later run is a new sheet.
        if (apresArret == u"1" && lu == kSucces &&
            test::lireSql(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                          QStringLiteral("SELECT COUNT(*) FROM FSE_A_PUBLIER")) == u"0") {
            ++finies;
            continue;
        }
        // The host tries the same sheet again; a stored one is answered at
        // once, without its window. A sheet not stored is made again (under
        // the next number when the killed run had reserved its own).
        const qsizetype dejaNotees = run->journal().size();
        executerSous({}, QStringLiteral("SFC"), apresArret == u"1" ? QStringList{} : kScript);
        EXPECT_EQ(nombreDeFSE(), QStringLiteral("1"));
        const QString numero = test::lireSql(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                                             QStringLiteral("SELECT No_Facture FROM FSE"));
        if (apresArret == u"1") {
            EXPECT_EQ(numero, QStringLiteral("000000001"));
            EXPECT_EQ(run->journal().mid(dejaNotees), QStringList())
                << "la feuille stockée n'est pas refaite";
        }
        EXPECT_EQ(fichier(QStringLiteral("B_SFC.REP")).toStdString(),
                  QStringLiteral("ERR0000 Facture %1 Ok Mode Securisé\r\n").arg(numero.toInt()).toStdString())
            << run->journal().join(u'\n').toStdString();
        EXPECT_EQ(fichier(QStringLiteral("B_SFC.FAC")), numero + facAttendu.mid(9));
        EXPECT_EQ(restes(), QStringList()) << "restes";
    }
    std::cout << "[ arrêts ] stockage : " << stockees << " FSE stockée(s) avant l'arrêt, dont " << finies
              << " après la fin de l'exécution" << std::endl;
}

// Refused when B_SFC.PAR is read, before a number is taken: the box and
// the answer say why, nothing is stored.
TEST_F(FiabiliteFeuille, FeuillesRefuseesALaLecture) {
    struct Cas {
        const char* nom;
        int ligne;
        QString valeur;
        const char* motif;
    };
    const QString actes201 = QStringList(201, QStringLiteral("C")).join(u'@');
    const Cas cas[] = {
        {"quantité nulle", 2, QStringLiteral("QT0@C"),
         "quantité nulle ou illisible QT0 dans la cotation pré-codée"},
        {"quantité nan", 2, QStringLiteral("C@QTnan@V"),
         "quantité nulle ou illisible QTnan dans la cotation pré-codée"},
        {"quantité inf", 2, QStringLiteral("QTinf@IK"),
         "quantité nulle ou illisible QTinf dans la cotation pré-codée"},
        {"quantité négative", 2, QStringLiteral("QT-1@C"),
         "quantité nulle ou illisible QT-1 dans la cotation pré-codée"},
        {"coefficient nul", 2, QStringLiteral("CF0@C"),
         "coefficient nul ou illisible CF0 dans la cotation pré-codée"},
        {"coefficient nan demi", 2, QStringLiteral("CFnan/2@C"),
         "coefficient nul ou illisible CFnan/2 dans la cotation pré-codée"},
        {"date de soins invalide", 2, QStringLiteral("DT31022026@C"),
         "date d'exécution invalide DT31022026 dans la cotation pré-codée"},
        {"date de soins illisible", 2, QStringLiteral("C@DTdemain@C"),
         "date d'exécution invalide DTdemain dans la cotation pré-codée"},
        {"201 actes", 2, actes201, "cotation pré-codée : La feuille comporte trop d'actes (200 au plus)"},
        {"nom de 100 000 caractères", 7, QString(100000, u'A'),
         "ligne 7 de B_SFC.PAR de plus de 255 caractères"},
        {"cotation trop longue", 2, QString(9000, u'C'), "ligne 2 de B_SFC.PAR de plus de 8000 caractères"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QStringList lignes = Durand();
        lignes[c.ligne - 1] = c.valeur;
        nouvelEchange(lignes);
        run->executer(QStringLiteral("SFC@") + run->echange(), {QStringLiteral("OK")}, kDate);
        const QString motif = QString::fromUtf8(c.motif);
        EXPECT_EQ(fichier(QStringLiteral("B_SFC.REP")),
                  QStringLiteral("ERR0999 Facture abandonnée, paramètre erroné ou manquant : ") + motif +
                      QStringLiteral("\r\n"));
        const QStringList journal = run->journal();
        ASSERT_FALSE(journal.isEmpty());
        EXPECT_TRUE(journal.first().contains(QStringLiteral("Paramètre manquant ou incorrect: ") + motif))
            << journal.join(u'\n').toStdString();
        EXPECT_EQ(nombreDeFSE(), QStringLiteral("0"));
        EXPECT_EQ(test::lireSql(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                                QStringLiteral("SELECT COUNT(*) FROM FSE_RESERVEES")),
                  QStringLiteral("0"));
    }
}

// The bound counts the lines the host wrote, each ended by CR LF.
TEST_F(FiabiliteFeuille, PlafondDesLignesDeB_SFC_PAR) {
    for (const int nombre : {222, 223}) {
        SCOPED_TRACE(nombre);
        QStringList lignes = Durand();
        while (lignes.size() < nombre)
            lignes << QStringLiteral("ENT");
        nouvelEchange(lignes);
        run->executer(QStringLiteral("SFC@") + run->echange(),
                      nombre == 222 ? QStringList() : QStringList{QStringLiteral("OK")}, kDate);
        EXPECT_EQ(fichier(QStringLiteral("B_SFC.REP")),
                  nombre == 222 ? QStringLiteral("ERR0999 Facture abandonnée\r\n")
                                : QStringLiteral("ERR0999 Facture abandonnée, paramètre erroné ou manquant : "
                                                 "B_SFC.PAR de plus de 222 lignes\r\n"));
    }
}

// A trailing quantity applies to no act and is ignored, as before; tags in
// small letters are tags.
TEST_F(FiabiliteFeuille, ValeursSansActeNeRefusentPas) {
    for (const char* cotation : {"C@QT0", "qt2@cf1.5@dt15032026@C@CF0"}) {
        SCOPED_TRACE(cotation);
        QStringList lignes = Durand();
        lignes[1] = QString::fromUtf8(cotation);
        nouvelEchange(lignes);
        run->executer(QStringLiteral("SFC@") + run->echange(), {}, kDate);
        EXPECT_EQ(fichier(QStringLiteral("B_SFC.REP")), QStringLiteral("ERR0999 Facture abandonnée\r\n"));
    }
}

// A storage failure's answer tells the host why the sheet is not stored:
// leaving the sheet afterwards keeps it (the cancel button, or the script
// running out).
TEST_F(FiabiliteFeuille, EchecDuStockageGardeSaReponseQuandOnQuitte) {
    for (const char* sortie : {"Annuler", ""}) {
        SCOPED_TRACE(sortie);
        nouvelEchange();
        QString erreur;
        ASSERT_TRUE(test::creerBase(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                                    {QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON FSE BEGIN "
                                                    "SELECT RAISE(ABORT, 'FSE refusée par la base'); END")},
                                    &erreur))
            << erreur.toStdString();
        QStringList script = kScript;
        script << QStringLiteral("OK");
        if (*sortie) script << QString::fromUtf8(sortie);
        run->executer(QStringLiteral("SFC@") + run->echange(), script, kDate);
        const QString lu = fichier(QStringLiteral("B_SFC.REP"));
        EXPECT_TRUE(lu.startsWith(QStringLiteral("ERR")) &&
                    lu.contains(QStringLiteral("Facture 1 non enregistrée : ")) &&
                    !lu.startsWith(QStringLiteral("ERR0000")))
            << lu.toStdString() << run->journal().join(u'\n').toStdString();
        EXPECT_EQ(nombreDeFSE(), QStringLiteral("0"));
        // The earlier sheet's data file, untouched.
        EXPECT_EQ(fichier(QStringLiteral("B_SFC.FAC")), QStringLiteral("000000077\r\n*FINFAC\r\n"));
        EXPECT_EQ(restes(), QStringList());
    }
}
