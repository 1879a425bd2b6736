// The transmission session below its window, with a transport double of the
// session's own interface: what is sent, stamped and kept, what the answer
// says, and the settings files of the mail networks.
#include "ContexteTransmission.h"
#include "common/DialoguesCommuns.h"
#include "common/RemiseHote.h"
#include "foundation/Cp1252.h"
#include "returns/AnalyseRetour.h"
#include "returns/FichiersRetours.h"
#include "support/ValidationIncertaine.h"
#include "transmission/AidesTransmission.h"
#include "transmission/FichiersAEmettre.h"
#include "transmission/ParametresReseau.h"
#include "transmission/ProprietesTransmission.h"
#include "transmission/ReservationEnvoi.h"
#include "transmission/SessionTransmission.h"
#include "transmission/Transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fourteen digits that come back in four places: the header of each waiting file, parameter 31,
// the middle part of the message subject and the filter on files to send. A file whose header
// carries another number is not this session's to send.
const QString kEmetteur = QStringLiteral("75101234500001");
const QString kMotDePasse = QStringLiteral("S3cr3t-Pop");

// Records what the session asked; fails the sends it is told to.
struct TransportDouble : TransportTransmission {
    // Calls in the order they came in. Some tests compare the whole list, which also proves that
    // nothing else was asked; others filter it on "envoyer" when the connection steps don't
    // matter.
    QStringList appels;
    QStringList refuses;
    bool connexion = true;
    bool connecter(SessionTransmission&) override {
        appels << QStringLiteral("connecter");
        return connexion;
    }
    void recevoir(SessionTransmission&) override { appels << QStringLiteral("recevoir"); }
    // The call is logged before the refusal is looked up, so a refused file still shows in appels.
    // An absent "envoyer" entry therefore means that the session did not even try.
    bool envoyer(SessionTransmission& s, std::int32_t i) override {
        const FichierAEmettre& f = s.FichiersAEmettre.at(i);
        appels << QStringLiteral("envoyer ") + f.NomFichier;
        // The subject is asked for before the outcome is known, so a failed send has gone through
        // this step too. Tests that read Info_Messagerie afterwards see the subject of this send.
        s.sujetMessage(f);
        if (refuses.contains(f.NomFichier)) return false;
        // The transport, not the session, writes the success line. The "Transmission du Fichier
        // ... : Ok" that tests expect in the answer file comes from here, while the failure lines
        // come from the session.
        s.Ajout_Rapport(QStringLiteral("Transmission du Fichier ") + f.NomFichier + QStringLiteral(" : Ok"),
                        true);
        return true;
    }
    void deconnecter(SessionTransmission&) override { appels << QStringLiteral("deconnecter"); }
};

// Ownership of the double moves to the session on its first use, and `transport` stays as a plain
// observer. A test that runs a second session must refill aDonner first, and must point
// `transport` at the new double if it wants to read its calls.
struct Session : ::testing::Test, ContexteTransmission {
    TransportDouble* transport = nullptr;
    std::unique_ptr<TransportDouble> aDonner = std::make_unique<TransportDouble>();

    // aDonner is built by its member initializer before this body runs, so get() is not null here.
    // A test may thus set up `transport` before session() is called: both names reach the same
    // object.
    Session() : ContexteTransmission(kEmetteur) { transport = aDonner.get(); }
    // A waiting file of `emetteur` with its FICHIER_RSS row and one lot.
    void fichierEnAttente(int id, const QString& emetteur = kEmetteur) {
        // The id is padded to six digits, so 1 gives F_000001.TXT. The program reads the id back
        // from such a name, which ties the file on disk to the FICHIER_RSS row with the same
        // IdAuto.
        const QString nom = QStringLiteral("F_%1.TXT").arg(id, 6, 10, QLatin1Char('0'));
        QFile f(teletrans + nom);
        // In a helper, a fatal assertion leaves the helper and not the test: the rows below would
        // then be missing while the test body goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The emitter sits after five characters, in a header filled with spaces to 256 bytes.
        // That is what lets a test make a file of another emitter while its name and rows look the
        // same.
        f.write(("00000" + emetteur.toLatin1()).leftJustified(256, ' '));
        f.close();
        sql(QStringLiteral(
                "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", Nombre_Facture, "
                "Destinataire, ModeFichier) VALUES (?, ?, '000123', 12, '01751', 0)"),
            {id, nom});
        // The lot starts with an acknowledgement date already set, 20260101. A successful send has
        // to put it back to 00000000, and a value that was empty from the start could not show
        // that.
        sql(QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, \"Date ARL\") "
                           "VALUES (?, '20260201', ?, ?, '20260101')"),
            {QString::number(id).rightJustified(3, u'0'), id, id});
    }
    // Brings a session to the point where the user could press OK, without pressing it. Tests can
    // then check what loading alone has done, and must set parameters, files and planted records
    // before this call. An empty `analyse` stands for a session that cannot process returns.
    std::unique_ptr<SessionTransmission> session(AnalyseFichierRetour analyse = {}) {
        auto s = std::make_unique<SessionTransmission>(
            c.ctx,
            [this](std::int32_t) -> std::unique_ptr<TransportTransmission> { return std::move(aDonner); },
            std::move(analyse));
        // The order matters: charger() reads the parameters and the waiting files, and the
        // connection chosen last is what ok() checks first. When loading closes the session, the
        // two calls that follow still run on it and must leave its answer alone.
        s->charger();
        s->activer();
        s->choisirConnexion(0); // the local network
        return s;
    }
    // Read from disk at each call, so the same test can compare the answer before and after ok().
    // The text is decoded from cp1252, which the accented expectations depend on.
    QString reponse() { return cp1252::decoder(c.fichier(QStringLiteral("B_XMD.REP"))); }
    QString transfLog() { return cp1252::decoder(c.fichier(QStringLiteral("trace/transf.log"))); }
};

} // namespace

TEST_F(Session, RienAEmettre_RecupereLesRetoursEtRepondERR0000) {
    auto s = session();
    // The failure answer is on disk before anything is tried. If the program died during the run,
    // the host would read ERR0999 and not the answer of an earlier run.
    EXPECT_EQ(reponse(), QStringLiteral("ERR0999 Télétransmission Internet non effectuée\r\n"));
    EXPECT_TRUE(s->affichage().message.startsWith(QStringLiteral("   Pas de fichier à TéléTransmettre.   ")));
    s->ok();
    // With nothing to send, the session still connects, fetches the returns and disconnects. The
    // exact list also fixes the order of the three calls.
    EXPECT_EQ(transport->appels, (QStringList{QStringLiteral("connecter"), QStringLiteral("recevoir"),
                                              QStringLiteral("deconnecter")}));
    // An empty report still ends with its blank line, hence the two line ends. Having had nothing
    // to send counts as a success.
    EXPECT_EQ(reponse(), QStringLiteral("ERR0000 Rapport Teletransmission\r\n\r\n"));
    EXPECT_TRUE(c.ctx.requete.TransmissionEnCours);
    EXPECT_FALSE(s->affichage().okActif);
    EXPECT_EQ(s->affichage().libelleQuitter, QStringLiteral("Quitter"));
}

TEST_F(Session, UnFichierEnvoye_EstEstampilleSauvegardeEtRetire) {
    fichierEnAttente(1);
    fichierEnAttente(2, QStringLiteral("99999999999999")); // another emitter's: left alone
    auto s = session();
    // The second file is left out while loading, before any connection: its header names another
    // emitter. The message counts one file for the same reason.
    ASSERT_EQ(s->FichiersAEmettre.size(), 1);
    EXPECT_EQ(s->affichage().message, QStringLiteral("Transmission d'un message  "));
    s->ok();
    EXPECT_EQ(reponse(), QStringLiteral("ERR0000 Rapport Teletransmission\r\n"
                                        "Transmission du Fichier F_000001.TXT : Ok\r\n\r\n"));
    // The backup goes to a folder named after the year. The name takes a copy number and the day
    // of the year: 1 February 2026 is day 032, and this is the first copy of that day, hence
    // _1.032.
    const QString sauvegarde = teletrans + QStringLiteral("SV_2026/F_000001_1.032");
    EXPECT_TRUE(QFile::exists(sauvegarde));
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000002.TXT")));
    // The row gets the date and time of the context's clock, 1 February 2026 at 10:30, and the
    // full path of the backup, so the sent file can be found again from the base.
    EXPECT_EQ(lire(QStringLiteral(
                  "SELECT \"Date Emission\" || ' ' || \"Heure Emission\" || ' ' || "
                  "SupportTeletrans || ' ' || \"Nom Sauvegarde\" FROM FICHIER_RSS WHERE IdAuto = 1")),
              QStringLiteral("20260201 10:30 2 ") + sauvegarde);
    // Only the start of the subject is compared: prefix, emitter, then the date and time to the
    // second. The file number and the invoice count that follow are checked on their own in
    // NomsSujetsEtAdresses.
    EXPECT_TRUE(lire(QStringLiteral("SELECT Info_Messagerie FROM FICHIER_RSS WHERE IdAuto = 1"))
                    .startsWith(QStringLiteral("SV131000/") + kEmetteur + QStringLiteral("/20260201103000")));
    // Two rows joined by a comma. The sent lot has its transmission date set and its old
    // acknowledgement date cleared; the other emitter's lot keeps 00000000 and 20260101.
    EXPECT_EQ(lire(QStringLiteral(
                  "SELECT \"Date Transmission\" || ' ' || \"Date ARL\" FROM FSE_LOT ORDER BY IDAuto")),
              QStringLiteral("20260201 00000000,00000000 20260101"));
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE IdAuto = 2")),
              QStringLiteral("00000000"));
    // The record of a send is a dot file, so QDir::Hidden is needed for the listing to see it. One
    // left behind would be taken up again by the next session's loading.
    EXPECT_TRUE(
        QDir(teletrans).entryList({QStringLiteral(".*.envoi")}, QDir::Files | QDir::Hidden).isEmpty());
}

// A run stopped after the send began left its intent: the file goes again
// under the same subject and Message-ID, and the report says it may have
// gone already. One another workstation holds is left to it.
TEST_F(Session, EnvoiInterrompuRepartSousLeMemeSujet_FichierReserveLaisse) {
    fichierEnAttente(1);
    fichierEnAttente(2);
    // The intent's subject says 10:00:00 while the clock of the context stands at 10:30. If the
    // session built a new subject instead of keeping this one, the comparisons below would fail on
    // the time.
    const QString sujet =
        QStringLiteral("SV131000/") + kEmetteur + QStringLiteral("/2026020110000000123/00012");
    QFile intention(teletrans + QStringLiteral(".F_000001.TXT.intention"));
    ASSERT_TRUE(intention.open(QIODevice::WriteOnly));
    // An intent holds two lines in cp1252, each closed by CR LF: the subject, then the Message-ID.
    intention.write(cp1252::encoder(sujet + QStringLiteral("\r\n<id-1@carvonel.test>\r\n")));
    intention.close();
    // This claim is held until the end of the test, so the session meets it when it comes to
    // F_000002. It has to be refused although both sides run in one process.
    ReservationEnvoi autrePoste;
    ASSERT_EQ(autrePoste.reserver(teletrans, QStringLiteral("F_000002.TXT")),
              ReservationEnvoi::Etat::Reservee);
    auto s = session();
    s->ok();
    EXPECT_EQ(transport->appels.filter(QStringLiteral("envoyer")),
              QStringList{QStringLiteral("envoyer F_000001.TXT")});
    // The warning about the earlier attempt comes before the success line of the same file.
    // F_000002 adds no line at all, and the code stays ERR0000, since the file this session could
    // claim went through.
    EXPECT_EQ(reponse(),
              QStringLiteral("ERR0000 Rapport Teletransmission\r\n"
                             "Le Fichier F_000001.TXT a peut-être déjà été transmis (envoi interrompu "
                             "sous le sujet ") +
                  sujet +
                  QStringLiteral(") : il est envoyé de nouveau sous le même sujet\r\n"
                                 "Transmission du Fichier F_000001.TXT : Ok\r\n\r\n"));
    // The base keeps the subject of the interrupted attempt, so both copies of the message can be
    // matched to one row.
    EXPECT_EQ(lire(QStringLiteral("SELECT Info_Messagerie FROM FICHIER_RSS WHERE IdAuto = 1")), sujet);
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral(".F_000001.TXT.intention")));
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE IdAuto = 2")),
              QStringLiteral("00000000"));
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000002.TXT")));
}

TEST_F(Session, ToutEnvoiEchoue_NeRepondPasERR0000EtLeFichierAttend) {
    fichierEnAttente(1);
    // Set before session() moves the double away; the pointer reaches the same object before and
    // after.
    transport->refuses << QStringLiteral("F_000001.TXT");
    auto s = session();
    s->ok();
    // The first line stays the pessimistic one and the report is added below it. Compare the
    // failed connection, where there is no report and the first line stands alone.
    EXPECT_EQ(reponse(), QStringLiteral("ERR0999 Télétransmission Internet non effectuée\r\n"
                                        "Echec de la transmission du Fichier : F_000001.TXT (il sera repris "
                                        "à la prochaine télétransmission)\r\n\r\n"));
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS")), QStringLiteral("00000000"));
    // The lot is checked as well as the file: stamping it without a send would make its invoices
    // look transmitted.
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Transmission\" FROM FSE_LOT")), QStringLiteral("00000000"));
}

// A file whose claim the directory refuses is not sent: the answer says
// that the transmission was not done, as for a failed send, and the file
// waits for the next one.
TEST_F(Session, ReservationRefusee_NeRepondPasERR0000EtLeFichierAttend) {
    fichierEnAttente(1);
    // A folder under the intent's name cannot be opened as a file, so the claim fails whatever the
    // user's rights. Taking rights away from the folder would have no effect for a test run as
    // root.
    ASSERT_TRUE(QDir().mkdir(teletrans + QStringLiteral(".F_000001.TXT.intention")));
    auto s = session();
    s->ok();
    EXPECT_TRUE(transport->appels.filter(QStringLiteral("envoyer")).isEmpty());
    const QString r = reponse();
    // Only the start is compared, because the message goes on with the path of the temporary
    // folder, which changes at each run.
    EXPECT_TRUE(r.startsWith(QStringLiteral("ERR0999 Télétransmission Internet non effectuée\r\n"
                                            "Echec de la transmission du Fichier : F_000001.TXT "
                                            "(réservation impossible dans ")))
        << r.toStdString();
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS")), QStringLiteral("00000000"));
}

// The claim's name taken from under its lock (by whoever may write the
// folder): removed, or replaced by a link to the claim moved aside or to
// another file. Nothing is known of the send: the file is not sent, not
// said sent by another workstation, and waits; the answer says so.
enum class Remplacement { Supprimee, LienVersLaReservation, LienVersAutreFichier };

class ReservationRemplacee : public Session, public ::testing::WithParamInterface<Remplacement> {
protected:
    // Static because the hook is called with the path alone and has no way to carry the case. It
    // must be set before the hook is installed.
    static inline Remplacement s_remplacement = Remplacement::Supprimee;
    static void remplacer(const QString& chemin) {
        // Cleared before anything else, so the second session of the same test takes its claim
        // undisturbed.
        ReservationEnvoi::crochetApresVerrou = nullptr; // once
        const QString deplacee = chemin + QStringLiteral(".deplacee");
        switch (s_remplacement) {
        case Remplacement::Supprimee:
            QFile::remove(chemin);
            break;
        case Remplacement::LienVersLaReservation:
            // The hardest case to notice: the locked file still exists under its new name, and the
            // link leads back to that very file. Comparing what the name resolves to would find
            // nothing changed; the name itself has to be seen as a link.
            QFile::rename(chemin, deplacee);
            QFile::link(deplacee, chemin);
            break;
        // Here the name leads to a file that nobody has locked. The locked one has lost its name
        // and lives on only through the open handle.
        case Remplacement::LienVersAutreFichier: {
            QFile autre(deplacee);
            if (autre.open(QIODevice::WriteOnly)) autre.write("autre\r\n");
            autre.close();
            QFile::remove(chemin);
            QFile::link(deplacee, chemin);
            break;
        }
        }
    }
    // The hook is static and outlives the fixture. A test that stops before the hook has run would
    // otherwise leave it armed for the next test that makes a claim.
    void TearDown() override { ReservationEnvoi::crochetApresVerrou = nullptr; }
};

TEST_P(ReservationRemplacee, LeFichierNEstPasTransmisEtAttend) {
    fichierEnAttente(1);
    s_remplacement = GetParam();
    ReservationEnvoi::crochetApresVerrou = &ReservationRemplacee::remplacer;
    auto s = session();
    s->ok();
    EXPECT_TRUE(transport->appels.filter(QStringLiteral("envoyer")).isEmpty());
    // Neither a failed send nor a file held elsewhere: the message names the claim and says that
    // the file waits. The code is ERR0999 because nothing was sent.
    EXPECT_EQ(reponse(),
              QStringLiteral("ERR0999 Télétransmission Internet non effectuée\r\n"
                             "Réservation d'envoi du Fichier F_000001.TXT changée pendant sa prise "
                             "(.F_000001.TXT.intention) : le fichier n'est pas transmis, il "
                             "attend\r\n\r\n"));
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS")), QStringLiteral("00000000"));
    EXPECT_FALSE(transfLog().contains(QStringLiteral("transmis par un autre poste")));
    // The next run, the name free again, sends it.
    QFile::remove(teletrans + QStringLiteral(".F_000001.TXT.intention"));
    // The first double went to the first session, so a new one is needed. Moving `transport` to it
    // means that the list checked below holds the second run's calls and none of the first.
    aDonner = std::make_unique<TransportDouble>();
    transport = aDonner.get();
    auto suivante = session();
    suivante->ok();
    EXPECT_EQ(transport->appels.filter(QStringLiteral("envoyer")),
              QStringList{QStringLiteral("envoyer F_000001.TXT")});
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
}

INSTANTIATE_TEST_SUITE_P(Remplacements, ReservationRemplacee,
                         ::testing::Values(Remplacement::Supprimee, Remplacement::LienVersLaReservation,
                                           Remplacement::LienVersAutreFichier),
                         [](const auto& i) {
                             // The names become part of the test names, where gtest accepts
                             // letters, digits and underscores, and two cases may not share one.
                             switch (i.param) {
                             case Remplacement::Supprimee:
                                 return std::string("supprimee");
                             case Remplacement::LienVersLaReservation:
                                 return std::string("lien_vers_la_reservation");
                             case Remplacement::LienVersAutreFichier:
                                 return std::string("lien_vers_autre_fichier");
                             }
                             return std::string();
                         });

TEST_F(Session, ConnexionEchouee_LaReponsePessimisteReste) {
    fichierEnAttente(1);
    transport->connexion = false;
    auto s = session();
    s->ok();
    // After a refused connection nothing more is asked, not even to disconnect.
    EXPECT_EQ(transport->appels, QStringList{QStringLiteral("connecter")});
    EXPECT_EQ(reponse(), QStringLiteral("ERR0999 Télétransmission Internet non effectuée\r\n"));
    // OK stays active so that the user can try again from the same window, whereas it is switched
    // off after a completed run.
    EXPECT_TRUE(s->affichage().okActif);
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
}

TEST_F(Session, SansConnexionChoisie_OkDemandeUneSelection) {
    auto s = session();
    // Undoes the choice made by session(): -1 stands for no line selected. The expected box must
    // be announced before ok(), which shows it.
    s->choisirConnexion(-1);
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("Vous devez sélectionner une Connexion Distante"),
                           QStringLiteral("Attention"));
    s->ok();
    EXPECT_TRUE(transport->appels.isEmpty());
}

TEST_F(Session, ParametresManquants_RepondentLeurLigne) {
    struct Cas {
        int code;
        QString valeur;
        QString ligne;
    };
    // Each case spoils one parameter: empty, out of range, blank, or leading nowhere. In the last
    // one /proc/version is a file, so no folder can exist or be created under it; the message
    // shows the path with the slash that the program adds.
    const QList<Cas> cas = {
        {7, QString(), QStringLiteral("ERR0808 Nom Prenom PS Non initialisé ")},
        {6, QStringLiteral("4"),
         QStringLiteral("ERR0802 Lecture Impossible de la Situation d'Exercice du PS ")},
        {31, QStringLiteral("   "), QStringLiteral("ERR0804 No Emetteur Non initialisé ")},
        {33, QString(), QStringLiteral("ERR0600  Le répertoire des Fichiers non paramétré")},
        {33, QStringLiteral("/proc/version/x"),
         QStringLiteral("ERR0600  Le répertoire des Fichiers «/proc/version/x/» n'existe pas ")},
    };
    for (const Cas& k : cas) {
        parametre(k.code, k.valeur);
        // The box shows the answer line without its code. "ERR0808 " is eight characters, so
        // mid(8) leaves "Nom Prenom ..."; the ERR0600 lines have two spaces after the code, and
        // their box text keeps the second one.
        c.ihm->attendreMessage(dialogues::Reponse::OK, k.ligne.mid(8), QStringLiteral("Lecture Paramètres "));
        aDonner = std::make_unique<TransportDouble>();
        auto s = session();
        // Loading itself closes the session: the answer is checked without any call to ok().
        EXPECT_TRUE(s->affichage().fermee) << k.code;
        EXPECT_EQ(reponse(), k.ligne + QStringLiteral("\r\n")) << k.code;
        // The four parameters are put right again after each case. Otherwise the next session
        // could stop on the previous fault and answer with its line.
        parametre(7, QStringLiteral("Dr MARTIN Paul"));
        parametre(6, QStringLiteral("1"));
        parametre(31, kEmetteur);
        parametre(33, teletrans);
    }
}

TEST_F(Session, EnvoiInterrompuApresLeReseau_EstTermineSansSecondEnvoi) {
    fichierEnAttente(1);
    // What a run killed right after the network took the file leaves: its
    // intent, then its record.
    const QByteArray sujet = "SV131000/" + kEmetteur.toLatin1() + "/2026013118050000123/00012";
    QFile intention(teletrans + QStringLiteral(".F_000001.TXT.intention"));
    ASSERT_TRUE(intention.open(QIODevice::WriteOnly));
    intention.write(sujet + "\r\n<id-1@carvonel.test>\r\n");
    intention.close();
    QFile m(teletrans + QStringLiteral(".F_000001.TXT.envoi"));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    // The record repeats the subject of the intent and adds the date and time of the send, one per
    // line. Having both files with the same subject is what lets the session conclude that the
    // message left.
    m.write(sujet + "\r\n20260131\r\n18:05\r\n");
    m.close();
    auto s = session();
    // Settled while loading, before OK: the file is no longer among those to send, and the base
    // and the backup are already up to date.
    EXPECT_TRUE(s->FichiersAEmettre.isEmpty());
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Emission\" || ' ' || Info_Messagerie FROM FICHIER_RSS")),
              QStringLiteral("20260131 SV131000/") + kEmetteur +
                  QStringLiteral("/2026013118050000123/00012"));
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Transmission\" FROM FSE_LOT")), QStringLiteral("20260131"));
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
    // The backup takes its day from the record and not from the clock: 031 is 31 January, where
    // today's date would give 032. The stamps in the base follow the same rule.
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("SV_2026/F_000001_1.031")));
    EXPECT_FALSE(m.exists());
    EXPECT_FALSE(intention.exists());
    s->ok();
    // The session may still connect to fetch returns; what must not happen is a second send of the
    // file.
    EXPECT_FALSE(transport->appels.join(u' ').contains(QStringLiteral("envoyer")));
    // The host hears of the send it was not told of.
    EXPECT_TRUE(
        reponse().contains(QStringLiteral("Fichier F_000001.TXT marqué transmis le 31/01/2026 à 18:05 "
                                          "d'après l'envoi interrompu enregistré sous le sujet ") +
                           QString::fromLatin1(sujet)))
        << reponse().toStdString();
}

// A record the program did not write, planted by whoever may write the
// folder: another emitter's or file's subject, no real date, a link to a
// file of the user, a pipe. The file is not stamped as sent, the doubt is
// said, and the file goes as any waiting file (nothing read through the link).
// A well-formed record of the user's own (a file the program stored, renamed
// there) counts only beside the intent of its send, under one name.
TEST_F(Session, EnregistrementDEnvoiPlante_NEstPasPrisPourUnEnvoi) {
    QTemporaryDir dehors;
    const QString victime = dehors.filePath(QStringLiteral("victime"));
    {
        QFile v(victime);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        // The victim holds a record that would be accepted if read. The refusal of the link case
        // can then be put down to the link and not to the contents.
        v.write("SV131000/" + kEmetteur.toLatin1() + "/2026013118050000123/00012\r\n20260131\r\n18:05\r\n");
    }
    // Unlike in the previous test, this subject includes its line end, so the date can be appended
    // directly.
    const QByteArray sujet = "SV131000/" + kEmetteur.toLatin1() + "/2026013118050000123/00012\r\n";
    const QByteArray valide = sujet + "20260131\r\n18:05\r\n";
    struct Cas {
        const char* quoi;
        QByteArray contenu;    // empty: a link to the victim; "|": a pipe
        QByteArray intention;  // beside the record; "-": none
        bool deuxNoms = false; // the record under a second name too
    };
    // Each case differs from an acceptable pair in one respect: the emitter, file 00999 for 00123,
    // month 13, the kind of file, or the intent. The intent of another subject is one minute off,
    // 18:06 for 18:05. In the last case subject and intent agree, and the second name alone gives
    // it away.
    const Cas cas[] = {
        {"autre emetteur", "SV131000/99999999999999/2026013118050000123/00012\r\n20260131\r\n18:05\r\n", "-"},
        {"autre fichier",
         "SV131000/" + kEmetteur.toLatin1() + "/2026013118050000999/00012\r\n20260131\r\n18:05\r\n", "-"},
        {"date fausse", sujet + "20261331\r\n18:05\r\n", "-"},
        {"lien", QByteArray(), "-"},
        {"tube", "|", "-"},
        {"sans intention", valide, "-"},
        {"intention vide", valide, ""},
        {"intention d'un autre sujet", valide,
         "SV131000/" + kEmetteur.toLatin1() + "/2026013118060000123/00012\r\n<id-2@carvonel.test>\r\n"},
        {"deux noms", valide, sujet + "<id-1@carvonel.test>\r\n", true},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        // The rows are deleted because fichierEnAttente(1) inserts the same id again, and because
        // a stamp left by one case would be read by the next.
        sql(QStringLiteral("DELETE FROM FICHIER_RSS"));
        sql(QStringLiteral("DELETE FROM FSE_LOT"));
        fichierEnAttente(1);
        const QString marque = teletrans + QStringLiteral(".F_000001.TXT.envoi");
        const QString intention = teletrans + QStringLiteral(".F_000001.TXT.intention");
        const QString autreNom = teletrans + QStringLiteral("ARL1001.RET");
        // Removing the link takes away the link and not the file it leads to, so the victim
        // survives all cases and can be checked at the end.
        QFile::remove(marque);
        QFile::remove(intention);
        QFile::remove(autreNom);
        if (k.intention != "-") {
            QFile i(intention);
            ASSERT_TRUE(i.open(QIODevice::WriteOnly));
            i.write(k.intention);
        }
        if (k.contenu.isEmpty()) {
            ASSERT_TRUE(QFile::link(victime, marque));
        } else if (k.contenu == "|") {
            // Opening a pipe for reading normally waits for a writer, and there is none here. A
            // session that opened it without first looking at what it is would hang instead of
            // failing.
            ASSERT_EQ(::mkfifo(QFile::encodeName(marque).constData(), 0666), 0);
        } else {
            QFile m(marque);
            ASSERT_TRUE(m.open(QIODevice::WriteOnly));
            m.write(k.contenu);
        }
        if (k.deuxNoms) {
            // A hard link: the second name leads to the same regular file, so neither the type nor
            // the contents differ. The number of names is the one thing left to see.
            ASSERT_EQ(::link(QFile::encodeName(marque).constData(), QFile::encodeName(autreNom).constData()),
                      0);
        }
        aDonner = std::make_unique<TransportDouble>();
        auto s = session();
        // Not stamped from the record: the file waits to be sent.
        ASSERT_EQ(s->FichiersAEmettre.size(), 1);
        EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS")),
                  QStringLiteral("00000000"));
        EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
        EXPECT_TRUE(transfLog().contains(
            QStringLiteral("Enregistrement d'envoi du Fichier F_000001.TXT non reconnu")));
        // Leaves without sending, since this test is about loading; F_000001.TXT is still there
        // for the next case.
        s->quitter();
    }
    QFile v(victime);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_TRUE(v.readAll().startsWith("SV131000/"));
}

// A file to send replaced by a link (to a file of this emitter outside) or
// a pipe: not read, not sent, not stamped; the answer says why it waits.
TEST_F(Session, FichierAEmettreLienOuTube_AttendEtLaReponseLeDit) {
    QTemporaryDir dehors;
    const QString victime = dehors.filePath(QStringLiteral("victime"));
    fichierEnAttente(1);
    fichierEnAttente(2);
    // The link leads to the genuine file, moved outside, whose header names this emitter. Read
    // through the link, it would pass as a file to send.
    ASSERT_TRUE(QFile::rename(teletrans + QStringLiteral("F_000001.TXT"), victime));
    ASSERT_TRUE(QFile::link(victime, teletrans + QStringLiteral("F_000001.TXT")));
    ASSERT_TRUE(QFile::remove(teletrans + QStringLiteral("F_000002.TXT")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(teletrans + QStringLiteral("F_000002.TXT")).constData(), 0666), 0);
    auto s = session();
    EXPECT_TRUE(s->FichiersAEmettre.isEmpty());
    s->ok();
    EXPECT_FALSE(transport->appels.join(u' ').contains(QStringLiteral("envoyer")));
    // Both files must have their own line in the answer, so the host learns of each one that stays
    // behind.
    for (const char* nom : {"F_000001.TXT", "F_000002.TXT"})
        EXPECT_TRUE(
            reponse().contains(QStringLiteral("Fichier ") + QLatin1String(nom) +
                               QStringLiteral(" non transmis : ce n'est pas un fichier ordinaire (lien, "
                                              "tube ou dossier) ; il attend")))
            << nom << reponse().toStdString();
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(\"Date Emission\") FROM FICHIER_RSS")),
              QStringLiteral("00000000,00000000"));
    // The link has been left in place too, neither followed nor replaced.
    EXPECT_TRUE(QFileInfo(teletrans + QStringLiteral("F_000001.TXT")).isSymLink());
}

TEST_F(Session, FichiersRetour_RestentEnPlaceSansAnalyse_SinonSontAnalyses) {
    // This one file serves all five sessions of the test: the analysis functions given below just
    // return a code and leave it where it is.
    c.ecrire(QStringLiteral("teletrans/A0001.RET"), "ARL");
    auto s = session();
    s->ok();
    EXPECT_EQ(c.fichier(QStringLiteral("teletrans/A0001.RET")), QByteArray("ARL"));
    EXPECT_TRUE(
        transfLog().contains(QStringLiteral("Fichier retour laissé en attente de traitement : A0001.RET")));

    aDonner = std::make_unique<TransportDouble>();
    QStringList analyses;
    // The analysis returns -1, which the session turns into the backup anomaly. The box has to be
    // announced before the run that shows it.
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Anomalie pendant la copie de Sauvegarde"),
                           QStringLiteral("Fonction SSV : Traduire ARL "));
    auto s2 = session([&](const QString& rep, const QString& nom, std::int32_t type,
                          const std::function<void(const QString&)>&) {
        analyses << rep + nom + QString::number(type);
        return -1;
    });
    s2->ok();
    // The entry is folder, name and type run together: the final 2 after A0001.RET is the type,
    // not part of the name.
    EXPECT_EQ(analyses, QStringList{teletrans + QStringLiteral("A0001.RET2")});
    // A card-services code: its text's first line ends the report line.
    aDonner = std::make_unique<TransportDouble>();
    // Any such code is shown in hexadecimal behind ERR, so 0xF001 becomes ERRF001 in the report
    // line.
    auto s3 = session([](const QString&, const QString&, std::int32_t,
                         const std::function<void(const QString&)>&) { return 0xF001; });
    s3->ok();
    EXPECT_TRUE(s3->affichage().rapport.contains(QStringLiteral("  Traduction ARL (SSV): ERRF001 ")))
        << s3->affichage().rapport.toStdString();
    EXPECT_EQ(c.ctx.communs.infoMess.sTitre, QStringLiteral("Fonction SSV : Traduire ARL "));
    // Each session keeps its own report: the one of s2 can still be read after s3 has run.
    EXPECT_TRUE(s2->affichage().rapport.contains(
        QStringLiteral("  Traduction ARL (SSV): Anomalie pendant la copie de Sauvegarde")));
    // A damaged file set aside (-2) was told by the returns processing
    // itself: no backup anomaly on top.
    aDonner = std::make_unique<TransportDouble>();
    auto s4 = session([](const QString&, const QString&, std::int32_t,
                         const std::function<void(const QString&)>&) { return -2; });
    s4->ok();
    EXPECT_FALSE(s4->affichage().rapport.contains(QStringLiteral("Anomalie")));
    // An error of the base leaves the file waiting: the user and the host
    // are told, not the transfer log alone.
    aDonner = std::make_unique<TransportDouble>();
    const QString base =
        QStringLiteral("Le fichier retour A0001.RET n'a pas pu être enregistré dans la base");
    c.ihm->attendreMessage(dialogues::Reponse::OK, base, QStringLiteral("Fonction SSV : Traduire ARL "));
    auto s5 = session([](const QString&, const QString&, std::int32_t,
                         const std::function<void(const QString&)>&) { return -3; });
    s5->ok();
    // -3 must not be confused with -1: the file could not be entered in the base, and the wording
    // about the backup would send the user looking in the wrong place.
    EXPECT_FALSE(s5->affichage().rapport.contains(QStringLiteral("Anomalie")));
    EXPECT_TRUE(s5->affichage().rapport.contains(base)) << s5->affichage().rapport.toStdString();
    EXPECT_TRUE(reponse().contains(base)) << reponse().toStdString();
}

// A link (to a file outside, or dangling) or a pipe under a return's name:
// never read as a return, left as it is, and the answer says so.
TEST_F(Session, FichierRetourLienOuTube_NonLuEtDit) {
    QTemporaryDir dehors;
    const QString victime = dehors.filePath(QStringLiteral("victime"));
    {
        QFile v(victime);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("CONFIDENTIEL");
    }
    ASSERT_TRUE(QFile::link(victime, teletrans + QStringLiteral("L0001.RET")));
    // The target does not exist, so a test that follows links would report no file at all and the
    // entry would go unnoticed. The answer has to mention it all the same.
    ASSERT_TRUE(
        QFile::link(dehors.filePath(QStringLiteral("absent")), teletrans + QStringLiteral("P0001.RET")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(teletrans + QStringLiteral("T0001.RET")).constData(), 0666), 0);
    QStringList analyses;
    // Returns success and notes the name: if one of the three entries reached the analysis, the
    // list would show which.
    auto s = session(
        [&](const QString&, const QString& nom, std::int32_t, const std::function<void(const QString&)>&) {
            analyses << nom;
            return 0;
        });
    s->ok();
    EXPECT_TRUE(analyses.isEmpty()) << analyses.join(u' ').toStdString();
    for (const char* nom : {"L0001.RET", "P0001.RET", "T0001.RET"}) {
        EXPECT_TRUE(reponse().contains(QStringLiteral("Fichier retour ") + QLatin1String(nom) +
                                       QStringLiteral(" non traité : ce n'est pas un fichier ordinaire")))
            << nom << reponse().toStdString();
        struct stat st {};
        // lstat looks at the entry itself. QFile::exists follows links and would call the dangling
        // one absent even while it is still there.
        EXPECT_EQ(::lstat(QFile::encodeName(teletrans + QLatin1String(nom)).constData(), &st), 0) << nom;
    }
    // The folder outside still holds the victim alone: nothing was created under the name "absent"
    // through the dangling link.
    EXPECT_EQ(QDir(dehors.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("victime")});
}

// A return file whose rows' commit the disk leaves in doubt: the user reads
// the doubt, once, and the answer says it, never that the file will be
// processed at the next session; the file waits for that session, which
// finds it imported and applies nothing twice.
TEST_F(Session, FichierRetourEnregistreDansLeDoute_LeDouteEstDit) {
    const QString nom = QStringLiteral("R0001.RET");
    EcrireFichierKit(teletrans + nom, fichiers::FichierRSP());
    // Runs the real returns processing on the bases of this context. The session's own report
    // function is passed on, which is how the doubt reaches the answer file.
    const AnalyseFichierRetour analyse = [this](const QString& rep, const QString& n, std::int32_t,
                                                const std::function<void(const QString&)>& rapport) {
        retours::ServicesRetours sr = retours::ServicesDuContexte(c.ctx);
        sr.rapporter = rapport;
        return retours::AnalyseFichierRetour(sr, rep, n, c.ctx.requete.ListeFichiersARL);
    };
    const QString doute = ValidationIncertaine::texte();
    c.ihm->attendreMessage(dialogues::Reponse::OK, doute, QStringLiteral("Enregistrement du fichier retour"));
    {
        auto s = session(analyse);
        // Built after session() so that the commits made while loading are spared, and gone at the
        // end of the block so that the next session works normally.
        ValidationIncertaine panne;
        s->ok();
        // Without this check the test could pass with no fault produced at all.
        ASSERT_TRUE(panne.faite()) << "no commit failed";
    }
    // An empty balance means that the announced boxes and the shown ones match: the doubt was
    // displayed, and displayed once.
    EXPECT_EQ(c.ihm->bilan().join(u'\n'), QString());
    // The code remains ERR0000: the doubt concerns a return, and no send has failed.
    EXPECT_EQ(reponse(),
              QStringLiteral("ERR0000 Rapport Teletransmission\r\n  Le fichier retour R0001.RET : ") + doute +
                  QStringLiteral("\r\n\r\n"));
    EXPECT_TRUE(QFile::exists(teletrans + nom));

    // The next session: the import found (it landed), the file only put
    // away, its host lines handed over once, by the run's start.
    db::BasesOuvertes& b = c.ctx.bases;
    // Closing and reopening the two bases puts the context in the state of a new start, where
    // nothing but what the disk holds is known.
    b.espace.fermerTout();
    ASSERT_TRUE(
        b.espace.ouvrir(c.chemin(QStringLiteral("v_data3.mdb")), QStringLiteral("main"), b.BaseLocale).ok());
    ASSERT_TRUE(
        b.espace.ouvrir(c.chemin(QStringLiteral("v_dico3.mdb")), QStringLiteral("dico"), b.BaseDico).ok());
    // In this context the group base is the local one, and its handle must be renewed after the
    // reopening.
    b.BaseGroupe = b.BaseLocale;
    ReprendreRemises(b, c.ctx.requete, c.ctx.horloge);
    // Amounts in ten-thousandths of a euro: 17.50 and 20.00.
    const QString paiements = QStringLiteral("SELECT Facture || ':' || \"Montant paiement\" FROM PAIEMENTS");
    // The rows are there before the second session starts, so the commit reported as doubtful did
    // land. The same query after s2 shows that the amounts were not entered again.
    EXPECT_EQ(lire(paiements), QStringLiteral("000001234:175000,000001235:200000"));
    aDonner = std::make_unique<TransportDouble>();
    auto s2 = session(analyse);
    s2->ok();
    EXPECT_FALSE(QFile::exists(teletrans + nom));
    EXPECT_EQ(lire(paiements), QStringLiteral("000001234:175000,000001235:200000"));
    // Two line ends for two invoices: the lines for the host were handed over once, though both
    // the start of the run and the second session came across the import.
    EXPECT_EQ(c.fichier(QStringLiteral("B_XMD.FAC")).count("\r\n"), 2);
    EXPECT_EQ(reponse(), QStringLiteral("ERR0000 Rapport Teletransmission\r\n\r\n"));
}

TEST_F(Session, LeMotDePasseNeVaNiALaTraceNiALaReponse) {
    fichierEnAttente(1);
    ParametresReseau p;
    p.MotdePassePOP3 = kMotDePasse;
    p.LoginPOP3 = QStringLiteral("martin");
    // The settings file exists beforehand and is empty, so the section is written into a file that
    // the program did not create itself.
    c.ecrire(QStringLiteral("VIT_APP.INI"), QByteArray());
    MAJ_VitAPP(*c.ihm, c.ctx.requete.RepEchange, 2, p);
    auto s = session();
    // The session did read the password. Without this, its absence from the log and the answer
    // would prove nothing.
    EXPECT_EQ(s->reseau.MotdePassePOP3, kMotDePasse);
    s->ok();
    EXPECT_FALSE(transfLog().contains(kMotDePasse));
    EXPECT_FALSE(reponse().contains(kMotDePasse));
    // The session saved the settings before connecting: still owner-only.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(c.chemin(QStringLiteral("VIT_APP.INI"))).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type: reading and writing for the
    // owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ParametresReseau, FichierCreeVideEtProtege_ValeursVidesNEffacentRien) {
    QTemporaryDir d;
    // The settings functions append the file name directly to the folder, so the slash has to be
    // part of it.
    const QString rep = d.path() + u'/';
    dialogues::DialoguesScriptes ihm;
    PreparerFichierReseau(ihm, rep, 6);
    const QString chemin = rep + QStringLiteral("VIT_APP.INI");
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[SANTEFFI]\r\nConnexionDistante=\r\nServeurSMTP=\r\nServeurPOP3=\r\n"
                                      "LoginPOP3=\r\nMotdePassePOP3=\r\nE_Mail=\r\n"));
    // Qt reports the rights of the owner and those of the current user separately. The test runs
    // as the owner, so both pairs are set for mode 0600.
    EXPECT_EQ(QFile::permissions(chemin),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    ParametresReseau p;
    // A key present but empty leaves the value already in memory. Callers may thus fill in
    // defaults first and read the file over them.
    p.ServeurSMTP = QStringLiteral("smtp.avant");
    LireParametresReseauAPP(rep, 6, p);
    EXPECT_EQ(p.ServeurSMTP, QStringLiteral("smtp.avant"));
    // Another network's section of the same file stays as it is.
    ParametresReseau q;
    // Longer than a setting may be: of the 300 characters, 254 come back.
    q.E_Mail = QString(300, u'x');
    MAJ_VitAPP(ihm, rep, 2, q);
    ParametresReseau lu;
    LireParametresReseauAPP(rep, 2, lu);
    EXPECT_EQ(lu.E_Mail, QString(254, u'x'));
    // Network 6 has its own section, still with the empty values it was created with, although
    // network 2 has just been written to the same file.
    ParametresReseau santeffi;
    LireParametresReseauAPP(rep, 6, santeffi);
    EXPECT_TRUE(santeffi.E_Mail.isEmpty());

    // An older file readable by others is made owner-only before the password goes in.
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    MAJ_VitAPP(ihm, rep, 2, q);
    EXPECT_FALSE(QFile::permissions(chemin) & QFile::ReadOther);

    // Network 4 is not one that this function writes: the call ends in a message to the user. The
    // empty balance below confirms that it was shown.
    ihm.attendreMessage(dialogues::Reponse::OK, QStringLiteral("Mauvais Appel de MAJ_VitAPP"));
    MAJ_VitAPP(ihm, rep, 4, q);
    EXPECT_TRUE(ihm.bilan().isEmpty());
}

TEST(ParametresReseau, WSDonneLesServeursParDefaut) {
    QTemporaryDir d;
    const QString rep = d.path() + u'/';
    dialogues::DialoguesScriptes ihm;
    // Network 5 uses a file of its own, VIT_WS.INI. Unlike the other networks' file, which starts
    // with empty values, it gives a server from the beginning, the same for sending and receiving;
    // the login is left for the user.
    PreparerFichierReseau(ihm, rep, 5);
    ParametresReseau p;
    LireParametresReseauWS(rep, 5, p);
    EXPECT_FALSE(p.ServeurSMTP.isEmpty());
    EXPECT_EQ(p.ServeurSMTP, p.ServeurPOP3);
    EXPECT_TRUE(p.LoginPOP3.isEmpty());
    EXPECT_TRUE(QFile::exists(rep + QStringLiteral("VIT_WS.INI")));
}

TEST(FichiersAEmettre, NomsSujetsEtAdresses) {
    EXPECT_EQ(RecupIdentifiantNomFichier(QStringLiteral("F_000123.TXT")), 123);
    // Zero means that no id could be read, whether the middle of the name is not a number or is
    // empty. Callers must not take it for a row.
    EXPECT_EQ(RecupIdentifiantNomFichier(QStringLiteral("F_ABC.TXT")), 0);
    EXPECT_EQ(RecupIdentifiantNomFichier(QStringLiteral("F_.TXT")), 0);
    EXPECT_EQ(ExtensionFichiersReseau(3), QStringLiteral(".RGO"));
    EXPECT_EQ(ExtensionFichiersReseau(10), QStringLiteral(".TXT"));
    FichierAEmettre f;
    f.NoFichier = QStringLiteral("000123");
    f.NombreFactures = 12;
    f.Regime = QStringLiteral("01");
    f.Caisse = QStringLiteral("751");
    // The pieces of the subject: emitter, then 20260315 and 090507 from the date and time, 00123
    // as the last five digits of the file number, and 12 invoices padded to 00012.
    EXPECT_EQ(RemplirMessageSujet(f, kEmetteur, QDateTime(QDate(2026, 3, 15), QTime(9, 5, 7))),
              QStringLiteral("SV131000/75101234500001/2026031509050700123/00012"));
    // Scheme 01 and fund 751 give the mailbox 01751, then the host part in reverse order, 751
    // before 01. With the flag set, 349 takes the place of the fund in both halves.
    EXPECT_EQ(RemplirMessageDestinataire(f, false), QStringLiteral("01751@751.01.cpam.test"));
    EXPECT_EQ(RemplirMessageDestinataire(f, true), QStringLiteral("01349@349.01.cpam.test"));
    f.Caisse.clear();
    EXPECT_EQ(RemplirMessageDestinataire(f, false), QStringLiteral("01@.01.cpam.test"));
    EXPECT_EQ(NomFichierDuChemin(QStringLiteral("/fse/ret/A0001.RET")), QStringLiteral("A0001.RET"));
    // The name is what follows the last slash, so a path without any slash gives an empty string
    // and not the name itself.
    EXPECT_EQ(NomFichierDuChemin(QStringLiteral("A0001.RET")), QString());
    // The list keeps its last seven lines in view: with 7 lines it starts at the first, with 10 it
    // skips three.
    EXPECT_EQ(PremiereLigneVisible(7), 0);
    EXPECT_EQ(PremiereLigneVisible(10), 3);
    EXPECT_EQ(MessageFichiers(3, 2),
              QStringLiteral("Transmission de 3 messages  \r\net 2 Fichiers restants de "
                             "la dernière transmission"));
    EXPECT_EQ(LibelleTempo(1), QStringLiteral("Démarrage dans 1 seconde"));
    EXPECT_EQ(LibelleTempo(3), QStringLiteral("Démarrage dans 3 secondes"));
}

TEST(FichiersAEmettre, SauvegardeNumeroteeEtCopieImpossible) {
    QTemporaryDir d;
    FichierAEmettre f;
    f.Repertoire = d.path() + u'/';
    f.NomFichier = QStringLiteral("F_000001.TXT");
    const auto ecrire = [&] {
        QFile o(f.Repertoire + f.NomFichier);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write("contenu");
    };
    // The last day of a leap year, so the extension reaches 366, the highest day number possible.
    const QDate fin(2024, 12, 31);
    ecrire();
    // The copy number takes the first free place, from 1 to 9. It is a single digit, which sets
    // the limit that the tenth call below runs into.
    for (int k = 1; k <= 9; ++k) {
        const DeplacementFichier r = DeplacementFichierTransmis(f, fin);
        EXPECT_TRUE(r.copieFaite);
        EXPECT_EQ(r.sauvegarde, f.Repertoire + QStringLiteral("SV_2024/F_000001_%1.366").arg(k));
    }
    // The tenth of the day replaces the ninth.
    EXPECT_EQ(DeplacementFichierTransmis(f, fin).sauvegarde,
              f.Repertoire + QStringLiteral("SV_2024/F_000001_9.366"));

    // No backup folder can be made: the sent file is never deleted, and the
    // name given back is where it stays.
    ecrire();
    // A plain file under the name of the year's folder keeps that folder from being created,
    // whatever the user's rights.
    QFile bouchon(f.Repertoire + QStringLiteral("SV_2025"));
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    const DeplacementFichier r = DeplacementFichierTransmis(f, QDate(2025, 2, 1));
    EXPECT_FALSE(r.copieFaite);
    // The caller stores this path as the backup name, so it must be where the contents really are.
    // The added extension also means that the name no longer ends in .TXT like a waiting file.
    EXPECT_EQ(r.sauvegarde, f.Repertoire + QStringLiteral("F_000001.TXT.envoye"));
    QFile garde(r.sauvegarde);
    ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
    EXPECT_EQ(garde.readAll(), QByteArray("contenu"));
}

TEST(FichiersAEmettre, VerifConflitEtGetFichier) {
    QTemporaryDir d;
    const QString rep = d.path() + u'/';
    // A three-digit number goes between the stem and the extension, even when the folder is empty
    // and nothing conflicts.
    EXPECT_EQ(VerifConflit(QStringLiteral("A.RET"), rep), QStringLiteral("A001.RET"));
    QFile vide(rep + QStringLiteral("A001.RET"));
    ASSERT_TRUE(vide.open(QIODevice::WriteOnly));
    vide.close();
    // An empty file counts as a free name. Once it has contents, the next number is taken, as
    // shown by A002.RET below.
    EXPECT_EQ(VerifConflit(QStringLiteral("A.RET"), rep), QStringLiteral("A001.RET"));
    QFile plein(rep + QStringLiteral("A001.RET"));
    ASSERT_TRUE(plein.open(QIODevice::WriteOnly));
    plein.write("\xe9t\xe9");
    plein.close();
    EXPECT_EQ(VerifConflit(QStringLiteral("A.RET"), rep), QStringLiteral("A002.RET"));
    EXPECT_EQ(VerifConflit(QStringLiteral("SANS"), rep), QStringLiteral("SANS001"));
    ContexteExecution ctx;
    // The bytes come back as they are on disk, accents included, with no conversion. With the last
    // argument true the file is removed once read.
    EXPECT_EQ(GetFichier(ctx.requete, ctx.horloge, rep + QStringLiteral("A001.RET"), true),
              QByteArray("\xe9t\xe9"));
    EXPECT_FALSE(QFile::exists(rep + QStringLiteral("A001.RET")));
}

TEST_F(Session, LotsParNumeroEtTraceDesRecus) {
    sql(QStringLiteral(
        "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto) VALUES ('005', '20020301', 1), "
        "('005', '20030110', 2), ('005', '20030120', 3)"));
    // Number and date must both match. Lot numbers come round again, as the three lots 005 show,
    // so the number alone would not be enough; 0 means that none was found.
    EXPECT_EQ(RechercheIDLot(c.ctx.bases.BaseGroupe, QStringLiteral("005"), QStringLiteral("20030110")), 2);
    EXPECT_EQ(RechercheIDLot(c.ctx.bases.BaseGroupe, QStringLiteral("006"), QStringLiteral("20030110")), 0);
    // No lot bears the date asked for. Those of 10 and 20 January are both five days away from the
    // 15th, and the later one, 3, is chosen. Once it is deleted the answer is 2, not the lot of
    // the year before.
    EXPECT_EQ(
        RechercheLotParNumero(c.ctx.bases.BaseGroupe, QStringLiteral("005"), QStringLiteral("20030115")), 3);
    sql(QStringLiteral("DELETE FROM FSE_LOT WHERE IDAuto = 3"));
    EXPECT_EQ(
        RechercheLotParNumero(c.ctx.bases.BaseGroupe, QStringLiteral("005"), QStringLiteral("20030115")), 2);
    EXPECT_EQ(
        RechercheLotParNumero(c.ctx.bases.BaseGroupe, QStringLiteral("007"), QStringLiteral("20030115")), 0);

    fichierEnAttente(4);
    sql(QStringLiteral("UPDATE FICHIER_RSS SET Info_Messagerie = 'SV131000/x' WHERE IdAuto = 4"));
    ZonesTrace z;
    // One character more than the tests expect to be kept, plus a Z to mark the end: 82 characters
    // are cut to 80, while the 80 of Sauvegarde fit exactly.
    z.AttachedFile = QString(81, u'a') + u'Z';
    z.Sauvegarde = QString(80, u's');
    // The subject of the answer leads to the file that was sent with it: SV131000/x is found on
    // row 4. The unknown subject is still recorded, with 0 as its file.
    ASSERT_TRUE(WriteTRACE(c.ctx, z, QStringLiteral("SV131000/x"), true));
    ASSERT_TRUE(WriteTRACE(c.ctx, z, QStringLiteral("inconnu"), true));
    // Both entries fall in the same second of the clock, so a counter after the time, 0 then 1,
    // keeps them apart and in order.
    EXPECT_EQ(
        lire(QStringLiteral("SELECT DateReception || '|' || IdFichierAller || '|' || length(AttachedFile) || "
                            "'|' || length(Sauvegarde) FROM SMTP_FICHIERS_ARL_RECUS ORDER BY DateReception")),
        QStringLiteral("20260201 10:30:00 0|4|80|80,20260201 10:30:00 1|0|80|80"));
    const QStringList lignes = transfLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(lignes.last().endsWith(QStringLiteral("Champ InReplyTo  :inconnu")) ||
                lignes.last().contains(QStringLiteral("Sauvegarde")));
}

TEST(Proprietes, ReroutageEtMessage) {
    QTemporaryDir d;
    EtatRequete r;
    r.RepEchange = d.path() + u'/';
    // This folder does not exist, so the option can come only from the VORARA.INI written in the
    // exchange folder.
    r.RepWindows = d.path() + QStringLiteral("/absent/");
    // Rewrites the file and reads it into the same state each time. Going from "oui" to "1"
    // therefore also shows that an earlier true does not stick.
    const auto reroutage = [&](const char* valeur) {
        QFile f(r.RepEchange + QStringLiteral("VORARA.INI"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[CNDA]\r\nAdr_CNDA=") + valeur + "\r\n");
        f.close();
        LireOptionsCNDA(r);
        return r.ReroutageCNDA;
    };
    EXPECT_TRUE(reroutage("oui"));
    EXPECT_FALSE(reroutage("1"));
    EXPECT_EQ(MessageProprietes(2, QStringLiteral("2"), true),
              QStringLiteral("\r\nRe-routage vers le Serveur de Tests du CNDA \r\n\r\n"));
    // For type 9 the flag is set but has no effect: the message says that re-routing is not
    // possible there.
    EXPECT_EQ(MessageProprietes(9, QStringLiteral("9"), true),
              QStringLiteral("\r\nTélétransmission vers OCT (Re-routage Impossible) \r\n\r\n"));
    EXPECT_EQ(MessageProprietes(0, QStringLiteral("0"), false),
              QStringLiteral("Télétransmission normale (Re-routage non Actif) \r\n\r\n"
                             "Anomalie sur Version de l'API de Messagerie RSS \r\n"));
    // The version is trimmed of its final space. When it is not given, as just above, the message
    // speaks of an anomaly instead.
    EXPECT_EQ(MessageProprietes(0, QStringLiteral("0"), false, QStringLiteral("RSSMAIL 2.1 ")),
              QStringLiteral("Télétransmission normale (Re-routage non Actif) \r\n\r\n"
                             "Version de l'API de Messagerie RSS : \r\nRSSMAIL 2.1"));
}

TEST_F(Session, PartenairesAtos_RepertoiresDuTransfert) {
    c.ctx.requete.TypeTransmission = 3;
    const auto transfert = [&](const QByteArray& cles) {
        c.ecrire(QStringLiteral("VORARA.INI"), "[TRANSFERT]\r\n" + cles);
        ParametresSession p;
        // The elements in braces are evaluated from left to right, so the parameters are copied
        // after LectureParametres has filled them.
        return std::pair{LectureParametres(c.ctx, 3, p), p};
    };
    const QByteArray base = c.chemin(QStringLiteral("kit/")).toUtf8();
    // An empty EMIS_RO reads no other key: the last check's code.
    EXPECT_EQ(transfert("EMIS_RC=x\r\n").first, 15);
    // Two keys are missing here, RECEP_NOE and RECEP_ME, but one code comes back. 14 lies between
    // 13, which stands for the ROC returns, and 15, the last check.
    EXPECT_EQ(transfert("EMIS_RO=" + base + "ro\r\nEMIS_RC=rc\r\nRECEP_ART=" + base +
                        "art\r\nRECEP_ROC=" + base + "roc\r\nRECEP_MUT=" + base + "mut\r\n")
                  .first,
              14);
    const auto [code, p] = transfert("EMIS_RO=" + base + "ro\r\nEMIS_RC=rc\r\nRECEP_ART=" + base +
                                     "art\r\nRECEP_NOE=" + base + "noe\r\nRECEP_ROC=" + base +
                                     "roc\r\nRECEP_ME=" + base + "me\r\nRECEP_MUT=" + base + "mut\r\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(p.RepEmissionPartenaire, QString::fromUtf8(base) + QStringLiteral("ro/"));
    // EMIS_RC is kept as written, while the folder in EMIS_RO gets its final slash.
    EXPECT_EQ(p.RepEmissionRC, QStringLiteral("rc"));
    // The test creates none of these folders itself: reading the settings is what makes them.
    EXPECT_TRUE(QDir(p.RepRecepNOE).exists());
    EXPECT_TRUE(p.RepRecepMUT.endsWith(u'/'));
    EXPECT_EQ(TexteErreurParametres(13, {}),
              QStringLiteral("Le paramétrage des Répertoires 'Retours ROC' est Invalide (Mode Partenaire) "));
}

TEST_F(Session, DemarrageAutomatique_OkAuNiemeTic) {
    // Must be set before session(), since the label is already there once the session is ready.
    c.ctx.requete.DelaiDemarrageAuto = 3;
    auto s = session();
    EXPECT_EQ(s->affichage().labelTempo, QStringLiteral("Démarrage dans 3 secondes"));
    EXPECT_FALSE(s->tic());
    EXPECT_EQ(s->affichage().labelTempo, QStringLiteral("Démarrage dans 2 secondes"));
    EXPECT_FALSE(s->tic());
    EXPECT_EQ(s->affichage().labelTempo, QStringLiteral("Démarrage dans 1 seconde"));
    // The third tick returns true and clears the label, but does not start anything itself: the
    // caller is the one who then calls ok().
    EXPECT_TRUE(s->tic());
    EXPECT_TRUE(s->affichage().labelTempo.isEmpty());
    s->ok();
    EXPECT_FALSE(s->tic()); // the session stopped the countdown
    EXPECT_EQ(reponse(), QStringLiteral("ERR0000 Rapport Teletransmission\r\n\r\n"));
}
