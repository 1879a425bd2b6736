// The dial-up layer of the mail transport over the dial-up control's
// stand-in (libnumerotation.so): each forced failure's trace and outcome,
// the bounded wait, the credentials asked when the entry stores none, and
// the hang-up of this run's connection alone. Then the credentials dialog.
#include "ContexteTransmission.h"
#include "common/Gestionnaires.h"
#include "foundation/Cp1252.h"
#include "support/Photographie.h"
#include "transmission/Numerotation.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportMessagerie.h"
#include "transmission/ui/SaisieMP.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kEmetteur = QStringLiteral("75101234500001");
const QString kSecret = QStringLiteral("Tr3sS3cret");

// The library is opened once per process, by whichever test comes first:
// the build's stand-in is named before any does.
const bool kBibliotheque = [] {
    return qputenv("CARVONEL_BIBLIOTHEQUE_NUMEROTATION", CARVONEL_PROGDIR "/libnumerotation.so");
}();

struct Numerotation : ::testing::Test, ContexteTransmission {
    QTemporaryDir dossier;
    QString ini = dossier.filePath(QStringLiteral("numerotation.ini"));

    Numerotation() : ContexteTransmission(kEmetteur) {
        EXPECT_TRUE(kBibliotheque);
        qputenv("CARVONEL_NUMEROTATION", ini.toLocal8Bit());
        qputenv("CARVONEL_ATTENTE_NUMEROTATION", "1");
        c.ctx.gestionnaires.fenetre(
            QStringLiteral("SaisieMP"),
            [](ContexteExecution&, const AppelGestionnaire&) { return std::make_unique<SaisieMP>(); });
    }
    ~Numerotation() override {
        qunsetenv("CARVONEL_NUMEROTATION");
        qunsetenv("CARVONEL_ATTENTE_NUMEROTATION");
    }
    void configurer(const QString& entree) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("[Entrees]\nListe=Modem,Autre\n[Entree Modem]\n") + entree + u'\n').toUtf8());
    }
    // A connection of another program, open before the session.
    void connexionDAutrui() {
        QFile f(ini + QStringLiteral(".actives"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Autre\t500\n");
    }
    QString actives() {
        QFile f(ini + QStringLiteral(".actives"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The connection over the dial-up entry, then the end of the session;
    // the mail server is out of reach.
    struct Issue {
        bool connecte;
        QStringList trace;
    };
    Issue session() {
        SessionTransmission s(c.ctx, {});
        s.reseau.ConnexionDistante = QStringLiteral("Modem");
        s.reseau.ServeurSMTP = QStringLiteral("127.0.0.1:1");
        TransportMessagerie t;
        Issue r{t.connecter(s), {}};
        if (r.connecte) t.deconnecter(s);
        r.trace = s.affichage().trace;
        return r;
    }
};

TEST(NumerotationNoms, EtatsEtErreurs) {
    EXPECT_EQ(LibelleEtatRAS(1), QStringLiteral("PortOpened"));
    EXPECT_EQ(LibelleEtatRAS(4099), QStringLiteral("PasswordExpired"));
    EXPECT_EQ(LibelleEtatRAS(8193), QStringLiteral("Disconnected"));
    EXPECT_EQ(LibelleEtatRAS(24), QStringLiteral("Status Non Trouvé"));
    EXPECT_EQ(NomErreurRAS(0), QStringLiteral("SUCCESS"));
    EXPECT_EQ(NomErreurRAS(600), QStringLiteral("PENDING"));
    EXPECT_EQ(NomErreurRAS(676), QStringLiteral("ERROR_LINE_BUSY"));
    EXPECT_EQ(NomErreurRAS(691), QStringLiteral("ERROR_AUTHENTICATION_FAILURE"));
    EXPECT_EQ(NomErreurRAS(718), QStringLiteral("ERROR_PPP_TIMEOUT"));
    EXPECT_EQ(NomErreurRAS(750), QStringLiteral("ERROR_WRONG_MODULE"));
    EXPECT_EQ(NomErreurRAS(599), QString());
    EXPECT_EQ(NomErreurRAS(751), QString());
}

// Each outcome the stand-in forces: the lines traced and whether the
// session goes on. Every attempt ends, the silent one after the bounded
// wait.
TEST_F(Numerotation, EchecsForces) {
    const QString avecCompte = QStringLiteral("Utilisateur=dupont\nMotDePasse=") + kSecret + u'\n';
    struct Cas {
        const char* nom;
        QString entree;
        QStringList lignes;
    };
    const Cas cas[] = {
        {"Occupe",
         avecCompte + QStringLiteral("Echec=676"),
         {QStringLiteral("Etat : PortOpened "), QStringLiteral("Anomalie ERROR_LINE_BUSY"),
          QStringLiteral("La Connexion Distante à Echouée !")}},
        {"PasDeReponse",
         avecCompte + QStringLiteral("Echec=678"),
         {QStringLiteral("Anomalie ERROR_NO_ANSWER")}},
        {"MauvaisMotDePasse",
         avecCompte + QStringLiteral("MotDePasseAttendu=autre"),
         {QStringLiteral("Etat : Authenticate "), QStringLiteral("Anomalie ERROR_AUTHENTICATION_FAILURE")}},
        {"AnnuleParLUtilisateur",
         avecCompte + QStringLiteral("Echec=631"),
         {QStringLiteral("Anomalie ERROR_USER_DISCONNECTION")}},
        {"CodeInconnu", avecCompte + QStringLiteral("Echec=800"), {QStringLiteral("Anomalie :  800")}},
        {"EnAttente",
         avecCompte + QStringLiteral("Echec=600"),
         {QStringLiteral("Etat : ConnectDevice Anomalie PENDING"),
          QStringLiteral("Anomalie : pas de réponse de la connexion distante en 1 secondes")}},
        {"Silence",
         avecCompte + QStringLiteral("Echec=Silence"),
         {QStringLiteral("Anomalie : pas de réponse de la connexion distante en 1 secondes"),
          QStringLiteral("La Connexion Distante à Echouée !")}},
        {"DeconnecteAvantConnexion",
         avecCompte + QStringLiteral("Echec=Deconnexion"),
         {QStringLiteral("Etat : Disconnected "), QStringLiteral("La Connexion Distante à Echouée !")}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        configurer(k.entree);
        const Issue r = session();
        EXPECT_FALSE(r.connecte);
        const QString t = r.trace.join(u'\n');
        EXPECT_TRUE(r.trace.contains(QStringLiteral("Connexion DistanteModem")));
        EXPECT_TRUE(r.trace.contains(QStringLiteral("Utilisateur dupont")));
        for (const QString& l : k.lignes)
            EXPECT_TRUE(r.trace.contains(l)) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Connexion Distante Effectuée")));
        EXPECT_FALSE(t.contains(kSecret));
    }
    EXPECT_FALSE(cp1252::decoder(c.fichier(QStringLiteral("trace/transf.log"))).contains(kSecret));
}

// A connection of another program stays up when the session ends; this
// run's own goes, with one line.
TEST_F(Numerotation, SeuleLaConnexionDeCetteSessionEstRaccrochee) {
    configurer(QStringLiteral("Utilisateur=dupont\nMotDePasse=") + kSecret);
    connexionDAutrui();
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("La Connexion au Serveur de Messagerie a Echouée"),
                           QStringLiteral("Emission des Messages"));
    const Issue r = session();
    const QString t = r.trace.join(u'\n');
    EXPECT_TRUE(r.trace.contains(QStringLiteral("Connexion Distante Effectuée"))) << t.toStdString();
    EXPECT_TRUE(r.trace.contains(QStringLiteral("Etat : Connected "))) << t.toStdString();
    // The mail server is out of reach: the session ends there.
    EXPECT_FALSE(r.connecte);
    EXPECT_EQ(r.trace.count(QStringLiteral("Déconnexion accès distant")), 1) << t.toStdString();
    EXPECT_EQ(actives(), QStringLiteral("Autre\t500\n"));
}

// The credentials asked when the entry stores none: typed and confirmed,
// the dial goes on with them; cancelled, it is given up at once.
TEST_F(Numerotation, IdentifiantsDemandes) {
    configurer(QStringLiteral("Utilisateur=dupont\nMotDePasseAttendu=") + kSecret);
    QString vuAlOuverture;
    c.ihm->surFenetre(QStringLiteral("SaisieMP"), [&](QObject& o) {
        auto& d = static_cast<SaisieMP&>(o);
        vuAlOuverture = d.NomUtil->text();
        d.MotPasse->setText(kSecret);
        d.OKButton->click();
        return d.result();
    });
    // Dialled, then the mail server out of reach: the user is told.
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("La Connexion au Serveur de Messagerie a Echouée"));
    Issue r = session();
    EXPECT_EQ(vuAlOuverture, QStringLiteral("dupont"));
    EXPECT_TRUE(r.trace.contains(QStringLiteral("Connexion Distante Effectuée")))
        << r.trace.join(u'\n').toStdString();
    EXPECT_FALSE(r.trace.join(u'\n').contains(kSecret));

    c.ihm->surFenetre(QStringLiteral("SaisieMP"), [&](QObject& o) {
        auto& d = static_cast<SaisieMP&>(o);
        d.btAnnuler->click();
        return d.result();
    });
    r = session();
    EXPECT_FALSE(r.connecte);
    // Nothing after the give-up: no failure line, no disconnection.
    EXPECT_EQ(r.trace, (QStringList{QStringLiteral("Connexion DistanteModem"),
                                    QStringLiteral("Abandon par l'utilisateur")}));
}

TEST(SaisieMPDialogue, AnnulerVideLeNomGardeLeMotDePasse) {
    SaisieMP d;
    d.setNomUtilisateurDistant(QStringLiteral("dupont"));
    d.setMotPasseDistant(QStringLiteral("abc"));
    d.show();
    test::EnregistrerImage(d, QStringLiteral("SaisieMP"));
    d.btAnnuler->click();
    EXPECT_EQ(d.NomUtilisateurDistant(), QString());
    EXPECT_EQ(d.MotPasseDistant(), QStringLiteral("abc"));

    SaisieMP e;
    e.setNomUtilisateurDistant(QStringLiteral("dupont"));
    e.setMotPasseDistant(QStringLiteral("abc"));
    e.show();
    e.MotPasse->clear();
    e.OKButton->click();
    EXPECT_EQ(e.NomUtilisateurDistant(), QStringLiteral("dupont"));
    EXPECT_EQ(e.MotPasseDistant(), QString());
    EXPECT_EQ(e.MotPasse->echoMode(), QLineEdit::Password);
}

} // namespace
