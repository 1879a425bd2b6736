// librssmail.so: the stand-in of the RSS network's mail library. It keeps
// the library's C interface and speaks real SMTP (with delivery status
// notifications) and POP3 to the mail server its configuration file names,
// building and reading MIME through the program's mail module. What it
// does, its settings and its forced failures: docs/reseau-rss.md.
#include "platform/messagerie/ClientsMessagerie.h"
#include "platform/messagerie/Mime.h"
#include "platform/messagerie/Module.h"
#include "platform/sys/FichierIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Unmangled names with default visibility, so the functions can be found by name in the shared
// library.
#define RSS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The error numbers of the stand-in (those of the dictionary's RSS_Erreur).
constexpr std::int32_t kErreurInitialisation = 1;
constexpr std::int32_t kErreurServeur = 2;
constexpr std::int32_t kErreurIdentifiant = 3;
constexpr std::int32_t kErreurEnvoi = 4;
constexpr std::int32_t kErreurReception = 5;
constexpr std::int32_t kErreurHandle = 6;

// Read once by RSS_API_Initialize and kept in its Api, so an edit of the file counts only from the
// next initialisation.
struct Configuration {
    QString smtp, pop3, compte, motDePasse;
    QString identifiant, identifiantBoite, adresse;
    QString repertoirePieces;
    // A non-zero value here, or in echecReseau, is itself the error number that the caller will
    // read.
    std::int32_t echecInitialisation = 0;
    std::int32_t echecReseau = 0;
    int loginsRefuses = 0;
    bool echecAdresse = false;
    bool echecEnvoi = false;
    bool echecListe = false;
};

// Common base of everything behind a handle. The virtual destructor lets the map delete any kind
// through this type and makes the dynamic_cast in Trouver possible.
struct Objet {
    virtual ~Objet() = default;
};

struct Api : Objet {
    Configuration c;
};

// Carries no data: the existence of its handle is the whole state.
struct Reseau : Objet {};

struct Entree {
    std::int32_t sequence = 0;
    std::int32_t type = 0; // 1 message, 2 delivery report, 0 unreadable
    MessageRecu m;
};

// Refers to its Api by handle, looked up at each use, so a finalised Api is noticed and leaves no
// dangling pointer. The adresse member keeps alive the text that RSS_SMTP_ResolveFromAddr returns.
struct Session : Objet {
    std::int32_t api = 0;
    ClientSMTP smtp;
    ClientPOP3 pop3;
    std::string adresse;
    std::vector<Entree> boite;
};

// A copy of one mailbox entry, so it survives a new listing or the end of the session's own list.
struct EntreeBoite : Objet {
    std::int32_t type = 0, sequence = 0;
    std::string sujet;
};

struct Piece : Objet {
    std::string chemin, type, description;
    QString dossierLocal; // the folder the library made for a received part
};

// Serves both messages being built and messages received. The pieces member holds handles, not
// parts; a non-empty recues marks a received message, which then owns the parts behind those
// handles.
struct Message : Objet {
    std::int32_t api = 0;
    std::string date, de, sujet, enveloppe, enReponseA;
    std::vector<std::string> a;
    std::int32_t notification = 0;
    std::vector<std::int32_t> pieces;
    // The received parts not yet handed out (NthBody makes their files).
    QList<PieceMessage> recues;
    QString repertoirePieces;
};

struct Notification : Objet {
    std::string action;
};

struct Rapport : Objet {
    std::string enveloppe, a, de, type, enReponseA, action;
    std::vector<std::int32_t> notifications;
};

struct Etat {
    // Recursive because locked functions call others that lock again, as FixerChamp does with
    // Modifier.
    std::recursive_mutex verrou;
    std::map<std::int32_t, std::unique_ptr<Objet>> objets;
    std::int32_t prochain = 1;
    // The last failure, shared by all handles. Success does not clear it, except in
    // RSS_API_Initialize, so it means something only right after a call that failed.
    std::int32_t erreur = 0;
    // Counts attempts for the whole process; a new initialisation does not reset it.
    int loginsTentes = 0;
    int numeroPiece = 0;
    std::string version = "RSSMAIL simule 1.0 ";
};

// Never destroyed: a session left open at the exit is not closed behind
// the program's back once the mail module has gone.
Etat& E() {
    static Etat* e = new Etat;
    return *e;
}

// Takes ownership and returns the handle. All kinds draw on one counter, so a handle of one kind
// is not also a live handle of another.
std::int32_t Ajouter(std::unique_ptr<Objet> o) {
    Etat& e = E();
    const std::int32_t h = e.prochain++;
    if (e.prochain <= 0) e.prochain = 1;
    e.objets[h] = std::move(o);
    return h;
}

// Null for an unknown handle and also for one of another kind: a Piece handle asked for as a
// Message fails the cast.
template <class T> T* Trouver(std::int32_t h) {
    const auto i = E().objets.find(h);
    return i == E().objets.end() ? nullptr : dynamic_cast<T*>(i->second.get());
}

// Returns 0, the failure value of the calls that give a handle. Calls that give a status write
// "Echec(...), 1" instead, since 0 is their success.
std::int32_t Echec(std::int32_t numero) {
    E().erreur = numero;
    return 0;
}

// The C interface carries these texts in Latin-1, so characters outside it do not survive.
std::string Texte(const QString& t) {
    return t.toLatin1().toStdString();
}

QString DeTexte(const char* t) {
    return t ? QString::fromLatin1(t) : QString();
}

// A received part's file name: the last element of the name it claims,
// with nothing that could lead out of its folder.
QString NomSur(const QString& nom) {
    // Cuts at both kinds of separator, then turns each character other than ASCII letters, digits,
    // dot, hyphen and underscore into an underscore: "dossier/été 1.xml" becomes "_t__1.xml".
    QString n = nom.section(u'/', -1).section(u'\\', -1);
    for (QChar& c : n)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_') c = u'_';
    // Leading dots go, so ".." ends up empty and falls back to "piece.dat".
    while (n.startsWith(u'.'))
        n.remove(0, 1);
    n = n.left(100);
    return n.isEmpty() ? QStringLiteral("piece.dat") : n;
}

// The value of a field of a delivery-status part, up to the end of its line.
QString Champ(const QByteArray& texte, const char* cle) {
    // The key includes its colon and matches at the start of a line, whatever its case; the first
    // match wins. Trimming also removes the carriage return: "Action: failed" followed by CR gives
    // "failed".
    const QString t = QString::fromLatin1(texte);
    const QString c = QString::fromLatin1(cle);
    for (const QString& l : t.split(u'\n'))
        if (l.startsWith(c, Qt::CaseInsensitive)) return l.mid(c.size()).trimmed();
    return {};
}

QString Domaine(const QString& adresse) {
    const qsizetype k = adresse.lastIndexOf(u'@');
    return k < 0 ? QStringLiteral("localhost") : adresse.mid(k + 1);
}

// The lue flag tells a missing file from one with missing keys. A missing key gives an empty text
// or 0, which for the forced failures means none.
Configuration LireConfiguration(bool& lue) {
    Configuration c;
    const QString chemin = qEnvironmentVariable("CARVONEL_RSS_CONFIG");
    lue = !chemin.isEmpty() && QFileInfo(chemin).isFile();
    if (!lue) return c;
    const auto v = [&](const char* section, const char* cle) {
        return ini::valeur(chemin, QLatin1String(section), QLatin1String(cle)).value_or(QString());
    };
    c.smtp = v("Reseau", "ServeurSMTP");
    c.pop3 = v("Reseau", "ServeurPOP3");
    c.compte = v("Reseau", "Compte");
    c.motDePasse = v("Reseau", "MotDePasse");
    c.identifiant = v("Reseau", "Identifiant");
    c.identifiantBoite = v("Reseau", "IdentifiantBoite");
    c.adresse = v("Reseau", "Adresse");
    c.repertoirePieces = v("Reseau", "RepertoirePieces");
    if (c.repertoirePieces.isEmpty())
        c.repertoirePieces = QDir::tempPath() + QStringLiteral("/rssmail-pieces");
    c.echecInitialisation = v("Echecs", "Initialisation").toInt();
    c.echecReseau = v("Echecs", "Reseau").toInt();
    c.loginsRefuses = v("Echecs", "Login").toInt();
    c.echecAdresse = v("Echecs", "Adresse").toInt() != 0;
    c.echecEnvoi = v("Echecs", "Envoi").toInt() != 0;
    c.echecListe = v("Echecs", "ListeBoite").toInt() != 0;
    return c;
}

// "YYYYMMDDHHNNSS"; invalid (the mail module's now) for anything else.
QDateTime DateDuMessage(const QString& t) {
    // Positions 0 to 3 are the year, followed by two characters each for month, day, hour, minute
    // and second. An impossible month or day also gives an invalid date.
    const auto n = [&](int i, int l) { return t.mid(i, l).toInt(); };
    if (t.size() != 14) return {};
    return QDateTime(QDate(n(0, 4), n(4, 2), n(6, 2)), QTime(n(8, 2), n(10, 2), n(12, 2)));
}

// An empty text comes out as null. Otherwise the pointer leads into the stored string and lasts
// only until that string changes or its object goes.
const char* TexteOuNul(const std::string& t) {
    return t.empty() ? nullptr : t.c_str();
}

// Removes an object of any kind, so the exported functions check the kind with Trouver first.
std::int32_t Detruire(std::int32_t h) {
    return E().objets.erase(h) == 1 ? 0 : 1;
}

// A macro because the guard must live in the caller's scope: the lock is held until that scope
// ends.
#define VERROU std::lock_guard<std::recursive_mutex> verrou(E().verrou)

// A text member of an object by its handle: the text, or null (and the
// handle error when there is no such object).
template <class T> const char* LireChamp(std::int32_t h, std::string T::*champ) {
    // An empty member also gives null, but without setting the error. The lock ends on return
    // while the pointer still leads into the object, so the caller must copy the text before
    // changing or destroying it.
    VERROU;
    const T* o = Trouver<T>(h);
    return o ? TexteOuNul(o->*champ) : (Echec(kErreurHandle), nullptr);
}

// A change to an object by its handle: 0, or 1 with the handle error when
// there is no such object.
template <class T, class F> std::int32_t Modifier(std::int32_t h, F changer) {
    // The change runs under the lock, and only if the object exists.
    VERROU;
    T* o = Trouver<T>(h);
    if (!o) return Echec(kErreurHandle), 1;
    changer(*o);
    return 0;
}

template <class T> std::int32_t FixerChamp(std::int32_t h, const char* texte, std::string T::*champ) {
    VERROU;
    // Tested first because assigning a null pointer to a std::string is undefined. It is reported
    // with the handle error too.
    if (!texte) return Echec(kErreurHandle), 1;
    return Modifier<T>(h, [&](T& o) { o.*champ = texte; });
}

// A number member of an object by its handle, or 0 with the handle error.
template <class T> std::int32_t LireNombre(std::int32_t h, std::int32_t T::*champ) {
    // 0 may also be the stored value, such as the type of an unreadable entry.
    VERROU;
    const T* o = Trouver<T>(h);
    return o ? o->*champ : Echec(kErreurHandle);
}

} // namespace

// The exports that read or set one text member of an object.
#define RSS_LECTURE(fonction, T, champ)                                                                      \
    RSS_EXPORT const char* fonction(std::int32_t h) {                                                        \
        return LireChamp(h, &T::champ);                                                                      \
    }
// The object type comes from the member pointer, so a handle of another kind is refused. The
// generated function returns 0, or 1 on failure.
#define RSS_FIXATION(fonction, T, champ)                                                                     \
    RSS_EXPORT std::int32_t fonction(std::int32_t h, const char* texte) {                                    \
        return FixerChamp(h, texte, &T::champ);                                                              \
    }

// ---- API

RSS_EXPORT std::int32_t RSS_API_Initialize() {
    VERROU;
    bool lue = false;
    auto a = std::make_unique<Api>();
    a->c = LireConfiguration(lue);
    if (!lue) return Echec(kErreurInitialisation);
    // The configured number is passed on as it is: with Initialisation=7, RSS_GetErrno gives 7.
    if (a->c.echecInitialisation != 0) return Echec(a->c.echecInitialisation);
    E().erreur = 0;
    return Ajouter(std::move(a));
}

RSS_EXPORT std::int32_t RSS_API_Finalize(std::int32_t api) {
    VERROU;
    if (!Trouver<Api>(api)) return Echec(kErreurHandle), 1;
    // Removed before the scan, which would otherwise find this same Api and return before the
    // final clearing.
    Detruire(api);
    // The last API gone, whatever was left open goes with it; a session
    // not logged out drops its links without QUIT, so the entries it
    // deleted stay in the mailbox.
    for (const auto& [h, o] : E().objets)
        if (dynamic_cast<const Api*>(o.get())) return 0;
    // Empties the map but not the counter, so handles from before stay unknown to a later
    // initialisation.
    E().objets.clear();
    return 0;
}

// Needs no lock: the text is never changed and its holder is never destroyed, so the pointer lasts
// as long as the process.
RSS_EXPORT const char* RSS_API_GetVersion() {
    return E().version.c_str();
}

// Ignores its argument: there is one error for the whole process, not one per handle or thread.
RSS_EXPORT std::int32_t RSS_GetErrno(std::int32_t) {
    VERROU;
    return E().erreur;
}

// ---- Network

RSS_EXPORT std::int32_t RSS_Network_Connect(std::int32_t api, std::int32_t) {
    VERROU;
    const Api* a = Trouver<Api>(api);
    if (!a) return Echec(kErreurHandle);
    if (a->c.echecReseau != 0) return Echec(a->c.echecReseau);
    // Opens no link. The mail servers are contacted only in RSS_SMTP_Login.
    return Ajouter(std::make_unique<Reseau>());
}

RSS_EXPORT std::int32_t RSS_Network_Disconnect(std::int32_t reseau) {
    VERROU;
    // Checks the kind, so that a session or message handle passed by mistake is not destroyed
    // here.
    if (!Trouver<Reseau>(reseau)) return Echec(kErreurHandle), 1;
    return Detruire(reseau);
}

// ---- SMTP session

RSS_EXPORT std::int32_t RSS_SMTP_Login(std::int32_t api, const char* identifiant) {
    VERROU;
    const Api* a = Trouver<Api>(api);
    if (!a) return Echec(kErreurHandle);
    const Configuration& c = a->c;
    // Compares first, then counts: with Login=2, attempts 0 and 1 are refused and the third
    // passes. Every attempt that reaches this line counts, even one that fails further on.
    if (E().loginsTentes++ < c.loginsRefuses) return Echec(kErreurIdentifiant);
    // With no identifier configured, any is accepted.
    if (!c.identifiant.isEmpty() && DeTexte(identifiant) != c.identifiant) return Echec(kErreurIdentifiant);
    auto s = std::make_unique<Session>();
    s->api = api;
    // One session needs both links, SMTP to send and POP3 to read. If POP3 fails after SMTP
    // succeeded, the SMTP link is closed before the error returns.
    if (!s->smtp.connecter(c.smtp, Domaine(c.adresse)) ||
        !s->pop3.connecter(c.pop3, c.compte, c.motDePasse)) {
        s->smtp.quitter();
        return Echec(kErreurServeur);
    }
    return Ajouter(std::move(s));
}

RSS_EXPORT std::int32_t RSS_SMTP_Logout(std::int32_t session) {
    VERROU;
    Session* s = Trouver<Session>(session);
    if (!s) return Echec(kErreurHandle), 1;
    // Both links are closed before the object goes. The results are not examined, so the handle is
    // freed in any case.
    s->smtp.quitter();
    // The entries deleted during the session go at this QUIT.
    s->pop3.quitter();
    return Detruire(session);
}

RSS_EXPORT const char* RSS_SMTP_ResolveFromAddr(std::int32_t session, const char* cle) {
    VERROU;
    Session* s = Trouver<Session>(session);
    // Null when the session is unknown as well as when its Api is gone, so the single test of a
    // covers both. RSS_SMTP_SendMail and RSS_SMTP_ListInBox do the same.
    const Api* a = s ? Trouver<Api>(s->api) : nullptr;
    if (!a) return Echec(kErreurHandle), nullptr;
    const QString k = DeTexte(cle);
    // The key reads "IDPS=" plus a mailbox identifier: for "IDPS=123", mid(5) gives "123", which
    // must equal the configured one. If none is configured, any identifier passes.
    if (a->c.echecAdresse || !k.startsWith(u"IDPS=") || a->c.adresse.isEmpty() ||
        (!a->c.identifiantBoite.isEmpty() && k.mid(5) != a->c.identifiantBoite))
        return Echec(kErreurIdentifiant), nullptr;
    // Stored in the session so that the returned pointer outlives this call, until the next
    // resolution or the logout.
    s->adresse = Texte(a->c.adresse);
    return s->adresse.c_str();
}

RSS_EXPORT std::int32_t RSS_SMTP_SendMail(std::int32_t session, std::int32_t message) {
    VERROU;
    Session* s = Trouver<Session>(session);
    const Message* m = Trouver<Message>(message);
    const Api* a = s ? Trouver<Api>(s->api) : nullptr;
    if (!a || !m) return Echec(kErreurHandle), 1;
    // The message holds only a handle, so a part destroyed since RSS_Message_AddBody is found
    // missing here and the sending fails.
    const Piece* p = m->pieces.empty() ? nullptr : Trouver<Piece>(m->pieces.front());
    // A part, a recipient and a sender are required. The first part and the first recipient are
    // the ones sent; subject, date and envelope identifier may stay empty.
    if (a->c.echecEnvoi || !p || m->a.empty() || m->de.empty()) return Echec(kErreurEnvoi), 1;
    // The path is in the system's local encoding, unlike the other texts, which are Latin-1.
    // RSS_Message_NthBody stores its paths the same way.
    QFile f(QString::fromLocal8Bit(p->chemin.c_str()));
    if (!f.open(QIODevice::ReadOnly)) return Echec(kErreurEnvoi), 1;
    MessageLot l;
    l.de = QString::fromLatin1(m->de.c_str());
    l.a = QString::fromLatin1(m->a.front().c_str());
    l.sujet = QString::fromLatin1(m->sujet.c_str());
    l.fichier = f.readAll();
    l.nomFichier = QFileInfo(f.fileName()).fileName();
    l.description = QString::fromLatin1(p->description.c_str());
    l.typePiece = QString::fromLatin1(p->type.c_str());
    l.domaineMessageId = Domaine(l.de);
    l.date = DateDuMessage(QString::fromLatin1(m->date.c_str()));
    ClientSMTP::Notification n;
    n.demandee = m->notification != 0;
    // Any non-zero value asks for a notification, and bit 2 adds the success report: 1 gives
    // demandee alone, 3 gives both, 0 neither.
    n.succes = (m->notification & 2) != 0;
    n.enveloppe = QString::fromLatin1(m->enveloppe.c_str());
    if (!s->smtp.envoyer(l.de, l.a, messagerie::ConstruireMessageLot(l), n)) return Echec(kErreurEnvoi), 1;
    return 0;
}

RSS_EXPORT std::int32_t RSS_SMTP_ListInBox(std::int32_t session) {
    VERROU;
    Session* s = Trouver<Session>(session);
    const Api* a = s ? Trouver<Api>(s->api) : nullptr;
    if (!a) return Echec(kErreurHandle), 1;
    if (a->c.echecListe) return Echec(kErreurReception), 1;
    // A negative count is a failure; 0 is simply an empty mailbox.
    const std::int32_t n = s->pop3.nombre();
    if (n < 0) return Echec(kErreurReception), 1;
    // Cleared only once the count is known, so a failed listing keeps the previous entries.
    s->boite.clear();
    for (std::int32_t i = 1; i <= n; ++i) {
        Entree e;
        // Numbered from 1 like POP3 messages, so the same number serves for lire and effacer. An
        // unreadable message keeps its place with type 0, which keeps positions and numbers in
        // step.
        e.sequence = i;
        // The whole message is downloaded and parsed here; the later fetch calls work from memory.
        if (const auto brut = s->pop3.lire(i)) {
            e.m = messagerie::LireMessage(*brut);
            e.type = e.m.rapportRemise ? 2 : 1;
        }
        s->boite.push_back(std::move(e));
    }
    return 0;
}

RSS_EXPORT std::int32_t RSS_SMTP_FetchInBoxEntry(std::int32_t session, std::int32_t n) {
    VERROU;
    const Session* s = Trouver<Session>(session);
    if (!s) return Echec(kErreurHandle);
    // Past the end gives 0 without setting an error, so a caller can count up from 1 until it
    // receives 0.
    if (n < 1 || static_cast<std::size_t>(n) > s->boite.size()) return 0;
    const Entree& e = s->boite.at(static_cast<std::size_t>(n - 1));
    auto x = std::make_unique<EntreeBoite>();
    x->type = e.type;
    x->sequence = e.sequence;
    x->sujet = Texte(e.m.sujet);
    // The caller owns the new object and frees it with RSS_MBEntry_Destroy.
    return Ajouter(std::move(x));
}

namespace {

// Accepts a null session so that callers can pass on the result of Trouver untested. The pointer
// leads into the session's list and dies at the next RSS_SMTP_ListInBox.
const Entree* EntreeDe(const Session* s, std::int32_t sequence) {
    if (!s) return nullptr;
    for (const Entree& e : s->boite)
        if (e.sequence == sequence) return &e;
    return nullptr;
}

} // namespace

RSS_EXPORT std::int32_t RSS_SMTP_FetchMessage(std::int32_t session, std::int32_t sequence) {
    VERROU;
    const Session* s = Trouver<Session>(session);
    const Entree* e = EntreeDe(s, sequence);
    const Api* a = s ? Trouver<Api>(s->api) : nullptr;
    // Only a type 1 entry is a message; reports go through RSS_SMTP_FetchReport. An unknown
    // session gives the reception error here, not the handle error.
    if (!e || !a || e->type != 1) return Echec(kErreurReception);
    auto m = std::make_unique<Message>();
    m->api = s->api;
    m->de = Texte(e->m.expediteur);
    m->a = {Texte(e->m.destinataire)};
    m->sujet = Texte(e->m.sujet);
    m->enReponseA = Texte(e->m.inReplyTo);
    // The parts are only copied in memory. Their files are written when RSS_Message_NthBody asks
    // for them, and the folder is copied too so that this needs no Api.
    m->recues = e->m.pieces;
    m->repertoirePieces = a->c.repertoirePieces;
    return Ajouter(std::move(m));
}

RSS_EXPORT std::int32_t RSS_SMTP_FetchReport(std::int32_t session, std::int32_t sequence) {
    VERROU;
    const Entree* e = EntreeDe(Trouver<Session>(session), sequence);
    if (!e || e->type != 2) return Echec(kErreurReception);
    auto r = std::make_unique<Rapport>();
    r->de = Texte(e->m.expediteur);
    r->a = Texte(e->m.destinataire);
    r->type = Texte(e->m.typeContenu);
    r->enReponseA = Texte(e->m.inReplyTo);
    // Only delivery-status parts carry the two fields; if there are several, the last one counts.
    // A missing field stays empty and is read back as null.
    for (const PieceMessage& p : e->m.pieces) {
        if (p.typeContenu.compare(u"message/delivery-status", Qt::CaseInsensitive) != 0) continue;
        r->enveloppe = Texte(Champ(p.contenu, "Original-Envelope-ID:"));
        r->action = Texte(Champ(p.contenu, "Action:"));
    }
    return Ajouter(std::move(r));
}

RSS_EXPORT std::int32_t RSS_SMTP_Delete(std::int32_t session, std::int32_t sequence) {
    VERROU;
    Session* s = Trouver<Session>(session);
    // Accepts only numbers from the last listing, so RSS_SMTP_ListInBox must come first. The entry
    // stays in the session's list, where it can still be fetched.
    if (!EntreeDe(s, sequence)) return Echec(kErreurHandle), 1;
    return s->pop3.effacer(sequence) ? 0 : (Echec(kErreurReception), 1);
}

// ---- Mailbox entries

RSS_EXPORT std::int32_t RSS_MBEntry_GetType(std::int32_t entree) {
    return LireNombre(entree, &EntreeBoite::type);
}

RSS_EXPORT std::int32_t RSS_MBEntry_GetSeqNum(std::int32_t entree) {
    return LireNombre(entree, &EntreeBoite::sequence);
}

RSS_LECTURE(RSS_MBEntry_GetSubject, EntreeBoite, sujet)

RSS_EXPORT std::int32_t RSS_MBEntry_Destroy(std::int32_t entree) {
    VERROU;
    // Returns 1 for an unknown handle without setting the error, as do the destroy calls for
    // messages, body parts and reports.
    return Trouver<EntreeBoite>(entree) ? Detruire(entree) : 1;
}

// ---- Messages

RSS_EXPORT std::int32_t RSS_Message_New(std::int32_t api) {
    VERROU;
    if (!Trouver<Api>(api)) return Echec(kErreurHandle);
    auto m = std::make_unique<Message>();
    m->api = api;
    return Ajouter(std::move(m));
}

// The text is stored unchecked; its format matters only in RSS_SMTP_SendMail.
RSS_FIXATION(RSS_Message_SetDate, Message, date)
RSS_FIXATION(RSS_Message_SetFromAddr, Message, de)
RSS_FIXATION(RSS_Message_SetSubject, Message, sujet)
RSS_FIXATION(RSS_Message_SetEnvelopeID, Message, enveloppe)

RSS_EXPORT std::int32_t RSS_Message_AddToAddr(std::int32_t message, const char* texte) {
    VERROU;
    if (!texte) return Echec(kErreurHandle), 1;
    return Modifier<Message>(message, [&](Message& m) { m.a.emplace_back(texte); });
}

RSS_EXPORT std::int32_t RSS_Message_SetNotifReq(std::int32_t message, std::int32_t demande) {
    return Modifier<Message>(message, [&](Message& m) { m.notification = demande; });
}

RSS_EXPORT std::int32_t RSS_Message_AddBody(std::int32_t message, std::int32_t piece) {
    VERROU;
    // Stores the handle and takes no ownership: the part must live until the message is sent, and
    // the caller frees it.
    if (!Trouver<Piece>(piece)) return Echec(kErreurHandle), 1;
    return Modifier<Message>(message, [&](Message& m) { m.pieces.push_back(piece); });
}

RSS_EXPORT const char* RSS_Message_NthToAddr(std::int32_t message, std::int32_t n) {
    VERROU;
    const Message* m = Trouver<Message>(message);
    // Counts from 1. Unlike a body number past the end, an address number out of range sets the
    // handle error.
    if (!m || n < 1 || static_cast<std::size_t>(n) > m->a.size()) return Echec(kErreurHandle), nullptr;
    return TexteOuNul(m->a.at(static_cast<std::size_t>(n - 1)));
}

RSS_LECTURE(RSS_Message_GetFromAddr, Message, de)
RSS_LECTURE(RSS_Message_GetInReplyTo, Message, enReponseA)

RSS_EXPORT std::int32_t RSS_Message_NthBody(std::int32_t message, std::int32_t n) {
    VERROU;
    Message* m = Trouver<Message>(message);
    if (!m) return Echec(kErreurHandle);
    if (n < 1) return 0;
    const auto k = static_cast<std::size_t>(n - 1);
    // A part already handed out keeps its handle, so asking again writes no second file.
    if (k < m->pieces.size()) return m->pieces.at(k);
    // Past the last received part gives 0 without an error, which ends a caller's loop. A built
    // message has no received parts and stops here too.
    if (n > m->recues.size()) return 0;
    // The parts before n are handed out first, in order.
    while (m->pieces.size() <= k) {
        // The number of parts handed out is the index of the next one: asking first for n = 3
        // makes parts 0, 1 and 2 in this loop.
        const PieceMessage& r = m->recues.at(static_cast<qsizetype>(m->pieces.size()));
        auto p = std::make_unique<Piece>();
        p->type = Texte(r.typeContenu);
        p->description = Texte(r.description);
        // Each received part in a folder of its own: two parts of the same
        // name never meet. An empty part has no file.
        if (!r.contenu.isEmpty()) {
            // Process number and counter, for example "4321-7": the first separates programs
            // running together, the second the parts of one program.
            const QString dossier = m->repertoirePieces + u'/' +
                                    QString::number(QCoreApplication::applicationPid()) + u'-' +
                                    QString::number(++E().numeroPiece);
            const QString chemin = dossier + u'/' + NomSur(r.nom);
            QSaveFile f(chemin);
            // The order matters: the folder must exist before the file is opened, and the path is
            // recorded only after the commit. If a step fails, the part still takes its place,
            // with no path, so the numbering holds.
            if (QDir().mkpath(dossier) && f.open(QIODevice::WriteOnly) &&
                f.write(r.contenu) == r.contenu.size() && f.commit()) {
                p->chemin = chemin.toLocal8Bit().toStdString();
                p->dossierLocal = dossier;
            }
        }
        // Adding to the map does not move the message, so m remains valid.
        m->pieces.push_back(Ajouter(std::move(p)));
    }
    return m->pieces.at(k);
}

namespace {

void DetruirePiece(std::int32_t h) {
    if (Piece* p = Trouver<Piece>(h)) {
        // The part's file is the caller's to keep or remove; only an empty
        // folder of the library goes.
        if (!p->dossierLocal.isEmpty()) QDir().rmdir(p->dossierLocal);
        // Ends the life of p, so its folder has to be dealt with before this.
        Detruire(h);
    }
}

} // namespace

RSS_EXPORT std::int32_t RSS_Message_Destroy(std::int32_t message) {
    VERROU;
    Message* m = Trouver<Message>(message);
    if (!m) return 1;
    // A received message owns the parts it handed out; a built one leaves
    // them to RSS_BodyPart_Destroy.
    if (!m->recues.isEmpty())
        for (const std::int32_t p : m->pieces)
            DetruirePiece(p);
    return Detruire(message);
}

// ---- Body parts

RSS_EXPORT std::int32_t RSS_BodyPart_New(std::int32_t api) {
    VERROU;
    if (!Trouver<Api>(api)) return Echec(kErreurHandle);
    return Ajouter(std::make_unique<Piece>());
}

// The path is only recorded; the file is opened when the message is sent.
RSS_FIXATION(RSS_BodyPart_SetPathName, Piece, chemin)
RSS_FIXATION(RSS_BodyPart_SetCntType, Piece, type)
RSS_FIXATION(RSS_BodyPart_SetCntDesc, Piece, description)
RSS_LECTURE(RSS_BodyPart_GetPathName, Piece, chemin)
RSS_LECTURE(RSS_BodyPart_GetCntType, Piece, type)
RSS_LECTURE(RSS_BodyPart_GetCntDesc, Piece, description)

RSS_EXPORT std::int32_t RSS_BodyPart_Destroy(std::int32_t piece) {
    VERROU;
    if (!Trouver<Piece>(piece)) return 1;
    // A part a received message handed out stays until that message goes.
    for (const auto& [h, o] : E().objets)
        if (const auto* m = dynamic_cast<const Message*>(o.get()); m && !m->recues.isEmpty())
            for (const std::int32_t p : m->pieces)
                if (p == piece) return 0;
    // A part held by a received message has already returned 0 above without being freed, so
    // callers can destroy any part without knowing where it came from.
    DetruirePiece(piece);
    return 0;
}

// ---- Delivery reports

RSS_LECTURE(RSS_Report_GetMsgEnvID, Rapport, enveloppe)
RSS_LECTURE(RSS_Report_GetToAddr, Rapport, a)
RSS_LECTURE(RSS_Report_GetFromAddr, Rapport, de)
RSS_LECTURE(RSS_Report_GetCntType, Rapport, type)
RSS_LECTURE(RSS_Report_GetInReplyTo, Rapport, enReponseA)

RSS_EXPORT std::int32_t RSS_Report_NthNotif(std::int32_t rapport, std::int32_t n) {
    VERROU;
    Rapport* r = Trouver<Rapport>(rapport);
    if (!r) return Echec(kErreurHandle);
    // One notification per report: the first recipient's.
    if (n != 1 || r->action.empty()) return 0;
    // Each call makes a new object with its own handle, even for the same notification; all of
    // them last until the report is destroyed.
    auto x = std::make_unique<Notification>();
    x->action = r->action;
    const std::int32_t h = Ajouter(std::move(x));
    // The report owns its notifications (they have no destroy call).
    r->notifications.push_back(h);
    return h;
}

RSS_EXPORT std::int32_t RSS_Report_Destroy(std::int32_t rapport) {
    VERROU;
    const Rapport* r = Trouver<Rapport>(rapport);
    if (!r) return 1;
    // Freed first, because their handles are listed only in the report.
    for (const std::int32_t n : r->notifications)
        Detruire(n);
    return Detruire(rapport);
}

// Does not give null for a live notification, since RSS_Report_NthNotif makes none from an empty
// action. The text must be copied before the report goes.
RSS_LECTURE(RSS_Notif_GetAction, Notification, action)
