// The payment series from the test console's entries FAC and FAC#1, over
// a fresh receipts base: five manual receipts typed and validated, a series
// closed without saving, a bank transfer, and a run killed while it stores
// a series of ten receipts.
#include "ArretsTraces.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "support/BaseTemporaire.h"
#include "support/Graine.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

const QByteArray kParametresFAC = "DUPONT Jean ; patient\r\n12\r\nC\r\nCHQ\r\n";
const QString kSucces5 = QStringLiteral("ERR0000 OK, 5 paiement(s) enregistré(s)\r\n");

struct Caisse {
    ExecutionCarvonel run;
    bool pret = false;
    Caisse() {
        pret = run.installerBaseRecettes() && run.ecrireFichier(QStringLiteral("B_FAC.PAR"), kParametresFAC);
    }
    QString sql(const QString& requete) const {
        return test::lireSql(run.cheminEchange(QStringLiteral("V_CTA3.MDB")), requete);
    }
    int compte(const char* table) const {
        return sql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))).toInt();
    }
    QStringList journal() const {
        return cp1252::decoder(run.fichier(QStringLiteral("B_COMPTA.REP")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString reponse() const { return cp1252::decoder(run.fichier(QStringLiteral("B_FAC.REP"))); }
    // FAC#1: the console's entry with its option box ticked.
    int virement(const QStringList& script) {
        return run.executerEntree(QStringLiteral("FAC"), script, kDateDemo, true);
    }
};

// Entry 1 from B_FAC.PAR paid by cheque with its cotation; an unpaid one;
// a third-party payment without cotation; cash for another patient file;
// a card payment.
const QStringList kCinqRecettes = {
    QStringLiteral("txtMontant=25\ttxtNumCheque=0012345\tbtNouveau"),
    QStringLiteral("txtLibelle=MARTIN Paul\ttxtMontant=23\tOptModeRegl_4=true\tbtNouveau"),
    QStringLiteral(
        "txtLibelle=CPAM de l'Yonne\tfpcbCotation=\ttxtMontant=16,10\tOptModeRegl_3=true\tbtNouveau"),
    QStringLiteral("txtLibelle=LEROY Anne\ttxtDossier=31\tfpcbCotation=V\ttxtMontant=30\tOptModeRegl_2=true\t"
                   "btNouveau"),
    QStringLiteral("txtLibelle=PETIT Luc\ttxtMontant=20\tOptModeRegl_1=true\tbtValider"),
};

TEST(SeriePaiementsRun, CinqRecettesValidees) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_EQ(c.run.executerEntree(QStringLiteral("FAC"), kCinqRecettes, kDateDemo), 0)
        << c.run.journal().join(u'\n').toStdString();
    EXPECT_EQ(c.reponse(), kSucces5) << c.run.journal().join(u'\n').toStdString();
    EXPECT_EQ(
        c.sql(QStringLiteral(
            "SELECT group_concat(Dossier || '/' || Nom || '/' || IFNULL(Cotation, '') || '/' || Honoraires_E "
            "|| '/' || ResteDu_E || '/' || RangGem, ',') FROM (SELECT * FROM FSOINS ORDER BY ID)")),
        QStringLiteral("00012/DUPONT Jean/C/250000/0/99,00000/MARTIN Paul/C/230000/230000/99,"
                       "00000/CPAM de l'Yonne//161000/0/99,00031/LEROY Anne/V/300000/0/99,"
                       "00000/PETIT Luc/V/200000/0/99"));
    EXPECT_EQ(c.sql(QStringLiteral("SELECT group_concat(CODE_ACTE || ':' || MONTANT_ACTE, ',') FROM "
                                   "(SELECT * FROM FSOINS_ACTES ORDER BY ID_FSOINS)")),
              QStringLiteral("C:250000,C:230000,V:300000,V:200000"));
    EXPECT_EQ(
        c.sql(QStringLiteral("SELECT group_concat(Mode || ':' || Montant_E || ':' || IFNULL(NumCheque, '') "
                             "|| ':' || IFNULL(IdGroupePmt, 0), ',') FROM (SELECT * FROM PAIEMENTS ORDER "
                             "BY IdEnreg)")),
        QStringLiteral("0:250000:0012345:0,99:161000::0,2:300000::0,1:200000::0"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 9) << j.join(u'\n').toStdString();
    const QString id1 = c.sql(QStringLiteral("SELECT MIN(ID) FROM FSOINS"));
    EXPECT_EQ(j[0], QStringLiteral("FSE:12|%1|15/03/2026|25.00|E|C||000000000|DUPONT Jean|||0|").arg(id1));
    EXPECT_TRUE(j[1].contains(QStringLiteral("|15/03/2026|25.00|E|CHQ|DUPONT Jean|0012345|SP|||0")));
    EXPECT_TRUE(j[2].startsWith(QStringLiteral("FSE:0|"))) << j[2].toStdString();
    EXPECT_TRUE(j[3].startsWith(QStringLiteral("FSE:0|"))) << j[3].toStdString();
    EXPECT_TRUE(j[4].contains(QStringLiteral("|16.10|E|TP|CPAM de l'Yonne|||||0")));
    EXPECT_TRUE(j[5].startsWith(QStringLiteral("FSE:31|")));
    EXPECT_TRUE(j[6].contains(QStringLiteral("|30.00|E|ESP|LEROY Anne|||||0")));
    EXPECT_TRUE(j[8].contains(QStringLiteral("|20.00|E|CB|PETIT Luc|||||0")));
    EXPECT_EQ(c.run.parametre(83), std::optional<QString>(QStringLiteral("1")));
}

// Cash amounts pasted or set by a script that the keys would not let
// through: each refused when the box is left ("Saisie de paiements") and at
// validation ("Paiement en cours"), never stored as a negative payment or
// as the number they begin with; 0 and a blank are "not given"; the amount
// typed next is stored and answered as the one payment.
TEST(SeriePaiementsRun, MontantsQueLesTouchesRefusent) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    const QString invalide = QStringLiteral("Le montant saisi est invalide.");
    const QString tropEleve = QStringLiteral("Montant trop élevé");
    const QString pleineChasse = QString::fromUtf8("\xef\xbc\x92\xef\xbc\x95");
    const QList<std::pair<QString, QString>> refus = {{QStringLiteral("-25"), invalide},
                                                      {QStringLiteral("abc"), invalide},
                                                      {QStringLiteral("12A"), invalide},
                                                      {QStringLiteral("1e3"), invalide},
                                                      {QStringLiteral("1 000"), invalide},
                                                      {pleineChasse, invalide},
                                                      {QStringLiteral("99999999999"), tropEleve},
                                                      // Below the cent it is no amount, not a large one; just
                                                      // above the one bound of typed amounts it is too large.
                                                      {QStringLiteral("0,0001"), invalide},
                                                      {QStringLiteral("10000000"), tropEleve}};
    QStringList script;
    for (const auto& [valeur, message] : refus)
        script << QStringLiteral("OptModeRegl_2=true\ttxtMontant=") + valeur + QStringLiteral("\tbtValider")
               << QStringLiteral("OK") << QStringLiteral("OK");
    for (const char* nul : {"0", "  "})
        script << QStringLiteral("txtMontant=%1\tbtValider").arg(QString::fromLatin1(nul))
               << QStringLiteral("OK");
    script << QStringLiteral("txtMontant=  25.5 \tbtValider");
    ASSERT_EQ(c.run.executerEntree(QStringLiteral("FAC"), script, kDateDemo), 0);
    const QString boites = c.run.journal().join(u'\n');
    EXPECT_EQ(c.reponse(), QStringLiteral("ERR0000 OK, 1 paiement(s) enregistré(s)\r\n"))
        << boites.toStdString();
    EXPECT_EQ(c.sql(QStringLiteral("SELECT group_concat(Mode || ':' || Montant_E, ',') FROM PAIEMENTS")),
              QStringLiteral("2:255000")); // cash, ten-thousandths
    EXPECT_EQ(c.sql(QStringLiteral("SELECT group_concat(Honoraires_E, ',') FROM FSOINS")),
              QStringLiteral("255000"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 2) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[1].contains(QStringLiteral("|15/03/2026|25.50|E|ESP|DUPONT Jean|"))) << j[1].toStdString();
    for (const auto& [valeur, message] : refus)
        EXPECT_GE(boites.count(QStringLiteral("\t") + message + QStringLiteral("\t")), 2)
            << message.toStdString();
    EXPECT_EQ(boites.count(invalide), 14) << boites.toStdString();
    EXPECT_EQ(boites.count(tropEleve), 4) << boites.toStdString();
    EXPECT_EQ(boites.count(QStringLiteral("Paiement en cours\tMontant du règlement non indiqué")), 2)
        << boites.toStdString();
}

// Closed without saving, after one entry added: the question, then nothing
// stored, no journal, the failure answer of the opening.
TEST(SeriePaiementsRun, FermeeSansEnregistrer) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_EQ(c.run.executerEntree(QStringLiteral("FAC"),
                                   {QStringLiteral("txtMontant=25\tbtNouveau"), QStringLiteral("btAnnuler"),
                                    QStringLiteral("Oui")},
                                   kDateDemo),
              1); // its abandon answered, exit 1 as for any ERR answer
    const QStringList boites = c.run.journal();
    ASSERT_EQ(boites.size(), 4) << boites.join(u'\n').toStdString();
    EXPECT_TRUE(boites[3].contains(QStringLiteral("\tFermeture de la fenêtre\tQuitter sans enregistrer")))
        << boites[3].toStdString();
    EXPECT_EQ(c.compte("FSOINS"), 0);
    EXPECT_EQ(c.compte("PAIEMENTS"), 0);
    EXPECT_FALSE(c.run.existe(QStringLiteral("B_COMPTA.REP")));
    EXPECT_EQ(c.reponse(), QStringLiteral("ERR0999 Abandon du traitement par l'utilisateur\r\n"));
}

// FAC#1: one transfer, B_FAC.PAR left aside; stored as VIR.
TEST(SeriePaiementsRun, Virement) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_EQ(c.virement({QStringLiteral(
                  "txtLibelle=CPAM de l'Yonne\ttxtMontant=80\tOptModeRegl_3=true\tbtValider")}),
              0)
        << c.run.journal().join(u'\n').toStdString();
    EXPECT_EQ(c.reponse(), QStringLiteral("ERR0000 OK, 1 paiement(s) enregistré(s)\r\n"));
    EXPECT_EQ(
        c.sql(QStringLiteral("SELECT F.Dossier || ':' || F.Nom || ':' || P.Mode || ':' || P.Montant_E FROM "
                             "FSOINS F JOIN PAIEMENTS P ON P.ID = F.ID")),
        QStringLiteral("00000:CPAM de l'Yonne:4:800000"));
    const QStringList j = c.journal();
    ASSERT_EQ(j.size(), 2);
    EXPECT_TRUE(j[1].contains(QStringLiteral("|80.00|E|VIR|CPAM de l'Yonne|||||0")));
}

// A host sending FAC#1 gets what any unknown code gets.
TEST(SeriePaiementsRun, UnHoteNeLancePasFACAvecOption) {
    Caisse c;
    ASSERT_TRUE(c.pret);
    ASSERT_EQ(c.run.executer(QStringLiteral("FAC#1@") + c.run.echange()), 2);
    ASSERT_EQ(c.run.journal().size(), 1);
    EXPECT_TRUE(c.run.journal()[0].startsWith(QStringLiteral("Message\tCarvonel\tFonction «FAC")))
        << c.run.journal()[0].toStdString();
    EXPECT_FALSE(c.run.existe(QStringLiteral("B_FAC.REP")));
    EXPECT_EQ(c.compte("FSOINS"), 0);
}

// Ten receipts paid in cash or by card.
QStringList dixRecettes() {
    QStringList script{QStringLiteral("txtMontant=10\tOptModeRegl_2=true\tbtNouveau")};
    for (int i = 2; i <= 9; ++i)
        script
            << QStringLiteral("txtLibelle=PATIENT %1\ttxtMontant=1%1\tOptModeRegl_2=true\tbtNouveau").arg(i);
    script << QStringLiteral("txtLibelle=PATIENT 10\ttxtMontant=20\tOptModeRegl_1=true\tbtValider");
    return script;
}

// Killed at any write from the receipts base's first journal to the end of
// the validation, then followed by another run in the exchange directory:
// the base holds the ten receipts or none, the receipts journal their lines
// exactly once or none, as the base does, and B_FAC.REP a success only
// when the base holds them.
TEST(SeriePaiementsRun, ArretPendantLEnregistrement) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QStringList script = dixRecettes();
    auto c = std::make_unique<Caisse>();
    ASSERT_TRUE(c->pret);
    const QString journalAppels = c->run.cheminEchange(QStringLiteral("appels.log"));
    c->run.envelopper(arrets::Traceur(journalAppels, arrets::AppelsEcriture()));
    ASSERT_EQ(c->run.executerEntree(QStringLiteral("FAC"), script), 0);
    const QStringList lignes = arrets::LireJournal(journalAppels);
    ASSERT_EQ(c->journal().size(), 20) << c->run.journal().join(u'\n').toStdString();
    const QList<int> candidats = arrets::PointsDepuis(lignes, QStringLiteral("V_CTA3.MDB-journal"));
    ASSERT_FALSE(candidats.isEmpty()) << lignes.join(u'\n').toStdString();
    const QList<int> points = arrets::TirageParmi(candidats, arrets::NombrePoints(30), graine);
    std::cout << "[ arrêts ] série : " << points.size() << " points sur " << candidats.size() << ", "
              << test::TexteGraine(graine) << std::endl;
    int enregistres = 0;
    for (int n : points) {
        SCOPED_TRACE(n);
        c = std::make_unique<Caisse>();
        ASSERT_TRUE(c->pret);
        c->run.envelopper(arrets::TueAu(lignes, n));
        c->run.executerEntree(QStringLiteral("FAC"), script);
        c->run.envelopper({});
        // The next run in the exchange directory hands over what is left.
        c->run.executer(QStringLiteral("VER@") + c->run.echange());
        // A journal the kill left on the receipts base is played back, as its
        // next opening would.
        ASSERT_TRUE(test::creerBase(c->run.cheminEchange(QStringLiteral("V_CTA3.MDB")),
                                    {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")}));
        const int recettes = c->compte("FSOINS");
        const int paiements = c->compte("PAIEMENTS");
        const QStringList j = c->journal();
        ASSERT_TRUE(recettes == 0 || recettes == 10) << recettes;
        if (recettes == 10) {
            ++enregistres;
            EXPECT_EQ(paiements, 10);
            EXPECT_EQ(j.size(), 20) << j.join(u'\n').toStdString();
            EXPECT_EQ(QSet<QString>(j.begin(), j.end()).size(), j.size());
            EXPECT_EQ(c->reponse(), QStringLiteral("ERR0000 OK, 10 paiement(s) enregistré(s)\r\n"));
        } else {
            EXPECT_EQ(paiements, 0);
            EXPECT_EQ(c->compte("FSOINS_ACTES"), 0);
            EXPECT_TRUE(j.isEmpty()) << j.join(u'\n').toStdString();
            EXPECT_FALSE(c->reponse().startsWith(QStringLiteral("ERR0000")));
        }
    }
    std::cout << "[ arrêts ] série : " << enregistres << " enregistrement(s) complet(s) sur " << points.size()
              << std::endl;
}

// The disk fails one write of the receipts base's journal inside the
// series' transaction (SQLite then rolls the whole transaction back, and a
// failure of an act's write is passed over): nothing of the series is
// stored, neither a payment nor the record of what the host is handed, no
// journal line is written and the answer says why (a full disk or an
// input/output error, nothing recorded), never a user's abandon. The
// host's retry then stores the series and journals it once.
TEST(SeriePaiementsRun, DisqueEnEchecDansLaTransactionNEnregistreRien) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    auto c = std::make_unique<Caisse>();
    ASSERT_TRUE(c->pret);
    const QString journalAppels = c->run.cheminEchange(QStringLiteral("appels.log"));
    c->run.envelopper(QStringList{QStringLiteral("strace"), QStringLiteral("-qq"), QStringLiteral("-y"),
                                  QStringLiteral("-o"), journalAppels, QStringLiteral("-e"),
                                  QStringLiteral("trace=pwrite64")} +
                      arrets::SansFuitesSousTrace());
    ASSERT_EQ(c->run.executerEntree(QStringLiteral("FAC"), kCinqRecettes, kDateDemo), 0);
    ASSERT_EQ(c->reponse(), kSucces5);
    const QStringList lignes = arrets::LireJournal(journalAppels);
    // The series' transaction writes the most pages; past its first
    // statement, each of its journal's writes may fail.
    QList<int> candidats;
    for (const QList<int>& t : arrets::EcrituresDuJournalParTransaction(lignes, QStringLiteral("V_CTA3.MDB")))
        if (t.size() > candidats.size()) candidats = t;
    ASSERT_GT(candidats.size(), 3) << lignes.join(u'\n').toStdString();
    candidats.remove(0, 2);
    const QList<int> points = arrets::TirageParmi(candidats, arrets::NombrePoints(4), graine);
    std::cout << "[ pannes ] série : " << points.size() << " points sur " << candidats.size() << ", "
              << test::TexteGraine(graine) << std::endl;
    struct Panne {
        const char* erreur;
        const char* reponse; // its answer's beginning
        // Its cause as said: inside the transaction, or at its first
        // write (the base's own words for a disk error).
        QStringList causes;
    };
    const Panne pannes[] = {
        {"EIO", "ERR3043 ", {QStringLiteral("(erreur d'entrée-sortie)"), QStringLiteral("erreur de disque")}},
        {"ENOSPC", "ERR3026 ", {QStringLiteral("disque plein")}}};
    for (int n : points)
        for (const Panne& p : pannes) {
            SCOPED_TRACE(lignes.at(n - 1).toStdString() + " " + p.erreur);
            c = std::make_unique<Caisse>();
            ASSERT_TRUE(c->pret);
            c->run.envelopper(arrets::EchoueAu(lignes, n, QString::fromLatin1(p.erreur)));
            c->run.executerEntree(QStringLiteral("FAC"), kCinqRecettes, kDateDemo);
            c->run.envelopper({});
            const QString journalRun = c->run.journal().join(u'\n');
            EXPECT_TRUE(c->reponse().startsWith(QString::fromLatin1(p.reponse)))
                << c->reponse().toStdString();
            EXPECT_TRUE(std::any_of(p.causes.begin(), p.causes.end(), [&](const QString& cause) {
                return c->reponse().contains(cause);
            })) << c->reponse().toStdString();
            EXPECT_TRUE(c->reponse().contains(QStringLiteral("rien n'a été enregistré"), Qt::CaseInsensitive))
                << c->reponse().toStdString();
            EXPECT_FALSE(c->reponse().contains(QStringLiteral("ont pu être"))) << c->reponse().toStdString();
            for (const char* table : {"FSOINS", "FSOINS_ACTES", "PAIEMENTS"})
                EXPECT_EQ(c->compte(table), 0) << table << "\n" << journalRun.toStdString();
            // No record of what the host is handed (its table, made by the
            // transaction in a new base, absent too).
            const QString locale = c->run.cheminEchange(QStringLiteral("v_data3.mdb"));
            if (test::lireSql(
                    locale,
                    QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'REMISES_HOTE'")) !=
                QStringLiteral("0")) {
                EXPECT_EQ(test::lireSql(locale, QStringLiteral("SELECT COUNT(*) FROM REMISES_HOTE")),
                          QStringLiteral("0"));
            }
            EXPECT_TRUE(c->journal().isEmpty()) << c->journal().join(u'\n').toStdString();
            // The host tries again.
            ASSERT_EQ(c->run.executerEntree(QStringLiteral("FAC"), kCinqRecettes, kDateDemo), 0)
                << c->run.journal().join(u'\n').toStdString();
            EXPECT_EQ(c->reponse(), kSucces5);
            EXPECT_EQ(c->compte("PAIEMENTS"), 4);
            EXPECT_EQ(c->compte("FSOINS"), 5);
            const QStringList j = c->journal();
            EXPECT_EQ(j.size(), 9) << j.join(u'\n').toStdString();
            EXPECT_EQ(QSet<QString>(j.begin(), j.end()).size(), j.size());
        }
}

// Killed just after its commit, as its success replaces B_FAC.REP, then
// FAC#1 opened and cancelled: the answer is the cancel's failure, never the
// killed run's success, and no later run brings that success back; what the
// killed run stored and journalled stays, once.
TEST(SeriePaiementsRun, ArreteApresSaValidationPuisVirementAnnule) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const QStringList script{QStringLiteral("txtMontant=25\tOptModeRegl_2=true\tbtValider")};
    auto c = std::make_unique<Caisse>();
    ASSERT_TRUE(c->pret);
    const QString journalAppels = c->run.cheminEchange(QStringLiteral("appels.log"));
    c->run.envelopper(arrets::Traceur(journalAppels, arrets::AppelsEcriture()));
    ASSERT_EQ(c->run.executerEntree(QStringLiteral("FAC"), script), 0);
    c->run.envelopper({});
    const QStringList lignes = arrets::LireJournal(journalAppels);
    ASSERT_EQ(c->reponse(), QStringLiteral("ERR0000 OK, 1 paiement(s) enregistré(s)\r\n"));
    const QStringList journal = c->journal();
    ASSERT_EQ(journal.size(), 2) << journal.join(u'\n').toStdString();
    int point = 0;
    for (int i = 1; i <= lignes.size(); ++i)
        if (lignes.at(i - 1).startsWith(QStringLiteral("rename(")) &&
            lignes.at(i - 1).contains(QStringLiteral("B_FAC.REP\"")))
            point = i;
    ASSERT_GT(point, 0) << lignes.join(u'\n').toStdString();

    c = std::make_unique<Caisse>();
    ASSERT_TRUE(c->pret);
    c->run.envelopper(arrets::TueAu(lignes, point));
    EXPECT_EQ(c->run.executerEntree(QStringLiteral("FAC"), script), -1) << "non arrêtée";
    c->run.envelopper({});
    const QString echec = QStringLiteral("ERR0999 Abandon du traitement par l'utilisateur\r\n");
    ASSERT_EQ(c->reponse(), echec);
    ASSERT_EQ(c->compte("PAIEMENTS"), 1);
    EXPECT_EQ(c->virement({QStringLiteral("btAnnuler")}), 1) << c->run.journal().join(u'\n').toStdString();
    EXPECT_EQ(c->reponse(), echec);
    EXPECT_EQ(c->run.executer(QStringLiteral("VER@") + c->run.echange()), 0);
    EXPECT_EQ(c->reponse(), echec);
    EXPECT_EQ(c->compte("PAIEMENTS"), 1);
    EXPECT_EQ(c->journal(), journal);
}

} // namespace
