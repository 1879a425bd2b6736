#pragma once
// NOE, the settling of the returns stored in NOEMIE: positive technical
// acknowledgements dated, accepted lots listed for the host in B_NOE.FAC,
// rejected lots offered one by one for acknowledgement or re-processing, and
// the answer B_NOE.REP. The window M_VIT_NO shows this state and passes its
// events on; every question and message goes through the dialog layer.
#include "platform/db/Erreur.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

struct ContexteExecution;
namespace db {
class Base;
}

namespace retours {

inline const QString kReponseNOE = QStringLiteral("ERR0000 Fin normale du Traitement");
// Written before any work: a run that ends in any other way leaves a failure.
inline const QString kReponseNOEInterrompue = QStringLiteral("ERR0999 Traitement des retours interrompu");
// The emitter number is set but empty: nothing was processed.
inline const QString kReponseNOEEmetteurInvalide =
    QStringLiteral("ERR0999 Les Renseignements du PS ne sont pas Valides");

// Rejected lots held by one load; the rest wait for the next one.
inline constexpr int kMaxLotsRejetes = 999;

enum class CouleurLigne { Liste, Jaune, Cyan };

// A row of Liste_Rejet.
struct LigneRejet {
    QString lot, facture, explications;
};

// A row of Liste_Facture.
struct LigneFacture {
    QString matricule, facture, date, montant, etat;
    CouleurLigne couleur = CouleurLigne::Liste;
};

// Number of service messages still waiting (DateRetraitement "00000000").
std::int32_t NbMessagesServiceNonTraites(const db::Base& groupe);

// "0 00 00 00 000 000 00" applied to a registration number of digits.
QString FormatMatricule(const QString& matricule);

// The insurer's answer to a lot it had received already (a file sent again
// with the same numbers).
bool EstAccuseDeDoublon(const QString& libelle);

class RetoursNOE {
public:
    explicit RetoursNOE(ContexteExecution& ctx);

    // Printing of a receipt (duplicate) and of the plain receipt, by FSE
    // number; the report printing unless a test replaces them.
    std::function<void(std::int32_t)> imprimerDuplicata;
    std::function<void(std::int32_t)> imprimerQuittance;
    // The RSP slip window over the run's kept RSP files ("|"-separated),
    // shown on leaving when PARAMETRES 98 asks for the slips.
    std::function<void(const QString&)> imprimerBordereauxRSP;

    // The load: the automatic work. False when the window must not be shown
    // (the emitter number is empty: the user was told, the answer written).
    bool charger();
    // Annuler, Quitter, Esc or the close box: the RSP slips when due, then
    // the answer, once.
    void quitter();
    bool quitte() const { return m_quitte; }

    // "&Ok": the browsing of the rejected lots starts on the first.
    void commencerParcours();
    void AffichageRejetsLot();
    void precedent();
    void suivant();
    void Bouton_Traitement();
    void ChargementFSELot();
    // Double-click on a row of Liste_Facture (-1: none selected).
    void TraitementManuelFSE(int ligne);
    // True when the lot was validated: the window loads again.
    bool TraitementManuelLot();
    bool ValidationRetraitement();
    void ReeditionQuittance(int ligne);

    void MAJ_NOEMIE();
    void ReperageFSEDejaEmise();
    void ReperageFSEincriminees();

    // Summary.
    QString message;
    bool okActif = true;
    bool reduit = false;
    bool CompteRenduARLRempli = false;
    QStringList CompteRenduARL;
    bool ActivationFaite = false;
    std::int32_t NbLotsAcceptes = 0;
    std::int32_t NbLotsRejetes = 0;
    // Index 0 unused, as the entries start at 1.
    QList<std::int32_t> TabIdLot{0};
    QList<bool> TabLotTraite{false};
    QString NumeroEmetteur;
    // The return messages the mailbox analysis could not read, kept whole in
    // the teletransmission directory's Illisibles/ (paths, oldest first):
    // the user is shown them, to have them read or sent again.
    QStringList MessagesIllisibles;
    static constexpr std::int32_t DelaiReemissionJours = 2;

    // Browsing.
    bool parcours = false;
    std::int32_t IndexLotCourant = 0;
    bool LotARetraiter = false;
    bool ARTFacturesRejetees = false;
    bool TraitementManuelLotDemande = false;
    QString libelleTraitement;
    bool precedentActif = false;
    bool suivantActif = false;
    bool suppressionFactureActive = false;
    bool traitementManuelLotActif = false;
    bool listeFactureVisible = false;
    QList<LigneRejet> Liste_Rejet;
    QList<LigneFacture> Liste_Facture;

private:
    void trace(const QString& texte) const;
    std::int32_t idLotCourant() const;
    // The passes of the load inside its transaction; false when no undated
    // return of the emitter was found.
    bool chargerRetours();
    // Accepted lot of the current NOEMIE row, its B_NOE.FAC lines added to
    // those of the load.
    bool accepterLot(std::int32_t idLot, const QString& dateRetour);
    // Another acknowledgement of the lot, not a duplicate one, accepts it.
    bool lotDejaAccuse(std::int32_t idLot, std::int64_t rang) const;
    // The sheets of the lot left for the next lot formatting, those in
    // manual treatment kept ("EX" becomes "MA"); `manuel` when there are.
    bool libererLot(std::int32_t idLot, bool& manuel);
    // The work in one write transaction on the group base; on a failure
    // nothing is kept and the user is told, or, its commit left in doubt,
    // told the doubt.
    // `quittances`, filled by the work, are the sheets whose duplicates
    // the caller prints once it is committed: a doubt names them.
    bool enTransaction(const std::function<bool()>& travail, const QList<std::int32_t>* quittances = nullptr);
    // The data of MAJ_NOEMIE inside the caller's transaction; the receipts
    // to print once it is committed.
    bool majNoemie(QList<std::int32_t>& quittances);
    // The open transaction committed with the lines of B_NOE.FAC its work
    // gathered, recorded in it and handed to the host after it: a run
    // stopped before the commit writes none, one stopped after it leaves
    // them to the next run, once. The commit's error when it failed (the
    // transaction left to the caller to roll back).
    db::Erreur valider();
    // A failure of the work told. A commit left in doubt (`e`) may have
    // landed: the doubt is told with the sheets of `quittances` whose
    // duplicates are not printed, and the answer says it from then on.
    void erreurEcriture(const db::Erreur& e = {}, const QList<std::int32_t>& quittances = {});
    // B_NOE.REP says the doubt (ERR3043), then the lines naming the sheets
    // whose duplicates were not printed.
    void repondreDoute();
    bool questionOui(const QString& texte, const QString& titre);

    ContexteExecution& m_ctx;
    std::int32_t m_idLotExamine = 0;
    bool m_quitte = false;
    // The lines of B_NOE.FAC of the transaction under way; a write of the
    // load that failed.
    QString m_lignesFAC;
    bool m_echecChargement = false;
    // A commit of the run left in doubt: the answer is the doubt, not the
    // end of the processing.
    db::Erreur m_doute;
    // "Lot <lot> : duplicata non imprimé des FSE N° …", one line per
    // doubtful acknowledgement of the run.
    QStringList m_duplicatasNonImprimes;
};

} // namespace retours
