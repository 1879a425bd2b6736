// Whole runs of the card payment through the terminal server: PCB with each
// kind of B_PCB.PAR and each terminal kind, the answer and the journal; a
// debit whose secret code is typed on the window's keypad; the request the
// server receives; a server killed, or gone silent, in the middle of a
// debit; the maintenance menu's credit and cancel, noted as debits are; a
// care sheet paid by card; and no card number beyond its last four digits
// in anything these runs leave behind.
#include "ArretsTerminal.h"
#include "ExecutionCarvonel.h"
#include "ReponsesPCB.h"
#include "foundation/Cp1252.h"
#include "support/AutreProcessus.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"
#include "support/Graine.h"
#include "support/ServeurMonetique.h"
#include "support/TexteQt.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace {

using pcb::kEchec;
using pcb::kSansDebit;
using pcb::succes;

// The journal line of the card window driven by a script line (its tabs
// written \t).
QString ligneFenetre(QString action) {
    return QStringLiteral("Fenetre\tPaiement par carte bancaire\tTransactionCB_WP\t") +
           action.replace(u'\t', QStringLiteral("\\t"));
}

struct PaiementCarteE2E : ::testing::Test {
    ExecutionCarvonel run;
    test::ServeurMonetique serveur;

    void SetUp() override {
        if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
        if (!run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        // Traces on; the debit tickets are printed elsewhere.
        cb("ImprimerTicket=N\r\n");
        run.ecrireParametre(55, QStringLiteral("2"));
        serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\n"));
    }
    void cb(const QByteArray& cles) {
        ASSERT_TRUE(run.ecrireFichier(QStringLiteral("VORARA.INI"), "[DIVERS]\r\nDBG=1\r\n[CB]\r\n" + cles));
    }
    // The journal's lines of the last run (the journal of a test's runs is
    // one file).
    QStringList dernier() const { return run.journal().mid(m_journalAvant); }
    int pcb(const char* par, const QStringList& reponses) {
        m_journalAvant = run.journal().size();
        QFile::remove(run.cheminEchange(QStringLiteral("B_PCB.PAR")));
        if (par) {
            EXPECT_TRUE(run.ecrireFichier(QStringLiteral("B_PCB.PAR"), par));
        }
        return run.executer(QStringLiteral("PCB@") + run.echange(), reponses);
    }
    QStringList debits() const { return pcb::DebitsNotes(run.cheminEchange(QStringLiteral("v_data3.mdb"))); }
    qsizetype m_journalAvant = 0;
    QString journal() const { return run.journal().join(u'\n'); }
    // The rows of every operation: "operation:cents:state".
    QStringList operations() const {
        const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
        test::creerBase(base, {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")});
        return test::lireSql(
                   base, QStringLiteral("SELECT group_concat(COALESCE(Operation, 1) || ':' || Centimes || "
                                        "':' || Etat, ',') FROM (SELECT * FROM DEBITS_CB ORDER BY NoDebit)"))
            .split(u',', Qt::SkipEmptyParts);
    }
    QString traces() const {
        QFile f(run.repertoireTemporairePrive() + QStringLiteral("/messages.dbg"));
        return f.open(QIODevice::ReadOnly) ? cp1252::decoder(f.readAll()) : QString();
    }
};

TEST_F(PaiementCarteE2E, ChaqueFichierDeParametresDePCB) {
    struct Cas {
        const char* par; // nullptr: no B_PCB.PAR
        QStringList script;
        const char* requete;
        QByteArray reponse;
    };
    const Cas cas[] = {
        // Nothing given: the amount is typed, in the current currency.
        {nullptr,
         {QStringLiteral("txtMontant=12,34\tOKButton")},
         "100001234I0000000001M978978 ",
         succes("12.34", "E")},
        {"12,5\r\nEuros\r\n\r\n",
         {QStringLiteral("OKButton")},
         "100001250I0000000001M978978 ",
         succes("12.50", "E")},
        // A zero amount in francs is typed in the current currency.
        {"0\r\nF\r\n",
         {QStringLiteral("txtMontant=25\tOKButton")},
         "100002500I0000000001M978978 ",
         succes("25.00", "E")},
        // Pre-filled, changeable.
        {"30\r\nE\r\noui\r\n",
         {QStringLiteral("OKButton")},
         "100003000I0000000001M978978 ",
         succes("30.00", "E")},
        {"30\r\nE\r\noui\r\n",
         {QStringLiteral("txtMontant=31,5\tOKButton")},
         "100003150I0000000001M978978 ",
         succes("31.50", "E")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.par ? c.par : "(absent)");
        EXPECT_EQ(pcb(c.par, c.script), 0) << run.sortieErreur().toStdString();
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), c.reponse) << journal().toStdString();
        EXPECT_EQ(serveur.requetes().value(serveur.requetes().size() - 1),
                  QStringLiteral("1\t0\t") + QLatin1String(c.requete));
        EXPECT_EQ(dernier(), QStringList{ligneFenetre(c.script.first())});
    }
    EXPECT_EQ(serveur.requetes().size(), 5);
    EXPECT_TRUE(traces().contains(QStringLiteral("Paiement CB avec Lecteur DASSAULT.")));
}

// A typed amount is read as every amount box reads it: no part of a text
// that is no amount reaches the terminal ("1e3" is not 1,00), and a paste
// longer than the box is read whole, not cut into another amount.
TEST_F(PaiementCarteE2E, MontantTapeLuEntier) {
    for (const char* refuse : {"1e3", "+5", "1 000", "12,5E3", "-25"}) {
        SCOPED_TRACE(refuse);
        const qsizetype requetes = serveur.requetes().size();
        EXPECT_EQ(pcb(nullptr, {QStringLiteral("txtMontant=") + QString::fromUtf8(refuse) +
                                    QStringLiteral("\tOKButton"),
                                QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("btAnnuler"),
                                QStringLiteral("Oui")}),
                  kSansDebit);
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
        EXPECT_EQ(serveur.requetes().size(), requetes);
        EXPECT_EQ(dernier().join(u'\n').count(QStringLiteral("Le montant saisi est invalide.")), 2)
            << journal().toStdString();
    }
    EXPECT_EQ(pcb(nullptr, {QStringLiteral("txtMontant=0000000000025\tOKButton")}), 0);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
}

TEST_F(PaiementCarteE2E, ChaqueTypeDeTerminal) {
    struct Cas {
        const char* terminal;
        QStringList script;
        const char* journal; // what the journal's last line begins with
    };
    const Cas cas[] = {
        {"0", {}, "Message\t"},
        {"3", {}, "Message\t"},
        // The ACBSante terminal, never configured here: it cannot be reached.
        {"1",
         {QStringLiteral("OK"), QStringLiteral("btAnnuler"), QStringLiteral("Oui")},
         "Message\tAnnulation de la transaction\tLa transaction n'a pas été effectuée."},
        // Closed without a debit, the cancel confirmed.
        {"2",
         {QStringLiteral("btAnnuler"), QStringLiteral("Oui")},
         "Message\tAnnulation de la transaction\tLa transaction débit n'a pas été "
         "effectuée.\\n\\nVoulez-vous "
         "vraiment annuler ?\tOui"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.terminal);
        run.ecrireParametre(55, QString::fromLatin1(c.terminal));
        EXPECT_EQ(pcb("12,5\r\nE\r\n", c.script), kSansDebit) << run.sortieErreur().toStdString();
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
        const QStringList j = dernier();
        ASSERT_FALSE(j.isEmpty());
        EXPECT_TRUE(j.last().startsWith(QString::fromUtf8(c.journal))) << journal().toStdString();
        if (c.script.isEmpty()) {
            EXPECT_TRUE(j.last().endsWith(QStringLiteral("Paiement par Carte Bancaire, non paramétré.\tOK")))
                << journal().toStdString();
            EXPECT_TRUE(traces().contains(QStringLiteral("Paiement par Carte Bancaire, non paramétré.")));
        }
    }
    EXPECT_TRUE(serveur.requetes().isEmpty());
}

// A terminal library that cannot be found: the window says so and offers
// nothing but closing.
TEST_F(PaiementCarteE2E, BibliothequeAbsente) {
    // A program folder without the build's library, and a setting that
    // names no file.
    run.programmePrive();
    const QByteArray avant = qgetenv("CARVONEL_WIM");
    qputenv("CARVONEL_WIM", "/nulle/part/libwim_dlls.so");
    const int code =
        pcb("12,5\r\nE\r\n", {QStringLiteral("OK"), QStringLiteral("btAnnuler"), QStringLiteral("Oui")});
    qputenv("CARVONEL_WIM", avant);
    EXPECT_EQ(code, kSansDebit) << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    const QStringList j = run.journal();
    ASSERT_EQ(j.size(), 3) << journal().toStdString();
    EXPECT_TRUE(
        j[0].startsWith(QStringLiteral("Message\tProblème d'installation\tBibliothèque libwim_dlls.so "
                                       "introuvable")))
        << j[0].toStdString();
    EXPECT_TRUE(serveur.requetes().isEmpty());
}

// The secret code typed on the window's keypad: one key per key the server
// asks for, none of its digits in the journal.
TEST_F(PaiementCarteE2E, DebitAvecLeCodeTapeAuClavier) {
    cb("ImprimerTicket=N\r\nOPERATEUR=7\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nMessages=A:Insérer la carte|A:Code confidentiel ?|K|K|K|K|K|"
                                    "A:Paiement accepté|E\r\nCode=1234V\r\nTicket=non\r\n"
                                    "Carte=4970100000271828\r\n"));
    const QStringList script = {QStringLiteral("OKButton"),   QStringLiteral("btTouche_1"),
                                QStringLiteral("btTouche_2"), QStringLiteral("btTouche_3"),
                                QStringLiteral("btTouche_4"), QStringLiteral("btTouche_13")};
    EXPECT_EQ(pcb("12,34\r\nE\r\n", script), 0) << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("12.34", "E")) << journal().toStdString();
    EXPECT_EQ(serveur.requetes(), QStringList{QStringLiteral("1\t0\t100001234I0000000007M978978 ")});
    EXPECT_EQ(serveur.touches(),
              (QStringList{QStringLiteral("1\t1\t0"), QStringLiteral("1\t2\t0"), QStringLiteral("1\t3\t0"),
                           QStringLiteral("1\t4\t0"), QStringLiteral("1\tV\t0")}));
    EXPECT_EQ(
        dernier(),
        (QStringList{ligneFenetre(QStringLiteral("OKButton")), ligneFenetre(QStringLiteral("****")),
                     ligneFenetre(QStringLiteral("****")), ligneFenetre(QStringLiteral("****")),
                     ligneFenetre(QStringLiteral("****")), ligneFenetre(QStringLiteral("btTouche_13"))}));
    // The summary traced: the card by its last four digits.
    const QString t = traces();
    EXPECT_TRUE(t.contains(QStringLiteral("Débit de 12,34 E Autorisation N°12345678"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("1828"))) << t.toStdString();
}

// A server that dies, or that says nothing more, in the middle of a debit:
// the operation ends as a stopped server, its outcome unknown. The user is
// asked what the terminal did before any new request; not checked yet, no
// request goes, the window closes saying the debit stays noted, and the
// host finds the failure answer. The next run asks about it first.
TEST_F(PaiementCarteE2E, UnServeurTueOuMuetPendantLeDebit) {
    const QString arrete = QStringLiteral("Exécution de la transaction : Serveur monétique arrêté.");
    const QString question = QStringLiteral("Le terminal n'a pas dit si le débit de 12,34 E a été effectué");

    cb("ImprimerTicket=N\r\nDelaiServeur=1\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nMuet=1\r\n"));
    EXPECT_EQ(pcb("12,34\r\nE\r\n",
                  {QStringLiteral("OKButton"), QStringLiteral("Annuler"), QStringLiteral("OKButton"),
                   QStringLiteral("Annuler"), QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
              kSansDebit)
        << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    EXPECT_EQ(serveur.requetes().size(), 1);
    const QStringList j = dernier();
    ASSERT_EQ(j.size(), 6) << journal().toStdString();
    EXPECT_TRUE(j[1].contains(question)) << j[1].toStdString();
    EXPECT_TRUE(j[3].contains(question)) << j[3].toStdString();
    EXPECT_TRUE(j[5].contains(QStringLiteral("il reste noté"))) << j[5].toStdString();
    EXPECT_TRUE(traces().contains(arrete)) << traces().toStdString();
    EXPECT_EQ(debits(), QStringList{QStringLiteral("1234:0")});

    // Another workstation: the silent server still holds the first one's
    // operation.
    QFile::remove(run.repertoireTemporairePrive() + QStringLiteral("/messages.dbg"));
    cb("ImprimerTicket=N\r\nPOSTE=2\r\n");
    serveur.scenario(
        QStringLiteral("[Poste.2]\r\nMessages=A:Insérer la carte|A:Lecture|E\r\nPause=60000\r\n"));
    const int avant = static_cast<int>(serveur.requetes().size());
    // Killed once the request reached it.
    std::atomic<bool> fin = false;
    std::thread tueur([&] {
        const QDeadlineTimer delai(30000);
        while (!fin && !delai.hasExpired() && serveur.requetes().size() <= avant)
            QThread::msleep(20);
        if (!fin) ::kill(static_cast<pid_t>(serveur.pid()), SIGKILL);
    });
    // The first debit, its answer unknown, is checked on the terminal first:
    // the silent terminal did nothing. The second, its server killed, is
    // asked about too: the terminal, dead, did nothing either.
    EXPECT_EQ(pcb("12,34\r\nE\r\n", {QStringLiteral("Non"), QStringLiteral("OKButton"), QStringLiteral("Non"),
                                     QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
              kSansDebit)
        << run.sortieErreur().toStdString();
    fin = true;
    tueur.join();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    ASSERT_EQ(dernier().size(), 5) << journal().toStdString();
    EXPECT_TRUE(
        dernier().value(0).contains(QStringLiteral("Ce débit a-t-il été effectué pour ce paiement ?")))
        << journal().toStdString();
    EXPECT_TRUE(dernier().value(2).contains(question)) << journal().toStdString();
    EXPECT_TRUE(dernier().value(4).contains(QStringLiteral("La transaction débit n'a pas été effectuée.")))
        << journal().toStdString();
    EXPECT_EQ(debits(), (QStringList{QStringLiteral("1234:2"), QStringLiteral("1234:2")}));
    // The server logs the request before it answers it: the kill may land
    // before its answer to the launch is read, and the operation then ends
    // at its launch, as stopped all the same.
    const QString arreteAuLancement =
        QStringLiteral("Lancement de la transaction : Serveur monétique arrêté.");
    EXPECT_TRUE(traces().contains(arrete) || traces().contains(arreteAuLancement)) << traces().toStdString();
}

// A PCB without a patient file killed while the terminal works leaves an
// unknown debit. Only the user says whose it is: the host's retry answered
// "done, for this payment" takes it without a new request; the next PCB of
// that amount, for another patient, reaches the terminal. Answered "done,
// for another payment", the retry is debited, and that debit is never taken
// by a later payment unasked: offered, it is closed as collected otherwise.
TEST_F(PaiementCarteE2E, UnDebitSansDossierNEstPasPrisAuMontant) {
    const QString pid = run.cheminEchange(QStringLiteral("carvonel.pid"));
    const QStringList script = {QStringLiteral("OKButton")};
    serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\nPause=600\r\n"));
    const auto tuer = [&] {
        run.envelopper(arrets::EnveloppePid(pid));
        EXPECT_TRUE(arrets::TuerAuPoint(serveur, pid, {arrets::Repere::Demande, 50},
                                        [&] { pcb("25\r\nE\r\n", script); }));
        run.envelopper({});
    };
    const auto premiereBoite = [this] { return dernier().value(0); };

    tuer();
    EXPECT_EQ(debits(), QStringList{QStringLiteral("2500:0")});
    EXPECT_EQ(serveur.requetes().size(), 1);
    // The host asks again; the user saw the terminal debit it.
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Oui"), QStringLiteral("25,00")}), 0)
        << journal().toStdString();
    EXPECT_TRUE(premiereBoite().contains(QStringLiteral("pour ce paiement ?"))) << journal().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
    EXPECT_EQ(serveur.requetes().size(), 1);
    EXPECT_EQ(debits(), QStringList{QStringLiteral("2500:3")});
    // Another patient, the same amount: a request, nothing asked.
    EXPECT_EQ(pcb("25\r\nE\r\n", script), 0) << journal().toStdString();
    EXPECT_EQ(dernier(), QStringList{ligneFenetre(QStringLiteral("OKButton"))});
    EXPECT_EQ(serveur.requetes().size(), 2);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));

    // Killed again; this time the user says it was another payment's.
    tuer();
    EXPECT_EQ(serveur.requetes().size(), 3);
    EXPECT_EQ(pcb("25\r\nE\r\n",
                  {QStringLiteral("Autre paiement"), QStringLiteral("25,00"), QStringLiteral("OKButton")}),
              0)
        << journal().toStdString();
    EXPECT_EQ(serveur.requetes().size(), 4);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
    EXPECT_EQ(debits().value(2), QStringLiteral("2500:1"));
    // The next one of that amount: offered, never taken unasked; the user
    // knows it was collected otherwise.
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Non"), QStringLiteral("OKButton")}), 0)
        << journal().toStdString();
    EXPECT_TRUE(premiereBoite().contains(QStringLiteral("Est-il celui de ce paiement ?")))
        << journal().toStdString();
    EXPECT_EQ(serveur.requetes().size(), 5);
    EXPECT_EQ(debits(),
              (QStringList{QStringLiteral("2500:3"), QStringLiteral("2500:3"), QStringLiteral("2500:4"),
                           QStringLiteral("2500:3"), QStringLiteral("2500:3")}));
}

// Every question about a debit's outcome dismissed (a script line naming
// none of its buttons, as Escape or the close box; an exhausted script)
// answers nothing: the debit stays unknown, no request goes and no answer
// says it was debited, and it is asked again at the next payment. Only the
// user's "Oui" makes it this payment's; "Autre paiement" leaves it noted.
TEST_F(PaiementCarteE2E, UneQuestionFermeeNeRepondRien) {
    const auto boite = [this](qsizetype i) { return dernier().value(i); };
    // A silent server: the debit of 30,00 is asked, its outcome unknown;
    // the window's question dismissed.
    cb("ImprimerTicket=N\r\nDelaiServeur=1\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nMuet=1\r\n"));
    EXPECT_EQ(pcb("30\r\nE\r\n", {QStringLiteral("OKButton"), QStringLiteral("Échap"),
                                  QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
              kSansDebit)
        << journal().toStdString();
    EXPECT_TRUE(boite(1).endsWith(QStringLiteral("\t(aucune)"))) << journal().toStdString();
    EXPECT_EQ(debits(), QStringList{QStringLiteral("3000:0")});
    EXPECT_EQ(serveur.requetes().size(), 1);

    cb("ImprimerTicket=N\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\n"));
    // The next payment of that amount: its question dismissed by a line
    // naming no button, then by the script's end: no window, no request.
    for (const QStringList& script :
         {QStringList{QStringLiteral("Fermer"), QStringLiteral("OK")}, QStringList{}}) {
        SCOPED_TRACE(script.join(u',').toStdString());
        EXPECT_EQ(pcb("30\r\nE\r\n", script), kSansDebit) << journal().toStdString();
        EXPECT_TRUE(boite(0).contains(QStringLiteral("Ce débit a-t-il été effectué pour ce paiement ?")))
            << journal().toStdString();
        EXPECT_TRUE(boite(0).endsWith(QStringLiteral("\t(aucune)"))) << journal().toStdString();
        EXPECT_TRUE(boite(1).contains(QStringLiteral("aucune nouvelle demande n'est faite au terminal")))
            << journal().toStdString();
        EXPECT_EQ(dernier().size(), 2) << journal().toStdString();
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
        EXPECT_EQ(serveur.requetes().size(), 1);
        EXPECT_EQ(debits(), QStringList{QStringLiteral("3000:0")});
    }
    // Done, for another payment: it stays noted, and this payment's debit
    // goes to the terminal.
    EXPECT_EQ(pcb("30\r\nE\r\n",
                  {QStringLiteral("Autre paiement"), QStringLiteral("30,00"), QStringLiteral("OKButton")}),
              0)
        << journal().toStdString();
    EXPECT_EQ(serveur.requetes().size(), 2);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("30.00", "E"));
    EXPECT_EQ(debits(), (QStringList{QStringLiteral("3000:1"), QStringLiteral("3000:3")}));
    // Offered to the next payment of that amount: dismissed or "Plus tard"
    // (not checked yet: it may be this payment's, already debited), nothing
    // is answered and no request goes; "Non" closes it as collected
    // otherwise.
    for (const QString& reponse : {QStringLiteral("Fermer"), QStringLiteral("Plus tard")}) {
        SCOPED_TRACE(reponse.toStdString());
        EXPECT_EQ(pcb("30\r\nE\r\n", {reponse, QStringLiteral("OK")}), kSansDebit) << journal().toStdString();
        EXPECT_TRUE(boite(0).contains(QStringLiteral("Est-il celui de ce paiement ?")))
            << journal().toStdString();
        EXPECT_TRUE(boite(1).contains(QStringLiteral("aucune nouvelle demande n'est faite au terminal")))
            << journal().toStdString();
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
        EXPECT_EQ(serveur.requetes().size(), 2);
        EXPECT_EQ(debits(), (QStringList{QStringLiteral("3000:1"), QStringLiteral("3000:3")}));
    }
    EXPECT_EQ(pcb("30\r\nE\r\n", {QStringLiteral("Non"), QStringLiteral("OKButton")}), 0)
        << journal().toStdString();
    EXPECT_EQ(serveur.requetes().size(), 3);
    EXPECT_EQ(debits(),
              (QStringList{QStringLiteral("3000:4"), QStringLiteral("3000:3"), QStringLiteral("3000:3")}));
}

// Another workstation holds the local base's write lock when the debit is
// to be noted: no row, no request; the user is told and may try again.
TEST_F(PaiementCarteE2E, BaseLocaleTenueAucuneDemande) {
    // The table made by a first debit.
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    test::AutreProcessus autre;
    ASSERT_TRUE(autre.prendre(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                              test::AutreProcessus::Verrou::Ecriture));
    EXPECT_EQ(
        pcb("25\r\nE\r\n", {QStringLiteral("OKButton"), QStringLiteral("Recommencer"),
                            QStringLiteral("Annuler"), QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
        kSansDebit)
        << journal().toStdString();
    autre.relacher();
    EXPECT_EQ(serveur.requetes().size(), 1);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    const QStringList j = dernier();
    ASSERT_EQ(j.size(), 5) << journal().toStdString();
    EXPECT_TRUE(j[1].contains(QStringLiteral("n'a pas pu être noté dans la base locale")))
        << j[1].toStdString();
    EXPECT_TRUE(j[2].contains(QStringLiteral("n'a pas pu être noté dans la base locale")))
        << j[2].toStdString();
    EXPECT_EQ(debits(), QStringList{QStringLiteral("2500:3")});
}

// Another workstation takes the local base while the terminal works: the
// debit is done but its row cannot be closed. Its success waits for the
// row: retried on the user's word, then given up, the host is not told and
// the debit stays open. The terminal said it was done: "Transaction" again
// only retries its row, and no question offers to call it not done (that
// would let a second request go). The next payment asks about it and, on
// the user's word, answers it without a new request; one debit, one
// success answer.
TEST_F(PaiementCarteE2E, BaseTenuePendantLaRemiseAucunDebitDeuxFois) {
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\nPause=3000\r\n"));
    const qsizetype avant = serveur.requetes().size();
    int code = -1;
    std::thread paiement([&] {
        code = pcb("25\r\nE\r\n", {QStringLiteral("OKButton"), QStringLiteral("Oui"), QStringLiteral("Non"),
                                   QStringLiteral("OKButton"), QStringLiteral("Non"),
                                   QStringLiteral("btAnnuler"), QStringLiteral("Oui")});
    });
    const QDeadlineTimer delai(60000);
    while (serveur.requetes().size() == avant && !delai.hasExpired())
        QThread::msleep(10);
    {
        test::AutreProcessus autre;
        EXPECT_TRUE(autre.prendre(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                  test::AutreProcessus::Verrou::Ecriture));
        paiement.join();
    }
    EXPECT_EQ(code, kSansDebit) << journal().toStdString();
    EXPECT_EQ(serveur.resultats().size(), 2);
    // The failure, and why the debit stays open.
    const QString lignes = cp1252::decoder(run.fichier(QStringLiteral("B_PCB.REP")));
    EXPECT_TRUE(
        lignes.startsWith(cp1252::decoder(kEchec) +
                          QStringLiteral("Débit de 25,00 E effectué, non remis au logiciel : ce débit "
                                         "n'a pas pu être noté dans la base locale (")))
        << lignes.toStdString();
    EXPECT_TRUE(lignes.endsWith(QStringLiteral(") ; il sera proposé au prochain paiement.\r\n")))
        << lignes.toStdString();
    const QStringList j = dernier();
    ASSERT_EQ(j.size(), 7) << journal().toStdString();
    for (int i : {1, 2, 4}) {
        EXPECT_TRUE(j[i].contains(QStringLiteral("débitée de 25,00 E, mais ce débit n'a pas pu être noté")))
            << j[i].toStdString();
        // Why, as the base says it.
        EXPECT_TRUE(j[i].contains(QStringLiteral("verrouillé"))) << j[i].toStdString();
        EXPECT_FALSE(j[i].contains(QStringLiteral("peut-être"))) << j[i].toStdString();
    }
    EXPECT_TRUE(j[6].contains(QStringLiteral("sans nouvelle demande au terminal"))) << j[6].toStdString();
    EXPECT_FALSE(journal().contains(QStringLiteral("a-t-il été effectué"))) << journal().toStdString();
    EXPECT_EQ(serveur.requetes().size(), avant + 1);
    EXPECT_EQ(debits(), (QStringList{QStringLiteral("2500:3"), QStringLiteral("2500:0")}));

    serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\n"));
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Oui"), QStringLiteral("25,00")}), 0)
        << journal().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
    EXPECT_EQ(serveur.requetes().size(), avant + 1);
    // Closed: the next payment asks nothing and reaches the terminal.
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    EXPECT_EQ(dernier(), QStringList{ligneFenetre(QStringLiteral("OKButton"))});
    EXPECT_EQ(serveur.requetes().size(), avant + 2);
    EXPECT_EQ(debits(),
              (QStringList{QStringLiteral("2500:3"), QStringLiteral("2500:3"), QStringLiteral("2500:3")}));
}

// The answer of a debit is renamed into place, but the base refuses the
// mark that says so (another workstation holds it), and holds out again at
// the next start-up, so the row is left owing its answer with no hidden
// file. The host holds that answer: once the base is free, the next payment
// settles the row as told, offers it to nobody and asks the terminal for
// its own debit; one debit, answered once.
TEST_F(PaiementCarteE2E, ReponseRemiseNonNoteeJamaisReproposee) {
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    const qsizetype avant = serveur.requetes().size();
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    // What the run leaves when the base refused the mark after the renaming.
    ASSERT_TRUE(test::creerBase(base, {QStringLiteral("UPDATE DEBITS_CB SET ReponseNonRemise = -1 WHERE "
                                                      "NoDebit = (SELECT MAX(NoDebit) FROM DEBITS_CB)")}));
    EXPECT_TRUE(QDir(run.echange())
                    .entryList({QStringLiteral(".B_PCB.REP.*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    const QString nonRegle = QStringLiteral("Débit carte non noté (réponse remise)");
    const qsizetype tracesAvant = traces().count(nonRegle);
    int code = -1;
    {
        test::AutreProcessus autre;
        ASSERT_TRUE(autre.prendre(base, test::AutreProcessus::Verrou::Ecriture));
        std::thread paiement([&] { code = pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}); });
        // Held until the start-up has failed to settle the row; the
        // payment's own writes wait for the base, free again.
        const QDeadlineTimer delai(60000);
        while (traces().count(nonRegle) == tracesAvant && !delai.hasExpired())
            QThread::msleep(10);
        autre.relacher();
        paiement.join();
    }
    EXPECT_GT(traces().count(nonRegle), tracesAvant) << traces().toStdString();
    EXPECT_EQ(code, 0) << journal().toStdString();
    EXPECT_FALSE(journal().contains(QStringLiteral("débitée de"))) << journal().toStdString();
    EXPECT_EQ(dernier(), QStringList{ligneFenetre(QStringLiteral("OKButton"))}) << journal().toStdString();
    EXPECT_EQ(serveur.requetes().size(), avant + 1);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
    EXPECT_EQ(debits(), (QStringList{QStringLiteral("2500:3"), QStringLiteral("2500:3")}));
}

// Killed on the renaming of the debit's answer, before it and just after:
// the next run tells the two apart by the hidden answer file the killed run
// left. Renamed, the host holds its answer: the debit stays closed and no
// other payment is offered it. Not renamed, it is open again, offered, and
// taken on the user's word without a new request; a run that cannot
// write the base keeps that file. The leftovers go once the row is settled.
TEST_F(PaiementCarteE2E, ArretAuRenommageDeLaReponse) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    const QString trace = run.cheminEchange(QStringLiteral("appels.log"));
    run.envelopper(arrets::Traceur(trace, arrets::kAppelsStockage));
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    run.envelopper({});
    const QStringList appels = arrets::LireJournal(trace);
    // The answer's renamings: the failure's first, then the debit's
    // hand-over, the only write of its success.
    QList<int> renommages;
    for (int i = 0; i < appels.size(); ++i)
        if (appels.at(i).startsWith(QStringLiteral("rename(")) &&
            appels.at(i).contains(QStringLiteral("/B_PCB.REP\")")))
            renommages << i + 1;
    ASSERT_EQ(renommages.size(), 2) << appels.join(u'\n').toStdString();
    const int renommage = renommages.last();
    const auto caches = [this] {
        return QDir(run.echange()).entryList({QStringLiteral(".B_PCB.REP.*")}, QDir::Files | QDir::Hidden);
    };
    for (const bool apres : {false, true}) {
        SCOPED_TRACE(apres ? "après le renommage" : "avant le renommage");
        const qsizetype demandes = serveur.requetes().size();
        run.envelopper(arrets::TueAu(appels, apres ? renommage + 1 : renommage));
        pcb("25\r\nE\r\n", {QStringLiteral("OKButton")});
        run.envelopper({});
        EXPECT_EQ(serveur.requetes().size(), demandes + 1);
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), apres ? succes("25.00", "E") : kEchec);
        EXPECT_EQ(caches().size(), apres ? 0 : 1) << caches().join(u' ').toStdString();
        EXPECT_EQ(debits().last(), QStringLiteral("2500:1"));
        if (apres) {
            // Another patient's payment: nothing is offered, a request goes.
            EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
            EXPECT_EQ(dernier(), QStringList{ligneFenetre(QStringLiteral("OKButton"))});
            EXPECT_EQ(serveur.requetes().size(), demandes + 2);
            EXPECT_TRUE(traces().contains(QStringLiteral(" : réponse remise au logiciel avant l'arrêt.")))
                << traces().toStdString();
        } else {
            // A run whose start-up finds the local base held by another
            // workstation cannot settle the row: its hidden file, all that
            // tells the host was not told, stays for the next run.
            {
                test::AutreProcessus autre;
                ASSERT_TRUE(autre.prendre(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                          test::AutreProcessus::Verrou::Ecriture));
                EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
                          kSansDebit)
                    << journal().toStdString();
            }
            EXPECT_EQ(caches().size(), 1) << caches().join(u' ').toStdString();
            EXPECT_EQ(serveur.requetes().size(), demandes + 1);
            // The host asks again: offered, taken, answered without a request.
            EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Oui")}), 0) << journal().toStdString();
            EXPECT_TRUE(dernier().value(0).contains(QStringLiteral("Est-il celui de ce paiement ?")))
                << journal().toStdString();
            EXPECT_EQ(serveur.requetes().size(), demandes + 1);
            EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
        }
        EXPECT_TRUE(caches().isEmpty()) << caches().join(u' ').toStdString();
        const QStringList d = debits();
        EXPECT_EQ(d.filter(QRegularExpression(QStringLiteral(":[01]$"))), QStringList())
            << d.join(u',').toStdString();
    }
}

// The debit's answer cannot be renamed into place: a folder is planted at
// B_PCB.REP while it is handed over (the renaming held back by the tracer
// until the folder stands there). Its hidden answer file, all that tells
// the host was not told, goes only once the row is open again: never read
// as "renamed". The retry the user asks for cannot even prepare the answer
// (the folder is still there); given up, the debit stays open and, the
// folder gone, the next payment takes it on the user's word: one debit,
// answered once.
TEST_F(PaiementCarteE2E, DossierPlanteAuRenommageDeLaReponse) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    const QString trace = run.cheminEchange(QStringLiteral("appels.log"));
    run.envelopper(arrets::Traceur(trace, arrets::kAppelsStockage));
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    run.envelopper({});
    const QStringList appels = arrets::LireJournal(trace);
    // The rank, among the renamings, of the last one onto B_PCB.REP: the
    // debit's hand-over.
    int rang = 0;
    int remise = 0;
    for (const QString& appel : appels) {
        if (!appel.startsWith(QStringLiteral("rename("))) continue;
        ++rang;
        if (appel.contains(QStringLiteral("/B_PCB.REP\")"))) remise = rang;
    }
    ASSERT_GT(remise, 0) << appels.join(u'\n').toStdString();
    const QString reponse = run.cheminEchange(QStringLiteral("B_PCB.REP"));
    const auto caches = [this] {
        return QDir(run.echange()).entryList({QStringLiteral(".B_PCB.REP.*")}, QDir::Files | QDir::Hidden);
    };
    const qsizetype demandes = serveur.requetes().size();
    run.envelopper(QStringList{QStringLiteral("strace"), QStringLiteral("-qq"), QStringLiteral("-o"),
                               QStringLiteral("/dev/null"), QStringLiteral("-e"),
                               QStringLiteral("trace=rename"), QStringLiteral("-e"),
                               QStringLiteral("inject=rename:delay_enter=3000000:when=%1").arg(remise)} +
                   arrets::SansFuitesSousTrace());
    std::atomic<bool> fin = false;
    std::atomic<bool> plante = false;
    std::thread planteur([&] {
        const QDeadlineTimer delai(60000);
        while (!fin && !delai.hasExpired()) {
            if (!caches().filter(QStringLiteral(".B_PCB.REP.D")).isEmpty()) {
                QFile::remove(reponse);
                plante = QDir().mkdir(reponse);
                return;
            }
            QThread::usleep(200);
        }
    });
    const int code =
        pcb("25\r\nE\r\n", {QStringLiteral("OKButton"), QStringLiteral("Oui"), QStringLiteral("Non"),
                            QStringLiteral("btAnnuler"), QStringLiteral("Oui")});
    fin = true;
    planteur.join();
    run.envelopper({});
    ASSERT_TRUE(plante);
    EXPECT_EQ(code, kSansDebit) << journal().toStdString();
    EXPECT_EQ(serveur.requetes().size(), demandes + 1);
    EXPECT_TRUE(QFileInfo(reponse).isDir());
    const QStringList j = dernier();
    ASSERT_EQ(j.size(), 5) << journal().toStdString();
    const QString nomPris =
        QStringLiteral("(son nom est pris par un lien, un dossier, un tube ou un fichier en "
                       "lecture seule) : le logiciel n'en est pas averti.");
    EXPECT_TRUE(j[1].contains(QStringLiteral("débitée de 25,00 E, mais sa réponse n'a pas pu être écrite ") +
                              nomPris))
        << j[1].toStdString();
    EXPECT_TRUE(j[2].contains(
        QStringLiteral("débitée de 25,00 E, mais sa réponse n'a pas pu être préparée ") + nomPris))
        << j[2].toStdString();
    EXPECT_TRUE(j[4].contains(QStringLiteral("sans nouvelle demande au terminal"))) << j[4].toStdString();
    EXPECT_EQ(debits(),
              (QStringList{QStringLiteral("2500:3"), QStringLiteral("2500:3"), QStringLiteral("2500:1")}));
    EXPECT_TRUE(caches().isEmpty()) << caches().join(u' ').toStdString();

    // The host frees its answer's name and asks again: the debit is
    // offered, taken, answered; no second debit.
    ASSERT_TRUE(QDir().rmdir(reponse));
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Oui")}), 0) << journal().toStdString();
    EXPECT_TRUE(dernier().value(0).contains(QStringLiteral("Est-il celui de ce paiement ?")))
        << journal().toStdString();
    EXPECT_EQ(serveur.requetes().size(), demandes + 1);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
    EXPECT_EQ(debits(),
              (QStringList{QStringLiteral("2500:3"), QStringLiteral("2500:3"), QStringLiteral("2500:3")}));
}

// Killed at calls drawn from the debit's answer's hand-over (its hidden
// file written, renamed to carry the debit's number, the row closed, the
// renaming, the mark) to the run's end. Whatever the point, the next
// run's start-up (here a PCB whose amount is no amount: nothing asked)
// settles the row as the host stands: a success answer in B_PCB.REP and
// the debit closed, or the failure and the debit open (asked or offered
// at the next payment); no hidden answer file is left.
TEST_F(PaiementCarteE2E, ArretPendantLaRemiseDeLaReponse) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    const QString trace = run.cheminEchange(QStringLiteral("appels.log"));
    run.envelopper(arrets::TraceurNomme(trace, arrets::kAppelsStockage));
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    run.envelopper({});
    arrets::ArretsNommes arretsNommes(arrets::LireJournalFils(trace, false), {run.echange()}, false);
    QFile::remove(trace);
    const QStringList& appels = arretsNommes.lignes();
    // From the hidden file of the debit's answer (after the failure's).
    int debut = 0;
    int vus = 0;
    for (int i = 0; i < appels.size() && debut == 0; ++i)
        if (appels.at(i).startsWith(QStringLiteral("openat(")) &&
            appels.at(i).contains(QStringLiteral("/.B_PCB.REP.")) && ++vus == 2)
            debut = i + 1;
    ASSERT_GT(debut, 0) << appels.join(u'\n').toStdString();
    const QString base = run.cheminEchange(QStringLiteral("v_data3.mdb"));
    const auto caches = [this] {
        return QDir(run.echange()).entryList({QStringLiteral(".B_PCB.REP.*")}, QDir::Files | QDir::Hidden);
    };
    for (const int point :
         arrets::TirerPointsDuProgramme(appels, debut, static_cast<int>(appels.size()), graine, 6)) {
        SCOPED_TRACE(appels.at(point - 1).toStdString());
        const qsizetype demandes = serveur.requetes().size();
        run.envelopper(arretsNommes.tuer(point, {run.echange()}));
        pcb("25\r\nE\r\n", {QStringLiteral("OKButton")});
        run.envelopper({});
        arretsNommes.tue();
        EXPECT_EQ(serveur.requetes().size(), demandes + 1);
        const QByteArray reponse = run.fichier(QStringLiteral("B_PCB.REP"));
        EXPECT_EQ(pcb("abc\r\nE\r\n", {}), kSansDebit) << journal().toStdString();
        EXPECT_EQ(serveur.requetes().size(), demandes + 1);
        EXPECT_TRUE(caches().isEmpty()) << caches().join(u' ').toStdString();
        const QString ligne = debits().last();
        if (reponse == succes("25.00", "E"))
            EXPECT_EQ(ligne, QStringLiteral("2500:3"));
        else {
            EXPECT_EQ(reponse, kEchec);
            EXPECT_TRUE(ligne == QStringLiteral("2500:0") || ligne == QStringLiteral("2500:1"))
                << ligne.toStdString();
        }
        // Settled by the user: the next point starts from closed rows.
        ASSERT_TRUE(
            test::creerBase(base, {QStringLiteral("UPDATE DEBITS_CB SET Etat = 4, ReponseNonRemise = 0 "
                                                  "WHERE Etat IN (0, 1) OR ReponseNonRemise <> 0")}));
    }
}

// The debit's answer cannot even be prepared (a folder stands at
// B_PCB.REP): no success is written bare, beside its record. Asked to
// retry, the user says no or closes the box (which answers nothing): the
// debit stays open, said to the user and in the failure answer's second
// line, and is offered to the next payment, taken without a new request.
TEST_F(PaiementCarteE2E, ReponseNonPrepareeLeDebitResteOuvert) {
    const QString reponse = run.cheminEchange(QStringLiteral("B_PCB.REP"));
    const auto caches = [this] {
        return QDir(run.echange()).entryList({QStringLiteral(".B_PCB.REP.*")}, QDir::Files | QDir::Hidden);
    };
    for (const QString& abandon : {QStringLiteral("Non"), QStringLiteral("Fermer")}) {
        SCOPED_TRACE(abandon.toStdString());
        const qsizetype demandes = serveur.requetes().size();
        QFile::remove(reponse);
        ASSERT_TRUE(QDir().mkdir(reponse));
        EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton"), abandon, QStringLiteral("btAnnuler"),
                                      QStringLiteral("Oui")}),
                  kSansDebit)
            << journal().toStdString();
        EXPECT_EQ(serveur.requetes().size(), demandes + 1);
        const QStringList j = dernier();
        ASSERT_EQ(j.size(), 4) << journal().toStdString();
        EXPECT_TRUE(
            j[1].contains(QStringLiteral("débitée de 25,00 E, mais sa réponse n'a pas pu être préparée "
                                         "(son nom est pris par un lien, un dossier")))
            << j[1].toStdString();
        EXPECT_TRUE(j[3].contains(QStringLiteral("sa réponse n'a pas pu être préparée")))
            << j[3].toStdString();
        EXPECT_EQ(debits().last(), QStringLiteral("2500:1"));
        EXPECT_TRUE(caches().isEmpty()) << caches().join(u' ').toStdString();
        EXPECT_TRUE(traces().contains(QStringLiteral("effectué, réponse non remise")))
            << traces().toStdString();
        ASSERT_TRUE(QDir().rmdir(reponse));
        EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Oui")}), 0) << journal().toStdString();
        EXPECT_TRUE(dernier().value(0).contains(QStringLiteral("Est-il celui de ce paiement ?")))
            << journal().toStdString();
        EXPECT_EQ(serveur.requetes().size(), demandes + 1);
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
        EXPECT_EQ(debits().last(), QStringLiteral("2500:3"));
    }
}

// B_PCB.PAR's amount is read whole, as a typed amount is: a text that is
// no amount, or one beyond the card's bounds, is answered as such and
// nothing is asked of the terminal; the plain forms hosts write are read.
TEST_F(PaiementCarteE2E, MontantDuFichierLuEntier) {
    struct Cas {
        const char* montant;
        const char* pourquoi; // nullptr: read
    };
    const Cas cas[] = {
        {"2 5", "invalide"},
        {"25,505", "invalide"},
        {"1e3", "invalide"},
        {"-25", "invalide"},
        {"+5", "invalide"},
        {"25 E", "invalide"},
        {"0,50", "sous la somme minimale"},
        {"1000000", "au-dessus de la somme maximale"},
        {"99999999999999999999", "au-dessus de la somme maximale"},
        {"25.50", nullptr},
        {"25,50", nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.montant);
        const qsizetype demandes = serveur.requetes().size();
        const QByteArray par = QByteArray(c.montant) + "\r\nE\r\n";
        if (c.pourquoi) {
            EXPECT_EQ(pcb(par.constData(), {}), kSansDebit) << journal().toStdString();
            EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")),
                      kEchec + cp1252::encoder(
                                   QStringLiteral("Montant « %1 » du fichier B_PCB.PAR %2 : aucun "
                                                  "débit demandé.\r\n")
                                       .arg(QString::fromLatin1(c.montant), QString::fromUtf8(c.pourquoi))));
            EXPECT_EQ(dernier(), QStringList()) << journal().toStdString();
            EXPECT_EQ(serveur.requetes().size(), demandes);
        } else {
            EXPECT_EQ(pcb(par.constData(), {QStringLiteral("OKButton")}), 0) << journal().toStdString();
            EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.50", "E"));
            EXPECT_EQ(serveur.requetes().size(), demandes + 1);
        }
    }
}

// The maintenance menu's credit and cancel move money as a debit does:
// each is noted before its request (no row, no request) and its answer as
// soon as it is back; an answer that never comes is asked of the user
// before any new request, and by the next payment when the window closed
// without one. Neither is the host's debit: its answer stays the failure.
TEST_F(PaiementCarteE2E, LeCreditEtLAnnulationOntLeurLigne) {
    const QStringList creditPuisAnnulation = {QStringLiteral("mnuCredit"),       QStringLiteral("OK"),
                                              QStringLiteral("mnuAnnulationCB"), QStringLiteral("OK"),
                                              QStringLiteral("btAnnuler"),       QStringLiteral("Oui")};
    EXPECT_EQ(pcb("12,34\r\nE\r\n", creditPuisAnnulation), kSansDebit) << journal().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    EXPECT_EQ(serveur.requetes(), (QStringList{QStringLiteral("1\t0\t200001234I0000000001M978978 "),
                                               QStringLiteral("1\t0\t300000000I0000000001M978978 ")}));
    // The cancel's row holds the amount of the transaction it cancelled.
    EXPECT_EQ(operations(), (QStringList{QStringLiteral("2:1234:1"), QStringLiteral("3:1234:1")}));
    EXPECT_TRUE(
        traces().contains(QStringLiteral("Annulation de la dernière transaction carte n° 2 (transaction "
                                         "de 12,34 E) : effectuée par le terminal.")))
        << traces().toStdString();

    // Another workstation holds the local base: neither goes to the terminal.
    {
        test::AutreProcessus autre;
        ASSERT_TRUE(autre.prendre(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                  test::AutreProcessus::Verrou::Ecriture));
        EXPECT_EQ(pcb("12,34\r\nE\r\n",
                      {QStringLiteral("mnuCredit"), QStringLiteral("OK"), QStringLiteral("Annuler"),
                       QStringLiteral("mnuAnnulationCB"), QStringLiteral("OK"), QStringLiteral("Annuler"),
                       QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
                  kSansDebit)
            << journal().toStdString();
    }
    EXPECT_EQ(serveur.requetes().size(), 2);
    // The base's own reason, not a guess.
    EXPECT_TRUE(journal().contains(QRegularExpression(
        QStringLiteral("Le crédit de 12,34 E n'a pas pu être noté dans la base locale "
                       "\\([^)]*verrouill[^)]*\\) : il n'a pas été demandé au terminal."))))
        << journal().toStdString();
    EXPECT_TRUE(
        journal().contains(QStringLiteral("L'annulation de la dernière transaction n'a pas pu être notée "
                                          "dans la base locale")))
        << journal().toStdString();

    // A server gone silent: the credit's outcome is unknown. Not checked
    // yet, the next credit asks again and sends nothing; closing says it
    // stays noted.
    cb("ImprimerTicket=N\r\nDelaiServeur=1\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nMuet=1\r\n"));
    EXPECT_EQ(pcb("12,34\r\nE\r\n",
                  {QStringLiteral("mnuCredit"), QStringLiteral("OK"), QStringLiteral("Annuler"),
                   QStringLiteral("mnuCredit"), QStringLiteral("Annuler"), QStringLiteral("OKButton"),
                   QStringLiteral("Annuler"), QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
              kSansDebit)
        << journal().toStdString();
    EXPECT_EQ(serveur.requetes().size(), 3);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    const QString inconnu =
        QStringLiteral("Le terminal n'a pas dit si le crédit de 12,34 E a été effectué : il a "
                       "pu l'être.");
    const QStringList j = dernier();
    ASSERT_EQ(j.size(), 9) << journal().toStdString();
    EXPECT_TRUE(j[2].contains(inconnu)) << j[2].toStdString();
    EXPECT_TRUE(j[4].contains(inconnu)) << j[4].toStdString();
    EXPECT_TRUE(j[6].contains(inconnu)) << j[6].toStdString();
    EXPECT_TRUE(j[8].contains(QStringLiteral("le crédit de 12,34 E a été effectué : il reste noté")))
        << j[8].toStdString();
    EXPECT_EQ(operations().value(2), QStringLiteral("2:1234:0"));

    // The next payment asks about it first, and the amount credited as
    // the terminal shows it; then its debit goes.
    cb("ImprimerTicket=N\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\n"));
    EXPECT_EQ(
        pcb("25\r\nE\r\n", {QStringLiteral("Oui"), QStringLiteral("12,34"), QStringLiteral("OKButton")}), 0)
        << journal().toStdString();
    EXPECT_TRUE(
        dernier().value(0).contains(QStringLiteral("Le crédit de 12,34 E a été demandé au terminal le ")))
        << journal().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
    EXPECT_EQ(serveur.requetes().size(), 4);
    EXPECT_EQ(operations(), (QStringList{QStringLiteral("2:1234:1"), QStringLiteral("3:1234:1"),
                                         QStringLiteral("2:1234:1"), QStringLiteral("1:2500:3")}));
    EXPECT_TRUE(
        traces().contains(QStringLiteral("Crédit carte n° 3 de 12,34 E : effectué selon l'utilisateur.")))
        << traces().toStdString();
}

// The maintenance menu's questions about an outcome dismissed (Escape, a
// line naming none of their buttons, the script's end), in the window and
// at the next payment's start: nothing is answered, the cancel or credit
// stays asked and is asked again, until the user says what the terminal
// did; the payment's own debit goes meanwhile (it is no debit to take).
TEST_F(PaiementCarteE2E, MaintenanceQuestionFermeeNeRepondRien) {
    const auto sansReponse = [this](const QString& texte) {
        const QStringList q = dernier().filter(texte);
        return !q.isEmpty() && q.first().endsWith(QStringLiteral("\t(aucune)"));
    };
    const QString annulationInconnue =
        QStringLiteral("Le terminal n'a pas dit si l'annulation de la dernière transaction a été effectuée");
    const QString annulationOuverte =
        QStringLiteral("L'annulation de la dernière transaction a été demandée au terminal le ");
    // A silent server: the cancel and the credit, each dismissed in the
    // window (Escape, then the script's end).
    cb("ImprimerTicket=N\r\nDelaiServeur=1\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nMuet=1\r\n"));
    pcb("12,34\r\nE\r\n", {QStringLiteral("mnuAnnulationCB"), QStringLiteral("OK"), QStringLiteral("Échap"),
                           QStringLiteral("btAnnuler"), QStringLiteral("Oui"), QStringLiteral("Oui")});
    EXPECT_TRUE(sansReponse(annulationInconnue)) << journal().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    EXPECT_EQ(operations(), QStringList{QStringLiteral("3:0:0")});
    // The next payment's start asks about the cancel: dismissed, by a line
    // naming no button, by Escape, by the script's end.
    serveur.scenario(QStringLiteral("[Defaut]\r\nMuet=1\r\n"));
    for (const QStringList& script :
         {QStringList{QStringLiteral("Fermer"), QStringLiteral("mnuCredit"), QStringLiteral("OK")},
          QStringList{QStringLiteral("Échap"), QStringLiteral("Échap"), QStringLiteral("btAnnuler"),
                      QStringLiteral("Oui"), QStringLiteral("Oui")},
          QStringList{}}) {
        SCOPED_TRACE(script.join(u',').toStdString());
        pcb("12,34\r\nE\r\n", script);
        EXPECT_TRUE(sansReponse(annulationOuverte)) << journal().toStdString();
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
        EXPECT_EQ(operations().value(0), QStringLiteral("3:0:0"));
    }
    // The credit asked in the first of them, its question dismissed by the
    // script's end: asked, stays so.
    EXPECT_EQ(operations().value(1), QStringLiteral("2:1234:0")) << journal().toStdString();
    EXPECT_EQ(operations().size(), 2);
    EXPECT_EQ(serveur.requetes().size(), 2);
    // Answered at last: the cancel done, the credit not; the payment's own
    // debit goes.
    cb("ImprimerTicket=N\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\n"));
    EXPECT_EQ(
        pcb("12,34\r\nE\r\n", {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("OKButton")}), 0)
        << journal().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("12.34", "E"));
    EXPECT_EQ(operations(),
              (QStringList{QStringLiteral("3:0:1"), QStringLiteral("2:1234:2"), QStringLiteral("1:1234:3")}));
    EXPECT_EQ(serveur.requetes().size(), 3);
}

// Two workstations, each its own exchange folder and local base, paying
// at once on one terminal server, their terminal numbers apart or alike
// (a practice that set both the same): each request has its row, each
// payment is answered its own debit, of its amount, never another's, and
// no debit is left unanswered or recorded twice.
TEST_F(PaiementCarteE2E, DeuxPostesUnServeurChaqueDebitASonPaiement) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator alea(graine);
    ExecutionCarvonel second;
    ASSERT_TRUE(second.baseLocalePresente());
    second.ecrireParametre(55, QStringLiteral("2"));
    serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\nPause=50\r\n"));
    ExecutionCarvonel* const postes[2] = {&run, &second};
    for (const bool memeNumero : {false, true}) {
        SCOPED_TRACE(memeNumero ? "même numéro de poste" : "numéros de poste distincts");
        for (int p = 0; p < 2; ++p)
            ASSERT_TRUE(postes[p]->ecrireFichier(
                QStringLiteral("VORARA.INI"),
                "[CB]\r\nImprimerTicket=N\r\nPOSTE=" + QByteArray::number(memeNumero ? 1 : p + 1) + "\r\n"));
        const qsizetype demandes = serveur.requetes().size();
        const qsizetype resultats = serveur.resultats().size();
        int faits = 0;
        QStringList attendus[2];
        for (int tour = 0; tour < 4; ++tour) {
            QByteArray montants[2];
            int codes[2] = {-2, -2};
            std::thread fils[2];
            for (int p = 0; p < 2; ++p) {
                montants[p] =
                    QByteArray::number((p + 1) * 10 + tour) + '.' + QByteArray::number(10 + alea.bounded(90));
                EXPECT_TRUE(postes[p]->ecrireFichier(QStringLiteral("B_PCB.PAR"), montants[p] + "\r\nE\r\n"));
                fils[p] = std::thread([&, p] {
                    codes[p] = postes[p]->executer(QStringLiteral("PCB@") + postes[p]->echange(),
                                                   {QStringLiteral("OKButton")});
                });
            }
            for (std::thread& f : fils)
                f.join();
            for (int p = 0; p < 2; ++p) {
                SCOPED_TRACE(p);
                // The debit answered is this workstation's own; with one
                // number, the server takes one operation at a time and
                // refuses the other, which ends as not done.
                const QByteArray reponse = postes[p]->fichier(QStringLiteral("B_PCB.REP"));
                const bool fait = reponse == succes(montants[p].constData(), "E");
                EXPECT_TRUE(fait || (memeNumero && reponse == kEchec && codes[p] == kSansDebit))
                    << reponse.toStdString() << postes[p]->journal().join(u'\n').toStdString();
                if (!memeNumero) {
                    EXPECT_EQ(codes[p], 0);
                }
                attendus[p] << QString::number(qRound(montants[p].toDouble() * 100)) +
                                   (fait ? QStringLiteral(":3") : QStringLiteral(":2"));
                faits += fait;
            }
        }
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(pcb::DebitsNotes(postes[p]->cheminEchange(QStringLiteral("v_data3.mdb")))
                          .mid(memeNumero ? 4 : 0),
                      attendus[p]);
        // Every debit the server made is one payment's answer.
        EXPECT_EQ(serveur.resultats().size() - resultats, faits);
        EXPECT_EQ(serveur.requetes().size(), demandes + 8);
    }
}

// Durand's care sheet paid by card: its B_SFC.PAR, and the answers of its
// run. The card mode is the third of the list; the sheet's printing,
// without a printer here, says so twice before the payment.
QByteArray ParametresFeuilleCarte() {
    QStringList l = ParametresDurand();
    l[1] = QStringLiteral("C");
    return cp1252::encoder(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}
const QStringList kScriptFeuilleCarte = {QStringLiteral("Accident_DC_NON"),
                                         QStringLiteral("Liste_reglt=2\tValidation"), QStringLiteral("OK"),
                                         QStringLiteral("OK"), QStringLiteral("OKButton")};

// A secured sheet whose payment mode is the card: the validation opens the
// terminal server's window for the patient's share; without a terminal
// kind set, nothing is shown and B_PCB.REP holds the failure line.
TEST_F(PaiementCarteE2E, FeuillePayeeParCarte) {
    const LecteurDemo lecteur;
    const QByteArray par = ParametresFeuilleCarte();
    const QStringList& script = kScriptFeuilleCarte;

    ExecutionCarvonel sansTerminal;
    ASSERT_TRUE(sansTerminal.partirDe(DepartCartesLues()));
    sansTerminal.ecrireParametre(55, QStringLiteral("0"));
    ASSERT_TRUE(sansTerminal.ecrireFichier(QStringLiteral("B_SFC.PAR"), par));
    EXPECT_EQ(
        sansTerminal.executer(QStringLiteral("SFC@") + sansTerminal.echange(), script.mid(0, 4), kDateDemo),
        0)
        << sansTerminal.sortieErreur().toStdString();
    EXPECT_TRUE(sansTerminal.fichier(QStringLiteral("B_SFC.REP")).startsWith("ERR0000 Facture"));
    EXPECT_EQ(sansTerminal.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    EXPECT_EQ(sansTerminal.journal().size(), 4) << sansTerminal.journal().join(u'\n').toStdString();

    ASSERT_TRUE(run.partirDe(DepartCartesLues()));
    run.ecrireParametre(55, QStringLiteral("2"));
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_SFC.PAR"), par));
    EXPECT_EQ(run.executer(QStringLiteral("SFC@") + run.echange(), script, kDateDemo), 0)
        << run.sortieErreur().toStdString();
    EXPECT_TRUE(run.fichier(QStringLiteral("B_SFC.REP")).startsWith("ERR0000 Facture"))
        << journal().toStdString();
    const QStringList requetes = serveur.requetes();
    ASSERT_EQ(requetes.size(), 1) << journal().toStdString();
    const QString requete = requetes.first().section(u'\t', 2);
    ASSERT_EQ(requete.size(), 28);
    const QByteArray montant = requete.mid(1, 8).toLatin1();
    // The share as the server received it, in cents after the service.
    const QByteArray decimal = QByteArray::number(montant.toLongLong() / 100) + '.' + montant.right(2);
    EXPECT_GT(montant.toLongLong(), 0);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes(decimal.constData(), "E"));
    EXPECT_TRUE(run.journal().contains(ligneFenetre(QStringLiteral("OKButton")))) << journal().toStdString();
}

// A care sheet paid by card never leaves an earlier run's success answer
// beside its own: killed once its sheet is stored, before its debit or
// while the terminal works, B_PCB.REP holds the failure.
TEST_F(PaiementCarteE2E, FeuilleParCarteNeLaissePasUneAncienneReponse) {
    const LecteurDemo lecteur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QByteArray ancienne = "ERR0000 Transaction d\xE9"
                                "bit effectu\xE9"
                                "e\r\n99.99\r\nE\r\n";
    const QString pid = run.cheminEchange(QStringLiteral("carvonel.pid"));
    const auto saisir = [&] {
        EXPECT_TRUE(run.partirDe(DepartCartesLues()));
        run.ecrireParametre(55, QStringLiteral("2"));
        EXPECT_TRUE(run.ecrireFichier(QStringLiteral("B_SFC.PAR"), ParametresFeuilleCarte()));
        EXPECT_TRUE(run.ecrireFichier(QStringLiteral("B_PCB.REP"), ancienne));
        QFile::remove(run.cheminEchange(QStringLiteral("B_SFC.REP")));
        run.executer(QStringLiteral("SFC@") + run.echange(), kScriptFeuilleCarte, kDateDemo);
    };
    run.envelopper(arrets::EnveloppePid(pid));
    const int avantDemande = arrets::DelaiAvantDemande(serveur, pid, saisir);
    ASSERT_GT(avantDemande, 0) << journal().toStdString();
    // The terminal slow to answer: the kills from the request fall while it
    // works.
    serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\nPause=400\r\n"));
    QList<arrets::PointTerminal> points = {{arrets::Repere::Demande, 0}, {arrets::Repere::Demande, 300}};
    for (const arrets::PointTerminal& p : arrets::PointsTerminal(8, avantDemande, 0, graine))
        if (p.repere == arrets::Repere::Depart) points << p;
    int apresFeuille = 0;
    for (const arrets::PointTerminal& p : points) {
        SCOPED_TRACE(arrets::TextePoint(p));
        arrets::TuerAuPoint(serveur, pid, p, saisir);
        if (!run.fichier(QStringLiteral("B_SFC.REP")).startsWith("ERR0000 Facture")) continue;
        ++apresFeuille;
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    }
    run.envelopper({});
    std::cout << "[ arrêts ] SFC : " << apresFeuille << " arrêt(s) après la feuille enregistrée sur "
              << points.size() << std::endl;
    EXPECT_GE(apresFeuille, 2);
}

// Every file of the runs, their journal and traces included: a card number
// appears by its last four digits at most.
TEST_F(PaiementCarteE2E, AucunNumeroDeCarteAuDelaDeSesQuatreDerniersChiffres) {
    serveur.scenario(QStringLiteral("[Defaut]\r\nCarte=4970100000271828\r\nTicket=non\r\n"));
    cb("ImprimerTicket=N\r\n");
    EXPECT_EQ(pcb("12,34\r\nE\r\n", {QStringLiteral("OKButton")}), 0);
    serveur.scenario(QStringLiteral("[Defaut]\r\nCarte=4970100000271828\r\nStatut=3\r\nTicket=non\r\n"));
    EXPECT_EQ(pcb("12,34\r\nE\r\n",
                  {QStringLiteral("OKButton"), QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
              kSansDebit);
    EXPECT_EQ(serveur.requetes().size(), 2);
    int lus = 0;
    for (const QString& dossier : {run.echange(), run.windows(), run.repertoireTemporairePrive()}) {
        QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            ++lus;
            EXPECT_FALSE(f.readAll().contains("71828")) << f.fileName().toStdString();
        }
    }
    EXPECT_GT(lus, 3);
    EXPECT_TRUE(traces().contains(QStringLiteral("1828")));
}

// Killed around the terminal's answer, at times taken from the server's
// own log (from the start, the request, or the result sent): no debit is
// done without a trace of it. A request the server received has its record;
// a record closed (3) has the server's debit and its success answer; a
// debit the server made is closed with its answer, or still open: noted
// asked (killed before its answer was noted) or closed without its answer
// said written (read as 1). The next PCB of the same amount, another
// patient's, is asked about it, answered as a user who looked at the
// terminal, and reaches the terminal; the host's retry then takes the
// debit made on the user's word, or asks the terminal when none was made.
TEST_F(PaiementCarteE2E, ArretAutourDeLaReponseDuTerminal) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QString pid = run.cheminEchange(QStringLiteral("carvonel.pid"));
    const QStringList script = {QStringLiteral("OKButton")};
    run.envelopper(arrets::EnveloppePid(pid));
    int avantDemande = 0;
    avantDemande = arrets::DelaiAvantDemande(serveur, pid, [&] { pcb("12,34\r\nE\r\n", script); });
    ASSERT_GT(avantDemande, 0) << journal().toStdString();
    ASSERT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("12.34", "E"));
    const QList<arrets::PointTerminal> points =
        arrets::PointsTerminal(arrets::NombrePoints(8), avantDemande, 1500, graine);
    std::cout << "[ arrêts ] PCB : " << points.size() << " points, demande à " << avantDemande << " ms, "
              << test::TexteGraine(graine) << std::endl;
    int apresResultat = 0;
    int inconnus = 0;
    for (const arrets::PointTerminal& p : points) {
        SCOPED_TRACE(arrets::TextePoint(p));
        const qsizetype avant = debits().size();
        const qsizetype demandes = serveur.requetes().size();
        const qsizetype resultats = serveur.resultats().size();
        // The host has taken the last answer away.
        QFile::remove(run.cheminEchange(QStringLiteral("B_PCB.REP")));
        run.envelopper(arrets::EnveloppePid(pid));
        const bool tue = arrets::TuerAuPoint(serveur, pid, p, [&] { pcb("12,34\r\nE\r\n", script); });
        run.envelopper({});
        const QStringList d = debits();
        const bool demande = serveur.requetes().size() > demandes;
        const bool fait = serveur.resultats().size() > resultats;
        const QString etat = d.size() > avant ? d.last().section(u':', 1) : QStringLiteral("-");
        const QByteArray reponse = run.fichier(QStringLiteral("B_PCB.REP"));
        const bool succesEcrit = reponse == succes("12.34", "E");
        apresResultat += fait;
        std::cout << "[ arrêts ] PCB : " << arrets::TextePoint(p) << (tue ? "" : " (fini avant)")
                  << ", demandé " << demande << ", débité " << fait << ", état " << etat.toStdString()
                  << ", réponse "
                  << (succesEcrit         ? "débit"
                      : reponse.isEmpty() ? "aucune"
                                          : "échec")
                  << std::endl;
        // Killed before the command wrote its answer, the run leaves none.
        EXPECT_TRUE(reponse.isEmpty() || reponse == kEchec || succesEcrit) << reponse.toStdString();
        EXPECT_LE(d.size(), avant + 1);
        if (demande) {
            EXPECT_EQ(d.size(), avant + 1) << d.join(u',').toStdString();
        }
        if (succesEcrit || etat == u"3" || etat == u"1") {
            EXPECT_TRUE(fait);
        }
        // Closed: its answer written.
        if (etat == u"3") {
            EXPECT_TRUE(succesEcrit);
        }
        if (succesEcrit) {
            EXPECT_TRUE(etat == u"3" || etat == u"1") << etat.toStdString();
        }
        if (fait) {
            ASSERT_EQ(d.size(), avant + 1);
            EXPECT_EQ(d.last().section(u':', 0, 0), QStringLiteral("1234"));
            EXPECT_TRUE(etat == u"3" || etat == u"0" || etat == u"1") << etat.toStdString();
            inconnus += etat != u"3";
        }
        if (etat == u"3") continue;
        if (arrets::QuestionBloquante(etat, succesEcrit)) {
            // Its question dismissed: nothing answered, no request.
            EXPECT_EQ(pcb("12,34\r\nE\r\n", {QStringLiteral("Échap")}), kSansDebit)
                << journal().toStdString();
            EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
            EXPECT_EQ(serveur.requetes().size(), demandes + (demande ? 1 : 0));
            EXPECT_EQ(debits(), d);
        }
        // Another patient's payment of the same amount.
        EXPECT_EQ(
            pcb("12,34\r\nE\r\n",
                arrets::ReponsesAutrePaiement(etat, fait, succesEcrit, QStringLiteral("12,34")) + script),
            0)
            << journal().toStdString();
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("12.34", "E")) << journal().toStdString();
        EXPECT_EQ(serveur.resultats().size(), resultats + (fait ? 2 : 1)) << journal().toStdString();
        EXPECT_EQ(debits().value(avant + (etat == u"-" ? 0 : 1)), QStringLiteral("1234:3"));
        // The host, told nothing, asks again for the killed payment: the
        // debit made is taken on the user's word, without a new request.
        if (!succesEcrit) {
            EXPECT_EQ(pcb("12,34\r\nE\r\n", fait ? QStringList{QStringLiteral("Oui")} : script), 0)
                << journal().toStdString();
            EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("12.34", "E"))
                << journal().toStdString();
        }
        EXPECT_EQ(serveur.resultats().size(), resultats + 2) << journal().toStdString();
        const QStringList apres = debits();
        EXPECT_EQ(apres.filter(QRegularExpression(QStringLiteral(":[01]$"))), QStringList())
            << apres.join(u',').toStdString();
    }
    std::cout << "[ arrêts ] PCB : " << apresResultat << " arrêt(s) après le résultat envoyé, dont "
              << inconnus << " sans réponse remise (à vérifier au terminal), sur " << points.size()
              << std::endl;
}

} // namespace
