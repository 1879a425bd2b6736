/*
 * Work tables hold the rows of several runs side by side, each row tagged with the key of its run.
 * A RemplissageTravail opens a write transaction, clears the rows of its own key and of ended
 * runs, then takes rows through ajouter until terminer commits them. The first error is kept and
 * stops the later steps, and destruction without terminer rolls everything back. ViderTableTravail
 * removes a run's rows once they are no longer wanted.
 */
#include "common/TableTravail.h"

#include "platform/db/BasesOuvertes.h"
#include "platform/sys/InfosSysteme.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

// The machine's part of a key: its process space, within which the
// process's number and start name one run (two workstations of one host
// name, a container and a boot each have their own).
QString machine() {
    return EspaceProcessus();
}

db::Erreur assurerCle(const db::Base& base, const QString& table) {
    db::DefinitionTable def;
    if (db::Erreur e = base.definitionTable(table, def); e.echec()) return e;
    if (def.champ(kChampEditionTravail)) return {};
    db::DefinitionChamp champ;
    champ.nom = kChampEditionTravail;
    champ.type = db::TypeChamp::Texte;
    // Enough for the longest key CleRunTravail makes: 8 + 6 + 13 + 8 characters and three dots, 38
    // in all.
    champ.taille = 40;
    return base.ajouterChamp(table, champ);
}

QString supprimerLignes(const db::Base& base, const QString& table) {
    return QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?")
        .arg(base.nomReel(table), kChampEditionTravail);
}

} // namespace

QString CleRunTravail() {
    const qint64 pid = QCoreApplication::applicationPid();
    const ProcessusMachine soi = LireProcessus(pid);
    // Numbers in base 36: the longest key (a 31-bit process number, a
    // 64-bit start) takes 8 + 6 + 13 + 8 characters and three dots.
    return machine() + u'.' + QString::number(pid, 36) + u'.' + QString::number(soi.debut, 36) + u'.' +
           QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
}

bool CleRunTerminee(const QString& cle) {
    const QStringList parties = cle.split(u'.');
    // A process number means something only within its own process space, so a key from another
    // one is never declared ended. The machine part must hold no dot, or the key would not split
    // into four.
    if (parties.size() != 4 || parties.at(0) != machine()) return false;
    bool okPid = false, okDebut = false;
    const qint64 pid = parties.at(1).toLongLong(&okPid, 36);
    const quint64 debut = parties.at(2).toULongLong(&okDebut, 36);
    // A key made where the start could not be read says nothing of it.
    if (!okPid || !okDebut || debut == 0) return false;
    const ProcessusMachine p = LireProcessus(pid);
    switch (p.etat) {
    case ProcessusMachine::Etat::Absent:
        return true;
    case ProcessusMachine::Etat::Present:
        // The number is in use but with another start: the system gave it to a new process, and
        // the run that made the key is over.
        return p.debut != debut;
    case ProcessusMachine::Etat::Inconnu:
        // When the process cannot be examined the run is taken as still alive, since a wrong
        // "ended" would delete rows in use.
        break;
    }
    return false;
}

db::Erreur ViderRunsTermines(const db::Base& base, const QString& table, const QString& champ) {
    db::Recordset rs;
    db::Erreur e = base.ouvrirRequete(QStringLiteral("SELECT DISTINCT \"%1\" FROM \"%2\" WHERE \"%1\" LIKE ?")
                                          .arg(champ, base.nomReel(table)),
                                      {machine() + QStringLiteral(".%")}, rs);
    QStringList terminees;
    // LIKE only narrows the choice; CleRunTerminee decides on each key. The keys are gathered
    // first and the recordset closed before the deletes change the table it reads.
    for (; e.ok() && !rs.finFichier(); rs.suivant())
        if (const QString cle = rs.champ(champ).texte(); CleRunTerminee(cle)) terminees << cle;
    rs.fermer();
    for (const QString& cle : terminees)
        if (e.ok())
            e = base.executer(
                QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?").arg(base.nomReel(table), champ), {cle});
    return e;
}

RemplissageTravail::RemplissageTravail(db::BasesOuvertes& bases, const db::Base& base, const QString& table,
                                       const QString& cle)
    : m_bases(bases), m_cle(cle) {
    m_erreur = bases.espace.commencerTransactionEcriture({&base});
    // Kept apart from m_erreur: a later step may fail while the transaction is open, and it must
    // still be rolled back.
    m_ouverte = m_erreur.ok();
    if (m_erreur.ok()) m_erreur = assurerCle(base, table);
    if (m_erreur.ok()) m_erreur = base.executer(supprimerLignes(base, table), {m_cle});
    if (m_erreur.ok()) m_erreur = ViderRunsTermines(base, table, kChampEditionTravail);
    if (m_erreur.ok()) m_erreur = base.ouvrirTable(table, m_table);
}

RemplissageTravail::~RemplissageTravail() {
    // The table is closed before the rollback. After terminer m_ouverte is false and nothing is
    // undone.
    m_table.fermer();
    if (m_ouverte) m_bases.espace.annulerTransaction();
}

bool RemplissageTravail::ajouter(const QList<std::pair<QString, db::Valeur>>& valeurs) {
    if (m_erreur.echec()) return false;
    db::Erreur e = m_table.ajouter();
    for (const auto& [nom, valeur] : valeurs)
        if (e.ok()) e = m_table.definir(nom, valeur);
    // Set after the caller's values, so the row carries this run's key whatever `valeurs` holds.
    if (e.ok()) e = m_table.definir(kChampEditionTravail, m_cle);
    if (e.ok())
        e = m_table.miseAJour();
    else
        m_table.annulerMiseAJour();
    // When a field was refused, the row begun has been dropped, and the error recorded here makes
    // each later ajouter return false at once.
    return ligneEcrite(e);
}

bool RemplissageTravail::ligneEcrite(const db::Erreur& e) {
    echouer(e);
    if (e.ok()) ++m_lignes;
    return m_erreur.ok();
}

void RemplissageTravail::echouer(const db::Erreur& e) {
    // Later errors are ignored, so the one reported is the first cause.
    if (m_erreur.ok()) m_erreur = e;
}

db::Erreur RemplissageTravail::terminer() {
    m_table.fermer();
    if (!m_ouverte) return m_erreur.echec() ? m_erreur : db::erreur(db::code::PasDeTransaction);
    // Cleared before the commit so that the destructor does not roll back a second time. A further
    // call then returns the kept error, or PasDeTransaction if there was none.
    m_ouverte = false;
    if (m_erreur.ok()) m_erreur = m_bases.espace.validerTransaction(true);
    if (m_erreur.echec()) m_bases.espace.annulerTransaction();
    return m_erreur;
}

void ViderTableTravail(const db::Base& base, const QString& table, const QString& cle) {
    if (cle.isEmpty() || !base.ouverte()) return;
    // The result is not reported. Rows left behind keep their key, by which a later filling can
    // remove them once the process has ended.
    base.executer(supprimerLignes(base, table), {cle});
}
