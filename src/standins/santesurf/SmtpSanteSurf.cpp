// The stand-in of the SanteSurf mailer component: its seven members as C
// functions, texts passed by reference as 256-byte NUL-terminated buffers
// (Windows-1252). It speaks SMTP and POP3 to the mail servers its folder
// names, building and reading MIME with the program's mail module. Its
// folder (CARVONEL_SMTP_SANTESURF) holds what the component keeps:
//   messagerie.ini  ServeurSMTP=, ServeurPOP3= ("host" or "host:port")
//   reglages/<identification>.ini  the stored settings (mode 0600)
//   pannes  member names, one a line, that fail (Init, Login, Envoyer,
//     Acceptation)
//   the trace file
// Without the folder nothing is stored, sent or fetched (docs/santesurf.md).
#include "foundation/Cp1252.h"
#include "platform/messagerie/ClientsMessagerie.h"
#include "platform/messagerie/Mime.h"
#include "platform/messagerie/Module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#define SANTESURF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr qsizetype kTaille = 256;

// The mailbox session Login opens and Logout closes: the sends and the
// acceptance go through the mailbox it names.
struct Boite {
    QString identification, login, motPasse;
};

std::optional<Boite>& SessionOuverte() {
    static std::optional<Boite> b;
    return b;
}

QString Dossier() {
    QString s = qEnvironmentVariable("CARVONEL_SMTP_SANTESURF");
    if (!s.isEmpty() && !s.endsWith(u'/')) s += u'/';
    return s;
}

QStringList Lignes(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString& x : l)
        if (x.endsWith(u'\r')) x.chop(1);
    return l;
}

bool EnPanne(const QString& membre) {
    if (Dossier().isEmpty()) return true;
    return Lignes(Dossier() + QStringLiteral("pannes")).contains(membre);
}

// The value of "cle=" in a file of the folder; empty when absent.
QString Cle(const QString& fichier, const QString& cle) {
    for (const QString& l : Lignes(fichier))
        if (l.startsWith(cle + u'=')) return l.mid(cle.size() + 1);
    return {};
}

QString Texte(const char* t) {
    return t ? cp1252::decoder(QByteArray(t, static_cast<qsizetype>(strnlen(t, kTaille)))) : QString();
}

void Remplir(char* tampon, const QString& texte) {
    if (!tampon) return;
    const QByteArray o = cp1252::encoder(texte).left(kTaille - 1);
    std::memcpy(tampon, o.constData(), static_cast<size_t>(o.size()));
    tampon[o.size()] = '\0';
}

// An identification is digits only: it names a file of the component.
bool Identification(const QString& id) {
    return !id.isEmpty() && id.size() <= 20 &&
           std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString CheminReglages(const QString& id) {
    return Dossier() + QStringLiteral("reglages/") + id + QStringLiteral(".ini");
}

QString Serveur(const char* cle) {
    return Cle(Dossier() + QStringLiteral("messagerie.ini"), QLatin1String(cle)).trimmed();
}

QString Domaine(const QString& adresse) {
    const qsizetype k = adresse.lastIndexOf(u'@');
    return k < 0 ? QStringLiteral("localhost") : adresse.mid(k + 1);
}

bool OuvrirPOP3(ClientPOP3& pop3, const Boite& b) {
    return messagerie::ErreurModule().isEmpty() && !Serveur("ServeurPOP3").isEmpty() &&
           pop3.connecter(Serveur("ServeurPOP3"), b.login, b.motPasse);
}

// Where a received entry goes: ARL, RSP, MDS and VIR by the description of
// its first described part, ANR for a delivery report; empty: left on the
// server, it is none of the mailer's.
QString Genre(const MessageRecu& m, const PieceMessage*& piece) {
    piece = nullptr;
    if (m.rapportRemise) return QStringLiteral("ANR");
    for (const PieceMessage& p : m.pieces) {
        if (p.description.isEmpty()) continue;
        piece = &p;
        const QString d = p.description.toUpper();
        for (const char* g : {"ARL", "RSP", "VIR"})
            if (d.startsWith(QLatin1String(g))) return QLatin1String(g);
        if (d.startsWith(u"SERVICE")) return QStringLiteral("MDS");
        return {};
    }
    return {};
}

// A delivery report as the analysis reads it: its status part, then the
// headers of the message it reports on.
QByteArray ContenuRapport(const MessageRecu& m) {
    QByteArray etat, entetes;
    for (const PieceMessage& p : m.pieces) {
        if (p.typeContenu.compare(u"message/delivery-status", Qt::CaseInsensitive) == 0)
            etat += p.contenu;
        else if (p.typeContenu.compare(u"text/rfc822-headers", Qt::CaseInsensitive) == 0 ||
                 p.typeContenu.compare(u"message/rfc822", Qt::CaseInsensitive) == 0)
            entetes += p.contenu;
    }
    return etat + "\r\n" + entetes;
}

// A header value on one line: a folded or forged value cannot add a line
// the analysis would read as another header.
QString SurUneLigne(QString v) {
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    return v.trimmed();
}

bool Ecrire(const QString& chemin, const QByteArray& octets) {
    QSaveFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size() && f.commit();
}

// The next name of a kind's folder: after the last one there, so that the
// names' order stays the mailbox's.
QString NomSuivant(const QDir& d, const QString& genre) {
    int n = 0;
    for (const QString& e : d.entryList({genre + u'*'}, QDir::Files | QDir::System | QDir::Hidden))
        n = std::max(n, e.mid(genre.size()).toInt());
    return genre + QString::number(n + 1).rightJustified(5, u'0');
}

enum class Depot { Ecrit, Ignore, Echec };

// The entry written as a return beside its "E_" header. Anything but
// Ecrit leaves it on the server.
Depot Deposer(const QString& racine, const MessageRecu& m) {
    const PieceMessage* piece = nullptr;
    const QString genre = Genre(m, piece);
    if (genre.isEmpty()) return Depot::Ignore;
    const QDir d(racine + genre);
    if (!QDir().mkpath(d.path())) return Depot::Echec;
    const QString nom = NomSuivant(d, genre);
    const QByteArray contenu = genre == u"ANR" ? ContenuRapport(m) : piece->contenu;
    QString entete;
    const auto ligne = [&](const char* cle, const QString& v) {
        entete += QLatin1String(cle) + QStringLiteral(": ") + SurUneLigne(v) + QStringLiteral("\r\n");
    };
    ligne("From", m.expediteur);
    ligne("To", m.destinataire);
    ligne("Subject", m.sujet);
    ligne("Content-Type", piece ? piece->typeContenu : m.typeContenu);
    ligne("Content-Description", piece ? piece->description : QString());
    ligne("In-Reply-To", m.inReplyTo);
    // The header first: a return seen without it would lose its trace.
    if (!Ecrire(d.filePath(QStringLiteral("E_") + nom), cp1252::encoder(entete))) return Depot::Echec;
    if (Ecrire(d.filePath(nom), contenu)) return Depot::Ecrit;
    QFile::remove(d.filePath(QStringLiteral("E_") + nom));
    return Depot::Echec;
}

} // namespace

SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Init(const char* identification, char* login, char* motPasse,
                                                   char* connexion, std::int32_t* drapeau,
                                                   std::int32_t ecrire, const char* /*repEchange*/) {
    if (drapeau) *drapeau = 0;
    const QString id = Texte(identification);
    if (EnPanne(QStringLiteral("Init")) || !Identification(id)) return 0;
    const QString chemin = CheminReglages(id);
    if (!ecrire) {
        if (!QFileInfo::exists(chemin)) return 0;
        Remplir(login, Cle(chemin, QStringLiteral("Login")));
        Remplir(motPasse, Cle(chemin, QStringLiteral("MotDePasse")));
        Remplir(connexion, Cle(chemin, QStringLiteral("Connexion")));
        return 1;
    }
    const QString l = Texte(login), m = Texte(motPasse), c = Texte(connexion);
    for (const QString& t : {l, m, c})
        if (t.contains(u'\r') || t.contains(u'\n')) return 0;
    if (!QDir().mkpath(Dossier() + QStringLiteral("reglages"))) return 0;
    // Readable by its owner only from its first byte: it holds a password.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) return 0;
    const QByteArray texte = (QStringLiteral("Login=") + l + QStringLiteral("\nMotDePasse=") + m +
                              QStringLiteral("\nConnexion=") + c + u'\n')
                                 .toUtf8();
    return f.write(texte) == texte.size() && f.commit() ? 1 : 0;
}

SANTESURF_EXPORT void SanteSurf_Trans_Trace(const char* fichier) {
    const QString nom = Texte(fichier);
    if (Dossier().isEmpty() || nom.isEmpty() || nom.contains(u'/') || nom.startsWith(u'.')) return;
    QFile f(Dossier() + nom);
    if (f.open(QIODevice::Append)) f.write("Trace\n");
}

SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Login(const char* identification, const char* /*code*/,
                                                    const char* /*repEchange*/) {
    SessionOuverte().reset();
    const QString id = Texte(identification);
    if (EnPanne(QStringLiteral("Login")) || !Identification(id)) return 0;
    const Boite b{id, Cle(CheminReglages(id), QStringLiteral("Login")),
                  Cle(CheminReglages(id), QStringLiteral("MotDePasse"))};
    if (b.login.isEmpty()) return 0;
    // The mailbox answers with these credentials: the session is open.
    ClientPOP3 pop3;
    if (!OuvrirPOP3(pop3, b)) return 0;
    pop3.quitter();
    SessionOuverte() = b;
    return 1;
}

SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Envoyer(const char* destinataire, const char* chemin,
                                                      const char* mode, const char* sujet,
                                                      const char* /*repEchange*/) {
    const std::optional<Boite>& b = SessionOuverte();
    if (EnPanne(QStringLiteral("Envoyer")) || !b) return 0;
    const QString source = Texte(chemin);
    QFile f(source);
    if (!QFileInfo(source).isFile() || !f.open(QIODevice::ReadOnly)) return 0;
    MessageLot m;
    m.de = b->login;
    m.a = Texte(destinataire);
    m.sujet = Texte(sujet);
    m.fichier = f.readAll();
    f.close();
    m.nomFichier = QFileInfo(source).fileName();
    m.description = Texte(mode) == u"TEST" ? QStringLiteral("FSETEST/B2") : QStringLiteral("FSE/B2");
    m.domaineMessageId = Domaine(m.de);
    const QByteArray brut = messagerie::ConstruireMessageLot(m);
    if (brut.isEmpty() || Serveur("ServeurSMTP").isEmpty()) return 0;
    ClientSMTP smtp;
    if (!smtp.connecter(Serveur("ServeurSMTP"), Domaine(m.de))) return 0;
    // A failure comes back as a delivery report naming the message.
    const bool pris = smtp.envoyer(m.de, m.a, brut, {true, false, m.sujet});
    smtp.quitter();
    // Sent: the lot file leaves its folder.
    return pris && QFile::remove(source) ? 1 : 0;
}

SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Acceptation(char* t1, char* t2, char* t3, char* t4, char* t5,
                                                          const char* identification,
                                                          const char* repTeletrans,
                                                          const char* /*repEchange*/) {
    for (char* t : {t1, t2, t3, t4, t5})
        Remplir(t, QString());
    const std::optional<Boite>& b = SessionOuverte();
    const QString id = Texte(identification);
    QString rep = Texte(repTeletrans);
    if (EnPanne(QStringLiteral("Acceptation")) || !b || !Identification(id) || id.size() < 13 ||
        rep.isEmpty())
        return 0;
    if (!rep.endsWith(u'/')) rep += u'/';
    const QString racine = rep + id.mid(id.size() - 13, 9) + u'/';
    ClientPOP3 pop3;
    if (!OuvrirPOP3(pop3, *b)) return 0;
    const std::int32_t n = pop3.nombre();
    bool ok = n >= 0, echec = false;
    for (std::int32_t i = 1; ok && i <= n; ++i) {
        const std::optional<QByteArray> brut = pop3.lire(i);
        if (!brut) {
            ok = false;
            break;
        }
        // Removed from the server only once it is written whole; one that
        // cannot be fails the acceptance, the others are still fetched.
        switch (Deposer(racine, messagerie::LireMessage(*brut))) {
        case Depot::Ecrit:
            ok = pop3.effacer(i);
            break;
        case Depot::Echec:
            echec = true;
            break;
        case Depot::Ignore:
            break;
        }
    }
    // The server deletes the entries marked only at the logout.
    pop3.quitter();
    return ok && !echec ? 1 : 0;
}

SANTESURF_EXPORT void SanteSurf_Trans_Logout(const char* /*repEchange*/) {
    SessionOuverte().reset();
}

SANTESURF_EXPORT std::int32_t SanteSurf_Trans_Version(char* tampon) {
    Remplir(tampon, QStringLiteral("Smtp_SanteSurf 2.0 (Carvonel stand-in)"));
    return 1;
}
