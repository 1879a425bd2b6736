// The RSS network's transport and mailbox analysis over a double of the
// mail library's C table: the connection's stages and their failures, what
// a send hands the library, what each kind of mailbox entry becomes, and
// the accessors' null texts.
#include "ContexteTransmission.h"
#include "foundation/Cp1252.h"
#include "transmission/AnalyseReceptionRSS.h"
#include "transmission/FichiersAEmettre.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportRSS.h"

#include <QDir>
#include <QFile>
#include <deque>
#include <gtest/gtest.h>
#include <string>

namespace {

// This number goes into the header of each file queued for sending and into the mailbox subjects
// and envelopes. The analysis tests swap in another number to get an entry that belongs to someone
// else and must stay in the mailbox.
const QString kEmetteur = QStringLiteral("75101234500001");

// One mailbox entry of the double.
struct EntreeDouble {
    // 1 is read through the message functions and 2 through the report functions. The analysis
    // test uses 3 for a kind the application does not recognise.
    int type = 1;
    QString sujet;
    QString de = QStringLiteral("cpam@cpam.test"), a = QStringLiteral("poste@carvonel.test"), inReplyTo;
    QString nomPiece; // the part's file name; empty: no local file
    QByteArray contenu;
    QString description, typePiece = QStringLiteral("application/EDI-consent");
    QString enveloppe, action; // report; empty action: no notification
    bool lisible = true;       // false: the library cannot fetch it
};

// All the state behind the C table: the failures to force, the mailbox to serve, and a log of what
// the application called. Assigning a fresh LibDouble resets it in place between sessions. The
// reset also empties dossierPieces, so a test whose mailbox holds a file must set that folder
// again.
struct LibDouble {
    // Zero lets the stage succeed. Any other value makes it fail and becomes the code GetErrno
    // returns, so erreurReseau = 99 shows up as "Anomalie 99".
    std::int32_t erreurInit = 0, erreurReseau = 0, erreurAdresse = 0;
    // Number of logins still to refuse, counted down on each call: 3 refuses three times and
    // accepts the fourth.
    int loginsRefuses = 0;
    bool envoiRefuse = false, listeRefusee = false;
    // Last error, as GetErrno returns it. A later success does not clear it; only a new failure or
    // a fresh LibDouble changes it.
    std::int32_t erreur = 0;
    QStringList appels;
    QList<EntreeDouble> boite;
    QList<int> effaces;
    QString dossierPieces;
    // Owns the texts whose raw pointers were handed to the application. Appending to a deque
    // leaves existing elements where they are, so earlier c_str() pointers stay valid. A vector
    // could move its strings as it grows and leave those pointers dangling.
    std::deque<std::string> textes;

    // An empty text is returned as a null pointer, which is how the tests exercise the accessors'
    // null handling. Other texts are encoded in Windows-1252 and kept in textes, so the pointer
    // lasts until the double is reset.
    const char* texte(const QString& t) {
        if (t.isEmpty()) return nullptr;
        textes.push_back(cp1252::encoder(t).toStdString());
        return textes.back().c_str();
    }
    // Turns a handle back into a mailbox entry. Handles are the base of their kind plus a sequence
    // number starting at 1, so handle 301 with base 300 gives 301 - 300 - 1 = index 0. A handle
    // outside the mailbox gives nullptr, and the accessors that dereference the result directly
    // need a handle obtained from a fetch.
    const EntreeDouble* entree(std::int32_t h, int base) {
        const int i = h - base - 1;
        return i >= 0 && i < boite.size() ? &boite[i] : nullptr;
    }
};

// The table's callbacks capture nothing, so they reach the current test's double through this
// pointer. It must be set before any of them is called. Resetting the double by assignment keeps
// its address, so the pointer stays good.
LibDouble* g = nullptr;

// A null argument is logged as a visible mark, so it cannot be confused with an empty string in
// the list of calls.
QString T(const char* t) {
    return t ? cp1252::decoder(t) : QStringLiteral("<null>");
}

// Functions that open or fetch something return a handle, with 0 for failure, while those that act
// return 0 for success. Received objects are numbered by kind: 100 for mailbox entries, 200 for
// messages, 300 for their parts, 400 for reports and 500 for notifications, each plus the sequence
// number.
FonctionsRSS Table() {
    FonctionsRSS f;
    // The comma expression records the error before yielding 0, so GetErrno already has the code
    // when the caller sees the failure. The other forced failures below follow the same pattern.
    f.API_Initialize = [] { return g->erreurInit ? (g->erreur = g->erreurInit, 0) : 11; };
    f.API_Finalize = [](std::int32_t) {
        g->appels << QStringLiteral("Finalize");
        return 0;
    };
    f.API_GetVersion = [] { return "double "; };
    f.GetErrno = [](std::int32_t) { return g->erreur; };
    f.Network_Connect = [](std::int32_t, std::int32_t) {
        return g->erreurReseau ? (g->erreur = g->erreurReseau, 0) : 22;
    };
    f.Network_Disconnect = [](std::int32_t) {
        g->appels << QStringLiteral("Disconnect");
        return 0;
    };
    f.SMTP_Login = [](std::int32_t, const char* id) {
        g->appels << QStringLiteral("Login ") + T(id);
        // The counter is compared before it is decremented, so a value of 1 refuses this call and
        // accepts the next. It then goes below zero, which still means accept.
        if (g->loginsRefuses-- > 0) return g->erreur = 3, 0;
        return 33;
    };
    f.SMTP_Logout = [](std::int32_t) {
        g->appels << QStringLiteral("Logout");
        return 0;
    };
    f.SMTP_ResolveFromAddr = [](std::int32_t, const char* cle) -> const char* {
        g->appels << QStringLiteral("Resolve ") + T(cle);
        if (g->erreurAdresse) return g->erreur = g->erreurAdresse, nullptr;
        return "  poste@carvonel.test ";
    };
    // The call is logged before the outcome is decided, so a refused send counts as an attempt
    // too. A refusal returns 1 with error 4.
    f.SMTP_SendMail = [](std::int32_t, std::int32_t) {
        g->appels << QStringLiteral("SendMail");
        return g->envoiRefuse ? (g->erreur = 4, 1) : 0;
    };
    f.SMTP_ListInBox = [](std::int32_t) { return g->listeRefusee ? 1 : 0; };
    // Entries are numbered from 1 and a number past the end gives 0. With one entry, n = 1 gives
    // handle 101 and n = 2 gives 0; an empty mailbox gives 0 at once.
    f.SMTP_FetchInBoxEntry = [](std::int32_t, std::int32_t n) { return n <= g->boite.size() ? 100 + n : 0; };
    // The message handle keeps the sequence number, so entry 1 becomes 201. An entry marked
    // unreadable gives 0 although it is still listed in the mailbox.
    f.SMTP_FetchMessage = [](std::int32_t, std::int32_t seq) {
        const EntreeDouble* e = g->entree(100 + seq, 100);
        return e && e->lisible ? 200 + seq : 0;
    };
    f.SMTP_FetchReport = [](std::int32_t, std::int32_t seq) {
        const EntreeDouble* e = g->entree(100 + seq, 100);
        return e && e->lisible ? 400 + seq : 0;
    };
    // Only records the number. The entry stays in boite, so the numbering does not shift while the
    // session is still walking through the mailbox, and tests can compare the deletions in order.
    f.SMTP_Delete = [](std::int32_t, std::int32_t seq) {
        g->effaces << seq;
        return 0;
    };
    f.MBEntry_GetType = [](std::int32_t h) { return g->entree(h, 100)->type; };
    f.MBEntry_GetSeqNum = [](std::int32_t h) { return h - 100; };
    f.MBEntry_GetSubject = [](std::int32_t h) { return g->texte(g->entree(h, 100)->sujet); };
    f.MBEntry_Destroy = [](std::int32_t) { return 0; };
    // The handles of outgoing objects, 77 here and 88 for a part, match no mailbox entry. The
    // setters ignore them and log only the value they receive.
    f.Message_New = [](std::int32_t) { return 77; };
    f.Message_SetDate = [](std::int32_t, const char* t) {
        g->appels << QStringLiteral("Date ") + T(t);
        return 0;
    };
    f.Message_SetFromAddr = [](std::int32_t, const char* t) {
        g->appels << QStringLiteral("From ") + T(t);
        return 0;
    };
    f.Message_AddToAddr = [](std::int32_t, const char* t) {
        g->appels << QStringLiteral("To ") + T(t);
        return 0;
    };
    f.Message_SetSubject = [](std::int32_t, const char* t) {
        g->appels << QStringLiteral("Subject ") + T(t);
        return 0;
    };
    f.Message_SetEnvelopeID = [](std::int32_t, const char* t) {
        g->appels << QStringLiteral("EnvID ") + T(t);
        return 0;
    };
    f.Message_SetNotifReq = [](std::int32_t, std::int32_t n) {
        g->appels << QStringLiteral("Notif ") + QString::number(n);
        return 0;
    };
    f.Message_AddBody = [](std::int32_t, std::int32_t) { return 0; };
    f.Message_NthToAddr = [](std::int32_t h, std::int32_t) { return g->texte(g->entree(h, 200)->a); };
    f.Message_GetFromAddr = [](std::int32_t h) { return g->texte(g->entree(h, 200)->de); };
    f.Message_GetInReplyTo = [](std::int32_t h) { return g->texte(g->entree(h, 200)->inReplyTo); };
    // Moves from the message range to the part range: message 201 has part 301, whatever part
    // number is asked for.
    f.Message_NthBody = [](std::int32_t h, std::int32_t) { return h + 100; };
    f.Message_Destroy = [](std::int32_t) { return 0; };
    f.BodyPart_New = [](std::int32_t) { return 88; };
    f.BodyPart_SetPathName = [](std::int32_t, const char* t) {
        g->appels << QStringLiteral("Path ") + T(t);
        return 0;
    };
    f.BodyPart_SetCntType = [](std::int32_t, const char* t) {
        g->appels << QStringLiteral("Type ") + T(t);
        return 0;
    };
    f.BodyPart_SetCntDesc = [](std::int32_t, const char* t) {
        g->appels << QStringLiteral("Desc ") + T(t);
        return 0;
    };
    // The library's received part: written into its own folder when asked.
    f.BodyPart_GetPathName = [](std::int32_t h) -> const char* {
        const EntreeDouble* e = g->entree(h, 300);
        if (!e || e->nomPiece.isEmpty()) return nullptr;
        // Each part gets a folder named after its handle, so two entries carrying the same file
        // name do not overwrite each other.
        const QString dossier = g->dossierPieces + QString::number(h) + u'/';
        QDir().mkpath(dossier);
        QFile f(dossier + e->nomPiece);
        // A part that cannot be written looks to the application like a part without a file.
        if (!f.open(QIODevice::WriteOnly)) return nullptr;
        f.write(e->contenu);
        // The QFile is local, so it is flushed and closed as the callback returns, before the
        // caller can open the path it receives.
        return g->texte(f.fileName());
    };
    f.BodyPart_GetCntType = [](std::int32_t h) { return g->texte(g->entree(h, 300)->typePiece); };
    f.BodyPart_GetCntDesc = [](std::int32_t h) { return g->texte(g->entree(h, 300)->description); };
    f.BodyPart_Destroy = [](std::int32_t) { return 0; };
    f.Report_GetMsgEnvID = [](std::int32_t h) { return g->texte(g->entree(h, 400)->enveloppe); };
    f.Report_GetToAddr = [](std::int32_t h) { return g->texte(g->entree(h, 400)->a); };
    f.Report_GetFromAddr = [](std::int32_t h) { return g->texte(g->entree(h, 400)->de); };
    f.Report_GetCntType = [](std::int32_t) { return "multipart/report"; };
    f.Report_GetInReplyTo = [](std::int32_t h) { return g->texte(g->entree(h, 400)->inReplyTo); };
    // Report 401 leads to notification 501. An empty action gives 0, which stands for a report
    // without any notification.
    f.Report_NthNotif = [](std::int32_t h, std::int32_t) {
        return g->entree(h, 400)->action.isEmpty() ? 0 : h + 100;
    };
    f.Report_Destroy = [](std::int32_t) { return 0; };
    f.Notif_GetAction = [](std::int32_t h) { return g->texte(g->entree(h, 500)->action); };
    return f;
}

// Ties one double and one table to the test's own database and directories. Sessions hold a
// pointer to the table and their calls go through g, so they must end before the fixture does; as
// locals of the test body, they do.
struct ReseauRSS : ::testing::Test, ContexteTransmission {
    LibDouble lib;
    FonctionsRSS table = Table();
    QTemporaryDir pieces;

    ReseauRSS() : ContexteTransmission(kEmetteur) {
        g = &lib;
        lib.dossierPieces = pieces.path() + u'/';
        c.ctx.requete.TypeTransmission = 0;
        // The tests expect this identifier twice: as the login, and in the address lookup key
        // "IDPS=0751234567" when no mailbox identifier replaces it.
        sql(QStringLiteral("UPDATE SITUATION_MEDECIN SET \"No Identification Facturation\" = '0751234567'"));
    }
    ~ReseauRSS() override { g = nullptr; }

    // Builds a session ready for ok(), already loaded and activated. The factory keeps only the
    // pointer, so the table must outlive the session. A null table stands for a missing library,
    // and the text given beside it is what the user is then told.
    std::unique_ptr<SessionTransmission> session(const FonctionsRSS* f) {
        auto s = std::make_unique<SessionTransmission>(c.ctx, [f](std::int32_t) {
            return std::make_unique<TransportRSS>(f, QStringLiteral("Bibliothèque RSS absente"));
        });
        s->charger();
        s->activer();
        return s;
    }
    std::unique_ptr<SessionTransmission> session() { return session(&table); }
    // Queues one file the way the application expects to find it: the file on disk, its
    // FICHIER_RSS row and one lot. Id 1 gives F_000001.TXT, whose 19 header characters are padded
    // with blanks to 256.
    void fichierEnAttente(int id, const QString& mode) {
        const QString nom = QStringLiteral("F_%1.TXT").arg(id, 6, 10, QLatin1Char('0'));
        QFile f(teletrans + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("00000" + kEmetteur.toLatin1()).leftJustified(256, ' '));
        f.close();
        sql(QStringLiteral(
                "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", Nombre_Facture, "
                "Destinataire, ModeFichier) VALUES (?, ?, '000123', 12, '01751', ?)"),
            {id, nom, mode});
        // The lot takes the file's id as its own key and as its link to the file, and its number
        // is the id on three digits: id 1 gives lot "001".
        sql(QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, \"Date ARL\") "
                           "VALUES (?, '20260201', ?, ?, '20260101')"),
            {QString::number(id).rightJustified(3, u'0'), id, id});
    }
    // Writes the optional file that names another mailbox identifier. It stays in the exchange
    // directory after the session, so a test running several cases must remove it between them.
    void vorara(const QString& identifiant) {
        QFile f(c.ctx.requete.RepEchange + QStringLiteral("VORARA.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[RSS]\r\nIdentifiantBoiteFSE=" + identifiant + "\r\n").toLatin1());
    }
    // The response file written by the session, so it is meaningful only once ok() has run. The
    // tests read its first characters as the overall result: ERR0000 after a good send, ERR0999
    // after a refused one.
    QString reponse() { return cp1252::decoder(c.fichier(QStringLiteral("B_XMD.REP"))); }
};

// Each way the connection stops, and the mailbox identifier's use.
TEST_F(ReseauRSS, ConnexionEtSesEchecs) {
    struct Cas {
        const char* nom;
        std::function<void(ReseauRSS&)> preparer;
        const char* boiteTitre; // nullptr: no box
        const char* boiteTexte;
        QStringList traceContient;
        bool okActif;
        // Calls separated by commas, each of which must equal a whole entry of the log. An empty
        // text checks nothing.
        const char* appelsContient;
    };
    // The last two cases sit on either side of the length rule: the ten characters of "BOITE12345"
    // are accepted, the nine of "BOITE1234" bring a warning and a return to the billing
    // identifier. An accepted identifier changes only the lookup key; the login stays 0751234567.
    const Cas cas[] = {
        {"API",
         [](ReseauRSS& t) { t.lib.erreurInit = 1; },
         "Initialisation de l'API RSS",
         "Anomalie 1\r\nErreur d'initialisation du kit RSS",
         {QStringLiteral("Anomalie 1  Erreur d'initialisation du kit RSS")},
         false,
         ""},
        {"ReseauAnnule",
         [](ReseauRSS& t) { t.lib.erreurReseau = -1; },
         nullptr,
         "",
         {QStringLiteral("Annulation par l'utilisateur")},
         false,
         ""},
        {"ReseauSansTexte",
         [](ReseauRSS& t) { t.lib.erreurReseau = 99; },
         "Connexion RSS",
         "Anomalie 99\r\nPb d'installation du KIT RSS",
         {QStringLiteral("Anomalie 99  Pb d'installation du KIT RSS")},
         false,
         ""},
        {"AdresseIntrouvable",
         [](ReseauRSS& t) { t.lib.erreurAdresse = 3; },
         "Recherche Email Expéditeur",
         "Anomalie 3\r\n",
         {QStringLiteral("Fonction RSS_SMTP_ResolveFromAddr 0 : "),
          QStringLiteral("Recherche Email Expéditeur : anomalie 3  Identifiant ou mot de passe")},
         false,
         "Resolve IDPS=0751234567"},
        {"IdentifiantBoite",
         [](ReseauRSS& t) { t.vorara(QStringLiteral("BOITE12345")); },
         nullptr,
         "",
         {QStringLiteral("Prise en compte Identifiant Boite FSE dans Vorara.ini : BOITE12345"),
          QStringLiteral("Adresse Mail pour Retour Télétransmission : poste@carvonel.test")},
         false,
         "Login 0751234567,Resolve IDPS=BOITE12345"},
        {"IdentifiantBoiteTropCourt",
         [](ReseauRSS& t) { t.vorara(QStringLiteral("BOITE1234")); },
         "Attention Identifiant FSE RSS",
         "Le Parametre IdentifiantBoiteFSE est de longueur incorrecte\r\nOn va prendre",
         {},
         false,
         "Resolve IDPS=0751234567"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        // The reset and the removal of VORARA.INI come before preparer, which sets up this case's
        // failure. In the other order the failure would be wiped, and without them a case would
        // inherit the previous one's.
        lib = LibDouble{};
        lib.dossierPieces = pieces.path() + u'/';
        QFile::remove(c.ctx.requete.RepEchange + QStringLiteral("VORARA.INI"));
        k.preparer(*this);
        if (k.boiteTitre)
            c.ihm->attendreMessage(dialogues::Reponse::OK, QString::fromUtf8(k.boiteTexte),
                                   QString::fromUtf8(k.boiteTitre));
        auto s = session();
        s->ok();
        const QString trace = s->affichage().trace.join(u'\n');
        for (const QString& l : k.traceContient)
            EXPECT_TRUE(trace.contains(l)) << trace.toStdString();
        EXPECT_EQ(s->affichage().okActif, k.okActif);
        for (const QString& a : QString::fromUtf8(k.appelsContient).split(u',', Qt::SkipEmptyParts))
            EXPECT_TRUE(lib.appels.contains(a)) << lib.appels.join(u'|').toStdString();
        // Whatever the outcome, no stage is left open once the session ends.
        s.reset();
        c.ihm->verifier();
    }
}

TEST_F(ReseauRSS, ConnexionRefuseeRetenteeJusquAuNon) {
    // Three refusals answered Oui lead to a fourth login, which succeeds, hence the four logins
    // counted below.
    lib.loginsRefuses = 3;
    c.ihm->attendreMessage(dialogues::Reponse::Oui,
                           QStringLiteral("La connexion au Serveur de Messagerie a échouée."),
                           QStringLiteral("Connexion Serveur Messagerie"));
    c.ihm->attendreMessage(dialogues::Reponse::Oui);
    c.ihm->attendreMessage(dialogues::Reponse::Oui);
    auto s = session();
    s->ok();
    EXPECT_EQ(lib.appels.filter(QStringLiteral("Login 0751234567")).size(), 4);
    EXPECT_TRUE(s->affichage().trace.contains(
        QStringLiteral("Adresse Mail pour Retour Télétransmission : poste@carvonel.test")));

    lib = LibDouble{};
    // More refusals than needed: the first Non must end the attempts, so only one login may appear
    // in the log.
    lib.loginsRefuses = 5;
    c.ihm->attendreMessage(dialogues::Reponse::Non, QStringLiteral("Anomalie 3  Identifiant"));
    auto s2 = session();
    s2->ok();
    // The whole list is compared, not just searched. What was opened is closed in reverse order,
    // and there is no Logout because no login succeeded.
    EXPECT_EQ(lib.appels, (QStringList{QStringLiteral("Login 0751234567"), QStringLiteral("Disconnect"),
                                       QStringLiteral("Finalize")}));
    EXPECT_TRUE(s2->affichage().trace.contains(QStringLiteral("Libération API RSS  Ok")));
    // After a Non the OK button is active again, unlike after the failures of the previous test.
    EXPECT_TRUE(s2->affichage().okActif);
}

TEST_F(ReseauRSS, BibliothequeAbsenteDiteSansArret) {
    // The absence is announced with the text given to the transport. Quitting must remain possible
    // even though OK is disabled.
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Bibliothèque RSS absente"));
    auto s = session(nullptr);
    s->ok();
    EXPECT_FALSE(s->affichage().okActif);
    EXPECT_TRUE(s->affichage().quitterActif);
}

// What each file's mode hands the library, and the report line.
TEST_F(ReseauRSS, EnvoiParMode) {
    // One file for each mode. Files 1 and 2 are told apart in the response by the "(mode test)"
    // mention, which only mode 2 is expected to carry.
    fichierEnAttente(1, QStringLiteral("0"));
    fichierEnAttente(2, QStringLiteral("2"));
    fichierEnAttente(3, QStringLiteral("1"));
    // With this parameter the three messages are expected to carry notification request 6; the
    // refused send below, which leaves it unset, expects 4.
    parametre(34, QStringLiteral("1"));
    auto s = session();
    s->ok();
    const QString a = lib.appels.join(u'|');
    EXPECT_TRUE(a.contains(QStringLiteral("Desc FSE/B2"))) << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("Desc FSETEST/B2"))) << a.toStdString();
    // Three messages but two descriptions: one of the modes sends its file without any.
    EXPECT_EQ(lib.appels.filter(QStringLiteral("Desc ")).size(), 2);
    EXPECT_EQ(lib.appels.filter(QStringLiteral("Notif 6")).size(), 3);
    EXPECT_EQ(lib.appels.filter(QStringLiteral("From poste@carvonel.test")).size(), 3);
    EXPECT_TRUE(a.contains(QStringLiteral("Type Application/EDI-consent")));
    // The date is passed as fourteen digits from year to second: 1 February 2026 at 10:30:00.
    EXPECT_TRUE(a.contains(QStringLiteral("Date 20260201103000")));
    // The envelope identifier is the subject, which FICHIER_RSS keeps.
    const QStringList sujets = lib.appels.filter(QStringLiteral("Subject "));
    const QStringList enveloppes = lib.appels.filter(QStringLiteral("EnvID "));
    ASSERT_EQ(sujets.size(), 3);
    // Subjects and envelopes are compared without their log prefixes, 8 characters for "Subject "
    // and 6 for "EnvID ".
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sujets[i].mid(8), enveloppes[i].mid(6));
    // Relies on the files being sent in the order of their ids, so that the first logged subject
    // is that of file 1.
    EXPECT_EQ(lire(QStringLiteral("SELECT Info_Messagerie FROM FICHIER_RSS WHERE IdAuto = 1")),
              sujets[0].mid(8));
    const QString r = reponse();
    EXPECT_TRUE(r.contains(QStringLiteral("Fichier F_000001.TXT Transmis vers 01751@751.01.cpam.test")))
        << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Fichier F_000002.TXT (mode test) Transmis vers ")))
        << r.toStdString();
    EXPECT_TRUE(r.startsWith(QStringLiteral("ERR0000")));
    // The library is released by the end of ok() itself, while the session object still exists.
    EXPECT_EQ(lib.appels.last(), QStringLiteral("Finalize"));
}

TEST_F(ReseauRSS, EnvoiRefuseRestePourLaProchaineFois) {
    fichierEnAttente(1, QStringLiteral("0"));
    lib.envoiRefuse = true;
    auto s = session();
    s->ok();
    EXPECT_TRUE(lib.appels.contains(QStringLiteral("Notif 4")));
    const QString r = reponse();
    EXPECT_TRUE(r.startsWith(QStringLiteral("ERR0999")));
    EXPECT_TRUE(
        r.contains(QStringLiteral("Problème de transmission de F_000001.TXT vers 01751@751.01.cpam.test")));
    EXPECT_TRUE(s->affichage().trace.contains(QStringLiteral("Anomalie 4  Envoi du message impossible")));
    // The file left in place and the emission date still at zeros are what keep it waiting for a
    // later session.
    EXPECT_TRUE(QFile::exists(teletrans + QStringLiteral("F_000001.TXT")));
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS")), QStringLiteral("00000000"));
}

// Each kind of mailbox entry: the report lines, what is saved, what leaves
// the mailbox.
TEST_F(ReseauRSS, AnalyseDesEntrees) {
    const QString sv = QStringLiteral("SV/") + kEmetteur;
    struct Cas {
        const char* nom;
        EntreeDouble e;
        QStringList rapport;
        bool efface;
        QString fichier; // saved in the teletransmission directory
    };
    // Builds a message that is accepted as it stands. Each variant below changes one thing, so a
    // different outcome can be put down to that change.
    auto message = [&](const QString& description, const QString& nom = QStringLiteral("ARL1.TXT")) {
        EntreeDouble e;
        e.sujet = sv + QStringLiteral("/ARL/00001/001");
        e.nomPiece = nom;
        e.contenu = "000 ARL";
        e.description = description;
        return e;
    };
    EntreeDouble autre = message(QStringLiteral("ARL/B2"));
    autre.sujet = QStringLiteral("SV/75109999900009/ARL/00001/001");
    EntreeDouble inconnu = message(QStringLiteral("ARL/B2"));
    inconnu.sujet = QStringLiteral("Bonjour");
    EntreeDouble sansSujet = inconnu;
    // An empty subject reaches the application as a null pointer, not as an empty string.
    sansSujet.sujet.clear();
    EntreeDouble sansFichier = message(QStringLiteral("ARL/B2"), QString());
    EntreeDouble illisible = message(QStringLiteral("ARL/B2"));
    illisible.lisible = false;
    // The received name carries a path. Only its last component may be used for the saved file,
    // giving RRSP9.TXT0.RET in the teletransmission directory.
    EntreeDouble chemin = message(QStringLiteral("RSP/NOEMIE"), QStringLiteral("..\\..\\RSP9.TXT"));
    EntreeDouble rapport;
    rapport.type = 2;
    rapport.sujet = QStringLiteral("Delivery Status");
    // Reports are recognised by their envelope, not by their subject: both "SV131000/" and "SV/"
    // followed by this sender's number are accepted.
    rapport.enveloppe = QStringLiteral("SV131000/") + kEmetteur + QStringLiteral("/2026");
    rapport.action = QStringLiteral("delivered");
    EntreeDouble rapportSV = rapport;
    rapportSV.enveloppe = sv;
    EntreeDouble rapportSansNotif = rapport;
    rapportSansNotif.action.clear();
    EntreeDouble rapportAutre = rapport;
    rapportAutre.enveloppe = QStringLiteral("SV/75109999900009");
    EntreeDouble rapportInconnu = rapport;
    rapportInconnu.enveloppe = QStringLiteral("XYZ");
    // Keeps the envelope of a recognised report, so the type alone explains why the entry is
    // refused and left in the mailbox.
    EntreeDouble type3 = rapport;
    type3.type = 3;
    // A saved file is named from the first letter of the description, the received name, a counter
    // and RET: "ARL/B2" with ARL1.TXT gives AARL1.TXT0.RET. A message without a description or a
    // file is deleted with nothing saved, while unreadable, foreign and unrecognised entries stay.
    const Cas cas[] = {
        {"ARL",
         message(QStringLiteral("ARL/B2")),
         {QStringLiteral("Réception d'un Message ARL/B2")},
         true,
         QStringLiteral("AARL1.TXT0.RET")},
        {"RSP",
         message(QStringLiteral("RSP/NOEMIE"), QStringLiteral("RSP7.TXT")),
         {QStringLiteral("Réception d'un Message RSP/NOEMIE")},
         true,
         QStringLiteral("RRSP7.TXT0.RET")},
        {"NomAvecChemin", chemin, {}, true, QStringLiteral("RRSP9.TXT0.RET")},
        {"SansDescription",
         message(QString()),
         {QStringLiteral("Réception d'un Message sans Description de Contenu")},
         true,
         {}},
        {"SansFichier", sansFichier, {}, true, {}},
        {"Illisible", illisible, {QStringLiteral("Lecture impossible du message SV/")}, false, {}},
        {"AutreEmetteur",
         autre,
         {QStringLiteral("La B.A.L contient un Message pour l'emetteur : 75109999900009")},
         false,
         {}},
        {"NonReconnu",
         inconnu,
         {QStringLiteral("La B.A.L contient un Message Non reconnu par l'application SV"),
          QStringLiteral("Dont le Sujet est Bonjour")},
         false,
         {}},
        {"SujetVide", sansSujet, {QStringLiteral("Dont la Zone Sujet est vide !")}, false, {}},
        {"RapportSV131000",
         rapport,
         {QStringLiteral("Réception d'un avis de délivrance delivered")},
         true,
         {}},
        {"RapportSV", rapportSV, {QStringLiteral("Réception d'un avis de délivrance delivered")}, true, {}},
        {"RapportSansNotification",
         rapportSansNotif,
         {QStringLiteral("Réception d'un Rapport Delivery Status")},
         true,
         {}},
        {"RapportAutrePS",
         rapportAutre,
         {QStringLiteral("La B.A.L contient un Rapport pour un autre PS")},
         false,
         {}},
        {"RapportInconnu",
         rapportInconnu,
         {QStringLiteral("La B.A.L contient un Rapport Non reconnu par l'application SV130"),
          QStringLiteral("ayant pour sujet : Delivery Status")},
         false,
         {}},
        {"AutreType", type3, {QStringLiteral("La B.A.L contient une Entrée Non reconnue")}, false, {}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        lib = LibDouble{};
        lib.dossierPieces = pieces.path() + u'/';
        lib.boite = {k.e};
        // Starts each case with an empty directory, because the listing is compared in full and a
        // file saved by an earlier case would make it fail.
        QDir(teletrans).removeRecursively();
        QDir().mkpath(teletrans);
        auto s = session();
        s->ok();
        const QString r = s->affichage().rapport;
        for (const QString& l : k.rapport)
            EXPECT_TRUE(r.contains(l)) << r.toStdString();
        EXPECT_EQ(lib.effaces, k.efface ? QList<int>{1} : QList<int>{});
        const QStringList fichiers = QDir(teletrans).entryList(QDir::Files);
        EXPECT_EQ(fichiers, k.fichier.isEmpty() ? QStringList{} : QStringList{k.fichier});
        if (!k.fichier.isEmpty()) {
            EXPECT_EQ(c.fichier(QStringLiteral("teletrans/") + k.fichier), QByteArray("000 ARL"));
        }
        // Singles out the message without a file. Its list of expected lines is empty, so the loop
        // above checks nothing, and this verifies that the report really says nothing.
        if (k.e.nomPiece.isEmpty() && k.e.type == 1 && k.efface) {
            EXPECT_TRUE(r.isEmpty()) << r.toStdString();
        }
    }
}

TEST_F(ReseauRSS, MessagesDeServiceEtAvisDeNonRemise) {
    // A first session sends the file so that the application itself produces the subject. The
    // replies built below must quote that value to be linked back to the file.
    fichierEnAttente(1, QStringLiteral("0"));
    auto s = session();
    s->ok();
    const QString sujet = lire(QStringLiteral("SELECT Info_Messagerie FROM FICHIER_RSS WHERE IdAuto = 1"));
    ASSERT_TRUE(sujet.startsWith(QStringLiteral("SV131000/")));

    // Only the double is reset, so the database still knows the file sent. The log restarts empty,
    // and the SendMail counted further down is therefore the second sending.
    lib = LibDouble{};
    lib.dossierPieces = pieces.path() + u'/';
    EntreeDouble virus;
    virus.sujet = QStringLiteral("SV/") + kEmetteur + QStringLiteral("/SERVICE/00123/2999");
    virus.nomPiece = QStringLiteral("message.txt");
    virus.contenu = "Fichier rejete";
    virus.description = QStringLiteral("SERVICE/REJET_VIRUS");
    virus.inReplyTo = sujet;
    EntreeDouble echec;
    echec.type = 2;
    echec.sujet = QStringLiteral("Undelivered");
    echec.enveloppe = sujet;
    echec.action = QStringLiteral("failed");
    echec.inReplyTo = sujet;
    lib.boite = {virus, echec};
    auto s2 = session();
    s2->ok();
    // Type and file in one text: "3:1" means the virus rejection was stored as type 3 and tied to
    // file 1 through its In-Reply-To.
    EXPECT_EQ(
        lire(QStringLiteral("SELECT TypeMessageService || ':' || IdFichier FROM FICHIERS_MESSAGES_SERVICE")),
        QStringLiteral("3:1"));
    const QString r = s2->affichage().rapport;
    EXPECT_TRUE(r.contains(QStringLiteral("Réception d'un avis de délivrance failed"))) << r.toStdString();
    // The undelivered file was queued again and sent in the same session.
    EXPECT_EQ(lib.appels.filter(QStringLiteral("SendMail")).size(), 1) << r.toStdString();
    EXPECT_EQ(lib.effaces, (QList<int>{1, 2}));
}

TEST_F(ReseauRSS, NomsDeRetourSansEcraser) {
    // Takes the names numbered 0 to 9, so the next free one is 10 and the counter must grow to two
    // digits. The second call finds no file of its name and starts at 0.
    for (int k = 0; k < 10; ++k)
        QFile(teletrans + QStringLiteral("AARL1.TXT%1.RET").arg(k)).open(QIODevice::WriteOnly);
    EXPECT_EQ(NomRetourRSS(teletrans, QStringLiteral("A"), QStringLiteral("/tmp/x/ARL1.TXT"),
                           QStringLiteral("RET")),
              QStringLiteral("AARL1.TXT10.RET"));
    EXPECT_EQ(NomRetourRSS(teletrans, QStringLiteral("R"), QStringLiteral("C:\\kit\\RSP.TXT"),
                           QStringLiteral("RET")),
              QStringLiteral("RRSP.TXT0.RET"));
}

TEST_F(ReseauRSS, AccesseurSansTexte) {
    EntreeDouble e;
    e.sujet = QStringLiteral("SV/") + kEmetteur + QStringLiteral("/ARL/1/1");
    // Without a sender the accessor returns null, and the trace line must then end right after the
    // separator.
    e.de.clear();
    e.nomPiece = QStringLiteral("ARL1.TXT");
    e.contenu = "000";
    e.description = QStringLiteral("ARL/B2");
    lib.boite = {e};
    auto s = session();
    s->ok();
    const QStringList& trace = s->affichage().trace;
    EXPECT_TRUE(trace.contains(QStringLiteral("Fonction RSS_Message_GetFromAddr 0 : ")))
        << trace.join(u'\n').toStdString();
    // The two In-Reply-To accessors have no separator.
    EXPECT_TRUE(trace.contains(QStringLiteral("Fonction RSS_Message_GetInReplyTo 0")));
}

TEST_F(ReseauRSS, BoiteIllisible) {
    // The whole report is compared: a refused listing yields this one line and nothing about any
    // entry.
    lib.listeRefusee = true;
    auto s = session();
    s->ok();
    EXPECT_EQ(s->affichage().rapport, QStringLiteral("Examen Contenu Boite Au Lettre : Pas de message \r\n"));
}

TEST_F(ReseauRSS, QuitterFermeLeTrayManager) {
    auto s = session();
    // Quits without having gone through ok(), so the trace comes from the closing path alone.
    s->quitter();
    const QString log = cp1252::decoder(c.fichier(QStringLiteral("trace/transf.log")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Fin de Teletransmssion : Systeme NT + RSS ==> Kill de TrayManager")));
    EXPECT_TRUE(log.contains(QStringLiteral("Handle TrayManager : 0")));
    EXPECT_TRUE(log.contains(QStringLiteral("Retour Kill TrayManager : 0")));
}

} // namespace

namespace {

struct VerifART : ::testing::Test, ContexteTransmission {
    VerifART() : ContexteTransmission(kEmetteur) {}
};

// The ART rows joined to their lots: a lot found gets its row's date
// unless it has one already, whatever the row's code; a row whose lot
// cannot be found keeps 0.
TEST_F(VerifART, RetoursARTEtLeursLots) {
    // Lot 002 already has an ART date, to show that it is not overwritten; lots 001 and 003 still
    // have zeros and can receive one.
    sql(QStringLiteral(
        "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, \"Date ART\") VALUES "
        "('001', '20260201', 1, 1, '00000000'), ('002', '20260201', 2, 1, '20260101'), "
        "('003', '20260201', 3, 1, '00000000')"));
    // Row 3 names a lot that does not exist, row 4 is an ARL and not an ART, and row 5 already has
    // a treatment code.
    sql(QStringLiteral("INSERT INTO NOEMIE (Noemie_Lot, \"No Ordre\", Noemie_Reference, \"Code Traitement\", "
                       "\"Date Creation ARL\", IDLot) VALUES ('001', 1, 'ART', '', '20260210', 0), "
                       "('002', 2, 'ART', '', '20260211', 0), ('777', 3, 'ART', '', '20260212', 0), "
                       "('001', 4, 'ARL', '', '20260213', 0), ('003', 5, 'ART', '2', '20260214', 0)"));
    TestVerifART(c.ctx);
    // Each ART row with an empty code ends with 0, even 777, whose lot is missing, while the
    // existing code 2 is kept. The ARL row comes out untouched, with no lot and no code.
    EXPECT_EQ(
        lire(QStringLiteral("SELECT Noemie_Lot || ':' || IDLot || ':' || \"Code Traitement\" FROM NOEMIE "
                            "ORDER BY \"No Ordre\"")),
        QStringLiteral("001:1:0,002:2:0,777:0:0,001:0:,003:3:2"));
    // Lot 002 keeps 20260101 although its row is dated 20260211. The other two take the date of
    // their row.
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date ART\" FROM FSE_LOT ORDER BY IDAuto")),
              QStringLiteral("20260210,20260101,20260214"));
}

} // namespace
