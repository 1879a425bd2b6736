// The card window of the ACBSante terminal in the process, through the
// control's stand-in and the tests' terminal simulator: the typed amount's
// bounds and conversion, the layout for a part paid by other means, a
// debit done with the calls the control receives in their order, the texts
// of the control's events, a debit refused then done, an amount or a
// currency changed by the terminal, a terminal stopped in the middle of a
// debit, the configuration dialogs at activation, the menus that follow the
// session, the alert boxes' registry value, the cancel question, and a
// control whose class is not registered.
#include "cardpayment/LecteurACBSante.h"
#include "cardpayment/PaiementCB.h"
#include "cardpayment/ui/TransactionCB.h"
#include "common/ui/ChampSaisie.h"
#include "platform/dialogs/ui/Twips.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "support/ServeurMonetique.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

template <class T> T* enfant(QObject& parent, const char* nom) {
    T* w = parent.findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(w, nullptr) << nom;
    return w;
}

QStringList lignesSansHeure(const QByteArray& contenu) {
    QStringList lignes;
    for (const QByteArray& l : contenu.split('\n'))
        if (!l.isEmpty()) lignes << QString::fromUtf8(l.mid(l.indexOf('\t') + 1));
    return lignes;
}

TEST(EvenementsLecteurCB, TexteDeChaqueEtat) {
    struct Cas {
        std::int32_t etat, detail;
        const char* texte; // nullptr: nothing changes
    };
    const Cas cas[] = {
        {0, 0, nullptr},
        {1, 0, "Demande d'état en cours"},
        {3, 9, "Transaction en cours"},
        {6, 0, "Pas de réponse du lecteur"},
        {7, 0, "Attente commande"},
        {7, 1, "Erreur de traitement de la requête, ou traitement annulé"},
        {7, 2, "Impossible de traiter la requête, un traitement est déjà en cours"},
        {7, 3, "Fin du traitement"},
        {7, -1, "Fin du traitement"},
        {14, 0, "Perte de la porteuse du modem"},
        {15, 0, nullptr},
    };
    for (const Cas& c : cas) {
        const std::optional<QString> t = TexteEtatLecteurCB(c.etat, c.detail);
        EXPECT_EQ(t.has_value(), c.texte != nullptr) << c.etat << ' ' << c.detail;
        if (c.texte) {
            EXPECT_EQ(*t, QString::fromUtf8(c.texte));
        }
    }
    const auto texteCode = [](std::int32_t code) { return QStringLiteral("texte %1").arg(code); };
    EXPECT_EQ(TexteResultatLecteurCB(-1, texteCode), QStringLiteral("Traitement annulé"));
    EXPECT_EQ(TexteResultatLecteurCB(-5, texteCode), std::nullopt);
    EXPECT_EQ(TexteResultatLecteurCB(-8, texteCode), std::nullopt);
    EXPECT_EQ(TexteResultatLecteurCB(-9, texteCode), QStringLiteral("texte -9"));
    EXPECT_EQ(TexteResultatLecteurCB(0, texteCode), std::nullopt);
}

TEST(MenusLecteurCB, SuiventLaSessionEtLesOffres) {
    struct Cas {
        bool ouvert, impr, modem, fonctions;
        MenusLecteurCB attendu; // fonctions, demarrer, arreter, liaison, impression, modem
    };
    const Cas cas[] = {
        {true, true, true, true, {true, false, true, false, false, false}},
        {true, true, true, false, {false, false, true, false, false, false}},
        {false, true, false, true, {false, true, false, true, true, false}},
        {false, false, true, true, {false, true, false, true, false, true}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(EtatMenusLecteurCB(c.ouvert, c.impr, c.modem, c.fonctions), c.attendu)
            << c.ouvert << c.impr << c.modem << c.fonctions;
}

struct FenetreACB : ::testing::Test {
    ContexteCartes cc;
    ContratFenetreCB& contrat = PaiementCB(cc.ctx).contrat;
    test::ServeurMonetique serveur;
    QString dossier = cc.chemin(QStringLiteral("terminal-acb"));

    FenetreACB() {
        qputenv("CARVONEL_ACBSANTE", QFile::encodeName(test::kBibliothequeACBSante));
        QDir().mkpath(dossier);
        qputenv("CARVONEL_ACBSANTE_DOSSIER", QFile::encodeName(dossier));
        cc.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
        cc.ecrire(QStringLiteral("B_PCB.REP"), "ERR0999 Traitement non effectu\xE9\r\n");
        reglages();
    }
    ~FenetreACB() override {
        EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
        qunsetenv("CARVONEL_ACBSANTE_DOSSIER");
    }
    void SetUp() override {
        if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    }
    // acbsante.ini: a configured terminal offering everything, and `plus`.
    void reglages(const QString& plus = {}, bool configure = true) {
        QString t = QStringLiteral("[Offres]\r\nImpression=1\r\nModem=1\r\nFonctions=1\r\n");
        if (configure)
            t +=
                QStringLiteral("[FSECB]\r\nLiaison=%1\r\nImpression=1\r\nModem=1\r\n").arg(serveur.adresse());
        QFile f(dossier + QStringLiteral("/acbsante.ini"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write((t + plus).toUtf8());
    }
    QString ini() const { return QString::fromUtf8(fichier(QStringLiteral("acbsante.ini"))); }
    QByteArray fichier(const QString& nom) const {
        QFile f(dossier + u'/' + nom);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The control's calls: their dispatch ids in order.
    QStringList appels() const {
        QStringList ids;
        for (const QString& l : lignesSansHeure(fichier(QStringLiteral("journal.log"))))
            ids << l.section(u'\t', 0, 0);
        return ids;
    }
    QStringList debits() const { return lignesSansHeure(fichier(QStringLiteral("debits.log"))); }
    std::unique_ptr<TransactionCB> ouvrir(Montant cb, Montant total, bool saisie = false,
                                          std::int32_t devise = 1) {
        auto f = std::make_unique<TransactionCB>(cc.ctx);
        contrat.dMontantCB = cb;
        contrat.dMontantTotal = total;
        contrat.lDeviseUtilisee = devise;
        contrat.bSaisieSomme = saisie;
        f->show();
        QCoreApplication::processEvents();
        return f;
    }
    QString etat(TransactionCB& f) { return enfant<QLabel>(f, "lblEtat")->text(); }
};

QByteArray succes(const char* lignes) {
    return QByteArray("ERR0000 Transaction d\xE9"
                      "bit effectu\xE9"
                      "e\r\n") +
           lignes;
}

// Typed amounts: checked on leaving the field, in the window's currency,
// the bounds compared as money; nothing debited until one is accepted.
TEST_F(FenetreACB, MontantSaisi) {
    struct Cas {
        const char* saisi;
        std::int32_t devise;
        const char* texte;
        const char* message; // nullptr: none
    };
    const Cas cas[] = {
        {"0,99", 1, "", "Erreur, somme minimale non atteinte."},
        {"1,00", 1, "1,00", nullptr},
        {"4,99", 0, "", "Erreur, somme minimale non atteinte."},
        {"5,00", 0, "5,00", nullptr},
        {"999999,99", 1, "999999,99", nullptr},
        {"1000000", 1, "", "Erreur, somme maximale dépassée."},
        // Beyond what an amount box reads: still above the maximum, no part
        // of it debited.
        {"99999999999", 1, "99999999999", "Erreur, somme maximale dépassée."},
        {"100F", 1, "15,24", nullptr},
        {"0", 1, "", nullptr},
        {"", 1, "", nullptr},
        // Read as every amount box reads it: no part of a text that is no
        // amount is debited; a paste longer than the box is read whole.
        {"1e3", 1, "1e3", "Le montant saisi est invalide."},
        {"12,5E3", 1, "12,5E3", "Le montant saisi est invalide."},
        {"+5", 1, "+5", "Le montant saisi est invalide."},
        {"1 000", 1, "1 000", "Le montant saisi est invalide."},
        {"-25", 1, "-25", "Le montant saisi est invalide."},
        {"abc", 1, "abc", "Le montant saisi est invalide."},
        {"0000000000025", 1, "25,00", nullptr},
        {"  12 ", 1, "12,00", nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisi);
        auto f = ouvrir(Montant(), Montant(), true, c.devise);
        ChampSaisie* champ = enfant<ChampSaisie>(*f, "txtMontant");
        EXPECT_TRUE(champ->isVisible());
        EXPECT_FALSE(enfant<QLabel>(*f, "lblSommeCB")->isVisible());
        if (c.message)
            cc.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(c.message),
                                    QStringLiteral("Montant saisi"));
        champ->saisir(QString::fromUtf8(c.saisi));
        EXPECT_EQ(champ->text(), QString::fromUtf8(c.texte));
        EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
        cc.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
        enfant<QPushButton>(*f, "btAnnuler")->click();
    }
    // "&Transaction" with nothing typed, or a zero: said, no debit.
    auto f = ouvrir(Montant(), Montant(), true);
    cc.ihm->attendreMessage(Reponse::OK, QStringLiteral("Aucun montant n'a été saisi."),
                            QStringLiteral("Montant saisi"));
    enfant<QPushButton>(*f, "OKButton")->click();
    enfant<ChampSaisie>(*f, "txtMontant")->setText(QStringLiteral("0"));
    cc.ihm->attendreMessage(Reponse::OK, QStringLiteral("Aucun montant n'a été saisi."),
                            QStringLiteral("Montant saisi"));
    enfant<QPushButton>(*f, "OKButton")->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(appels().contains(QStringLiteral("18")));
    // A typed amount in francs, debited in the window's euros.
    enfant<ChampSaisie>(*f, "txtMontant")->setText(QStringLiteral("100F"));
    enfant<QPushButton>(*f, "OKButton")->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(serveur.terminal().filter(QStringLiteral("DEBIT")),
              QStringList{QStringLiteral("DEBIT 1524 1")});
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), succes("15.24\r\nE\r\n"));
}

// Without amount entry the amount goes as it is (the bounds are for typed
// amounts); the control is told the window, loads its settings, opens the
// session before the debit and closes it after.
TEST_F(FenetreACB, DebitSansSaisieEtOrdreDesAppels) {
    auto f = ouvrir(Montant::depuisCentimes(50), Montant::depuisCentimes(50));
    EXPECT_EQ(etat(*f), QStringLiteral("Attente de démarrage"));
    EXPECT_FALSE(enfant<QLabel>(*f, "lblSommeAutre")->isVisible());
    EXPECT_EQ(enfant<QLabel>(*f, "lblSommeCB")->text(), QStringLiteral("0,50 Euros"));
    enfant<QPushButton>(*f, "OKButton")->click();
    EXPECT_TRUE(contrat.bTransactionOk);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), succes("0.50\r\nE\r\n"));
    EXPECT_EQ(serveur.terminal(),
              (QStringList{QStringLiteral("SESSION"), QStringLiteral("DEBIT 50 1"), QStringLiteral("FIN")}));
    EXPECT_EQ(debits().size(), 1);
    EXPECT_EQ(debits().value(0), QStringLiteral("0.50\tE"));
    const QStringList ids = appels();
    // At load the alert setting; at activation 48 then 11.
    ASSERT_GE(ids.size(), 3);
    EXPECT_EQ(ids.mid(0, 3), (QStringList{QStringLiteral("1"), QStringLiteral("48"), QStringLiteral("11")}));
    const qsizetype session = ids.indexOf(QStringLiteral("41"));
    const qsizetype debit = ids.indexOf(QStringLiteral("18"));
    const qsizetype fin = ids.indexOf(QStringLiteral("10"));
    EXPECT_GE(session, 0);
    EXPECT_GT(debit, session);
    EXPECT_GT(fin, debit);
    // Configured: no dialog ran.
    for (const char* dialogue : {"15", "16", "17"})
        EXPECT_FALSE(ids.contains(QLatin1String(dialogue))) << dialogue;
}

TEST_F(FenetreACB, LaPartDesAutresModesAgranditLaFenetre) {
    auto seul = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(2500));
    const int hauteur = seul->height();
    const int yBouton = enfant<QPushButton>(*seul, "OKButton")->y();
    EXPECT_FALSE(enfant<QLabel>(*seul, "Label2")->isVisible());
    test::EnregistrerImage(*seul, QStringLiteral("TransactionCB"));
    cc.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
    seul->close();
    auto f = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(4000));
    EXPECT_EQ(f->height(), hauteur + twips(540));
    EXPECT_EQ(enfant<QPushButton>(*f, "OKButton")->y(), yBouton + twips(540));
    EXPECT_TRUE(enfant<QLabel>(*f, "lblSommeAutre")->isVisible());
    EXPECT_TRUE(enfant<QLabel>(*f, "ImageEsp")->isVisible());
    EXPECT_EQ(enfant<QLabel>(*f, "lblSommeAutre")->text(), QStringLiteral("15,00 Euros"));
    EXPECT_EQ(enfant<QLabel>(*f, "lblSommeCB")->text(), QStringLiteral("25,00 Euros"));
    EXPECT_FALSE(enfant<QPushButton>(*f, "btMonnaie")->isVisible());
    test::EnregistrerImage(*f, QStringLiteral("TransactionCB_autres_modes"));
    cc.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
    f->close();
}

// Successive debits refused with the terminal's events, the state line
// showing what each reported; the window stays open with its session, and
// the last one, which the terminal makes in francs for another amount, is
// answered and traced with the terminal's values.
TEST_F(FenetreACB, EvenementsPuisDebitModifieParLeTerminal) {
    reglages(QStringLiteral("[Textes]\r\n-9=Carte refusée par la banque\r\n"));
    serveur.scenario(QStringLiteral("[Terminal]\r\nResultat=0\r\n"
                                    "[Terminal.1]\r\nEvenements=32:3:0\r\nCode28=-1\r\n"
                                    "[Terminal.2]\r\nEvenements=32:3:0\r\nCode28=-5\r\n"
                                    "[Terminal.3]\r\nEvenements=32:3:0\r\nCode28=-9\r\n"
                                    "[Terminal.4]\r\nEvenements=32:7:2\r\n"
                                    "[Terminal.5]\r\nEvenements=32:3:0,32:15:0\r\n"
                                    "[Terminal.6]\r\nEvenements=32:3:0,32:7:3\r\nResultat=1\r\n"
                                    "Montant=163.99\r\nDevise=0\r\n"));
    cc.ctx.requete.TraceActive = true;
    cc.ctx.requete.RepTrace = cc.ctx.requete.RepEchange;
    auto f = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(2500));
    // A refusal the terminal states is not done; a code only the control's
    // text explains, or no word at all, is asked of the user (here: the
    // terminal shows nothing done).
    const struct {
        const char* etat;
        bool demande;
    } attendus[] = {{"Traitement annulé", false},
                    {"Transaction en cours", false},
                    {"Carte refusée par la banque", true},
                    {"Impossible de traiter la requête, un traitement est déjà en cours", false},
                    {"Transaction en cours", true}};
    for (const auto& [attendu, demande] : attendus) {
        SCOPED_TRACE(attendu);
        if (demande)
            cc.ihm->attendreMessage(Reponse::Non,
                                    QStringLiteral("Le terminal n'a pas dit si le débit de 25,00 E a été "
                                                   "effectué"));
        enfant<QPushButton>(*f, "OKButton")->click();
        EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
        EXPECT_EQ(etat(*f), QString::fromUtf8(attendu));
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(enfant<QPushButton>(*f, "OKButton")->isEnabled());
        EXPECT_FALSE(contrat.bTransactionOk);
    }
    EXPECT_TRUE(debits().isEmpty());
    // One session for the five refusals.
    EXPECT_EQ(serveur.terminal().count(QStringLiteral("SESSION")), 1);
    // Another amount and currency debited: said, and what is answered.
    cc.ihm->attendreMessage(Reponse::OK,
                            QStringLiteral("Le terminal a débité 163,99 Francs au lieu des 25,00 "
                                           "Euros demandés."));
    enfant<QPushButton>(*f, "OKButton")->click();
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(contrat.dMontantCB, Montant::depuisCentimes(16399));
    EXPECT_EQ(contrat.lDeviseUtilisee, 0);
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), succes("163.99\r\nF\r\n"));
    EXPECT_TRUE(cc.fichier(QStringLiteral("messages.dbg"))
                    .contains("*** Transaction effectu\xE9"
                              "e (163,99 Francs)"))
        << cc.fichier(QStringLiteral("messages.dbg")).toStdString();
    EXPECT_EQ(debits(), QStringList{QStringLiteral("163.99\tF")});
}

// The terminal stops after its first event: the debit ends with the
// control's event 28 and its text; its outcome is unknown, asked before any
// new request; once the user says not done, "&Transaction" opens a new
// session for the next try.
TEST_F(FenetreACB, TerminalArretePendantLeDebit) {
    serveur.scenario(QStringLiteral("[Terminal.1]\r\nEvenements=32:3:0,32:7:3\r\nArret=1\r\n"
                                    "[Terminal.2]\r\nEvenements=32:3:0\r\n"));
    auto f = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(2500));
    const QString question = QStringLiteral("Le terminal n'a pas dit si le débit de 25,00 E a été effectué");
    // Its outcome unknown: asked at once, and again before any new request
    // while the user has not checked the terminal.
    cc.ihm->attendreQuestion(QStringLiteral("Plus tard"), question);
    enfant<QPushButton>(*f, "OKButton")->click();
    EXPECT_EQ(etat(*f), QStringLiteral("Le lecteur ne répond plus : transaction interrompue."));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(contrat.bTransactionOk);
    EXPECT_TRUE(debits().isEmpty());
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), QByteArray("ERR0999 Traitement non effectu\xE9\r\n"));
    // Dismissed, it answers nothing either.
    cc.ihm->attendreQuestion(std::nullopt, question);
    enfant<QPushButton>(*f, "OKButton")->click();
    EXPECT_EQ(serveur.terminal().count(QStringLiteral("DEBIT 2500 1")), 1);
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    cc.ihm->attendreMessage(Reponse::Non, question);
    enfant<QPushButton>(*f, "OKButton")->click();
    EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(serveur.terminal(), (QStringList{QStringLiteral("SESSION"), QStringLiteral("DEBIT 2500 1"),
                                               QStringLiteral("SESSION"), QStringLiteral("DEBIT 2500 1"),
                                               QStringLiteral("FIN")}));
    EXPECT_EQ(debits(), QStringList{QStringLiteral("25.00\tE")});
}

// A link never configured: the three dialogs run at activation, those
// validated are stored under FSECB, the session opens on the address the
// link's dialog gave.
TEST_F(FenetreACB, ConfigurationALActivation) {
    reglages(
        QStringLiteral("[Dialogues]\r\nLiaison=%1\r\nImpression=1\r\nModem=0\r\n").arg(serveur.adresse()),
        false);
    auto f = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(2500));
    EXPECT_EQ(appels().mid(1, 5),
              (QStringList{QStringLiteral("48"), QStringLiteral("11"), QStringLiteral("21"),
                           QStringLiteral("15"), QStringLiteral("12")}));
    const QStringList ids = appels();
    EXPECT_LT(ids.indexOf(QStringLiteral("15")), ids.indexOf(QStringLiteral("17")));
    EXPECT_LT(ids.indexOf(QStringLiteral("17")), ids.indexOf(QStringLiteral("16")));
    EXPECT_LT(ids.indexOf(QStringLiteral("16")), ids.indexOf(QStringLiteral("41")));
    // Stored twice (link, printing), not for the modem refused.
    EXPECT_EQ(ids.count(QStringLiteral("12")), 2);
    EXPECT_TRUE(ini().contains(QStringLiteral("Liaison=") + serveur.adresse()));
    EXPECT_EQ(etat(*f), QStringLiteral("Attente commande"));
    EXPECT_EQ(serveur.terminal(), QStringList{QStringLiteral("SESSION")});
    cc.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
    f->close();
}

// The maintenance entries follow the session and the terminal's offers.
TEST_F(FenetreACB, MenusSelonLaSession) {
    QFile ini(dossier + QStringLiteral("/acbsante.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[Offres]\r\nImpression=0\r\nModem=1\r\nFonctions=1\r\n[FSECB]\r\nLiaison=%1\r\n"
                             "Impression=1\r\nModem=1\r\n")
                  .arg(serveur.adresse())
                  .toUtf8());
    ini.close();
    auto f = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(2500));
    const auto actifs = [&] {
        QString r;
        for (const char* nom : {"mnuConnexLecteur", "mnuDeconnexLecteur", "mnuConfigLiaisonLecteur",
                                "mnuConfigLiaisonImpr", "mnuConfigLiaisonModem"})
            r += enfant<QAction>(*f, nom)->isEnabled() ? u'1' : u'0';
        return r + (enfant<QPushButton>(*f, "btFonction")->isEnabled() ? u'1' : u'0');
    };
    EXPECT_EQ(actifs(), QStringLiteral("010001"));
    enfant<QAction>(*f, "mnuDeconnexLecteur")->trigger();
    EXPECT_EQ(actifs(), QStringLiteral("101010"));
    EXPECT_EQ(serveur.terminal(), (QStringList{QStringLiteral("SESSION"), QStringLiteral("FIN")}));
    // The cancel question answered No: nothing changes; Yes: closed.
    cc.ihm->attendreMessage(Reponse::Non, QStringLiteral("Voulez-vous vraiment annuler ?"),
                            QStringLiteral("Annulation de la transaction"));
    enfant<QPushButton>(*f, "btAnnuler")->click();
    EXPECT_TRUE(f->isVisible());
    enfant<QAction>(*f, "mnuConnexLecteur")->trigger();
    EXPECT_EQ(actifs(), QStringLiteral("010001"));
    cc.ihm->attendreMessage(Reponse::Non, {}, QStringLiteral("Annulation de la transaction"));
    f->reject();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(actifs(), QStringLiteral("010001"));
    EXPECT_EQ(serveur.terminal().last(), QStringLiteral("SESSION"));
    cc.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
    enfant<QPushButton>(*f, "btAnnuler")->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(serveur.terminal().last(), QStringLiteral("FIN"));
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), QByteArray("ERR0999 Traitement non effectu\xE9\r\n"));
}

// "AlertDlg" missing: the boxes shown, the entry marked, "Oui" written;
// "Non" read back unmarks it; the entry turns them on again.
TEST_F(FenetreACB, ValeurAlertDlgDuRegistre) {
    const QString registre = cc.ctx.requete.RepWindows + QStringLiteral("registre.ini");
    const auto valeur = [&] {
        QFile f(registre);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    {
        auto f = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(2500));
        EXPECT_TRUE(enfant<QAction>(*f, "mnuAlertDlg")->isChecked());
        EXPECT_TRUE(valeur().contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\ASCOM Monetel\\FSECB]")))
            << valeur().toStdString();
        EXPECT_TRUE(valeur().contains(QStringLiteral("AlertDlg=Oui")));
        enfant<QAction>(*f, "mnuAlertDlg")->trigger();
        EXPECT_FALSE(enfant<QAction>(*f, "mnuAlertDlg")->isChecked());
        EXPECT_TRUE(valeur().contains(QStringLiteral("AlertDlg=Non")));
        cc.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
        f->close();
    }
    auto f = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(2500));
    EXPECT_FALSE(enfant<QAction>(*f, "mnuAlertDlg")->isChecked());
    enfant<QAction>(*f, "mnuAlertDlg")->trigger();
    EXPECT_TRUE(enfant<QAction>(*f, "mnuAlertDlg")->isChecked());
    EXPECT_TRUE(valeur().contains(QStringLiteral("AlertDlg=Oui")));
    const QStringList lignes = lignesSansHeure(fichier(QStringLiteral("journal.log")));
    EXPECT_TRUE(lignes.contains(QStringLiteral("1\tFaux\tFaux")));
    EXPECT_TRUE(lignes.contains(QStringLiteral("1\tVrai\tVrai")));
    cc.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
    f->close();
}

// A terminal that does not answer: the session does not open, said at
// activation and again at "&Transaction", and nothing is sent.
TEST_F(FenetreACB, SessionQuiNeSOuvrePas) {
    serveur.arreter();
    cc.ihm->attendreMessage(Reponse::OK, QStringLiteral("Impossible de communiquer avec le lecteur."),
                            QStringLiteral("Connexion au lecteur"));
    auto f = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(2500));
    EXPECT_EQ(cc.ihm->vues().value(0).icone, dialogues::Icone::Exclamation);
    cc.ihm->attendreMessage(Reponse::OK, QStringLiteral("Impossible de communiquer avec le lecteur."),
                            QStringLiteral("Connexion au lecteur"));
    enfant<QPushButton>(*f, "OKButton")->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(appels().contains(QStringLiteral("18")));
    cc.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
    f->close();
}

// A session the control will not close: said, and the closing goes on.
TEST_F(FenetreACB, SessionQuiNeSeFermePas) {
    reglages(QStringLiteral("[Session]\r\nFermeture=0\r\n"));
    auto f = ouvrir(Montant::depuisCentimes(2500), Montant::depuisCentimes(2500));
    cc.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
    cc.ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur lors de la fermeture de session."),
                            QStringLiteral("Déconnexion lecteur"));
    enfant<QPushButton>(*f, "btAnnuler")->click();
    EXPECT_FALSE(f->isVisible());
}

TEST_F(FenetreACB, ClasseNonEnregistree) {
    reglages(QStringLiteral("[Controle]\r\nEnregistre=0\r\n"));
    TransactionCB f(cc.ctx);
    EXPECT_EQ(f.property("numeroErreurChargement").toInt(), -2147221164);
    EXPECT_EQ(f.property("descriptionErreurChargement").toString(),
              QStringLiteral("Classe non enregistrée (ACBSANTELib.ACBSante)."));
    EXPECT_TRUE(appels().isEmpty());
}

} // namespace
