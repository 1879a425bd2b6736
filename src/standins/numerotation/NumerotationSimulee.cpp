// libnumerotation.so: the stand-in of the dial-up control. Its entries,
// their stored credentials and the outcome forced for each come from the
// INI file that CARVONEL_NUMEROTATION names; the workstation's active
// connections are kept beside it (".actives": one "entry<TAB>handle" a
// line), so that connections opened by others can be seen and left alone.
// What it does and its forced failures: docs/numerotation.md.
#include "platform/sys/FichierIni.h"
#include "transmission/InterfaceNumerotation.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

// extern "C" keeps the names unmangled so that a loader can find them by name. The visibility
// attribute exports them even if the library is built with hidden symbols.
#define CIRAS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// State of one control. Both listings fill cible, so the latest one wins. In texte, 1 is the entry
// to dial, 2 the user and 3 the password; slot 0 stays unused because the accessors accept only 1
// to 3.
struct Controle {
    std::vector<std::string> cible;
    std::string texte[4];
    std::int32_t handleConnexion = 0;
    CIRAS_EtatChange_t rappel = nullptr;
    void* contexte = nullptr;
};

struct Etat {
    std::map<std::int32_t, Controle> controles;
    std::int32_t prochain = 1;
};

// Never destroyed: a report may still be queued when the program ends.
Etat& E() {
    static Etat* e = new Etat;
    return *e;
}

// The pointer stays good while other controls are added, since std::map does not move its nodes,
// but it dies with CIRAS_Detruire. Look the control up again instead of keeping it.
Controle* Trouver(std::int32_t c) {
    const auto i = E().controles.find(c);
    return i == E().controles.end() ? nullptr : &i->second;
}

QString Configuration() {
    return qEnvironmentVariable("CARVONEL_NUMEROTATION");
}

QString Valeur(const QString& section, const char* cle) {
    if (Configuration().isEmpty()) return {};
    return ini::valeur(Configuration(), section, QLatin1String(cle)).value_or(QString());
}

QString ValeurEntree(const QString& entree, const char* cle) {
    return Valeur(QStringLiteral("Entree ") + entree, cle);
}

QStringList Entrees() {
    QStringList r;
    for (const QString& e : Valeur(QStringLiteral("Entrees"), "Liste").split(u',', Qt::SkipEmptyParts))
        r << e.trimmed();
    return r;
}

struct Active {
    QString entree;
    std::int32_t handle = 0;
};

QString FichierActives() {
    return Configuration() + QStringLiteral(".actives");
}

QList<Active> LireActives() {
    QList<Active> r;
    QFile f(FichierActives());
    // Without a configuration path the name would be a bare ".actives" in the working directory,
    // hence the test. A file that cannot be opened reads as no connections.
    if (Configuration().isEmpty() || !f.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QList<QByteArray> c = l.trimmed().split('\t');
        // Keeps only lines with exactly two fields and a positive handle: "Bureau<TAB>1000"
        // passes, "Bureau<TAB>abc" converts to 0 and is dropped, as is the empty piece after the
        // last newline.
        if (c.size() == 2 && c.at(1).toInt() > 0) r.append({QString::fromUtf8(c.at(0)), c.at(1).toInt()});
    }
    return r;
}

bool EcrireActives(const QList<Active>& actives) {
    // QSaveFile replaces the old list only at commit, so a failed write leaves the previous one in
    // place.
    QSaveFile f(FichierActives());
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (const Active& a : actives)
        f.write(a.entree.toUtf8() + '\t' + QByteArray::number(a.handle) + '\n');
    return f.commit();
}

// Queues one report on the event loop, 10 ms per rank: rank 1 fires after 10 ms, rank 3 after 30.
// The callback therefore never runs inside CIRAS_Composer, and without a QCoreApplication nothing
// is reported.
void Rapporter(std::int32_t controle, std::int32_t etat, std::int32_t erreur, int rang) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QTimer::singleShot(10 * rang, app, [controle, etat, erreur] {
        // Looked up when the timer fires, not captured, because the control may have been
        // destroyed meanwhile. With no callback set, the connection is not recorded either.
        const Controle* c = Trouver(controle);
        if (!c || !c->rappel) return;
        // The connection exists from the moment it is reported connected.
        if (etat == 8192 && erreur == 0) {
            QList<Active> actives = LireActives();
            // One above the highest handle in the list, and at least 1000: an empty list gives
            // 1000, while 1000 and 1003 give 1004.
            std::int32_t h = 1000;
            for (const Active& a : actives)
                h = std::max(h, a.handle + 1);
            actives.append({QString::fromLatin1(c->texte[1].c_str()), h});
            // Written before the callback runs, so the callback can already obtain the handle from
            // CIRAS_HandleDeConnexion.
            EcrireActives(actives);
        }
        c->rappel(c->contexte, etat, erreur);
    });
}

} // namespace

CIRAS_EXPORT std::int32_t CIRAS_Creer() {
    const std::int32_t h = E().prochain++;
    E().controles[h] = Controle{};
    return h;
}

CIRAS_EXPORT void CIRAS_Detruire(std::int32_t controle) {
    E().controles.erase(controle);
}

CIRAS_EXPORT void CIRAS_SurEtatChange(std::int32_t controle, CIRAS_EtatChange_t rappel, void* contexte) {
    if (Controle* c = Trouver(controle)) {
        c->rappel = rappel;
        c->contexte = contexte;
    }
}

// Returns the count; CIRAS_Cible then takes indexes 0 to count - 1. The next listing replaces the
// names and ends the life of the pointers CIRAS_Cible gave.
CIRAS_EXPORT std::int32_t CIRAS_ListerEntrees(std::int32_t controle) {
    Controle* c = Trouver(controle);
    if (!c) return 0;
    c->cible.clear();
    for (const QString& e : Entrees())
        c->cible.push_back(e.toLatin1().toStdString());
    return static_cast<std::int32_t>(c->cible.size());
}

// One name per connection, so an entry connected twice is listed twice.
CIRAS_EXPORT std::int32_t CIRAS_ListerConnexions(std::int32_t controle) {
    Controle* c = Trouver(controle);
    if (!c) return 0;
    c->cible.clear();
    for (const Active& a : LireActives())
        c->cible.push_back(a.entree.toLatin1().toStdString());
    return static_cast<std::int32_t>(c->cible.size());
}

CIRAS_EXPORT const char* CIRAS_Cible(std::int32_t controle, std::int32_t index) {
    const Controle* c = Trouver(controle);
    if (!c || index < 0 || static_cast<std::size_t>(index) >= c->cible.size()) return nullptr;
    return c->cible.at(static_cast<std::size_t>(index)).c_str();
}

// Overwrites user and password but not the entry name. An entry without stored values leaves both
// empty.
CIRAS_EXPORT void CIRAS_ChargerParametresEntree(std::int32_t controle, const char* entree) {
    Controle* c = Trouver(controle);
    if (!c || !entree) return;
    const QString e = QString::fromLatin1(entree);
    c->texte[2] = ValeurEntree(e, "Utilisateur").toLatin1().toStdString();
    c->texte[3] = ValeurEntree(e, "MotDePasse").toLatin1().toStdString();
}

CIRAS_EXPORT void CIRAS_FixerTexte(std::int32_t controle, std::int32_t quoi, const char* texte) {
    if (Controle* c = Trouver(controle); c && quoi >= 1 && quoi <= 3) c->texte[quoi] = texte ? texte : "";
}

CIRAS_EXPORT const char* CIRAS_LireTexte(std::int32_t controle, std::int32_t quoi) {
    const Controle* c = Trouver(controle);
    return c && quoi >= 1 && quoi <= 3 ? c->texte[quoi].c_str() : nullptr;
}

// Queues the whole sequence at once and returns. A successful call reports 0, 1, 2, 3, 4, 5, 14
// and 8192, from 10 to 80 ms; each failure cuts it short.
CIRAS_EXPORT void CIRAS_Composer(std::int32_t controle) {
    const Controle* c = Trouver(controle);
    if (!c) return;
    const QString entree = QString::fromLatin1(c->texte[1].c_str());
    const QString echec = ValeurEntree(entree, "Echec").toLower();
    const QString attendu = ValeurEntree(entree, "MotDePasseAttendu");
    int rang = 1;
    auto rapport = [&](std::int32_t etat, std::int32_t erreur) { Rapporter(controle, etat, erreur, rang++); };
    const bool connue = Entrees().contains(entree);
    rapport(0, 0);                       // OpenPort
    if (!connue) return rapport(0, 623); // ERROR_CANNOT_FIND_PHONEBOOK_ENTRY
    rapport(1, 0);                       // PortOpened
    rapport(2, 0);                       // ConnectDevice
    // Stops after state 2 with no final report, so the caller is left waiting.
    if (echec == u"silence") return;
    if (echec == u"deconnexion") return rapport(8193, 0);
    // Any positive number except 691 is reported at state 2: "678" gives (2, 678). 691 is held
    // back for the authentication step below, and text that is no number converts to 0 and goes
    // on.
    if (const int code = echec.toInt(); code > 0 && code != 691) return rapport(2, code);
    rapport(3, 0); // DeviceConnected
    rapport(4, 0); // AllDevicesConnected
    rapport(5, 0); // Authenticate
    // An empty expected password accepts whatever the control holds.
    if (echec == u"691" || (!attendu.isEmpty() && attendu.toLatin1().toStdString() != c->texte[3]))
        return rapport(5, 691);
    rapport(14, 0); // Authenticated
    rapport(8192, 0);
}

// Ignores the control and searches the shared list. New connections are appended, so the last
// match is the newest; 0 can mean none because only positive handles are read.
CIRAS_EXPORT std::int32_t CIRAS_HandleDeConnexion(std::int32_t, const char* entree) {
    if (!entree) return 0;
    std::int32_t h = 0;
    // The latest connection of that entry.
    for (const Active& a : LireActives())
        if (a.entree == QString::fromLatin1(entree)) h = a.handle;
    return h;
}

CIRAS_EXPORT void CIRAS_FixerHandleConnexion(std::int32_t controle, std::int32_t handle) {
    if (Controle* c = Trouver(controle)) c->handleConnexion = handle;
}

// Removes the connection whose handle CIRAS_FixerHandleConnexion set, so that call comes first.
// The initial 0 matches no line and gives 1, as do an unknown control and a failed write. No state
// change is reported.
CIRAS_EXPORT std::int32_t CIRAS_Raccrocher(std::int32_t controle) {
    const Controle* c = Trouver(controle);
    if (!c) return 1;
    QList<Active> actives = LireActives();
    const auto avant = actives.size();
    actives.removeIf([c](const Active& a) { return a.handle == c->handleConnexion; });
    if (actives.size() == avant) return 1;
    return EcrireActives(actives) ? 0 : 1;
}
