// The Wanadoo Santé and Libéralis transport and mailbox analysis, against
// a library whose network calls the test plays (what is opened, sent and
// deleted) while the message reading is the stand-in library's own, on
// the files the "mailbox" downloads.
#include "ContexteTransmission.h"
#include "foundation/Cp1252.h"
#include "support/Graine.h"
#include "transmission/AnalyseReceptionWS.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportWS.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Both senders in these tests have 14 digits. A message belongs to this workstation when the
// second field of its subject is this number; the foreign one used below, 75101234599999, differs
// in its last digits.
const QString kEmetteur = QStringLiteral("75101234500001");

// What the played network saw and is to answer.
struct Reseau {
    // The three results are handed back unchanged by Ouvrir, Envoyer and Relever. Zero is success,
    // and the negative values used by the tests are codes of the library, such as -37 for an
    // unknown recipient.
    std::int32_t resultatOuverture = 0;
    std::int32_t resultatEnvoi = 0;
    std::int32_t resultatReleve = 0;
    // Kept apart from the text because a null QString compares equal to an empty one, so entree
    // alone could not show that a null pointer was received.
    bool entreeNulle = false;
    QString entree, code;
    QStringList envois; // "to|subject|file|type|description"
    // Raw messages in mailbox order: the one at index 0 is downloaded as number 1.
    QList<QByteArray> boite;
    QStringList effaces; // contents of the .ID files
    int fermetures = 0;
};
// Global because the library's entry points are plain function pointers with no argument through
// which a test object could be passed. PosteWS resets it, so a test sets its answers after
// building its PosteWS.
Reseau g_reseau;

// Fills in session 7 and a zero RAS code even when the test asks for a failure, so the caller has
// to go by the returned value and not by the handle.
std::int32_t Ouvrir(const char* entree, const char*, const char*, const char*, const char*, const char*,
                    const char* code, std::int32_t* session, std::int32_t* ras, std::int32_t) {
    g_reseau.entreeNulle = entree == nullptr;
    g_reseau.entree = entree ? QString::fromLatin1(entree) : QString();
    g_reseau.code = QString::fromLatin1(code);
    *session = 7;
    *ras = 0;
    return g_reseau.resultatOuverture;
}
std::int32_t Envoyer(std::int32_t, const char* a, const char* sujet, const char* fichier, const char* type,
                     const char* desc, std::int32_t, std::int32_t) {
    // The call is recorded before the result is returned, so a refused send still appears in
    // envois, and a test can check exactly what was attempted. Joining the five texts lets one
    // comparison cover them all.
    g_reseau.envois << QStringList{QString::fromLatin1(a), QString::fromLatin1(sujet),
                                   QString::fromLatin1(fichier), QString::fromLatin1(type),
                                   QString::fromLatin1(desc)}
                           .join(u'|');
    return g_reseau.resultatEnvoi;
}
// Counts the call and then answers -5, an error. The connection test still expects the trace to
// end with "Déconnexion API ok", which shows that the result of closing does not change what the
// user is told.
std::int32_t Fermer(std::int32_t, std::int32_t) {
    ++g_reseau.fermetures;
    return -5;
}
std::int32_t Relever(std::int32_t, const char* rep, const char* prefixe, std::int32_t, std::int32_t,
                     std::int32_t* nombre, std::int32_t) {
    *nombre = 0;
    if (g_reseau.resultatReleve != 0) return g_reseau.resultatReleve;
    const QDir d(QString::fromLocal8Bit(rep));
    for (qsizetype i = 0; i < g_reseau.boite.size(); ++i) {
        const QString nom = QString::fromLatin1(prefixe) + QString::number(i + 1).rightJustified(4, u'0');
        QFile t(d.filePath(nom + QStringLiteral(".TXT"))), id(d.filePath(nom + QStringLiteral(".ID")));
        // Both files are locals of the loop body, so they are flushed and closed at the end of
        // each turn, before the analysis opens them.
        if (!t.open(QIODevice::WriteOnly) || !id.open(QIODevice::WriteOnly)) return -4;
        t.write(g_reseau.boite.at(i));
        id.write(QByteArray::number(i + 1));
    }
    *nombre = static_cast<std::int32_t>(g_reseau.boite.size());
    return 0;
}
// Identifies the message by reading the .ID file, and answers -56 when it cannot be opened. The
// caller must therefore delete from the server before it removes its local copies, otherwise the
// deletion is not recorded and the test fails.
std::int32_t Effacer(std::int32_t, const char* fichierId, std::int32_t, std::int32_t, std::int32_t) {
    QFile f(QString::fromLocal8Bit(fichierId));
    if (!f.open(QIODevice::ReadOnly)) return -56;
    g_reseau.effaces << QString::fromLatin1(f.readAll());
    return 0;
}

// The stand-in library, its network calls replaced by the played ones.
const BibliothequeFTUA& Bibliotheque() {
    // Built once, on first use, and the environment variable is set before the library is loaded
    // because it gives the path. The five pointers are replaced in a local copy, so
    // BibliothequeFTUAECL() still returns the library's own network functions to the last test.
    static const BibliothequeFTUA b = [] {
        qputenv("CARVONEL_FTUAECL", CARVONEL_PROGDIR "/libftuaecl.so");
        BibliothequeFTUA r = BibliothequeFTUAECL();
        r.RASOpen = &Ouvrir;
        r.SendMail = &Envoyer;
        r.RASClose = &Fermer;
        r.CheckMail = &Relever;
        r.DeleteFromServer = &Effacer;
        return r;
    }();
    return b;
}

// The order of the members matters: the session is built on the context held by t, and members are
// destroyed in reverse order, so the session goes before the context it refers to.
struct PosteWS {
    ContexteTransmission t{kEmetteur};
    std::unique_ptr<SessionTransmission> s;
    TransportWS transport{Bibliotheque()};

    explicit PosteWS(std::int32_t type = 4) {
        // Clears what the previous case recorded and every answer it had set. Anything written to
        // g_reseau before a PosteWS is built is lost.
        g_reseau = {};
        // Set before the session is created and loaded, so that charger() and activer() run with
        // this transmission type already in the request.
        t.c.ctx.requete.TypeTransmission = type;
        s = std::make_unique<SessionTransmission>(t.c.ctx, FabriqueTransport{});
        s->charger();
        s->activer();
        // Assigned last, so the value holds whatever charger() and activer() put there. Tests that
        // need another entry overwrite it after construction.
        s->reseau.ConnexionDistante = QStringLiteral("Connexion par Réseau local");
    }
    ContexteCartes& c() { return t.c; }
    // Includes hidden files, so a working copy left behind under a dotted name would show up in a
    // comparison. Sorting by name gives the lists a fixed order.
    QStringList fichiers() const {
        return QDir(t.teletrans).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// Builds a multipart message with a single base64 part. The description, and not the file name
// R.TXT, tells the analysis what the part is. In-Reply-To has to be added before the MIME headers,
// since the first blank line ends the header block.
QByteArray Retour(const QByteArray& sujet, const QByteArray& description, const QByteArray& contenu,
                  const QByteArray& inReplyTo = {}) {
    QByteArray m = "From: cpam@cpam.test\r\nTo: poste@carvonel.test\r\nSubject: " + sujet + "\r\n";
    if (!inReplyTo.isEmpty()) m += "In-Reply-To: " + inReplyTo + "\r\n";
    return m +
           "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
           "Content-Type: application/EDI-consent; name=\"R.TXT\"\r\nContent-Transfer-Encoding: "
           "base64\r\nContent-Description: " +
           description + "\r\n\r\n" + contenu.toBase64() + "\r\n--b--\r\n";
}

// A delivery report in three parts: a text, the delivery status and the headers of the original
// message. Status stays 5.1.1 whatever the action, so the different outcomes expected for
// "delivered", "delayed", "failed" and "bizarre" have to come from the Action line. The original
// subject in the last part tells whose send it was.
QByteArray Avis(const QByteArray& action, const QByteArray& sujetOriginal) {
    return "From: MAILER-DAEMON@cpam.test\r\nTo: poste@carvonel.test\r\nSubject: Delivery Status "
           "Notification\r\nMIME-Version: 1.0\r\nContent-Type: multipart/report; "
           "report-type=delivery-status; boundary=r\r\n\r\n--r\r\nContent-Type: text/plain\r\n\r\nAvis\r\n"
           "--r\r\nContent-Type: message/delivery-status\r\n\r\nReporting-MTA: dns; mx\r\n\r\n"
           "Final-Recipient: rfc822; 01751@751.01.cpam.test\r\nAction: " +
           action + "\r\nStatus: 5.1.1\r\n\r\n--r\r\nContent-Type: text/rfc822-headers\r\n\r\nSubject: " +
           sujetOriginal + "\r\nTo: 01751@751.01.cpam.test\r\n\r\n--r--\r\n";
}

// The subject that envoyer() must produce for the file described in EnvoiParModeEtRefus, whose two
// invoices give the final 00002. The analysis tests reuse it as the subject of an earlier send, so
// both directions are held to the same format.
const QByteArray kSujetEnvoye = "SV131000/" + kEmetteur.toLatin1() + "/2026020110300000001/00002";

} // namespace

// The last fallback glues the code to the text with no separator: -9 gives "Erreur Non
// Referencée-9" and 12 gives "Erreur Non Referencée12". The expected texts are compared character
// for character, spacing included.
TEST(ReseauWS, LibellesDesCodes) {
    const struct {
        std::int32_t code;
        const char* texte;
    } cas[] = {
        {-1, "Erreur d 'allocation mémoire"},
        {-2, "Fichier non trouvé"},
        {-3, "Impossible d'ouvrir le fichier à transmettre"},
        {-4, "Erreur d'enregistrement d'un fichier"},
        {-5, "Handle mémoire invalide"},
        {-6, "Un des paramètres est invalide"},
        {-7, "Un fichier de même nom existe déjà"},
        {-8, "Répertoire non valide"},
        {-10, "Buffer szTo invalide"},
        {-11, "Buffer szSubject invalide"},
        {-12, "Buffer szType invalide"},
        {-13, "Buffer szContent invalide"},
        {-14, "Buffer szFrom invalide"},
        {-15, "Buffer szDate invalide"},
        {-16, "Buffer szDir invalide"},
        {-17, "Buffer szPrefix invalide"},
        {-18, "Buffer szAttachedFile invalide"},
        {-19, "Buffer szEntry invalide"},
        {-20, "Buffer szSMTPServer invalide"},
        {-21, "Buffer szPOPServer invalide"},
        {-22, "Buffer szId invalide"},
        {-23, "Buffer szError invalide"},
        {-24, "Buffer szPOPAccount invalide"},
        {-25, "Buffer szPOPPassword invalide"},
        {-26, "Buffer szStatus invalide"},
        {-27, "Buffer szInReplyTo invalide"},
        {-30, "Numéro de BodyPart invalide"},
        {-32, "Numéro d'erreur RAS invalide"},
        {-35, "L'adresse du serveur d'émission est invalide"},
        {-36, "Erreur d'identification (Serveur SMTP)"},
        {-37, "Destinataire inconnu"},
        {-38, "Connexion échouée"},
        {-45, "Connexion au serveur impossible (adresse invalide)"},
        {-46, "Identifiant incorrect (Login ou Password)"},
        {-47, "Erreur de transmission"},
        {-52, "Dépassement du temps d'attente"},
        {-53, "Erreur pendant le traitement du corps du message"},
        {-56, "Identifiant du mail non trouvé sur le serveur"},
        {-57, "Encodage différent de base64, uuencode ou binhex"},
        {-58, "Le message décodé n'a pas une structure d'avis"},
        // Unknown to the table: the library's own text, else the code.
        {-60, "Pas de connexion distante sur ce poste : choisir la Connexion par Réseau local"},
        {-9, "Erreur Non Referencée-9"},
        {-51, "Erreur Non Referencée-51"},
        {12, "Erreur Non Referencée12"},
    };
    // The text for -60 comes from the library itself: the same code asked of a default-constructed
    // BibliothequeFTUA falls back to the numbered form.
    const BibliothequeFTUA& b = Bibliotheque();
    ASSERT_TRUE(b.erreur.isEmpty()) << b.erreur.toStdString();
    for (const auto& [code, texte] : cas)
        EXPECT_EQ(LibelleErreurFTUA(b, code), QString::fromUtf8(texte)) << code;
    // Without a library at all.
    EXPECT_EQ(LibelleErreurFTUA(BibliothequeFTUA{}, -60), QStringLiteral("Erreur Non Referencée-60"));
    // Ten digits in, eleven out: 0012345678 loses one leading zero, giving 012345678, and 11 is
    // appended.
    EXPECT_EQ(CodeConnexionWS(QStringLiteral("0012345678")), QStringLiteral("01234567811"));
}

// A cancellation (-51) is reported in its own words and opens no message box, while another
// failure such as -46 gets both the box and the library text. LibelleErreurFTUA has no text for
// -51, so connecter() has to recognise that code itself.
TEST(ReseauWS, Connexion) {
    const struct {
        const char* entree;
        std::int32_t resultat;
        bool connecte;
        const char* rapport;
        bool boite;
    } cas[] = {
        {"Connexion par Réseau local", 0, true, "Connexion effectuée", false},
        {"Modem", 0, true, "Connexion effectuée", false},
        {"Connexion par Réseau local", -51, false, "Annulation par l'utilisateur", false},
        {"Connexion par Réseau local", -46, false,
         "Anomalie pendant la connexion distante Identifiant incorrect (Login ou Password)", true},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.resultat);
        PosteWS p;
        p.s->reseau.ConnexionDistante = QString::fromUtf8(k.entree);
        g_reseau.resultatOuverture = k.resultat;
        // The expected box must be announced before connecter() runs, because it is answered
        // during the call.
        if (k.boite)
            p.c().ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Identifiant incorrect"),
                                       QStringLiteral("Anomalie pendant la connexion distante"));
        EXPECT_EQ(p.transport.connecter(*p.s), k.connecte);
        // The local network is no dial-up entry: the library gets none.
        EXPECT_EQ(g_reseau.entreeNulle, QString::fromUtf8(k.entree).startsWith(u"Connexion"));
        // The same shape as the CodeConnexionWS example: nine digits, 751123456, followed by 11.
        EXPECT_EQ(g_reseau.code, QStringLiteral("75112345611"));
        EXPECT_TRUE(p.s->affichage().rapport.contains(QString::fromUtf8(k.rapport)))
            << p.s->affichage().rapport.toStdString();
        // Connection messages go to the displayed report. RapportReponse is kept for what concerns
        // sends and received messages, so it must still be empty here.
        EXPECT_TRUE(p.s->RapportReponse.isEmpty());
        // Closed once when it opened, whatever the library answers.
        p.transport.deconnecter(*p.s);
        // A refused open leaves nothing to close: deconnecter() must not call the library then,
        // yet it writes the same two trace lines in both cases.
        EXPECT_EQ(g_reseau.fermetures, k.connecte ? 1 : 0);
        EXPECT_EQ(
            p.s->affichage().trace.mid(p.s->affichage().trace.size() - 2),
            QStringList({QStringLiteral("Demande Déconnexion API "), QStringLiteral("Déconnexion API ok")}));
    }
}

// The address is built from Regime and Caisse: 01 and 751 give 01751 before the @ and 751.01 at
// the head of the domain. ModeFichier picks the content description, and mode 2 also adds "(mode
// test)" to the report.
TEST(ReseauWS, EnvoiParModeEtRefus) {
    const struct {
        const char* mode;
        std::int32_t resultat;
        const char* description;
        const char* fin;
    } cas[] = {
        {"0", 0, "FSE/B2", "transmis vers 01751@751.01.cpam.test"},
        {"2", 0, "FSETEST/B2", "transmis vers 01751@751.01.cpam.test (mode test)"},
        {"7", 0, "", "transmis vers 01751@751.01.cpam.test"},
        {"0", -37, "FSE/B2", " vers 01751@751.01.cpam.test\r\nDestinataire inconnu"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.mode);
        PosteWS p;
        // Comes after PosteWS is built, whose constructor would otherwise put the result back to
        // zero.
        g_reseau.resultatEnvoi = k.resultat;
        FichierAEmettre f;
        f.Repertoire = p.t.teletrans;
        f.NomFichier = QStringLiteral("F_000001.TXT");
        f.ModeFichier = QString::fromLatin1(k.mode);
        f.Regime = QStringLiteral("01");
        f.Caisse = QStringLiteral("751");
        f.NoFichier = QStringLiteral("1");
        f.NombreFactures = 2;
        p.s->FichiersAEmettre = {f};
        // Asserted rather than expected, because the send below needs the session opened here.
        ASSERT_TRUE(p.transport.connecter(*p.s));
        EXPECT_EQ(p.transport.envoyer(*p.s, 0), k.resultat == 0);
        ASSERT_EQ(g_reseau.envois.size(), 1);
        // The directory and the file name are joined with nothing between them, so teletrans has
        // to end with its separator. The path is only recorded by Envoyer, which does not open the
        // file.
        EXPECT_EQ(g_reseau.envois.at(0), QStringLiteral("01751@751.01.cpam.test|") +
                                             QString::fromLatin1(kSujetEnvoye) + u'|' + p.t.teletrans +
                                             QStringLiteral("F_000001.TXT|Application/EDI-consent|") +
                                             QString::fromLatin1(k.description));
        // Holds for the refused send as well: SujetMessage is set whether or not the library
        // accepts the message.
        EXPECT_EQ(p.s->SujetMessage, QString::fromLatin1(kSujetEnvoye));
        // Compares the end of the report, so in mode 0 nothing may follow the address but the line
        // break. For the refusal, the library text stands on a line of its own after the
        // recipient.
        EXPECT_TRUE(p.s->RapportReponse.endsWith(QString::fromLatin1(k.fin) + QStringLiteral("\r\n")))
            << p.s->RapportReponse.toStdString();
        if (k.resultat != 0) {
            EXPECT_TRUE(p.s->affichage().trace.contains(
                QStringLiteral("Problème de transmission de F_000001.TXT vers 01751@751.01.cpam.test : "
                               "Destinataire inconnu")));
        }
    }
}

// A service message read again (a run killed after storing it, before the
// server forgot it; another workstation reading the same mailbox) is
// stored once, and leaves the server each time; another message of the
// same text is another notice. Nothing of the download is left in the
// teletransmission directory.
TEST(ReseauWS, MessageDeServiceReluEnregistreUneFois) {
    // One workstation serves the three rounds, so the table keeps its rows from one to the next
    // and the expected counts are cumulative: 1, still 1, then 2.
    PosteWS p;
    const QByteArray sv = "SV/" + kEmetteur.toLatin1();
    // In the third round this message is joined by a copy that differs only by an extra X-Autre
    // header. That is enough to make it a second notice, so duplicates are recognised by more than
    // the subject and the text.
    const QByteArray rejet =
        Retour(sv + "/SERVICE/00001/2101", "SERVICE/REJET_FICHIER", "Fichier 00001 rejete");
    for (const auto& [boite, lignes] : QList<std::pair<QList<QByteArray>, const char*>>{
             {{rejet}, "1"},
             {{rejet}, "1"},
             {{rejet, "X-Autre: 1\r\n" + rejet}, "2"},
         }) {
        g_reseau.boite = boite;
        // Cleared by hand because no new PosteWS is built between rounds; the count below is then
        // that of the current round.
        g_reseau.effaces.clear();
        AnalyseReception_WS(*p.s, Bibliotheque(), 7);
        EXPECT_EQ(g_reseau.effaces.size(), boite.size()) << p.s->RapportReponse.toStdString();
        EXPECT_EQ(p.t.lire(QStringLiteral("SELECT count(*) FROM FICHIERS_MESSAGES_SERVICE")),
                  QString::fromLatin1(lignes));
        EXPECT_FALSE(p.s->RapportReponse.contains(QStringLiteral("impossible")))
            << p.s->RapportReponse.toStdString();
        // Looks for entries of any type with a dotted name, which would catch a hidden working
        // directory as well as the .TXT and .ID files written by Relever.
        const QStringList restes =
            QDir(p.t.teletrans)
                .entryList({QStringLiteral(".*"), QStringLiteral("*.TXT"), QStringLiteral("*.ID")},
                           QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(restes.isEmpty()) << restes.join(u' ').toStdString();
    }
}

// Each kind of mailbox item: what is stored, what leaves the server, what
// the report says.
TEST(ReseauWS, AnalyseDesMessages) {
    const QByteArray sv = "SV/" + kEmetteur.toLatin1();
    const struct {
        const char* nom;
        QByteArray message;
        bool efface;
        QStringList stockes; // files left in the teletransmission directory
        const char* rapport;
    } cas[] = {
        {"ARL",
         Retour(sv + "/ARL/00001/001", "ARL/B2", "000ARL", kSujetEnvoye),
         true,
         {QStringLiteral("Aws0110.RET")},
         "Réception d'un message ARL/B2"},
        {"RSP",
         Retour(sv + "/RSP/00001/531", "RSP/NOEMIE", "000RSP"),
         true,
         {QStringLiteral("Rws0110.RET")},
         "Réception d'un message RSP/NOEMIE"},
        {"autre description",
         Retour(sv + "/XYZ/00001", "XYZ", "000"),
         true,
         {QStringLiteral("Zws0110.RET")},
         "Réception d'un message XYZ"},
        {"sans description",
         Retour(sv + "/ARL/00001/001", "", "000"),
         false,
         {},
         "La B.A.L. contient un message sans description du contenu"},
        {"virus en minuscules",
         Retour(sv + "/SERVICE/00001/2101", "service/rejet_virus", "Virus"),
         true,
         {},
         "Réception d'un message service/rejet_virus"},
        {"une seule partie",
         "From: a@b\r\nSubject: " + sv + "/ARL/1\r\nContent-Description: ARL/B2\r\n\r\n000ARL\r\n",
         true,
         {QStringLiteral("Aws0100.RET")},
         "Réception d'un message ARL/B2"},
        {"autre émetteur",
         Retour("SV/75101234599999/ARL/00001/001", "ARL/B2", "000"),
         false,
         {},
         "Mais pour le No Emetteur : 75101234599999"},
        {"avis remis", Avis("delivered", kSujetEnvoye), true, {}, nullptr},
        {"avis retardé", Avis("delayed", kSujetEnvoye), true, {}, nullptr},
        {"avis inconnu", Avis("bizarre", kSujetEnvoye), false, {}, "ne concerne pas 'SESAM/VORARA'"},
        {"échec de cet émetteur", Avis("failed", kSujetEnvoye), true, {}, nullptr},
        {"échec d'un autre émetteur",
         Avis("failed", "SV131000/75101234599999/20260201103000"),
         false,
         {},
         "Mais pour le No Emetteur : 75101234599999"},
        {"courrier retourné",
         "From: MAILER-DAEMON@x\r\nSubject: Mail System Error - Returned Mail\r\n\r\nOriginal:\r\nSubject: " +
             kSujetEnvoye + "\r\n",
         true,
         {},
         nullptr},
        {"sans rapport",
         "From: x@y\r\nSubject: Bonjour\r\n\r\nTexte\r\n",
         false,
         {},
         "dont le Sujet est : Bonjour"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        PosteWS p;
        // Gives the database a file whose Info_Messagerie is the subject of the earlier send, the
        // value that the ARL's In-Reply-To and the delivery reports refer to.
        p.t.sql(QStringLiteral("INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", Info_Messagerie, "
                               "Destinataire) VALUES (1, 'F_000001.TXT', ?, '01751')"),
                {QString::fromLatin1(kSujetEnvoye)});
        g_reseau.boite = {k.message};
        AnalyseReception_WS(*p.s, Bibliotheque(), 7);
        // The mailbox holds a single message, so its identifier is "1" and a deletion leaves
        // exactly that one entry.
        EXPECT_EQ(g_reseau.effaces, k.efface ? QStringList{QStringLiteral("1")} : QStringList{});
        QStringList restes;
        // Names starting with SRV_ are left out of the comparison; anything else not listed in
        // stockes makes the case fail.
        for (const QString& n : p.fichiers())
            if (!n.startsWith(u"SRV_")) restes << n;
        // The local copies never outlive the analysis.
        EXPECT_EQ(restes, k.stockes);
        if (k.rapport) {
            EXPECT_TRUE(p.s->RapportReponse.contains(QString::fromUtf8(k.rapport)))
                << p.s->RapportReponse.toStdString();
        }
        // Retour sends the content in base64, where "000" becomes "MDAw". A file starting with
        // "000" therefore proves that the part was decoded before it was stored.
        if (!k.stockes.isEmpty()) {
            EXPECT_TRUE(p.c().fichier(QStringLiteral("teletrans/") + k.stockes.at(0)).startsWith("000"));
        }
    }
    {
        SCOPED_TRACE("service message row");
        PosteWS p;
        g_reseau.boite = {Retour(sv + "/SERVICE/00001/2101", "SERVICE/REJET_VIRUS", "Virus")};
        AnalyseReception_WS(*p.s, Bibliotheque(), 7);
        // No In-Reply-To: no file, no lot stamped.
        EXPECT_EQ(p.t.lire(QStringLiteral("SELECT TypeMessageService || ':' || IdFichier FROM "
                                          "FICHIERS_MESSAGES_SERVICE")),
                  QStringLiteral("3:0"));
    }
    {
        SCOPED_TRACE("the failed send goes again");
        PosteWS p;
        // Unlike the row used in the loop above, this one names a saved copy, and that copy is
        // written to disk before the analysis. The failed file then returns to the send list with
        // state R.
        p.t.sql(QStringLiteral("INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", Info_Messagerie, "
                               "Destinataire, \"Nom Sauvegarde\") VALUES (1, 'F_000001.TXT', ?, '01751', ?)"),
                {QString::fromLatin1(kSujetEnvoye), p.c().chemin(QStringLiteral("F_000001.sauve"))});
        p.c().ecrire(QStringLiteral("F_000001.sauve"), "000");
        g_reseau.boite = {Avis("failed", kSujetEnvoye)};
        AnalyseReception_WS(*p.s, Bibliotheque(), 7);
        // Stops the test here if the list is empty, since the next check reads its first element.
        ASSERT_EQ(p.s->FichiersAEmettre.size(), 1);
        EXPECT_EQ(p.s->FichiersAEmettre.at(0).Etat, QStringLiteral("R"));
    }
}

TEST(ReseauWS, BoiteVideOuIllisible) {
    {
        // A fresh PosteWS leaves boite empty and the result at zero, so the library reports
        // success with no message. That gives a plain line in the report and no message box.
        PosteWS p;
        AnalyseReception_WS(*p.s, Bibliotheque(), 7);
        EXPECT_EQ(p.s->RapportReponse, QStringLiteral("Examen Boite aux Lettres : Pas de message \r\n"));
    }
    {
        PosteWS p;
        g_reseau.resultatReleve = -52;
        // Raised beforehand so that the check at the end proves that a failed mailbox reading puts
        // the flag down again.
        p.c().ctx.requete.TransmissionEnCours = true;
        p.c().ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Dépassement du temps d'attente"),
                                   QStringLiteral("Interrogation de la BAL"));
        AnalyseReception_WS(*p.s, Bibliotheque(), 7);
        EXPECT_EQ(p.s->RapportReponse,
                  QStringLiteral("Pb Interrogation Boîte aux Lettres Dépassement du temps d'attente\r\n"));
        EXPECT_FALSE(p.c().ctx.requete.TransmissionEnCours);
    }
}

TEST(ReseauWS, CentNomsPrisNEcrasentRien) {
    PosteWS p;
    // Creates Aws0110.RET to Aws01199.RET, that is message 1, part 1, counters 0 to 99. The first
    // free counter is 100, so the name grows by one digit to Aws011100.RET instead of reusing a
    // taken one.
    for (int d = 0; d < 100; ++d)
        p.c().ecrire(QStringLiteral("teletrans/Aws011%1.RET").arg(d), "ancien");
    EXPECT_EQ(NomFichierRetourWS(p.t.teletrans, QStringLiteral("Aws"), 1, 1, QStringLiteral("RET")),
              QStringLiteral("Aws011100.RET"));
    g_reseau.boite = {Retour("SV/" + kEmetteur.toLatin1() + "/ARL/1", "ARL/B2", "000ARL")};
    // Reaches the same name as the direct call above, which shows that NomFichierRetourWS picks a
    // free name without creating the file.
    AnalyseReception_WS(*p.s, Bibliotheque(), 7);
    EXPECT_EQ(p.c().fichier(QStringLiteral("teletrans/Aws01199.RET")), "ancien");
    EXPECT_EQ(p.c().fichier(QStringLiteral("teletrans/Aws011100.RET")), "000ARL");
}

// Malformed messages: nothing crashes, nothing is written outside the
// teletransmission folder, no name comes from a message.
TEST(ReseauWS, MessagesMalformes) {
    const quint32 graine = test::GraineDuTest();
    // Attaches the seed to any failure message, so that a run that fails on random bytes can be
    // repeated.
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator g(graine);
    const QByteArray sv = "SV/" + kEmetteur.toLatin1() + "/ARL/00001/001";
    const auto alea = [&g] {
        // The upper bounds are exclusive: 1 to 299 bytes, each from 0 to 255, NUL and line breaks
        // included.
        QByteArray b(static_cast<qsizetype>(g.bounded(1, 300)), '\0');
        for (char& c : b)
            c = static_cast<char>(g.bounded(256));
        return b;
    };
    QList<QByteArray> boite;
    // Eight messages per turn, 32 in all: a boundary that does not match, file names with paths,
    // NULs in the subject, an empty or cut delivery report, a returned mail with a random subject,
    // pure noise, no bytes, and a header line of 100000 characters. The explicit length 5 keeps
    // the two NULs that a plain literal would lose.
    for (int k = 0; k < 4; ++k) {
        boite << "Subject: " + sv + "\r\nContent-Type: multipart/mixed; boundary=x\r\n\r\n--y\r\n" + alea()
              << "Subject: " + sv +
                     "\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: a/b; "
                     "name=\"../../evil\"\r\nContent-Disposition: attachment; filename=\"/etc/x\"\r\n"
                     "Content-Description: ../../ARL\r\n\r\n000\r\n--b--\r\n"
              << "Subject: " + QByteArray("SV/\0\0", 5) + alea() + "\r\n\r\n" + alea()
              << "Subject: Delivery\r\nContent-Type: multipart/report; report-type=delivery-status; "
                 "boundary=r\r\n\r\n--r\r\nContent-Type: message/delivery-status\r\n\r\nAction:\r\n--r"
              << "Subject: x\r\n\r\nMAIL SYSTEM ERROR - RETURNED MAIL\r\nSubject: \r\nSubject: SV131000/" +
                     alea()
              << alea() << QByteArray()
              << "Subject: " + sv + "\r\nX-Long: " + QByteArray(100000, 'h') + "\r\n\r\nx";
    }
    // The folder lies two levels below "a", so a name such as ../../evil would land in "a", inside
    // the tree compared before and after. PosteWS uses the default folder, so its set-up is
    // repeated here by hand.
    ContexteTransmission t(kEmetteur, QStringLiteral("a/b/teletrans"));
    t.c.ctx.requete.TypeTransmission = 4;
    SessionTransmission s(t.c.ctx, FabriqueTransport{});
    s.charger();
    s.activer();
    const auto arbre = [](const QString& racine) {
        QStringList l;
        QDirIterator it(racine, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            l << it.next();
        return l;
    };
    // Taken after charger() and activer(), so what they create is not blamed on the analysis.
    const QStringList avant = arbre(t.c.chemin(QStringLiteral("a")));
    g_reseau = {};
    g_reseau.boite = boite;
    AnalyseReception_WS(s, Bibliotheque(), 7);
    for (const QString& chemin : arbre(t.c.chemin(QStringLiteral("a")))) {
        // The teletransmission directory itself is listed without its final separator, so it takes
        // this branch too and must have existed before.
        if (!chemin.startsWith(t.teletrans)) {
            EXPECT_TRUE(avant.contains(chemin)) << chemin.toStdString();
            continue;
        }
        const QString nom = chemin.mid(t.teletrans.size());
        // Anything found in the folder must carry one of the program's own prefixes. A name taken
        // from a message fails here, as does a working copy left behind.
        EXPECT_TRUE(nom.startsWith(u"Aws") || nom.startsWith(u"Rws") || nom.startsWith(u"Zws") ||
                    nom.startsWith(u"SRV_"))
            << nom.toStdString();
    }
    // At least one of the malformed messages has to stay on the server: being unreadable is no
    // reason to delete it.
    EXPECT_LT(g_reseau.effaces.size(), boite.size());
}

// The stand-in library itself, its failures forced: each code reaches the
// report with its text, and a dial-up entry is refused with the library's
// own text.
TEST(ReseauWS, BibliothequeEchecsForces) {
    // Set again because this test may run alone or before Bibliotheque() has been called. Here the
    // library keeps its own network functions.
    qputenv("CARVONEL_FTUAECL", CARVONEL_PROGDIR "/libftuaecl.so");
    const BibliothequeFTUA& b = BibliothequeFTUAECL();
    ASSERT_TRUE(b.erreur.isEmpty()) << b.erreur.toStdString();
    const struct {
        const char* force;
        const char* entree;
        const char* rapport;
    } cas[] = {
        {"RASOpen=-51", "Connexion par Réseau local", "Annulation par l'utilisateur"},
        {"RASOpen=-38", "Connexion par Réseau local",
         "Anomalie pendant la connexion distante Connexion échouée"},
        {"", "Modem",
         "Anomalie pendant la connexion distante Pas de connexion distante sur ce poste : choisir la "
         "Connexion "
         "par Réseau local"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.force);
        PosteWS p;
        // Names a library function and the code it must return, so RASOpen=-38 makes the opening
        // fail with that code. Set at every turn, it replaces the value of the previous case.
        qputenv("CARVONEL_FTUA_ECHEC", k.force);
        p.s->reseau.ConnexionDistante = QString::fromUtf8(k.entree);
        // Both servers point to the local machine, so nothing can be sent outside even if the
        // opening went further than expected.
        p.s->reseau.ServeurSMTP = p.s->reseau.ServeurPOP3 = QStringLiteral("127.0.0.1:1");
        // A cancellation opens no box, so none is announced for it. The QByteArray makes this a
        // comparison of text, where two plain pointers would be compared by address.
        if (QByteArray(k.force) != "RASOpen=-51")
            p.c().ihm->attendreMessage(dialogues::Reponse::OK, {},
                                       QStringLiteral("Anomalie pendant la connexion distante"));
        // A transport on the library itself, because the one held by PosteWS is built on the
        // played functions.
        TransportWS transport(b);
        EXPECT_FALSE(transport.connecter(*p.s));
        EXPECT_TRUE(p.s->affichage().rapport.contains(QString::fromUtf8(k.rapport)))
            << p.s->affichage().rapport.toStdString();
    }
    // The variable belongs to the whole process: left set, it would still be there for the mailbox
    // reading below and for later tests.
    qunsetenv("CARVONEL_FTUA_ECHEC");
    // A mailbox read with no session: the library's code, its text.
    PosteWS p;
    p.c().ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Handle mémoire invalide"),
                               QStringLiteral("Interrogation de la BAL"));
    // Session 12345 was never opened, so the library answers -5, and its text must appear both in
    // the message box and in the report.
    AnalyseReception_WS(*p.s, b, 12345);
    EXPECT_EQ(p.s->RapportReponse,
              QStringLiteral("Pb Interrogation Boîte aux Lettres Handle mémoire invalide\r\n"));
}
