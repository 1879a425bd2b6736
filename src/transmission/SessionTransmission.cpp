#include "transmission/SessionTransmission.h"

#include "cards/LibellesSSV.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierBorne.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "foundation/Dates.h"
#include "lots/FormatageFichiers.h"
#include "platform/sys/FichierNeuf.h"
#include "transmission/AidesTransmission.h"
#include "transmission/AnalyseReceptionRSS.h"
#include "transmission/AvisNonRemise.h"
#include "transmission/Numerotation.h"
#include "transmission/RequetesIntranet.h"
#include "transmission/ReservationEnvoi.h"
#include "transmission/Transport.h"
#include "transmission/TransportMessagerie.h"
#include "transmission/TransportRSS.h"
#include "transmission/TransportSanteSurf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kReponseXMD = QStringLiteral("B_XMD.REP");
const QString kConnexionLocale = QStringLiteral("Connexion par Réseau local");

bool AvecConnexionDistante(std::int32_t type) {
    return ReseauVitAPP(type) || ReseauVitWS(type) || type == 8;
}

// The record of a send the network took, beside the file, until the send
// is stamped and the original removed: subject, date, time, backup path.
QString CheminMarque(const QString& repertoire, const QString& nom) {
    return repertoire + u'.' + nom + QStringLiteral(".envoi");
}

// Never through a link: whoever may write the folder must not have the
// record written elsewhere.
bool EcrireMarque(const QString& chemin, const QStringList& lignes) {
    fichiers::OptionsEcriture options;
    options.lien = fichiers::SiLien::Refuse;
    return fichiers::EcrireFichierNeuf(chemin, cp1252::encoder(lignes.join(kCRLF) + kCRLF), options) ==
           fichiers::Issue::Faite;
}

// A record this program wrote: a regular file named itself, of this user,
// under no other name, small. Anything else reads as no record (empty).
QStringList LireMarque(const QString& chemin) {
    const int fd = OuvrirFichierRegulier(chemin, Liens::Refuses);
    if (fd < 0) return {};
    struct stat st {};
    QByteArray octets;
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && st.st_nlink == 1 && st.st_size <= 64 * 1024) {
        QFile f;
        if (f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            octets = f.read(64 * 1024);
            f.close();
            return cp1252::decoder(octets).split(kCRLF);
        }
    }
    ::close(fd);
    return {};
}

// The subject the program gives a file's message:
// "SV131000/<emitter>/<date and time><file number>/<invoices>", for this
// emitter and this file, with a real date and time.
bool SujetVraisemblable(const QString& sujet, const QString& noEmetteur, const QString& noFichier) {
    static const QRegularExpression kForme(QRegularExpression::anchoredPattern(
        QStringLiteral("SV131000/([0-9]+)/([0-9]{14})([0-9]{5})/[0-9]{5}")));
    const QRegularExpressionMatch m = kForme.match(sujet);
    return m.hasMatch() && m.captured(1) == noEmetteur &&
           m.captured(3).toLongLong() == noFichier.trimmed().toLongLong() &&
           LireDateHeureAuFormat(m.captured(2).left(12), FormatDateHeure::AAAAMMJJHHMM).isValid();
}

// A Message-ID as the program makes them (NouveauMessageId): one
// "<…@…>" with no space nor control character, nothing that could end
// the header line it goes on.
bool MessageIdVraisemblable(const QString& id) {
    static const QRegularExpression kForme(QRegularExpression::anchoredPattern(
        QStringLiteral("<[0-9A-Za-z-]+@[^<>@\\s\\x{0}-\\x{1f}\\x{7f}]+>")));
    return kForme.match(id).hasMatch();
}

// The record holds what the program writes there for this emitter and this
// file: its subject (the kit's own for the kit), a real date and time, and
// a backup where the program makes it (in the folder's "SV_<year>", or the
// file kept in the folder).
bool MarqueVraisemblable(const QStringList& l, std::int32_t type, const QString& noEmetteur,
                         const QString& noFichier, const QString& repertoire, const QString& nom) {
    if (l.size() < 3) return false;
    const QString& heure = l.at(2);
    if (heure.size() != 5 || heure.at(2) != u':' ||
        !LireDateHeureAuFormat(l.at(1) + heure.left(2) + heure.mid(3), FormatDateHeure::AAAAMMJJHHMM)
             .isValid())
        return false;
    const QString sauvegarde = l.value(3).trimmed();
    static const QRegularExpression kSauvegarde(
        QRegularExpression::anchoredPattern(QStringLiteral("SV_[0-9]{4}/[^/]+")));
    if (!sauvegarde.isEmpty() && sauvegarde != repertoire + nom &&
        sauvegarde != repertoire + nom + QStringLiteral(".envoye") &&
        !(sauvegarde.startsWith(repertoire) &&
          kSauvegarde.match(sauvegarde.mid(repertoire.size())).hasMatch()))
        return false;
    if (type == 3) return l.at(0) == QStringLiteral("ATOS_RO");
    return SujetVraisemblable(l.at(0), noEmetteur, noFichier);
}

struct Envoi {
    QString sujet;
    QString date;  // YYYYMMDD
    QString heure; // HH:NN
    QString sauvegarde;
    bool reemission = false;
};

// The send of a file in FICHIER_RSS and in its lots, in one transaction.
bool Stamper(ContexteExecution& ctx, std::int32_t type, std::int32_t idAuto, const Envoi& e) {
    db::BasesOuvertes& b = ctx.bases;
    const db::Base& g = b.BaseGroupe;
    if (b.espace.commencerTransactionEcriture({&g}).echec()) return false;
    const QString info = type == 3 ? QStringLiteral("ATOS_RO") : e.sujet;
    QString sql = QStringLiteral(
        "UPDATE FICHIER_RSS SET \"Date Emission\" = ?, \"Heure Emission\" = ?, Info_Messagerie = ?, "
        "SupportTeletrans = ?");
    QList<db::Valeur> valeurs = {e.date, e.heure, info, type};
    // A re-emitted file keeps the backup of its first emission.
    if (!e.reemission) {
        sql += QStringLiteral(", \"Nom Sauvegarde\" = ?");
        valeurs << e.sauvegarde.right(255);
    }
    sql += QStringLiteral(" WHERE IdAuto = ?");
    valeurs << idAuto;
    const QString lots = type == 7 ? QStringLiteral("UPDATE FSE_LOT SET \"Date DepotOCT\" = ?, "
                                                    "\"Date Transmission\" = '00000000', \"Date ARL\" = "
                                                    "'00000000' WHERE IDFichier = ?")
                                   : QStringLiteral("UPDATE FSE_LOT SET \"Date Transmission\" = ?, "
                                                    "\"Date ARL\" = '00000000' WHERE IDFichier = ?");
    if (g.executer(sql, valeurs).echec() || g.executer(lots, {e.date, idAuto}).echec() ||
        b.espace.validerTransaction().echec()) {
        b.espace.annulerTransaction();
        return false;
    }
    return true;
}

bool EstEmis(const db::Base& g, const QString& nom) {
    db::Recordset rs;
    return g.ouvrirRequete(
                QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE \"Nom Fichier\" = ?"), {nom},
                rs, db::TypeRecordset::Snapshot)
               .ok() &&
           rs.premier().ok() && rs.courant() && rs.champ(0).texte() != u"00000000";
}

QString NoFichierParId(const db::Base& g, std::int32_t id) {
    db::Recordset rs;
    if (g.ouvrirRequete(QStringLiteral("SELECT \"No Fichier\" FROM FICHIER_RSS WHERE IdAuto = ?"), {id}, rs,
                        db::TypeRecordset::Snapshot)
            .ok() &&
        rs.premier().ok() && rs.courant())
        return rs.champ(0).texte();
    return {};
}

std::int32_t IdParNom(const db::Base& g, const QString& nom) {
    db::Recordset rs;
    if (g.ouvrirRequete(QStringLiteral("SELECT IdAuto FROM FICHIER_RSS WHERE \"Nom Fichier\" = ?"), {nom}, rs,
                        db::TypeRecordset::Snapshot)
            .echec() ||
        rs.premier().echec() || !rs.courant())
        return 0;
    return static_cast<std::int32_t>(rs.champ(0).entier());
}

// A Message-ID of our own, on the right of the workstation's address.
QString NouveauMessageId(const QString& adresse) {
    QString domaine = DomaineDe(adresse);
    if (domaine.isEmpty()) domaine = QStringLiteral("carvonel.local");
    return u'<' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' + domaine + u'>';
}

} // namespace

QString NomReseau(std::int32_t type) {
    switch (type) {
    case 2:
        return QStringLiteral("Internet");
    case 3:
        return QStringLiteral("Partenaires Atos");
    case 4:
        return QStringLiteral("Wanadoo Santé");
    case 5:
        return QStringLiteral("Liberalis");
    case 6:
        return QStringLiteral("Santeffi");
    case 7:
        return QStringLiteral("Transfert SANTESURF");
    case 8:
        return QStringLiteral("Santesurf");
    case 9:
        return QStringLiteral("Qualitrans-Télépharma");
    case 10:
        return QStringLiteral("OCT-Medsyn");
    default:
        return QStringLiteral("RSS");
    }
}

QString TitreFenetreTransmission(std::int32_t type) {
    switch (type) {
    case 2:
        return QStringLiteral("Transferts par le Réseau Internet");
    case 3:
        return QStringLiteral("Transferts pour les Partenaires ATOS");
    case 4:
        return QStringLiteral("Transferts par Wanadoo Santé");
    case 5:
        return QStringLiteral("Transferts par le Concentrateur Libéralis");
    case 6:
        return QStringLiteral("Transferts par le Réseau SANTEFFI");
    case 7:
        return QStringLiteral("Transferts Via SANTESURF");
    case 8:
        return QStringLiteral("Transferts par le Réseau SANTESURF (SanteSurf Mailer)");
    case 9:
        return QStringLiteral("Transferts par le Réseau Qualitrans-Télépharma");
    case 10:
        return QStringLiteral("Transferts par le Réseau OCT-Medsyn");
    default:
        return QStringLiteral("Transferts par le Réseau Santé Social");
    }
}

QString MessageFichiers(std::int32_t n, std::int32_t r) {
    if (n == 0) {
        if (r == 1) return QStringLiteral("Transmission d'un message restant  de la dernière transmission");
        if (r > 1)
            return QStringLiteral("Transmission de ") + QString::number(r) +
                   QStringLiteral(" messages  restants de la dernière transmission");
        return QStringLiteral("   Pas de fichier à TéléTransmettre.   ") + kCRLF +
               QStringLiteral(" Récupération Uniquement des Retours de Télétransmission.");
    }
    QString m = n == 1
                    ? QStringLiteral("Transmission d'un message  ")
                    : QStringLiteral("Transmission de ") + QString::number(n) + QStringLiteral(" messages  ");
    if (r == 1) m += kCRLF + QStringLiteral("et 1 Fichier restant de la dernière transmission");
    if (r > 1)
        m += kCRLF + QStringLiteral("et ") + QString::number(r) +
             QStringLiteral(" Fichiers restants de la dernière transmission");
    return m;
}

QString LibelleTempo(std::int32_t secondes) {
    return QStringLiteral("Démarrage dans ") + QString::number(secondes) +
           (secondes >= 2 ? QStringLiteral(" secondes") : QStringLiteral(" seconde"));
}

SessionTransmission::SessionTransmission(ContexteExecution& ctx, FabriqueTransport transports,
                                         AnalyseFichierRetour analyse)
    : m_ctx(ctx), m_fabrique(std::move(transports)), m_analyse(std::move(analyse)) {}

SessionTransmission::~SessionTransmission() = default;

void SessionTransmission::Ajout_Rapport(const QString& texte, bool pourReponse) {
    m_a.rapport += texte + kCRLF;
    if (pourReponse) RapportReponse += texte + kCRLF;
    TraceTransfert(m_ctx.requete, m_ctx.horloge, texte);
}

void SessionTransmission::Ajout_Trace(const QString& texte) {
    m_a.trace << texte;
    TraceTransfert(m_ctx.requete, m_ctx.horloge, texte);
}

void SessionTransmission::Ajout_Trace_OK() {
    if (!m_a.trace.isEmpty()) m_a.trace.last() += QStringLiteral("  Ok");
}

void SessionTransmission::AJOUT_Mouchard(const QString& texte) {
    // Beside the partners' kit's files; the other networks have no such
    // folder, and the log then goes to the program's own trace folder
    // rather than to whatever the current directory is.
    const QString rep = parametres.RepEmissionPartenaire.isEmpty() ? m_ctx.requete.RepTrace
                                                                   : parametres.RepEmissionPartenaire;
    if (rep.isEmpty()) return;
    AjouterAuFichier(rep + QStringLiteral("Suivi.log"),
                     m_ctx.horloge.maintenant().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss ")) + texte +
                         kCRLF);
}

const QString& SessionTransmission::sujetMessage(const FichierAEmettre& f) {
    if (SujetMessage.isEmpty())
        SujetMessage = RemplirMessageSujet(f, parametres.NoEmetteur, m_ctx.horloge.maintenant());
    return SujetMessage;
}

void SessionTransmission::AjoutInfoTraceEmissionCommunes(std::int32_t index) {
    const FichierAEmettre& f = FichiersAEmettre.at(index);
    if (f.Etat == u"R") {
        Ajout_Rapport(QStringLiteral("Traitement Avis de Non Délivrance du Fichier : ") + f.NomFichier, true);
        Ajout_Trace(QStringLiteral("Ré-émission du Fichier ") + f.NomFichier);
    } else {
        Ajout_Trace(QStringLiteral("Transmission du Fichier ") + f.NomFichier);
    }
}

void SessionTransmission::charger() {
    m_type = m_ctx.requete.TypeTransmission;
    AJOUT_Mouchard(QStringLiteral("Entrée dans le Form Teletrans pour "));
    m_a.titre = TitreFenetreTransmission(m_type);
    m_a.connexionVisible = AvecConnexionDistante(m_type);
    if (m_type == 0) m_a.libelleBoutonInfo = QStringLiteral("Informations");
    if (m_type == 3 || m_type == 7) m_a.boutonInfoVisible = false;
    if (m_type == 7) parametres.NoThales = LireUtilisateurIntranet(m_ctx.ihm());
    if (m_type == 8) {
        // The mailer's component keeps the connection's name: the entry is
        // chosen at the activation, once the component has been read.
        m_a.connexions = EntreesConnexion() << kConnexionRouteurSanteSurf;
    } else if (m_a.connexionVisible) {
        // The dial-up entries of the workstation for the mail networks
        // that may dial first; the local network only for the others.
        m_a.connexions = ReseauVitAPP(m_type) ? EntreesConnexion() : QStringList{kConnexionLocale};
        PreparerFichierReseau(m_ctx.ihm(), m_ctx.requete.RepEchange, m_type);
        relireParametresReseau();
        if (!reseau.ConnexionDistante.isEmpty())
            m_a.connexionChoisie = static_cast<int>(m_a.connexions.indexOf(reseau.ConnexionDistante));
    }
    // The partners' kit: the ART returns joined to their lots.
    if (m_type == 3) TestVerifART(m_ctx);
    m_transport = m_fabrique ? m_fabrique(m_type) : nullptr;
    EcrireReponse(
        m_ctx.requete, m_ctx.horloge,
        {QStringLiteral("ERR0999 Télétransmission ") + NomReseau(m_type) + QStringLiteral(" non effectuée")},
        kReponseXMD);
}

void SessionTransmission::relireParametresReseau() {
    if (ReseauVitAPP(m_type)) LireParametresReseauAPP(m_ctx.requete.RepEchange, m_type, reseau);
    if (ReseauVitWS(m_type)) LireParametresReseauWS(m_ctx.requete.RepEchange, m_type, reseau);
    if (m_type == 8) LireParametresSanteSurf(*this);
}

void SessionTransmission::fermerSurErreur(const QString& code, const QString& texte) {
    m_ctx.ihm().message({texte, QStringLiteral("Lecture Paramètres "), dialogues::Icone::Information,
                         dialogues::Boutons::OK, 0});
    EcrireReponse(m_ctx.requete, m_ctx.horloge, {code + u' ' + texte}, kReponseXMD);
    m_a.fermee = true;
}

void SessionTransmission::activer() {
    if (m_active) return;
    m_active = true;
    AJOUT_Mouchard(QStringLiteral("Activate du Formulaire : Systeme NT"));
    if (const std::int32_t code = LectureParametres(m_ctx, m_type, parametres); code != 0)
        return fermerSurErreur(CodeErreurParametres(code),
                               TexteErreurParametres(code, parametres.RepTeletransmission));
    m_a.labEmetteur = LibelleEmetteur(QStringLiteral("Emetteur"), parametres);
    if (m_type == 7 && parametres.NoThales.isEmpty())
        return fermerSurErreur(QStringLiteral("ERR0600"),
                               QStringLiteral("Le No Thales n'est pas valide (Fichier B_XMD_PAR), la "
                                              "télétransmission est impossible !"));
    AJOUT_Mouchard(QStringLiteral("Passage dans Init Parametre sans Anomalie "));
    m_a.traceVisible = parametres.AfficherTrace;
    m_doutesReprise =
        ReprendreEnvoisInterrompus(m_ctx, parametres.RepTeletransmission, m_type, parametres.NoEmetteur);
    // A file a formatting killed after its commit left under its temporary
    // name, on this workstation or another, is put in place and sent.
    RecupererFichiersInterrompus(m_ctx, parametres.RepTeletransmission);
    FichiersAEmettre = RechercheFichiersAEmettre(m_ctx.requete, m_ctx.horloge, m_ctx.bases.BaseGroupe,
                                                 parametres.RepTeletransmission, parametres.NoEmetteur,
                                                 m_type, &m_doutesReprise);
    const auto n = static_cast<std::int32_t>(FichiersAEmettre.size());
    AJOUT_Mouchard(QStringLiteral("Recherche Fichiers A Emettre  ") + QString::number(n));
    std::int32_t restants = 0;
    if (m_type == 3 && !parametres.RepEmissionPartenaire.isEmpty()) {
        // The session's own follow-up log lives there too: it is no file
        // left to send.
        QStringList l = QDir(parametres.RepEmissionPartenaire).entryList(QDir::Files | QDir::NoDotAndDotDot);
        l.removeAll(QStringLiteral("Suivi.log"));
        restants = static_cast<std::int32_t>(l.size());
    }
    // The Intranet kit's deposits not sent yet bear its user's name.
    if (m_type == 7 && !parametres.RepEmissionPartenaire.isEmpty())
        restants = static_cast<std::int32_t>(
            QDir(parametres.RepEmissionPartenaire)
                .entryList({parametres.NoThales + u'*'}, QDir::Files | QDir::NoDotAndDotDot)
                .size());
    NbFichiersRestants = restants;
    m_a.message = MessageFichiers(n, restants);
    if (m_type == 8 && !LireParametresSanteSurf(*this)) {
        EcrireReponse(m_ctx.requete, m_ctx.horloge,
                      {QStringLiteral("ERR0600 La fonction INIT du composant SMTP_SANTESURF à échouée")},
                      kReponseXMD);
        m_a.fermee = true;
        return;
    }
    if (m_type == 8 && !reseau.ConnexionDistante.isEmpty())
        if (const auto i = m_a.connexions.indexOf(reseau.ConnexionDistante); i >= 0)
            m_a.connexionChoisie = static_cast<int>(i);
    m_tempo = m_ctx.requete.DelaiDemarrageAuto;
    AJOUT_Mouchard(QStringLiteral("Demarrage Auto de la teletransmission  ") + QString::number(m_tempo));
    if (m_tempo >= 1) m_a.labelTempo = LibelleTempo(m_tempo);
}

bool SessionTransmission::tic() {
    if (m_tempo <= 0) return false;
    if (--m_tempo >= 1) {
        m_a.labelTempo = LibelleTempo(m_tempo);
        return false;
    }
    m_a.labelTempo.clear();
    return true;
}

void SessionTransmission::ok() {
    if (!m_a.okActif) return;
    m_tempo = 0;
    m_a.labelTempo.clear();
    m_ctx.requete.TransmissionEnCours = false;
    m_a.rapport.clear();
    RapportReponse.clear();
    // The records found untrustworthy before the session: the answer says so.
    for (const QString& doute : std::as_const(m_doutesReprise))
        Ajout_Rapport(doute, true);
    if (m_a.connexionVisible &&
        (m_a.connexionChoisie < 0 || m_a.connexionChoisie >= static_cast<int>(m_a.connexions.size()))) {
        m_ctx.ihm().message({QStringLiteral("Vous devez sélectionner une Connexion Distante ! "),
                             QStringLiteral("Attention"), dialogues::Icone::Critique, dialogues::Boutons::OK,
                             0});
        return;
    }
    const QString ligne = QStringLiteral("Le ") +
                          m_ctx.horloge.aujourdhui().toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral(" Connexion ") + NomReseau(m_type) + QStringLiteral(" pour P.S: ") +
                          parametres.NoIdentificationPS;
    Ajout_Trace(ligne);
    AJOUT_Mouchard(ligne);
    if (!m_transport) {
        const QString texte = QStringLiteral("La télétransmission par le réseau ") + NomReseau(m_type) +
                              QStringLiteral(" n'est pas disponible dans cette version.");
        Ajout_Trace(texte);
        m_ctx.ihm().message(
            {texte, QStringLiteral("Attention"), dialogues::Icone::Critique, dialogues::Boutons::OK, 0});
        return;
    }
    if (m_a.connexionVisible) {
        reseau.ConnexionDistante = m_a.connexions.at(m_a.connexionChoisie);
        // The mailer's component stores its own settings when it connects.
        if (ReseauVitAPP(m_type))
            MAJ_VitAPP(m_ctx.ihm(), m_ctx.requete.RepEchange, m_type, reseau);
        else if (ReseauVitWS(m_type))
            MAJ_VitWS(m_ctx.requete.RepEchange, m_type, reseau);
        m_a.okActif = m_a.quitterActif = false;
    }
    if (!m_transport->connecter(*this)) {
        m_a.okActif = !m_okDesactive;
        m_a.quitterActif = true;
        return;
    }
    if (!m_transport->connecterReception(*this)) {
        m_transport->deconnecter(*this);
        m_ctx.ihm().message({QStringLiteral("La connexion au Serveur POP3 a Echouée ! "),
                             QStringLiteral("Récupération Messages Entrants"), dialogues::Icone::Critique,
                             dialogues::Boutons::OK, 0});
        m_a.quitterActif = true;
        return;
    }
    m_ctx.requete.TransmissionEnCours = true;
    AJOUT_Mouchard(QStringLiteral("Analyse des retours"));
    m_transport->recevoir(*this);
    AJOUT_Mouchard(QStringLiteral("Copie des fichiers"));
    if (!FichiersAEmettre.isEmpty() && m_ctx.requete.TransmissionEnCours) envoyerFichiers();
    if (m_type == 7) m_ctx.requete.TransmissionEnCours = true;
    m_transport->deconnecter(*this);
    fichiersRetour();
    reponseFinale();
}

void SessionTransmission::quitter() {
    // The RSS kit's tray program is closed with the window.
    if (m_type == 0) FermerTrayManager(m_ctx.requete, m_ctx.horloge);
}

void SessionTransmission::envoyerFichiers() {
    const db::Base& g = m_ctx.bases.BaseGroupe;
    // The list may grow while it is sent (a file given back by a
    // non-delivery notice): its size is read at each turn.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(FichiersAEmettre.size()); ++i) {
        const FichierAEmettre f = FichiersAEmettre.at(i);
        RAZ_ZonesTrace(zones);
        SujetMessage.clear();
        MessageId.clear();
        if (IdParNom(g, f.NomFichier) == 0) continue;
        // Another workstation may send from the same directory: the file is
        // claimed first, and left when it holds it or has sent it.
        ReservationEnvoi reservation;
        const ReservationEnvoi::Etat etat = reservation.reserver(f.Repertoire, f.NomFichier);
        // A claim that went away under the lock was its holder's, who
        // finished: the file went with its send. A file still there was
        // sent by no one known (the holder failed, or the name was taken
        // from under the lock): it waits, said.
        if (etat == ReservationEnvoi::Etat::Occupee ||
            (etat == ReservationEnvoi::Etat::Disparue && !QFileInfo::exists(f.Repertoire + f.NomFichier))) {
            Ajout_Trace(QStringLiteral("Fichier ") + f.NomFichier +
                        QStringLiteral(" transmis par un autre poste"));
            continue;
        }
        // A claim in doubt: the file is not sent, it waits, said.
        const auto enAttente = [&](const QString& debut, const QString& pourquoi) {
            ++m_envoisTentes;
            const QString doute = debut + f.NomFichier + pourquoi + f.NomFichier +
                                  QStringLiteral(".intention) : le fichier n'est pas transmis, il attend");
            TraceTransfert(m_ctx.requete, m_ctx.horloge, doute);
            Ajout_Rapport(doute, true);
        };
        if (etat == ReservationEnvoi::Etat::Disparue) {
            enAttente(QStringLiteral("Réservation d'envoi du Fichier "),
                      QStringLiteral(" changée pendant sa prise (."));
            continue;
        }
        // An intent the program did not write: whether the file went under
        // it is not known, and it would go under words not ours. The file
        // waits, said.
        if (etat == ReservationEnvoi::Etat::NonReconnue ||
            (etat == ReservationEnvoi::Etat::Reservee && !reservation.sujetPrecedent().isEmpty() &&
             (!SujetVraisemblable(reservation.sujetPrecedent(), parametres.NoEmetteur, f.NoFichier) ||
              !MessageIdVraisemblable(reservation.messageIdPrecedent())))) {
            reservation.liberer();
            enAttente(QStringLiteral("Intention d'envoi du Fichier "), QStringLiteral(" non reconnue (."));
            continue;
        }
        if (etat == ReservationEnvoi::Etat::Erreur) {
            // A file of ours that did not go: the answer must not say that
            // the transmission was done.
            ++m_envoisTentes;
            Ajout_Rapport(QStringLiteral("Echec de la transmission du Fichier : ") + f.NomFichier +
                              QStringLiteral(" (réservation impossible dans ") + f.Repertoire +
                              QStringLiteral(", il sera repris à la prochaine télétransmission)"),
                          true);
            continue;
        }
        // Sent by another run that stopped before removing it: the record
        // beside it is finished by the next start. A stamped file without
        // that record is one given back to be sent again.
        if (!QFileInfo::exists(f.Repertoire + f.NomFichier) ||
            (f.Etat == u"E" && EstEmis(g, f.NomFichier) &&
             QFileInfo::exists(CheminMarque(f.Repertoire, f.NomFichier)))) {
            reservation.terminer();
            Ajout_Trace(QStringLiteral("Fichier ") + f.NomFichier +
                        QStringLiteral(" transmis par un autre poste"));
            continue;
        }
        if (!reservation.sujetPrecedent().isEmpty()) {
            // A run stopped after this send began: what the network took is
            // not known, the same message goes again.
            SujetMessage = reservation.sujetPrecedent();
            MessageId = reservation.messageIdPrecedent();
            Ajout_Rapport(
                QStringLiteral("Le Fichier ") + f.NomFichier +
                    QStringLiteral(" a peut-être déjà été transmis (envoi interrompu sous le sujet ") +
                    SujetMessage + QStringLiteral(") : il est envoyé de nouveau sous le même sujet"),
                true);
        } else {
            sujetMessage(f);
            MessageId = NouveauMessageId(reseau.E_Mail);
        }
        ++m_envoisTentes;
        if (!reservation.ecrireIntention(SujetMessage, MessageId)) {
            Ajout_Rapport(QStringLiteral("Echec de la transmission du Fichier : ") + f.NomFichier +
                              QStringLiteral(" (envoi non enregistrable dans ") + f.Repertoire +
                              QStringLiteral(", il sera repris à la prochaine télétransmission)"),
                          true);
            continue;
        }
        if (!m_transport->envoyer(*this, i)) {
            if (m_transport->envoiRefuse()) {
                // Plainly refused: nothing went. The intent goes with it,
                // unless an earlier send under it may have gone.
                if (reservation.sujetPrecedent().isEmpty()) reservation.terminer();
                // Said as it happened: the server's refusal, or a link that
                // failed before the message was written.
                Ajout_Rapport(QStringLiteral("Echec de la transmission du Fichier : ") + f.NomFichier +
                                  (m_transport->envoiRefuseParLeReseau() ? QStringLiteral(" (refusé")
                                                                         : QStringLiteral(" (non transmis")) +
                                  QStringLiteral(", il sera repris à la prochaine télétransmission)"),
                              true);
                continue;
            }
            if (!m_transport->envoiIncertain()) {
                // The intent stays: whether the network took part of it is
                // not known.
                Ajout_Rapport(QStringLiteral("Echec de la transmission du Fichier : ") + f.NomFichier +
                                  QStringLiteral(" (il sera repris à la prochaine télétransmission)"),
                              true);
                continue;
            }
            // The message went to its end and no answer came: the intent
            // stays, the host is told the file may have gone, and the next
            // run sends it again under the same subject, saying so too.
            ++m_envoisIncertains;
            Ajout_Rapport(QStringLiteral("Le Fichier ") + f.NomFichier +
                              QStringLiteral(" a peut-être été transmis (pas de réponse du serveur après "
                                             "l'envoi, sous le sujet ") +
                              SujetMessage +
                              QStringLiteral(") : il sera envoyé de nouveau sous le même sujet à la "
                                             "prochaine télétransmission"),
                          true);
            continue;
        }
        ++m_envoisReussis;
        if (stampillerEnvoi(f, SujetMessage)) reservation.terminer();
    }
}

bool SessionTransmission::stampillerEnvoi(const FichierAEmettre& f, const QString& sujet) {
    const QDateTime maintenant = m_ctx.horloge.maintenant();
    Envoi e;
    e.sujet = sujet;
    e.date = maintenant.toString(QStringLiteral("yyyyMMdd"));
    e.heure = maintenant.toString(QStringLiteral("HH:mm"));
    e.reemission = f.Etat != u"E";
    // The network took the file: that is recorded beside it first, so a
    // run stopped from here on is completed by the next one, never sent
    // again.
    const QString marque = CheminMarque(f.Repertoire, f.NomFichier);
    if (!EcrireMarque(marque, {e.sujet, e.date, e.heure}))
        Ajout_Trace(QStringLiteral("Enregistrement de l'envoi du Fichier ") + f.NomFichier +
                    QStringLiteral(" impossible dans ") + f.Repertoire);
    const QString original = f.Repertoire + f.NomFichier;
    bool retirer = e.reemission;
    if (e.reemission) {
        zones.Sauvegarde = QStringLiteral("Pas de Sauvegarde (Ré-émission)");
    } else {
        const DeplacementFichier d = DeplacementFichierTransmis(f, maintenant.date());
        e.sauvegarde = d.sauvegarde;
        retirer = d.copieFaite;
        zones.Sauvegarde = d.sauvegarde;
        EcrireMarque(marque, {e.sujet, e.date, e.heure, e.sauvegarde});
        if (!d.copieFaite)
            Ajout_Rapport(QStringLiteral("Copie de sauvegarde impossible du Fichier : ") + f.NomFichier +
                              QStringLiteral(", conservé sous ") + d.sauvegarde,
                          true);
    }
    if (!Stamper(m_ctx, m_type, f.IdAuto, e)) {
        // The record beside the file stays: the next run stamps it.
        Ajout_Rapport(QStringLiteral("Enregistrement de la transmission du Fichier ") + f.NomFichier +
                          QStringLiteral(" impossible : il sera enregistré à la prochaine télétransmission"),
                      true);
        return false;
    }
    if (retirer) QFile::remove(original);
    QFile::remove(marque);
    if (f.Etat == u"R") FlagueLotDejaEmis(m_ctx.bases.BaseGroupe, f.IdAuto);
    zones.IdentFichier = QString::number(f.IdAuto);
    WriteTRACE(m_ctx, zones, QString(), false);
    return true;
}

void SessionTransmission::fichiersRetour() {
    if (m_type == 3) return fichiersRetourKit();
    const auto rapport = [this](const QString& t) { Ajout_Rapport(t, true); };
    TraceTransfert(m_ctx.requete, m_ctx.horloge, QStringLiteral("Rercherche des fichiers retour NOE "));
    const QDir rep(parametres.RepTeletransmission);
    // Pipes and dangling links too, so that one under a return's name is
    // said rather than passed over.
    const QStringList noms = rep.entryList({QStringLiteral("*.") + parametres.ExtensionRetour},
                                           QDir::Files | QDir::System | QDir::CaseSensitive, QDir::Unsorted);
    for (const QString& nom : noms) {
        struct stat st {};
        if (::lstat(QFile::encodeName(rep.filePath(nom)).constData(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode)) {
            // Whoever may write the folder must not have another file read
            // as a return: it stays, unread.
            rapport(
                QStringLiteral("Fichier retour ") + nom +
                QStringLiteral(" non traité : ce n'est pas un fichier ordinaire (lien, tube ou dossier)"));
            continue;
        }
        if (st.st_size == 0) continue;
        if (!m_analyse) {
            // The returns processing is not part of this program yet: the
            // file waits, untouched, for it.
            TraceTransfert(m_ctx.requete, m_ctx.horloge,
                           QStringLiteral("Fichier retour laissé en attente de traitement : ") + nom);
            continue;
        }
        Ajout_Rapport(QStringLiteral("Traitement du fichier retour : ") + nom, false);
        const std::int32_t r = m_analyse(parametres.RepTeletransmission, nom, m_type, rapport);
        if (r == kRetourEchecSauvegarde) {
            m_ctx.ihm().message({QStringLiteral("Anomalie pendant la copie de Sauvegarde"),
                                 QStringLiteral("Fonction SSV : Traduire ARL "),
                                 dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
            Ajout_Rapport(QStringLiteral("  Traduction ARL (SSV): Anomalie pendant la copie de Sauvegarde"),
                          false);
        } else if (r == kRetourErreurBase) {
            // Returns that pile up unprocessed must not go unnoticed.
            const QString texte = QStringLiteral("Le fichier retour ") + nom +
                                  QStringLiteral(" n'a pas pu être enregistré dans la base : il sera "
                                                 "traité à la prochaine télétransmission");
            m_ctx.ihm().message({texte, QStringLiteral("Fonction SSV : Traduire ARL "),
                                 dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
            Ajout_Rapport(QStringLiteral("  ") + texte, true);
        } else if (r > 0) {
            const QString texte = LibelleErreurSSV(m_ctx.bases.BaseDico, r);
            AfficherMessageErreur(m_ctx.communs, r, texte, QStringLiteral("Fonction SSV : Traduire ARL "),
                                  QString());
            Ajout_Rapport(QStringLiteral("  Traduction ARL (SSV): ERR") + QString::number(r, 16).toUpper() +
                              u' ' + texte.section(u'\n', 0, 0).remove(u'\r'),
                          false);
        }
    }
}

void SessionTransmission::fichiersRetourKit() {
    const auto trace = [this](const QString& t) { TraceTransfert(m_ctx.requete, m_ctx.horloge, t); };
    const auto rapport = [this](const QString& t) { Ajout_Rapport(t, true); };
    // Names the kit is still writing (hidden) are not listed.
    const auto fichiers = [](const QString& rep) {
        QStringList l;
        const QDir d(rep);
        if (rep.isEmpty()) return l;
        for (const QString& n : d.entryList(QDir::Files, QDir::Name))
            if (QFileInfo(d.filePath(n)).size() != 0) l << n;
        return l;
    };
    trace(QStringLiteral("Rercherche des fichiers retour NOE Mode ATOS"));
    for (const QString& nom : fichiers(parametres.RepRecepNOE)) {
        trace(QStringLiteral("Traitement du fichier retour NOEMIE ") + nom);
        if (!m_analyse) continue;
        const std::int32_t r = m_analyse(parametres.RepRecepNOE, nom, m_type, rapport);
        if (r > 0) {
            const QString texte = LibelleErreurSSV(m_ctx.bases.BaseDico, r);
            if (m_ctx.requete.AfficherErreursSSV)
                AfficherMessageErreur(m_ctx.communs, r, texte, QStringLiteral("Fonction SSV : Traduire ARL "),
                                      QString());
            trace(QStringLiteral("  Traduction ARL (SSV): ERR") + QString::number(r, 16).toUpper() + u' ' +
                  texte.section(u'\n', 0, 0).remove(u'\r'));
        } else if (r < 0 && r != kRetourIssueIncertaine) {
            const QString texte = QStringLiteral("Anomalie pendant le traitement du fichier Retour");
            m_ctx.ihm().message({texte, QStringLiteral("Fonction SSV : Traduire ARL "),
                                 dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
            Ajout_Rapport(QStringLiteral("  Traduction ARL (SSV): ") + texte, false);
        }
    }
    trace(QStringLiteral("Rercherche des fichiers retour ART "));
    for (const QString& nom : fichiers(parametres.RepRecepART)) {
        trace(QStringLiteral("Traitement du fichier retour ART ") + nom);
        if (traitementART)
            traitementART(parametres.NoIdentificationPS.right(9), parametres.RepRecepART, nom,
                          [this](const QString& l) { Ajout_Rapport(l, true); });
    }
    trace(QStringLiteral("Rercherche des fichiers retour ROC "));
}

void SessionTransmission::reponseFinale() {
    m_a.panelRapport = QStringLiteral("Compte Rendu de Télétransmission");
    m_a.okActif = false;
    m_a.quitterActif = true;
    m_a.libelleQuitter = QStringLiteral("Quitter");
    // Files waited and none went out: the transmission did not happen,
    // whatever the mailbox gave back.
    // A send whose outcome is not known is not said "non effectuée": the
    // file may have gone, and the report says so.
    const QString premiere = m_envoisTentes > 0 && m_envoisReussis == 0 && m_envoisIncertains == 0
                                 ? QStringLiteral("ERR0999 Télétransmission ") + NomReseau(m_type) +
                                       QStringLiteral(" non effectuée")
                                 : QStringLiteral("ERR0000 Rapport Teletransmission");
    QStringList lignes = {premiere};
    if (!RapportReponse.isEmpty()) lignes += RapportReponse.chopped(kCRLF.size()).split(kCRLF);
    lignes << QString();
    if (premiere.startsWith(QStringLiteral("ERR0000")))
        EcrireReponseApresValidation(m_ctx.requete, m_ctx.horloge, lignes, kReponseXMD);
    else
        EcrireReponse(m_ctx.requete, m_ctx.horloge, lignes, kReponseXMD);
}

QStringList ReprendreEnvoisInterrompus(ContexteExecution& ctx, const QString& repertoire, std::int32_t type,
                                       const QString& noEmetteur) {
    QStringList doutes;
    const QDir rep(repertoire);
    const db::Base& g = ctx.bases.BaseGroupe;
    // Not a record of this program's: the file is not taken as sent.
    const auto douteMarque = [&ctx](const QString& nom, const QString& nomMarque) {
        const QString doute = QStringLiteral("Enregistrement d'envoi du Fichier ") + nom +
                              QStringLiteral(" non reconnu (") + nomMarque +
                              QStringLiteral(") : le fichier n'est pas marqué transmis");
        TraceTransfert(ctx.requete, ctx.horloge, doute);
        return doute;
    };
    // The half-made files (records, backups) of this workstation's runs
    // stopped in the folder the workstations share; another's are its own.
    int restes = fichiers::SupprimerTemporairesMortsDuPoste(repertoire);
    for (const QString& sv : rep.entryList({QStringLiteral("SV_[0-9][0-9][0-9][0-9]")},
                                           QDir::Dirs | QDir::NoSymLinks | QDir::CaseSensitive))
        restes += fichiers::SupprimerTemporairesMortsDuPoste(rep.filePath(sv));
    if (restes > 0)
        TraceTransfert(
            ctx.requete, ctx.horloge,
            QStringLiteral("Restes d'exécutions interrompues de ce poste supprimés : %1 fichier(s) "
                           "temporaire(s)")
                .arg(restes));
    for (const QString& nomMarque :
         rep.entryList({QStringLiteral(".*.envoi")},
                       QDir::AllEntries | QDir::System | QDir::Hidden | QDir::CaseSensitive)) {
        const QString nom = nomMarque.mid(1).chopped(6);
        const QString marque = rep.filePath(nomMarque);
        const std::int32_t id = IdParNom(g, nom);
        if (id == 0) continue;
        const QStringList l = LireMarque(marque);
        if (!MarqueVraisemblable(l, type, noEmetteur, NoFichierParId(g, id), repertoire, nom)) {
            doutes << douteMarque(nom, nomMarque);
            continue;
        }
        // The program writes the intent before the send and removes it
        // last: a record with no intent of the same subject beside it was
        // not left by a send of this program (a file of the user renamed
        // there by whoever may write the folder), and stamps nothing.
        // A send another workstation finished in between took its record
        // away before its claim: nothing to say then.
        const auto finiAilleurs = [&marque] {
            struct stat m {};
            return ::lstat(QFile::encodeName(marque).constData(), &m) != 0;
        };
        struct stat st {};
        if (::lstat(QFile::encodeName(ReservationEnvoi::chemin(repertoire, nom)).constData(), &st) != 0 ||
            !S_ISREG(st.st_mode)) {
            if (!finiAilleurs()) doutes << douteMarque(nom, nomMarque);
            continue;
        }
        // A run still finishing this send holds its claim.
        ReservationEnvoi reservation;
        const ReservationEnvoi::Etat etat = reservation.reserver(repertoire, nom);
        if (etat == ReservationEnvoi::Etat::Occupee) continue;
        if (etat != ReservationEnvoi::Etat::Reservee ||
            (type == 3 ? reservation.sujetPrecedent().isEmpty() : reservation.sujetPrecedent() != l.at(0))) {
            // An empty claim (made here, or by a run stopped before its
            // send) holds no send: it goes.
            if (etat == ReservationEnvoi::Etat::Reservee && reservation.sujetPrecedent().isEmpty())
                reservation.terminer();
            if (!finiAilleurs()) doutes << douteMarque(nom, nomMarque);
            continue;
        }
        TraceTransfert(ctx.requete, ctx.horloge,
                       QStringLiteral("Reprise de l'envoi interrompu du Fichier ") + nom);
        const QString original = rep.filePath(nom);
        if (!EstEmis(g, nom)) {
            Envoi e{l.at(0), l.at(1), l.at(2), l.value(3).trimmed(), false};
            FichierAEmettre f;
            f.Repertoire = repertoire;
            f.NomFichier = nom;
            // A backup the killed run finished is kept; one it may have
            // begun is made again whole.
            if (QFile::exists(original) && !MemesOctets(original, e.sauvegarde))
                e.sauvegarde =
                    DeplacementFichierTransmis(f, LireDateAuFormat(e.date, FormatDate::AAAAMMJJ)).sauvegarde;
            if (!Stamper(ctx, type, id, e)) continue;
            // The host did not hear of this send when it happened.
            doutes << QStringLiteral("Fichier ") + nom +
                          QStringLiteral(" marqué transmis le %1/%2/%3 à %4 d'après l'envoi interrompu "
                                         "enregistré sous le sujet ")
                              .arg(e.date.mid(6, 2), e.date.mid(4, 2), e.date.left(4), e.heure) +
                          (type == 3 ? reservation.sujetPrecedent() : e.sujet);
        }
        db::Recordset rs;
        QString sauvegarde;
        if (g.ouvrirRequete(QStringLiteral("SELECT \"Nom Sauvegarde\" FROM FICHIER_RSS WHERE IdAuto = ?"),
                            {id}, rs, db::TypeRecordset::Snapshot)
                .ok() &&
            rs.premier().ok() && rs.courant())
            sauvegarde = rs.champ(0).texte().trimmed();
        // The original goes only when its backup holds the same bytes.
        if (MemesOctets(original, sauvegarde)) QFile::remove(original);
        QFile::remove(marque);
        reservation.terminer();
    }
    // The claims a run stopped just after recording its send left behind.
    for (const QString& nomIntention :
         rep.entryList({QStringLiteral(".*.intention")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive)) {
        const QString nom = nomIntention.mid(1).chopped(10);
        if (QFile::exists(CheminMarque(repertoire, nom)) || QFile::exists(rep.filePath(nom)) ||
            !EstEmis(g, nom))
            continue;
        ReservationEnvoi reservation;
        if (reservation.reserver(repertoire, nom) == ReservationEnvoi::Etat::Reservee) reservation.terminer();
    }
    return doutes;
}
