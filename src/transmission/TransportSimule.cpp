/*
 * Lets a folder stand in for a network, and picks the transport for a network kind. Receiving
 * moves each file of "retours" into the teletransmission directory, and sending writes each
 * message as a new file under "envoyes". Marker files in the folder make a connection or a send
 * fail on demand. The only state is the folder path, and the transport holds nothing open between
 * calls. Paths are built by plain concatenation, so the path must end with "/", which
 * TransportDuReseau ensures.
 */
#include "transmission/TransportSimule.h"

#include "common/ContexteExecution.h"
#include "foundation/Cp1252.h"
#include "platform/sys/FichierNeuf.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportIntranet.h"
#include "transmission/TransportKit.h"
#include "transmission/TransportMessagerie.h"
#include "transmission/TransportRSS.h"
#include "transmission/TransportSanteSurf.h"
#include "transmission/TransportWS.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// The marker file lists one refused name per line and is read again at each send, so it can change
// during a session. A missing or unreadable file refuses nothing. Trimming drops a trailing "\r",
// and case is ignored: a line "lot1.b2" refuses "LOT1.B2".
bool Refuse(const QString& dossier, const QString& nom) {
    QFile f(dossier + QStringLiteral("refus_envoi"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QString n = QString::fromLatin1(l).trimmed();
        if (n == u"*" || n.compare(nom, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

} // namespace

bool TransportSimule::connecter(SessionTransmission& s) {
    if (QFile::exists(m_dossier + QStringLiteral("refus_connexion")) || !QDir(m_dossier).exists()) {
        s.Ajout_Trace(QStringLiteral("Connexion au réseau impossible"));
        s.contexte().ihm().message({QStringLiteral("La connexion au réseau a échoué."),
                                    QStringLiteral("Connexion"), dialogues::Icone::Critique,
                                    dialogues::Boutons::OK, 0});
        return false;
    }
    s.Ajout_Trace(QStringLiteral("Connexion au réseau"));
    s.Ajout_Trace_OK();
    return true;
}

void TransportSimule::recevoir(SessionTransmission& s) {
    const QDir retours(m_dossier + QStringLiteral("retours"));
    const QString rep = s.parametres.RepTeletransmission;
    // The list is taken in full before the loop starts, so removing files on the way does not
    // disturb it. A missing "retours" folder gives an empty list.
    for (const QString& nom : retours.entryList(QDir::Files, QDir::Name)) {
        // Only the part before the first dot is kept: "arl.001.txt" with the extension "RET" gives
        // "arl.RET" before VerifConflit has its say.
        const QString stocke =
            VerifConflit(nom.section(u'.', 0, 0) + u'.' + s.parametres.ExtensionRetour, rep);
        // Stored whole before it leaves the mailbox: a run stopped between
        // the two gets it again, never loses it.
        if (!QFile::copy(retours.filePath(nom), rep + stocke)) continue;
        // Reached only after a successful copy. QFile::copy does not overwrite, so a name already
        // taken leaves the return in the mailbox.
        QFile::remove(retours.filePath(nom));
        RAZ_ZonesTrace(s.zones);
        s.zones.From = QStringLiteral("reseau@simule.test");
        s.zones.To = s.reseau.E_Mail;
        s.zones.Subject = nom;
        s.zones.ContentType = QStringLiteral("application/octet-stream");
        s.zones.ContentDescription = QStringLiteral("ARL");
        // This path records where the return came from; the copy to open afterwards is the one in
        // Sauvegarde.
        s.zones.AttachedFile = retours.filePath(nom);
        s.zones.Sauvegarde = rep + stocke;
        s.InReplyTo.clear();
        WriteTRACE(s.contexte(), s.zones, s.InReplyTo, true);
        s.Ajout_Rapport(QStringLiteral("Fichier retour reçu : ") + stocke, true);
    }
}

bool TransportSimule::envoyer(SessionTransmission& s, std::int32_t index) {
    s.AjoutInfoTraceEmissionCommunes(index);
    const FichierAEmettre& f = s.FichiersAEmettre.at(index);
    ContexteExecution& ctx = s.contexte();
    // Must come before SujetMessage is read for the trace, the delivery name and the header.
    s.sujetMessage(f);
    s.zones.From = s.reseau.E_Mail;
    s.zones.To = RemplirMessageDestinataire(f, ctx.requete.ReroutageCNDA);
    s.zones.Subject = s.SujetMessage;
    s.zones.ContentType = QStringLiteral("application/octet-stream");
    s.zones.ContentDescription = QStringLiteral("FSE");
    s.zones.AttachedFile = f.Repertoire + f.NomFichier;
    // Tested after the zones are filled, so a refused message still leaves its sender, recipient
    // and subject there.
    if (Refuse(m_dossier, f.NomFichier)) {
        s.Ajout_Trace(QStringLiteral("Envoi refusé par le réseau"));
        return false;
    }
    QFile source(f.Repertoire + f.NomFichier);
    if (!source.open(QIODevice::ReadOnly)) return false;
    const QByteArray contenu = source.readAll();
    // One delivery a message, named after the subject so that a file sent
    // twice shows as two deliveries.
    const QString envoyes = m_dossier + QStringLiteral("envoyes/");
    QDir().mkpath(envoyes);
    // The third "/" field of the subject comes first: "A/B/0012/C" sent by process 4321 for
    // "lot.b2" gives "0012_4321_lot.b2".
    const QString livraison = envoyes + s.SujetMessage.section(u'/', 2, 2) + u'_' +
                              QString::number(QCoreApplication::applicationPid()) + u'_' + f.NomFichier;
    // Only the header is encoded; a blank line ends it and the file's bytes follow unchanged.
    const QByteArray entete =
        cp1252::encoder(QStringLiteral("To: ") + s.zones.To + QStringLiteral("\r\nSubject: ") +
                        s.SujetMessage + QStringLiteral("\r\n\r\n"));
    fichiers::OptionsEcriture options;
    options.lien = fichiers::SiLien::Refuse;
    if (fichiers::EcrireFichierNeuf(livraison, entete + contenu, options) != fichiers::Issue::Faite)
        return false;
    s.Ajout_Trace_OK();
    s.Ajout_Rapport(QStringLiteral("Transmission du Fichier ") + f.NomFichier + QStringLiteral(" : Ok"),
                    true);
    return true;
}

void TransportSimule::deconnecter(SessionTransmission& s) {
    s.Ajout_Trace(QStringLiteral("Déconnexion du réseau"));
}

std::unique_ptr<TransportTransmission> TransportDuReseau(std::int32_t type) {
    // The partners' kit and the Intranet deposit are no mail networks.
    if (type == 3) return TransportKitDuReseau();
    if (type == 7) return TransportIntranetOCT();
    if (type == 8) return TransportMailerSanteSurf();
    QString dossier = qEnvironmentVariable("CARVONEL_RESEAU_SIMULE");
    const bool messagerie = type == 2 || type == 6 || type == 9 || type == 10;
    if (dossier.isEmpty() && type == 0) return TransportReseauRSS();
    if (dossier.isEmpty() && (type == 4 || type == 5)) return TransportWSDuReseau();
    if (dossier.isEmpty()) return messagerie ? std::make_unique<TransportMessagerie>() : nullptr;
    if (!dossier.endsWith(u'/')) dossier += u'/';
    return std::make_unique<TransportSimule>(dossier);
}
