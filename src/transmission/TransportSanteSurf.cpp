/*
 * Sends lots and collects returns through a component loaded as a shared library at run time, with
 * text crossing to it in Windows-1252. connecter first hands the session's settings to the
 * component and then logs in, because the login call itself carries neither password nor line.
 * Each lot is sent from a file the component takes away, so a working copy is made first and put
 * back afterwards. For the returns, the component fills one folder per kind, and the analysis
 * stores, reprocesses or reports each file before deleting it. Each step obtains the component
 * through a shared loader and must cope with its absence.
 */
#include "transmission/TransportSanteSurf.h"
#include "platform/sys/Bibliotheques.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "transmission/AidesTransmission.h"
#include "transmission/AnalyseReception.h"
#include "transmission/AnalyseReceptionOCT.h"
#include "transmission/AvisNonRemise.h"
#include "transmission/FichiersAEmettre.h"
#include "transmission/MessagesService.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TraceReception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <dlfcn.h>
#include <optional>

namespace {

constexpr const char* kFichierComposant = "libSmtpSanteSurf.so";
// The number the automation layer gives an object it cannot create.
constexpr int kErreurCreation = 429;

const QString kTitreComposant = QStringLiteral("Problème avec le composant Smtp_SanteSurf");
const QString kTitreConnexion = QStringLiteral("Anomalie pendant la connexion distante");
const QString kCodeService = QStringLiteral("131000");

using Tampon = std::array<char, 256>;

// The pointers may be used only while erreur is empty: after a failed load some or all of them are
// null.
struct Composant {
    std::int32_t (*Init)(const char*, char*, char*, char*, std::int32_t*, std::int32_t,
                         const char*) = nullptr;
    void (*Trace)(const char*) = nullptr;
    std::int32_t (*Login)(const char*, const char*, const char*) = nullptr;
    std::int32_t (*Envoyer)(const char*, const char*, const char*, const char*, const char*) = nullptr;
    std::int32_t (*Acceptation)(char*, char*, char*, char*, char*, const char*, const char*,
                                const char*) = nullptr;
    void (*Logout)(const char*) = nullptr;
    std::int32_t (*Version)(char*) = nullptr;
    QString erreur; // why it cannot be created; empty when it can
};

// The cast takes the signature on trust from the member's declared type, which the compiler cannot
// check against the library. Changing a signature in Composant therefore requires the same change
// in the component.
template <typename F> bool Lier(void* h, const char* nom, F& f) {
    f = reinterpret_cast<F>(dlsym(h, nom));
    return f != nullptr;
}

// Opened once, on the first use of the run, and never closed.
const Composant& LeComposant() {
    // A static local is initialised once, even with several threads, and a failure is kept like a
    // success: a component installed during the run is not seen until the program restarts.
    static const Composant c = [] {
        Composant r;
        QString raison;
        void* h =
            OuvrirBibliothequeDuProgramme("CARVONEL_BIBLIOTHEQUE_SMTP_SANTESURF", kFichierComposant, raison);
        if (!h) {
            r.erreur =
                QStringLiteral("Composant %1 introuvable : %2").arg(QLatin1String(kFichierComposant), raison);
            return r;
        }
        // Binding stops at the first missing entry and the component is then refused as a whole,
        // so that no caller meets a half-filled table.
        if (!Lier(h, "SanteSurf_Trans_Init", r.Init) || !Lier(h, "SanteSurf_Trans_Trace", r.Trace) ||
            !Lier(h, "SanteSurf_Trans_Login", r.Login) || !Lier(h, "SanteSurf_Trans_Envoyer", r.Envoyer) ||
            !Lier(h, "SanteSurf_Trans_Acceptation", r.Acceptation) ||
            !Lier(h, "SanteSurf_Trans_Logout", r.Logout) || !Lier(h, "SanteSurf_Trans_Version", r.Version))
            r.erreur = QStringLiteral("Le composant %1 est incomplet").arg(QLatin1String(kFichierComposant));
        return r;
    }();
    return c;
}

// The component when it can be created; otherwise the box of the routines
// that say so, when `signaler`.
const Composant* Creer(ContexteExecution& ctx, bool signaler) {
    // The pointer returned refers to the static object, so callers may keep it and never free it.
    const Composant& c = LeComposant();
    if (c.erreur.isEmpty()) return &c;
    if (signaler)
        ctx.ihm().message({QStringLiteral("Anomalie ") + QString::number(kErreurCreation) + u'\r' + c.erreur,
                           kTitreComposant, dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
    return nullptr;
}

QByteArray Ansi(const QString& t) {
    return cp1252::encoder(t);
}

// The buffer starts zeroed and takes at most 255 bytes, so a final NUL is guaranteed: a text of
// 300 bytes is cut to its first 255.
Tampon EnTampon(const QString& t) {
    Tampon b{};
    const QByteArray o = Ansi(t).left(static_cast<qsizetype>(b.size()) - 1);
    std::copy(o.begin(), o.end(), b.begin());
    return b;
}

// strnlen bounds the read to the buffer, even if the component filled all 256 bytes without a NUL.
QString DeTampon(const Tampon& b) {
    return cp1252::decoder(QByteArray(b.data(), static_cast<qsizetype>(strnlen(b.data(), b.size()))))
        .trimmed();
}

// One file found in a return folder. The folder path ends with "/", and the file's mail header
// lies beside it under the same name prefixed with "E_".
struct Retour {
    QString genre;
    QString nom;
    QString repertoire;
};

// The results of the removals are not looked at: a header file that does not exist is no error,
// and a return that could not be removed is found again at the next analysis.
void Supprimer(SessionTransmission& s, const Retour& r) {
    s.Ajout_Trace(QStringLiteral("Delete : ") + r.repertoire + r.nom);
    QFile::remove(r.repertoire + r.nom);
    s.Ajout_Trace(QStringLiteral("Delete : ") + r.repertoire + QStringLiteral("E_") + r.nom);
    QFile::remove(r.repertoire + QStringLiteral("E_") + r.nom);
}

// False when the analysis stops (the return could not be saved).
bool SauverRetour(SessionTransmission& s, const Retour& r, bool entete) {
    ContexteExecution& ctx = s.contexte();
    // Without a header there is no description to quote, so the return is announced as an RSP.
    s.Ajout_Rapport(entete ? QStringLiteral("Réception d'un Message ") + s.zones.ContentDescription
                           : QStringLiteral("Réception d'un Message RSP"),
                    true);
    const QString rep = s.parametres.RepTeletransmission;
    const QString cible = NomRetourSanteSurf(rep, r.nom, s.parametres.ExtensionRetour);
    // The copy has to succeed before the caller deletes the original. On failure the user is told,
    // and the original stays where it was.
    if (!CopierFichierEntier(r.repertoire + r.nom, rep + cible)) {
        ctx.ihm().message({QStringLiteral("Problème dans la Copie de ") + r.repertoire + r.nom +
                               QStringLiteral("\rVers ") + rep + cible,
                           QStringLiteral("Attention Traitement Retours Terminé"), dialogues::Icone::Critique,
                           dialogues::Boutons::OK, 0});
        return false;
    }
    s.zones.AttachedFile = rep + cible;
    if (entete) WriteTRACE(ctx, s.zones, s.InReplyTo, true);
    return true;
}

// False when the message could not be stored: it then stays in the
// component's folder for the next session rather than being lost.
bool MessageService(SessionTransmission& s, const Retour& r, std::int32_t idFichier, std::int32_t& type) {
    ContexteExecution& ctx = s.contexte();
    s.Ajout_Rapport(QStringLiteral("Réception d'un Message ") + s.zones.ContentDescription, true);
    // The type is both read and written: a description that is not recognised keeps the type of
    // the service message before it. After a message of type 3, for instance, an unrecognised one
    // is also stored as 3.
    if (const std::int32_t t = TypeMessageServiceDe(s.zones.ContentDescription); t != 0) type = t;
    // isFile() follows links, hence the separate test on isSymLink() below. The listing left links
    // out already, but the folder may have changed since.
    const QString chemin = r.repertoire + r.nom;
    // The store removes the file once it is kept, and leaves it otherwise.
    if (!QFileInfo(chemin).isFile() || QFileInfo(chemin).isSymLink() ||
        !Memo_Messages_Service(ctx, s.parametres.RepTeletransmission, s.zones, s.zones.Subject, idFichier,
                               chemin, QString(), s.zones.From, type)) {
        s.Ajout_Rapport(QStringLiteral("Enregistrement du message de service impossible : ") + chemin +
                            QStringLiteral(" reste en attente"),
                        true);
        return false;
    }
    return true;
}

void AvisDeRemise(SessionTransmission& s, const Retour& r) {
    QString texte;
    // The notice and its header are joined into one text, since the fields looked for may be in
    // either; a file that cannot be read is passed over.
    for (const QString& nom : {r.nom, QStringLiteral("E_") + r.nom})
        if (const auto o = LireTexteDuKit(r.repertoire + nom)) texte += cp1252::decoder(*o);
    const QString action = DecodeBufferRecu_INTSTD(texte, QStringLiteral("Action: "));
    // Only the first six letters count, in any case: "failed" followed by other words is handled,
    // while "delivered" ends here with no report.
    if (action.left(6).toUpper() != u"FAILED") return;
    const QString cle = QStringLiteral("SV") + kCodeService + u'/';
    const QString reste = DecodeBufferRecu_INTSTD(texte, QStringLiteral("Subject: ") + cle);
    if (reste.isEmpty()) return;
    // The 14 characters after the service prefix of the subject are compared with the session's
    // own sender number. A match rebuilds the subject as prefix plus remainder and has that lot
    // reprocessed; a notice for another sender is only reported.
    if (reste.left(14) == s.parametres.NoEmetteur) {
        s.Ajout_Rapport(QStringLiteral("Réception d'un Rapport de Délivrance : ") + action, true);
        RetraitementMessageAvisNonRemise(s, cle + reste);
    } else {
        s.Ajout_Rapport(QStringLiteral("Réception d'un Rapport de Délivrance : "), true);
        s.Ajout_Rapport(QStringLiteral("Pour Emetteur : ") + reste.left(14), true);
    }
}

} // namespace

// The counter goes straight after the name: "ARL7" with extension "RET" tries "ARL70.RET", then
// "ARL71.RET", and "ARL710.RET" after the first ten. The name is free when tested but not
// reserved, so the caller should write it at once.
QString NomRetourSanteSurf(const QString& repertoire, const QString& nom, const QString& extension) {
    // Past the hundred counters the next ones are taken rather than a
    // return not yet processed written over.
    for (int k = 0;; ++k) {
        const QString n = nom + QString::number(k) + u'.' + extension;
        if (!FichierOuLienPresent(repertoire + n)) return n;
    }
}

// False means only that the component is missing. If the component is there but its read fails,
// the result is still true and the settings come back empty.
bool LireParametresSanteSurf(SessionTransmission& s) {
    ContexteExecution& ctx = s.contexte();
    const Composant* c = Creer(ctx, true);
    if (!c) return false;
    Tampon login{}, motPasse{}, connexion{};
    std::int32_t drapeau = 0;
    const QByteArray id = Ansi(s.parametres.NoIdentificationPS);
    const QByteArray rep = Ansi(ctx.requete.RepEchange);
    // The sixth argument is 0 here, with empty buffers to be filled; MAJ_ParametresSanteSurf
    // passes 1 with buffers already filled.
    const bool lu = c->Init(id.constData(), login.data(), motPasse.data(), connexion.data(), &drapeau, 0,
                            rep.constData()) != 0;
    s.reseau.ConnexionDistante = lu ? DeTampon(connexion) : QString();
    // The component's login and password are held in the POP3 fields of the network. The send
    // later uses this login as the sender, while the server names and the mail address are
    // cleared.
    s.reseau.LoginPOP3 = lu ? DeTampon(login) : QString();
    s.reseau.MotdePassePOP3 = lu ? DeTampon(motPasse) : QString();
    s.reseau.ServeurPOP3.clear();
    s.reseau.ServeurSMTP.clear();
    s.reseau.E_Mail.clear();
    return true;
}

// The connection name is taken by value so that the default can replace an empty one without
// touching the caller's string.
bool MAJ_ParametresSanteSurf(ContexteExecution& ctx, const QString& identification, const QString& repEchange,
                             QString connexion, const QString& login, const QString& motPasse) {
    const Composant* c = Creer(ctx, true);
    if (!c) return false;
    if (connexion.isEmpty()) connexion = kConnexionRouteurSanteSurf;
    // Copied into writable buffers because the component takes these arguments as non-const
    // pointers; values over 255 bytes are cut.
    Tampon l = EnTampon(login), m = EnTampon(motPasse), n = EnTampon(connexion);
    std::int32_t drapeau = 0;
    const QByteArray id = Ansi(identification);
    const QByteArray rep = Ansi(repEchange);
    const bool ok = c->Init(id.constData(), l.data(), m.data(), n.data(), &drapeau, 1, rep.constData()) != 0;
    c->Trace("Trace_SMTP_Santesurf.log");
    return ok;
}

bool Connexion_SMTP_SanteSurf(SessionTransmission& s) {
    ContexteExecution& ctx = s.contexte();
    s.Ajout_Rapport(QStringLiteral("Connexion en cours"), false);
    bool ok = false;
    // Asked for without its own box: a missing component leaves ok false, and the login box below
    // is then the only one shown.
    if (const Composant* c = Creer(ctx, false)) {
        const QByteArray id = Ansi(s.parametres.NoIdentificationPS);
        const QByteArray rep = Ansi(ctx.requete.RepEchange);
        ok = c->Login(id.constData(), Ansi(kCodeService).constData(), rep.constData()) != 0;
    }
    if (ok) {
        s.Ajout_Rapport(QStringLiteral("Connexion effectuée"), false);
    } else {
        s.Ajout_Rapport(QStringLiteral("Anomalie pendant la connexion distante "), false);
        ctx.ihm().message({QStringLiteral("Fonction LOGIN a echouée"), kTitreConnexion,
                           dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
    }
    return ok;
}

bool Envoi_Message_SMTP_SANTESURF(SessionTransmission& s, std::int32_t index) {
    ContexteExecution& ctx = s.contexte();
    s.AjoutInfoTraceEmissionCommunes(index);
    const FichierAEmettre& f = s.FichiersAEmettre.at(index);
    const QString destinataire = RemplirMessageDestinataire(f, ctx.requete.ReroutageCNDA);
    s.sujetMessage(f);
    s.zones.To = destinataire;
    s.zones.Subject = s.SujetMessage;
    s.zones.From = s.reseau.LoginPOP3;
    s.zones.ContentType = QStringLiteral("Application/EDI-consent");
    const QString lot = f.Repertoire + f.NomFichier;
    s.zones.AttachedFile = lot;
    // Stays empty for a mode other than "0" or "2", and the description zone is not written
    // either.
    QString mode;
    if (f.ModeFichier == u"0") {
        mode = QStringLiteral("REEL");
        s.zones.ContentDescription = QStringLiteral("FSE/B2");
    } else if (f.ModeFichier == u"2") {
        mode = QStringLiteral("TEST");
        s.zones.ContentDescription = QStringLiteral("FSETEST/B2");
    }
    const QString copie = f.Repertoire + QStringLiteral("FichierTrans.000");
    // Clears a working copy left over from an earlier send, so that the one made below holds this
    // lot alone.
    QFile::remove(copie);
    bool envoye = false;
    // Without a whole working copy the component is not called: a file
    // it took away could then not be put back for the backup.
    if (CopierFichierEntier(lot, copie)) {
        if (const Composant* c = Creer(ctx, true)) {
            const QByteArray a = Ansi(destinataire), b = Ansi(lot), m = Ansi(mode), su = Ansi(s.SujetMessage),
                             rep = Ansi(ctx.requete.RepEchange);
            c->Envoyer(a.constData(), b.constData(), m.constData(), su.constData(), rep.constData());
            // The component's return value is not used: the lot counts as sent when its file has
            // gone from the folder. If the file is still there, the send is reported as a problem.
            envoye = !FichierOuLienPresent(lot);
            // QFile::copy refuses to overwrite, which is no obstacle here since the lot has just
            // been found absent. Without this step nothing would remain under the lot's name to
            // back up.
            if (envoye) QFile::copy(copie, lot);
            QFile::remove(copie);
        }
    }
    if (envoye) {
        s.Ajout_Rapport(QStringLiteral("Fichier ") + f.NomFichier.trimmed() +
                            QStringLiteral(" Transmis vers ") + destinataire +
                            (f.ModeFichier == u"2" ? QStringLiteral(" (mode test)") : QString()),
                        true);
        return true;
    }
    s.Ajout_Rapport(QStringLiteral("Problème de transmission de ") + f.NomFichier.trimmed(), true);
    return false;
}

void AnalyseReception_SMTP_SANTESURF(SessionTransmission& s) {
    ContexteExecution& ctx = s.contexte();
    const ParametresSession& p = s.parametres;
    s.Ajout_Trace(QStringLiteral("Fonction Acceptation : Recherche des Fichiers de Retours "));
    // A missing component or a failed call does not end the analysis: the folders are still
    // examined, so returns left by an earlier session are processed anyway. The five buffers are
    // required by the call, but their contents are not read here.
    if (const Composant* c = Creer(ctx, false)) {
        Tampon t1{}, t2{}, t3{}, t4{}, t5{};
        const QByteArray id = Ansi(p.NoIdentificationPS + QStringLiteral("0000"));
        const QByteArray tele = Ansi(p.RepTeletransmission), rep = Ansi(ctx.requete.RepEchange);
        if (c->Acceptation(t1.data(), t2.data(), t3.data(), t4.data(), t5.data(), id.constData(),
                           tele.constData(), rep.constData()) == 0) {
            s.Ajout_Rapport(QStringLiteral("Anomalie pendant la Fonction Acceptation "), false);
            ctx.ihm().message({QStringLiteral("Fonction Acceptation a echouée"), kTitreConnexion,
                               dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
        }
    }
    s.Ajout_Trace(QStringLiteral("Analyse Repertoire des Fichiers de Retours"));
    // The folder is named by the last 9 characters of the identification: 0123456789 leads to
    // 123456789.
    const QString bal = p.NoIdentificationPS.right(9);
    QList<Retour> liste;
    // The mailbox folder comes from the identification: one that is not
    // plain digits would lead the deletions outside the returns.
    const bool balSure =
        !bal.isEmpty() && std::all_of(bal.begin(), bal.end(), [](QChar ch) { return ch.isDigit(); });
    if (balSure) {
        // This order is also the order of processing, by name within each kind. The pattern starts
        // with the kind, so the "E_" header files are not listed as returns of their own.
        for (const QString& genre : {QStringLiteral("ARL"), QStringLiteral("RSP"), QStringLiteral("ANR"),
                                     QStringLiteral("MDS"), QStringLiteral("VIR")}) {
            const QDir d(p.RepTeletransmission + bal + u'/' + genre);
            for (const QString& nom : d.entryList({genre + u'*'}, QDir::Files | QDir::NoSymLinks, QDir::Name))
                liste << Retour{genre, nom, d.path() + u'/'};
        }
    }
    if (liste.isEmpty()) {
        s.Ajout_Rapport(QStringLiteral("Examen Repertoires Retours : Pas de Fichiers "), true);
        return;
    }
    s.Ajout_Rapport(
        QStringLiteral("Fin Recup ") + QString::number(liste.size()) + QStringLiteral(" Fichier(s) "), true);
    // Declared outside the loop because MessageService carries the last recognised type from one
    // service message to the next.
    std::int32_t typeService = 0;
    for (const Retour& r : liste) {
        s.Ajout_Trace(QStringLiteral("Traitement Fichier ") + r.genre + QStringLiteral(" : ") + r.nom);
        std::int32_t id = 0;
        // Runs before the handling by kind, because the handlers read the session's zones and
        // MessageService needs the identifier obtained here.
        const bool entete = TraitementEnteteSMTP_SanteSurf(s, r.repertoire, QStringLiteral("E_") + r.nom, id);
        if (r.genre == u"ARL" || r.genre == u"RSP") {
            // A return that cannot be saved ends the whole analysis: this file and those after it
            // stay in place for a later one.
            if (!SauverRetour(s, r, entete)) return;
        } else if (r.genre == u"MDS") {
            // Here only the one message is skipped, without deletion, and the loop goes on with
            // the next.
            if (!MessageService(s, r, id, typeService)) continue;
        } else if (r.genre == u"ANR") {
            AvisDeRemise(s, r);
        }
        // Must stay after the handlers, since they read the file and its header. A delivery notice
        // is deleted whatever AvisDeRemise made of it.
        Supprimer(s, r);
    }
}

// Also called after a failed login. A missing component is passed over without a box, and the
// closing trace line is written in either case.
void Deconnexion_SMTP_SanteSurf(SessionTransmission& s) {
    ContexteExecution& ctx = s.contexte();
    s.Ajout_Rapport(QStringLiteral("Deconnexion en cours"), false);
    if (const Composant* c = Creer(ctx, false)) c->Logout(Ansi(ctx.requete.RepEchange).constData());
    s.Ajout_Trace(QStringLiteral("Déconnexion RAS Smtp Santesurf"));
}

QString VersionSanteSurf() {
    // Goes to the loader directly, as there is no session to show a box in: the failure is told in
    // the text returned.
    const Composant& c = LeComposant();
    if (!c.erreur.isEmpty()) return QStringLiteral("Anomalie sur Version de l'API SMTP_SanteSurf ");
    Tampon v{};
    c.Version(v.data());
    return QStringLiteral("Version de l'API SMTP_SanteSurf : ") + DeTampon(v);
}

bool TransportSanteSurf::connecter(SessionTransmission& s) {
    ContexteExecution& ctx = s.contexte();
    // The settings must be handed over before the login, which passes only the identification, the
    // service code and the exchange folder. When the component is missing, its own box comes first
    // and the one below follows.
    if (!MAJ_ParametresSanteSurf(ctx, s.parametres.NoIdentificationPS, ctx.requete.RepEchange,
                                 s.reseau.ConnexionDistante, s.reseau.LoginPOP3, s.reseau.MotdePassePOP3)) {
        ctx.ihm().message({QStringLiteral("Problème dans les Paramètres de Connexion ! "),
                           QStringLiteral("Attention LSI_SMTP.CFG"), dialogues::Icone::Critique,
                           dialogues::Boutons::OK, 0});
        return false;
    }
    if (!Connexion_SMTP_SanteSurf(s)) {
        Deconnexion_SMTP_SanteSurf(s);
        return false;
    }
    return true;
}

// Nothing is loaded at this point: a missing component shows up at the first step that asks for
// it.
std::unique_ptr<TransportTransmission> TransportMailerSanteSurf() {
    return std::make_unique<TransportSanteSurf>();
}
