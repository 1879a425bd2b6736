// The export and a slip's marking killed at a chosen system call (strace
// injects SIGKILL there, e2e/ArretsTraces.h), then followed by the runs
// that come after: each journal line reaches the accounting program's file
// exactly once, also when another workstation appends equal records to it
// or the program takes it meanwhile, and a slip's payments are all marked
// or none. The points
// are drawn with a logged seed; CARVONEL_POINTS_ARRET gives their number.
#include "PosteExport.h"

#include "e2e/ArretsTraces.h"
#include "platform/db/VerrouUtilisation.h"
#include "support/Graine.h"

#include <QDir>
#include <QProcess>
#include <iostream>

namespace {

using test::detail;
using test::lireOctets;
using test::PosteExport;
namespace mp = mode_paiement;

const QString kProgramme = QStringLiteral(CARVONEL_RECETTES_ARRET);
constexpr int kPointsParDefaut = 30;

// The bases of a prepared folder, copied into a fresh one for each run.
struct Copie {
    QTemporaryDir dossier;
    explicit Copie(const QString& modele) {
        for (const QString& nom : QDir(modele).entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(modele + u'/' + nom, dossier.filePath(nom)));
    }
    QString sql(const QString& requete) const {
        return test::lireSql(dossier.filePath(kFichierBaseRecettes), requete);
    }
};

// The program's exit code, -1 when it was killed.
int Executer(const QString& dossier, const QString& action, const QStringList& enveloppe = {}) {
    QStringList commande = enveloppe + QStringList{kProgramme, dossier};
    if (!action.isEmpty()) commande << action;
    QProcess p;
    p.start(commande.first(), commande.mid(1));
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -2;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The calls of one whole run, and its exit code.
QStringList Journal(const QString& dossier, const QString& action, int& code) {
    QTemporaryDir travail;
    const QString journal = travail.filePath(QStringLiteral("appels.log"));
    QStringList traceur = arrets::Traceur(journal, arrets::kAppelsStockage);
    traceur.insert(1, QStringLiteral("-y"));
    code = Executer(dossier, action, traceur);
    return arrets::LireJournal(journal);
}

// The bases of a workstation whose journal holds a receipt and twelve
// payments (four modes, both currencies) for AG2035, whose folder is
// `cible`, prepared in `modele`.
bool PreparerModeleAG2035(const QString& modele, const QString& cible) {
    PosteExport p;
    p.choisir(export_compta::AG2035, CodeParametre::LogicielComptable);
    p.parametre(CodeParametre::RepertoireExportAG2035, cible);
    const std::int32_t a =
        p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
    QStringList journal = {LigneJournalRecette(a, p.recettes.feuilleSoinsPaiement, true)};
    const std::int16_t modes[] = {mp::Cheque, mp::CarteBancaire, mp::Especes, mp::TiersPayant};
    for (int i = 0; i < 12; ++i) {
        std::int32_t id = 0;
        journal << p.paiement(a,
                              detail(i % 3 ? "E" : "F", QByteArray::number(10 + i).constData(), modes[i % 4],
                                     QStringLiteral("PAYEUR %1").arg(i)),
                              id);
    }
    p.journaliser(journal);
    p.bases.espace.fermerTout();
    for (const QString& nom : QDir(p.dossier.path()).entryList(QDir::Files))
        if (!QFile::copy(p.dossier.filePath(nom), modele + u'/' + nom)) return false;
    return true;
}

// Killed during an export to AG2035, then exported again, and once more:
// the program's file holds each journal line once, as after a run that
// was never killed.
TEST(ArretsRecettes, ExportAG2035ChaqueLigneUneFois) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));

    QTemporaryDir modele;
    QTemporaryDir cible;
    ASSERT_TRUE(PreparerModeleAG2035(modele.path(), cible.path()));
    const QString fichier = cible.filePath(QStringLiteral("AG2035.AG"));

    Copie reference(modele.path());
    int code = -3;
    const QStringList lignes = Journal(reference.dossier.path(), QStringLiteral("exporter"), code);
    ASSERT_EQ(code, 0) << lignes.join(u'\n').toStdString();
    const QByteArray attendu = lireOctets(fichier);
    ASSERT_EQ(attendu.count("\r\n"), 12);
    const int debut = arrets::Appel(lignes, QStringLiteral("EXPORT.TMP"));
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    const int fin = static_cast<int>(lignes.size());

    const QList<int> points = arrets::TirerPoints(debut, fin, graine, kPointsParDefaut);
    std::cout << "[ arrêts ] export : " << points.size() << " cas sur " << fin - debut + 1 << " appels, "
              << test::TexteGraine(graine) << std::endl;
    for (int n : points) {
        SCOPED_TRACE(
            QStringLiteral("arrêt à l'appel %1 (%2)").arg(n).arg(lignes.at(n - 1).left(100)).toStdString());
        // The folder as the traced run found it: a lock file left by the
        // run before would spare an open, and every call counted after it
        // would be killed one call late (or, the last, never).
        QFile::remove(fichier);
        QFile::remove(db::VerrouUtilisation::cheminVerrou(fichier));
        Copie e(modele.path());
        EXPECT_EQ(Executer(e.dossier.path(), QStringLiteral("exporter"), arrets::TueAu(lignes, n)), -1)
            << "non arrêtée";
        EXPECT_EQ(Executer(e.dossier.path(), QStringLiteral("exporter")), 0);
        EXPECT_EQ(lireOctets(fichier), attendu);
        EXPECT_EQ(Executer(e.dossier.path(), QStringLiteral("exporter")), 0);
        EXPECT_EQ(lireOctets(fichier), attendu);
        EXPECT_FALSE(QFile::exists(e.dossier.filePath(kJournalExport)));
        EXPECT_FALSE(QFile::exists(e.dossier.filePath(QStringLiteral("EXPORT_EN_COURS.TMP"))));
    }
}

// The program's exit code and what it wrote on its standard output.
int ExecuterSortie(const QString& dossier, const QString& action, QString& sortie) {
    QProcess p;
    p.start(kProgramme, {dossier, action});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -2;
    }
    sortie = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Two workstations export equal records (the same payments) to one AG2035
// file. One is killed during its export; then the other exports, after
// the accounting program took the file (every second case) or not; then
// the killed one's next run replays its append. Each record reaches the
// program once from each workstation, counting what the program took; a
// record the replay cannot be sure of is said, and only that one may come
// a third time.
TEST(ArretsRecettes, ExportAG2035PartageAutrePosteEtFichierPris) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));

    QTemporaryDir modele;
    QTemporaryDir cible;
    const QString fichier = cible.filePath(QStringLiteral("AG2035.AG"));
    ASSERT_TRUE(PreparerModeleAG2035(modele.path(), cible.path()));
    Copie reference(modele.path());
    int code = -3;
    const QStringList lignes = Journal(reference.dossier.path(), QStringLiteral("exporter"), code);
    ASSERT_EQ(code, 0) << lignes.join(u'\n').toStdString();
    const QList<QByteArray> records = lireOctets(fichier).split('\n');
    ASSERT_EQ(records.size(), 13); // twelve records and what follows the last line end
    const int debut = arrets::Appel(lignes, QStringLiteral("EXPORT.TMP"));
    ASSERT_GT(debut, 0);
    const int fin = static_cast<int>(lignes.size());

    const QList<int> points = arrets::TirerPoints(debut, fin, graine, 16);
    std::cout << "[ arrêts ] export partagé : " << points.size() << " cas sur " << fin - debut + 1
              << " appels, " << test::TexteGraine(graine) << std::endl;
    int cas = 0;
    for (int n : points) {
        const bool pris = cas++ % 2 == 1;
        SCOPED_TRACE(QStringLiteral("arrêt à l'appel %1 (%2)%3")
                         .arg(n)
                         .arg(lignes.at(n - 1).left(100))
                         .arg(pris ? QStringLiteral(", fichier pris") : QString())
                         .toStdString());
        QFile::remove(fichier);
        QFile::remove(db::VerrouUtilisation::cheminVerrou(fichier));
        Copie tue(modele.path());
        Copie autre(modele.path());
        EXPECT_EQ(Executer(tue.dossier.path(), QStringLiteral("exporter"), arrets::TueAu(lignes, n)), -1)
            << "non arrêtée";
        QByteArray importe;
        if (pris && QFile::exists(fichier)) {
            importe = lireOctets(fichier);
            QFile f(fichier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        EXPECT_EQ(Executer(autre.dossier.path(), QStringLiteral("exporter")), 0);
        QString sortie;
        EXPECT_EQ(ExecuterSortie(tue.dossier.path(), QStringLiteral("exporter"), sortie), 0);
        const QByteArray tout = importe + lireOctets(fichier);
        for (int r = 0; r < 12; ++r) {
            const QByteArray record = records.at(r) + '\n';
            const bool doute = sortie.contains(QString::fromLatin1(records.at(r).trimmed()));
            const int fois = static_cast<int>(tout.count(record));
            EXPECT_TRUE(fois == 2 || (doute && fois == 3)) << "record " << r << " : " << fois << " fois\n"
                                                           << sortie.toStdString();
        }
        EXPECT_FALSE(QFile::exists(tue.dossier.filePath(QStringLiteral("EXPORT_EN_COURS.TMP"))));
    }
}

// Killed while a slip of 200 cheques is marked: afterwards, and after the
// next run, all of them are marked or none.
TEST(ArretsRecettes, BordereauToutOuRien) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));

    QTemporaryDir modele;
    {
        PosteExport p;
        const std::int32_t a =
            p.recette(QStringLiteral("00123"), QStringLiteral("DUPONT"), QStringLiteral("JEAN"), 0, "E");
        TransactionRecettes t(p.bases);
        for (int i = 0; i < 200; ++i) {
            std::int32_t id = 0;
            std::int32_t groupe = 0;
            EXPECT_TRUE(EnregistrerPaiement(
                p.recettes, p.bases, id, a,
                detail("E", "12", mp::Cheque, QStringLiteral("P%1").arg(i), QString::number(1000 + i)), {}, 0,
                groupe));
        }
        ASSERT_TRUE(t.valider().ok());
        p.bases.espace.fermerTout();
        for (const QString& nom : QDir(p.dossier.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(p.dossier.filePath(nom), modele.filePath(nom)));
    }
    const QString marques = QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE FlagBordereau <> 0");

    Copie reference(modele.path());
    int code = -3;
    const QStringList lignes = Journal(reference.dossier.path(), QStringLiteral("bordereau"), code);
    ASSERT_EQ(code, 0) << lignes.join(u'\n').toStdString();
    ASSERT_EQ(reference.sql(marques), QStringLiteral("200"));
    const int debut = arrets::Appel(lignes, kFichierBaseRecettes);
    ASSERT_GT(debut, 0) << lignes.join(u'\n').toStdString();
    const int fin = static_cast<int>(lignes.size());

    const QList<int> points = arrets::TirerPoints(debut, fin, graine, kPointsParDefaut);
    std::cout << "[ arrêts ] bordereau : " << points.size() << " cas sur " << fin - debut + 1 << " appels, "
              << test::TexteGraine(graine) << std::endl;
    int toutes = 0;
    for (int n : points) {
        SCOPED_TRACE(
            QStringLiteral("arrêt à l'appel %1 (%2)").arg(n).arg(lignes.at(n - 1).left(100)).toStdString());
        Copie e(modele.path());
        EXPECT_EQ(Executer(e.dossier.path(), QStringLiteral("bordereau"), arrets::TueAu(lignes, n)), -1)
            << "non arrêtée";
        EXPECT_EQ(Executer(e.dossier.path(), {}), 0);
        const QString apres = e.sql(marques);
        EXPECT_TRUE(apres == u"0" || apres == u"200") << apres.toStdString();
        toutes += apres == u"200";
    }
    std::cout << "[ arrêts ] bordereau : " << toutes << " marquage(s) validé(s) avant l'arrêt" << std::endl;
}

} // namespace
