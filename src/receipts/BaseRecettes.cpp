/*
 * Opens the receipts base and supplies what its writers share: date values, a test for empty
 * sources, record copying, and guarded saves and transactions. BaseComptaOuverte carries the state
 * between calls, 1 once open and -1 after a failure. EtapesEcriture saves a record only if its
 * steps went well and cancels it otherwise. TransactionRecettes begins in its constructor and must
 * be confirmed with valider, or its destructor undoes the work.
 */
#include "receipts/BaseRecettes.h"

#include "common/EtatRequete.h"
#include "common/FichiersRepertoires.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/EtatRecettes.h"

void OuvrirBasePaiements(EtatRecettes& recettes, db::BasesOuvertes& bases, const EtatRequete& requete,
                         dialogues::Dialogues& ihm, bool AfficherErreur) {
    // Only 1 ends the call here: after a failure (-1) the next call tries again.
    if (recettes.BaseComptaOuverte == 1) return;
    const QString repertoire = requete.RepBaseGroupe;
    QString chemin = TrouverFichierSansCasse(repertoire, kFichierBaseRecettes);
    // Missing: the engine's own "file not found" names the path looked for.
    if (chemin.isEmpty()) chemin = repertoire + kFichierBaseRecettes;
    // Checked as the other bases are: a file without the payments table (a
    // link to another file of the user) is refused untouched, its rights
    // included, and so is another user's base open to everyone.
    const db::Erreur e = bases.espace.ouvrir(chemin, QStringLiteral("compta"), bases.BaseCompta,
                                             db::Acces::LectureEcriture, QStringLiteral("PAIEMENTS"));
    if (e.ok()) {
        recettes.BaseComptaOuverte = 1;
        return;
    }
    // Recorded even when no box is shown, so a silent caller learns the outcome from
    // BaseComptaEstOuverte.
    recettes.BaseComptaOuverte = -1;
    if (AfficherErreur)
        ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description),
                     QStringLiteral("Ouverture de la base des paiements"), dialogues::Icone::Critique,
                     dialogues::Boutons::OK, 0});
}

db::Valeur ValeurDate(const QDate& date) {
    return date.isValid() ? db::Valeur(date) : db::Valeur();
}

bool BaseComptaEstOuverte(const EtatRecettes& recettes) {
    return recettes.BaseComptaOuverte == 1;
}

// True means that no row could be read: a closed base or a table that does not open counts as
// empty too.
bool SourceVide(const db::BasesOuvertes& bases, const QString& NomSource) {
    if (!bases.BaseCompta.ouverte()) return true;
    db::Recordset rs;
    if (bases.BaseCompta.ouvrirTable(NomSource, rs).echec()) return true;
    const bool vide = rs.premier().echec() || !rs.courant();
    rs.fermer();
    return vide;
}

bool CopierEnregistrement(const db::Recordset& Source, db::Recordset& Destination,
                          const QList<std::pair<QString, db::Valeur>>& complements) {
    EtapesEcriture etapes;
    const int n = Source.nombreChamps();
    etapes(Destination.ajouter());
    // Recorded as a failed step, so the row begun above is cancelled rather than saved blank.
    if (!Source.courant()) etapes(db::erreur(db::code::PasEnregistrementCourant));
    // Fields are matched by position, not by name: both sets need the same field order. Field 0 is
    // set last; with three fields the order is 1, 2, 0.
    for (int i = 1; i < n; ++i)
        etapes(Destination.definir(i, Source.champ(i)));
    if (n > 0) etapes(Destination.definir(0, Source.champ(0)));
    // Set after the copy, so a complement replaces the value copied into the same field.
    for (const auto& [nom, valeur] : complements)
        etapes(Destination.definir(nom, valeur));
    etapes.enregistrer(Destination);
    return etapes.ok();
}

void EtapesEcriture::enregistrer(db::Recordset& rs) {
    // The save is itself a step, so its failure also shows in ok().
    if (ok())
        (*this)(rs.miseAJour());
    else
        rs.annulerMiseAJour();
}

TransactionRecettes::TransactionRecettes(db::BasesOuvertes& bases) : m_bases(bases) {
    m_debut = bases.espace.commencerTransactionEcriture({&bases.BaseCompta});
    // A transaction that did not begin counts as finished, which keeps the destructor from
    // cancelling one that is not ours.
    m_finie = m_debut.echec();
}

TransactionRecettes::~TransactionRecettes() {
    annuler();
}

db::Erreur TransactionRecettes::valider() {
    if (m_finie) return m_debut.echec() ? m_debut : db::erreur(db::code::PasDeTransaction);
    // Set before the commit: a failed commit is undone just below, and the destructor must not
    // cancel a second time.
    m_finie = true;
    const db::Erreur e = m_bases.espace.validerTransaction(true);
    if (e.echec()) m_bases.espace.annulerTransaction();
    return e;
}

// To be asked before valider or annuler: once a begun transaction is finished, the answer is no
// error.
db::Erreur TransactionRecettes::echecDuDisque() const {
    // A transaction the base would not begin (its first write refused):
    // nothing of it recorded, and why.
    if (m_debut.echec()) {
        if (m_debut.numero == db::code::DisqueSature)
            return {
                m_debut.numero,
                QStringLiteral("Écriture refusée par le disque (disque plein) : rien n'a été enregistré.")};
        return {m_debut.numero, m_debut.description + QStringLiteral(" Rien n'a été enregistré.")};
    }
    return m_finie ? db::Erreur() : m_bases.espace.echecDuDisque();
}

void TransactionRecettes::annuler() {
    // Makes a repeated call, or the destructor after valider, do nothing.
    if (m_finie) return;
    m_finie = true;
    m_bases.espace.annulerTransaction();
}
