#pragma once
// The logic of the portable-reader window (command TLA): its activation and
// its gates, the reader's identification, the loading of the visit sheets
// prepared on the workstation, the unloading of those the reader secured,
// the erasing of the reader's copy, the actions on single care sheets and
// the download of an application into the reader. The window shows `etat`
// and calls these events.
//
// Answers: B_TLA.REP is deleted at the first activation; a refusal replaces
// it by its one line, each operation appends its own line. A card-services
// failure is "ERR", the code in decimal on at least four digits, a blank
// and the first line of the code's text.
//
// Each loading and unloading runs in one write transaction of the run's
// bases, committed when it succeeded, rolled back otherwise. What the host
// receives of it (the invoice texts of B_TLAPDT.FAC) is recorded in the same
// transaction and appended once it is committed, exactly once across a
// killed run; its answer line says what the commit gave; the reader's copy
// is erased only after the commit.
#include "tla/EtatTLA.h"

#include "platform/db/Erreur.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class ServicesLecteur;
struct RemiseHote;
struct ContexteExecution;

namespace tla {

struct Refus;
struct SituationsVisite;
struct InfosFSETLA;
struct ReponsesDechargement;
class BoitesApresEcriture;

// The outcome of one unloading step.
struct IssueEtape {
    bool ok = false;
    // The step has appended its own failure line (a card-services code).
    bool reponseEcrite = false;
    db::Erreur erreur; // why the database work failed, when it did
    // Sheets the reader gave back that the base does not hold safe: the
    // reader is then not erased, so that their securing is not lost.
    QStringList nonSures;
    // Why each of them stayed, when told.
    QMap<QString, QString> raisons;
    // Sheets completed: their pending records go once their texts reached
    // the host, never before (they are the other copy of those texts).
    QStringList completees;
};

class GestionTLA {
public:
    explicit GestionTLA(ServicesLecteur& services);

    EtatTLA etat;

    // The print-type dialog of an erroneous reader care sheet (FSE number,
    // billing number).
    std::function<void(const QString&, const QString&)> SelectTypeFSE_TLA;

    // --- The window -----------------------------------------------------
    // The first activation: parameters, gates, erroneous reader sheets,
    // identification and range checks. False when the window closes (a
    // refusal answered, or a reader that did not answer).
    bool activer();
    // The professional's parameters: 0 read, 1 no name or no situation, 3
    // the reader functions refused.
    int LectureParametres();
    void changerOnglet(int onglet);
    void PersonalisationFrameChargement();
    void PersonalisationFrameDechargement();
    // "&Déchargement": the ticked kinds unloaded, each in its transaction,
    // then the reader identified again.
    void dechargement();
    // "&Chargement FSE Pdt dans le TLA".
    void chargementFSE();
    // "Quitter": true when the window closes.
    bool quitter();

    // --- The reader -----------------------------------------------------
    bool IdentificationTLA();
    // Identifies the reader and fills the identification tab; false when
    // it did not answer, or was refused (the window then closes).
    bool InitTLA();
    // The workstation sheets secured on the reader, inside the caller's
    // transaction; the invoice texts go to `remise`.
    IssueEtape DechargementFSE_PDT(RemiseHote& remise);
    // The beneficiaries read during visits, inside the caller's
    // transaction: their rights (B_TLABEN.FAC) and billing contexts
    // (B_TLACON.FAC) go to `remise`, one whole block each, and each is kept
    // in BeneficiairesTLA. A malformed answer, or a beneficiary not whole,
    // takes nothing.
    IssueEtape DechargementBeneficiaires(RemiseHote& remise);
    // The care sheets made on the reader, inside the caller's transaction:
    // each translated and stored as a visit care sheet (its invoice text to
    // `remise`), or kept in FACT_TLA_ERRONEES. Not ok when one could be
    // neither: the reader then keeps them all.
    IssueEtape DechargementFSE_TLA(RemiseHote& remise);
    // One sheet (the seven fields of its group 72, whole in `groupe72`):
    // true when it was stored; `issue` not ok when it could be neither
    // stored nor kept.
    bool TraitementFSE_TLA(const QList<QByteArray>& champs, const QByteArray& groupe72,
                           const ReponsesDechargement& reponses, RemiseHote& remise,
                           SituationsVisite& situations, IssueEtape& issue);
    // Erases one kind of the reader's information ("BEN", "PDT", "TLA").
    bool EffacementInfosTLA(const QString& typeInfos);
    // The listed sheets sent to the reader and marked loaded, inside the
    // caller's transaction.
    IssueEtape ChargementFSE_PDT();

    // --- The lists' actions ---------------------------------------------
    void selectionFSE(int ligne);
    void selectionFSE_TLA(int ligne);
    void suppressionFSEPdt();
    void editionPapier();
    void suppressionFSEErreur();
    int ligneFSE = -1;
    int ligneFSE_TLA = -1;

    // --- Application download -------------------------------------------
    bool parcourir();
    void chargementApplication();

private:
    void refuser(const Refus& refus);
    // A sheet kept as erroneous for the professional (its row replaced when
    // the number has one).
    db::Erreur EcrireFSEErronee(const InfosFSETLA& infos);
    void ajouterReponse(const QString& ligne);
    // A card-services failure: its error dialog under that title, and its
    // answer line.
    void echecLecteur(std::int32_t code, const QString& titre);
    // One unloading step in its transaction and its answer line.
    struct IssueDechargement {
        bool validee = false;   // committed
        bool effacable = false; // and all it took is safe: the reader may be erased
    };
    // The step opens the transaction itself (commencerEcriture) once it has
    // read the reader and asked its questions: no box waits for a person
    // while the shared bases are held.
    IssueDechargement etapeDechargement(const QString& nature, const QString& ligneSucces,
                                        const std::function<IssueEtape(RemiseHote&)>& etape);
    db::Erreur commencerEcriture();
    // Ends the boxes' holding once the transaction is over, and shows them.
    void finirEcriture();
    bool ligneErroneeChoisie(QString& numero);
    void SupprimerFactTLARemises(const QStringList& numeros);

    ServicesLecteur& m_s;
    std::shared_ptr<BoitesApresEcriture> m_boites; // set while the write transaction is open
};

// "ERR", the code in decimal on at least four digits, a blank and the first
// line of the text: a card-services failure in B_TLA.REP.
QString LigneErreurTLA(std::int32_t code, const QString& libelle);

// The billing context of the beneficiary just unloaded (card data): its
// eight lines for B_TLACON.FAC, without their CR LF.
QStringList EcritContexteTLA(ContexteExecution& ctx);

// The download group of an application file: group 51 holding the reader
// kind, the version code and the whole file. Empty when the file is too big
// for the group's length coding.
QByteArray GroupeTelechargement(bool monoApplication, const QByteArray& version, const QByteArray& fichier);
// Characters 5 to 8 of the file's name (fewer for a shorter name).
QString VersionDuNomFichier(const QString& chemin);

} // namespace tla
