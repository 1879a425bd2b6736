/*
 * Shows the paying centres as an editable table backed by CENTRES_PAYEURS. Loading opens the
 * payments base, reads every centre and chooses a current row, which the add and delete commands
 * then use or move. An edited cell goes to the base first and into memory only if the base took
 * it. Creating or deleting a centre reads the whole table again, after which the current row is
 * set anew because positions may have shifted.
 */
#include "payments/RepertoireCentres.h"

#include "common/DialoguesCommuns.h"
#include "common/EtatRequete.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/TropPercus.h"

#include <array>

namespace {

// The table's fields in the model's column order, with their widths (0: a
// memo, kept whole).
struct Champ {
    const char* nom;
    int largeur;
};
// The order is shared with the model's column numbers and with the field list of the SELECT in
// lire; a column added or moved must change in all three, or texts land in the wrong field.
constexpr std::array<Champ, ModeleCentresPayeurs::NbColonnes> kChamps{{{"Nom", 100},
                                                                       {"NumCTRE", 50},
                                                                       {"Adr1", 50},
                                                                       {"Adr2", 50},
                                                                       {"CP", 5},
                                                                       {"Ville", 50},
                                                                       {"Tel", 20},
                                                                       {"Fax", 20},
                                                                       {"Notes", 0}}};

// No range check: the column must be one of the model's.
QString nomChamp(int colonne) {
    return QString::fromLatin1(kChamps[static_cast<std::size_t>(colonne)].nom);
}

} // namespace

ModeleCentresPayeurs::ModeleCentresPayeurs(const ServicesRecettes& s, QObject* parent)
    : QAbstractTableModel(parent), m_s(s) {}

int ModeleCentresPayeurs::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size());
}

int ModeleCentresPayeurs::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NbColonnes;
}

QVariant ModeleCentresPayeurs::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lignes.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_lignes[index.row()].champs.value(index.column());
}

Qt::ItemFlags ModeleCentresPayeurs::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool ModeleCentresPayeurs::setData(const QModelIndex& index, const QVariant& valeur, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_lignes.size()) return false;
    const int largeur = kChamps[static_cast<std::size_t>(index.column())].largeur;
    QString texte = valeur.toString();
    // Cut before the comparison below, so both sides have the stored form: "750011" typed over a
    // postcode "75001" becomes "75001" and writes nothing.
    if (largeur > 0) texte.truncate(largeur);
    Ligne& l = m_lignes[index.row()];
    // Unchanged text counts as accepted, without a query or a notice to the view.
    if (l.champs[index.column()] == texte) return true;
    // The column's name comes from the fixed table above, never from input.
    const db::Erreur e = m_s.bases.BaseCompta.executer(
        QStringLiteral("UPDATE CENTRES_PAYEURS SET %1 = ? WHERE ID = ?").arg(nomChamp(index.column())),
        {db::Valeur(texte), db::Valeur(l.id)});
    // The cell in memory has not been touched yet, so after a refusal the list still shows the
    // earlier text.
    if (e.echec()) {
        erreur(e, QStringLiteral("Centres payeurs"));
        return false;
    }
    l.champs[index.column()] = texte;
    emit dataChanged(index, index);
    return true;
}

// The reset is closed on failure as well, as the view must not be left waiting. An error halfway
// returns false and leaves the rows read so far.
bool ModeleCentresPayeurs::lire(db::Erreur& e) {
    beginResetModel();
    m_lignes.clear();
    db::Recordset rs;
    e = m_s.bases.BaseCompta.ouvrirRequete(
        QStringLiteral("SELECT ID, Nom, NumCTRE, Adr1, Adr2, CP, Ville, Tel, Fax, Notes FROM CENTRES_PAYEURS "
                       "ORDER BY ID"),
        {}, rs, db::TypeRecordset::Snapshot);
    // An empty table is not an error: the move to the first row is skipped and the list is simply
    // empty.
    if (e.ok() && !rs.finFichier()) e = rs.premier();
    while (e.ok() && !rs.finFichier()) {
        Ligne l;
        l.id = rs.champ(0).entier();
        // Field 0 is the ID, so each column is read one place further: Ville, column 5, comes from
        // field 6.
        for (int c = 0; c < NbColonnes; ++c)
            l.champs << rs.champ(c + 1).texte();
        m_lignes << l;
        e = rs.suivant();
    }
    endResetModel();
    return e.ok();
}

void ModeleCentresPayeurs::erreur(const db::Erreur& e, const QString& titre) const {
    m_s.ihm.message({QStringLiteral("Erreur %1\r\n%2").arg(e.numero).arg(e.description), titre,
                     dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

bool ModeleCentresPayeurs::charger() {
    // Cleared first, so a load that fails leaves the model marked as not accessible and without a
    // current row.
    m_accessible = false;
    m_courant = -1;
    OuvrirBasePaiements(m_s.recettes, m_s.bases, m_s.requete, m_s.ihm, false);
    db::Erreur e;
    // The opening's outcome is judged by the state of the base; if it is not open, the error names
    // the expected file.
    if (!BaseComptaEstOuverte(m_s.recettes))
        e = db::erreur(db::code::FichierIntrouvable, m_s.requete.RepBaseGroupe + kFichierBaseRecettes);
    else
        lire(e);
    if (e.echec()) {
        erreur(e, QStringLiteral("Problème d'accès à la base"));
        return false;
    }
    m_accessible = true;
    // Starts on the last row, then goes back to the last one that has a name. With 5 rows of which
    // 3 and 4 are nameless, row 2 is current; if none has a name the last row stays, and an empty
    // table gives -1.
    m_courant = static_cast<int>(m_lignes.size()) - 1;
    for (int i = m_courant; i >= 0; --i) {
        if (!m_lignes[i].champs[ColNom].isEmpty()) {
            m_courant = i;
            break;
        }
    }
    return true;
}

void ModeleCentresPayeurs::montrer(int ligne) {
    // A row outside the list is ignored and the current one kept.
    if (ligne >= 0 && ligne < m_lignes.size()) m_courant = ligne;
}

QString ModeleCentresPayeurs::nomCourant() const {
    // Empty both when there is no current row and when that row has no name; the deletion relies
    // on this to do nothing in either case.
    return m_courant < 0 ? QString() : m_lignes[m_courant].champs[ColNom];
}

// Gives the first match or -1. Called with an empty name, it finds a nameless row that can be
// reused.
int ModeleCentresPayeurs::chercherNom(const QString& nom) const {
    // Without regard to case, as the base compares names: "mgen" is MGEN.
    for (int i = 0; i < m_lignes.size(); ++i)
        if (m_lignes[i].champs[ColNom].compare(nom, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ModeleCentresPayeurs::ajouterCentre() {
    ChargerSaisieInfo(m_s.communs);
    m_s.communs.saisieInfo.sTitreFen = QStringLiteral("Ajout d'un nouveau centre");
    m_s.communs.saisieInfo.sTitrezone = QStringLiteral("Nom du centre à ajouter :");
    QString nom = MontrerSaisieInfo(m_s.communs).trimmed();
    if (nom.isEmpty()) return;
    // Cut to the field's width before the searches: a longer name would not match its own stored
    // form and could be added twice.
    nom.truncate(kChamps[ColNom].largeur);
    const int existant = chercherNom(nom);
    // A name already present makes that row current instead of creating a duplicate.
    if (existant >= 0) {
        m_courant = existant;
        return;
    }
    const QString titre = QStringLiteral("Ajout de centre");
    const int libre = chercherNom(QString());
    if (libre >= 0) {
        // A free row takes the name and keeps its other fields.
        setData(index(libre, ColNom), nom);
    } else {
        CentrePayeur c;
        c.Nom = nom;
        // A result of 0 is treated as a failure and reported; the table is read again in both
        // cases.
        if (EnregistrerCentrePayeur(m_s.recettes, m_s.bases, c) == 0)
            erreur(db::erreur(db::code::OperationInvalide), titre);
        db::Erreur e;
        if (!lire(e)) erreur(e, titre);
    }
    // Found again by name, as the row may be a reused one or a newly read one. If the name was not
    // stored, the current row does not move.
    const int ligne = chercherNom(nom);
    if (ligne >= 0) m_courant = ligne;
}

void ModeleCentresPayeurs::supprimerCourant() {
    const QString nom = nomCourant();
    if (nom.isEmpty()) return;
    if (m_s.ihm.message({nom + QStringLiteral("\r\nSupprimer ce centre payeur ?"),
                         QStringLiteral("Suppression"), dialogues::Icone::Question,
                         dialogues::Boutons::OuiNon, 0}) != dialogues::Reponse::Oui)
        return;
    // Through the row, whose deletion keeps the counter's mark: the
    // deleted centre's number is never given to another.
    db::Recordset rs;
    db::Erreur e = db::chercherParCle(m_s.bases.BaseCompta, QStringLiteral("CENTRES_PAYEURS"),
                                      {db::Valeur(m_lignes[m_courant].id)}, rs);
    // A centre no longer in the base is not an error: nothing is deleted and the reading below
    // drops it from the list.
    if (e.ok() && !rs.aucuneCorrespondance()) e = rs.supprimer();
    rs.fermer();
    if (e.echec()) erreur(e, QStringLiteral("Suppression de centre"));
    db::Erreur relue;
    if (!lire(relue)) erreur(relue, QStringLiteral("Suppression de centre"));
    // Back to the first row even if the deletion failed, since the old position may now lie past
    // the end.
    m_courant = m_lignes.isEmpty() ? -1 : 0;
}
