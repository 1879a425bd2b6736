// The card windows in the process: the terminal server's payment window
// (its layout for a part paid by other means, a debit that closes it, the
// maintenance menu's operations that leave it open, a library that lacks
// a function), the settings dialog's round trip of [CB] and its sample
// ticket, and the choice dialog after a debit not done.
#include "cardpayment/PaiementCB.h"
#include "cardpayment/ui/Params_CB.h"
#include "cardpayment/ui/TransactionCB_WP.h"
#include "cardpayment/ui/pbPmtCB.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListeColonnes.h"
#include "platform/dialogs/ui/Twips.h"
#include "support/ContexteCartes.h"
#include "support/OctetsFichier.h"
#include "support/Pdf.h"
#include "support/Photographie.h"
#include "support/ServeurCups.h"
#include "support/ServeurMonetique.h"
#include "support/TexteQt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// A twip count as the windows place it, in pixels.
int pixels(int t) {
    return twips(t);
}

template <class T> T* enfant(QObject& parent, const char* nom) {
    T* w = parent.findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(w, nullptr) << nom;
    return w;
}

// The CARVONEL_WIM of the test, the build's library again afterwards.
struct BibliothequeWim {
    explicit BibliothequeWim(const QString& chemin) { qputenv("CARVONEL_WIM", QFile::encodeName(chemin)); }
    ~BibliothequeWim() { qputenv("CARVONEL_WIM", QFile::encodeName(test::kBibliothequeWim)); }
};

struct FenetreServeur : ::testing::Test {
    ContexteCartes cc;
    ContratFenetreCB& contrat = PaiementCB(cc.ctx).contrat;

    FenetreServeur() {
        cc.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        cc.ctx.requete.CodeCommande = QStringLiteral("PCB");
        cc.ecrire(QStringLiteral("VORARA.INI"), "[CB]\r\nImprimerTicket=N\r\n");
    }
    ~FenetreServeur() override { EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString()); }
    // Loaded, given the amounts, shown.
    std::unique_ptr<TransactionCB_WP> ouvrir(Montant cb, Montant total, bool saisie = false) {
        auto f = std::make_unique<TransactionCB_WP>(cc.ctx);
        contrat.dMontantCB = cb;
        contrat.dMontantTotal = total;
        contrat.lDeviseUtilisee = 1;
        contrat.bSaisieSomme = saisie;
        f->show();
        QCoreApplication::processEvents();
        return f;
    }
};

TEST_F(FenetreServeur, LaPartDesAutresModesAgranditLaFenetre) {
    auto seul = ouvrir(Montant::depuisCentimes(3000), Montant::depuisCentimes(3000));
    const int hauteur = seul->height();
    EXPECT_FALSE(enfant<QLabel>(*seul, "lblSommeAutre")->isVisible());
    seul->hide();
    auto f = ouvrir(Montant::depuisCentimes(3000), Montant::depuisCentimes(5000));
    EXPECT_EQ(f->height(), hauteur + pixels(540));
    EXPECT_TRUE(enfant<QLabel>(*f, "lblSommeAutre")->isVisible());
    EXPECT_EQ(enfant<QLabel>(*f, "lblSommeAutre")->text(), QStringLiteral("20,00 Euros"));
    EXPECT_EQ(enfant<QLabel>(*f, "lblSommeCB")->text(), QStringLiteral("30,00 Euros"));
    EXPECT_EQ(enfant<QLabel>(*f, "lblEtat")->text(), QStringLiteral("Attente de démarrage"));
    EXPECT_FALSE(enfant<QPushButton>(*f, "btMonnaie")->isVisible());
    test::EnregistrerImage(*f, QStringLiteral("TransactionCB_WP"));
    f->hide();
    // Typed: the box pre-filled, the currency switch gone since 2002.
    auto saisie = ouvrir(Montant::depuisCentimes(3000), Montant::depuisCentimes(5000), true);
    EXPECT_EQ(enfant<ChampSaisie>(*saisie, "txtMontant")->text(), QStringLiteral("30,00"));
    EXPECT_FALSE(enfant<QLabel>(*saisie, "lblSommeAutre")->isVisible());
    EXPECT_FALSE(enfant<QPushButton>(*saisie, "btMonnaie")->isVisible());
    test::EnregistrerImage(*saisie, QStringLiteral("TransactionCB_WP_saisie"));
    saisie->hide();
}

TEST_F(FenetreServeur, UnDebitFaitEcritLaReponseEtFerme) {
    test::ServeurMonetique serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    serveur.scenario(QStringLiteral("[Defaut]\r\nMessages=A:Insérer la carte|A:Lecture|E\r\nPause=300\r\n"
                                    "Ticket=non\r\n"));
    cc.ecrire(QStringLiteral("B_PCB.REP"), "ERR0999 Traitement non effectu\xE9\r\n");
    auto f = ouvrir(Montant::depuisCentimes(1250), Montant::depuisCentimes(1250));
    // A key while the server asks for none goes nowhere.
    enfant<QPushButton>(*f, "btTouche_5")->click();
    EXPECT_EQ(enfant<QLineEdit>(*f, "txtCodeSaisi")->text(), QString());
    // Closing while the operation runs is refused, by the frame or Escape.
    int refus = 0;
    QTimer::singleShot(150, f.get(), [&] {
        refus += !f->close() && f->isVisible();
        f->reject();
        refus += f->isVisible();
    });
    QElapsedTimer duree;
    duree.start();
    enfant<QPushButton>(*f, "OKButton")->click();
    EXPECT_EQ(refus, 2);
    EXPECT_TRUE(contrat.bTransactionOk);
    EXPECT_FALSE(f->isVisible());
    // Closed a second after the debit.
    EXPECT_GE(duree.elapsed(), 1000);
    EXPECT_EQ(cc.fichier(QStringLiteral("B_PCB.REP")), QByteArray("ERR0000 Transaction d\xE9"
                                                                  "bit effectu\xE9"
                                                                  "e\r\n12.50\r\nE\r\n"));
    EXPECT_EQ(serveur.requetes(), QStringList{QStringLiteral("1\t0\t100001250I0000000001M978978 ")});
}

// The maintenance menu: each operation asked first, sent with its service,
// none of them closes the window or counts as the debit; the degraded
// debit does both.
TEST_F(FenetreServeur, LesOperationsDuMenu) {
    test::ServeurMonetique serveur;
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\n"));
    auto f = ouvrir(Montant::depuisCentimes(1234), Montant::depuisCentimes(1234));
    struct Cas {
        const char* entree;
        const char* titre; // nullptr: no question
        const char* requete;
    };
    const Cas cas[] = {
        {"mnuCredit", "Transaction crédit", "200001234I0000000001M978978 "},
        {"mnuAnnulationCB", "Annulation de la dernière transaction", "300000000I0000000001M978978 "},
        {"mnuDuplicata", "Impression du dernier ticket", "400000000I0000000001M978978 "},
        {"mnuRecapituler", "Récapitulatif des transactions", "500000000I0000000001M978978 "},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.entree);
        // Refused first: nothing sent.
        cc.ihm->attendreMessage(Reponse::Annuler, {}, QString::fromUtf8(c.titre));
        enfant<QAction>(*f, c.entree)->trigger();
        cc.ihm->attendreMessage(Reponse::OK, {}, QString::fromUtf8(c.titre));
        enfant<QAction>(*f, c.entree)->trigger();
        EXPECT_EQ(serveur.requetes().value(serveur.requetes().size() - 1),
                  QStringLiteral("1\t0\t") + QLatin1String(c.requete));
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(contrat.bTransactionOk);
        EXPECT_TRUE(enfant<QPushButton>(*f, "OKButton")->isEnabled());
    }
    EXPECT_EQ(serveur.requetes().size(), 4);
    const QString question = cc.ihm->vues().value(7).texte;
    EXPECT_EQ(question,
              QStringLiteral("Note: Les éventuelles opérations en mode dégradé (paiements \r\nsans connexion "
                             "au serveur) seront remontées au serveur pendant\r\n cette opération.\r\n\r\n"
                             "Faire le récapitulatif des transactions effectuées ?\r\n"));
    // The credit and the cancel move money: each is noted with what the
    // terminal did; the duplicate and the summary are not.
    const DebitCB credit = LireDebitCB(cc.ctx.bases, 1);
    EXPECT_EQ(credit.operation, operation_cb::Credit);
    EXPECT_EQ(credit.etat, etat_debit_cb::Effectue);
    EXPECT_EQ(credit.montant, Montant::depuisCentimes(1234));
    EXPECT_EQ(credit.autorisation, QStringLiteral("12345678"));
    const DebitCB annulation = LireDebitCB(cc.ctx.bases, 2);
    EXPECT_EQ(annulation.operation, operation_cb::Annulation);
    EXPECT_EQ(annulation.etat, etat_debit_cb::Effectue);
    EXPECT_EQ(LireDebitCB(cc.ctx.bases, 3).numero, 0);
    // Neither is a debit a payment may take over.
    EXPECT_TRUE(LireDebitsOuvertsCB(cc.ctx.bases).isEmpty());
    enfant<QAction>(*f, "mnuDebitModeDegrade")->trigger();
    EXPECT_EQ(serveur.requetes().last(), QStringLiteral("1\t0\t800001234I0000000001M978978 "));
    EXPECT_TRUE(contrat.bTransactionOk);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(LireDebitCB(cc.ctx.bases, 3).operation, operation_cb::Debit);
}

// A library lacking a function (an absent one is a whole run's case: this
// process holds the build's library already).
TEST_F(FenetreServeur, UneBibliothequeIncompleteNOffreQueLaFermeture) {
    ContexteCartes autre;
    autre.ecrire(QStringLiteral("VORARA.INI"), "[CB]\r\n");
    const BibliothequeWim wim(QStringLiteral(CARVONEL_OUTILS "/libwim_incomplete.so"));
    autre.ihm->attendreMessage(Reponse::OK, QStringLiteral("absente de la bibliothèque"),
                               QStringLiteral("Problème d'installation"));
    TransactionCB_WP f(autre.ctx);
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(autre.ihm->vues().value(0).icone, dialogues::Icone::Critique);
    EXPECT_FALSE(enfant<QPushButton>(f, "OKButton")->isEnabled());
    EXPECT_FALSE(enfant<QPushButton>(f, "btConfig")->isEnabled());
    EXPECT_TRUE(enfant<QPushButton>(f, "btAnnuler")->isEnabled());
    autre.ihm->attendreMessage(Reponse::Oui, {}, QStringLiteral("Annulation de la transaction"));
    enfant<QPushButton>(f, "btAnnuler")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(autre.ihm->bilan().join(u'\n'), QString());
}

TEST(ChoixApresEchecCB, OptionZeroParDefautEtChoixGarde) {
    ContexteCartes cc;
    {
        pbPmtCB d(cc.ctx);
        d.show();
        EXPECT_TRUE(enfant<QRadioButton>(d, "Option_0")->isChecked());
        test::EnregistrerImage(d, QStringLiteral("pbPmtCB"));
        enfant<QPushButton>(d, "bt_Ok")->click();
        EXPECT_EQ(d.option(), 0);
    }
    {
        pbPmtCB d(cc.ctx);
        d.show();
        enfant<QRadioButton>(d, "Option_1")->click();
        // Closed by its frame: the choice stays.
        d.close();
        EXPECT_EQ(d.option(), 1);
    }
    {
        pbPmtCB d(cc.ctx);
        d.choisir(5);
        d.show();
        EXPECT_EQ(d.option(), 0);
        EXPECT_TRUE(enfant<QRadioButton>(d, "Option_0")->isChecked());
    }
}

struct DialogueParams : ::testing::Test {
    ContexteCartes cc;
    ~DialogueParams() override { EXPECT_EQ(cc.ihm->bilan().join(u'\n'), QString()); }
    QString cb() const {
        const QString ini = QString::fromLatin1(cc.fichier(QStringLiteral("VORARA.INI")));
        return ini.mid(ini.indexOf(QStringLiteral("[CB]")));
    }
};

TEST_F(DialogueParams, AllerRetourDeLaSectionCB) {
    cc.ecrire(QStringLiteral("VORARA.INI"), "[DIVERS]\r\nDBG=0\r\n");
    {
        Params_CB d(cc.ctx);
        EXPECT_EQ(enfant<ChampSaisie>(d, "txtPoste")->text(), QStringLiteral("1"));
        EXPECT_EQ(enfant<ChampSaisie>(d, "txtOperateur")->text(), QStringLiteral("1"));
        EXPECT_TRUE(enfant<QRadioButton>(d, "optImprimTicket_3")->isChecked());
        EXPECT_EQ(enfant<ListeColonnes>(d, "fpCbListeImp")->currentIndex(), 0);
        EXPECT_EQ(enfant<ChampSaisie>(d, "txtPolice")->text(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(enfant<ChampSaisie>(d, "txtTaillePolice")->text(), QStringLiteral("8"));
        d.show();
        test::EnregistrerImage(d, QStringLiteral("Params_CB"));
        enfant<QPushButton>(d, "OKButton")->click();
    }
    EXPECT_EQ(cb(),
              QStringLiteral("[CB]\r\nPOSTE=1\r\nOPERATEUR=1\r\nPolice=Times New Roman\r\nTaillePolice=8\r\n"
                             "ImprimerTicket=\r\nDupTicket=0\r\n"));

    struct Cas {
        const char* cles;
        const char* option;
    };
    const Cas cas[] = {
        {"ImprimerTicket=N\r\nDupTicket=O\r\n", "optImprimTicket_0"},
        {"ImprimerTicket=Oui\r\nDupTicket=1\r\n", "optImprimTicket_2"},
        {"ImprimerTicket=1\r\nDupTicket=non\r\n", "optImprimTicket_1"},
    };
    for (const Cas& c : cas) {
        cc.ecrire(QStringLiteral("VORARA.INI"), QByteArray("[CB]\r\nPOSTE=40000\r\n") + c.cles);
        Params_CB d(cc.ctx);
        EXPECT_TRUE(enfant<QRadioButton>(d, c.option)->isChecked()) << c.cles;
        EXPECT_EQ(enfant<ChampSaisie>(d, "txtPoste")->text(), QStringLiteral("40000"));
    }
    // A number followed by a comment or a letter shows as the debits read
    // it: saving never writes 1 over it.
    for (const char* poste : {"4 ; poste accueil", "4a2"}) {
        cc.ecrire(QStringLiteral("VORARA.INI"), QByteArray("[CB]\r\nPOSTE=") + poste + "\r\n");
        Params_CB d(cc.ctx);
        EXPECT_EQ(enfant<ChampSaisie>(d, "txtPoste")->text(), QStringLiteral("4")) << poste;
    }
    // A letter or a comma typed does nothing; what is typed is saved as is.
    cc.ecrire(QStringLiteral("VORARA.INI"), "[CB]\r\nPOSTE=40000\r\nImprimerTicket=Oui\r\nDupTicket=1\r\n");
    Params_CB d(cc.ctx);
    d.show();
    ChampSaisie* operateur = enfant<ChampSaisie>(d, "txtOperateur");
    operateur->clear();
    operateur->setFocus();
    for (const QChar ch : QStringLiteral("7a,2")) {
        QKeyEvent touche(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(operateur, &touche);
    }
    EXPECT_EQ(operateur->text(), QStringLiteral("72"));
    enfant<QRadioButton>(d, "optImprimTicket_0")->click();
    enfant<QPushButton>(d, "OKButton")->click();
    EXPECT_EQ(cb(),
              QStringLiteral("[CB]\r\nPOSTE=40000\r\nImprimerTicket=0\r\nDupTicket=0\r\nOPERATEUR=72\r\n"
                             "Police=Times New Roman\r\nTaillePolice=8\r\n"));
}

// The font dialog opens on the boxes' font; its choice fills them, a
// fractional size with its decimals; cancelled, it changes nothing.
TEST_F(DialogueParams, LaPoliceChoisieRemplitLesCases) {
    cc.ecrire(QStringLiteral("VORARA.INI"), "[CB]\r\n");
    Params_CB d(cc.ctx);
    cc.ihm->attendre(dialogues::Genre::Police, QStringLiteral("DejaVu Sans,10.5"),
                     QStringLiteral("Times New Roman,8"));
    enfant<QPushButton>(d, "btChangerPolice")->click();
    EXPECT_EQ(enfant<ChampSaisie>(d, "txtPolice")->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(enfant<ChampSaisie>(d, "txtTaillePolice")->text(), QStringLiteral("10,5"));
    cc.ihm->attendre(dialogues::Genre::Police, std::nullopt);
    enfant<QPushButton>(d, "btChangerPolice")->click();
    EXPECT_EQ(enfant<ChampSaisie>(d, "txtPolice")->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(enfant<ChampSaisie>(d, "txtTaillePolice")->text(), QStringLiteral("10,5"));
}

// The sample ticket, twice side by side on the current printer, its file
// gone afterwards; refused first, nothing printed.
TEST_F(DialogueParams, TicketDeTest) {
    test::ServeurCups cups;
    if (!cups.demarre()) GTEST_SKIP() << cups.raison().toStdString();
    cc.ecrire(QStringLiteral("VORARA.INI"), "[CB]\r\n");
    Params_CB d(cc.ctx);
    d.show();
    const QString titre = QStringLiteral("Impression ticket");
    cc.ihm->attendreMessage(Reponse::Annuler, QStringLiteral("Tester l'impression d'un exemple de ticket"),
                            titre);
    enfant<QPushButton>(d, "btTest")->click();
    cups.viderSortie();
    cc.ihm->attendreMessage(Reponse::OK, QStringLiteral("Tester l'impression d'un exemple de ticket"), titre);
    enfant<QPushButton>(d, "btTest")->click();
    const auto pdf = cups.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    int merci = 0;
    for (const test::MotPdf& mot : test::motsPdf(*pdf))
        merci += mot.texte == u"MERCI";
    EXPECT_EQ(merci, 2);
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("TickTest.tmp"))));
    EXPECT_FALSE(QFile::exists(cc.chemin(QStringLiteral("TickTest.tmp"))));
}

} // namespace
