/*
 * Carries messages through a shared library that is loaded at run time and called through function
 * pointers. The library is opened once per process, and its pointers, or the text saying why it is
 * unusable, serve every later transport. Connecting obtains a session handle that receiving,
 * sending and closing then use, while m_ouverte records whether there is a session to close.
 * Return codes are turned into French text for the report, the trace and the message box.
 */
#include "transmission/TransportWS.h"

#include "common/ContexteExecution.h"
#include "foundation/Cp1252.h"
#include "transmission/AnalyseReceptionWS.h"
#include "transmission/SessionTransmission.h"

#include <QFileInfo>
#include <array>
#include <dlfcn.h>
#include <type_traits>
#include <utility>

namespace {

constexpr const char* kFichierBibliotheque = "libftuaecl.so";
const QString kConnexionLocale = QStringLiteral("Connexion par Réseau local");

// Reports failure through the erreur text instead of throwing; connecter tests it before using any
// pointer. The library is not closed after a successful load, because the pointers must stay valid
// for the rest of the process.
BibliothequeFTUA Ouvrir() {
    BibliothequeFTUA b;
    QStringList essais;
    const QString reglage = qEnvironmentVariable("CARVONEL_FTUAECL");
    // The setting replaces the default place and is not tried in addition to it: if the named
    // library does not load, there is no fallback.
    if (!reglage.isEmpty()) {
        essais << reglage;
    } else {
        // The link is resolved to the real executable and its directory is used: "/opt/x/prog"
        // gives "/opt/x/libftuaecl.so", whatever the working directory.
        essais << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + u'/' +
                      QLatin1String(kFichierBibliotheque);
    }
    void* h = nullptr;
    // RTLD_NOW resolves the library's undefined functions here, so a missing dependency fails at
    // loading and not in the middle of a transmission.
    for (const QString& chemin : essais)
        if ((h = dlopen(chemin.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL))) break;
    if (!h) {
        b.erreur = QStringLiteral("Bibliothèque de transmission %1 introuvable : %2")
                       .arg(QLatin1String(kFichierBibliotheque), QString::fromLocal8Bit(dlerror()));
        return b;
    }
    bool complete = true;
    // The cast takes its type from the field, so the compiler cannot check it against the library:
    // a field's signature must match the exported function exactly. A missing symbol leaves a null
    // pointer and the binding goes on with the next one.
    const auto lier = [&](auto& f, const char* nom) {
        f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(h, nom));
        if (!f) complete = false;
    };
    lier(b.RASOpen, "FTUA_RASOpen");
    lier(b.SendMail, "FTUA_SendMail");
    lier(b.RASClose, "FTUA_RASClose");
    lier(b.RASGetError, "FTUA_RASGetError");
    lier(b.CheckMail, "FTUA_CheckMail");
    lier(b.BeginBodyPartProcessEx, "FTUA_BeginBodyPartProcessEx");
    lier(b.BodyPartProcess, "FTUA_BodyPartProcess");
    lier(b.ReportProcess, "FTUA_ReportProcess");
    lier(b.EndBodyPartProcess, "FTUA_EndBodyPartProcess");
    lier(b.DeleteFromServer, "FTUA_DeleteFromServer");
    if (!complete)
        b.erreur = QStringLiteral("Bibliothèque de transmission %1 incomplète")
                       .arg(QLatin1String(kFichierBibliotheque));
    return b;
}

// The size is written out, so adding a label means raising 41 as well. The closing entry has a
// null text, which the lookup skips, so code 0 finds no label here.
const std::array<std::pair<std::int32_t, const char*>, 41> kLibelles{{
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
    {0, nullptr},
}};

} // namespace

// The first call loads the library and the result is kept, failure included: changing the setting
// later has no effect until the process restarts.
const BibliothequeFTUA& BibliothequeFTUAECL() {
    static const BibliothequeFTUA b = Ouvrir();
    return b;
}

// Tries the table first, then the library's own text, then the bare number, so the result is never
// empty. With no text from either source, -99 gives "Erreur Non Referencée-99". The pointer is
// tested here because this can be called with a library that did not load.
QString LibelleErreurFTUA(const BibliothequeFTUA& b, std::int32_t code) {
    for (const auto& [c, t] : kLibelles)
        if (t && c == code) return QString::fromUtf8(t);
    QString texte;
    if (b.RASGetError) {
        std::array<char, 256> tampon{};
        if (b.RASGetError(code, tampon.data(), static_cast<std::int32_t>(tampon.size()), 0) == 0) {
            // Forces an end to the text in case the library filled all 256 bytes, since QByteArray
            // reads up to the first zero.
            tampon.back() = '\0';
            texte = cp1252::decoder(QByteArray(tampon.data()));
        }
    }
    if (texte.isEmpty()) texte = QStringLiteral("Erreur Non Referencée") + QString::number(code);
    return texte;
}

// Keeps the last nine characters and adds "11": "1234567890" gives "23456789011". A shorter number
// is used whole, without padding.
QString CodeConnexionWS(const QString& noIdentificationPS) {
    return noIdentificationPS.right(9) + QStringLiteral("11");
}

bool TransportWS::connecter(SessionTransmission& s) {
    s.Ajout_Rapport(QStringLiteral("Connexion en cours"), false);
    std::int32_t r = 0;
    QString texte;
    if (!m_b.erreur.isEmpty()) {
        r = -1;
        texte = m_b.erreur;
    } else {
        const ParametresReseau& p = s.reseau;
        // The encoded values are held in named variables because the call receives raw pointers
        // into them, which must stay valid until it returns.
        const QByteArray entree = cp1252::encoder(p.ConnexionDistante);
        const QByteArray smtp = cp1252::encoder(p.ServeurSMTP), mail = cp1252::encoder(p.E_Mail),
                         pop3 = cp1252::encoder(p.ServeurPOP3), login = cp1252::encoder(p.LoginPOP3),
                         mdp = cp1252::encoder(p.MotdePassePOP3),
                         code = cp1252::encoder(CodeConnexionWS(s.parametres.NoIdentificationPS));
        // A null entry stands for the local network connection and is chosen only on an exact
        // match with that label; any other name is passed as it is. The session handle is written
        // through the pointer to m_session.
        r = m_b.RASOpen(p.ConnexionDistante == kConnexionLocale ? nullptr : entree.constData(),
                        smtp.constData(), mail.constData(), pop3.constData(), login.constData(),
                        mdp.constData(), code.constData(), &m_session, &m_connexionRas, 0);
        if (r == 0) {
            // Set only on a zero return, so a failed opening is never followed by a close.
            m_ouverte = true;
            s.Ajout_Rapport(QStringLiteral("Connexion effectuée"), false);
            return true;
        }
        // A cancellation by the user is reported without the message box that other failures show.
        if (r == -51) {
            s.Ajout_Rapport(QStringLiteral("Annulation par l'utilisateur"), false);
            return false;
        }
        texte = LibelleErreurFTUA(m_b, r);
    }
    s.Ajout_Rapport(QStringLiteral("Anomalie pendant la connexion distante ") + texte, false);
    s.contexte().ihm().message({texte, QStringLiteral("Anomalie pendant la connexion distante"),
                                dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
    return false;
}

// Closes a session that was left open when deconnecter was not called. No library check is needed,
// since m_ouverte can be true only after a successful RASOpen.
TransportWS::~TransportWS() {
    if (m_ouverte) m_b.RASClose(m_session, 0);
}

// Uses the handle obtained by connecter, which must have succeeded first.
void TransportWS::recevoir(SessionTransmission& s) {
    AnalyseReception_WS(s, m_b, m_session);
}

bool TransportWS::envoyer(SessionTransmission& s, std::int32_t index) {
    s.AjoutInfoTraceEmissionCommunes(index);
    const FichierAEmettre& f = s.FichiersAEmettre.at(index);
    ContexteExecution& ctx = s.contexte();
    const QString dest = RemplirMessageDestinataire(f, ctx.requete.ReroutageCNDA);
    s.zones.To = dest;
    s.sujetMessage(f);
    s.zones.Subject = s.SujetMessage;
    const QString type = QStringLiteral("Application/EDI-consent");
    // A mode other than "0" or "2" leaves the description empty, and the message is still sent.
    const QString description = f.ModeFichier == u"0"   ? QStringLiteral("FSE/B2")
                                : f.ModeFichier == u"2" ? QStringLiteral("FSETEST/B2")
                                                        : QString();
    s.zones.From = s.reseau.E_Mail;
    s.zones.ContentDescription = description;
    s.zones.ContentType = type;
    s.zones.AttachedFile = f.Repertoire + f.NomFichier;
    s.Ajout_Trace(QStringLiteral("Demande transmission du Fichier ") + f.NomFichier +
                  QStringLiteral(" vers ") + dest);
    // The path is encoded the way the file system expects, while the texts go out in Windows-1252;
    // mixing the two would break accented names.
    const QByteArray a = cp1252::encoder(dest), sujet = cp1252::encoder(s.SujetMessage),
                     chemin = QFile::encodeName(f.Repertoire + f.NomFichier), t = cp1252::encoder(type),
                     d = cp1252::encoder(description);
    // Without an open session the library is not called: -5 takes the ordinary failure path and is
    // reported as "Handle mémoire invalide".
    const std::int32_t r = m_ouverte ? m_b.SendMail(m_session, a.constData(), sujet.constData(),
                                                    chemin.constData(), t.constData(), d.constData(), 0, 0)
                                     : -5;
    QString ligne;
    if (r == 0) {
        ligne =
            QStringLiteral("Fichier ") + f.NomFichier.trimmed() + QStringLiteral(" transmis vers ") + dest;
        if (f.ModeFichier.trimmed() == u"2") ligne += QStringLiteral(" (mode test)");
    } else {
        const QString texte = LibelleErreurFTUA(m_b, r);
        const QString debut =
            QStringLiteral("Problème de transmission de ") + f.NomFichier + QStringLiteral(" vers ") + dest;
        // The report puts the cause on a second line, while the trace keeps everything on one.
        ligne = debut + QStringLiteral("\r\n") + texte;
        s.Ajout_Trace(debut + QStringLiteral(" : ") + texte);
    }
    s.Ajout_Rapport(ligne, true);
    return r == 0;
}

void TransportWS::deconnecter(SessionTransmission& s) {
    s.Ajout_Trace(QStringLiteral("Demande Déconnexion API "));
    if (m_ouverte) m_b.RASClose(m_session, 0);
    // Cleared so that neither a second call nor the destructor closes the same session again.
    m_ouverte = false;
    s.Ajout_Trace(QStringLiteral("Déconnexion API ok"));
}

// Returns a transport even when the library could not be loaded; the failure then shows at
// connecter, with its text.
std::unique_ptr<TransportTransmission> TransportWSDuReseau() {
    return std::make_unique<TransportWS>(BibliothequeFTUAECL());
}
