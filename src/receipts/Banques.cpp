/*
 * Lists, reads, writes and deletes the rows of BANQUES in the receipts base, with IdAuto as the
 * key that leads from a list entry to its row. Reading and writing go through the same list of
 * field names and members, champsDetail, so a detail field added there is covered by both; the
 * label and the key are handled apart. Failures come back as empty, zero or false results, and
 * only ListeBanques shows a box. BaseCompta must have been opened beforehand.
 */
#include "receipts/Banques.h"

#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"

#include <utility>

namespace {

const QString kTable = QStringLiteral("BANQUES");
const QString kInconnu = QStringLiteral("???");

// The detail fields, in the order of the window's boxes.
QList<std::pair<QString, QString Banque::*>> champsDetail() {
    return {{QStringLiteral("CodeBanque"), &Banque::CodeBanque},
            {QStringLiteral("CodeGuichet"), &Banque::CodeGuichet},
            {QStringLiteral("NumeroCompte"), &Banque::NumeroCompte},
            {QStringLiteral("Titulaire"), &Banque::Titulaire},
            {QStringLiteral("Adr1"), &Banque::Adr1},
            {QStringLiteral("Adr2"), &Banque::Adr2},
            {QStringLiteral("Adr3"), &Banque::Adr3},
            {QStringLiteral("Adr4"), &Banque::Adr4}};
}

} // namespace

QList<EntreeBanque> ListeBanques(const db::BasesOuvertes& bases, dialogues::Dialogues& ihm) {
    QList<EntreeBanque> liste;
    db::Recordset rs;
    db::Erreur e = db::ouvrirSurCle(bases.BaseCompta, kTable, rs);
    // An empty table is an empty list, not a failure.
    if (e.ok() && !(rs.debutFichier() && rs.finFichier())) e = rs.premier();
    // Catches both a table that did not open and a first move that failed.
    if (e.echec()) {
        ihm.message({QStringLiteral("Erreur n° : %1\r\n%2").arg(e.numero).arg(e.description),
                     QStringLiteral("Lecture de la table 'BANQUES'"), dialogues::Icone::Exclamation,
                     dialogues::Boutons::OK, 0});
        return {};
    }
    for (; rs.courant(); rs.suivant())
        liste.append({rs.champ(QStringLiteral("Libelle")).texte(),
                      static_cast<std::int32_t>(rs.champ(QStringLiteral("IdAuto")).entier())});
    return liste;
}

std::optional<Banque> LireBanque(const db::BasesOuvertes& bases, std::int32_t cle, db::Erreur* erreur) {
    db::Recordset rs;
    const db::Erreur e = db::chercherParCle(bases.BaseCompta, kTable, {cle}, rs);
    // Set on success too, so a caller can tell a missing row (nullopt without an error) from a
    // failed read (nullopt with one).
    if (erreur) *erreur = e;
    if (e.echec() || rs.aucuneCorrespondance()) return std::nullopt;
    Banque b;
    b.IdAuto = static_cast<std::int32_t>(rs.champ(QStringLiteral("IdAuto")).entier());
    b.Libelle = rs.champ(QStringLiteral("Libelle")).texte();
    for (const auto& [nom, membre] : champsDetail())
        b.*membre = rs.champ(nom).texte();
    return b;
}

// Either branch below leaves a record being edited, which must end in miseAJour or
// annulerMiseAJour. When a row is added its key may differ from `cle`, so the caller must go on
// with the returned one.
std::int32_t EcrireBanque(const db::BasesOuvertes& bases, std::int32_t cle, const Banque& banque,
                          const QString& nouveauLibelle, const QString& titulaireParDefaut) {
    db::Recordset rs;
    if (db::chercherParCle(bases.BaseCompta, kTable, {cle}, rs).echec()) return 0;
    if (!rs.aucuneCorrespondance()) {
        if (rs.modifier().echec()) return 0;
    } else {
        // A new bank is never stored without its label.
        if (rs.ajouter().echec() ||
            rs.definir(QStringLiteral("Libelle"), nouveauLibelle.isEmpty() ? kInconnu : nouveauLibelle)
                .echec()) {
            rs.annulerMiseAJour();
            return 0;
        }
    }
    // Worked on as a copy, so the caller's Banque does not receive the default holder.
    Banque valeurs = banque;
    if (valeurs.Titulaire.isEmpty()) valeurs.Titulaire = titulaireParDefaut;
    if (valeurs.Titulaire.isEmpty()) valeurs.Titulaire = kInconnu;
    // A value the table refuses leaves its field as it was; the others are
    // written.
    for (const auto& [nom, membre] : champsDetail())
        rs.definir(nom, valeurs.*membre);
    if (rs.miseAJour().echec()) {
        rs.annulerMiseAJour();
        return 0;
    }
    // A new row has its key once saved.
    if (rs.allerA(rs.dernierModifie()).echec()) return 0;
    return static_cast<std::int32_t>(rs.champ(QStringLiteral("IdAuto")).entier());
}

bool SupprimerBanque(const db::BasesOuvertes& bases, std::int32_t cle) {
    // Through the row, whose deletion keeps the counter's mark: a number
    // given again would name the deleted account on a slip printed before.
    db::Recordset rs;
    if (db::chercherParCle(bases.BaseCompta, kTable, {cle}, rs).echec()) return false;
    // A row that is already gone counts as deleted: a second call with the same key also answers
    // true.
    return rs.aucuneCorrespondance() || rs.supprimer().ok();
}

int LargeurChampBanque(const db::BasesOuvertes& bases, const QString& champ) {
    db::DefinitionTable def;
    if (bases.BaseCompta.definitionTable(kTable, def).echec()) return 0;
    const db::DefinitionChamp* c = def.champ(champ);
    // A text field of size 30 gives 30, and one without a stated size counts as 255. An unknown
    // field or one of another type gives 0, which callers must not take for a real width.
    return c && c->type == db::TypeChamp::Texte ? (c->taille > 0 ? c->taille : 255) : 0;
}
