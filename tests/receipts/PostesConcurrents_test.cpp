// Workstations sharing one receipts base: a recording killed at any moment
// leaves all of it or none, two workstations writing at once never give a
// key or an export index twice, and the print work tables keep each run's
// rows to itself.
#include "BaseRecettesTest.h"
#include "receipts/Recettes.h"
#include "receipts/TablesEdition.h"
#include "support/Graine.h"

#include <QRandomGenerator>
#include <array>
#include <csignal>

namespace {

using test::RunPoste;

QString lire(const QString& partage, const QString& requete) {
    // Through the program's engine: a killed run's journal is rolled back
    // by the first connection that may write, as the next run's would.
    RunPoste run;
    if (!run.ouvrir(partage, QStringLiteral("controle"))) return QStringLiteral("<ouverture>");
    db::Recordset rs;
    if (run.bases.BaseCompta.ouvrirRequete(requete, {}, rs, db::TypeRecordset::Snapshot).echec())
        return QStringLiteral("<requete>");
    return rs.champ(0).texte();
}

// A receipt and its three payments, in one transaction, as a payment
// window records a care sheet paid three ways.
bool enregistrerUnReglement(RunPoste& run) {
    TransactionRecettes transaction(run.bases);
    if (!transaction.commencee()) return false;
    FeuilleSoinsPaiement& f = run.recettes.feuilleSoinsPaiement;
    f.Dossier = QStringLiteral("00012");
    f.DateFS = QDate(2001, 3, 15);
    f.Honoraires = Montant::depuisUnites(60);
    f.Nom = QStringLiteral("D'ALBRET");
    const std::int32_t recu = EnregistrerRecetteFS(run.recettes, run.bases, QStringLiteral("E"), QString());
    if (recu == 0) return false;
    for (const char* texte :
         {"15/03/2001|20.00|E|CHQ|A|1|SP||", "15/03/2001|20.00|E|ESP|A||||", "15/03/2001|20.00|E|CB|A||||"}) {
        std::int32_t id = 0, groupe = 0;
        if (!EnregistrerLignePaiement(run.recettes, run.bases, id, recu, QString::fromUtf8(texte), {}, 0,
                                      groupe))
            return false;
    }
    return transaction.valider().ok();
}

TEST(PostesConcurrents, ReglementTueLaisseToutOuRien) {
    QTemporaryDir partage;
    ASSERT_TRUE(test::CopierModeleRecettes(partage.path()));
    // How long one recording takes here.
    qint64 duree = 0;
    {
        RunPoste run;
        ASSERT_TRUE(run.ouvrir(partage.path(), QStringLiteral("mesure")));
        QElapsedTimer chrono;
        chrono.start();
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(enregistrerUnReglement(run));
        duree = std::max<qint64>(chrono.nsecsElapsed() / 5000, 500);
    }
    const int essais = qEnvironmentVariableIntValue("CARVONEL_TUES_RECETTES") > 0
                           ? qEnvironmentVariableIntValue("CARVONEL_TUES_RECETTES")
                           : 30;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator hasard(graine);
    for (int essai = 0; essai < essais; ++essai) {
        int tube[2];
        ASSERT_EQ(::pipe(tube), 0);
        const pid_t pid = test::LancerPoste(partage.path(), QStringLiteral("poste"), [&](RunPoste& run) {
            ::close(tube[0]);
            // Ready: the bases are open, the recordings begin.
            if (::write(tube[1], "p", 1) != 1) return false;
            for (;;)
                if (!enregistrerUnReglement(run)) return false;
        });
        ::close(tube[1]);
        char pret = 0;
        ASSERT_EQ(::read(tube[0], &pret, 1), 1) << "essai " << essai;
        ::close(tube[0]);
        ::usleep(static_cast<useconds_t>(hasard.bounded(static_cast<int>(4 * duree))));
        ::kill(pid, SIGKILL);
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        ASSERT_TRUE(WIFSIGNALED(statut)) << "essai " << essai << " statut " << statut;

        EXPECT_EQ(
            lire(partage.path(), QStringLiteral("SELECT COUNT(*) FROM FSOINS f WHERE (SELECT COUNT(*) FROM "
                                                "PAIEMENTS p WHERE p.ID = f.ID) <> 3")),
            QStringLiteral("0"))
            << "essai " << essai;
        EXPECT_EQ(
            lire(partage.path(),
                 QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE ID NOT IN (SELECT ID FROM FSOINS)")),
            QStringLiteral("0"))
            << "essai " << essai;
        EXPECT_EQ(lire(partage.path(),
                       QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT IndexVorna) FROM PAIEMENTS")),
                  QStringLiteral("0"))
            << "essai " << essai;
    }
    // The last run's recordings go on from where the killed ones stopped.
    RunPoste run;
    ASSERT_TRUE(run.ouvrir(partage.path(), QStringLiteral("poste")));
    ASSERT_TRUE(enregistrerUnReglement(run));
    EXPECT_EQ(
        lire(partage.path(), QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT IndexVorna) FROM PAIEMENTS")),
        QStringLiteral("0"));
    RecordProperty("enregistrements",
                   lire(partage.path(), QStringLiteral("SELECT COUNT(*) FROM FSOINS")).toStdString());
}

TEST(PostesConcurrents, DeuxPostesNeDonnentJamaisDeuxFoisUneCle) {
    QTemporaryDir partage;
    ASSERT_TRUE(test::CopierModeleRecettes(partage.path()));
    const int nombre = qEnvironmentVariableIntValue("CARVONEL_PAIEMENTS_POSTES") > 0
                           ? qEnvironmentVariableIntValue("CARVONEL_PAIEMENTS_POSTES")
                           : 1000;
    const qint64 ms = test::DeuxPostesEcriventDesPaiements(partage.path(), nombre);
    ASSERT_GE(ms, 0);
    RecordProperty("millisecondes", static_cast<int>(ms));
    EXPECT_EQ(lire(partage.path(), QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")),
              QString::number(2 * nombre));
    EXPECT_EQ(lire(partage.path(), QStringLiteral("SELECT COUNT(DISTINCT IdEnreg) FROM PAIEMENTS")),
              QString::number(2 * nombre));
    EXPECT_EQ(lire(partage.path(), QStringLiteral("SELECT COUNT(DISTINCT IndexVorna) FROM PAIEMENTS")),
              QString::number(2 * nombre));
    for (const int recu : {1, 2})
        EXPECT_EQ(
            lire(partage.path(), QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS WHERE ID = %1").arg(recu)),
            QString::number(nombre));
}

// Two runs fill the journal's work table at once, again and again: each
// finds its own rows whole, and none of the other's.
TEST(PostesConcurrents, TablesDEditionGardentLesLignesDeChaqueRun) {
    QTemporaryDir partage;
    ASSERT_TRUE(test::CopierModeleRecettes(partage.path()));
    // A base made before the run's key: the field comes at the first fill.
    ASSERT_TRUE(
        test::creerBase(partage.filePath(kFichierBaseRecettes),
                        {QStringLiteral("DROP VIEW RqJournal"), QStringLiteral("DROP TABLE JOURNAL"),
                         QStringLiteral("CREATE TABLE JOURNAL (\"Date\" DATETIME, NomPatient TEXT(80), "
                                        "ModePmt SMALLINT, Montant CURRENCY)")}));
    {
        RunPoste run;
        ASSERT_TRUE(run.ouvrir(partage.path(), QStringLiteral("premier")));
        RemplissageEdition premier(run.recettes, run.bases, QStringLiteral("JOURNAL"));
        ASSERT_TRUE(premier.ajouter({{QStringLiteral("NomPatient"), QStringLiteral("premier")}}));
        ASSERT_TRUE(premier.terminer().ok());
    }
    const auto remplir = [](const QString& nom) {
        return [nom](RunPoste& run) {
            for (int fois = 0; fois < 15; ++fois) {
                RemplissageEdition r(run.recettes, run.bases, QStringLiteral("JOURNAL"));
                for (int i = 0; i < 40; ++i)
                    r.ajouter({{QStringLiteral("NomPatient"), nom},
                               {QStringLiteral("ModePmt"), i},
                               {QStringLiteral("Montant"), Montant::depuisUnites(i)}});
                if (r.terminer().echec()) return false;
                // What the report reads: this run's key.
                db::Recordset rs;
                if (run.bases.BaseCompta
                        .ouvrirRequete(QStringLiteral("SELECT COUNT(*), SUM(NomPatient = ?) FROM JOURNAL "
                                                      "WHERE Edition = ?"),
                                       {nom, CleEditionRecettes(run.recettes)}, rs,
                                       db::TypeRecordset::Snapshot)
                        .echec())
                    return false;
                if (rs.champ(0).entier() != 40 || rs.champ(1).entier() != 40) return false;
            }
            ViderEditionRecettes(run.recettes, run.bases, QStringLiteral("JOURNAL"));
            return true;
        };
    };
    const pid_t a = test::LancerPoste(partage.path(), QStringLiteral("A"), remplir(QStringLiteral("A")));
    const pid_t b = test::LancerPoste(partage.path(), QStringLiteral("B"), remplir(QStringLiteral("B")));
    EXPECT_EQ(test::AttendrePoste(a), 0);
    EXPECT_EQ(test::AttendrePoste(b), 0);
    // Each emptied its own rows only: the first run's row is still there.
    EXPECT_EQ(lire(partage.path(), QStringLiteral("SELECT GROUP_CONCAT(NomPatient) FROM JOURNAL")),
              QStringLiteral("premier"));
}

// A run killed between its fill and its print leaves its rows; the next
// fill on this machine removes them in its transaction, and leaves those of
// a run still going in another process, of another machine and of a key it
// cannot read.
TEST(PostesConcurrents, LignesDUnRunTueRetireesAuRemplissageSuivant) {
    QTemporaryDir partage;
    ASSERT_TRUE(test::CopierModeleRecettes(partage.path()));
    // The child writes to `pret` once its rows are in, then waits for the
    // end of `fin`, whose other ends it closes.
    const auto remplirPuisAttendre = [](const QString& nom, const std::array<int, 2>& pret,
                                        const std::array<int, 2>& fin) {
        return [=](RunPoste& run) {
            ::close(pret[0]);
            ::close(fin[1]);
            {
                RemplissageEdition r(run.recettes, run.bases, QStringLiteral("JOURNAL"));
                for (int i = 1; i <= 3; ++i)
                    r.ajouter({{QStringLiteral("NomPatient"), nom},
                               {QStringLiteral("Montant"), Montant::depuisUnites(i)}});
                if (r.terminer().echec()) return false;
            }
            if (::write(pret[1], "p", 1) != 1) return false;
            char c = 0;
            // Until the test closes its end: the run still going.
            while (::read(fin[0], &c, 1) > 0) {
            }
            db::Recordset rs;
            return run.bases.BaseCompta
                       .ouvrirRequete(
                           QStringLiteral(
                               "SELECT COUNT(*) FROM JOURNAL WHERE Edition = ? AND NomPatient = ?"),
                           {CleEditionRecettes(run.recettes), nom}, rs, db::TypeRecordset::Snapshot)
                       .ok() &&
                   rs.champ(0).entier() == 3;
        };
    };
    pid_t postes[2] = {};
    int fins[2] = {};
    for (int p = 0; p < 2; ++p) {
        std::array<int, 2> pret{}, fin{};
        ASSERT_EQ(::pipe(pret.data()), 0);
        ASSERT_EQ(::pipe(fin.data()), 0);
        postes[p] = test::LancerPoste(
            partage.path(), p == 0 ? QStringLiteral("tue") : QStringLiteral("vivant"),
            remplirPuisAttendre(p == 0 ? QStringLiteral("tue") : QStringLiteral("vivant"), pret, fin));
        ::close(pret[1]);
        ::close(fin[0]);
        char c = 0;
        ASSERT_EQ(::read(pret[0], &c, 1), 1) << p;
        ::close(pret[0]);
        fins[p] = fin[1];
    }
    ::kill(postes[0], SIGKILL);
    EXPECT_EQ(test::AttendrePoste(postes[0]), -1);
    ::close(fins[0]);

    // Keys as other runs made them: this machine's part, another's, a
    // process number now taken by a process started at another time (this
    // one), and a key of the earlier form.
    const QStringList parties = CleRunTravail().split(u'.');
    ASSERT_EQ(parties.size(), 4);
    const QString autreMachine =
        (parties[0] == QStringLiteral("00000000") ? QStringLiteral("00000001") : QStringLiteral("00000000")) +
        QStringLiteral(".1.1.0");
    const QString numeroRepris =
        QStringList{parties[0], parties[1], QString::number(parties[2].toULongLong(nullptr, 36) + 1, 36),
                    QStringLiteral("0")}
            .join(u'.');
    const QString ancienne = QStringLiteral("0b9a2a52-0f0a-4a57-9f3c-5c0b1d7d9e11");
    const QString illisible = parties[0] + QStringLiteral(".zz..0");
    for (const QString& cle : {autreMachine, numeroRepris, ancienne, illisible}) {
        RunPoste run;
        ASSERT_TRUE(run.ouvrir(partage.path(), QStringLiteral("ajout")));
        ASSERT_TRUE(run.bases.BaseCompta
                        .executer(QStringLiteral("INSERT INTO JOURNAL (NomPatient, Edition) VALUES (?, ?)"),
                                  {cle, cle})
                        .ok());
    }
    {
        RunPoste run;
        ASSERT_TRUE(run.ouvrir(partage.path(), QStringLiteral("suivant")));
        RemplissageEdition r(run.recettes, run.bases, QStringLiteral("JOURNAL"));
        ASSERT_TRUE(r.ajouter({{QStringLiteral("NomPatient"), QStringLiteral("suivant")}}));
        ASSERT_TRUE(r.terminer().ok());
    }
    const QString restent =
        lire(partage.path(), QStringLiteral("SELECT GROUP_CONCAT(NomPatient, '|') FROM (SELECT DISTINCT "
                                            "NomPatient FROM JOURNAL ORDER BY NomPatient)"));
    QStringList attendues = {ancienne, autreMachine, illisible, QStringLiteral("suivant"),
                             QStringLiteral("vivant")};
    attendues.sort();
    EXPECT_EQ(restent, attendues.join(u'|'));
    // The run still going finds its rows whole.
    ::close(fins[1]);
    EXPECT_EQ(test::AttendrePoste(postes[1]), 0);
}

// A fill that fails leaves the table as it was; the copies of receipts
// carry the run's key.
TEST(TablesEdition, CopiesDeRecettesEtRemplissageManque) {
    test::PosteRecettes poste;
    poste.recettes.feuilleSoinsPaiement.Nom = QStringLiteral("MARTIN");
    const std::int32_t id = EnregistrerRecetteFS(poste.recettes, poste.bases, QStringLiteral("E"), {});
    ASSERT_NE(id, 0);
    {
        RemplissageEdition r(poste.recettes, poste.bases, QStringLiteral("TMP_FS"));
        db::Recordset source;
        ASSERT_TRUE(db::chercherParCle(poste.bases.BaseCompta, QStringLiteral("FSOINS"), {id}, source).ok());
        ASSERT_TRUE(r.copier(source));
        ASSERT_TRUE(r.terminer().ok());
    }
    const QString cle = CleEditionRecettes(poste.recettes);
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT Nom || '/' || Edition FROM TMP_FS WHERE ID = %1").arg(id)),
              QStringLiteral("MARTIN/") + cle);
    {
        RemplissageEdition r(poste.recettes, poste.bases, QStringLiteral("TMP_FS"));
        EXPECT_FALSE(r.ajouter({{QStringLiteral("PasUnChamp"), 1}}));
        EXPECT_FALSE(r.ajouter({{QStringLiteral("Nom"), QStringLiteral("X")}}));
        EXPECT_TRUE(r.terminer().echec());
    }
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT GROUP_CONCAT(Nom) FROM TMP_FS")), QStringLiteral("MARTIN"));
    ViderEditionRecettes(poste.recettes, poste.bases, QStringLiteral("TMP_FS"));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM TMP_FS")), QStringLiteral("0"));
}

} // namespace
