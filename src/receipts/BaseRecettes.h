#pragma once
// The receipts base V_CTA3.MDB: the practice's own account of what is paid
// at the practice, beside the group base and shared by the workstations
// that share it. It is attached to the run's one connection at its first
// use, at most once per run, so that one transaction spans it and the
// other bases; nothing closes it before the process ends. The system never
// creates, repairs or compacts it.
//
// Its table PAIEMENTS is not the group base's table of the same name:
// every receipts operation names its tables through BaseCompta.
#include "common/DeclarationsEtat.h"
#include "platform/db/Moteur.h"

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

struct EtatRecettes;

inline const QString kFichierBaseRecettes = QStringLiteral("V_CTA3.MDB");

// Opens the receipts base of the group-base folder (its name found in any
// case) unless it is open already; BaseComptaOuverte tells the outcome. A
// failed opening is tried again at the next call. With AfficherErreur, a
// failure is told in the box "Ouverture de la base des paiements". Call it
// outside any transaction: a base cannot be attached inside one.
void OuvrirBasePaiements(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                         dialogues::Dialogues& ihm, bool AfficherErreur);
bool BaseComptaEstOuverte(const EtatRecettes& recettes);

// A date column's value: Null for no date, which reads back as none.
db::Valeur ValeurDate(const QDate& date);

// True when the receipts base's table cannot be opened as a table (a saved
// query, a base not open) or has no row.
bool SourceVide(const db::BasesOuvertes& bases, const QString& NomSource);

// Appends to Destination a row holding the field values of Source's current
// row, matched by position (field 0 copied last), then the `complements`
// by name (the run's key of a print's work table), and saves it. True when
// every step succeeded; a failed step does not stop the others, but a row
// that missed a value is not saved.
bool CopierEnregistrement(const db::Recordset& Source, db::Recordset& Destination,
                          const QList<std::pair<QString, db::Valeur>>& complements = {});

// The steps of writing one row: every step runs, the first failure is
// kept, and the row is saved only when no step failed: half a row would pass
// for a whole one in the lists and the balances.
struct EtapesEcriture {
    db::Erreur premiere;
    void operator()(const db::Erreur& e) {
        if (e.echec() && premiere.ok()) premiere = e;
    }
    bool ok() const { return premiere.ok(); }
    // Saves the row being written, or gives it up after a failed step.
    void enregistrer(db::Recordset& rs);
};

// All or nothing on the receipts base: a write transaction of the run's
// workspace (a nested level inside one already open) whose write lock on
// the receipts base is taken at its start, so that what it reads before it
// writes (the next export index) stays its own until it ends. Rolled back
// unless valider() succeeded. The commit reaches the disk before it returns.
class TransactionRecettes {
public:
    explicit TransactionRecettes(db::BasesOuvertes& bases);
    ~TransactionRecettes();
    TransactionRecettes(const TransactionRecettes&) = delete;
    TransactionRecettes& operator=(const TransactionRecettes&) = delete;

    const db::Erreur& debut() const { return m_debut; }
    bool commencee() const { return m_debut.ok(); }
    // Commits; on failure rolls back and returns the engine's error.
    db::Erreur valider();
    void annuler();
    // Before it ends: the disk's refusal of one of its writes, if any.
    db::Erreur echecDuDisque() const;

private:
    db::BasesOuvertes& m_bases;
    db::Erreur m_debut;
    bool m_finie = false;
};
