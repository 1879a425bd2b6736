#include "receipts/TablesEdition.h"

#include "platform/db/BasesOuvertes.h"
#include "receipts/EtatRecettes.h"

#include <QUuid>

namespace {

db::Erreur assurerCleEdition(const db::Base& base, const QString& table) {
    db::DefinitionTable def;
    if (db::Erreur e = base.definitionTable(table, def); e.echec()) return e;
    if (def.champ(kChampEdition)) return {};
    db::DefinitionChamp champ;
    champ.nom = kChampEdition;
    champ.type = db::TypeChamp::Texte;
    champ.taille = 40;
    return base.ajouterChamp(table, champ);
}

} // namespace

QString CleEditionRecettes(EtatRecettes& recettes) {
    if (recettes.CleEdition.isEmpty())
        recettes.CleEdition = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return recettes.CleEdition;
}

RemplissageEdition::RemplissageEdition(EtatRecettes& recettes, db::BasesOuvertes& bases, const QString& table)
    : m_transaction(bases), m_cle(CleEditionRecettes(recettes)), m_erreur(m_transaction.debut()) {
    if (m_erreur.ok()) m_erreur = assurerCleEdition(bases.BaseCompta, table);
    if (m_erreur.ok())
        m_erreur = bases.BaseCompta.executer(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?")
                                                 .arg(bases.BaseCompta.nomReel(table), kChampEdition),
                                             {m_cle});
    if (m_erreur.ok()) m_erreur = bases.BaseCompta.ouvrirTable(table, m_table);
}

bool RemplissageEdition::ajouter(const QList<std::pair<QString, db::Valeur>>& valeurs) {
    if (m_erreur.echec()) return false;
    EtapesEcriture etapes;
    etapes(m_table.ajouter());
    for (const auto& [nom, valeur] : valeurs)
        etapes(m_table.definir(nom, valeur));
    etapes(m_table.definir(kChampEdition, m_cle));
    etapes.enregistrer(m_table);
    m_erreur = etapes.premiere;
    return m_erreur.ok();
}

bool RemplissageEdition::copier(const db::Recordset& source) {
    if (m_erreur.echec()) return false;
    if (!CopierEnregistrement(source, m_table, {{kChampEdition, m_cle}}))
        m_erreur = db::erreur(db::code::OperationInvalide, QStringLiteral("copie d'une ligne"));
    return m_erreur.ok();
}

db::Erreur RemplissageEdition::terminer() {
    m_table.fermer();
    if (m_erreur.echec()) {
        m_transaction.annuler();
        return m_erreur;
    }
    m_erreur = m_transaction.valider();
    return m_erreur;
}

void ViderEditionRecettes(const EtatRecettes& recettes, const db::BasesOuvertes& bases,
                          const QString& table) {
    if (recettes.CleEdition.isEmpty() || !bases.BaseCompta.ouverte()) return;
    bases.BaseCompta.executer(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?")
                                  .arg(bases.BaseCompta.nomReel(table), kChampEdition),
                              {recettes.CleEdition});
}
