// Runs of the terminal-server link through the library's stand-in and the
// tests' terminal server, without a window: the requests as the server
// logs them, each code of the library and each status of a result with its
// summary, the keys relayed, and the waits that end.
#include "cardpayment/LiaisonCB.h"
#include "common/EtatRequete.h"
#include "support/OctetsFichier.h"
#include "support/ServeurMonetique.h"
#include "support/TexteQt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct LiaisonServeur : ::testing::Test {
    test::ServeurMonetique serveur;
    QTemporaryDir dossier;
    EtatRequete r;
    ModuleCB_Dassault m;
    FenetreLiaisonCB fenetre;
    QStringList affiches;

    LiaisonServeur() {
        r.RepEchange = dossier.path() + u'/';
        r.RepWindows = dossier.path() + QStringLiteral("/windows/");
        // The debit tickets are printed elsewhere (TicketServeur_test).
        cb("ImprimerTicket=N\r\n");
        fenetre.AfficheMessage = [this](const QString& t) { affiches << t; };
    }
    void SetUp() override {
        if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
        ASSERT_TRUE(m.bibliotheque.verifier().isEmpty());
    }
    void cb(const QByteArray& cles) const {
        test::ecrireOctets(r.RepEchange + QStringLiteral("VORARA.INI"), "[CB]\r\n" + cles);
    }
    std::int16_t lancer(const QString& service = QStringLiteral("1"),
                        Montant montant = Montant::depuisCentimes(1234), std::int16_t devise = 1) {
        return LancerTransactionCB(m, r, montant, devise, service, fenetre);
    }
};

TEST_F(LiaisonServeur, LaRequeteTelleQueLeServeurLaRecoit) {
    cb("ImprimerTicket=N\r\nOPERATEUR=7\r\n");
    EXPECT_EQ(lancer(), 0);
    EXPECT_EQ(serveur.requetes(), QStringList{QStringLiteral("1\t0\t100001234I0000000007M978978 ")});
    EXPECT_EQ(MessageEtatCB(m),
              QStringLiteral("Débit de 12,34 E Autorisation N°12345678 Carte bancaire MPE-V4 "
                             "N°......0000001234\r\nOpération effectuée sans appel centre "
                             "autorisation"));
    EXPECT_EQ(affiches, QStringList{QStringLiteral("Transaction en cours")});

    // Francs; a service argument of two characters, or none, is a debit;
    // the workstation of [CB]; forcing allowed.
    struct Cas {
        const char* cles;
        const char* service;
        std::int16_t devise;
        const char* ligne;
    };
    const Cas cas[] = {
        {"POSTE=0", "1", 0, "1\t0\t100001234I0000000001M250250 "},
        {"POSTE=abc", "12", 1, "1\t0\t100001234I0000000001M978978 "},
        {"POSTE=100000", "", 1, "1\t0\t100001234I0000000001M978978 "},
        {"POSTE=42\r\nAutoriserForcage=Oui", "1", 1, "42\t1\t100001234I0000000001M978978 "},
    };
    for (const Cas& c : cas) {
        cb(QByteArray("ImprimerTicket=N\r\n") + c.cles + "\r\n");
        lancer(QString::fromLatin1(c.service), Montant::depuisCentimes(1234), c.devise);
        EXPECT_EQ(serveur.requetes().last(), QString::fromLatin1(c.ligne)) << c.cles;
    }
}

TEST_F(LiaisonServeur, ChaqueStatutEtSonResume) {
    const char* const issues[10] = {
        "Débit de 12,34 E Autorisation N°12345678 Carte bancaire MPE-V4 N°......0000001234\r\n"
        "Opération effectuée sans appel centre autorisation",
        "Débit de 12,34 E Autorisation N°12345678 Carte bancaire MPE-V4 N°......0000001234\r\n"
        "Opération effectuée après appel centre autorisation",
        "Débit de 12,34 E Autorisation N°12345678 Carte bancaire MPE-V4 N°......0000001234\r\n"
        "Opération effectuée après forçage autorisation",
        "Résultat de la transaction : Opération refusée, aucun stockage",
        "Résultat de la transaction : Opération refusée (stockage transaction d'alerte)",
        "Résultat de la transaction : Opération interdite (stockage transaction d'alerte)",
        "Résultat de la transaction : Opération abandonnée",
        "Résultat de la transaction : Opération non effectuée",
        "Résultat de la transaction : Opération non effectuée",
        "Résultat de la transaction : Opération non effectuée",
    };
    for (int statut = 0; statut <= 9; ++statut) {
        serveur.scenario(QStringLiteral("[Defaut]\r\nStatut=%1\r\nTicket=non\r\n").arg(statut));
        EXPECT_EQ(lancer(), statut);
        EXPECT_EQ(MessageEtatCB(m), QString::fromUtf8(issues[statut])) << statut;
        EXPECT_EQ(m.IconeEtatCB, statut <= 2 ? kIconeInformation : kIconeAvertissement) << statut;
    }
}

// A terminal that debits another amount than the one asked, on one
// request of the workstation (the server's per-request fault): its result
// says what it debited, more or less; the next request is debited as asked.
TEST_F(LiaisonServeur, UnTerminalQuiDebiteUnAutreMontant) {
    serveur.scenario(
        QStringLiteral("[Defaut]\r\nTicket=non\r\n[Poste.1.1]\r\nTicket=non\r\nEcartMontant=100\r\n"
                       "[Poste.1.2]\r\nTicket=non\r\nEcartMontant=-1000\r\n"));
    const char* const debits[] = {"Débit de 13,34 E", "Débit de 2,34 E", "Débit de 12,34 E"};
    for (const char* d : debits) {
        EXPECT_EQ(lancer(), 0);
        EXPECT_TRUE(MessageEtatCB(m).startsWith(QString::fromUtf8(d))) << MessageEtatCB(m).toStdString();
    }
    // The server logs a result once it has written it to the workstation,
    // which may read it first.
    QElapsedTimer attente;
    attente.start();
    while (serveur.resultats().size() < 3 && attente.elapsed() < 5000)
        QThread::msleep(20);
    ASSERT_EQ(serveur.resultats().size(), 3);
    EXPECT_EQ(serveur.resultats().at(0).section(u'\t', 1).mid(5, 8), QStringLiteral("00001334"));
}

// An amount the request cannot carry is refused before any request: the
// request would keep the last eight digits of the cents, or 0.
TEST_F(LiaisonServeur, UnMontantQueLaRequeteNePortePasNEstPasDemande) {
    const struct {
        const char* service;
        std::int64_t centimes;
        std::int16_t statut;
    } cas[] = {
        {"1", -500, -1}, {"1", 0, -1}, {"8", 100000000, -1}, {"2", 9999999999900, -1}, {"1", 99999999, 0},
    };
    for (const auto& c : cas) {
        const qsizetype avant = serveur.requetes().size();
        EXPECT_EQ(lancer(QString::fromLatin1(c.service), Montant::depuisCentimes(c.centimes)), c.statut)
            << c.centimes;
        EXPECT_EQ(serveur.requetes().size(), avant + (c.statut == 0 ? 1 : 0)) << c.centimes;
        if (c.statut != 0) {
            EXPECT_TRUE(m.TexteResultatCB.contains(QStringLiteral("non transmissible au terminal")))
                << m.TexteResultatCB.toStdString();
        }
    }
    // A cancel carries no amount.
    EXPECT_EQ(lancer(QStringLiteral("3"), Montant()), 0);
}

// A result that is not the protocol's is a failure that says so.
TEST_F(LiaisonServeur, UnResultatIncomprisEstUnEchec) {
    for (const char* resultat : {"00X010000123449701M978978", "00001000A1234M978978"}) {
        serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\nResultat=") + QLatin1String(resultat));
        EXPECT_EQ(lancer(), -1) << resultat;
        EXPECT_EQ(MessageEtatCB(m), QStringLiteral("Résultat de la transaction : ") + kResultatIncomprisCB)
            << resultat;
    }
}

// A server that keeps sending messages is bounded like a silent one: the
// delay bounds the whole operation.
TEST_F(LiaisonServeur, UnServeurBavardFinitAuDelai) {
    cb("ImprimerTicket=N\r\nDelaiServeur=1\r\n");
    QStringList messages;
    for (int i = 0; i < 100; ++i)
        messages << QStringLiteral("A:Lecture %1").arg(i);
    serveur.scenario(QStringLiteral("[Defaut]\r\nMessages=") + messages.join(u'|') +
                     QStringLiteral("|E\r\n"));
    EXPECT_EQ(lancer(), -1);
    EXPECT_EQ(MessageEtatCB(m), QStringLiteral("Exécution de la transaction : Serveur monétique arrêté."));
    EXPECT_LT(affiches.size(), 60);
}

TEST_F(LiaisonServeur, ChaqueCodeDeLaBibliothequeEtSonTexte) {
    struct Cas {
        const char* scenario;
        const char* service;
        std::int16_t statut;
        const char* resume;
    };
    const Cas cas[] = {
        {"CodeEnvoi=2", "1", -1,
         "Lancement de la transaction : Requête refusée, requête précédente non terminée."},
        {"", "9", -1, "Lancement de la transaction : Requête refusée, service inconnu."},
        {"CodeEnvoi=4", "1", -1,
         "Lancement de la transaction : Requête  refusée, erreur interne.\r\nProblème d'installation ou de "
         "configuration."},
        {"CodeEnvoi=7", "1", -1, "Lancement de la transaction : Pas de message disponible."},
        {"CodeEnvoi=-1", "1", -1, "Lancement de la transaction : Echec de la fonction demandée"},
        {"CodeEnvoi=12", "1", -1, "Lancement de la transaction : Erreur N° 12"},
        {"FinMessages=5", "1", -1, "Exécution de la transaction : Aucune requête en cours pour ce poste."},
        {"FinMessages=6", "1", -1, "Exécution de la transaction : Serveur monétique arrêté."},
        {"CodeResultat=9", "1", -1, "Exécution de la transaction : Erreur N° 9"},
        {"AttenteResultat=3\r\nStatut=6", "1", 6, "Résultat de la transaction : Opération abandonnée"},
        {"Resultat=00", "1", -1, "Résultat de la transaction : Erreur, opération non effectuée"},
    };
    for (const Cas& c : cas) {
        serveur.scenario(QStringLiteral("[Defaut]\r\nTicket=non\r\n") + QString::fromUtf8(c.scenario));
        EXPECT_EQ(lancer(QString::fromLatin1(c.service)), c.statut) << c.scenario;
        EXPECT_EQ(MessageEtatCB(m), QString::fromUtf8(c.resume)) << c.scenario;
    }
    // A result without status is no operation done: nothing to print.
    EXPECT_EQ(m.IconeEtatCB, kIconeAvertissement);
    serveur.arreter();
    EXPECT_EQ(lancer(), -1);
    EXPECT_EQ(MessageEtatCB(m), QStringLiteral("Lancement de la transaction : Serveur monétique arrêté."));
}

TEST_F(LiaisonServeur, UneSeuleToucheParDemandeDuServeur) {
    serveur.scenario(
        QStringLiteral("[Defaut]\r\nMessages=A:Code confidentiel ?|K|K|K|A:Paiement accepté|E\r\n"
                       "Code=12V\r\nTicket=non\r\n"));
    const QStringList touches = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("V")};
    int suivante = 0;
    QList<bool> envois;
    fenetre.TraiterSaisies = [&](bool attendue) {
        if (!attendue) {
            // Nothing awaited: the key goes nowhere.
            envois << EnvoyerToucheCB(m, QStringLiteral("9"));
            return;
        }
        envois << EnvoyerToucheCB(m, touches.value(suivante++));
        // A second click on the same request is lost.
        envois << EnvoyerToucheCB(m, QStringLiteral("8"));
    };
    EXPECT_EQ(lancer(), 0);
    EXPECT_EQ(serveur.touches(),
              (QStringList{QStringLiteral("1\t1\t0"), QStringLiteral("1\t2\t0"), QStringLiteral("1\tV\t0")}));
    EXPECT_EQ(envois.count(true), 3);
    // The text of a key request is not shown.
    EXPECT_EQ(affiches,
              (QStringList{QStringLiteral("Code confidentiel ?"), QStringLiteral("Paiement accepté")}));

    // Keys other than the code: refused by the terminal.
    suivante = 0;
    serveur.scenario(QStringLiteral("[Defaut]\r\nMessages=K|K|K|E\r\nCode=1234\r\nTicket=non\r\n"));
    EXPECT_EQ(lancer(), 3);
}

TEST_F(LiaisonServeur, UneToucheRefuseeEstPerdueEtLeServeurAbandonne) {
    serveur.scenario(
        QStringLiteral("[Defaut]\r\nMessages=K|E\r\nCodeTouche=3\r\nAttenteTouche=1\r\nTicket=non\r\n"));
    QList<bool> envois;
    fenetre.TraiterSaisies = [&](bool attendue) {
        if (attendue) envois << EnvoyerToucheCB(m, QStringLiteral("5"));
    };
    EXPECT_EQ(lancer(), 6);
    EXPECT_EQ(envois, QList<bool>{false});
    EXPECT_EQ(MessageEtatCB(m), QStringLiteral("Résultat de la transaction : Opération abandonnée"));
}

// The old link waited for ever on a server that said nothing more: the
// operation now ends as a stopped server once [CB] DelaiServeur has passed.
TEST_F(LiaisonServeur, UnServeurMuetFinitAuDelai) {
    cb("ImprimerTicket=N\r\nDelaiServeur=1\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nMuet=1\r\n"));
    QElapsedTimer duree;
    duree.start();
    EXPECT_EQ(lancer(), -1);
    EXPECT_GE(duree.elapsed(), 1000);
    EXPECT_EQ(MessageEtatCB(m), QStringLiteral("Exécution de la transaction : Serveur monétique arrêté."));
    // A server slow to hand its result over ends the same way (another
    // workstation: the first still has its operation running).
    cb("ImprimerTicket=N\r\nDelaiServeur=1\r\nPOSTE=2\r\n");
    serveur.scenario(QStringLiteral("[Defaut]\r\nAttenteResultat=1000\r\n"));
    EXPECT_EQ(lancer(), -1);
    EXPECT_EQ(MessageEtatCB(m), QStringLiteral("Exécution de la transaction : Serveur monétique arrêté."));
}

TEST_F(LiaisonServeur, UnServeurArreteEnCoursDOperation) {
    serveur.scenario(
        QStringLiteral("[Defaut]\r\nMessages=A:Insérer la carte|A:Lecture|E\r\nPause=60000\r\n"));
    int tours = 0;
    fenetre.TraiterSaisies = [&](bool) {
        if (++tours == 3) serveur.tuer();
    };
    EXPECT_EQ(lancer(), -1);
    EXPECT_EQ(MessageEtatCB(m), QStringLiteral("Exécution de la transaction : Serveur monétique arrêté."));
}

} // namespace
