/*
 * Carries a session over the RSS library, whose objects are integer handles where 0 stands for not
 * open. connecter opens the API, the network and the mailbox session in that order, each stage
 * needing the one before, then resolves the return address that envoyer puts on its messages.
 * deconnecter closes the stages in reverse and sets to 0 the handles it closed, which lets the
 * destructor finish what remains. Errors are read as numbers from the library and turned into text
 * by a dictionary table. Without the library, connecter reports the reason and fails; sending,
 * receiving and the accessors need the function table to be there.
 */
#include "transmission/TransportRSS.h"

#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "transmission/AnalyseReceptionRSS.h"
#include "transmission/SessionTransmission.h"

#include <memory>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Where a call takes constData() of the result directly, the temporary lives until the end of that
// full expression: the pointer is good during the call and must not be kept after it.
QByteArray Ansi(const QString& t) {
    return cp1252::encoder(t);
}

// The reply matters to the login retry in connecter; the other callers show the box and ignore it.
dialogues::Reponse Boite(ContexteExecution& ctx, const QString& texte, const QString& titre,
                         dialogues::Icone icone = dialogues::Icone::Information,
                         dialogues::Boutons boutons = dialogues::Boutons::OK) {
    return ctx.ihm().message({texte, titre, icone, boutons, 0});
}

// An error of the library in a box: its number, and its text on the next
// line.
void BoiteAnomalie(ContexteExecution& ctx, std::int32_t n, const QString& texte, const QString& titre) {
    Boite(ctx, QStringLiteral("Anomalie ") + QString::number(n) + kCRLF + texte, titre);
}

} // namespace

// A null pointer and a blank text both come out empty. Code that must tell them apart has to test
// the pointer first, as lire does.
QString TexteRSS(const char* texte) {
    return texte ? cp1252::decoder(QByteArray(texte)).trimmed() : QString();
}

// A failed query, an unknown number and a missing row all give an empty text, so the callers print
// the number as well. echecReseau puts its own wording in place of an empty one.
QString LibelleErreurRSS(const db::Base& dico, std::int32_t numero) {
    db::Recordset rs;
    if (dico.ouvrirRequete(
                QStringLiteral("SELECT \"Libelle Erreur\" FROM RSS_Erreur WHERE \"Code Erreur\" = ?"),
                {numero}, rs, db::TypeRecordset::Snapshot)
            .ok() &&
        rs.premier().ok() && rs.courant())
        return rs.champ(0).texte();
    return {};
}

// The function table is borrowed: the destructor calls through it but does not release it. A null
// table is accepted here and reported by connecter.
TransportRSS::TransportRSS(const FonctionsRSS* f, QString erreurBibliotheque)
    : m_f(f), m_erreurBibliotheque(std::move(erreurBibliotheque)) {}

TransportRSS::~TransportRSS() {
    // A session left by a failed connection is not left open behind the
    // run: the stages are closed in the reverse order, quietly.
    if (!m_f) return;
    // Stages already closed by deconnecter are at 0 and skipped, so none is closed twice. The
    // results are ignored, there being no session left to trace them to.
    if (m_session != 0) m_f->SMTP_Logout(m_session);
    if (m_reseau != 0) m_f->Network_Disconnect(m_reseau);
    if (m_api != 0) m_f->API_Finalize(m_api);
}

// Asks the library at each call and keeps the last number read in m_erreur. It is also called with
// m_api at 0, when the API itself failed to open. It goes through m_f without a test, so it needs
// the library.
std::int32_t TransportRSS::erreur() {
    m_erreur = m_f->GetErrno(m_api);
    return m_erreur;
}

QString TransportRSS::ligneAnomalie(const db::Base& dico, std::int32_t numero) const {
    return QStringLiteral("Anomalie ") + QString::number(numero) + QStringLiteral("  ") +
           LibelleErreurRSS(dico, numero);
}

std::int32_t TransportRSS::traceAnomalie(SessionTransmission& s, const QString& etape) {
    // Read once and returned, so that connecter shows in its box the same number that went into
    // the trace.
    const std::int32_t n = erreur();
    s.Ajout_Trace(etape + QStringLiteral(" : anomalie ") + QString::number(n) + QStringLiteral("  ") +
                  LibelleErreurRSS(s.contexte().bases.BaseDico, n));
    return n;
}

// Nothing is closed here, since this runs when m_api is 0 and no later stage has been tried.
void TransportRSS::echecAPI(SessionTransmission& s) {
    ContexteExecution& ctx = s.contexte();
    s.DesactiverOk();
    const std::int32_t n = erreur();
    s.Ajout_Trace(ligneAnomalie(ctx.bases.BaseDico, n));
    BoiteAnomalie(ctx, n, LibelleErreurRSS(ctx.bases.BaseDico, n),
                  QStringLiteral("Initialisation de l'API RSS"));
}

// The API stays open after this failure; a later deconnecter, or else the destructor, finalizes
// it.
void TransportRSS::echecReseau(SessionTransmission& s) {
    ContexteExecution& ctx = s.contexte();
    s.DesactiverOk();
    const std::int32_t n = erreur();
    // The number -1 is taken as the user's own cancellation: it is traced, but no anomaly box is
    // shown.
    if (n == -1) {
        s.Ajout_Trace(QStringLiteral("Annulation par l'utilisateur"));
        return;
    }
    QString texte = LibelleErreurRSS(ctx.bases.BaseDico, n);
    if (texte.isEmpty()) texte = QStringLiteral("Pb d'installation du KIT RSS");
    s.Ajout_Trace(QStringLiteral("Anomalie ") + QString::number(n) + QStringLiteral("  ") + texte);
    BoiteAnomalie(ctx, n, texte, QStringLiteral("Connexion RSS"));
}

bool TransportRSS::connecter(SessionTransmission& s) {
    ContexteExecution& ctx = s.contexte();
    if (!m_f) {
        // No kit on this workstation: said, and the session ends as a
        // failed connection.
        s.DesactiverOk();
        s.Ajout_Trace(m_erreurBibliotheque);
        Boite(ctx, m_erreurBibliotheque, QStringLiteral("Initialisation de l'API RSS"),
              dialogues::Icone::Critique);
        return false;
    }
    const QString facturation = s.parametres.NoIdentificationPS;
    QString identifiant = facturation;
    const QString ini = LireINI(ctx.requete, CheminVoraraIni(ctx.requete), QStringLiteral("RSS"),
                                QStringLiteral("IdentifiantBoiteFSE"));
    // Only a value of exactly 10 characters replaces the billing number. One of 9 characters
    // brings up the warning box and the billing number is kept; an empty one keeps it silently.
    // The choice affects the address lookup below and not the login.
    if (ini.size() == 10) {
        identifiant = ini;
        s.Ajout_Trace(QStringLiteral("Prise en compte Identifiant Boite FSE dans Vorara.ini : ") + ini);
    } else if (!ini.isEmpty()) {
        Boite(ctx,
              QStringLiteral("Le Parametre IdentifiantBoiteFSE est de longueur incorrecte") + kCRLF +
                  QStringLiteral("On va prendre l'ID Nat pour la connexion"),
              QStringLiteral("Attention Identifiant FSE RSS"));
    }
    s.Ajout_Trace(QStringLiteral("Initialisation de l'API RSS"));
    m_api = m_f->API_Initialize();
    if (m_api == 0) {
        echecAPI(s);
        return false;
    }
    s.Ajout_Trace_OK();
    s.Ajout_Trace(QStringLiteral("Connexion Réseau RSS"));
    m_reseau = m_f->Network_Connect(m_api, 0);
    if (m_reseau == 0) {
        echecReseau(s);
        return false;
    }
    s.Ajout_Trace_OK();
    s.Ajout_Trace(QStringLiteral("Connexion Serveur de Messagerie FSE"));
    // A session still held from an earlier connection ends this attempt: the stages are closed and
    // the caller sees a failed connection.
    if (m_session != 0) {
        deconnecter(s);
        return false;
    }
    // The login always uses the billing number, never the mailbox's
    // identifier.
    const QByteArray login = Ansi(facturation);
    // There is no limit on the attempts: the loop ends when a login gives a handle or when the
    // user declines to retry.
    while (m_session == 0) {
        m_session = m_f->SMTP_Login(m_api, login.constData());
        if (m_session != 0) break;
        const std::int32_t n = erreur();
        QString t;
        // With error number 0 there is nothing to name, so the box holds the question alone and no
        // anomaly line is traced.
        if (n != 0) {
            t = ligneAnomalie(ctx.bases.BaseDico, n);
            s.Ajout_Trace(t);
            t += kCRLF;
        }
        const auto r = Boite(ctx,
                             t + kCRLF + QStringLiteral("La connexion au Serveur de Messagerie a échouée. ") +
                                 kCRLF + QStringLiteral("Voulez vous retenter la connexion ?"),
                             QStringLiteral("Connexion Serveur Messagerie"), dialogues::Icone::Question,
                             dialogues::Boutons::OuiNon);
        if (r != dialogues::Reponse::Oui) {
            // Declining closes the network and the API at once, unlike the failures of the first
            // two stages, which leave that to a later close.
            deconnecter(s);
            return false;
        }
    }
    s.Ajout_Trace_OK();
    const QByteArray cle = Ansi(QStringLiteral("IDPS=") + identifiant);
    // A null answer is traced and leaves m_adresseRetour unset, which on a first connection leads
    // to the failure below.
    if (const char* adresse = m_f->SMTP_ResolveFromAddr(m_session, cle.constData())) {
        m_adresseRetour = TexteRSS(adresse);
    } else {
        s.Ajout_Trace(QStringLiteral("Fonction RSS_SMTP_ResolveFromAddr 0 : ") +
                      LibelleErreurRSS(ctx.bases.BaseDico, 0));
    }
    // The address becomes the sender of each message, so a connection without one counts as failed
    // even though the login succeeded. The stages stay open on that path until deconnecter or the
    // destructor.
    if (!m_adresseRetour.isEmpty()) {
        s.Ajout_Trace(QStringLiteral("Adresse Mail pour Retour Télétransmission : ") + m_adresseRetour);
        return true;
    }
    const QString etape = QStringLiteral("Recherche Email Expéditeur");
    const std::int32_t n = traceAnomalie(s, etape);
    BoiteAnomalie(ctx, n, LibelleErreurRSS(ctx.bases.BaseDico, n), etape);
    s.DesactiverOk();
    return false;
}

// Passes the transport itself, so that the analysis can use its session handle, function table and
// text accessors.
void TransportRSS::recevoir(SessionTransmission& s) {
    AnalyseReception_RSS(s, *this);
}

bool TransportRSS::envoyer(SessionTransmission& s, std::int32_t index) {
    ContexteExecution& ctx = s.contexte();
    s.AjoutInfoTraceEmissionCommunes(index);
    const FichierAEmettre& r = s.FichiersAEmettre.at(index);
    // The body part and the message are library objects that this method must destroy on each way
    // out once they exist. That is why the failure to create the message below destroys the body
    // part before returning.
    const std::int32_t corps = m_f->BodyPart_New(m_api);
    if (corps == 0) {
        traceAnomalie(s, QStringLiteral("Création Corps de message"));
        return false;
    }
    const QString chemin = r.Repertoire + r.NomFichier;
    const QString type = QStringLiteral("Application/EDI-consent");
    // The library reads the file by its path: the file system's own bytes.
    m_f->BodyPart_SetPathName(corps, chemin.toLocal8Bit().constData());
    m_f->BodyPart_SetCntType(corps, Ansi(type).constData());
    s.zones.ContentType = type;
    s.zones.AttachedFile = chemin;
    QString description;
    if (r.ModeFichier == u"0") description = QStringLiteral("FSE/B2");
    if (r.ModeFichier == u"2") description = QStringLiteral("FSETEST/B2");
    // With a mode other than "0" or "2" neither the message nor the session's zone is given a
    // description here.
    if (!description.isEmpty()) {
        m_f->BodyPart_SetCntDesc(corps, Ansi(description).constData());
        s.zones.ContentDescription = description;
    }
    const std::int32_t message = m_f->Message_New(m_api);
    if (message == 0) {
        traceAnomalie(s, QStringLiteral("Création message"));
        m_f->BodyPart_Destroy(corps);
        return false;
    }
    const QDateTime maintenant = ctx.horloge.maintenant();
    // Fourteen digits, year first and seconds last, taken from the session's clock without any
    // zone mark.
    m_f->Message_SetDate(message, Ansi(maintenant.toString(QStringLiteral("yyyyMMddHHmmss"))).constData());
    m_f->Message_SetFromAddr(message, Ansi(m_adresseRetour).constData());
    s.zones.From = m_adresseRetour;
    const QString destinataire = RemplirMessageDestinataire(r, ctx.requete.ReroutageCNDA);
    m_f->Message_AddToAddr(message, Ansi(destinataire).constData());
    // Has to run before the subject and the envelope identifier are set, as both are read from
    // s.SujetMessage.
    s.sujetMessage(r);
    m_f->Message_SetSubject(message, Ansi(s.SujetMessage).constData());
    // The envelope identifier is the subject: a delivery report names the
    // file by it.
    m_f->Message_SetEnvelopeID(message, Ansi(s.SujetMessage).constData());
    s.zones.To = destinataire;
    s.zones.Subject = s.SujetMessage;
    m_f->Message_SetNotifReq(message, s.parametres.AvisSuccesDemande ? 6 : 4);
    m_f->Message_AddBody(message, corps);
    // Here 0 means success, the reverse of the calls that return a handle, where 0 means failure.
    const bool envoye = m_f->SMTP_SendMail(m_session, message) == 0;
    if (envoye) {
        s.Ajout_Rapport(QStringLiteral("Fichier ") + r.NomFichier +
                            (r.ModeFichier == u"2" ? QStringLiteral(" (mode test)") : QString()) +
                            QStringLiteral(" Transmis vers ") + destinataire,
                        true);
        s.Ajout_Trace_OK();
    } else {
        s.Ajout_Rapport(QStringLiteral("Problème de transmission de ") + r.NomFichier +
                            QStringLiteral(" vers ") + destinataire,
                        true);
        // The number is asked for before the two destroy calls below, so that no other library
        // call comes between the send and its error.
        s.Ajout_Trace(ligneAnomalie(ctx.bases.BaseDico, erreur()));
    }
    m_f->BodyPart_Destroy(corps);
    m_f->Message_Destroy(message);
    return envoye;
}

void TransportRSS::deconnecter(SessionTransmission& s) {
    if (!m_f) return;
    // Holds a pointer to the handle rather than its value, so that the loop can reset the member
    // itself after a close.
    struct Etape {
        std::int32_t* handle;
        const char* trace;
        RSS_Entier_t fermer;
    };
    const Etape etapes[] = {
        {&m_session, "Déconnexion Serveur de Messagerie FSE", m_f->SMTP_Logout},
        {&m_reseau, "Déconnexion Réseau RSS", m_f->Network_Disconnect},
        {&m_api, "Libération API RSS", m_f->API_Finalize},
    };
    for (const Etape& e : etapes) {
        // Stages that were never opened leave no trace. After a failed network connection, for
        // instance, only m_api is set and only the API is released. A close that fails does not
        // stop the ones after it.
        if (*e.handle == 0) continue;
        s.Ajout_Trace(QString::fromUtf8(e.trace));
        // A close that fails keeps its handle: a later disconnection tries
        // it again.
        if (e.fermer(*e.handle) == 0) {
            s.Ajout_Trace_OK();
            *e.handle = 0;
        } else {
            s.Ajout_Trace(ligneAnomalie(s.contexte().bases.BaseDico, erreur()));
        }
    }
}

// A null text is traced and a blank one returned without a word. The label looked up is that of
// number 0, not the library's current error. The flag changes only the punctuation: with it the
// line reads "Fonction RSS_X 0 : " and the label, without it the label follows the 0 directly.
QString TransportRSS::lire(SessionTransmission& s, const char* texte, const char* getter, bool separateur) {
    if (texte) return TexteRSS(texte);
    s.Ajout_Trace(QStringLiteral("Fonction ") + QLatin1String(getter) + QStringLiteral(" 0") +
                  (separateur ? QStringLiteral(" : ") : QString()) +
                  LibelleErreurRSS(s.contexte().bases.BaseDico, 0));
    return {};
}

// The accessors of one text each; the entry point named in the trace line
// of an absent text is the one called.
#define RSS_ACCESSEUR(methode, entree, separateur)                                                           \
    QString TransportRSS::methode(SessionTransmission& s, std::int32_t h) {                                  \
        return lire(s, m_f->entree(h), "RSS_" #entree, separateur);                                          \
    }
// The macro builds both the call and the traced name from one argument: this line calls
// MBEntry_GetSubject and names "RSS_MBEntry_GetSubject". A wrong entry would therefore also show
// in the trace.
RSS_ACCESSEUR(LireSujetEntree, MBEntry_GetSubject, true)
RSS_ACCESSEUR(LireExpediteurMessage, Message_GetFromAddr, true)
RSS_ACCESSEUR(LireExpediteurRapport, Report_GetFromAddr, true)
RSS_ACCESSEUR(LireDestinataireRapport, Report_GetToAddr, true)
RSS_ACCESSEUR(LireInReplyToMessage, Message_GetInReplyTo, false)
RSS_ACCESSEUR(LireDescriptionPiece, BodyPart_GetCntDesc, true)
RSS_ACCESSEUR(LireTypePiece, BodyPart_GetCntType, true)
RSS_ACCESSEUR(LireTypeRapport, Report_GetCntType, true)
RSS_ACCESSEUR(LireEnvIDRapport, Report_GetMsgEnvID, true)
RSS_ACCESSEUR(LireInReplyToRapport, Report_GetInReplyTo, false)
RSS_ACCESSEUR(LireActionNotification, Notif_GetAction, true)
#undef RSS_ACCESSEUR

QString TransportRSS::LireDestinataireMessage(SessionTransmission& s, std::int32_t h) {
    // Asks for recipient number 1 only; any further recipients of the message are not read.
    return lire(s, m_f->Message_NthToAddr(h, 1), "RSS_Message_NthToAddr", true);
}

QString TransportRSS::LireCheminPiece(SessionTransmission& s, std::int32_t h) {
    // A path of the file system: its own bytes, not the ANSI texts'.
    const char* c = m_f->BodyPart_GetPathName(h);
    if (c) return QString::fromLocal8Bit(c).trimmed();
    // The null pointer is passed on purpose: it makes lire write the trace line of an absent text
    // and return an empty one.
    return lire(s, nullptr, "RSS_BodyPart_GetPathName", true);
}

// A library that cannot be opened does not fail here: the transport is built with the reason, and
// the user learns of it at connecter.
std::unique_ptr<TransportTransmission> TransportReseauRSS() {
    QString erreur;
    const FonctionsRSS* f = BibliothequeRSS(erreur);
    return std::make_unique<TransportRSS>(f, erreur);
}

void FermerTrayManager(const EtatRequete& requete, const Horloge& horloge) {
    // The zeros in these lines are fixed text, not the results of any call.
    TraceTransfert(requete, horloge,
                   QStringLiteral("Fin de Teletransmssion : Systeme NT + RSS ==> Kill de TrayManager"));
    TraceTransfert(requete, horloge, QStringLiteral("Handle TrayManager : 0"));
    TraceTransfert(requete, horloge, QStringLiteral("Retour Kill TrayManager : 0"));
}
