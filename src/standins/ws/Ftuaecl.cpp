// The stand-in of FTUAECL (its interface in transmission/FTUAECL.h), built
// as libftuaecl.so with the program's mail clients: one session is an SMTP
// connection and a POP3 mailbox on the servers given at the opening; a
// downloaded message is a raw file the MIME module reads back. No dial-up
// exists here: only the local network opens. CARVONEL_FTUA_ECHEC forces a
// call's result (docs/reseau-ws.md).
#include "transmission/FTUAECL.h"
#include "foundation/Cp1252.h"
#include "platform/messagerie/ClientsMessagerie.h"
#include "platform/messagerie/Module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

// Opens mail sessions and parses downloaded messages behind a C interface. Sessions and parsed
// messages sit in two process-wide maps, and callers hold integer handles into them. One path
// opens a session, sends, downloads or deletes with it, then closes it; the other begins on a
// message file, extracts parts or reads a delivery report, then ends. Files join the two: the
// download writes each message beside a small file holding its server number, which deletion reads
// back. Calls return 0 on success and a negative code otherwise, and output buffers receive
// Windows-1252 text.
#define FTUA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The stand-in's own codes, beyond those the program has a text for.
constexpr std::int32_t kPasDeNumerotation = -60;
// Returned at opening when the messaging module reports an error. The text is not stored:
// FTUA_RASGetError asks the module for it again.
constexpr std::int32_t kModuleAbsent = -61;

struct Session {
    ClientSMTP smtp;
    ClientPOP3 pop3;
    QString expediteur;
};

// Keeps the parsed message in memory between the begin and end calls, so parts can be extracted
// without reading the message file again.
struct Traitement {
    MessageRecu message;
};

// A pointer taken from this map stays valid while other sessions open or close; only erasing its
// own entry in FTUA_RASClose destroys the session.
std::map<std::int32_t, std::unique_ptr<Session>>& Sessions() {
    static std::map<std::int32_t, std::unique_ptr<Session>> s;
    return s;
}

std::map<std::int32_t, Traitement>& Traitements() {
    static std::map<std::int32_t, Traitement> t;
    return t;
}

// Both maps draw from this one counter, so a session handle is not mistaken for a message handle:
// if the first session gets 1, a message begun next gets 2. Numbering starts at 1, leaving 0 as no
// handle.
std::int32_t Suivant() {
    static std::int32_t n = 0;
    return ++n;
}

// Null and empty text both come out empty, so callers that must tell them apart test the raw
// pointer first.
QString Texte(const char* c) {
    return c ? cp1252::decoder(QByteArray(c)) : QString();
}

// The size counts the final zero byte: with 4, "Bonjour" is written as "Bon" and a terminator.
// Windows-1252 uses one byte per character, so the cut cannot split one. A null buffer or a size
// of zero or less writes nothing.
void Ecrire(char* tampon, std::int32_t taille, const QString& texte) {
    if (!tampon || taille <= 0) return;
    const QByteArray o = cp1252::encoder(texte);
    const auto n = std::min<qsizetype>(o.size(), taille - 1);
    std::memcpy(tampon, o.constData(), static_cast<size_t>(n));
    tampon[n] = '\0';
}

// "Appel=code;Appel=code": the result a call is forced to give.
std::int32_t Force(const char* appel) {
    // With "SendMail=-47;CheckMail=-8", Force("CheckMail") gives -8. The first entry that matches
    // and holds a number wins; one whose value is not a number is passed over. Since callers test
    // for non-zero, forcing 0 is the same as forcing nothing.
    for (const QString& r : qEnvironmentVariable("CARVONEL_FTUA_ECHEC").split(u';', Qt::SkipEmptyParts)) {
        if (r.section(u'=', 0, 0).trimmed() != QLatin1String(appel)) continue;
        bool ok = false;
        const int code = r.section(u'=', 1).trimmed().toInt(&ok);
        if (ok) return code;
    }
    return 0;
}

Session* SessionDe(std::int32_t h) {
    const auto i = Sessions().find(h);
    return i == Sessions().end() ? nullptr : i->second.get();
}

// The text after `cle` (any case) up to the end of its line, trimmed.
QString Champ(const QString& texte, const QString& cle) {
    // The key is found anywhere in the text, not only at the start of a line; a caller that needs
    // a line start puts the newline in the key. Trimming also drops the carriage return of a CRLF
    // ending. A missing key gives an empty string.
    const qsizetype k = texte.indexOf(cle, 0, Qt::CaseInsensitive);
    if (k < 0) return {};
    const qsizetype debut = k + cle.size();
    qsizetype fin = texte.indexOf(u'\n', debut);
    if (fin < 0) fin = texte.size();
    return texte.mid(debut, fin - debut).trimmed();
}

// The prefix becomes the start of a file name, so a slash in it would place the files outside the
// directory the caller chose.
bool NomSimple(const QString& nom) {
    return !nom.isEmpty() && !nom.contains(u'/') && nom != u"." && nom != u"..";
}

} // namespace

FTUA_EXPORT std::int32_t FTUA_RASOpen(const char* entree, const char* serveurSMTP, const char* email,
                                      const char* serveurPOP3, const char* loginPOP3,
                                      const char* motPassePOP3, const char* code, std::int32_t* session,
                                      std::int32_t* connexionRas, std::int32_t) {
    if (const std::int32_t f = Force("RASOpen")) return f;
    if (!session || !connexionRas) return -6;
    if (!serveurSMTP || !*serveurSMTP) return -20;
    if (!serveurPOP3 || !*serveurPOP3) return -21;
    // Only the length is checked, exactly 11 bytes; the content is not used further.
    if (!code || std::strlen(code) != 11) return -22;
    if (!loginPOP3) return -24;
    if (!motPassePOP3) return -25;
    // Any non-null entry name, even an empty one, asks for dial-up and is refused before any
    // connection is tried.
    if (entree) return kPasDeNumerotation;
    if (!messagerie::ErreurModule().isEmpty()) return kModuleAbsent;
    auto s = std::make_unique<Session>();
    s->expediteur = Texte(email);
    const QString domaine = s->expediteur.section(u'@', 1).isEmpty() ? QStringLiteral("localhost")
                                                                     : s->expediteur.section(u'@', 1);
    if (!s->smtp.connecter(Texte(serveurSMTP), domaine)) return -45;
    // Both connections must succeed before a handle exists. If the mailbox fails, the SMTP side is
    // ended here, because the session is dropped on return and no later close could reach it.
    if (!s->pop3.connecter(Texte(serveurPOP3), Texte(loginPOP3), Texte(motPassePOP3))) {
        s->smtp.quitter();
        return -46;
    }
    const std::int32_t h = Suivant();
    Sessions()[h] = std::move(s);
    *session = h;
    *connexionRas = 0;
    return 0;
}

FTUA_EXPORT std::int32_t FTUA_SendMail(std::int32_t session, const char* destinataire, const char* sujet,
                                       const char* fichier, const char* typeContenu,
                                       const char* descriptionContenu, std::int32_t, std::int32_t) {
    if (const std::int32_t f = Force("SendMail")) return f;
    Session* s = SessionDe(session);
    if (!s) return -5;
    if (!destinataire || !*destinataire) return -10;
    if (!sujet) return -11;
    if (!typeContenu) return -12;
    if (!descriptionContenu) return -13;
    if (!fichier || !*fichier) return -18;
    const QString chemin = Texte(fichier);
    if (!QFileInfo::exists(chemin)) return -2;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return -3;
    MessageLot m;
    m.de = s->expediteur;
    m.a = Texte(destinataire);
    m.sujet = Texte(sujet);
    m.fichier = f.readAll();
    m.nomFichier = QFileInfo(chemin).fileName();
    m.description = Texte(descriptionContenu);
    m.typePiece = Texte(typeContenu);
    m.domaineMessageId = s->expediteur.section(u'@', 1);
    // The whole attachment is already in memory here; an empty result means no message could be
    // built, and nothing is sent.
    const QByteArray brut = messagerie::ConstruireMessageLot(m);
    if (brut.isEmpty()) return -53;
    if (s->smtp.envoyer(m.de, m.a, brut, {})) return 0;
    // Replies beginning with 55, such as 550 for an unavailable mailbox, are permanent refusals
    // and get their own code. Anything else, such as 421, is reported as a general sending
    // failure.
    return s->smtp.derniereReponse().startsWith(u"55") ? -37 : -47;
}

FTUA_EXPORT std::int32_t FTUA_RASClose(std::int32_t session, std::int32_t) {
    const auto i = Sessions().find(session);
    if (i == Sessions().end()) return -5;
    // The POP3 logout is what removes the messages marked for deletion.
    i->second->pop3.quitter();
    i->second->smtp.quitter();
    Sessions().erase(i);
    // Forced only after the real close, unlike the other calls: the session is gone even when a
    // failure is returned, and closing it again gives -5.
    if (const std::int32_t f = Force("RASClose")) return f;
    return 0;
}

FTUA_EXPORT std::int32_t FTUA_RASGetError(std::int32_t code, char* texte, std::int32_t taille, std::int32_t) {
    if (!texte || taille <= 0) return -23;
    switch (code) {
    case kPasDeNumerotation:
        Ecrire(
            texte, taille,
            QStringLiteral("Pas de connexion distante sur ce poste : choisir la Connexion par Réseau local"));
        return 0;
    case kModuleAbsent:
        Ecrire(texte, taille, messagerie::ErreurModule());
        return 0;
    // Only the two codes defined here have a text; for others the buffer is left untouched.
    default:
        return -32;
    }
}

FTUA_EXPORT std::int32_t FTUA_CheckMail(std::int32_t session, const char* repertoire, const char* prefixe,
                                        std::int32_t, std::int32_t, std::int32_t* nombre, std::int32_t) {
    if (const std::int32_t f = Force("CheckMail")) return f;
    Session* s = SessionDe(session);
    if (!s) return -5;
    if (!nombre) return -6;
    *nombre = 0;
    const QString p = Texte(prefixe);
    if (!NomSimple(p)) return -17;
    const QDir dir(Texte(repertoire));
    if (!repertoire || !*repertoire || !dir.exists()) return -8;
    const std::int32_t n = s->pop3.nombre();
    if (n < 0) return -47;
    // POP3 numbers messages from 1. Messages stay on the server: removing them takes a separate
    // FTUA_DeleteFromServer call for each.
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::optional<QByteArray> brut = s->pop3.lire(i);
        if (!brut) return -47;
        // Numbered on four digits so that the name order is the server's.
        const QString nom = p + QString::number(i).rightJustified(4, u'0');
        // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
        // leaves no partial file under the final name.
        QSaveFile t(dir.filePath(nom + QStringLiteral(".TXT")));
        QSaveFile id(dir.filePath(nom + QStringLiteral(".ID")));
        // With prefix "M", message 3 gives M0003.TXT and M0003.ID, the latter holding "3" and a
        // line ending.
        const QByteArray ref = QByteArray::number(i) + "\r\n";
        // The count moves only once both files are committed. If message 3 of 5 fails, the caller
        // gets -4 with a count of 2, and the first two pairs remain usable.
        if (!t.open(QIODevice::WriteOnly) || t.write(*brut) != brut->size() || !t.commit() ||
            !id.open(QIODevice::WriteOnly) || id.write(ref) != ref.size() || !id.commit())
            return -4;
        *nombre = i;
    }
    return 0;
}

// Parses a message file and keeps the result under a new handle, which FTUA_EndBodyPartProcess
// must release. The part count is 0 for a message that is neither multipart/mixed nor a delivery
// report; its body is then fetched as rank 0. The output buffers are written only after parsing
// succeeds.
FTUA_EXPORT std::int32_t FTUA_BeginBodyPartProcessEx(std::int32_t* traitement, const char* fichierMessage,
                                                     char* expediteur, std::int32_t tailleExpediteur,
                                                     char* sujet, std::int32_t tailleSujet,
                                                     char* destinataire, std::int32_t tailleDestinataire,
                                                     char* inReplyTo, std::int32_t tailleInReplyTo,
                                                     std::int32_t* nombreParties, std::int32_t) {
    if (const std::int32_t f = Force("BeginBodyPartProcessEx")) return f;
    if (!traitement || !nombreParties) return -6;
    if (!expediteur) return -14;
    if (!sujet) return -11;
    if (!destinataire) return -10;
    if (!inReplyTo) return -27;
    QFile f(Texte(fichierMessage));
    if (!f.exists()) return -2;
    // A message is never that large on a health network.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024) return -3;
    Traitement t{messagerie::LireMessage(f.readAll())};
    if (!t.message.lisible) return -53;
    Ecrire(expediteur, tailleExpediteur, t.message.expediteur);
    Ecrire(sujet, tailleSujet, t.message.sujet);
    Ecrire(destinataire, tailleDestinataire, t.message.destinataire);
    Ecrire(inReplyTo, tailleInReplyTo, t.message.inReplyTo);
    *nombreParties = t.message.multipartMixte || t.message.rapportRemise
                         ? static_cast<std::int32_t>(t.message.pieces.size())
                         : 0;
    const std::int32_t h = Suivant();
    Traitements()[h] = std::move(t);
    *traitement = h;
    return 0;
}

FTUA_EXPORT std::int32_t FTUA_BodyPartProcess(std::int32_t traitement, std::int32_t rang,
                                              const char* fichierSortie, char* typeContenu,
                                              char* descriptionContenu, std::int32_t) {
    if (const std::int32_t f = Force("BodyPartProcess")) return f;
    const auto i = Traitements().find(traitement);
    if (i == Traitements().end()) return -5;
    if (!typeContenu) return -12;
    if (!descriptionContenu) return -13;
    const QList<PieceMessage>& pieces = i->second.message.pieces;
    // Rank 0: the body of a single-part message.
    const qsizetype k = rang == 0 ? 0 : rang - 1;
    // Ranks 0 and 1 both reach the first part. With three parts, ranks 1 to 3 map to indexes 0 to
    // 2 and rank 4 is refused; a message with no parts refuses every rank.
    if (rang < 0 || k >= pieces.size()) return -30;
    const PieceMessage& p = pieces.at(k);
    QSaveFile out(Texte(fichierSortie));
    if (!fichierSortie || !*fichierSortie || !out.open(QIODevice::WriteOnly) ||
        out.write(p.contenu) != p.contenu.size() || !out.commit())
        return -4;
    // The interface passes no size for these buffers, so the caller must supply at least 256 bytes
    // for each.
    Ecrire(typeContenu, 256, p.typeContenu);
    Ecrire(descriptionContenu, 256, p.description);
    return 0;
}

FTUA_EXPORT std::int32_t FTUA_ReportProcess(std::int32_t traitement, char* sujetOriginal,
                                            char* destinataireOriginal, std::int32_t* action,
                                            std::int32_t* statut, char* texteStatut, std::int32_t) {
    if (const std::int32_t f = Force("ReportProcess")) return f;
    const auto i = Traitements().find(traitement);
    if (i == Traitements().end()) return -5;
    if (!sujetOriginal || !destinataireOriginal || !action || !statut || !texteStatut) return -6;
    const MessageRecu& m = i->second.message;
    if (!m.rapportRemise) return -58;
    QString etat, sujet;
    for (const PieceMessage& p : m.pieces) {
        // Latin-1 maps every byte to one character, so decoding cannot fail whatever the part
        // contains.
        const QString t = QString::fromLatin1(p.contenu);
        if (p.typeContenu.compare(u"message/delivery-status", Qt::CaseInsensitive) == 0)
            etat = t;
        else if (p.typeContenu.compare(u"text/rfc822-headers", Qt::CaseInsensitive) == 0 ||
                 p.typeContenu.compare(u"message/rfc822", Qt::CaseInsensitive) == 0)
            sujet = Champ(u'\n' + t, QStringLiteral("\nSubject:"));
    }
    // Without a delivery-status part there is nothing to report. A missing original subject is
    // tolerated and comes back empty.
    if (etat.isEmpty()) return -58;
    static const QStringList kActions = {QStringLiteral("failed"), QStringLiteral("delayed"),
                                         QStringLiteral("delivered"), QStringLiteral("relayed"),
                                         QStringLiteral("expanded")};
    // The action returned is the position in the list plus one: "failed" gives 1, "expanded" 5,
    // and an unknown or absent word 0, since indexOf then returns -1.
    const QString a = Champ(etat, QStringLiteral("Action:")).toLower();
    *action = static_cast<std::int32_t>(kActions.indexOf(a) + 1);
    const QString st = Champ(etat, QStringLiteral("Status:"));
    // The first digit carries the class: "5.1.1" gives 5. Anything but 2, 4 or 5 is returned as 0,
    // while the full status text still goes to the caller.
    const int classe = st.left(1).toInt();
    *statut = classe == 2 || classe == 4 || classe == 5 ? classe : 0;
    QString dest = Champ(etat, QStringLiteral("Final-Recipient:"));
    if (dest.contains(u';')) dest = dest.section(u';', 1).trimmed();
    Ecrire(sujetOriginal, 256, sujet);
    Ecrire(destinataireOriginal, 256, dest);
    Ecrire(texteStatut, 256, st);
    return 0;
}

FTUA_EXPORT std::int32_t FTUA_EndBodyPartProcess(std::int32_t traitement, std::int32_t) {
    // Ending the same handle twice gives -5 the second time, because erase then removes nothing.
    return Traitements().erase(traitement) == 1 ? 0 : -5;
}

FTUA_EXPORT std::int32_t FTUA_DeleteFromServer(std::int32_t session, const char* fichierId, std::int32_t,
                                               std::int32_t, std::int32_t) {
    if (const std::int32_t f = Force("DeleteFromServer")) return f;
    Session* s = SessionDe(session);
    if (!s) return -5;
    QFile f(Texte(fichierId));
    // The file should hold just one number and a line ending, so anything over 64 bytes is
    // rejected unread.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64) return -56;
    bool ok = false;
    const int n = f.readAll().trimmed().toInt(&ok);
    // The number is the message's position in the POP3 session that downloaded it, so deletion
    // belongs in that same session; another session may number its messages differently.
    if (!ok || n <= 0 || !s->pop3.effacer(n)) return -56;
    return 0;
}
