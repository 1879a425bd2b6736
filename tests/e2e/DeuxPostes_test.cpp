// The billing loop across two workstations: two processes, each with its
// exchange directory and local base (its own counters), on one group base.
// Two CFL at once over lots waiting for a file (one given back for a new
// file, as the re-emission of unacknowledged lots does): each lot goes
// into one file and no file number is given twice for the emitter; two XMD
// at once over one teletransmission directory: each file goes out once;
// two TAB printing their invoice lists at once: each paper holds its own;
// an XMD killed once the mail server took the file, before the send is
// noted: the next run, on the other workstation, says the file may have
// gone and sends it again under the same subject and Message-ID. The
// rounds' start offsets and the kill points are drawn with a logged seed;
// CARVONEL_POINTS_ARRET gives the number of kill points (0: every one) and
// of rounds (0: ten).
#include "ArretsTraces.h"
#include "AssureurSimule.h"
#include "ExecutionCarvonel.h"
#include "FeuillesClonees.h"
#include "common/TableTravail.h"
#include "foundation/Cp1252.h"
#include "platform/messagerie/Module.h"
#include "returns/FichiersRetours.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"
#include "support/ServeurCups.h"
#include "support/ServeurMessagerie.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

namespace {

const QString kEmetteur = QStringLiteral("75101234500000");
const QString kOk = QStringLiteral("ComboListeEntree=Connexion par Réseau local\tButton_ok");
using test::ServeurMessagerie;

// How many rounds of runs at once: CARVONEL_POINTS_ARRET's number, ten for 0.
int Tours(int parDefaut) {
    const int n = arrets::NombrePoints(parDefaut);
    return n <= 0 ? 10 : n;
}

QByteArray Octets(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct DeuxPostes : ::testing::Test {
    LecteurDemo lecteur;
    std::unique_ptr<ExecutionCarvonel> postes[2];
    std::unique_ptr<QTemporaryDir> groupe;

    // A round stopped by a failure leaves no simulated network to the next
    // tests of the process.
    void TearDown() override { qunsetenv("CARVONEL_RESEAU_SIMULE"); }

    QString baseGroupe() const { return groupe->filePath(QStringLiteral("v_data3.mdb")); }
    QString lire(const QString& requete) const { return test::lireSql(baseGroupe(), requete); }
    bool ecrire(const QStringList& instructions) {
        QString m;
        const bool ok = test::creerBase(baseGroupe(), instructions, &m);
        EXPECT_TRUE(ok) << m.toStdString();
        return ok;
    }
    QString ligne(int p, const QString& commande) const {
        return commande + u'@' + postes[p]->echange() + QStringLiteral("@BASEREGROUP=") + groupe->path() +
               u'/';
    }
    QString reponse(int p, const char* nom) const {
        return cp1252::decoder(postes[p]->fichier(QString::fromLatin1(nom)));
    }
    QString journal(int p) const { return postes[p]->journal().join(u'\n'); }

    // Two workstations from the two validated sheets, the Internet network
    // set, no slip printed; the group base made from the first one's base.
    void nouveauxPostes() {
        groupe = std::make_unique<QTemporaryDir>();
        const DepartPartage& depart = DepartDeuxFeuilles();
        ASSERT_TRUE(depart.erreur.isEmpty()) << depart.erreur.toStdString();
        for (auto& p : postes) {
            p = std::make_unique<ExecutionCarvonel>();
            ASSERT_TRUE(p->partirDe(depart));
            ASSERT_FALSE(ParametrerTeletransmission(*p).isEmpty());
            p->ecrireParametre(51, QStringLiteral("0"));
        }
        ASSERT_TRUE(QFile::copy(postes[0]->cheminEchange(QStringLiteral("v_data3.mdb")), baseGroupe()));
    }

    // 60 sheets in January at 12,34 (AMO 10,00), 40 in February at 5,67
    // (AMO 5,00), the two sheets of March aside, and `autres` besides; the
    // first workstation's invoice list asks for January, the second's for
    // February, both printed to a file.
    void listesJanvierFevrier(const QStringList& autres = {}) {
        ASSERT_TRUE(test::CopierFeuille(baseGroupe(), QStringLiteral("000000001"), 1001, 60));
        ASSERT_TRUE(test::CopierFeuille(baseGroupe(), QStringLiteral("000000001"), 2001, 40));
        ASSERT_TRUE(ecrire(
            QStringList{
                QStringLiteral("UPDATE FSE SET \"Date Facture\" = '20260115', \"Montant Total\" = 123400, "
                               "\"Montant AMO\" = 100000, \"Montant AMC\" = 23400 WHERE No_Facture "
                               "BETWEEN '000001001' AND '000001060'"),
                QStringLiteral("UPDATE FSE SET \"Date Facture\" = '20260210', \"Montant Total\" = 56700, "
                               "\"Montant AMO\" = 50000, \"Montant AMC\" = 6700 WHERE No_Facture "
                               "BETWEEN '000002001' AND '000002040'")} +
            autres));
        const char* periodes[2] = {"01/01/2026\r\n31/01/2026\r\n", "01/02/2026\r\n28/02/2026\r\n"};
        for (int p = 0; p < 2; ++p) {
            postes[p]->ecrireParametre(63, QStringLiteral("FILE:"));
            ASSERT_TRUE(postes[p]->ecrireFichier(QStringLiteral("B_TAB.PAR"), periodes[p]));
        }
    }

    // Runs both lines at once, the second started `decalageMs` after the
    // first; their exit codes.
    std::pair<int, int> enMemeTemps(const QString& l0, const QStringList& s0, const QString& l1,
                                    const QStringList& s1, int decalageMs, const QString& date = kDateDemo) {
        int c0 = -2, c1 = -2;
        std::thread t0([&] { c0 = postes[0]->executer(l0, s0, date); });
        std::this_thread::sleep_for(std::chrono::milliseconds(decalageMs));
        std::thread t1([&] { c1 = postes[1]->executer(l1, s1, date); });
        t0.join();
        t1.join();
        return {c0, c1};
    }
};

// CFL's answers when it only makes files: Ok, then the transmission it goes
// on to left, and the returns processing after it.
const QStringList kScriptFichiers = {QStringLiteral("button_ok"), QStringLiteral("button_annuler"),
                                     QStringLiteral("button_annuler")};

} // namespace

// Lots wait for a file: the one of the two sheets, sent once and given
// back for a new file, and five more of other re-emission counts (a file
// each). Both workstations' file counters stand at the number the first
// file holds. Each round, two CFL at once: every lot ends in exactly one
// new file, a file no lot is in is never recorded, no temporary file is
// left, and no two files of the emitter share a number.
TEST_F(DeuxPostes, DeuxCFLUnLotDansUnFichierEtUnNumeroParFichier) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    nouveauxPostes();
    if (HasFatalFailure()) return;
    // The first file, made by the first workstation.
    postes[0]->executer(ligne(0, QStringLiteral("CFL")),
                        {QStringLiteral("button_ok"), QStringLiteral("Mpasse=1234\tBouton_Validation"),
                         QStringLiteral("button_annuler"), QStringLiteral("button_annuler")},
                        kDateDemo);
    ASSERT_TRUE(
        reponse(0, "B_CFL.REP").startsWith(QStringLiteral("ERR0000 1 Lot(s) Formaté(s) et 1 Fichier")))
        << reponse(0, "B_CFL.REP").toStdString() << journal(0).toStdString();
    ASSERT_EQ(lire(QStringLiteral("SELECT IdAuto || ':' || \"No Fichier\" FROM FICHIER_RSS")),
              QStringLiteral("1:000001"));
    // Given back for a new file, and five more lots waiting.
    QStringList lots = {QStringLiteral("UPDATE FSE_LOT SET Archive = 0, \"No Fichier\" = '000000', "
                                       "NbReemissions = 1 WHERE IDAuto = 1")};
    for (int id = 2; id <= 6; ++id)
        lots << QStringLiteral(
                    "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", Norme, \"Coordonées\", \"No "
                    "Emetteur lot\", Destinataire, \"Type Emetteur lot\", Regroupement, \"LOT "
                    "Facture\", Nombre_Facture, \"Date Transmission\", \"Date ARL\", \"Date ART\", "
                    "\"No Fichier\", Archive, NbReemissions, IDAuto, IDFichier) SELECT '%1', \"Date "
                    "Lot\", Norme, \"Coordonées\", \"No Emetteur lot\", Destinataire, \"Type "
                    "Emetteur lot\", Regroupement, \"LOT Facture\", 0, '00000000', '00000000', "
                    "'00000000', '000000', 0, %2, %2, 0 FROM FSE_LOT WHERE IDAuto = 1")
                    .arg(id, 3, 10, QLatin1Char('0'))
                    .arg(id);
    ASSERT_TRUE(ecrire(lots));
    const QByteArray depart = Octets(baseGroupe());
    const QString premier = postes[0]->cheminEchange(QStringLiteral("teletrans/F_000001.TXT"));
    const QByteArray premierFichier = Octets(premier);
    ASSERT_FALSE(premierFichier.isEmpty());

    QRandomGenerator gen(graine);
    const int tours = Tours(3);
    for (int tour = 0; tour < tours; ++tour) {
        const int decalage = static_cast<int>(gen.bounded(150));
        SCOPED_TRACE("tour " + std::to_string(tour) + ", décalage " + std::to_string(decalage) + " ms");
        // Back to the start: the lots waiting, both counters at 001.
        for (const QString& n : QDir(groupe->path()).entryList({QStringLiteral("v_data3.mdb*")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(groupe->filePath(n)));
        {
            QFile b(baseGroupe());
            ASSERT_TRUE(b.open(QIODevice::WriteOnly) && b.write(depart) == depart.size());
        }
        for (int p = 0; p < 2; ++p) {
            QDir t(postes[p]->cheminEchange(QStringLiteral("teletrans")));
            for (const QString& n : t.entryList(QDir::Files | QDir::Hidden))
                t.remove(n);
            postes[p]->ecrireParametre(14, QStringLiteral("001"));
        }
        {
            QFile f(premier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(premierFichier) == premierFichier.size());
        }
        enMemeTemps(ligne(0, QStringLiteral("CFL")), kScriptFichiers, ligne(1, QStringLiteral("CFL")),
                    kScriptFichiers, decalage);
        int faits = 0;
        std::cout << "[ tour " << tour << " ] décalage " << decalage << " ms :";
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p);
            const QString r = reponse(p, "B_CFL.REP");
            // A workstation may find every lot filed before it counts them.
            if (r.startsWith(QStringLiteral("ERR0801"))) continue;
            ASSERT_TRUE(r.startsWith(QStringLiteral("ERR0000 0 Lot(s) Formaté(s) et ")))
                << r.toStdString() << journal(p).toStdString();
            faits += r.section(u' ', 5, 5).toInt();
            std::cout << " poste " << p << " " << r.section(u' ', 5, 5).toInt() << " fichier(s)";
        }
        std::cout << std::endl;
        // Six files made in all, one per lot.
        EXPECT_EQ(faits, 6);
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM FSE_LOT WHERE Archive = 1 AND IDFichier > 1")),
                  QStringLiteral("6"));
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM FICHIER_RSS f WHERE NOT EXISTS (SELECT 1 FROM "
                                      "FSE_LOT l WHERE l.IDFichier = f.IdAuto) AND f.IdAuto > 1")),
                  QStringLiteral("0"));
        // The given-back lot's sheets under its first file and one new one.
        EXPECT_EQ(
            lire(QStringLiteral("SELECT count(DISTINCT IdFichier) FROM ETAT_TRANSMISSION WHERE IdLot = 1")),
            QStringLiteral("2"));
        // The files on the disks are the files recorded.
        QSet<QString> surDisque;
        for (int p = 0; p < 2; ++p) {
            const QDir t(postes[p]->cheminEchange(QStringLiteral("teletrans")));
            EXPECT_TRUE(t.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
            for (const QString& n : t.entryList({QStringLiteral("F_*.TXT")}, QDir::Files))
                surDisque << n;
        }
        EXPECT_EQ(surDisque.size(), 7);
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM FICHIER_RSS")), QStringLiteral("7"));
        // No number twice for the emitter, the first file's included.
        EXPECT_EQ(
            lire(QStringLiteral("SELECT count(DISTINCT CAST(\"No Fichier\" AS INTEGER)) FROM FICHIER_RSS")),
            QStringLiteral("7"))
            << lire(QStringLiteral(
                        "SELECT group_concat(IdAuto || ':' || \"No Fichier\", ' ') FROM FICHIER_RSS"))
                   .toStdString();
    }
}

// Twelve files wait in one teletransmission directory that both
// workstations name; each round, two XMD at once over it through the
// simulated network: each file is delivered once and stamped, and no claim
// is left beside the files.
TEST_F(DeuxPostes, DeuxXMDUnDossierChaqueFichierEnvoyeUneFois) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    constexpr int kFichiers = 12;
    QRandomGenerator gen(graine);
    const int tours = Tours(2);
    for (int tour = 0; tour < tours; ++tour) {
        const int decalage = static_cast<int>(gen.bounded(200));
        SCOPED_TRACE("tour " + std::to_string(tour) + ", décalage " + std::to_string(decalage) + " ms");
        nouveauxPostes();
        if (HasFatalFailure()) return;
        QTemporaryDir reseau;
        qputenv("CARVONEL_RESEAU_SIMULE", QFile::encodeName(reseau.path()));
        const QString dossier = groupe->filePath(QStringLiteral("teletrans")) + u'/';
        ASSERT_TRUE(QDir().mkpath(dossier));
        for (auto& p : postes)
            p->ecrireParametre(33, dossier);
        QStringList instructions;
        for (int id = 1; id <= kFichiers; ++id) {
            const QString nom = QStringLiteral("F_%1.TXT").arg(id, 6, 10, QLatin1Char('0'));
            QFile f(dossier + nom);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(("00000" + kEmetteur.toLatin1() + " fichier " + QByteArray::number(id))
                        .leftJustified(384, '.'));
            instructions << QStringLiteral(
                                "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", "
                                "Nombre_Facture, Destinataire, ModeFichier, \"Date Emission\", "
                                "\"Heure Emission\") VALUES (%1, '%2', '%1', 2, '01751', 0, "
                                "'00000000', '00:00')")
                                .arg(id)
                                .arg(nom)
                         << QStringLiteral(
                                "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, "
                                "\"No Emetteur lot\") VALUES ('%1', '20260315', %2, %2, '%3')")
                                .arg(id, 3, 10, QLatin1Char('0'))
                                .arg(id)
                                .arg(kEmetteur);
        }
        ASSERT_TRUE(ecrire(instructions));
        const QStringList script = {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")};
        enMemeTemps(ligne(0, QStringLiteral("XMD")), script, ligne(1, QStringLiteral("XMD")), script,
                    decalage);
        qunsetenv("CARVONEL_RESEAU_SIMULE");
        const QStringList livraisons =
            QDir(reseau.filePath(QStringLiteral("envoyes"))).entryList(QDir::Files);
        for (int id = 1; id <= kFichiers; ++id) {
            SCOPED_TRACE(id);
            const QString nom = QStringLiteral("F_%1.TXT").arg(id, 6, 10, QLatin1Char('0'));
            int n = 0;
            for (const QString& l : livraisons)
                n += l.endsWith(u'_' + nom);
            EXPECT_EQ(n, 1) << livraisons.join(u' ').toStdString();
            EXPECT_EQ(
                lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE IdAuto = %1").arg(id)),
                QStringLiteral("20260315"));
            EXPECT_FALSE(QFile::exists(dossier + nom));
        }
        EXPECT_TRUE(QDir(dossier).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty())
            << QDir(dossier).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
        std::cout << "[ tour " << tour << " ] décalage " << decalage << " ms :";
        for (int p = 0; p < 2; ++p) {
            EXPECT_TRUE(
                reponse(p, "B_XMD.REP").startsWith(QStringLiteral("ERR0000 Rapport Teletransmission")))
                << reponse(p, "B_XMD.REP").toStdString() << journal(p).toStdString();
            std::cout << " poste " << p << " " << reponse(p, "B_XMD.REP").count(QStringLiteral(" : Ok"))
                      << " envoi(s)";
        }
        std::cout << std::endl;
    }
}

// Through the tests' mail servers: one file waits in the directory both
// workstations name. The first workstation's XMD is killed once the server
// has taken the file, before the send is noted (the first write of its
// record), then at points drawn from its SMTP connection to its end. The
// second workstation's XMD then ends the work: the file stamped once, every
// copy the insurer got under one subject and one Message-ID, the one
// stamped; a second copy only with "a peut-être déjà été transmis" in its
// report.
TEST(TransmissionMessagerie, DeuxPostesEnvoiInterrompuRepartSousLeMemeSujet) {
    ServeurMessagerie& serveur = ServeurMessagerie::partage(false);
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    if (!arrets::TraceurUtilisable() || !QFile::exists(arrets::kHeureFactice))
        GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QStringList script = {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")};
    const QStringList heure = arrets::HorlogeFactice(QStringLiteral("2026-03-15 10:00:00"));
    std::unique_ptr<ExecutionCarvonel> postes[2];
    std::unique_ptr<QTemporaryDir> groupe;
    QString dossier;
    const QString nom = QStringLiteral("F_000001.TXT");
    const auto lire = [&](const QString& requete) {
        return test::lireSql(groupe->filePath(QStringLiteral("v_data3.mdb")), requete);
    };
    const auto preparer = [&] {
        serveur.vider(ServeurMessagerie::kPoste);
        serveur.vider(ServeurMessagerie::kAssureur);
        groupe = std::make_unique<QTemporaryDir>();
        dossier = groupe->filePath(QStringLiteral("teletrans")) + u'/';
        QDir().mkpath(dossier);
        for (auto& p : postes) {
            p = std::make_unique<ExecutionCarvonel>();
            QString m;
            EXPECT_TRUE(ParametrerPosteEmetteur(*p, kEmetteur, dossier, &m)) << m.toStdString();
            EXPECT_TRUE(p->ecrireFichier(
                QStringLiteral("VIT_APP.INI"),
                cp1252::encoder(test::IniMessageriePoste(serveur, QStringLiteral("INTERNET")))));
        }
        QString m;
        const QString base = groupe->filePath(QStringLiteral("v_data3.mdb"));
        EXPECT_TRUE(QFile::copy(postes[0]->cheminEchange(QStringLiteral("v_data3.mdb")), base));
        EXPECT_TRUE(test::creerBase(
            base,
            {QStringLiteral(
                 "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", Nombre_Facture, "
                 "Destinataire, ModeFichier, \"Date Emission\") VALUES (1, 'F_000001.TXT', '1', 2, "
                 "'01751', 0, '00000000')"),
             QStringLiteral(
                 "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier) VALUES ('001', "
                 "'20260315', 1, 1)")},
            &m))
            << m.toStdString();
        QFile f(dossier + nom);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("00000" + kEmetteur.toLatin1() + " fichier 1").leftJustified(384, '.'));
    };
    const auto xmd = [&](int p, const QStringList& enveloppe) {
        postes[p]->envelopper(enveloppe.isEmpty() ? enveloppe : enveloppe + heure);
        const int code = postes[p]->executer(
            QStringLiteral("XMD@") + postes[p]->echange() + QStringLiteral("@BASEREGROUP=") + groupe->path() +
                u'/',
            script, enveloppe.isEmpty() ? QStringLiteral("2026-03-15 10:00:00") : QString());
        postes[p]->envelopper({});
        return code;
    };

    preparer();
    const QString log = postes[0]->cheminEchange(QStringLiteral("appels.log"));
    xmd(0, arrets::TraceurFils(
               log, QStringLiteral("connect,sendto,write,openat,linkat,rename,unlink,fsync,pwrite64")));
    ASSERT_EQ(serveur.attendre(ServeurMessagerie::kAssureur, 1), 1)
        << cp1252::decoder(postes[0]->fichier(QStringLiteral("B_XMD.REP"))).toStdString();
    // The traced run's folders, where each killed run's own lie.
    const auto dossiers = [&] { return QStringList{groupe->path(), postes[0]->echange()}; };
    arrets::ArretsNommes arretsNommes(arrets::LireJournalFils(log), dossiers(), true);
    const QStringList& lignes = arretsNommes.lignes();
    // The server took the file: the send's record is the next write, put in
    // place by a renaming: killed on entering it, the run leaves no record.
    const int note = arrets::Appel(lignes, QStringLiteral("/.") + nom + QStringLiteral(".envoi\""),
                                   arrets::Appel(lignes, u'.' + nom + QStringLiteral(".envoi")));
    ASSERT_GT(note, 0);
    // From the SMTP connection (the last connect to the loopback before the note) on.
    int debut = 0;
    for (int i = 0; i < note; ++i)
        if (lignes.at(i).startsWith(u"connect(") && lignes.at(i).contains(u"127.0.0.1")) debut = i + 1;
    ASSERT_GT(debut, 0);
    QList<int> points =
        arrets::TirerPointsDuProgramme(lignes, debut, static_cast<int>(lignes.size()), graine, 2);
    if (!points.contains(note)) points.prepend(note);
    std::cout << "[ arrêts ] deux postes : " << points.size() << " points sur " << lignes.size() - debut + 1
              << ", " << test::TexteGraine(graine) << std::endl;
    for (int n : points) {
        SCOPED_TRACE(lignes.at(n - 1).toStdString());
        preparer();
        EXPECT_EQ(xmd(0, arretsNommes.tuer(n, dossiers())), -1) << "non arrêtée";
        const QString tue = arretsNommes.tue();
        // The note's point is meant: the run is killed on the renaming that
        // puts the record in place, not on a call before or after it.
        if (n == note) {
            EXPECT_TRUE(tue.startsWith(lignes.at(n - 1).section(u'(', 0, 0) + u'(') &&
                        tue.contains(QStringLiteral("/.") + nom + QStringLiteral(".envoi\"")))
                << tue.toStdString();
        }
        // What the killed run handed to the server is delivered before the
        // second workstation runs, and all it handed in before the count.
        EXPECT_TRUE(serveur.attendreLivraisons());
        const int avant = static_cast<int>(serveur.lireBoite(ServeurMessagerie::kAssureur).size());
        xmd(1, {});
        const QString rapport = cp1252::decoder(postes[1]->fichier(QStringLiteral("B_XMD.REP")));
        EXPECT_NE(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE IdAuto = 1")),
                  QStringLiteral("00000000"))
            << rapport.toStdString();
        EXPECT_TRUE(serveur.attendreLivraisons());
        const QList<QByteArray> recus = serveur.lireBoite(ServeurMessagerie::kAssureur);
        ASSERT_GE(recus.size(), 1);
        ASSERT_LE(recus.size(), 2);
        QSet<QString> sujets, ids;
        for (const QByteArray& brut : recus) {
            sujets << messagerie::LireMessage(brut).sujet;
            for (const QByteArray& l : brut.split('\n'))
                if (l.toLower().startsWith("message-id:")) ids << QString::fromLatin1(l.mid(11).trimmed());
        }
        EXPECT_EQ(sujets.size(), 1);
        EXPECT_EQ(ids.size(), 1);
        EXPECT_EQ(lire(QStringLiteral("SELECT Info_Messagerie FROM FICHIER_RSS WHERE IdAuto = 1")),
                  *sujets.begin());
        const bool peutEtre = rapport.contains(QStringLiteral("a peut-être déjà été transmis"));
        if (recus.size() == 2) {
            EXPECT_TRUE(peutEtre) << rapport.toStdString();
        }
        if (n == note) {
            EXPECT_EQ(avant, 1);
            EXPECT_EQ(recus.size(), 2);
            EXPECT_TRUE(peutEtre) << rapport.toStdString();
        }
        EXPECT_TRUE(QDir(dossier)
                        .entryList({QStringLiteral(".*.intention"), QStringLiteral(".*.envoi")},
                                   QDir::Files | QDir::Hidden)
                        .isEmpty())
            << QDir(dossier).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    }
}

// Through the tests' mail servers: two workstations read one mailbox (the
// practice's one login) into one teletransmission directory on one group
// base, at the same time, over the Internet mail path and over the Wanadoo
// Santé library (network 4); in the second round of each the first one
// pauses after some of its calls (the Internet path after each disk sync,
// its commits among them; the library's path after a call drawn with the
// logged seed among those at its shared names). The mailbox holds a payment
// return, a rejection return and two file rejection service messages: each
// return is stored and applied once, each service message stored once, the
// B_XMD.FAC lines written once in all (on one workstation or the other, not
// both), the mailbox emptied, no run's temporary file left, and neither
// workstation reports a failure to store.
TEST(TransmissionMessagerie, DeuxPostesUneBoiteChaqueRetourUneFois) {
    ServeurMessagerie& serveur = ServeurMessagerie::partage(false);
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    const bool traceur = arrets::TraceurUtilisable() && QFile::exists(arrets::kHeureFactice);
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator gen(graine);
    const QStringList script = {kOk, QStringLiteral("button_annuler"), QStringLiteral("button_annuler")};
    const QString date = QStringLiteral("2026-03-15 10:00:00");
    const auto retour = [](const char* type, const char* description, const QByteArray& octets) {
        return "From: assureur@carvonel.test\r\nTo: poste@carvonel.test\r\nSubject: SV/" +
               kEmetteur.toLatin1() + "/" + type +
               "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
               "Content-Type: application/EDI-consent; name=RET.TXT\r\nContent-Transfer-Encoding: "
               "base64\r\nContent-Description: " +
               QByteArray(description) + "\r\n\r\n" + octets.toBase64() + "\r\n--b--\r\n";
    };
    for (int tour = 0; tour < 4; ++tour) {
        const bool ws = tour >= 2;
        const bool pause = tour % 2 == 1;
        const QString appel = !ws ? QStringLiteral("fsync")
                                  : QStringList{QStringLiteral("link"), QStringLiteral("unlink"),
                                                QStringLiteral("rename"), QStringLiteral("fsync")}
                                        .at(gen.bounded(4));
        const int duree = !ws ? 300000 : 100000 + static_cast<int>(gen.bounded(400000));
        SCOPED_TRACE("tour " + std::to_string(tour) + (ws ? " WS" : " Internet") +
                     (pause ? " pause " + appel.toStdString() + " " + std::to_string(duree) + "us" : ""));
        if (pause && !traceur) continue;
        serveur.vider(ServeurMessagerie::kPoste);
        serveur.vider(ServeurMessagerie::kAssureur);
        QTemporaryDir groupe;
        const QString dossier = groupe.filePath(QStringLiteral("teletrans")) + u'/';
        ASSERT_TRUE(QDir().mkpath(dossier));
        std::unique_ptr<ExecutionCarvonel> postes[2];
        for (auto& p : postes) {
            p = std::make_unique<ExecutionCarvonel>();
            QString m;
            ASSERT_TRUE(ParametrerPosteEmetteur(*p, kEmetteur, dossier, &m)) << m.toStdString();
            if (ws) p->ecrireParametre(2, QStringLiteral("4"));
            ASSERT_TRUE(p->ecrireFichier(
                ws ? QStringLiteral("VIT_WS.INI") : QStringLiteral("VIT_APP.INI"),
                cp1252::encoder(test::IniMessageriePoste(serveur, ws ? QStringLiteral("WANADOO-SANTE")
                                                                     : QStringLiteral("INTERNET")))));
        }
        const QString base = groupe.filePath(QStringLiteral("v_data3.mdb"));
        ASSERT_TRUE(QFile::copy(postes[0]->cheminEchange(QStringLiteral("v_data3.mdb")), base));
        QString m;
        ASSERT_TRUE(test::creerBase(base,
                                    {QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto) "
                                                    "VALUES ('007', '20260315', 41)")},
                                    &m))
            << m.toStdString();
        ASSERT_TRUE(serveur.deposer(ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste,
                                    retour("RSP/00000/531", "RSP/NOEMIE", fichiers::FichierRSP())));
        ASSERT_TRUE(serveur.deposer(ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste,
                                    retour("RSP/00000/900", "RSP/NOEMIE", fichiers::FichierRejets())));
        ASSERT_TRUE(serveur.deposer(
            ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste,
            retour("SERVICE/00001/2101", "SERVICE/REJET_FICHIER", "Fichier 00001 rejete (code 2101)")));
        ASSERT_TRUE(serveur.deposer(
            ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste,
            retour("SERVICE/00002/2101", "SERVICE/REJET_FICHIER", "Fichier 00002 rejete (code 2101)")));
        ASSERT_EQ(serveur.attendre(ServeurMessagerie::kPoste, 4), 4);
        const auto ligne = [&](int p) {
            return QStringLiteral("XMD@") + postes[p]->echange() + QStringLiteral("@BASEREGROUP=") +
                   groupe.path() + u'/';
        };
        if (pause)
            postes[0]->envelopper(
                QStringList{QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                            QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                            QStringLiteral("trace=") + appel, QStringLiteral("-e"),
                            QStringLiteral("inject=%1:delay_exit=%2").arg(appel).arg(duree)} +
                arrets::HorlogeFactice(date));
        std::thread t0([&] { postes[0]->executer(ligne(0), script, pause ? QString() : date); });
        std::thread t1([&] { postes[1]->executer(ligne(1), script, date); });
        t0.join();
        t1.join();
        postes[0]->envelopper({});
        const auto lire = [&](const QString& requete) { return test::lireSql(base, requete); };
        const QString journaux = postes[0]->journal().join(u'\n') + u'\n' + postes[1]->journal().join(u'\n');
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("2"))
            << journaux.toStdString();
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM NOEMIE")), QStringLiteral("1"));
        EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(ContenuFichier, '|') FROM (SELECT ContenuFichier "
                                      "FROM FICHIERS_MESSAGES_SERVICE ORDER BY ContenuFichier)")),
                  QStringLiteral("Fichier 00001 rejete (code 2101)|Fichier 00002 rejete (code 2101)"));
        QStringList lignes;
        for (auto& p : postes)
            lignes += cp1252::decoder(p->fichier(QStringLiteral("B_XMD.FAC")))
                          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(lignes.size(), 3) << lignes.join(u'|').toStdString();
        EXPECT_EQ(QSet<QString>(lignes.begin(), lignes.end()).size(), lignes.size())
            << lignes.join(u'|').toStdString();
        EXPECT_TRUE(serveur.lireBoite(ServeurMessagerie::kPoste).isEmpty());
        EXPECT_TRUE(QDir(dossier).entryList({QStringLiteral("*.RET")}, QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(dossier).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty())
            << QDir(dossier).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
        // Nor any run's download folder.
        const QStringList caches = QDir(dossier).entryList(
            {QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(caches.isEmpty()) << caches.join(u' ').toStdString();
        for (auto& p : postes) {
            const QString rep = cp1252::decoder(p->fichier(QStringLiteral("B_XMD.REP")));
            EXPECT_FALSE(rep.contains(QStringLiteral("Anomalie")) ||
                         rep.contains(QStringLiteral("impossible")))
                << rep.toStdString();
        }
    }
}

// Two workstations print the dashboard's invoice list at the same time,
// one January's sheets, the other February's: each paper holds its own
// invoices and totals only, and no run's rows are left in the shared work
// table. A few rounds at different start offsets.
TEST_F(DeuxPostes, DeuxListesDeFacturesEnMemeTempsChacuneLaSienne) {
    nouveauxPostes();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(listesJanvierFevrier());
    struct Attendu {
        const char* factures;
        const char* totaux;
        const char* premiere;
        const char* autre;
    };
    const Attendu attendus[2] = {{"60 facture(s) 740,40 600,00 140,40", "740,40", "000001001", "000002001"},
                                 {"40 facture(s) 226,80 200,00 26,80", "226,80", "000002040", "000001060"}};
    for (const int decalage : {0, 30, 120}) {
        SCOPED_TRACE(decalage);
        QStringList scripts[2];
        for (int p = 0; p < 2; ++p) {
            QFile::remove(postes[p]->cheminEchange(QStringLiteral("liste.pdf")));
            scripts[p] = {QStringLiteral("Liste_Facture=0\tmnu_imp_liste"),
                          postes[p]->cheminEchange(QStringLiteral("liste.pdf")), QStringLiteral("bt_quit")};
        }
        const auto [c0, c1] = enMemeTemps(ligne(0, QStringLiteral("TAB")), scripts[0],
                                          ligne(1, QStringLiteral("TAB")), scripts[1], decalage);
        EXPECT_EQ(c0, 0) << journal(0).toStdString();
        EXPECT_EQ(c1, 0) << journal(1).toStdString();
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p);
            const QString texte =
                test::textePdf(postes[p]->cheminEchange(QStringLiteral("liste.pdf"))).simplified();
            EXPECT_TRUE(texte.contains(QString::fromLatin1(attendus[p].factures))) << texte.toStdString();
            EXPECT_TRUE(texte.contains(QString::fromLatin1(attendus[p].premiere))) << texte.toStdString();
            EXPECT_FALSE(texte.contains(QString::fromLatin1(attendus[p].autre))) << texte.toStdString();
            EXPECT_FALSE(texte.contains(QString::fromLatin1(attendus[1 - p].totaux))) << texte.toStdString();
        }
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM LISTE_FSE")), QStringLiteral("0"));
    }
}

// A run killed in the middle of its invoice list (as it opens the PDF it
// prints to, its rows written) leaves them in the shared work table; the
// other workstation's list, on this machine, removes them and prints its
// own invoices and totals only. The rows of a run still going (this test's
// process) and of another machine stay.
TEST_F(DeuxPostes, ListeTueeSesLignesRetireesParLaSuivante) {
    if (!arrets::TraceurUtilisable() || !QFile::exists(arrets::kHeureFactice))
        GTEST_SKIP() << arrets::kSansTraceur;
    nouveauxPostes();
    if (HasFatalFailure()) return;
    const QString vivant = CleRunTravail();
    const QString ailleurs = (vivant.startsWith(QStringLiteral("00000000.")) ? QStringLiteral("00000001")
                                                                             : QStringLiteral("00000000")) +
                             QStringLiteral(".1.1.0");
    ASSERT_NO_FATAL_FAILURE(listesJanvierFevrier(
        {QStringLiteral("INSERT INTO LISTE_FSE (No_Facture, \"Montant Total\", Edition) VALUES "
                        "('000009001', 10000, '%1'), ('000009002', 20000, '%2')")
             .arg(vivant, ailleurs)}));
    QString pdf[2];
    for (int p = 0; p < 2; ++p)
        pdf[p] = postes[p]->cheminEchange(QStringLiteral("liste.pdf"));
    const auto script = [&](int p) {
        return QStringList{QStringLiteral("Liste_Facture=0\tmnu_imp_liste"), pdf[p],
                           QStringLiteral("bt_quit")};
    };
    const auto lignesDe = [&](const QString& cle) {
        return lire(QStringLiteral("SELECT count(*) FROM LISTE_FSE WHERE Edition = '%1'").arg(cle));
    };

    // Killed at its first call that names its PDF (the rows are written by
    // then): January's 60 rows stay.
    postes[0]->envelopper(QStringList{QStringLiteral("strace"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                      QStringLiteral("/dev/null"), QStringLiteral("-P"), pdf[0],
                                      QStringLiteral("-e"), QStringLiteral("trace=%file"),
                                      QStringLiteral("-e"),
                                      QStringLiteral("inject=%file:signal=KILL:when=1")} +
                          arrets::SansFuitesSousTrace() + arrets::HorlogeFactice(kDateDemo));
    EXPECT_EQ(postes[0]->executer(ligne(0, QStringLiteral("TAB")), script(0)), -1) << "non arrêtée";
    postes[0]->envelopper({});
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) || ' ' || sum(\"Montant Total\") FROM LISTE_FSE WHERE "
                                  "Edition NOT IN ('%1', '%2')")
                       .arg(vivant, ailleurs)),
              QStringLiteral("60 7404000"));

    EXPECT_EQ(postes[1]->executer(ligne(1, QStringLiteral("TAB")), script(1), kDateDemo), 0)
        << journal(1).toStdString();
    const QString texte = test::textePdf(pdf[1]).simplified();
    EXPECT_TRUE(texte.contains(QStringLiteral("40 facture(s) 226,80 200,00 26,80"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("000002040"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("000001001")) || texte.contains(QStringLiteral("000009001")) ||
                 texte.contains(QStringLiteral("740,40")))
        << texte.toStdString();
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(No_Facture) FROM (SELECT No_Facture FROM LISTE_FSE "
                                  "ORDER BY No_Facture)")),
              QStringLiteral("000009001,000009002"));
    EXPECT_EQ(lignesDe(vivant), QStringLiteral("1"));
    EXPECT_EQ(lignesDe(ailleurs), QStringLiteral("1"));
}

// How this test process can start a run in a process space of its own
// (its own process numbers and /proc, as in a container), and in a host
// name of its own: as root, or through a user namespace; empty when the
// system allows neither.
std::pair<QStringList, QStringList> EspacesAPart() {
    for (const QString& utilisateur : {QString(), QStringLiteral("-r")}) {
        QStringList processus = {QStringLiteral("unshare"), QStringLiteral("--kill-child"),
                                 QStringLiteral("-p"), QStringLiteral("--mount-proc")};
        QStringList nom = {QStringLiteral("unshare"), QStringLiteral("-u")};
        if (!utilisateur.isEmpty()) {
            processus.insert(1, utilisateur);
            nom.insert(1, utilisateur);
        }
        QProcess p;
        p.start(processus.first(), processus.mid(1) + nom + QStringList{QStringLiteral("true")});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return {processus, nom};
    }
    return {};
}

// Two workstations of one host name, with a dot, accents and 37
// characters: one in a process space of its own (a container, a machine
// cloned with its name) prints January's invoice list and is held at its
// paper, its rows written; the other prints February's meanwhile. Neither
// takes the other's rows for a dead run's (the held run's process number
// means nothing to the other, whose /proc shows another process under it):
// each paper holds its own invoices and totals, no temporary is left.
TEST_F(DeuxPostes, MemeNomAutreEspaceChaqueListeLaSienne) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const auto [espace, uts] = EspacesAPart();
    if (espace.isEmpty()) GTEST_SKIP() << "unshare ne peut pas créer d'espace de processus ici";
    nouveauxPostes();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(listesJanvierFevrier());
    QString pdf[2];
    for (int p = 0; p < 2; ++p)
        pdf[p] = postes[p]->cheminEchange(QStringLiteral("liste.pdf"));
    const auto script = [&](int p) {
        return QStringList{QStringLiteral("Liste_Facture=0\tmnu_imp_liste"), pdf[p],
                           QStringLiteral("bt_quit")};
    };
    // The host name set in a namespace of its own (the whole machine's
    // unchanged), the run started from the shell that set it.
    const QStringList nomme =
        uts + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("printf %s \"$0\" > /proc/sys/kernel/hostname && exec \"$@\""),
                          QStringLiteral("Secrétariat.cabinet-médical-du-centre")};
    postes[0]->envelopper(espace + nomme +
                          QStringList{QStringLiteral("strace"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                      QStringLiteral("/dev/null"), QStringLiteral("-P"), pdf[0],
                                      QStringLiteral("-e"), QStringLiteral("trace=%file"),
                                      QStringLiteral("-e"),
                                      QStringLiteral("inject=%file:delay_enter=20000000:when=1")} +
                          arrets::SansFuitesSousTrace() + arrets::HorlogeFactice(kDateDemo));
    postes[1]->envelopper(nomme);
    std::atomic<bool> premierFini = false;
    int c0 = -2;
    std::thread t0([&] {
        c0 = postes[0]->executer(ligne(0, QStringLiteral("TAB")), script(0));
        premierFini = true;
    });
    QElapsedTimer attente;
    attente.start();
    while (lire(QStringLiteral("SELECT count(*) FROM LISTE_FSE")) != QStringLiteral("60") &&
           attente.elapsed() < 45000 && !premierFini)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(postes[1]->executer(ligne(1, QStringLiteral("TAB")), script(1), kDateDemo), 0)
        << journal(1).toStdString();
    // The held run's rows, whole, while it waits at its paper.
    const bool tenu = !premierFini;
    const QString tenues =
        lire(QStringLiteral("SELECT count(*) || ' ' || sum(\"Montant Total\") FROM LISTE_FSE"));
    t0.join();
    postes[0]->envelopper({});
    postes[1]->envelopper({});
    EXPECT_TRUE(tenu) << "la liste tenue a fini avant l'autre : la machine est trop chargée pour ce cas";
    if (tenu) {
        EXPECT_EQ(tenues, QStringLiteral("60 7404000"));
    }
    EXPECT_EQ(c0, 0) << journal(0).toStdString();
    const char* attendus[2] = {"60 facture(s) 740,40 600,00 140,40", "40 facture(s) 226,80 200,00 26,80"};
    const char* autres[2] = {"000002001", "000001060"};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const QString texte = test::textePdf(pdf[p]).simplified();
        EXPECT_TRUE(texte.contains(QString::fromLatin1(attendus[p]))) << texte.toStdString();
        EXPECT_FALSE(texte.contains(QString::fromLatin1(autres[p]))) << texte.toStdString();
        const QStringList caches = QDir(postes[p]->echange())
                                       .entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden)
                                       .filter(QRegularExpression(QStringLiteral("@|\\.tmp$")));
        EXPECT_TRUE(caches.isEmpty()) << caches.join(u' ').toStdString();
    }
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM LISTE_FSE")), QStringLiteral("0"));
}

// Two workstations print the third-party follow-up at once over one
// receipts base, one sorted by patient upwards, the other downwards: each
// paper holds every third-party payment in its own run's order, whatever
// the other chose meanwhile. A few rounds at different start offsets.
TEST_F(DeuxPostes, DeuxSuivisTiersPayantsEnMemeTempsChacunSonOrdre) {
    nouveauxPostes();
    if (HasFatalFailure()) return;
    const QString recettes = groupe->filePath(QStringLiteral("V_CTA3.MDB"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"), recettes));
    QFile::setPermissions(recettes, QFile::ReadOwner | QFile::WriteOwner);
    // Thirty receipts of March, PATIENT01 to PATIENT30, each with one
    // third-party payment of 100 euros and its number.
    ASSERT_TRUE(test::creerBase(
        recettes,
        {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
                        "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, "
                        "Monnaie, Honoraires, Honoraires_E) SELECT i, printf('%05d', i), '2026-03-02', 'C', "
                        "printf('%09d', i), 'PATIENT' || printf('%02d', i), 'PRENOM', 0, 'E', 150000, "
                        "230000 FROM n"),
         QStringLiteral(
             "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, NomPayeur, "
             "Regime, Caisse, Centre, Mutuelle) SELECT ID, ID, '2026-03-14', 'E', (100 + ID) * "
             "10000, (100 + ID) * 10000, 99, 'CPAM', '01', '751', '0001', '' FROM FSOINS")}));
    const QStringList ordres = {QStringLiteral("Croissant"), QStringLiteral("Décroissant")};
    for (int p = 0; p < 2; ++p) {
        postes[p]->ecrireParametre(64, QStringLiteral("FILE:"));
        ASSERT_TRUE(
            postes[p]->ecrireFichier(QStringLiteral("B_VIR.PAR"), "\r\n01/03/2026\r\n31/03/2026\r\n"));
    }
    QStringList attendus[2];
    for (int i = 1; i <= 30; ++i)
        attendus[0] << QStringLiteral("PATIENT%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 30; i >= 1; --i)
        attendus[1] << QStringLiteral("PATIENT%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const int decalage : {0, 30, 120}) {
        SCOPED_TRACE(decalage);
        QStringList scripts[2];
        for (int p = 0; p < 2; ++p) {
            QFile::remove(postes[p]->cheminEchange(QStringLiteral("vir.pdf")));
            scripts[p] = {ChoixEntreeConsole(QStringLiteral("VIR")),
                          QStringLiteral("cbTri=Patient\tcbOrdreTri=") + ordres[p] +
                              QStringLiteral("\tBouton_Recherche"),
                          QStringLiteral("btImprimer"), postes[p]->cheminEchange(QStringLiteral("vir.pdf")),
                          QStringLiteral("bt_quit")};
        }
        const auto [c0, c1] = enMemeTemps(ligne(0, QStringLiteral("???")), scripts[0],
                                          ligne(1, QStringLiteral("???")), scripts[1], decalage);
        EXPECT_EQ(c0, 0) << journal(0).toStdString();
        EXPECT_EQ(c1, 0) << journal(1).toStdString();
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p);
            const QString texte = test::textePdf(postes[p]->cheminEchange(QStringLiteral("vir.pdf")));
            QStringList patients;
            for (const auto& m : QRegularExpression(QStringLiteral("PATIENT\\d\\d")).globalMatch(texte))
                patients << m.captured(0);
            EXPECT_EQ(patients, attendus[p]) << texte.toStdString() << journal(p).toStdString();
            // Every payment, once, with its amount.
            EXPECT_TRUE(texte.contains(QStringLiteral("30 tiers payant(s)"))) << texte.toStdString();
            EXPECT_TRUE(texte.simplified().remove(u' ').contains(QStringLiteral("3465,00")))
                << texte.toStdString();
        }
        EXPECT_EQ(test::lireSql(recettes, QStringLiteral("SELECT count(*) FROM PMT_HPT_VIR")),
                  QStringLiteral("0"));
    }
}
