#pragma once
// The transmission run of XMD below its window M_VIT_TRANSMISSION: the
// window's load (texts by network kind, the pessimistic answer), its first
// activation (the settings, the files waiting), and the session its Ok
// runs (connect, fetch, send each waiting file, stamp it and its lots, keep
// its backup, disconnect, the return files, the final answer). The window
// shows what this says; the transports report through it.
#include "transmission/FichiersAEmettre.h"
#include "transmission/ParametresReseau.h"
#include "transmission/ParametresSession.h"
#include "transmission/TraceReception.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct ContexteExecution;
class TransportTransmission;

// The return files' step, given by the returns processing; empty while it
// is not there: the return files then stay in place, untouched. A positive
// result is a card-services code; kRetourEchecSauvegarde a failed backup
// copy; kRetourErreurBase an error of the base (its text in the transfer
// log); any other negative value a failure the step has already told (a
// damaged file set aside, kRetourIssueIncertaine a commit left in doubt).
// `rapport` takes the lines kept for the answer.
using AnalyseFichierRetour =
    std::function<std::int32_t(const QString& repertoire, const QString& nom, std::int32_t type,
                               const std::function<void(const QString&)>& rapport)>;

inline constexpr std::int32_t kRetourEchecSauvegarde = -1;
// An error of the group base: the file stays in place for the next session.
inline constexpr std::int32_t kRetourErreurBase = -3;
// Its rows' commit left in doubt, said by the step: the file stays in place,
// the next session finds whether it was imported.
inline constexpr std::int32_t kRetourIssueIncertaine = -4;

// The partners' kit's ART file `nom` of `repertoire` (ending with "/"),
// for the professional `noPS` (9 digits); `rapport` takes the report lines
// kept for the answer. Given by the returns processing; empty: the ART
// files stay in place.
using TraitementRetourART =
    std::function<void(const QString& noPS, const QString& repertoire, const QString& nom,
                       const std::function<void(const QString&)>& rapport)>;

// The transport of a network kind; nullptr when this system has none.
using FabriqueTransport = std::function<std::unique_ptr<TransportTransmission>(std::int32_t type)>;

struct AffichageTransmission {
    QString titre;
    QString labEmetteur = QStringLiteral("Emetteur");
    QString message;
    QString labelTempo;
    bool connexionVisible = false;
    QStringList connexions;
    int connexionChoisie = -1;
    bool boutonInfoVisible = true;
    QString libelleBoutonInfo = QStringLiteral("Paramétrage de la connexion");
    bool traceVisible = true;
    QStringList trace;
    QString rapport;
    QString panelRapport;
    bool okActif = true;
    bool quitterActif = true;
    QString libelleQuitter = QStringLiteral("&Quitter");
    bool fermee = false;
};

// Network name and window caption of a kind.
QString NomReseau(std::int32_t type);
QString TitreFenetreTransmission(std::int32_t type);
// The MESSAGE caption for n files to send and r left from the last run.
QString MessageFichiers(std::int32_t n, std::int32_t r);
// "Démarrage dans N seconde(s)".
QString LibelleTempo(std::int32_t secondes);

class SessionTransmission {
public:
    SessionTransmission(ContexteExecution& ctx, FabriqueTransport transports,
                        AnalyseFichierRetour analyse = {});
    ~SessionTransmission();

    ContexteExecution& contexte() { return m_ctx; }
    const AffichageTransmission& affichage() const { return m_a; }
    std::int32_t type() const { return m_type; }

    void charger();
    void activer();
    void ok();
    // One second of the automatic start; true when Ok is to be pressed.
    bool tic();
    std::int32_t delaiDemarrage() const { return m_tempo; }
    void choisirConnexion(int index) { m_a.connexionChoisie = index; }
    // The properties window closed: the settings are read back.
    void relireParametresReseau();

    // Reporting, for the session and the transports.
    void Ajout_Rapport(const QString& texte, bool pourReponse);
    void Ajout_Trace(const QString& texte);
    void Ajout_Trace_OK();
    void AJOUT_Mouchard(const QString& texte);
    // A transport that cannot go on: the Ok button stays disabled, the
    // user can only leave the window.
    void DesactiverOk() {
        m_okDesactive = true;
        m_a.okActif = false;
    }
    // The window is left by its Quit button.
    void quitter();
    // The trace lines every mail sender writes first for entry `index`.
    void AjoutInfoTraceEmissionCommunes(std::int32_t index);

    // The state the transports share.
    ParametresSession parametres;
    ParametresReseau reseau;
    QList<FichierAEmettre> FichiersAEmettre;
    ZonesTrace zones;
    // The subject and Message-ID of the file being sent, chosen by the
    // session before the send (those of an interrupted send when there is
    // one); a transport sends under them.
    QString SujetMessage;
    QString MessageId;
    // The subject of `f`'s message: SujetMessage, made now when it is empty.
    const QString& sujetMessage(const FichierAEmettre& f);
    QString InReplyTo;
    QString RapportReponse;
    // Lots of files refused twice, for the manual processing.
    QList<std::int32_t> LotsTraitementManuel;
    // The partners' kit: files already waiting in its emission directory
    // when the window was activated; what reads its ART files.
    std::int32_t NbFichiersRestants = 0;
    TraitementRetourART traitementART;

private:
    void fermerSurErreur(const QString& code, const QString& texte);
    void envoyerFichiers();
    bool stampillerEnvoi(const FichierAEmettre& f, const QString& sujet);
    void fichiersRetour();
    void fichiersRetourKit();
    void reponseFinale();

    ContexteExecution& m_ctx;
    FabriqueTransport m_fabrique;
    AnalyseFichierRetour m_analyse;
    std::unique_ptr<TransportTransmission> m_transport;
    AffichageTransmission m_a;
    std::int32_t m_type = 0;
    std::int32_t m_tempo = 0;
    bool m_active = false;
    bool m_okDesactive = false;
    std::int32_t m_envoisTentes = 0;
    std::int32_t m_envoisReussis = 0;
    std::int32_t m_envoisIncertains = 0; // failed sends the network may have taken
    QStringList m_doutesReprise;         // send records not taken for one, files left waiting: said
};

// Completes what a session killed after a send left: a file whose send is
// recorded beside it (".<name>.envoi") is stamped when it was not yet, and
// its original removed once its backup is whole. Run before the search. A
// record this program did not write (not a regular file of this user under
// one name, not of this emitter and file, with no real date, or with no
// intent of the same subject beside it) is no record: the file is not
// stamped, and the returned lines say so, as they say a file stamped here.
QStringList ReprendreEnvoisInterrompus(ContexteExecution& ctx, const QString& repertoire, std::int32_t type,
                                       const QString& noEmetteur);
