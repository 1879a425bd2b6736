#include "common/TableTravail.h"

#include "platform/db/BasesOuvertes.h"

namespace {

db::Erreur assurerCle(const db::Base& base, const QString& table) {
    db::DefinitionTable def;
    if (db::Erreur e = base.definitionTable(table, def); e.echec()) return e;
    if (def.champ(kChampEditionTravail)) return {};
    db::DefinitionChamp champ;
    champ.nom = kChampEditionTravail;
    champ.type = db::TypeChamp::Texte;
    champ.taille = 40;
    return base.ajouterChamp(table, champ);
}

QString supprimerLignes(const db::Base& base, const QString& table) {
    return QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?")
        .arg(base.nomReel(table), kChampEditionTravail);
}

} // namespace

RemplissageTravail::RemplissageTravail(db::BasesOuvertes& bases, const db::Base& base, const QString& table,
                                       const QString& cle)
    : m_bases(bases), m_cle(cle) {
    m_erreur = bases.espace.commencerTransactionEcriture({&base});
    m_ouverte = m_erreur.ok();
    if (m_erreur.ok()) m_erreur = assurerCle(base, table);
    if (m_erreur.ok()) m_erreur = base.executer(supprimerLignes(base, table), {m_cle});
    if (m_erreur.ok()) m_erreur = base.ouvrirTable(table, m_table);
}

RemplissageTravail::~RemplissageTravail() {
    m_table.fermer();
    if (m_ouverte) m_bases.espace.annulerTransaction();
}

bool RemplissageTravail::ajouter(const QList<std::pair<QString, db::Valeur>>& valeurs) {
    if (m_erreur.echec()) return false;
    db::Erreur e = m_table.ajouter();
    for (const auto& [nom, valeur] : valeurs)
        if (e.ok()) e = m_table.definir(nom, valeur);
    if (e.ok()) e = m_table.definir(kChampEditionTravail, m_cle);
    if (e.ok())
        e = m_table.miseAJour();
    else
        m_table.annulerMiseAJour();
    return ligneEcrite(e);
}

bool RemplissageTravail::ligneEcrite(const db::Erreur& e) {
    echouer(e);
    if (e.ok()) ++m_lignes;
    return m_erreur.ok();
}

void RemplissageTravail::echouer(const db::Erreur& e) {
    if (m_erreur.ok()) m_erreur = e;
}

db::Erreur RemplissageTravail::terminer() {
    m_table.fermer();
    if (!m_ouverte) return m_erreur.echec() ? m_erreur : db::erreur(db::code::PasDeTransaction);
    m_ouverte = false;
    if (m_erreur.ok()) m_erreur = m_bases.espace.validerTransaction(true);
    if (m_erreur.echec()) m_bases.espace.annulerTransaction();
    return m_erreur;
}

void ViderTableTravail(const db::Base& base, const QString& table, const QString& cle) {
    if (cle.isEmpty() || !base.ouverte()) return;
    base.executer(supprimerLignes(base, table), {cle});
}
