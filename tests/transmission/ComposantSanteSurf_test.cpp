// Network kind 8, the SanteSurf Mailer, over the component's stand-in
// (libSmtpSanteSurf.so) on the tests' mail servers, with a component folder
// of the test's own: its stored settings, the send judged by the lot file
// leaving, the returns the acceptance sorts, and a whole session.
#include "ContexteTransmission.h"
#include "foundation/Cp1252.h"
#include "platform/messagerie/Module.h"
#include "support/Photographie.h"
#include "support/ServeurMessagerie.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportSanteSurf.h"
#include "transmission/ui/FrmVisuProprieteTeletrans.h"
#include "transmission/ui/M_VIT_TRANSMISSION.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using test::ServeurMessagerie;
// Fourteen digits that identify the sender. Both the fixture's base context and the files put in
// the waiting list use this value, and `Retour` builds its default subject from it.
const QString kEmetteur = QStringLiteral("75101234500001");
const QString kRouteur = kConnexionRouteurSanteSurf;

// A return as an organism sends it: its file attached with a description.
QByteArray Retour(const QString& description, const QByteArray& contenu, const QString& sujet = {}) {
    // Without a subject the return gets SV/75101234500001/ARL/00001/001, whatever its description.
    // The callers below pass none, so an RSP, a virus notice and a service message all arrive
    // under an ARL subject, and the tests can tell them apart only by description.
    MessageLot l;
    l.de = QStringLiteral("01751@751.01.cpam.test");
    l.a = ServeurMessagerie::kPoste;
    l.sujet = sujet.isEmpty() ? QStringLiteral("SV/") + kEmetteur + QStringLiteral("/ARL/00001/001") : sujet;
    l.fichier = contenu;
    l.nomFichier = QStringLiteral("RETOUR.TXT");
    l.description = description;
    l.domaineMessageId = QStringLiteral("cpam.test");
    return messagerie::ConstruireMessageLot(l);
}

// A delivery report on a message sent by `emetteur`.
QByteArray Rapport(const QString& emetteur, const char* action) {
    // A standard multipart/report in three parts: readable text, the delivery status, then the
    // headers of the message it is about. The emitter appears only in the last part, inside the
    // quoted subject, for example SV131000/99999999999999/2026/00001/. The blank lines separate
    // headers from bodies and the per-message status fields from the per-recipient ones, so they
    // must stay.
    return "From: MAILER-DAEMON@cpam.test\r\nTo: poste@carvonel.test\r\nSubject: Undelivered\r\n"
           "MIME-Version: 1.0\r\nContent-Type: multipart/report; report-type=delivery-status; "
           "boundary=\"r\"\r\n\r\n--r\r\nContent-Type: text/plain\r\n\r\nnon remis\r\n"
           "--r\r\nContent-Type: message/delivery-status\r\n\r\nReporting-MTA: dns; mx.cpam.test\r\n\r\n"
           "Final-Recipient: rfc822; 01751@751.01.cpam.test\r\nAction: " +
           QByteArray(action) +
           "\r\nStatus: 5.1.1\r\n\r\n--r\r\nContent-Type: text/rfc822-headers\r\n\r\n"
           "From: poste@carvonel.test\r\nSubject: SV131000/" +
           emetteur.toLatin1() + "/2026/00001/\r\n\r\n--r--\r\n";
}

// Each test gets its own temporary component folder and its own context, while the mail server is
// shared, so its mailboxes are emptied at each start. Faults are injected through a file in the
// component folder, and sessions are then built over the same context.
struct ComposantSanteSurf : ::testing::Test, ContexteTransmission {
    QTemporaryDir racine;
    QString composant;

    ComposantSanteSurf() : ContexteTransmission(kEmetteur) {}
    static ServeurMessagerie& serveur() { return ServeurMessagerie::partage(true); }
    void SetUp() override {
        // The skip returns from `SetUp` at once and the test body does not run. The server must be
        // up before the next lines, which need its addresses.
        if (!serveur().demarre()) GTEST_SKIP() << serveur().raison().toStdString();
        c.ctx.requete.TypeTransmission = 8;
        // The closing slash matters: file names are simply appended to this path.
        composant = racine.filePath(QStringLiteral("composant")) + u'/';
        // The ports belong to the server just started, so this file is written for each test and
        // cannot be a fixed resource.
        EcrireFichierKit(composant + QStringLiteral("messagerie.ini"),
                         (QStringLiteral("ServeurSMTP=") + serveur().smtp() +
                          QStringLiteral("\nServeurPOP3=") + serveur().pop3() + u'\n')
                             .toUtf8());
        qputenv("CARVONEL_BIBLIOTHEQUE_SMTP_SANTESURF", CARVONEL_PROGDIR "/libSmtpSanteSurf.so");
        qputenv("CARVONEL_SMTP_SANTESURF", composant.toLocal8Bit());
        // Messages left by an earlier test would falsify the exact counts checked below.
        serveur().vider(ServeurMessagerie::kPoste);
        serveur().vider(ServeurMessagerie::kAssureur);
    }
    // The folder named by this variable disappears with the fixture, so the variable must not
    // outlive it.
    void TearDown() override { qunsetenv("CARVONEL_SMTP_SANTESURF"); }
    // The file holds the names of the component's functions that must fail, one per line, such as
    // Login. An empty text ends the fault, and a fault stays in force until then.
    void pannes(const QByteArray& membres) {
        EcrireFichierKit(composant + QStringLiteral("pannes"), membres);
    }
    // Gives back the content of the waiting file, so that a test can compare it with what is left
    // on disk and with what the organism received.
    QByteArray fichierEnAttente(int id, const QString& mode = QStringLiteral("0")) {
        return fichierRssEnAttente(id, kEmetteur, mode);
    }
    // The workstation's mailbox stored in the component.
    void boite(const QString& identification) {
        ASSERT_TRUE(MAJ_ParametresSanteSurf(c.ctx, identification, c.ctx.requete.RepEchange, QString(),
                                            ServeurMessagerie::kPoste, ServeurMessagerie::kMotDePasse));
    }
    // The wait ends on the exact number of messages deposited, so the workstation's mailbox must
    // be empty before the call. The order given is kept.
    void deposer(const QList<QByteArray>& messages) {
        ASSERT_TRUE(serveur().deposerDansLOrdre(QStringLiteral("01751@751.01.cpam.test"),
                                                ServeurMessagerie::kPoste, messages));
        ASSERT_EQ(serveur().attendre(ServeurMessagerie::kPoste, static_cast<int>(messages.size())),
                  messages.size());
    }
    std::unique_ptr<SessionTransmission> session() {
        // A transport is supplied for kind 8 only; a session asking for another kind would get a
        // null one. `SetUp` has set the request to 8 for this reason.
        auto s = std::make_unique<SessionTransmission>(
            c.ctx, [](std::int32_t type) { return type == 8 ? TransportMailerSanteSurf() : nullptr; });
        // Loading comes before activation, and whatever the test wants the session to find (stored
        // mailbox, waiting rows, injected faults) must be in place before this helper is called.
        s->charger();
        s->activer();
        // The connection the component keeps is chosen at the activation;
        // before any is stored, the router, as a user would pick it.
        if (s->affichage().connexionChoisie < 0)
            s->choisirConnexion(static_cast<int>(s->affichage().connexions.indexOf(kRouteur)));
        return s;
    }
    // The returns folder is named after the last nine characters of the identification, under the
    // transmission folder.
    QString retours(const SessionTransmission& s) {
        return teletrans + s.parametres.NoIdentificationPS.right(9) + u'/';
    }
    // The reply file is in Windows-1252, so it is decoded before accented text is compared.
    QString reponse() { return cp1252::decoder(c.fichier(QStringLiteral("B_XMD.REP"))); }
};

} // namespace

TEST_F(ComposantSanteSurf, ReglagesDuComposant) {
    const auto s = session();
    EXPECT_EQ(s->affichage().titre, QStringLiteral("Transferts par le Réseau SANTESURF (SanteSurf Mailer)"));
    // Nothing stored yet: the three fields are emptied.
    s->reseau = {QStringLiteral("x"),
                 QStringLiteral("smtp"),
                 QStringLiteral("pop"),
                 QStringLiteral("bal"),
                 QStringLiteral("mp"),
                 QStringLiteral("mail"),
                 QString()};
    // Every field was given a dummy value just before, so a field the read left untouched would
    // show up here.
    ASSERT_TRUE(LireParametresSanteSurf(*s));
    EXPECT_TRUE(s->reseau.LoginPOP3.isEmpty() && s->reseau.ConnexionDistante.isEmpty() &&
                s->reseau.ServeurPOP3.isEmpty() && s->reseau.E_Mail.isEmpty());
    // An empty connection name is stored as the router.
    const QString id = s->parametres.NoIdentificationPS;
    // The accented mailbox name checks that the text survives the trip to the component's settings
    // file and back.
    ASSERT_TRUE(MAJ_ParametresSanteSurf(c.ctx, id, c.ctx.requete.RepEchange, QString(),
                                        QStringLiteral("bal.été"), QStringLiteral("secret")));
    ASSERT_TRUE(LireParametresSanteSurf(*s));
    EXPECT_EQ(s->reseau.ConnexionDistante, QStringLiteral("Routeur Internet"));
    EXPECT_EQ(s->reseau.LoginPOP3, QStringLiteral("bal.été"));
    EXPECT_EQ(s->reseau.MotdePassePOP3, QStringLiteral("secret"));
    EXPECT_TRUE(QFile::exists(composant + QStringLiteral("Trace_SMTP_Santesurf.log")));
    // The password is the owner's alone.
    EXPECT_EQ(QFile::permissions(composant + QStringLiteral("reglages/") + id + QStringLiteral(".ini")) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // A refused store is a failure.
    pannes("Init\n");
    // Same identification as the successful store above, so only the injected Init fault can
    // explain the refusal.
    EXPECT_FALSE(MAJ_ParametresSanteSurf(c.ctx, id, c.ctx.requete.RepEchange, QString(), QStringLiteral("b"),
                                         QStringLiteral("m")));
    EXPECT_EQ(VersionSanteSurf(),
              QStringLiteral("Version de l'API SMTP_SanteSurf : Smtp_SanteSurf 2.0 (Carvonel stand-in)"));
}

TEST_F(ComposantSanteSurf, EnvoiJugeParLeDepartDuFichier) {
    // One row per outcome: `mode` goes into the file's row, `pannes` is the injected fault,
    // `connecte` opens the mailbox session or closes it, `envoye` is the expected result, and
    // `rapport` a fragment the report must contain.
    struct Cas {
        const char* nom;
        QString mode;
        QByteArray pannes;
        bool connecte;
        bool envoye;
        QString rapport;
    };
    // The first session serves only to learn the identification. The mailbox is stored under it
    // before the loop, so that the sessions created there find it.
    boite(session()->parametres.NoIdentificationPS);
    int id = 1;
    for (const Cas& k : {
             Cas{"réel", QStringLiteral("0"), "", true, true,
                 QStringLiteral("Transmis vers 01751@751.01.cpam.test\r\n")},
             Cas{"test", QStringLiteral("2"), "", true, true,
                 QStringLiteral("01751@751.01.cpam.test (mode test)")},
             // The component kept the file: not sent, whatever it answered.
             Cas{"refusé", QStringLiteral("0"), "Envoyer\n", true, false,
                 QStringLiteral("Problème de transmission de ")},
             // No mailbox session open: nothing goes out.
             Cas{"sans connexion", QStringLiteral("0"), "", false, false,
                 QStringLiteral("Problème de transmission de ")},
         }) {
        SCOPED_TRACE(k.nom);
        pannes(k.pannes);
        const QByteArray contenu = fichierEnAttente(id);
        // The mode is changed before the session is created, because the session builds its list
        // of files to send when it loads.
        sql(QStringLiteral("UPDATE FICHIER_RSS SET ModeFichier = ? WHERE IdAuto = ?"), {k.mode, id});
        const auto s = session();
        if (k.connecte)
            ASSERT_TRUE(Connexion_SMTP_SanteSurf(*s));
        else
            Deconnexion_SMTP_SanteSurf(*s);
        // Takes the last file listed. With one file the index is 0; with none it is -1, which the
        // next line stops before the list is read.
        const int index = static_cast<int>(s->FichiersAEmettre.size()) - 1;
        ASSERT_GE(index, 0);
        const QString nom = s->FichiersAEmettre.at(index).NomFichier;
        EXPECT_EQ(Envoi_Message_SMTP_SANTESURF(*s, index), k.envoye);
        // Put back for the session's backup either way; the working copy never stays.
        EXPECT_EQ(LireFichierKit(teletrans + nom), contenu);
        EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("FichierTrans.000")));
        // The two report texts are joined because the expected fragment may be in either of them.
        EXPECT_TRUE((s->RapportReponse + s->affichage().rapport).contains(k.rapport))
            << s->affichage().rapport.toStdString();
        if (k.envoye) {
            // The organism got the file, described by its mode.
            ASSERT_EQ(serveur().attendre(ServeurMessagerie::kAssureur, 1), 1);
            // The true argument takes the messages out of the box. The next cases depend on it:
            // the second expects exactly one message, the refused ones an empty box.
            const QList<QByteArray> recus = serveur().lireBoite(ServeurMessagerie::kAssureur, true);
            ASSERT_EQ(recus.size(), 1);
            const MessageRecu m = messagerie::LireMessage(recus.first());
            EXPECT_EQ(m.sujet, s->SujetMessage);
            EXPECT_EQ(m.expediteur, ServeurMessagerie::kPoste);
            EXPECT_EQ(m.destinataire, QStringLiteral("01751@751.01.cpam.test"));
            ASSERT_FALSE(m.pieces.isEmpty());
            // Mode 2 marks a test file, so the attachment must be described as FSETEST/B2 and not
            // FSE/B2; the session's own zone must agree.
            EXPECT_EQ(m.pieces.first().description,
                      k.mode == u"2" ? QStringLiteral("FSETEST/B2") : QStringLiteral("FSE/B2"));
            EXPECT_EQ(m.pieces.first().contenu, contenu);
            EXPECT_EQ(s->zones.ContentDescription,
                      k.mode == u"2" ? QStringLiteral("FSETEST/B2") : QStringLiteral("FSE/B2"));
        } else {
            EXPECT_TRUE(serveur().lireBoite(ServeurMessagerie::kAssureur).isEmpty());
        }
        // The file was put back even after a successful send, so file and row are both removed
        // here. The next case then starts with its own file only, under a new number.
        QFile::remove(teletrans + nom);
        sql(QStringLiteral("DELETE FROM FICHIER_RSS"));
        ++id;
    }
}

TEST_F(ComposantSanteSurf, RetoursDeLAcceptation) {
    auto s = session();
    boite(s->parametres.NoIdentificationPS);
    ASSERT_TRUE(Connexion_SMTP_SanteSurf(*s));
    // No return at all: one line, nothing removed.
    AnalyseReception_SMTP_SANTESURF(*s);
    EXPECT_TRUE(
        s->affichage().rapport.contains(QStringLiteral("Examen Repertoires Retours : Pas de Fichiers ")));

    const QString ext = s->parametres.ExtensionRetour;
    deposer({Retour(QStringLiteral("ARL/B2"), "000ARL"), Retour(QStringLiteral("RSP/NOEMIE"), "000NOEMIE"),
             // A failed delivery for another emitter: reported, not given back.
             Rapport(QStringLiteral("99999999999999"), "Failed"), Retour(QStringLiteral("VIRUS"), "virus"),
             Retour(QStringLiteral("SERVICE/REJET_FICHIER"), "Fichier rejete"),
             // None of the mailer's: it stays on the server.
             "From: x@cpam.test\r\nTo: poste@carvonel.test\r\nSubject: bonjour\r\n\r\ncorps\r\n"});
    // The acceptance failing: said, and the analysis goes on over nothing.
    pannes("Acceptation\n");
    // The expected dialog is registered before the call that raises it.
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Fonction Acceptation a echouée"));
    AnalyseReception_SMTP_SANTESURF(*s);
    EXPECT_EQ(s->affichage().rapport.count(QStringLiteral("Examen Repertoires Retours : Pas de Fichiers ")),
              2);
    // The failed acceptance must take nothing: the six messages deposited are still there, and the
    // next analysis works on the same six.
    EXPECT_EQ(serveur().lireBoite(ServeurMessagerie::kPoste).size(), 6);

    pannes("");
    // The first name is taken: the next counter.
    EcrireFichierKit(teletrans + QStringLiteral("ARL000010.") + ext, "déjà là");
    AnalyseReception_SMTP_SANTESURF(*s);
    const QString rapport = s->affichage().rapport;
    // Five of the six: ARL, RSP, delivery report, virus notice and service message. The plain
    // message is not counted.
    EXPECT_TRUE(rapport.contains(QStringLiteral("Fin Recup 5 Fichier(s) "))) << rapport.toStdString();
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("ARL000011.") + ext), "000ARL");
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("ARL000010.") + ext), "déjà là");
    // The counter is searched per prefix: ARL000010 was taken, so the ARL went to 000011, while
    // the RSP still gets 000010.
    EXPECT_EQ(LireFichierKit(teletrans + QStringLiteral("RSP000010.") + ext), "000NOEMIE");
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Message ARL/B2")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Message RSP/NOEMIE")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Rapport de Délivrance : ")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("Pour Emetteur : 99999999999999"))) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("Réception d'un Message SERVICE/REJET_FICHIER")));
    // The ARL and the RSP are both recorded in this table, hence 2; the service message goes to
    // the other one.
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM SMTP_FICHIERS_ARL_RECUS")), QStringLiteral("2"));
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM FICHIERS_MESSAGES_SERVICE")), QStringLiteral("1"));
    // Everything handled left the returns folder, headers included, and
    // the server; what is none of the mailer's stays there.
    const QDir d(retours(*s));
    for (const char* genre : {"ARL", "RSP", "ANR", "MDS", "VIR"})
        EXPECT_TRUE(QDir(d.filePath(genre)).entryList(QDir::Files).isEmpty()) << genre;
    const QList<QByteArray> restes = serveur().lireBoite(ServeurMessagerie::kPoste);
    ASSERT_EQ(restes.size(), 1);
    EXPECT_TRUE(restes.first().contains("Subject: bonjour"));
}

TEST_F(ComposantSanteSurf, SessionComplete) {
    fichierEnAttente(3);
    // The login refused, by the component or by the mailbox: the session
    // stops after the disconnection and the file keeps waiting.
    for (const auto& [panne, motDePasse] :
         {std::pair<QByteArray, QString>{"Login\n", ServeurMessagerie::kMotDePasse},
          std::pair<QByteArray, QString>{"", QStringLiteral("faux")}}) {
        SCOPED_TRACE(motDePasse.toStdString());
        pannes(panne);
        const auto s = session();
        // Nothing is stored yet on the first pass, so the login is typed into the session as a
        // user would do.
        s->reseau.LoginPOP3 = ServeurMessagerie::kPoste;
        s->reseau.MotdePassePOP3 = motDePasse;
        c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Fonction LOGIN a echouée"));
        s->ok();
        // The OK button must be active again, so that the user can correct the settings and retry.
        EXPECT_TRUE(s->affichage().okActif);
        EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000003.TXT")));
        EXPECT_TRUE(serveur().lireBoite(ServeurMessagerie::kAssureur).isEmpty());
    }
    pannes("");
    const auto s = session();
    ASSERT_FALSE(s->affichage().fermee) << reponse().toStdString();
    EXPECT_EQ(s->reseau.LoginPOP3, ServeurMessagerie::kPoste); // stored by the sessions before
    // The last refused session ran with a wrong password, so the right one is set again.
    s->reseau.MotdePassePOP3 = ServeurMessagerie::kMotDePasse;
    // One return waits in the mailbox while one file waits to leave, so a single `ok` must both
    // send and receive.
    deposer({Retour(QStringLiteral("RSP/NOEMIE"), "000NOEMIE")});
    s->ok();
    const QString rep = reponse();
    EXPECT_TRUE(rep.startsWith(QStringLiteral("ERR0000"))) << rep.toStdString();
    EXPECT_TRUE(rep.contains(QStringLiteral("Fichier F_000003.TXT Transmis vers"))) << rep.toStdString();
    EXPECT_EQ(serveur().attendre(ServeurMessagerie::kAssureur, 1), 1);
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("RSP000010.") + s->parametres.ExtensionRetour));
    EXPECT_TRUE(serveur().lireBoite(ServeurMessagerie::kPoste).isEmpty());
    // Eight zeros would mean no emission date was recorded for the file just sent.
    EXPECT_NE(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE IdAuto = 3")),
              QStringLiteral("00000000"));
}

TEST_F(ComposantSanteSurf, FenetreEtProprietes) {
    const QString id = session()->parametres.NoIdentificationPS;
    ASSERT_TRUE(MAJ_ParametresSanteSurf(c.ctx, id, c.ctx.requete.RepEchange, kRouteur,
                                        ServeurMessagerie::kPoste, ServeurMessagerie::kMotDePasse));
    fichierEnAttente(1);
    M_VIT_TRANSMISSION f(c.ctx, [](std::int32_t) { return TransportMailerSanteSurf(); }, {});
    f.session().charger();
    f.session().activer();
    f.afficher();
    // The dial-up entries, then the router; the stored connection chosen.
    ASSERT_GE(f.ComboListeEntree->count(), 2);
    EXPECT_EQ(f.ComboListeEntree->itemText(f.ComboListeEntree->count() - 1), kRouteur);
    EXPECT_EQ(f.ComboListeEntree->currentText(), kRouteur);
    EXPECT_EQ(f.session().reseau.LoginPOP3, ServeurMessagerie::kPoste);
    f.show();
    EXPECT_TRUE(f.ComboListeEntree->isVisible());
    test::EnregistrerImage(f, QStringLiteral("M_VIT_TRANSMISSION_SanteSurf"));

    // The properties: only the mailbox and its password, the component's
    // version; a store the component refuses keeps the window open.
    FrmVisuProprieteTeletrans p(c.ctx, 8, f.session().reseau);
    p.setIdentificationPS(id);
    p.show();
    // Checked after `show`, because Qt reports the children of a hidden window as not visible
    // whatever their own state.
    EXPECT_FALSE(p.ServeurMail->isVisible() || p.ServeurPOP3->isVisible() || p.EMail->isVisible());
    auto* champs = static_cast<QFormLayout*>(p.Picture1->layout());
    EXPECT_EQ(static_cast<QLabel*>(champs->labelForField(p.LoginPOP3))->text(),
              QStringLiteral("Nom de la BAL"));
    EXPECT_EQ(static_cast<QLabel*>(champs->labelForField(p.MPassePOP3))->text(),
              QStringLiteral("Not de Passe"));
    EXPECT_EQ(p.message->text(),
              QStringLiteral("Version de l'API SMTP_SanteSurf : Smtp_SanteSurf 2.0 (Carvonel stand-in)"));
    p.LoginPOP3->setText(QStringLiteral("autre@carvonel.test"));
    p.MPassePOP3->setText(QStringLiteral("secret"));
    test::EnregistrerImage(p, QStringLiteral("FrmVisuProprieteTeletrans_SanteSurf"));
    pannes("Init\n");
    // The store is refused: the window stays open and keeps what was typed, so the second click,
    // with the fault lifted, can succeed with the same values.
    p.button_ok_Click();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.MPassePOP3->text(), QStringLiteral("secret"));
    pannes("");
    p.button_ok_Click();
    EXPECT_EQ(p.result(), QDialog::Accepted);

    // Opened from the window, the settings are read back once it closes.
    c.ihm->surFenetre(QStringLiteral("FrmVisuProprieteTeletrans"), [](QObject& o) {
        auto& w = static_cast<FrmVisuProprieteTeletrans&>(o);
        w.LoginPOP3->setText(QStringLiteral("bal@carvonel.test"));
        w.button_ok_Click();
        return 0;
    });
    f.Bouton_Info_Click();
    EXPECT_EQ(f.session().reseau.LoginPOP3, QStringLiteral("bal@carvonel.test"));
    EXPECT_EQ(f.session().reseau.ConnexionDistante, kRouteur);
}
