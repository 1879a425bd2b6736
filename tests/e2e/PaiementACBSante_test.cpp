// Whole runs of the card payment through the ACBSante terminal (PARAMETRES
// 55 = 1), the control's stand-in in the program's folder and its settings
// in terminal-acb/ of the Windows directory, the terminal played by the
// tests' simulator: a debit done, a debit refused then retried, a payment
// cancelled, the control's library absent or its class not registered, a
// terminal switched off before the session or killed during the debit, and
// a care sheet paid by card.
#include "ArretsTerminal.h"
#include "ExecutionCarvonel.h"
#include "ReponsesPCB.h"
#include "foundation/Cp1252.h"
#include "support/AutreProcessus.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"
#include "support/Graine.h"
#include "support/ServeurMonetique.h"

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

QStringList lignesSansHeure(const QString& chemin) {
    QFile f(chemin);
    QStringList lignes;
    if (!f.open(QIODevice::ReadOnly)) return lignes;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty()) lignes << QString::fromUtf8(l.mid(l.indexOf('\t') + 1));
    return lignes;
}

struct PaiementACBSanteE2E : ::testing::Test {
    ExecutionCarvonel run;
    test::ServeurMonetique serveur;

    void SetUp() override {
        if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
        if (!run.baseLocalePresente()) GTEST_SKIP() << "pas de base locale dans le dossier du programme";
        ASSERT_TRUE(run.ecrireFichier(QStringLiteral("VORARA.INI"), "[DIVERS]\r\nDBG=1\r\n"));
        run.ecrireParametre(55, QStringLiteral("1"));
        ASSERT_TRUE(QDir().mkpath(dossier()));
        reglages(serveur);
    }
    // The control's folder where it looks by default.
    QString dossier() const { return run.windows() + QStringLiteral("terminal-acb/"); }
    void reglages(const test::ServeurMonetique& terminal, const QString& plus = {}) {
        QFile f(dossier() + QStringLiteral("acbsante.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(
            QStringLiteral("[FSECB]\r\nLiaison=%1\r\nImpression=1\r\nModem=1\r\n[Offres]\r\nFonctions=1\r\n")
                .arg(terminal.adresse())
                .toUtf8() +
            plus.toUtf8());
    }
    QStringList appels() const {
        QStringList ids;
        for (const QString& l : lignesSansHeure(dossier() + QStringLiteral("journal.log")))
            ids << l.section(u'\t', 0, 0);
        return ids;
    }
    QStringList debits() const { return lignesSansHeure(dossier() + QStringLiteral("debits.log")); }
    int pcb(const QByteArray& par, const QStringList& script) {
        EXPECT_TRUE(run.ecrireFichier(QStringLiteral("B_PCB.PAR"), par));
        return run.executer(QStringLiteral("PCB@") + run.echange(), script);
    }
    QString journal() const { return run.journal().join(u'\n'); }
    QStringList lignes() const { return pcb::DebitsNotes(run.cheminEchange(QStringLiteral("v_data3.mdb"))); }
    QString traces() const {
        QFile f(run.repertoireTemporairePrive() + QStringLiteral("/messages.dbg"));
        return f.open(QIODevice::ReadOnly) ? cp1252::decoder(f.readAll()) : QString();
    }
};

TEST_F(PaiementACBSanteE2E, DebitEffectue) {
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E")) << journal().toStdString();
    EXPECT_EQ(debits(), QStringList{QStringLiteral("25.00\tE")});
    const QStringList ids = appels();
    const qsizetype fenetre = ids.indexOf(QStringLiteral("48"));
    EXPECT_GE(fenetre, 0);
    EXPECT_EQ(ids.value(fenetre + 1), QStringLiteral("11"));
    EXPECT_GT(ids.indexOf(QStringLiteral("41")), fenetre);
    EXPECT_GT(ids.indexOf(QStringLiteral("18")), ids.indexOf(QStringLiteral("41")));
    EXPECT_GT(ids.lastIndexOf(QStringLiteral("10")), ids.indexOf(QStringLiteral("18")));
    const QString t = traces();
    EXPECT_TRUE(t.contains(QStringLiteral("Paiement CB avec Lecteur ASCOM."))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("*** Chargement fenêtre Transaction CB")));
    EXPECT_TRUE(t.contains(QStringLiteral("*** Transaction effectuée (25,00 Euros)")));
}

// Refused first with a code whose text names the card and the
// authorisation, then done: one debit; neither reaches the traces, the
// dialogs' journal or transf.log.
TEST_F(PaiementACBSanteE2E, DebitRefusePuisRetente) {
    reglages(serveur,
             QStringLiteral("[Textes]\r\n-9=Carte 4970100000271828 refusée, autorisation AUT98765\r\n"));
    serveur.scenario(
        QStringLiteral("[Terminal.1]\r\nResultat=0\r\nCode28=-9\r\n[Terminal.2]\r\nResultat=1\r\n"));
    // A code only the control's text explains: the user, asked, saw the
    // terminal refuse.
    EXPECT_EQ(
        pcb("25\r\nE\r\n", {QStringLiteral("OKButton"), QStringLiteral("Non"), QStringLiteral("OKButton")}),
        0)
        << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E")) << journal().toStdString();
    EXPECT_EQ(debits().size(), 1);
    EXPECT_EQ(lignes(), (QStringList{QStringLiteral("2500:2"), QStringLiteral("2500:3")}));
    EXPECT_EQ(serveur.terminal().count(QStringLiteral("DEBIT 2500 1")), 2);
    EXPECT_FALSE(journal().contains(QStringLiteral("0000271828")));
    EXPECT_FALSE(journal().contains(QStringLiteral("AUT98765")));
    EXPECT_FALSE(traces().contains(QStringLiteral("0000271828")));
    EXPECT_FALSE(traces().contains(QStringLiteral("AUT98765")));
    for (const QString& d : {run.echange(), run.repertoireTemporairePrive()}) {
        QDirIterator it(d, {QStringLiteral("transf.log")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray contenu = f.readAll();
            EXPECT_FALSE(contenu.contains("0000271828") || contenu.contains("AUT98765"))
                << f.fileName().toStdString();
        }
    }
}

TEST_F(PaiementACBSanteE2E, PaiementAnnule) {
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("btAnnuler"), QStringLiteral("Oui")}), kSansDebit)
        << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    EXPECT_TRUE(run.journal().last().startsWith(QStringLiteral("Message\tAnnulation de la transaction\t")))
        << journal().toStdString();
    EXPECT_TRUE(debits().isEmpty());
    EXPECT_FALSE(appels().contains(QStringLiteral("18")));
    EXPECT_TRUE(traces().contains(QStringLiteral("*** Transaction non effectuée")));
}

// The library absent, then a control whose class is not registered: said
// under "Installation incorrecte", the failure answered.
TEST_F(PaiementACBSanteE2E, ControleQuiNeSeCreePas) {
    run.programmePrive();
    const QByteArray avant = qgetenv("CARVONEL_ACBSANTE");
    qputenv("CARVONEL_ACBSANTE", "/nulle/part/libacbsante.so");
    const int code = pcb("25\r\nE\r\n", {QStringLiteral("OK")});
    if (avant.isEmpty())
        qunsetenv("CARVONEL_ACBSANTE");
    else
        qputenv("CARVONEL_ACBSANTE", avant);
    EXPECT_EQ(code, kSansDebit) << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    ASSERT_FALSE(run.journal().isEmpty());
    EXPECT_TRUE(
        run.journal().last().startsWith(QStringLiteral("Message\tInstallation incorrecte\tErreur 429\\n")))
        << journal().toStdString();
    EXPECT_TRUE(run.journal().last().contains(QStringLiteral("libacbsante.so")));

    ExecutionCarvonel autre;
    autre.ecrireParametre(55, QStringLiteral("1"));
    ASSERT_TRUE(QDir().mkpath(autre.windows() + QStringLiteral("terminal-acb")));
    QFile ini(autre.windows() + QStringLiteral("terminal-acb/acbsante.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Controle]\r\nEnregistre=0\r\n");
    ini.close();
    ASSERT_TRUE(autre.ecrireFichier(QStringLiteral("B_PCB.PAR"), "25\r\nE\r\n"));
    EXPECT_EQ(autre.executer(QStringLiteral("PCB@") + autre.echange(), {QStringLiteral("OK")}), kSansDebit);
    EXPECT_EQ(autre.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    ASSERT_FALSE(autre.journal().isEmpty());
    EXPECT_TRUE(autre.journal().last().startsWith(
        QStringLiteral("Message\tInstallation incorrecte\tErreur -2147221164\\nClasse non enregistrée")))
        << autre.journal().join(u'\n').toStdString();
}

// A terminal switched off before the session: the window says it cannot
// reach it. Another killed in the middle of the debit: the debit ends, its
// outcome unknown; the user, who sees the terminal dead, says not done, and
// the run ends with the failure answer and nothing debited.
TEST_F(PaiementACBSanteE2E, TerminalArreteAvantPuisTuePendant) {
    serveur.arreter();
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OK"), QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
              kSansDebit)
        << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    ASSERT_FALSE(run.journal().isEmpty());
    EXPECT_TRUE(run.journal().first().startsWith(
        QStringLiteral("Message\tConnexion au lecteur\tImpossible de communiquer avec le lecteur.")))
        << journal().toStdString();
    EXPECT_FALSE(appels().contains(QStringLiteral("18")));

    test::ServeurMonetique autre;
    if (!autre.demarre()) GTEST_SKIP() << autre.raison().toStdString();
    reglages(autre);
    autre.scenario(QStringLiteral("[Terminal]\r\nEvenements=32:3:0,32:7:3\r\nPause=60000\r\n"));
    const qsizetype avant = run.journal().size();
    std::atomic<bool> fin = false;
    std::thread tueur([&] {
        const QDeadlineTimer delai(30000);
        while (!fin && !delai.hasExpired() && !autre.terminal().contains(QStringLiteral("DEBIT 2500 1")))
            QThread::msleep(20);
        if (!fin) ::kill(static_cast<pid_t>(autre.pid()), SIGKILL);
    });
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton"), QStringLiteral("Non"),
                                  QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
              kSansDebit)
        << run.sortieErreur().toStdString();
    fin = true;
    tueur.join();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    EXPECT_EQ(run.journal().size() - avant, 4) << journal().toStdString();
    EXPECT_TRUE(
        run.journal().value(avant + 1).contains(QStringLiteral("Le terminal n'a pas dit si le débit")))
        << journal().toStdString();
    EXPECT_TRUE(debits().isEmpty());
    EXPECT_TRUE(traces().contains(QStringLiteral("*** Transaction non effectuée")));
}

// A terminal slower than the control waits ([Controle] Delai): the debit's
// outcome is unknown. Asked at once, and again at the next click, no second
// request goes while the user has not checked the terminal; closed, the
// window says the debit stays noted. The next run asks about it: the user
// saw it done, and it is answered without a new request.
TEST_F(PaiementACBSanteE2E, TerminalLentAucuneSecondeDemande) {
    reglages(serveur, QStringLiteral("[Controle]\r\nDelai=1\r\n"));
    serveur.scenario(QStringLiteral("[Terminal]\r\nEvenements=32:3:0\r\nPause=1500\r\n"));
    const QString question = QStringLiteral("Le terminal n'a pas dit si le débit de 25,00 E a été effectué");
    EXPECT_EQ(
        pcb("25\r\nE\r\n", {QStringLiteral("OKButton"), QStringLiteral("Annuler"), QStringLiteral("OKButton"),
                            QStringLiteral("Annuler"), QStringLiteral("btAnnuler"), QStringLiteral("Oui")}),
        kSansDebit)
        << run.sortieErreur().toStdString();
    EXPECT_EQ(serveur.terminal().filter(QStringLiteral("DEBIT")).size(), 1);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    const QStringList j = run.journal();
    ASSERT_EQ(j.size(), 6) << journal().toStdString();
    EXPECT_TRUE(j[1].contains(question)) << j[1].toStdString();
    EXPECT_TRUE(j[3].contains(question)) << j[3].toStdString();
    EXPECT_TRUE(j[5].contains(QStringLiteral("il reste noté"))) << j[5].toStdString();
    EXPECT_EQ(lignes(), QStringList{QStringLiteral("2500:0")});

    // The next run's question dismissed: nothing answered, no request.
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Échap")}), kSansDebit) << journal().toStdString();
    EXPECT_TRUE(run.journal().value(6).endsWith(QStringLiteral("\t(aucune)"))) << journal().toStdString();
    EXPECT_EQ(serveur.terminal().filter(QStringLiteral("DEBIT")).size(), 1);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
    EXPECT_EQ(lignes(), QStringList{QStringLiteral("2500:0")});

    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Oui"), QStringLiteral("25,00")}), 0)
        << journal().toStdString();
    EXPECT_TRUE(run.journal().value(8).contains(QStringLiteral("pour ce paiement ?")))
        << journal().toStdString();
    EXPECT_EQ(serveur.terminal().filter(QStringLiteral("DEBIT")).size(), 1);
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
    EXPECT_EQ(lignes(), QStringList{QStringLiteral("2500:3")});
}

// Another workstation takes the local base while the terminal debits: the
// debit is done, its row cannot be closed. Given up, "Transaction" again
// only retries the row, never asks whether it was done nor sends a second
// debit; the next payment takes it on the user's word without a request.
TEST_F(PaiementACBSanteE2E, BaseTenuePendantLeDebitAucunDebitDeuxFois) {
    ASSERT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("OKButton")}), 0) << journal().toStdString();
    serveur.scenario(QStringLiteral("[Terminal]\r\nEvenements=32:3:0\r\nPause=1500\r\n"));
    const auto demandes = [this] { return serveur.terminal().filter(QStringLiteral("DEBIT")).size(); };
    const qsizetype avant = demandes();
    int code = -1;
    std::thread paiement([&] {
        code =
            pcb("25\r\nE\r\n", {QStringLiteral("OKButton"), QStringLiteral("Oui"), QStringLiteral("Non"),
                                QStringLiteral("OKButton"), QStringLiteral("Non"), QStringLiteral("OKButton"),
                                QStringLiteral("Non"), QStringLiteral("btAnnuler"), QStringLiteral("Oui")});
    });
    const QDeadlineTimer delai(60000);
    while (demandes() == avant && !delai.hasExpired())
        QThread::msleep(10);
    {
        test::AutreProcessus autre;
        EXPECT_TRUE(autre.prendre(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                                  test::AutreProcessus::Verrou::Ecriture));
        paiement.join();
    }
    EXPECT_EQ(code, kSansDebit) << journal().toStdString();
    EXPECT_EQ(demandes(), avant + 1) << journal().toStdString();
    EXPECT_TRUE(run.fichier(QStringLiteral("B_PCB.REP")).startsWith(kEchec)) << journal().toStdString();
    EXPECT_FALSE(journal().contains(QStringLiteral("a-t-il été effectué"))) << journal().toStdString();
    EXPECT_EQ(run.journal().filter(QStringLiteral("mais ce débit n'a pas pu être noté")).size(), 5)
        << journal().toStdString();
    EXPECT_EQ(lignes(), (QStringList{QStringLiteral("2500:3"), QStringLiteral("2500:0")}));

    serveur.scenario(QStringLiteral("[Terminal]\r\n"));
    EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Oui"), QStringLiteral("25,00")}), 0)
        << journal().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"));
    EXPECT_EQ(demandes(), avant + 1);
    EXPECT_EQ(lignes(), (QStringList{QStringLiteral("2500:3"), QStringLiteral("2500:3")}));
}

// The terminal debits another amount than the one asked: the user is told,
// and the answer and the record hold what was debited.
TEST_F(PaiementACBSanteE2E, UnAutreMontantDebiteEstDit) {
    serveur.scenario(QStringLiteral("[Terminal]\r\nMontant=5.90\r\n"));
    EXPECT_EQ(pcb("4,90\r\nE\r\n", {QStringLiteral("OKButton"), QStringLiteral("OK")}), 0)
        << run.sortieErreur().toStdString();
    ASSERT_EQ(run.journal().size(), 2) << journal().toStdString();
    EXPECT_TRUE(
        run.journal()[1].contains(QStringLiteral("Le terminal a débité 5,90 Euros au lieu des 4,90 Euros "
                                                 "demandés.")))
        << journal().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("5.90", "E"));
    EXPECT_EQ(lignes(), QStringList{QStringLiteral("590:3")});
}

// Killed around the terminal's debit, at times taken from the terminal's
// own log (its debit asked, its result sent), with a logged seed: a debit
// asked has its row; a row closed has the terminal's debit and its answer;
// a debit made is closed, or open (asked, or closed without its answer said
// written). The next PCB of the same amount, another patient's, is asked
// about it as a user who looked at the terminal answers, and reaches the
// terminal; the host's retry takes the debit made on the user's word, or
// asks the terminal. Two debits at the terminal for the two payments.
TEST_F(PaiementACBSanteE2E, ArretAutourDuDebit) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    serveur.scenario(QStringLiteral("[Terminal]\r\nEvenements=32:3:0,32:7:3\r\nPause=150\r\n"));
    const QString pid = run.cheminEchange(QStringLiteral("carvonel.pid"));
    const QStringList script = {QStringLiteral("OKButton")};
    const auto demandes = [this] { return serveur.terminal().filter(QStringLiteral("DEBIT")).size(); };
    const auto resultats = [this] { return serveur.resultatsTerminal().size(); };
    // A first debit, not killed, makes the record's table.
    ASSERT_EQ(pcb("25\r\nE\r\n", script), 0) << journal().toStdString();
    ASSERT_EQ(lignes(), QStringList{QStringLiteral("2500:3")});
    QRandomGenerator gen(graine);
    const int n = arrets::NombrePoints(6);
    std::cout << "[ arrêts ] ACB : " << n << " points, " << test::TexteGraine(graine) << std::endl;
    for (int i = 0; i < n; ++i) {
        // Half from the debit asked (events, result, answer noted), half just
        // after the result sent (while it is noted and told).
        const bool apresResultat = i % 2 == 1;
        const int delai = static_cast<int>(apresResultat ? gen.bounded(41) : gen.bounded(501));
        SCOPED_TRACE((apresResultat ? "résultat + " : "débit + ") + std::to_string(delai) + " ms");
        const qsizetype avant = lignes().size();
        const qsizetype demandesAvant = demandes();
        const qsizetype resultatsAvant = resultats();
        QFile::remove(run.cheminEchange(QStringLiteral("B_PCB.REP")));
        run.envelopper(arrets::EnveloppePid(pid));
        const bool tue = arrets::TuerApres(apresResultat ? std::function<qsizetype()>(resultats)
                                                         : std::function<qsizetype()>(demandes),
                                           delai, pid, [&] { pcb("25\r\nE\r\n", script); });
        run.envelopper({});
        const QStringList d = lignes();
        const bool demande = demandes() > demandesAvant;
        const bool fait = resultats() > resultatsAvant;
        const QString etat = d.size() > avant ? d.last().section(u':', 1) : QStringLiteral("-");
        const bool dit = run.fichier(QStringLiteral("B_PCB.REP")) == succes("25.00", "E");
        std::cout << "[ arrêts ] ACB : " << (apresResultat ? "résultat + " : "débit + ") << delai << " ms"
                  << (tue ? "" : " (fini avant)") << ", demandé " << demande << ", débité " << fait
                  << ", état " << etat.toStdString() << ", réponse " << dit << std::endl;
        if (demande) {
            EXPECT_EQ(d.size(), avant + 1) << d.join(u',').toStdString();
        }
        if (etat == u"3") {
            EXPECT_TRUE(dit);
        }
        if (dit || etat == u"3" || etat == u"1") {
            EXPECT_TRUE(fait);
        }
        if (fait) {
            ASSERT_EQ(d.size(), avant + 1);
            EXPECT_EQ(d.last().section(u':', 0, 0), QStringLiteral("2500"));
        }
        if (etat == u"3") continue;
        if (arrets::QuestionBloquante(etat, dit)) {
            // Its question dismissed: nothing answered, no request.
            EXPECT_EQ(pcb("25\r\nE\r\n", {QStringLiteral("Échap")}), kSansDebit) << journal().toStdString();
            EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), kEchec);
            EXPECT_EQ(demandes(), demandesAvant + (demande ? 1 : 0));
            EXPECT_EQ(lignes(), d);
        }
        EXPECT_EQ(pcb("25\r\nE\r\n",
                      arrets::ReponsesAutrePaiement(etat, fait, dit, QStringLiteral("25,00")) + script),
                  0)
            << journal().toStdString();
        EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E")) << journal().toStdString();
        EXPECT_EQ(resultats(), resultatsAvant + (fait ? 2 : 1)) << journal().toStdString();
        if (!dit) {
            EXPECT_EQ(pcb("25\r\nE\r\n", fait ? QStringList{QStringLiteral("Oui")} : script), 0)
                << journal().toStdString();
            EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes("25.00", "E"))
                << journal().toStdString();
        }
        EXPECT_EQ(resultats(), resultatsAvant + 2) << journal().toStdString();
        EXPECT_EQ(lignes().filter(QRegularExpression(QStringLiteral(":[01]$"))), QStringList())
            << lignes().join(u',').toStdString();
    }
}

// A secured sheet whose payment mode is the card opens the window of the
// ACBSante terminal for the patient's share.
TEST_F(PaiementACBSanteE2E, FeuillePayeeParCarte) {
    const LecteurDemo lecteur;
    QStringList l = ParametresDurand();
    l[1] = QStringLiteral("C");
    const QByteArray par = cp1252::encoder(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const QStringList script = {QStringLiteral("Accident_DC_NON"),
                                QStringLiteral("Liste_reglt=2\tValidation"), QStringLiteral("OK"),
                                QStringLiteral("OK"), QStringLiteral("OKButton")};
    ASSERT_TRUE(run.partirDe(DepartCartesLues()));
    run.ecrireParametre(55, QStringLiteral("1"));
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("B_SFC.PAR"), par));
    EXPECT_EQ(run.executer(QStringLiteral("SFC@") + run.echange(), script, kDateDemo), 0)
        << run.sortieErreur().toStdString();
    EXPECT_TRUE(run.fichier(QStringLiteral("B_SFC.REP")).startsWith("ERR0000 Facture"))
        << journal().toStdString();
    const QStringList debit = serveur.terminal().filter(QStringLiteral("DEBIT"));
    ASSERT_EQ(debit.size(), 1) << journal().toStdString();
    const qint64 centimes = debit.first().section(u' ', 1, 1).toLongLong();
    EXPECT_GT(centimes, 0);
    const QByteArray decimal =
        QByteArray::number(centimes / 100) + '.' + QByteArray::number(centimes % 100).rightJustified(2, '0');
    EXPECT_EQ(run.fichier(QStringLiteral("B_PCB.REP")), succes(decimal.constData(), "E"));
    EXPECT_TRUE(run.journal().contains(
        QStringLiteral("Fenetre\tPaiement par carte bancaire\tTransactionCB\tOKButton")))
        << journal().toStdString();
    EXPECT_EQ(debits().size(), 1);
}

} // namespace
