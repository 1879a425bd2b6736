// The console's payment entries FAC, CTA, FSP and HPT killed at a write
// drawn from the receipts base's first journal to the end of the run (its
// export to the tests' Vorna program included), over an exchange directory
// that holds an earlier run's success answers: that answer never outlives
// the kill, and once the next runs have handed over and exported what was
// left, Vorna holds each payment line of the killed run exactly once, or
// none when the base does not hold the recording.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "ParametresFSP.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

const QString kDate = QStringLiteral("2026-03-18 10:00:00");
// Balances no run of these cases writes: a run that leaves them leaves an
// earlier run's.
const QByteArray kSoldesAnciens = "ERR0000 \r\n00099:-99,99 E\r\n";

// Patient file 12 owes 50.00 E (receipt 1); receipts 2 to 4 are each paid
// by a third party (payments 100 to 102), receipt 2 also in cash (103,
// whose export index is not the newest).
QStringList baseRecettes() {
    return {
        "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, Monnaie, "
        "Honoraires_E, ResteDu_E, Honoraires, ResteDu, PayeurParDefaut) VALUES "
        "(1, '00012', '2026-03-02', 'C', '0', 'DUPONT', 'Jean', 1, 'E', 500000, 500000, 3279785, 3279785, "
        "'DUPONT Jean'),"
        "(2, '00070', '2026-03-14', 'C', '43', 'TIERS', 'Un', 1, 'E', 150000, 0, 983936, 0, 'TIERS'),"
        "(3, '00071', '2026-03-14', 'C', '44', 'TIERS', 'Deux', 1, 'E', 100000, 0, 655957, 0, 'TIERS'),"
        "(4, '00072', '2026-03-15', 'C', '45', 'TIERS', 'Trois', 1, 'E', 100000, 0, 655957, 0, 'TIERS')",
        "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant_E, Montant, Mode, NomPayeur, NumCheque, "
        "IdGroupePmt, IndexVorna) VALUES "
        "(100, 2, '2026-03-14', 'E', 100000, 655957, 99, 'CPAM 75', '', 0, '000001'),"
        "(101, 3, '2026-03-14', 'E', 100000, 655957, 99, 'CPAM 75', '', 0, '000002'),"
        "(102, 4, '2026-03-15', 'E', 100000, 655957, 99, 'CPAM 91', '', 0, '000004'),"
        "(103, 2, '2026-03-14', 'E', 50000, 327979, 2, 'TIERS Un', '', 0, '000003')",
    };
}

struct Entree {
    const char* code;
    const char* fichierParametres;
    QByteArray parametres;
    QStringList script;
    // The answer of the entry and the success an earlier run left in it
    // (empty: the entry answers nothing but the balances).
    const char* reponse;
    QByteArray succes;
    QByteArray succesAncien;
    bool soldes; // the entry writes B_SLD.REP
    // What the recording changes in the base, counted: at each state the
    // base may hold (the first before the run, the last after it), the
    // count and how many of the whole run's calls of Vorna it has sent.
    const char* compte;
    QList<std::pair<int, int>> etats;
};

const Entree kEntrees[] = {
    {"FAC",
     "B_FAC.PAR",
     "DUPONT Jean ; patient\r\n12\r\nC\r\nCHQ\r\n",
     {QStringLiteral("txtMontant=25\ttxtNumCheque=0012345\tbtNouveau"),
      QStringLiteral("txtLibelle=PETIT Luc\ttxtMontant=20\tOptModeRegl_2=true\tbtValider")},
     "B_FAC.REP",
     "ERR0000 OK, 2 paiement(s) enregistr\xe9(s)\r\n",
     "ERR0000 OK, 7 paiement(s) enregistr\xe9(s)\r\n",
     false,
     "SELECT COUNT(*) FROM FSOINS",
     {{4, 0}, {6, -1}}},
    {"CTA",
     "B_COMPTA.PAR",
     "[COMPTA]\r\nDossier\r\n12\r\n",
     {QStringLiteral("fpListImpayes_0=0\tbtPmt"),
      QStringLiteral("OptModeRegl_0=true\tNumCheque=0000001\tOKButton"), QStringLiteral("OKButton")},
     "B_CTA.REP",
     "ERR0000 \r\n",
     "ERR0000 ancien\r\n", // no run writes it: told apart from this run's
     true,
     "SELECT COUNT(*) FROM PAIEMENTS",
     {{4, 0}, {5, -1}}},
    {"FSP",
     "B_FSP.PAR",
     test::kParametresFSP,
     {QStringLiteral("btAjout"),
      QStringLiteral("OptModeRegl_0=true\tAPpaiement=4,00\tNumCheque=0012345\tOKButton"),
      QStringLiteral("btAjout"), QStringLiteral("OptModeRegl_2=true\tOKButton"), QStringLiteral("OKButton")},
     "B_CTA.REP",
     "ERR0000 \r\n",
     "ERR0000 ancien\r\n", // no run writes it: told apart from this run's
     true,
     "SELECT COUNT(*) FROM FSOINS",
     {{4, 0}, {5, -1}}},
    // A payment deleted, then the three third-party payments settled by one
    // cheque: two corrections, each its own transaction, the deletion's one
    // call of Vorna first.
    {"HPT",
     "B_HPT.PAR",
     "\r\n01/03/2026\r\n31/03/2026\r\n",
     {QStringLiteral("selection=103\tbtSupprimer"), QStringLiteral("Oui"),
      QStringLiteral("selection=100,101,102\tbtModifModeRgl"),
      QStringLiteral("OptModeRegl_0=true\tNumCheque=7654321\tOKButton"), QStringLiteral("bt_quit")},
     nullptr,
     {},
     {},
     true,
     "SELECT (SELECT COUNT(*) FROM PAIEMENTS WHERE IdEnreg = 103) * 10 + "
     "(SELECT COUNT(*) FROM PAIEMENTS WHERE Mode = 0)",
     {{10, 0}, {0, 1}, {3, -1}}},
};

struct Caisse {
    ExecutionCarvonel run;
    QString vorna;
    bool pret = false;
    explicit Caisse(const Entree& e) {
        pret = run.baseLocalePresente() && run.installerBaseRecettes() &&
               test::creerBase(base(), baseRecettes()) &&
               run.ecrireFichier(QString::fromLatin1(e.fichierParametres), e.parametres);
        if (e.reponse) pret = pret && run.ecrireFichier(QString::fromLatin1(e.reponse), e.succesAncien);
        if (e.soldes) pret = pret && run.ecrireFichier(QStringLiteral("B_SLD.REP"), kSoldesAnciens);
        if (!pret) return;
        vorna = run.installerVorna();
        run.ecrireParametre(1, QStringLiteral("12345678901"));
        run.ecrireParametre(12, QStringLiteral("Dupont@Jean"));
        pret = !vorna.isEmpty();
    }
    QString base() const { return run.cheminEchange(QStringLiteral("V_CTA3.MDB")); }
    // -1 when the base cannot be read.
    int compte(const char* requete) const {
        bool ok = false;
        const int n = test::lireSql(base(), QString::fromLatin1(requete)).trimmed().toInt(&ok);
        return ok ? n : -1;
    }
    // Each call of Vorna's program: its command, the export index and the
    // payment of its line.
    QStringList appelsVorna() const {
        QStringList vus;
        for (const AppelVorna& a : AppelsVorna(vorna))
            vus << a.commande + u' ' + a.champs.value(2) + u' ' + a.champs.value(4);
        return vus;
    }
    // A payment series of one cash payment: its export takes along what an
    // earlier run left to export. The call of its own line, which the
    // series' payment is the newest of the base.
    QString exporterParUneAutreSaisie() {
        run.executerEntree(
            QStringLiteral("FAC"),
            {QStringLiteral("txtLibelle=REPRISE\ttxtMontant=1\tOptModeRegl_2=true\tbtValider")}, kDate);
        return QStringLiteral("1 ") +
               test::lireSql(base(), QStringLiteral("SELECT IndexVorna || ' ' || IdEnreg FROM PAIEMENTS "
                                                    "ORDER BY IdEnreg DESC LIMIT 1"))
                   .trimmed();
    }
};

void PrintTo(const Entree& e, std::ostream* os) {
    *os << e.code;
}

class ArretsConsole : public testing::TestWithParam<Entree> {};

// The workstation of the entry and its whole run, traced (its calls in
// `lignes`); skipped without a local base in the program's folder.
void EntreeTracee(const Entree& e, std::unique_ptr<Caisse>& c, QStringList& lignes) {
    c = std::make_unique<Caisse>(e);
    if (!c->run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
    ASSERT_TRUE(c->pret);
    const QString journalAppels = c->run.cheminEchange(QStringLiteral("appels.log"));
    c->run.envelopper(arrets::Traceur(journalAppels, arrets::AppelsEcriture()));
    const int code = c->run.executerEntree(QString::fromLatin1(e.code), e.script, kDate);
    c->run.envelopper({});
    ASSERT_EQ(code, 0);
    lignes = arrets::LireJournal(journalAppels);
}

// The next run in the exchange directory hands over what is left, then a
// series exports: its answer is the stored one (or no success when nothing
// was stored), and Vorna got each call `attendus` holds once, and the
// series' own.
void SuiteSansDouble(Caisse& c, const Entree& e, bool enregistre, const QStringList& attendus) {
    c.run.executer(QStringLiteral("VER@") + c.run.echange(), {}, kDate);
    if (e.reponse) {
        const QString reponse = QString::fromLatin1(e.reponse);
        if (enregistre)
            EXPECT_EQ(c.run.fichier(reponse), e.succes);
        else
            EXPECT_FALSE(c.run.fichier(reponse).startsWith("ERR0000"));
    }
    const QString autre = c.exporterParUneAutreSaisie();
    QStringList recus = c.appelsVorna();
    EXPECT_EQ(recus.count(autre), 1) << recus.join(u'\n').toStdString();
    recus.removeAll(autre);
    std::sort(recus.begin(), recus.end());
    EXPECT_EQ(recus.join(u'\n').toStdString(), attendus.join(u'\n').toStdString());
}

TEST_P(ArretsConsole, NiReponseAncienneNiPaiementDouble) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const Entree& e = GetParam();
    const QString code = QString::fromLatin1(e.code);
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    // The whole run, traced: the kill points and the calls Vorna must get.
    QStringList lignes;
    std::unique_ptr<Caisse> c;
    EntreeTracee(e, c, lignes);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(c->compte(e.compte), e.etats.last().first) << c->run.journal().join(u'\n').toStdString();
    if (e.reponse) {
        ASSERT_EQ(c->run.fichier(QString::fromLatin1(e.reponse)), e.succes);
    }
    const QStringList appels = c->appelsVorna();
    ASSERT_FALSE(appels.isEmpty()) << c->run.journal().join(u'\n').toStdString();
    const auto attendus = [&appels](int n) {
        QStringList a = n < 0 ? appels : appels.mid(0, n);
        std::sort(a.begin(), a.end());
        return a;
    };

    const QList<int> candidats = arrets::PointsDepuis(lignes, QStringLiteral("V_CTA3.MDB-journal"));
    ASSERT_FALSE(candidats.isEmpty()) << lignes.join(u'\n').toStdString();
    const QList<int> points = arrets::TirageParmi(candidats, arrets::NombrePoints(6), graine);
    std::cout << "[ arrêts ] " << e.code << " : " << points.size() << " points sur " << candidats.size()
              << ", " << test::TexteGraine(graine) << std::endl;
    int enregistres = 0;
    for (int n : points) {
        SCOPED_TRACE(n);
        c = std::make_unique<Caisse>(e);
        ASSERT_TRUE(c->pret);
        c->run.envelopper(arrets::TueAu(lignes, n));
        c->run.executerEntree(code, e.script, kDate);
        c->run.envelopper({});
        // A journal the kill left on the receipts base is played back, as its
        // next opening would.
        ASSERT_TRUE(test::creerBase(c->base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        const int compte = c->compte(e.compte);
        const auto etat = std::find_if(e.etats.begin(), e.etats.end(),
                                       [compte](const std::pair<int, int>& p) { return p.first == compte; });
        ASSERT_NE(etat, e.etats.end()) << compte;
        const bool enregistre = etat->second < 0;
        enregistres += enregistre;
        if (e.soldes) {
            EXPECT_NE(c->run.fichier(QStringLiteral("B_SLD.REP")), kSoldesAnciens);
        }
        const QString reponse = QString::fromLatin1(e.reponse ? e.reponse : "");
        if (e.reponse) {
            // Its failure line, or its own success once it has stored.
            const QByteArray r = c->run.fichier(reponse);
            EXPECT_TRUE(!r.startsWith("ERR0000") || (enregistre && r == e.succes)) << r.toStdString();
        }

        SuiteSansDouble(*c, e, enregistre, attendus(etat->second));
    }
    std::cout << "[ arrêts ] " << e.code << " : " << enregistres << " enregistrement(s) sur " << points.size()
              << std::endl;
}

// A disk error at the mark that the answers and the export lines were
// handed over (the writes of that small commit, after the answer is in
// place): the run must not send on what it wrote, which the next run
// writes again; Vorna gets each line once.
TEST_P(ArretsConsole, PanneDuDisqueALaMarqueDeRemiseSansDoubleChezVorna) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const Entree& e = GetParam();
    const QString code = QString::fromLatin1(e.code);
    QStringList lignes;
    std::unique_ptr<Caisse> c;
    EntreeTracee(e, c, lignes);
    if (IsSkipped() || HasFatalFailure()) return;
    const QStringList appels = c->appelsVorna();
    ASSERT_FALSE(appels.isEmpty());
    QStringList attendus = appels;
    std::sort(attendus.begin(), attendus.end());

    // The answer put in place once the receipts base is written.
    const QString nomReponse = QString::fromLatin1(e.reponse ? e.reponse : "B_SLD.REP");
    int place = 0;
    for (int i = arrets::Appel(lignes, QStringLiteral("V_CTA3.MDB-journal")); i > 0 && i < lignes.size(); ++i)
        if (lignes.at(i).startsWith(u"rename(") && lignes.at(i).contains(u'/' + nomReponse + u'"')) {
            place = i + 1;
            break;
        }
    ASSERT_GT(place, 0) << lignes.join(u'\n').toStdString();
    QList<int> points;
    for (int n = place + 1; n <= std::min<int>(place + 16, lignes.size()); ++n)
        if (lignes.at(n - 1).startsWith(u"pwrite64(") || lignes.at(n - 1).startsWith(u"fdatasync(") ||
            lignes.at(n - 1).startsWith(u"fsync("))
            points << n;
    ASSERT_FALSE(points.isEmpty());
    std::cout << "[ pannes ] " << e.code << " : " << points.size() << " points" << std::endl;
    for (int n : points) {
        SCOPED_TRACE(lignes.at(n - 1).left(80).toStdString());
        c = std::make_unique<Caisse>(e);
        ASSERT_TRUE(c->pret);
        c->run.envelopper(arrets::EchoueAu(lignes, n));
        c->run.executerEntree(code, e.script, kDate);
        c->run.envelopper({});
        // Stored before the error: its answer stands.
        ASSERT_EQ(c->compte(e.compte), e.etats.last().first);
        SuiteSansDouble(*c, e, true, attendus);
    }
}

// The whole run of the entry traced, in `modele`: its calls, and the first
// after the commit that records it (the removal of the bases' shared
// super-journal once the receipts base is written), 0 when there is none.
int PointApresEnregistrement(Caisse& modele, const Entree& e, QStringList& lignes, int codeAttendu = 0) {
    const QString journalAppels = modele.run.cheminEchange(QStringLiteral("appels.log"));
    modele.run.envelopper(arrets::Traceur(journalAppels, arrets::AppelsEcriture()));
    const int code = modele.run.executerEntree(QString::fromLatin1(e.code), e.script, kDate);
    modele.run.envelopper({});
    lignes = arrets::LireJournal(journalAppels);
    const int debut = arrets::Appel(lignes, QStringLiteral("V_CTA3.MDB-journal"));
    const int retrait = arrets::Appel(
        lignes, QStringLiteral("unlink(\"") + modele.run.cheminEchange(QStringLiteral("v_data3.mdb-mj")),
        debut);
    return code == codeAttendu && debut > 0 && retrait > debut ? retrait + 1 : 0;
}

// The payment series and the care sheet's payment killed on the first call
// after the commit that records them (the removal of the bases' shared
// super-journal), before their answer: the host sends the same request
// again (the same series typed). That run hands over the killed run's
// answer (the balances with the sheet's), says so and records nothing
// more; the journal's lines reach Vorna once. The same request once
// answered is a new one again.
TEST(ArretsConsoleReprise, LaMemeDemandeNEstPasRefaite) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    for (const Entree& e : {kEntrees[0], kEntrees[2]}) {
        SCOPED_TRACE(e.code);
        const QString code = QString::fromLatin1(e.code);
        const QString reponse = QString::fromLatin1(e.reponse);
        auto modele = std::make_unique<Caisse>(e);
        if (!modele->run.baseLocalePresente())
            GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        ASSERT_TRUE(modele->pret);
        QStringList lignes;
        const int point = PointApresEnregistrement(*modele, e, lignes);
        ASSERT_GT(point, 0) << lignes.join(u'\n').toStdString();
        const QByteArray soldes = modele->run.fichier(QStringLiteral("B_SLD.REP"));
        QStringList appels = modele->appelsVorna();
        std::sort(appels.begin(), appels.end());

        Caisse c(e);
        ASSERT_TRUE(c.pret);
        c.run.envelopper(arrets::TueAu(lignes, point));
        EXPECT_EQ(c.run.executerEntree(code, e.script, kDate), -1) << "non arrêtée";
        c.run.envelopper({});
        ASSERT_TRUE(test::creerBase(c.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        ASSERT_EQ(c.compte(e.compte), e.etats.last().first) << "arrêtée avant d'enregistrer";
        EXPECT_NE(c.run.fichier(reponse), e.succes);

        const qsizetype notees = c.run.journal().size();
        // FSP knows its request as it starts; FAC once the same series is
        // typed again.
        const QStringList reprise =
            code == u"FAC" ? e.script + QStringList{QStringLiteral("OK")} : QStringList{QStringLiteral("OK")};
        EXPECT_EQ(c.run.executerEntree(code, reprise, kDate), 0);
        EXPECT_EQ(c.compte(e.compte), e.etats.last().first) << "enregistrée deux fois";
        EXPECT_EQ(c.run.fichier(reponse), e.succes);
        if (e.soldes) {
            EXPECT_EQ(c.run.fichier(QStringLiteral("B_SLD.REP")), soldes);
        }
        const QStringList vues = c.run.journal().mid(notees);
        // Its one box after the console's and the window's steps.
        const QStringList boites = vues.filter(QRegularExpression(QStringLiteral("^Message\t")));
        ASSERT_EQ(boites.size(), 1) << vues.join(u'\n').toStdString();
        EXPECT_TRUE(boites[0].startsWith(QStringLiteral("Message\tReprise d'une exécution interrompue\tUne "
                                                        "exécution précédente de cette demande, interrompue "
                                                        "avant sa réponse, l'avait déjà enregistrée")))
            << boites[0].toStdString();

        // Its lines reach Vorna once (exported by FAC's run again, by the
        // next export after FSP's); the same parameters then make a new
        // request, recorded.
        const QString autre = c.exporterParUneAutreSaisie();
        QStringList recus = c.appelsVorna();
        EXPECT_EQ(recus.count(autre), 1) << recus.join(u'\n').toStdString();
        recus.removeAll(autre);
        std::sort(recus.begin(), recus.end());
        EXPECT_EQ(recus.join(u'\n').toStdString(), appels.join(u'\n').toStdString());
        if (code == u"FSP") {
            const int avant = c.compte(e.compte);
            EXPECT_EQ(c.run.executerEntree(code, e.script, kDate), 0);
            EXPECT_EQ(c.compte(e.compte), avant + 1);
        }
    }
}

// Two workstations on one receipts base, the same parameters on each: the
// one killed after its commit is answered from its own record; the other's
// series, the same to the cent, is a request of its own, recorded.
TEST(ArretsConsoleReprise, DeuxPostesLaMemeSaisie) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const Entree& e = kEntrees[0];
    Caisse modele(e);
    if (!modele.run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
    ASSERT_TRUE(modele.pret);
    QStringList lignes;
    const int point = PointApresEnregistrement(modele, e, lignes);
    ASSERT_GT(point, 0) << lignes.join(u'\n').toStdString();
    const int avant = e.etats.first().first;
    const int serie = e.etats.last().first - avant;

    Caisse a(e);
    ASSERT_TRUE(a.pret);
    a.run.envelopper(arrets::TueAu(lignes, point));
    EXPECT_EQ(a.run.executerEntree(QStringLiteral("FAC"), e.script, kDate), -1) << "non arrêtée";
    a.run.envelopper({});
    ASSERT_TRUE(test::creerBase(a.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
    ASSERT_EQ(a.compte(e.compte), avant + serie);

    // The other workstation: its own exchange directory and local base, the
    // first one's folder for its group and receipts bases.
    ExecutionCarvonel b;
    ASSERT_TRUE(b.ecrireFichier(QStringLiteral("B_FAC.PAR"), e.parametres));
    EXPECT_EQ(
        b.executer(QStringLiteral("???@") + b.echange() + QStringLiteral("@BASEREGROUP=") + a.run.echange(),
                   QStringList{ChoixEntreeConsole(QStringLiteral("FAC"))} + e.script, kDate),
        0);
    EXPECT_EQ(b.fichier(QStringLiteral("B_FAC.REP")), e.succes);
    EXPECT_EQ(a.compte(e.compte), avant + 2 * serie);

    EXPECT_EQ(
        a.run.executerEntree(QStringLiteral("FAC"), e.script + QStringList{QStringLiteral("OK")}, kDate), 0);
    EXPECT_EQ(a.run.fichier(QStringLiteral("B_FAC.REP")), e.succes);
    EXPECT_EQ(a.compte(e.compte), avant + 2 * serie) << "enregistrée deux fois";
}

// The payment series and the care sheet's payment killed after their
// commit, then another payment command run and ended in the exchange
// directory (it hands over what the killed run left), then the same request
// again: answered from what the killed run recorded, never recorded twice.
TEST(ArretsConsoleReprise, UneAutreCommandeEntreDeuxNeFaitPasRefaire) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    for (const Entree& e : {kEntrees[0], kEntrees[2]}) {
        SCOPED_TRACE(e.code);
        const QString code = QString::fromLatin1(e.code);
        auto modele = std::make_unique<Caisse>(e);
        if (!modele->run.baseLocalePresente())
            GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        ASSERT_TRUE(modele->pret);
        QStringList lignes;
        const int point = PointApresEnregistrement(*modele, e, lignes);
        ASSERT_GT(point, 0) << lignes.join(u'\n').toStdString();

        Caisse c(e);
        ASSERT_TRUE(c.pret);
        c.run.envelopper(arrets::TueAu(lignes, point));
        EXPECT_EQ(c.run.executerEntree(code, e.script, kDate), -1) << "non arrêtée";
        c.run.envelopper({});
        ASSERT_TRUE(test::creerBase(c.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        ASSERT_EQ(c.compte(e.compte), e.etats.last().first) << "arrêtée avant d'enregistrer";

        // The bank-slip window opened and closed: no payment changed.
        ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_HPT.PAR"), kEntrees[3].parametres));
        EXPECT_EQ(c.run.executerEntree(QStringLiteral("HPT"), {QStringLiteral("bt_quit")}, kDate), 0);

        const qsizetype notees = c.run.journal().size();
        const QStringList reprise =
            code == u"FAC" ? e.script + QStringList{QStringLiteral("OK")} : QStringList{QStringLiteral("OK")};
        EXPECT_EQ(c.run.executerEntree(code, reprise, kDate), 0);
        EXPECT_EQ(c.compte(e.compte), e.etats.last().first) << "enregistrée deux fois";
        EXPECT_EQ(c.run.fichier(QString::fromLatin1(e.reponse)), e.succes);
        if (e.soldes) {
            EXPECT_TRUE(c.run.fichier(QStringLiteral("B_SLD.REP")).startsWith("ERR0000 \r\n00012:"))
                << c.run.fichier(QStringLiteral("B_SLD.REP")).toStdString();
        }
        const QStringList vues = c.run.journal().mid(notees);
        EXPECT_EQ(vues.filter(QStringLiteral("Reprise d'une exécution interrompue")).size(), 1)
            << vues.join(u'\n').toStdString();
    }
}

// The payment series and the care sheet's payment killed after their
// commit, then another request of the same command recorded and answered,
// then the first request again. An identical request may be a new one (the
// same series typed twice a day), which only the user can tell: asked,
// "Non" answers it from the killed run's record, nothing recorded twice;
// "Oui" records it as new; no answer records nothing and tells the host why.
TEST(ArretsConsoleReprise, UneAutreDemandeEntreDeuxFaitDemander) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    enum Choix { Meme, Nouvelle, SansReponse };
    for (const Entree& e : {kEntrees[0], kEntrees[2]}) {
        const QString code = QString::fromLatin1(e.code);
        const QString reponse = QString::fromLatin1(e.reponse);
        auto modele = std::make_unique<Caisse>(e);
        if (!modele->run.baseLocalePresente())
            GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        ASSERT_TRUE(modele->pret);
        QStringList lignes;
        const int point = PointApresEnregistrement(*modele, e, lignes);
        ASSERT_GT(point, 0) << lignes.join(u'\n').toStdString();
        const int serie = e.etats.last().first - e.etats.first().first;
        for (const Choix choix : {Meme, Nouvelle, SansReponse}) {
            SCOPED_TRACE(std::string(e.code) + " choix " + std::to_string(choix));
            Caisse c(e);
            ASSERT_TRUE(c.pret);
            c.run.envelopper(arrets::TueAu(lignes, point));
            EXPECT_EQ(c.run.executerEntree(code, e.script, kDate), -1) << "non arrêtée";
            c.run.envelopper({});
            ASSERT_TRUE(test::creerBase(c.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
            ASSERT_EQ(c.compte(e.compte), e.etats.last().first) << "arrêtée avant d'enregistrer";

            // Another request of the command: another series, another sheet.
            if (code == u"FAC") {
                EXPECT_EQ(c.run.executerEntree(
                              code,
                              {QStringLiteral("txtLibelle=AUTRE\ttxtMontant=3\tOptModeRegl_2=true\t"
                                              "btValider")},
                              kDate),
                          0);
            } else {
                QByteArray autre = e.parametres;
                autre.replace("NumFSE=000000042", "NumFSE=000000043");
                ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), autre));
                EXPECT_EQ(c.run.executerEntree(code, e.script, kDate), 0);
                ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), e.parametres));
            }
            ASSERT_TRUE(c.run.fichier(reponse).startsWith("ERR0000")) << c.run.fichier(reponse).toStdString();
            const int avant = c.compte(e.compte);
            ASSERT_EQ(avant, e.etats.last().first + (code == u"FAC" ? 1 : serie));

            QStringList reprise = code == u"FAC" ? e.script : QStringList{};
            if (choix == Meme) reprise << QStringLiteral("Non") << QStringLiteral("OK");
            if (choix == Nouvelle) {
                reprise << QStringLiteral("Oui");
                if (code == u"FSP") reprise += e.script;
            }
            const qsizetype notees = c.run.journal().size();
            c.run.executerEntree(code, reprise, kDate);
            const QStringList vues = c.run.journal().mid(notees);
            const QStringList boites = vues.filter(QRegularExpression(QStringLiteral("^Message\t")));
            ASSERT_FALSE(boites.isEmpty()) << vues.join(u'\n').toStdString();
            EXPECT_TRUE(boites[0].startsWith(
                QStringLiteral("Message\tReprise d'une exécution interrompue\tUne demande identique a été "
                               "enregistrée le 18/03/2026 à 10:00 (réponse : ") +
                QString::fromLatin1(e.succes).trimmed()))
                << boites[0].toStdString();
            switch (choix) {
            case Meme:
                EXPECT_EQ(c.compte(e.compte), avant) << "enregistrée deux fois";
                EXPECT_EQ(c.run.fichier(reponse), e.succes);
                break;
            case Nouvelle:
                EXPECT_EQ(c.compte(e.compte), avant + serie);
                EXPECT_EQ(c.run.fichier(reponse), e.succes);
                break;
            case SansReponse:
                EXPECT_EQ(c.compte(e.compte), avant);
                EXPECT_TRUE(c.run.fichier(reponse).startsWith(
                    QStringLiteral(
                        "ERR0999 Rien n'est enregistré : une demande identique a été enregistrée le "
                        "18/03/2026 à 10:00")
                        .toLatin1()))
                    << c.run.fichier(reponse).toStdString();
                break;
            }
        }
    }
}

// The payment series and the care sheet's payment killed after their
// commit, then, maybe after another request of the same command, the same
// request again: after midnight (a night between the two sendings), or the
// same payments typed in another order. Still the same request: answered
// from the killed run's record, or asked about when another request came
// between ("Non" here), never recorded twice unasked.
TEST(ArretsConsoleReprise, LaMemeDemandeApresMinuitOuDansUnAutreOrdre) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const QStringList autreOrdre = {
        QStringLiteral("txtLibelle=PETIT Luc\ttxtDossier=\tfpCbPayeurs=PETIT Luc\ttxtMontant=20\t"
                       "OptModeRegl_2=true\tbtNouveau"),
        QStringLiteral("txtLibelle=DUPONT Jean\ttxtDossier=00012\tfpCbPayeurs=DUPONT Jean\ttxtMontant=25\t"
                       "txtNumCheque=0012345\tOptModeRegl_0=true\tbtValider")};
    struct Cas {
        const Entree& e;
        const char* tuee;  // when the first run is killed
        const char* autre; // when another request runs (nullptr: none)
        const char* reprise;
        bool autreOrdre;
        const char* boite; // the start of the box the retry shows
    };
    const char* const dejaEnregistree = "Une exécution précédente de cette demande, interrompue avant sa "
                                        "réponse, l'avait déjà enregistrée";
    const char* const identique = "Une demande identique a été enregistrée le 18/03/2026 à 23:59";
    const Cas cas[] = {
        {kEntrees[0], "2026-03-18 23:59:00", nullptr, "2026-03-19 00:00:30", false, dejaEnregistree},
        {kEntrees[0], "2026-03-18 23:59:00", "2026-03-18 23:59:20", "2026-03-19 00:00:30", false, identique},
        {kEntrees[2], "2026-03-18 23:59:00", "2026-03-18 23:59:20", "2026-03-19 00:00:30", false, identique},
        {kEntrees[2], "2026-03-18 23:59:00", "2026-03-18 23:59:20", "2026-03-19 18:00:00", false, identique},
        {kEntrees[0], "2026-03-18 10:00:00", nullptr, "2026-03-18 10:10:00", true, dejaEnregistree},
        {kEntrees[0], "2026-03-18 23:59:00", "2026-03-19 08:00:00", "2026-03-19 10:10:00", true, identique},
    };
    for (const Cas& k : cas) {
        const Entree& e = k.e;
        const QString code = QString::fromLatin1(e.code);
        SCOPED_TRACE(std::string(e.code) + " tuée " + k.tuee + " reprise " + k.reprise +
                     (k.autreOrdre ? " autre ordre" : ""));
        auto modele = std::make_unique<Caisse>(e);
        if (!modele->run.baseLocalePresente())
            GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        ASSERT_TRUE(modele->pret);
        QStringList lignes;
        const int point = PointApresEnregistrement(*modele, e, lignes);
        ASSERT_GT(point, 0) << lignes.join(u'\n').toStdString();

        Caisse c(e);
        ASSERT_TRUE(c.pret);
        c.run.envelopper(arrets::TueAu(lignes, point));
        EXPECT_EQ(c.run.executerEntree(code, e.script, QString::fromLatin1(k.tuee)), -1) << "non arrêtée";
        c.run.envelopper({});
        ASSERT_TRUE(test::creerBase(c.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        ASSERT_EQ(c.compte(e.compte), e.etats.last().first) << "arrêtée avant d'enregistrer";
        if (k.autre && code == u"FAC") {
            EXPECT_EQ(c.run.executerEntree(
                          code,
                          {QStringLiteral("txtLibelle=AUTRE\ttxtMontant=3\tOptModeRegl_2=true\tbtValider")},
                          QString::fromLatin1(k.autre)),
                      0);
        } else if (k.autre) {
            QByteArray autre = e.parametres;
            autre.replace("NumFSE=000000042", "NumFSE=000000043");
            ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), autre));
            EXPECT_EQ(c.run.executerEntree(code, e.script, QString::fromLatin1(k.autre)), 0);
            ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), e.parametres));
        }
        const int avant = c.compte(e.compte);

        QStringList reprise = code == u"FAC" ? (k.autreOrdre ? autreOrdre : e.script) : QStringList{};
        if (k.boite == identique) reprise << QStringLiteral("Non");
        reprise << QStringLiteral("OK");
        const qsizetype notees = c.run.journal().size();
        c.run.executerEntree(code, reprise, QString::fromLatin1(k.reprise));
        const QStringList vues = c.run.journal().mid(notees);
        const QStringList boites = vues.filter(QRegularExpression(QStringLiteral("^Message\t")));
        EXPECT_EQ(c.compte(e.compte), avant) << "enregistrée deux fois";
        EXPECT_TRUE(!boites.isEmpty() &&
                    boites[0].startsWith(QStringLiteral("Message\tReprise d'une exécution interrompue\t") +
                                         QString::fromUtf8(k.boite)))
            << vues.join(u'\n').toStdString();
        EXPECT_EQ(c.run.fichier(QString::fromLatin1(e.reponse)), e.succes);
    }
}

// The care sheet's payment killed after its commit; another sheet of the
// same patient then cancelled, which leaves its share due; the first
// request again, the same ("Non"): its payment's answer is the recorded
// one, its balances the patient's as they are now, not as they were when
// the first run was killed.
TEST(ArretsConsoleReprise, UneDemandeRepriseRemetLesSoldesDuMoment) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const Entree& e = kEntrees[2];
    auto modele = std::make_unique<Caisse>(e);
    if (!modele->run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
    ASSERT_TRUE(modele->pret);
    QStringList lignes;
    const int point = PointApresEnregistrement(*modele, e, lignes);
    ASSERT_GT(point, 0) << lignes.join(u'\n').toStdString();
    const QByteArray soldesTuee = modele->run.fichier(QStringLiteral("B_SLD.REP"));

    Caisse c(e);
    ASSERT_TRUE(c.pret);
    c.run.envelopper(arrets::TueAu(lignes, point));
    EXPECT_EQ(c.run.executerEntree(QStringLiteral("FSP"), e.script, kDate), -1) << "non arrêtée";
    c.run.envelopper({});
    ASSERT_TRUE(test::creerBase(c.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
    ASSERT_EQ(c.compte(e.compte), e.etats.last().first) << "arrêtée avant d'enregistrer";
    QByteArray autre = e.parametres;
    autre.replace("NumFSE=000000042", "NumFSE=000000043");
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), autre));
    c.run.executerEntree(QStringLiteral("FSP"), {QStringLiteral("btAnnuler"), QStringLiteral("Oui")},
                         QStringLiteral("2026-03-18 10:05:00"));
    const QByteArray soldes = c.run.fichier(QStringLiteral("B_SLD.REP"));
    ASSERT_TRUE(soldes.startsWith("ERR0000 \r\n00012:")) << soldes.toStdString();
    ASSERT_NE(soldes, soldesTuee);
    ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.PAR"), e.parametres));
    const int avant = c.compte(e.compte);

    c.run.executerEntree(QStringLiteral("FSP"), {QStringLiteral("Non"), QStringLiteral("OK")},
                         QStringLiteral("2026-03-18 10:10:00"));
    EXPECT_EQ(c.compte(e.compte), avant) << "enregistrée deux fois";
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), e.succes);
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_SLD.REP")), soldes);
}

// The payment series and the care sheet's payment killed after their
// commit, then the same request again, killed in its turn after it handed
// the killed run's answer over, as its end step begins: the host, not sure
// of that answer, sends the request a third time. It is answered from the
// same record again, never recorded twice, as a run that recorded it and
// was killed there would be.
TEST(ArretsConsoleReprise, UneRepriseTueeApresSaRemiseGardeLEnregistrement) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    for (const Entree& e : {kEntrees[0], kEntrees[2]}) {
        SCOPED_TRACE(e.code);
        const QString code = QString::fromLatin1(e.code);
        auto modele = std::make_unique<Caisse>(e);
        if (!modele->run.baseLocalePresente())
            GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        ASSERT_TRUE(modele->pret);
        QStringList lignes;
        const int point = PointApresEnregistrement(*modele, e, lignes);
        ASSERT_GT(point, 0) << lignes.join(u'\n').toStdString();
        const QStringList reprise =
            code == u"FAC" ? e.script + QStringList{QStringLiteral("OK")} : QStringList{QStringLiteral("OK")};
        const auto tuee = [&](Caisse& c) {
            c.run.envelopper(arrets::TueAu(lignes, point));
            EXPECT_EQ(c.run.executerEntree(code, e.script, kDate), -1) << "non arrêtée";
            c.run.envelopper({});
            ASSERT_TRUE(test::creerBase(c.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
            ASSERT_EQ(c.compte(e.compte), e.etats.last().first) << "arrêtée avant d'enregistrer";
        };

        // The retry traced: its end step is its last transaction of the
        // local base, begun by the journal's creation.
        Caisse m(e);
        ASSERT_TRUE(m.pret);
        tuee(m);
        const QString journalAppels = m.run.cheminEchange(QStringLiteral("appels2.log"));
        m.run.envelopper(arrets::Traceur(journalAppels, arrets::AppelsEcriture()));
        EXPECT_EQ(m.run.executerEntree(code, reprise, kDate), 0);
        m.run.envelopper({});
        const QStringList appels = arrets::LireJournal(journalAppels);
        const QString remise = QString::fromLatin1(e.reponse) + u'"';
        int rendue = 0;
        for (int i = 0; i < appels.size(); ++i)
            if (appels.at(i).startsWith(QStringLiteral("rename(")) && appels.at(i).contains(remise))
                rendue = i + 1;
        int fin = 0;
        for (int i = rendue; i < appels.size(); ++i)
            if (appels.at(i).startsWith(QStringLiteral("openat(")) &&
                appels.at(i).contains(QStringLiteral("v_data3.mdb-journal\"")))
                fin = i + 1;
        ASSERT_GT(rendue, 0) << appels.join(u'\n').toStdString();
        ASSERT_GT(fin, rendue) << appels.join(u'\n').toStdString();

        Caisse c(e);
        ASSERT_TRUE(c.pret);
        tuee(c);
        c.run.envelopper(arrets::TueAu(appels, fin));
        EXPECT_EQ(c.run.executerEntree(code, reprise, kDate), -1) << "non arrêtée";
        c.run.envelopper({});
        ASSERT_TRUE(test::creerBase(c.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        ASSERT_EQ(c.run.fichier(QString::fromLatin1(e.reponse)), e.succes) << "tuée avant sa remise";

        const qsizetype notees = c.run.journal().size();
        EXPECT_EQ(c.run.executerEntree(code, reprise, QStringLiteral("2026-03-18 10:10:00")), 0);
        EXPECT_EQ(c.compte(e.compte), e.etats.last().first) << "enregistrée deux fois";
        EXPECT_EQ(c.run.fichier(QString::fromLatin1(e.reponse)), e.succes);
        const QStringList vues = c.run.journal().mid(notees);
        EXPECT_EQ(vues.filter(QStringLiteral("Reprise d'une exécution interrompue")).size(), 1)
            << vues.join(u'\n').toStdString();
    }
}

// The care sheet's payment cancelled (the sheet recorded with its third
// party's share, the patient's share left due), killed after its commit:
// the host's same request is answered as the cancel was, "not done" in the
// payment's answer beside the balances, never left without that answer nor
// recorded twice.
TEST(ArretsConsoleReprise, UnPaiementAnnuleRenvoyeRepondCommeLAnnulation) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    Entree e = kEntrees[2];
    e.script = {QStringLiteral("btAnnuler"), QStringLiteral("Oui")};
    auto modele = std::make_unique<Caisse>(e);
    if (!modele->run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
    ASSERT_TRUE(modele->pret);
    QStringList lignes;
    // The cancel's exit code follows its answer.
    const int point = PointApresEnregistrement(*modele, e, lignes, 1);
    ASSERT_GT(point, 0) << modele->run.journal().join(u'\n').toStdString();
    ASSERT_EQ(modele->run.fichier(QStringLiteral("B_CTA.REP")), "ERR0999 Traitement non effectu\xe9\r\n");
    const QByteArray soldes = modele->run.fichier(QStringLiteral("B_SLD.REP"));
    ASSERT_TRUE(soldes.startsWith("ERR0000 \r\n00012:")) << soldes.toStdString();

    Caisse c(e);
    ASSERT_TRUE(c.pret);
    c.run.envelopper(arrets::TueAu(lignes, point));
    EXPECT_EQ(c.run.executerEntree(QStringLiteral("FSP"), e.script, kDate), -1) << "non arrêtée";
    c.run.envelopper({});
    ASSERT_TRUE(test::creerBase(c.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
    ASSERT_EQ(c.compte(e.compte), e.etats.last().first) << "arrêtée avant d'enregistrer";

    c.run.executerEntree(QStringLiteral("FSP"), {QStringLiteral("OK")}, kDate);
    EXPECT_EQ(c.compte(e.compte), e.etats.last().first) << "enregistrée deux fois";
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), "ERR0999 Traitement non effectu\xe9\r\n");
    EXPECT_EQ(c.run.fichier(QStringLiteral("B_SLD.REP")), soldes);
}

// A run that answered success while the disk failed a sync of the exchange
// directory (fdatasync or fsync fails at its n-th call) may leave appends
// of its request for a later run. The same request sent again afterwards
// is a new one: recorded and answered, never swallowed by a box that
// hands over no answer. Whenever the box says the answer is handed over,
// the answer is there.
TEST(ArretsConsoleReprise, UneDemandeReponduePuisRenvoyeeEstFaite) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    for (const Entree& e : {kEntrees[0], kEntrees[2]}) {
        const QString code = QString::fromLatin1(e.code);
        const QString reponse = QString::fromLatin1(e.reponse);
        int laissees = 0;
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(std::string(e.code) + " n=" + std::to_string(n));
            Caisse c(e);
            ASSERT_TRUE(c.pret);
            if (n == 1 && !c.run.baseLocalePresente())
                GTEST_SKIP() << "pas de base locale dans le dossier du programme";
            c.run.envelopper({QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                              QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                              QStringLiteral("inject=fdatasync:error=EIO:when=%1").arg(n),
                              QStringLiteral("-e"), QStringLiteral("inject=fsync:error=EIO:when=%1").arg(n)});
            c.run.executerEntree(code, e.script, kDate);
            c.run.envelopper({});
            ASSERT_TRUE(test::creerBase(c.base(), {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
            if (c.run.fichier(reponse) != e.succes) continue;
            const int avant = c.compte(e.compte);
            if (test::lireSql(c.run.cheminEchange(QStringLiteral("v_data3.mdb")),
                              QStringLiteral("SELECT COUNT(*) FROM REMISES_HOTE WHERE Cle IS NOT NULL"))
                    .trimmed()
                    .toInt() > 0)
                ++laissees;

            const qsizetype notees = c.run.journal().size();
            c.run.executerEntree(code, e.script, kDate);
            const QStringList vues = c.run.journal().mid(notees);
            EXPECT_TRUE(vues.filter(QStringLiteral("Reprise d'une exécution interrompue")).isEmpty())
                << vues.join(u'\n').toStdString();
            EXPECT_EQ(c.compte(e.compte), avant + e.etats.last().first - e.etats.first().first);
            EXPECT_EQ(c.run.fichier(reponse), e.succes);
            if (e.soldes) {
                EXPECT_TRUE(c.run.fichier(QStringLiteral("B_SLD.REP")).startsWith("ERR0000"));
            }
        }
        // The case the disk's failures are drawn for: appends of the
        // request left behind by a run that answered.
        EXPECT_GT(laissees, 0) << e.code;
    }
}

// A note of a doubt that is not the program's own (a link to a note
// elsewhere, a note others may write) tells nothing: the payment is
// recorded and answered, and no question is asked.
TEST(ArretsConsoleReprise, UneNoteDeDouteEtrangereNeDitRien) {
    const Entree& e = kEntrees[2];
    enum Forme { Lien, EcrivableParTous };
    for (const Forme forme : {Lien, EcrivableParTous})
        for (const QByteArray& etat : {QByteArray("1"), QByteArray("0")}) {
            SCOPED_TRACE(std::to_string(forme) + " " + etat.toStdString());
            Caisse c(e);
            ASSERT_TRUE(c.pret);
            if (!c.run.baseLocalePresente())
                GTEST_SKIP() << "pas de base locale dans le dossier du programme";
            // The key whoever reads B_FSP.PAR computes, and the record the
            // first run would make.
            QCryptographicHash h(QCryptographicHash::Sha1);
            h.addData(c.run.echange().toUtf8() + '\0');
            const QByteArray par = c.run.fichier(QStringLiteral("B_FSP.PAR"));
            h.addData(QByteArray::number(par.size()) + '\0' + par);
            const QByteArray note = etat + "\r\nFSP#0:" + h.result().toHex() + "\r\n" +
                                    (etat == "1" ? "7" : "0") + "\r\nB_CTA.REP\t" +
                                    QByteArray("ERR0000 \r\n").toBase64() + "\r\n";
            const QString chemin = c.run.cheminEchange(QStringLiteral("B_FSP.DOUTE"));
            if (forme == Lien) {
                const QString ailleurs = c.run.cheminWindows(QStringLiteral("note"));
                QFile f(ailleurs);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(note);
                f.close();
                ASSERT_TRUE(QFile::link(ailleurs, chemin));
            } else {
                ASSERT_TRUE(c.run.ecrireFichier(QStringLiteral("B_FSP.DOUTE"), note));
                ASSERT_TRUE(QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner |
                                                              QFile::ReadGroup | QFile::WriteGroup |
                                                              QFile::ReadOther | QFile::WriteOther));
            }
            const int avant = c.compte(e.compte);
            const qsizetype notees = c.run.journal().size();
            EXPECT_EQ(c.run.executerEntree(QStringLiteral("FSP"), e.script, kDate), 0);
            const QStringList vues = c.run.journal().mid(notees);
            EXPECT_TRUE(vues.filter(QStringLiteral("Reprise d'une exécution interrompue")).isEmpty())
                << vues.join(u'\n').toStdString();
            EXPECT_EQ(c.compte(e.compte), avant + e.etats.last().first - e.etats.first().first);
            EXPECT_EQ(c.run.fichier(QStringLiteral("B_CTA.REP")), e.succes);
        }
}

INSTANTIATE_TEST_SUITE_P(Console, ArretsConsole, testing::ValuesIn(kEntrees),
                         [](const testing::TestParamInfo<Entree>& i) { return std::string(i.param.code); });

} // namespace
