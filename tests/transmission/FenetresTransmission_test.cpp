// The transmission window after a session and the properties window, filled
// with demo data (a picture of each under the build's artefacts); the
// properties window saves what is typed, and keeps the RSS network's
// settings out of reach.
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "transmission/Transport.h"
#include "transmission/ui/FrmVisuProprieteTeletrans.h"
#include "transmission/ui/M_VIT_TRANSMISSION.h"
#include "transmission/ui/frmTraitementManuelLOT.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Stands in for a network transport: connecting and sending succeed at once, receiving leaves only
// a report line and no file, so a session runs to its end without a network.
struct TransportDemo : TransportTransmission {
    bool connecter(SessionTransmission& s) override {
        s.Ajout_Trace(QStringLiteral("Connexion au réseau"));
        // The Ok completes the line just traced instead of adding one: the first test reads
        // "Connexion au réseau  Ok" as a single item.
        s.Ajout_Trace_OK();
        return true;
    }
    void recevoir(SessionTransmission& s) override {
        s.Ajout_Rapport(QStringLiteral("Fichier retour reçu : ARL1001.RET"), true);
    }
    bool envoyer(SessionTransmission&, std::int32_t) override { return true; }
    void deconnecter(SessionTransmission& s) override {
        s.Ajout_Trace(QStringLiteral("Déconnexion du réseau"));
    }
};

struct Fenetres : ::testing::Test {
    ContexteCartes c;
    // The checks here are EXPECT_ and not ASSERT_, because a fatal assertion returns from the
    // function, which a constructor does not allow.
    Fenetres() {
        // With a fixed clock, whatever the windows take from it stays the same from one run to the
        // next.
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
        const QString teletrans = c.chemin(QStringLiteral("teletrans")) + u'/';
        QDir().mkpath(teletrans);
        // Each code is deleted before it is inserted, so it ends with one row whatever the base
        // held before. Codes 31 and 7 come back in the window's emitter label.
        for (const auto& [code, valeur] :
             {std::pair{7, QStringLiteral("Dr MARTIN Paul")}, std::pair{6, QStringLiteral("1")},
              std::pair{31, QStringLiteral("75101234500000")}, std::pair{38, QStringLiteral("1")},
              std::pair{2, QStringLiteral("2")}, std::pair{33, teletrans}}) {
            EXPECT_TRUE(c.ctx.bases.BaseLocale
                            .executer(QStringLiteral("DELETE FROM PARAMETRES WHERE Code = ?"), {code})
                            .ok());
            EXPECT_TRUE(c.ctx.bases.BaseLocale
                            .executer(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (?, ?)"),
                                      {code, valeur})
                            .ok());
        }
        EXPECT_TRUE(
            c.ctx.bases.BaseLocale
                .executer(QStringLiteral("INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", "
                                         "\"No Identification Facturation\") VALUES (1, '751123456')"))
                .ok());
        c.ctx.requete.CodeCommande = QStringLiteral("XMD");
        c.ctx.requete.TypeTransmission = 2;
    }
};

} // namespace

TEST_F(Fenetres, TransmissionApresUneSession) {
    // The factory ignores the requested network type, so the demo transport serves whichever one
    // the session asks for.
    M_VIT_TRANSMISSION f(c.ctx, [](std::int32_t) { return std::make_unique<TransportDemo>(); }, {});
    // The session is loaded and activated before the window displays it; the title and label
    // checked below are read after that.
    f.session().charger();
    f.session().activer();
    f.afficher();
    f.ComboListeEntree->setCurrentIndex(0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Transferts par le Réseau Internet"));
    EXPECT_EQ(f.LabEmetteur->text(), QStringLiteral("Emetteur 75101234500000\r\nDr MARTIN Paul"));
    f.show();
    // The slot is called directly and the session is over when it returns, so the checks follow
    // without an event loop.
    f.Button_ok_Click();
    EXPECT_FALSE(f.Button_ok->isEnabled());
    EXPECT_EQ(f.button_annuler->text(), QStringLiteral("Quitter"));
    // Three lines: the connection is at index 1, so the session itself writes one before calling
    // the transport.
    EXPECT_EQ(f.Trace->count(), 3);
    EXPECT_EQ(f.Trace->item(1)->text(), QStringLiteral("Connexion au réseau  Ok"));
    test::EnregistrerImage(f, QStringLiteral("M_VIT_TRANSMISSION"));
}

// Lots the non-delivery notices sent to paper during the session: each is
// shown in turn, in the session's order, when the window closes.
TEST_F(Fenetres, LotsEnTraitementManuelMontresALaFermeture) {
    // Only the reception changes. 12 comes before 7 so that a sorted list would fail the check at
    // the end.
    struct TransportNonRemis : TransportDemo {
        void recevoir(SessionTransmission& s) override { s.LotsTraitementManuel << 12 << 7; }
    };
    M_VIT_TRANSMISSION f(c.ctx, [](std::int32_t) { return std::make_unique<TransportNonRemis>(); }, {});
    f.session().charger();
    f.session().activer();
    f.afficher();
    f.ComboListeEntree->setCurrentIndex(0);
    f.Button_ok_Click();
    QList<qint32> montres;
    // The handler must be in place before Form_Unload opens the windows. It fills montres by
    // reference, and its cast relies on the window name matching the class.
    c.ihm->surFenetre(QStringLiteral("frmTraitementManuelLOT"), [&](QObject& o) {
        montres << static_cast<frmTraitementManuelLOT&>(o).IdentLot();
        return 0;
    });
    f.Form_Unload();
    EXPECT_EQ(montres, (QList<qint32>{12, 7}));
}

// A lot sent to paper is acknowledged by a button only: Esc leaves it open.
TEST_F(Fenetres, TraitementManuelNeSeFermePasParEchap) {
    frmTraitementManuelLOT f(c.ctx);
    f.show();
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before returning and does not take ownership, so the event can
    // live on the stack and the window needs no focus.
    QApplication::sendEvent(&f, &echap);
    EXPECT_TRUE(f.isVisible());
    f.Bouton_Annuler->click();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Fenetres, ProprietesEnregistreesOuHorsDePortee) {
    // These two values are given to the window and never typed, so they show that saving keeps
    // what the user left alone.
    ParametresReseau actuels;
    actuels.ConnexionDistante = QStringLiteral("Connexion par Réseau local");
    actuels.ServeurSMTP = QStringLiteral("smtp.cabinet.test");
    FrmVisuProprieteTeletrans p(c.ctx, 2, actuels);
    EXPECT_TRUE(p.button_ok->isEnabled());
    EXPECT_EQ(p.MPassePOP3->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p.message->text(),
              QStringLiteral("\r\nTélétransmission normale (Re-routage non Actif) \r\n\r\n"));
    p.LoginPOP3->setText(QStringLiteral("martin"));
    p.MPassePOP3->setText(QStringLiteral("secret"));
    p.show();
    // The picture comes before the save, which empties the password field.
    test::EnregistrerImage(p, QStringLiteral("FrmVisuProprieteTeletrans"));
    p.button_ok_Click();
    // Reading the settings back into a fresh structure checks what was stored for network 2, not
    // what the window still holds.
    ParametresReseau lu;
    LireParametresReseauAPP(c.ctx.requete.RepEchange, 2, lu);
    EXPECT_EQ(lu.ConnexionDistante, actuels.ConnexionDistante);
    EXPECT_EQ(lu.ServeurSMTP, actuels.ServeurSMTP);
    EXPECT_EQ(lu.LoginPOP3, QStringLiteral("martin"));
    EXPECT_EQ(lu.MotdePassePOP3, QStringLiteral("secret"));
    EXPECT_TRUE(p.MPassePOP3->text().isEmpty());

    // Type 0 is the RSS network: the same window opens, but with its save button disabled.
    FrmVisuProprieteTeletrans rss(c.ctx, 0, {});
    EXPECT_FALSE(rss.button_ok->isEnabled());
    // The library's version when it is reached, its anomaly otherwise.
    EXPECT_TRUE(rss.message->text().contains(QStringLiteral("Version de l'API de Messagerie RSS ")));
    // A child widget is never visible while its window is hidden, so without this call the
    // Picture1 check would pass whatever the window did.
    rss.show();
    EXPECT_FALSE(rss.Picture1->isVisible());
    test::EnregistrerImage(rss, QStringLiteral("FrmVisuProprieteTeletrans_RSS"));
}
