/*
 * Sends lot files as MIME messages over SMTP and hands the POP3 mailbox to the shared analysis of
 * returns. connecter dials first when the network has a remote entry, then opens SMTP and notes
 * whether the server offers delivery notifications, which envoyer asks for with each message. The
 * mailbox is opened apart, by connecterReception, before recevoir can read it. envoyer leaves its
 * outcome in flags beside its return value, so that a refused lot can be told from one whose fate
 * is unknown. deconnecter closes both clients and then the line, and also serves the failure paths
 * of connecter.
 */
#include "transmission/TransportMessagerie.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"
#include "platform/messagerie/Module.h"
#include "transmission/MessageMime.h"
#include "transmission/SessionTransmission.h"

#include <QFile>

namespace {

// Adapts the POP3 client to the interface the analysis of returns reads from. It borrows the
// client by reference and must not outlive it; recevoir keeps it as a local for the length of one
// analysis.
class BoitePOP3 : public BoiteAuxLettres {
public:
    explicit BoitePOP3(ClientPOP3& c) : m_c(c) {}
    std::int32_t nombre() override { return m_c.nombre(); }
    std::optional<QByteArray> lire(std::int32_t numero) override { return m_c.lire(numero); }
    bool lireVers(std::int32_t numero, QIODevice& sortie) override { return m_c.lireVers(numero, sortie); }
    bool effacer(std::int32_t numero) override { return m_c.effacer(numero); }

private:
    ClientPOP3& m_c;
};

} // namespace

QString DomaineDe(const QString& adresse) {
    const qsizetype k = adresse.lastIndexOf(u'@');
    return k < 0 ? QString() : adresse.mid(k + 1);
}

QString DestinataireParDefaut(std::int32_t type) {
    switch (type) {
    case 6:
        return QStringLiteral("fse@santeffi.test");
    case 9:
        return QStringLiteral("fse@qualitrans.test");
    case 10:
        return QStringLiteral("fse@oct-medsyn.test");
    default:
        return {};
    }
}

// Kind 2 ignores the setting altogether. For the others a setting made of blanks counts as unset,
// and a kind without a default then gets an empty recipient.
QString DestinataireReseau(std::int32_t type, const QString& adresseOrganisme, const QString& reglage) {
    if (type == 2) return adresseOrganisme;
    return reglage.trimmed().isEmpty() ? DestinataireParDefaut(type) : reglage.trimmed();
}

bool TransportMessagerie::connecter(SessionTransmission& s) {
    if (const QString entree = s.reseau.ConnexionDistante;
        !entree.isEmpty() && entree != kConnexionReseauLocal) {
        QString erreur;
        m_numerotation = std::make_unique<ConnexionDistante>(BibliothequeNumerotation(erreur));
        // The callback lets the dial close the whole session by itself. An abandoned dial returns
        // without any trace or disconnection here; another failure gets both.
        if (!m_numerotation->composer(s, entree, [this, &s] { deconnecter(s); })) {
            if (m_numerotation->abandonnee()) return false;
            s.Ajout_Trace(QStringLiteral("La Connexion Distante à Echouée !"));
            deconnecter(s);
            return false;
        }
    }
    const QString domaine = DomaineDe(s.reseau.E_Mail);
    if (m_smtp.connecter(s.reseau.ServeurSMTP, domaine.isEmpty() ? QStringLiteral("localhost") : domaine)) {
        // Cleared at each connection, so that what an earlier server offered does not decide the
        // notifications of this one.
        m_gestionDSN = false;
        s.Ajout_Trace(QStringLiteral("Connexion au Serveur de Messagerie Effectuée"));
        if (m_smtp.dsn()) {
            m_gestionDSN = true;
            s.Ajout_Trace(QStringLiteral("Gestion DSN par le Serveur de Messagerie"));
        }
        return true;
    }
    s.Ajout_Trace(QStringLiteral("La Connexion au Serveur de Messagerie a Echouée"));
    // The mail module missing, the server refusing, silent or answering
    // otherwise: said in the log and to the user, as for the mailbox.
    const QString raison = m_smtp.erreur();
    if (!raison.isEmpty()) s.Ajout_Trace(raison);
    // The clients and the line are closed before the box opens, so the session is not held up
    // while the user reads it.
    deconnecter(s);
    s.contexte().ihm().message({QStringLiteral("La Connexion au Serveur de Messagerie a Echouée ! ") +
                                    (raison.isEmpty() ? QString() : QStringLiteral("\r\n") + raison),
                                QStringLiteral("Emission des Messages"), dialogues::Icone::Critique,
                                dialogues::Boutons::OK, 0});
    return false;
}

bool TransportMessagerie::connecterReception(SessionTransmission& s) {
    // A failure here is only traced: no box is shown and the SMTP side is left as it is.
    if (m_pop3.connecter(s.reseau.ServeurPOP3, s.reseau.LoginPOP3, s.reseau.MotdePassePOP3)) {
        s.Ajout_Trace(QStringLiteral("Connexion B.A.L. effectuée"));
        return true;
    }
    s.Ajout_Trace(QStringLiteral("Problème de connexion à la boîte aux lettres (Serveur POP3)"));
    return false;
}

void TransportMessagerie::recevoir(SessionTransmission& s) {
    BoitePOP3 boite(m_pop3);
    AnalyseReception_INTSTD(s, boite);
}

bool TransportMessagerie::envoyer(SessionTransmission& s, std::int32_t index) {
    ContexteExecution& ctx = s.contexte();
    s.AjoutInfoTraceEmissionCommunes(index);
    const FichierAEmettre& f = s.FichiersAEmettre.at(index);
    const std::int32_t type = s.type();
    const QString r = DestinataireReseau(type, RemplirMessageDestinataire(f, ctx.requete.ReroutageCNDA),
                                         s.reseau.Destinataire);
    // Has to come before the reads of s.SujetMessage below, which feed the zones, the message and
    // the envelope.
    s.sujetMessage(f);
    s.zones.To = r;
    s.zones.Subject = s.SujetMessage;
    s.zones.From = s.reseau.E_Mail;
    s.zones.ContentType = QStringLiteral("Application/EDI-consent");
    s.zones.AttachedFile = f.Repertoire + f.NomFichier;
    QString description;
    // A mode other than "0" or "2" leaves the description empty.
    if (f.ModeFichier == u"0") description = QStringLiteral("FSE/B2");
    if (f.ModeFichier == u"2") description = QStringLiteral("FSETEST/B2");
    s.zones.ContentDescription = description;
    const QString nomCourt = f.NomFichier.trimmed();
    QFile fichier(f.Repertoire + f.NomFichier);
    bool ok = fichier.open(QIODevice::ReadOnly);
    // A file not read goes nowhere.
    m_refuse = true;
    // Set again for each file, so that the verdict on the lot before does not survive when this
    // one cannot be opened.
    m_incertain = false;
    m_refuseParLeServeur = false;
    if (ok) {
        MessageLot m;
        m.de = s.reseau.E_Mail;
        m.a = r;
        m.sujet = s.SujetMessage;
        m.fichier = fichier.readAll();
        m.nomFichier = nomCourt;
        m.description = description;
        m.domaineMessageId = DomaineDe(s.reseau.E_Mail);
        m.messageId = s.MessageId;
        ClientSMTP::Notification n;
        if (m_gestionDSN) {
            TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Affectation Propriétés ESMTP "));
            n.demandee = true;
            n.succes = s.parametres.AvisSuccesDemande;
            n.enveloppe = s.SujetMessage;
        }
        TraceTransfert(ctx.requete, ctx.horloge, QStringLiteral("Demande d'envoi du Message"));
        const QByteArray message = messagerie::ConstruireMessageLot(m);
        // A message that could not be made (a header with a line break)
        // goes nowhere: plainly refused.
        ok = !message.isEmpty() && m_smtp.envoyer(m.de, m.a, message, n);
        // A failed send ends in one of two states, never both. When the message was built but the
        // client cannot tell its issue, m_incertain is true and m_refuse false; otherwise m_refuse
        // is true, as for a message that could not be built.
        m_incertain = !ok && !message.isEmpty() && m_smtp.issueInconnue();
        m_refuse = !ok && !m_incertain;
        m_refuseParLeServeur = m_refuse && m_smtp.refus();
    }
    if (ok) {
        s.Ajout_Rapport(QStringLiteral("Fichier ") + nomCourt + QStringLiteral(" Transmis vers ") + r +
                            (f.ModeFichier == u"2" ? QStringLiteral(" (mode test)") : QString()),
                        true);
        return true;
    }
    s.Ajout_Rapport(QStringLiteral("Problème de transmission de ") + nomCourt, true);
    return false;
}

// Also runs after a failed connection, so quitter may be called on a client that never opened. The
// line is hung up last because the clients may be speaking over it.
void TransportMessagerie::deconnecter(SessionTransmission& s) {
    m_smtp.quitter();
    s.Ajout_Trace(QStringLiteral("Déconnexion Serveur B.A.L."));
    m_pop3.quitter();
    s.Ajout_Trace(QStringLiteral("Déconnexion Serveur de Messagerie"));
    if (m_numerotation) m_numerotation->raccrocher(s, s.reseau.ConnexionDistante);
}
