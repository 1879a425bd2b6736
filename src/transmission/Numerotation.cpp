/*
 * Loads the dial-up control's library at run time and uses it to list the workstation's entries
 * and to dial one of them for a mail session. The exported functions are resolved once into a
 * shared table, and each ConnexionDistante then owns one control created through that table. A
 * dial is asynchronous underneath but blocking for its caller: composer starts it and spins a
 * local event loop, while the control's reports come back through Rappel and EtatConnexionRAS to
 * terminer, which settles the outcome and lets the loop end. The handle noted on success is what
 * raccrocher needs later, so the same object has to live from the dial to the hang-up.
 */
#include "transmission/Numerotation.h"
#include "platform/sys/Bibliotheques.h"

#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "foundation/Cp1252.h"
#include "transmission/SessionTransmission.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <array>
#include <dlfcn.h>
#include <memory>

namespace {

// The remote access error names of codes 600 to 750.
constexpr std::array<const char*, 151> kNomsErreurs = {
    "PENDING",
    "ERROR_INVALID_PORT_HANDLE",
    "ERROR_PORT_ALREADY_OPEN",
    "ERROR_BUFFER_TOO_SMALL",
    "ERROR_WRONG_INFO_SPECIFIED",
    "ERROR_CANNOT_SET_PORT_INFO",
    "ERROR_PORT_NOT_CONNECTED",
    "ERROR_EVENT_INVALID",
    "ERROR_DEVICE_DOES_NOT_EXIST",
    "ERROR_DEVICETYPE_DOES_NOT_EXIST",
    "ERROR_BUFFER_INVALID",
    "ERROR_ROUTE_NOT_AVAILABLE",
    "ERROR_ROUTE_NOT_ALLOCATED",
    "ERROR_INVALID_COMPRESSION_SPECIFIED",
    "ERROR_OUT_OF_BUFFERS",
    "ERROR_PORT_NOT_FOUND",
    "ERROR_ASYNC_REQUEST_PENDING",
    "ERROR_ALREADY_DISCONNECTING",
    "ERROR_PORT_NOT_OPEN",
    "ERROR_PORT_DISCONNECTED",
    "ERROR_NO_ENDPOINTS",
    "ERROR_CANNOT_OPEN_PHONEBOOK",
    "ERROR_CANNOT_LOAD_PHONEBOOK",
    "ERROR_CANNOT_FIND_PHONEBOOK_ENTRY",
    "ERROR_CANNOT_WRITE_PHONEBOOK",
    "ERROR_CORRUPT_PHONEBOOK",
    "ERROR_CANNOT_LOAD_STRING",
    "ERROR_KEY_NOT_FOUND",
    "ERROR_DISCONNECTION",
    "ERROR_REMOTE_DISCONNECTION",
    "ERROR_HARDWARE_FAILURE",
    "ERROR_USER_DISCONNECTION",
    "ERROR_INVALID_SIZE",
    "ERROR_PORT_NOT_AVAILABLE",
    "ERROR_CANNOT_PROJECT_CLIENT",
    "ERROR_UNKNOWN",
    "ERROR_WRONG_DEVICE_ATTACHED",
    "ERROR_BAD_STRING",
    "ERROR_REQUEST_TIMEOUT",
    "ERROR_CANNOT_GET_LANA",
    "ERROR_NETBIOS_ERROR",
    "ERROR_SERVER_OUT_OF_RESOURCES",
    "ERROR_NAME_EXISTS_ON_NET",
    "ERROR_SERVER_GENERAL_NET_FAILURE",
    "WARNING_MSG_ALIAS_NOT_ADDED",
    "ERROR_AUTH_INTERNAL",
    "ERROR_RESTRICTED_LOGON_HOURS",
    "ERROR_ACCT_DISABLED",
    "ERROR_PASSWD_EXPIRED",
    "ERROR_NO_DIALIN_PERMISSION",
    "ERROR_SERVER_NOT_RESPONDING",
    "ERROR_FROM_DEVICE",
    "ERROR_UNRECOGNIZED_RESPONSE",
    "ERROR_MACRO_NOT_FOUND",
    "ERROR_MACRO_NOT_DEFINED",
    "ERROR_MESSAGE_MACRO_NOT_FOUND",
    "ERROR_DEFAULTOFF_MACRO_NOT_FOUND",
    "ERROR_FILE_COULD_NOT_BE_OPENED",
    "ERROR_DEVICENAME_TOO_LONG",
    "ERROR_DEVICENAME_NOT_FOUND",
    "ERROR_NO_RESPONSES",
    "ERROR_NO_COMMAND_FOUND",
    "ERROR_WRONG_KEY_SPECIFIED",
    "ERROR_UNKNOWN_DEVICE_TYPE",
    "ERROR_ALLOCATING_MEMORY",
    "ERROR_PORT_NOT_CONFIGURED",
    "ERROR_DEVICE_NOT_READY",
    "ERROR_READING_INI_FILE",
    "ERROR_NO_CONNECTION",
    "ERROR_BAD_USAGE_IN_INI_FILE",
    "ERROR_READING_SECTIONNAME",
    "ERROR_READING_DEVICETYPE",
    "ERROR_READING_DEVICENAME",
    "ERROR_READING_USAGE",
    "ERROR_READING_MAXCONNECTBPS",
    "ERROR_READING_MAXCARRIERBPS",
    "ERROR_LINE_BUSY",
    "ERROR_VOICE_ANSWER",
    "ERROR_NO_ANSWER",
    "ERROR_NO_CARRIER",
    "ERROR_NO_DIALTONE",
    "ERROR_IN_COMMAND",
    "ERROR_WRITING_SECTIONNAME",
    "ERROR_WRITING_DEVICETYPE",
    "ERROR_WRITING_DEVICENAME",
    "ERROR_WRITING_MAXCONNECTBPS",
    "ERROR_WRITING_MAXCARRIERBPS",
    "ERROR_WRITING_USAGE",
    "ERROR_WRITING_DEFAULTOFF",
    "ERROR_READING_DEFAULTOFF",
    "ERROR_EMPTY_INI_FILE",
    "ERROR_AUTHENTICATION_FAILURE",
    "ERROR_PORT_OR_DEVICE",
    "ERROR_NOT_BINARY_MACRO",
    "ERROR_DCB_NOT_FOUND",
    "ERROR_STATE_MACHINES_NOT_STARTED",
    "ERROR_STATE_MACHINES_ALREADY_STARTED",
    "ERROR_PARTIAL_RESPONSE_LOOPING",
    "ERROR_UNKNOWN_RESPONSE_KEY",
    "ERROR_RECV_BUF_FULL",
    "ERROR_CMD_TOO_LONG",
    "ERROR_UNSUPPORTED_BPS",
    "ERROR_UNEXPECTED_RESPONSE",
    "ERROR_INTERACTIVE_MODE",
    "ERROR_BAD_CALLBACK_NUMBER",
    "ERROR_INVALID_AUTH_STATE",
    "ERROR_WRITING_INITBPS",
    "ERROR_X25_DIAGNOSTIC",
    "ERROR_ACCT_EXPIRED",
    "ERROR_CHANGING_PASSWORD",
    "ERROR_OVERRUN",
    "ERROR_RASMAN_CANNOT_INITIALIZE",
    "ERROR_BIPLEX_PORT_NOT_AVAILABLE",
    "ERROR_NO_ACTIVE_ISDN_LINES",
    "ERROR_NO_ISDN_CHANNELS_AVAILABLE",
    "ERROR_TOO_MANY_LINE_ERRORS",
    "ERROR_IP_CONFIGURATION",
    "ERROR_NO_IP_ADDRESSES",
    "ERROR_PPP_TIMEOUT",
    "ERROR_PPP_REMOTE_TERMINATED",
    "ERROR_PPP_NO_PROTOCOLS_CONFIGURED",
    "ERROR_PPP_NO_RESPONSE",
    "ERROR_PPP_INVALID_PACKET",
    "ERROR_PHONE_NUMBER_TOO_LONG",
    "ERROR_IPXCP_NO_DIALOUT_CONFIGURED",
    "ERROR_IPXCP_NO_DIALIN_CONFIGURED",
    "ERROR_IPXCP_DIALOUT_ALREADY_ACTIVE",
    "ERROR_ACCESSING_TCPCFGDLL",
    "ERROR_NO_IP_RAS_ADAPTER",
    "ERROR_SLIP_REQUIRES_IP",
    "ERROR_PROJECTION_NOT_COMPLETE",
    "ERROR_PROTOCOL_NOT_CONFIGURED",
    "ERROR_PPP_NOT_CONVERGING",
    "ERROR_PPP_CP_REJECTED",
    "ERROR_PPP_LCP_TERMINATED",
    "ERROR_PPP_REQUIRED_ADDRESS_REJECTED",
    "ERROR_PPP_NCP_TERMINATED",
    "ERROR_PPP_LOOPBACK_DETECTED",
    "ERROR_PPP_NO_ADDRESS_ASSIGNED",
    "ERROR_CANNOT_USE_LOGON_CREDENTIALS",
    "ERROR_TAPI_CONFIGURATION",
    "ERROR_NO_LOCAL_ENCRYPTION",
    "ERROR_NO_REMOTE_ENCRYPTION",
    "ERROR_REMOTE_REQUIRES_ENCRYPTION",
    "ERROR_IPXCP_NET_NUMBER_CONFLICT",
    "ERROR_INVALID_SMM",
    "ERROR_SMM_UNINITIALIZED",
    "ERROR_NO_MAC_FOR_PORT",
    "ERROR_SMM_TIMEOUT",
    "ERROR_BAD_PHONE_NUMBER",
    "ERROR_WRONG_MODULE",
};

// Outcome of one load. `f` may be partly filled when `ok` is false, so it is handed out only once
// `ok` is true.
struct Chargement {
    FonctionsNumerotation f;
    bool ok = false;
    QString erreur;
};

// Resolves one symbol into `cible`. `manque` keeps the first name that was not found; later misses
// leave it alone, so the message names a single function.
template <class T> void Prendre(void* h, const char* nom, T& cible, QString& manque) {
    cible = reinterpret_cast<T>(dlsym(h, nom));
    if (!cible && manque.isEmpty()) manque = QString::fromLatin1(nom);
}

Chargement Charger() {
    Chargement c;
    QString raison;
    void* h = OuvrirBibliothequeDuProgramme("CARVONEL_BIBLIOTHEQUE_NUMEROTATION",
                                            CARVONEL_FICHIER_NUMEROTATION, raison);
    if (!h) {
        c.erreur = QStringLiteral("Composant de connexion distante %1 introuvable : %2")
                       .arg(QLatin1String(CARVONEL_FICHIER_NUMEROTATION), raison);
        return c;
    }
    FonctionsNumerotation& f = c.f;
    QString manque;
// The field name also makes the symbol name: CIRAS_PRENDRE(Creer) looks up "CIRAS_Creer" and
// stores it in f.Creer. Renaming a field of FonctionsNumerotation therefore changes the symbol
// that is searched for.
#define CIRAS_PRENDRE(champ) Prendre(h, "CIRAS_" #champ, f.champ, manque)
    CIRAS_PRENDRE(Creer);
    CIRAS_PRENDRE(Detruire);
    CIRAS_PRENDRE(SurEtatChange);
    CIRAS_PRENDRE(ListerEntrees);
    CIRAS_PRENDRE(ListerConnexions);
    CIRAS_PRENDRE(Cible);
    CIRAS_PRENDRE(ChargerParametresEntree);
    CIRAS_PRENDRE(FixerTexte);
    CIRAS_PRENDRE(LireTexte);
    CIRAS_PRENDRE(Composer);
    CIRAS_PRENDRE(HandleDeConnexion);
    CIRAS_PRENDRE(FixerHandleConnexion);
    CIRAS_PRENDRE(Raccrocher);
#undef CIRAS_PRENDRE
    // One absent function refuses the whole table. That is why the code below calls through the
    // table without testing each pointer.
    if (!manque.isEmpty()) {
        c.erreur = QStringLiteral("Composant de connexion distante %1 incomplet : %2 absente")
                       .arg(QLatin1String(CARVONEL_FICHIER_NUMEROTATION), manque);
        return c;
    }
    c.ok = true;
    return c;
}

// Field numbers given to LireTexte and FixerTexte to say which text of the control is meant.
constexpr std::int32_t kNomEntree = 1, kNomUtilisateur = 2, kMotDePasse = 3;

// Text from the control is Windows-1252 bytes; a null pointer becomes an empty string.
QString Texte(const char* t) {
    return t ? cp1252::decoder(QByteArray(t)) : QString();
}

// Falls back to 90 when the setting is unset, not a number, zero or negative: "30" gives 30, while
// "0" and "abc" both give 90.
int SecondesAttente() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("CARVONEL_ATTENTE_NUMEROTATION", &ok);
    return ok && n > 0 ? n : 90;
}

// Plain function the control can call; `contexte` is the `this` registered by the constructor of
// ConnexionDistante.
void Rappel(void* contexte, std::int32_t etat, std::int32_t erreur) {
    static_cast<ConnexionDistante*>(contexte)->EtatConnexionRAS(etat, erreur);
}

} // namespace

// The first call does the load and its result is kept, failure included: a library put in place
// later is not seen until the program restarts. `erreur` is overwritten on each call, and is empty
// after a successful load.
const FonctionsNumerotation* BibliothequeNumerotation(QString& erreur) {
    // Never closed: the control's queued reports live for the run.
    static const Chargement c = Charger();
    erreur = c.erreur;
    return c.ok ? &c.f : nullptr;
}

QString LibelleEtatRAS(std::int32_t etat) {
    static const std::pair<std::int32_t, const char*> kEtats[] = {
        {0, "OpenPort"},
        {1, "PortOpened"},
        {2, "ConnectDevice"},
        {3, "DeviceConnected"},
        {4, "AllDevicesConnected"},
        {5, "Authenticate"},
        {6, "AuthNotify"},
        {7, "AuthRetry"},
        {8, "AuthCallback"},
        {9, "AuthChangePassword"},
        {10, "AuthProject"},
        {11, "AuthLinkSpeed"},
        {12, "AuthAck"},
        {13, "ReAuthenticate"},
        {14, "Authenticated"},
        {15, "PrepareForCallback"},
        {16, "WaitForModemReset"},
        {17, "WaitForCallback"},
        {18, "Projected"},
        {19, "StartAuthentication"},
        {20, "CallbackComplete"},
        {21, "LogonNetwork"},
        {22, "SubEntryConnected"},
        {23, "SubEntryDisconnected"},
        {4096, "Interactive"},
        {4097, "RetryAuthentication"},
        {4098, "CallbackSetByCaller"},
        {4099, "PasswordExpired"},
        {8192, "Connected"},
        {8193, "Disconnected"},
    };
    // The codes come in three separate ranges (0 to 23, 4096 to 4099, 8192 and 8193), hence a
    // search rather than an index: 8192 gives "Connected", 24 falls through to the unknown label.
    for (const auto& [e, nom] : kEtats)
        if (e == etat) return QString::fromLatin1(nom);
    return QStringLiteral("Status Non Trouvé");
}

QString NomErreurRAS(std::int32_t code) {
    if (code == 0) return QStringLiteral("SUCCESS");
    // The table starts at code 600, so 676 reads index 76, "ERROR_LINE_BUSY", and 750 reads the
    // last one, index 150. Entries must stay in code order without gaps.
    if (code >= 600 && code <= 750)
        return QString::fromLatin1(kNomsErreurs.at(static_cast<std::size_t>(code - 600)));
    return {};
}

// Uses a control of its own, destroyed before returning. ListerEntrees has to run before Cible,
// which then reads the entries by index. When the library cannot be loaded the reason is dropped
// and the list holds just the local network.
QStringList EntreesConnexion() {
    QStringList r;
    QString erreur;
    if (const FonctionsNumerotation* f = BibliothequeNumerotation(erreur)) {
        const std::int32_t c = f->Creer();
        const std::int32_t n = f->ListerEntrees(c);
        for (std::int32_t i = 0; i < n; ++i)
            r << Texte(f->Cible(c, i));
        f->Detruire(c);
    }
    r << kConnexionReseauLocal;
    return r;
}

// `f` may be null: no control is created then, and composer reports the reason when a dial is
// asked for. The control keeps `this` as its callback context, so the object must stay at the same
// address, which the deleted copy operations ensure.
ConnexionDistante::ConnexionDistante(const FonctionsNumerotation* f) : m_f(f) {
    if (m_f) {
        m_controle = m_f->Creer();
        m_f->SurEtatChange(m_controle, &Rappel, this);
    }
}

// Releases the control without calling Raccrocher; a session that wants its line closed calls
// raccrocher first.
ConnexionDistante::~ConnexionDistante() {
    if (m_f) m_f->Detruire(m_controle);
}

// Blocks until the dial is connected, has failed or has timed out. A false result has several
// causes; abandonnee() singles out the one where no user name was given.
bool ConnexionDistante::composer(SessionTransmission& s, const QString& entree,
                                 std::function<void()> deconnexion) {
    ContexteExecution& ctx = s.contexte();
    m_abandon = false;
    // Asked again only for the text of the error, which was kept from the first load.
    if (!m_f) {
        QString erreur;
        BibliothequeNumerotation(erreur);
        s.Ajout_Trace(erreur);
        return false;
    }
    m_entree = entree;
    // Kept in a variable because the encoded bytes are needed twice, to load the entry's settings
    // and to name the entry to dial.
    const QByteArray e = cp1252::encoder(entree);
    m_f->ChargerParametresEntree(m_controle, e.constData());
    QString utilisateur = Texte(m_f->LireTexte(m_controle, kNomUtilisateur));
    QString motDePasse = Texte(m_f->LireTexte(m_controle, kMotDePasse));
    // Either one missing opens the dialog, prefilled with what the entry did store. The properties
    // serve both ways: set before the window is shown, read back after it returns.
    if (utilisateur.isEmpty() || motDePasse.isEmpty()) {
        // The credentials dialog: the user name comes back empty when it
        // was not confirmed.
        if (std::unique_ptr<QObject> saisie =
                ctx.gestionnaires.creerFenetre(ctx, {QStringLiteral("SaisieMP")})) {
            saisie->setProperty("NomUtilisateurDistant", utilisateur);
            saisie->setProperty("MotPasseDistant", motDePasse);
            ctx.ihm().fenetre(*saisie);
            utilisateur = saisie->property("NomUtilisateurDistant").toString();
            motDePasse = saisie->property("MotPasseDistant").toString();
        } else {
            // No window could be created: clearing the name leads to the abandonment below, even
            // if the entry had stored a name without its password.
            utilisateur.clear();
        }
    }
    m_f->FixerTexte(m_controle, kNomEntree, e.constData());
    m_f->FixerTexte(m_controle, kNomUtilisateur, cp1252::encoder(utilisateur).constData());
    m_f->FixerTexte(m_controle, kMotDePasse, cp1252::encoder(motDePasse).constData());
    s.Ajout_Trace(QStringLiteral("Connexion Distante") + entree);
    // Only the name decides; an empty password still dials. This return comes before `deconnexion`
    // is stored, so nothing is disconnected.
    if (utilisateur.isEmpty()) {
        s.Ajout_Trace(QStringLiteral("Abandon par l'utilisateur"));
        m_abandon = true;
        return false;
    }
    // The user name is traced; the password never is.
    s.Ajout_Trace(QStringLiteral("Utilisateur ") + utilisateur);
    // All that a report relies on is set before Composer: without m_session, EtatConnexionRAS
    // drops the report, and a flag left from an earlier dial would make it look already settled.
    m_session = &s;
    m_deconnexion = std::move(deconnexion);
    AttenteRASTerminee = false;
    ConnexionRASEtablie = false;
    QEventLoop attente;
    m_attente = &attente;
    m_f->Composer(m_controle);
    // The reports come through the event loop, never before Composer has
    // returned; the wait has an end even when none comes.
    if (QCoreApplication::instance() && !AttenteRASTerminee) {
        // `attente` is also the timer's context object, so a timer still pending when the loop is
        // destroyed is cancelled with it. With the default setting it fires after 90000 ms.
        QTimer::singleShot(SecondesAttente() * 1000, &attente, &QEventLoop::quit);
        attente.exec();
    }
    m_attente = nullptr;
    // exec() returns the same way for a report and for the timer; the flag tells them apart. It is
    // raised before the disconnection so that a report arriving meanwhile is ignored.
    if (!AttenteRASTerminee) {
        AttenteRASTerminee = true;
        s.Ajout_Trace(QStringLiteral("Anomalie : pas de réponse de la connexion distante en ") +
                      QString::number(SecondesAttente()) + QStringLiteral(" secondes"));
        if (m_deconnexion) m_deconnexion();
        ConnexionRASEtablie = false;
    }
    // From here on late reports are dropped, and the session is no longer referenced once the dial
    // is over.
    m_session = nullptr;
    return ConnexionRASEtablie;
}

// Ignores reports outside a dial or after its outcome is settled. Intermediate states leave
// AttenteRASTerminee false, so the loop goes on waiting; only a final one quits it.
void ConnexionDistante::EtatConnexionRAS(std::int32_t etat, std::int32_t erreur) {
    if (AttenteRASTerminee || !m_session) return;
    terminer(etat, erreur);
    if (AttenteRASTerminee && m_attente) m_attente->quit();
}

// Traces one report and decides whether it ends the wait. Called only while m_session is set.
void ConnexionDistante::terminer(std::int32_t etat, std::int32_t erreur) {
    SessionTransmission& s = *m_session;
    // Code 600 is "PENDING", not a failure, so it is treated like 0 as far as the outcome goes:
    // the state alone decides, and any state other than 8192 and 8193 just gets traced.
    if (erreur <= 600) {
        const QString anomalie = erreur == 0 ? QString() : QStringLiteral("Anomalie ") + NomErreurRAS(erreur);
        s.Ajout_Trace(QStringLiteral("Etat : ") + LibelleEtatRAS(etat) + u' ' + anomalie);
        if (etat == 8192) {
            s.Ajout_Trace(QStringLiteral("Connexion Distante Effectuée"));
            // The connection this run opened: the only one its end hangs up.
            m_handle = m_f->HandleDeConnexion(m_controle, cp1252::encoder(m_entree).constData());
            ConnexionRASEtablie = true;
            AttenteRASTerminee = true;
        } else if (etat == 8193) {
            // Disconnected before it was ever connected: the attempt has
            // failed, rather than waiting for a report that will not come.
            AttenteRASTerminee = true;
            if (m_deconnexion) m_deconnexion();
            ConnexionRASEtablie = false;
        }
        return;
    }
    // A real error ends the dial whatever the state. 676 is traced as "Anomalie ERROR_LINE_BUSY";
    // above 750 there is no name, so 800 is traced by its number.
    s.Ajout_Trace(erreur <= 750 ? QStringLiteral("Anomalie ") + NomErreurRAS(erreur)
                                : QStringLiteral("Anomalie :  ") + QString::number(erreur));
    // Raised before the callback, so a report caused by the disconnection itself cannot come back
    // in here.
    AttenteRASTerminee = true;
    if (m_deconnexion) m_deconnexion();
    ConnexionRASEtablie = false;
}

// Does nothing without the library, when the local network was chosen, or when no connection was
// opened by this object. `entreeChoisie` serves only for that test; the handle says what to close.
void ConnexionDistante::raccrocher(SessionTransmission& s, const QString& entreeChoisie) {
    if (!m_f || entreeChoisie == kConnexionReseauLocal || m_handle == 0) return;
    // Only this run's connection: the others of the workstation belong to
    // other programs.
    m_f->FixerHandleConnexion(m_controle, m_handle);
    m_f->Raccrocher(m_controle);
    // Cleared so that a second call does not hang up again.
    m_handle = 0;
    s.Ajout_Trace(QStringLiteral("Déconnexion accès distant"));
}
