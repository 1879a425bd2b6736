// serveur_monetique --port N --dossier D
//
// The tests' card-terminal server (never installed): the peer of the
// terminal server's library stand-in (src/standins/terminals/wim). It
// listens on 127.0.0.1:N (0: a free port), writes its process number into
// D/serveur.pid and its port into D/serveur.port once it listens, and stops
// on SIGTERM. Each workstation runs one operation at a time, played from
// the scenario of D/scenario.ini (read again at each request): sections
// [Poste.<p>.<k>] for the k-th request of workstation p, else [Poste.<p>],
// else [Defaut]. It writes its tickets into D/tickets/ and logs every
// request as received (D/requetes.log) and every key (D/touches.log).
// It also plays the terminal that the ACBSante control's stand-in
// (src/standins/terminals/acbsante) opens a session with: "SESSION",
// "DEBIT centimes devise" answered by event lines and a result, "FIN", the
// n-th debit played from [Terminal.n] (the last one given repeats) and
// every line logged into D/terminal.log, each result once sent into
// D/resultats-terminal.log. docs/terminaux.md lists the scenario keys.
#include "foundation/Cp1252.h"
#include "platform/sys/FichierIni.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Set once by main, as an absolute path without a final slash, before the server listens. The code
// below adds the slash itself when it builds a path.
QString gDossier;

QByteArray horodatage() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
}

// Opens and closes the file at each call, so a line is in the file when the call returns and
// another process can read it at once. A file that cannot be opened loses the line without
// stopping the server.
void journaliser(const char* fichier, const QByteArray& ligne) {
    QFile f(gDossier + u'/' + QLatin1String(fichier));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(horodatage() + '\t' + ligne + '\n');
}

// --- The line protocol's percent-encoding --------------------------------

bool estSur(char c) {
    // Space and '%' must stay out of this set: the first separates the fields of a line, the
    // second starts an escape.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '_' || c == '.' || c == ':' || c == '/';
}

QByteArray encoder(const QByteArray& t) {
    // An empty field still needs a mark, or the line would lose a field when split at spaces. A
    // lone "%" cannot be mistaken for a text, since a real percent sign is sent as %25.
    if (t.isEmpty()) return "%";
    QByteArray r;
    // Bytes, not characters, are escaped: "A B" gives A%20B and the byte 0xE9 gives %E9. The cast
    // to unsigned char keeps bytes above 0x7F from being taken as negative numbers.
    for (const char c : t) {
        if (estSur(c))
            r += c;
        else
            r += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
    }
    return r;
}

QByteArray decoder(const QByteArray& t) {
    return t == "%" ? QByteArray() : QByteArray::fromPercentEncoding(t);
}

// --- Scenarios --------------------------------------------------------

struct Scenario {
    // In order of preference. Each key is looked up on its own, so a precise section can change
    // one key and leave the others to the sections after it.
    QStringList sections;
    QString cle(const char* nom, const QString& defaut = {}) const {
        const QString fichier = gDossier + QStringLiteral("/scenario.ini");
        for (const QString& s : sections)
            if (const auto v = ini::valeur(fichier, s, QLatin1String(nom))) return *v;
        return defaut;
    }
    // A missing key and a text that is not a number both give the default.
    int entier(const char* nom, int defaut) const {
        bool ok = false;
        const int v = cle(nom).trimmed().toInt(&ok);
        return ok ? v : defaut;
    }
};

// One operation in progress: requete() creates it, message() plays its messages, touche() may feed
// it keys, and resultat() takes it away. While a workstation holds one, its other requests are
// answered 2.
struct Operation {
    Scenario scenario;
    // The workstation's request count, refused ones included; it also names the ticket file.
    int numero = 0;
    char service = '1';
    qint64 centimes = 0;
    QByteArray monnaie;
    QStringList messages;
    // Index of the next message to play. At messages.size() or beyond, message() plays an "E", the
    // end.
    int suivant = 0;
    bool finie = false; // the messages are over, the result may be fetched
    bool attenteTouche = false;
    QElapsedTimer depuis; // since the last message, or the key wait's start
    // The values of all accepted keys joined together, compared with the scenario's Code in
    // resultat().
    QString touches;
    int statutForce = -1; // 6 when the key wait ran out
    // Counts the result requests made after the messages ended, against AttenteResultat.
    int appelsResultat = 0;
    // Only compared with a socket's address, never dereferenced.
    const void* connexion = nullptr; // the connection that asked it
};

// What the terminal did, not what it was asked: the amount includes EcartMontant. The ticket is
// kept whole so that a duplicate gives back the same bytes.
struct Transaction {
    qint64 centimes = 0;
    QByteArray monnaie;
    QByteArray ticket;
};

struct Poste {
    // Counts every request, even a refused one, and so picks the k of [Poste.p.k].
    int requetes = 0;
    std::unique_ptr<Operation> operation;
    // The last debit, credit or service 8 that ended with a status of 2 or less; services 3 and 4
    // take their amount from it.
    std::optional<Transaction> derniere;
    // Service 8 transactions, gathered until service 5 lists and clears them.
    QList<Transaction> degradees;
};

// An entry is created the first time its number is used and outlasts the connections: a client
// that reconnects finds its request count and last transaction again.
std::map<qint32, Poste> gPostes;
// The connection whose line is being answered.
const void* gConnexion = nullptr;

// Without avecChamps the answer is the code alone. With it both fields are written, even when
// empty: code 0 with "E" and nothing gives "0 E %".
QByteArray reponse(int code, const QByteArray& a = {}, const QByteArray& b = {}, bool avecChamps = false) {
    QByteArray r = QByteArray::number(code);
    if (avecChamps) r += ' ' + encoder(a) + ' ' + encoder(b);
    return r;
}

// 3: unknown service; 4: a request of the wrong layout; 0: well formed.
int controlerRequete(const QByteArray& r) {
    // Does not check the bounds itself, hence the size test before its first use.
    const auto chiffres = [&r](int debut, int longueur) {
        for (int i = debut; i < debut + longueur; ++i)
            if (r[i] < '0' || r[i] > '9') return false;
        return true;
    };
    // One service digit, 8 digits of cents, I00000, 5 digits, M, 6 digits of currency and a space:
    // 1+8+6+5+1+6+1 = 28. For instance "100001250I0000000001M250250 " asks service 1 for 1250
    // cents. The final space reaches here because it travels as %20.
    if (r.size() != 28) return 4;
    if (r[0] < '1' || r[0] > '8') return 3;
    if (!chiffres(1, 8) || r.mid(9, 6) != "I00000" || !chiffres(15, 5) || r[20] != 'M' || !chiffres(21, 6) ||
        r[27] != ' ')
        return 4;
    return 0;
}

QByteArray requete(qint32 numero, const QByteArray& texte, bool forcage) {
    // Logged before any check, so that refused requests appear too. The forcing flag is only
    // logged; it changes nothing in the answer.
    journaliser("requetes.log", QByteArray::number(numero) + '\t' + (forcage ? "1" : "0") + '\t' + texte);
    Poste& p = gPostes[numero];
    // Counted before the refusals below: a request answered 2, 3 or 4 uses up its [Poste.p.k]
    // section, and the next one plays k+1.
    ++p.requetes;
    if (p.operation) return reponse(2);
    if (const int refus = controlerRequete(texte)) return reponse(refus);
    auto op = std::make_unique<Operation>();
    op->numero = p.requetes;
    op->scenario.sections = {QStringLiteral("Poste.%1.%2").arg(numero).arg(p.requetes),
                             QStringLiteral("Poste.%1").arg(numero), QStringLiteral("Defaut")};
    const int envoi = op->scenario.entier("CodeEnvoi", 1);
    // Any other code is answered as it stands and the operation is dropped, which leaves the
    // workstation free.
    if (envoi != 1) return reponse(envoi);
    op->service = texte[0];
    op->centimes = texte.mid(1, 8).toLongLong();
    op->monnaie = texte.mid(21, 6);
    // Elements separated by '|', each a letter, a colon and a text. The default shows one message,
    // then ends.
    op->messages = op->scenario.cle("Messages", QStringLiteral("A:Transaction en cours|E"))
                       .split(u'|', Qt::SkipEmptyParts);
    // message() reads this timer from its first call, so it must run before the operation is
    // stored.
    op->depuis.start();
    op->connexion = gConnexion;
    // Stored last: from here on the workstation is busy.
    p.operation = std::move(op);
    return reponse(1);
}

// Answers at once and never waits; 7 means nothing new, and the caller asks again. Each call gives
// at most one message.
QByteArray message(qint32 numero) {
    Poste& p = gPostes[numero];
    Operation* op = p.operation.get();
    if (!op) return reponse(5);
    // Muet plays a terminal that stays silent: the messages do not advance here, and resultat()
    // keeps answering 1.
    if (op->finie || op->scenario.entier("Muet", 0) != 0) return reponse(7);
    if (op->attenteTouche) {
        // AttenteTouche is in seconds, while Pause below is in milliseconds. 1000LL makes the
        // product 64 bits wide.
        if (op->depuis.elapsed() < op->scenario.entier("AttenteTouche", 30) * 1000LL) return reponse(7);
        // Nobody typed: the terminal gives up.
        op->attenteTouche = false;
        op->statutForce = 6;
        // Skips the messages left, so that the next element played is the end. The forced status
        // then replaces the scenario's in resultat().
        op->suivant = static_cast<int>(op->messages.size());
    }
    if (op->depuis.elapsed() < op->scenario.entier("Pause", 0)) return reponse(7);
    // A scenario that forgets its final E still ends.
    QString element =
        op->suivant < op->messages.size() ? op->messages.at(op->suivant++).trimmed() : QStringLiteral("E");
    // Empty elements were dropped by the split, so this one held only spaces: it is sent as a J
    // without text.
    if (element.isEmpty()) element = QStringLiteral("J");
    const QString genre = element.left(1).toUpper();
    // Skips the letter and the colon: "A:Transaction en cours" gives the kind A and the text
    // "Transaction en cours". A lone "K" has an empty text.
    const QByteArray texte = cp1252::encoder(element.mid(2));
    op->depuis.restart();
    if (genre == u"E") {
        // Read before the reset, which destroys the operation and its scenario. With a code other
        // than 0 no result can be fetched: RES is then answered 5.
        const int fin = op->scenario.entier("FinMessages", 0);
        if (fin != 0) {
            p.operation.reset();
            return reponse(fin);
        }
        op->finie = true;
        return reponse(0, "E", {}, true);
    }
    // The message itself is still sent. The next calls answer 7 until a key is accepted or the
    // wait, counted from the restart above, runs out.
    if (genre == u"K") op->attenteTouche = true;
    return reponse(0, cp1252::encoder(genre), texte, true);
}

// Answers 5 without an operation, 7 when no key is awaited, and 5 again when the kind is not K
// during a wait. Every key is logged with its code, accepted or not.
QByteArray touche(qint32 numero, const QByteArray& genre, const QByteArray& valeur) {
    Poste& p = gPostes[numero];
    Operation* op = p.operation.get();
    int code = 5;
    if (op && !op->attenteTouche) code = 7;
    if (op && op->attenteTouche && genre == "K") {
        // A code other than 0 refuses the key: it is not kept and the wait goes on, its clock
        // unchanged.
        code = op->scenario.entier("CodeTouche", 0);
        if (code == 0) {
            // Added to the earlier keys: with two K messages, "12" then "34" are compared as
            // "1234".
            op->touches += QString::fromLatin1(valeur);
            op->attenteTouche = false;
            op->depuis.restart();
        }
    }
    journaliser("touches.log", QByteArray::number(numero) + '\t' + valeur + '\t' + QByteArray::number(code));
    return reponse(code);
}

// Pads to 39 characters but does not cut: a longer line keeps its full length.
QByteArray ligne39(const QString& t) {
    return cp1252::encoder(t.leftJustified(39, u' ')) + "\r\n";
}

// Cents to a text with two decimals: 1205 gives 12.05. Expects an amount of 0 or more, as a
// negative one would carry its sign into both parts.
QString montantTexte(qint64 centimes) {
    return QStringLiteral("%1.%2").arg(centimes / 100).arg(centimes % 100, 2, 10, QLatin1Char('0'));
}

QString libelleMonnaie(const QByteArray& m) {
    return m == "250250" ? QStringLiteral("FRF") : QStringLiteral("EUR");
}

// The card number as a ticket prints it: its last four digits only.
QString carteMasquee(const QString& carte) {
    // Sixteen digits give twelve '#' and the last four. A text of four characters or fewer has no
    // '#' and is printed whole.
    return QString(std::max<qsizetype>(0, carte.size() - 4), u'#') + carte.right(4);
}

QByteArray texteTicket(const QString& titre, const QString& carte, qint64 centimes, const QByteArray& monnaie,
                       const QStringList& lignes = {}) {
    QByteArray t =
        ligne39(QStringLiteral("        ---------")) + ligne39(QStringLiteral(" *PAIEMENT   CARTE*")) +
        ligne39(QStringLiteral(" CARTE BANCAIRE")) + ligne39({}) +
        ligne39(QStringLiteral(" CABINET DE TEST")) +
        ligne39(QDateTime::currentDateTime().toString(QStringLiteral("'  Le 'dd/MM/yyyy HH'h'mm'mn'")));
    // The summary of service 5 passes no card, and so has no PORTEUR lines.
    if (!carte.isEmpty()) t += ligne39(QStringLiteral(" PORTEUR =")) + ligne39(u' ' + carteMasquee(carte));
    for (const QString& l : lignes)
        t += ligne39(l);
    t += ligne39(QStringLiteral(" MONTANT = %1 %2")
                     .arg(montantTexte(centimes).rightJustified(11), libelleMonnaie(monnaie)));
    t += ligne39(QStringLiteral("    - %1 -").arg(titre)) + ligne39(QStringLiteral(" TICKET A CONSERVER")) +
         ligne39(QStringLiteral("       MERCI"));
    return t;
}

QByteArray resultat(qint32 numero, int constante) {
    Q_UNUSED(constante);
    Poste& p = gPostes[numero];
    Operation* op = p.operation.get();
    if (!op) return reponse(5);
    const Scenario& s = op->scenario;
    // The end of the messages must have been fetched with MSG first; until then the answer is 1,
    // not ready.
    if (!op->finie || s.entier("Muet", 0) != 0) return reponse(1);
    // With AttenteResultat=2, the first two calls are answered 1 and the third goes on.
    if (op->appelsResultat++ < s.entier("AttenteResultat", 0)) return reponse(1);
    // Takes the operation out of the workstation, which is free again whatever the answer. fin
    // keeps it alive until the return, so op and s stay valid. A second RES is answered 5.
    const std::unique_ptr<Operation> fin = std::move(p.operation);
    const int code = s.entier("CodeResultat", 0);
    // Leaves before the last transaction is updated: a result that failed this way is not
    // remembered.
    if (code != 0) return reponse(code);

    int statut = s.entier("Statut", 0);
    const QString attendu = s.cle("Code");
    // The order matters: wrong keys replace the scenario's status, then a key wait that ran out
    // replaces both.
    if (!attendu.isEmpty() && op->touches != attendu) statut = 3;
    if (op->statutForce >= 0) statut = op->statutForce;
    const QString carte = s.cle("Carte", QStringLiteral("4970100000001234"));
    qint64 centimes = op->centimes;
    // Monnaie changes the currency in the result only; the ticket and the remembered transaction
    // keep the one requested.
    QByteArray monnaie = cp1252::encoder(s.cle("Monnaie", QString::fromLatin1(op->monnaie)));
    QString titre = QStringLiteral("DEBIT");
    QByteArray ticket;
    switch (op->service) {
    case '2':
        titre = QStringLiteral("CREDIT");
        break;
    case '3':
        titre = QStringLiteral("ANNULATION");
        // The amount comes from the last transaction, not from the request; 0 when there is none.
        centimes = p.derniere ? p.derniere->centimes : 0;
        break;
    case '4':
        titre = QStringLiteral("DUPLICATA");
        centimes = p.derniere ? p.derniere->centimes : 0;
        // The same bytes as the first ticket, date included. Without a last transaction a new
        // ticket is built further down.
        if (p.derniere) ticket = p.derniere->ticket;
        break;
    case '5': {
        titre = QStringLiteral("RECAPITULATIF");
        centimes = 0;
        QStringList lignes;
        for (const Transaction& t : p.degradees) {
            lignes << QStringLiteral(" DEGRADE %1").arg(montantTexte(t.centimes).rightJustified(11));
            centimes += t.centimes;
        }
        ticket = texteTicket(titre, {}, centimes, op->monnaie, lignes);
        // Emptied once listed, so that the next summary starts from nothing.
        p.degradees.clear();
        break;
    }
    default:
        break;
    }
    // A terminal that debits (or credits) another amount than the one
    // asked: the result and the ticket carry what it did.
    if (op->service == '1' || op->service == '2' || op->service == '8')
        centimes = std::clamp<qint64>(centimes + s.entier("EcartMontant", 0), 0, 99999999);
    if (ticket.isEmpty()) ticket = texteTicket(titre, carte, centimes, op->monnaie);

    // A Resultat in the scenario replaces the whole record built below, which lets a test send a
    // malformed one.
    QByteArray r = s.cle("Resultat").isEmpty() ? QByteArray() : cp1252::encoder(s.cle("Resultat"));
    if (r.isEmpty()) {
        const QByteArray autorisation =
            cp1252::encoder(s.cle("Autorisation", QStringLiteral("12345678"))).leftJustified(8, ' ', true);
        // Fixed positions up to the card: each digit is held within 0 to 9 so that what follows
        // does not shift. With the defaults and 1250 cents the record starts 00, 0, 0, 1,
        // 00001250, then come the card, 8 characters of authorisation, the ticket count and M with
        // the currency.
        r = "00" + QByteArray::number(qBound(0, statut, 9)) + '0' +
            QByteArray::number(qBound(0, s.entier("TypeCarte", 1), 9)) +
            QByteArray::number(centimes).rightJustified(8, '0', true) + cp1252::encoder(carte) +
            autorisation + QByteArray::number(qBound(0, s.entier("Tickets", 1), 9));
        const QString partieI = s.cle("PartieI");
        if (!partieI.isEmpty()) r += 'I' + cp1252::encoder(partieI);
        r += 'M' + monnaie;
    }

    QByteArray chemin;
    const QString choixTicket = s.cle("Ticket", QStringLiteral("oui")).trimmed();
    const QString nom =
        QStringLiteral("%1/tickets/ticket_%2_%3.txt").arg(gDossier).arg(numero).arg(op->numero);
    // "oui" writes the ticket and sends its path, "absent" sends that path without writing, "non"
    // sends none, and any other text is sent as the path itself.
    if (choixTicket.compare(QStringLiteral("oui"), Qt::CaseInsensitive) == 0) {
        QSaveFile f(nom);
        // The path is sent only once the file is complete under its name; after a failed write the
        // field stays empty.
        if (f.open(QIODevice::WriteOnly) && f.write(ticket) == ticket.size() && f.commit())
            chemin = QFile::encodeName(nom);
    } else if (choixTicket.compare(QStringLiteral("absent"), Qt::CaseInsensitive) == 0) {
        chemin = QFile::encodeName(nom);
    } else if (choixTicket.compare(QStringLiteral("non"), Qt::CaseInsensitive) != 0) {
        chemin = QFile::encodeName(choixTicket);
    }
    // Follows the building of the ticket, which it stores. A status of 3, as after a wrong code,
    // leaves the previous transaction in place.
    if (statut <= 2 && (op->service == '1' || op->service == '2' || op->service == '8'))
        p.derniere = Transaction{centimes, op->monnaie, ticket};
    if (statut <= 2 && op->service == '8') p.degradees << Transaction{centimes, op->monnaie, ticket};
    return reponse(0, r, chemin, true);
}

// --- The terminal behind the ACBSante control --------------------------

int gDebits = 0;

// [Terminal.n] for the n-th debit, else the last one the scenario gives
// before it; [Terminal] holds what they all share.
QStringList sectionsTerminal(int n) {
    QFile f(gDossier + QStringLiteral("/scenario.ini"));
    const QString texte = f.open(QIODevice::ReadOnly) ? cp1252::decoder(f.readAll()) : QString();
    int choisie = 0;
    const QRegularExpression section(QStringLiteral("^\\s*\\[Terminal\\.(\\d+)\\]"),
                                     QRegularExpression::MultilineOption |
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = section.globalMatch(texte); it.hasNext();) {
        const int k = it.next().captured(1).toInt();
        // Keeps the highest number not above n: with sections 1 and 3, debit 2 plays section 1 and
        // debit 5 plays section 3. If none fits, 0 stays and only [Terminal] is used.
        if (k <= n && k > choisie) choisie = k;
    }
    QStringList sections;
    if (choisie > 0) sections << QStringLiteral("Terminal.%1").arg(choisie);
    return sections << QStringLiteral("Terminal");
}

// One line after the other, `pause` ms apart; the terminal stops (the
// connection cut) once `arret` lines have gone, when it is set.
void envoyerTerminal(QPointer<QTcpSocket> s, const QList<QByteArray>& lignes, int i, int pause, int arret) {
    // The socket may have been deleted during a pause, when the client left; the QPointer is then
    // null.
    if (!s) return;
    // Tested before the write: Arret=1 sends exactly one line. A value equal to the number of
    // lines or above does not cut.
    if (arret > 0 && i >= arret) {
        s->abort();
        return;
    }
    s->write(lignes.at(i) + '\n');
    s->flush();
    // The terminal's result once sent: what the tests count as its doing.
    if (lignes.at(i).startsWith("RESULTAT ")) journaliser("resultats-terminal.log", lignes.at(i));
    // The socket is the timer's context, so a deleted socket cancels the rest. The lambda holds
    // its own copy of the lines.
    if (i + 1 < lignes.size())
        QTimer::singleShot(pause, s,
                           [s, lignes, i, pause, arret] { envoyerTerminal(s, lignes, i + 1, pause, arret); });
}

// Writes its answer itself, unlike the functions called by traiter(): it is several lines,
// possibly spread over time.
void debiter(QTcpSocket* s, const QByteArray& ligne) {
    journaliser("terminal.log", ligne);
    const QList<QByteArray> c = ligne.split(' ');
    qint64 centimes = c.value(1).toLongLong();
    Scenario sc;
    // Counted over the server's whole life, across connections.
    sc.sections = sectionsTerminal(++gDebits);
    QList<QByteArray> lignes;
    // Each event's colons become spaces: "32:3:0" is sent as "EVT 32 3 0".
    for (const QString& e :
         sc.cle("Evenements", QStringLiteral("32:3:0,32:7:3")).split(u',', Qt::SkipEmptyParts))
        lignes << "EVT " + e.trimmed().split(u':').join(u' ').toLatin1();
    const QString code28 = sc.cle("Code28").trimmed();
    if (!code28.isEmpty()) lignes << "EVT 28 " + code28.toLatin1();
    const QString montant = sc.cle("Montant").trimmed();
    if (!montant.isEmpty()) {
        // Montant is in units, with a comma or a point. The decimals are padded or cut to two:
        // "12,5" gives 1200 + 50 = 1250 cents.
        const QStringList parties = QString(montant).replace(u',', u'.').split(u'.');
        centimes = parties.value(0).toLongLong() * 100 +
                   parties.value(1).leftJustified(2, u'0').left(2).toLongLong();
    }
    const int devise = sc.entier("Devise", c.value(2).toInt());
    lignes << "RESULTAT " + QByteArray(sc.entier("Resultat", 1) != 0 ? "1" : "0") + ' ' +
                  QByteArray::number(centimes) + ' ' + QByteArray::number(devise);
    // Arret counts the event lines too: with the two default events and no Code28, Arret=2 cuts
    // the connection just before the result.
    envoyerTerminal(s, lignes, 0, sc.entier("Pause", 0), sc.entier("Arret", 0));
}

// One request line of a connection, its answer line.
QByteArray traiter(const QByteArray& ligne, bool& forcage) {
    const QList<QByteArray> c = ligne.split(' ');
    // A missing or unreadable field reads as 0, or as an empty text below, so a short line still
    // gets an answer.
    const auto numero = [&c](int i) { return i < c.size() ? c.at(i).toInt() : 0; };
    const auto texte = [&c](int i) { return i < c.size() ? decoder(c.at(i)) : QByteArray(); };
    const QByteArray verbe = c.value(0);
    // The word after the workstation number is not read; the request text is the fourth word.
    if (verbe == "REQ") return requete(numero(1), texte(3), forcage);
    if (verbe == "MSG") return message(numero(1));
    if (verbe == "RES") return resultat(numero(1), numero(2));
    if (verbe == "KEY") return touche(numero(1), texte(2), texte(3));
    if (verbe == "SESSION" || verbe == "FIN") {
        journaliser("terminal.log", ligne);
        return "OK";
    }
    if (verbe == "FORCE") {
        // Changes the flag of this connection alone, for the requests that follow.
        forcage = numero(1) != 0;
        return reponse(0);
    }
    return reponse(-1);
}

// Written under a temporary name, then renamed: a test waiting for the file does not see it half
// written.
bool ecrireFichier(const QString& chemin, const QByteArray& contenu) {
    QSaveFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size() && f.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype iPort = args.indexOf(QStringLiteral("--port"));
    const qsizetype iDossier = args.indexOf(QStringLiteral("--dossier"));
    if (iPort < 0 || iDossier < 0 || iPort + 1 >= args.size() || iDossier + 1 >= args.size()) {
        std::fputs("usage : serveur_monetique --port N --dossier D\n", stderr);
        return 1;
    }
    gDossier = QDir(args.at(iDossier + 1)).absolutePath();
    // Created here because writing a ticket does not create its folder.
    QDir().mkpath(gDossier + QStringLiteral("/tickets"));
    QTcpServer serveur;
    // A port that is not a number reads as 0, and so gets a free port.
    if (!serveur.listen(QHostAddress::LocalHost, static_cast<quint16>(args.at(iPort + 1).toUInt()))) {
        std::fprintf(stderr, "serveur_monetique : %s\n", qPrintable(serveur.errorString()));
        return 2;
    }
    ecrireFichier(gDossier + QStringLiteral("/serveur.pid"), QByteArray::number(::getpid()) + '\n');
    // Written after listen(), with the real port when 0 was asked: once this file appears, a
    // client can connect.
    ecrireFichier(gDossier + QStringLiteral("/serveur.port"),
                  QByteArray::number(serveur.serverPort()) + '\n');
    QObject::connect(&serveur, &QTcpServer::newConnection, &serveur, [&serveur] {
        // One signal may stand for several pending connections, hence the loop.
        while (QTcpSocket* s = serveur.nextPendingConnection()) {
            // One flag per connection, kept alive by the readyRead lambda that holds the pointer.
            auto forcage = std::make_shared<bool>(false);
            // A program gone (killed) leaves no operation running: the
            // next one's request is not refused as busy.
            QObject::connect(s, &QTcpSocket::disconnected, s, [s] {
                // Only the operation is dropped; the last transaction, the service 8 list and the
                // request count stay.
                for (auto& entree : gPostes)
                    if (entree.second.operation && entree.second.operation->connexion == s)
                        entree.second.operation.reset();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, forcage] {
                // One signal may bring several lines or part of one. An unfinished line stays in
                // the buffer until its newline arrives.
                while (s->canReadLine()) {
                    const QByteArray ligne = s->readLine().trimmed();
                    if (ligne.startsWith("DEBIT "))
                        debiter(s, ligne);
                    else {
                        // Set before each line, as requete() stores it in the operation so that
                        // the disconnection above can find its own.
                        gConnexion = s;
                        const QByteArray r = traiter(ligne, *forcage);
                        s->write(r + '\n');
                        // Logged once it has gone: kill tests time their
                        // kills from the result the program was sent.
                        if (ligne.startsWith("RES ") && r.startsWith("0 ")) {
                            s->flush();
                            journaliser("resultats.log",
                                        ligne.split(' ').value(1) + '\t' + decoder(r.split(' ').value(1)));
                        }
                    }
                }
            });
        }
    });
    return app.exec();
}
