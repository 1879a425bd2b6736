/*
 * Feeds a table view with the payment history and tells the view of changes to rows, cells and
 * headings. Rows arrive in two stages: they wait in a list the view cannot see, then join the
 * shown rows under a single insert notice. Display goes through a test against the row above,
 * while editing, sorting and column rewriting work on the full text. Row numbers are plain
 * positions in the shown list, so a sort or a removal makes earlier ones point elsewhere.
 */
#include "payments/ModeleHistorique.h"

#include "payments/HistoriquePaiements.h"

#include <QColor>
#include <algorithm>

namespace historique {

namespace {
// A cell read in place: a row set through setData may hold fewer cells.
const QString& celluleDe(const QStringList& cellules, int colonne) {
    // Static, because the function returns a reference: it must still refer to a living string
    // after the call.
    static const QString vide;
    return colonne >= 0 && colonne < cellules.size() ? cellules.at(colonne) : vide;
}
} // namespace

ModeleHistorique::ModeleHistorique(QObject* parent) : QAbstractTableModel(parent) {
    m_entetes = EntetesHistorique(false);
}

int ModeleHistorique::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size());
}

int ModeleHistorique::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kNbColonnes;
}

int ModeleHistorique::colonnesFusionnees(int ligne) const {
    // Row 0 has nothing above it to continue, so it shows all its cells, as does every row when
    // merging is off.
    if (!m_fusion || ligne <= 0 || ligne >= m_lignes.size()) return 0;
    // Two receipts that follow each other never share a merged cell: a
    // column merges only where the one on its left does.
    const QStringList& ici = m_lignes[ligne].cellules;
    const QStringList& avant = m_lignes[ligne - 1].cellules;
    int c = kColId;
    // Stops at the first difference. Same ID, date and patient but another cotation gives 3, so
    // columns 0 to 2 go blank; another ID gives 0 even for the same patient and date.
    while (c <= kColCotation && celluleDe(ici, c) == celluleDe(avant, c))
        ++c;
    return c;
}

bool ModeleHistorique::fusionneeAvecPrecedente(int ligne, int colonne) const {
    return colonne >= kColId && colonne < colonnesFusionnees(ligne);
}

QVariant ModeleHistorique::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lignes.size()) return {};
    const LigneHistorique& l = m_lignes[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        if (fusionneeAvecPrecedente(index.row(), index.column())) return QString();
        return celluleDe(l.cellules, index.column());
    case Qt::EditRole:
        // The full text even under a merged cell, so code reading this role does not take the
        // blank for the value.
        return celluleDe(l.cellules, index.column());
    case Qt::BackgroundRole:
        if (index.column() >= kColDateSoins && index.column() <= kColCotation)
            return QColor::fromRgb(l.electronique ? kCouleurElectronique : kCouleurManuelle);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == kColMontant) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool ModeleHistorique::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_lignes.size()) return false;
    QStringList& c = m_lignes[index.row()].cellules;
    // Fills a short row up to 15 cells first, since the write below indexes the list directly.
    while (c.size() < kNbColonnes)
        c.append(QString());
    c[index.column()] = value.toString();
    emit dataChanged(index, index);
    return true;
}

QVariant ModeleHistorique::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_entetes.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ModeleHistorique::removeRows(int row, int count, const QModelIndex& parent) {
    // Refused before the view is told anything: a begin notice must describe a range that exists.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_lignes.size()) return false;
    // The last row is inclusive: 3 rows removed from row 4 are announced as 4 to 6.
    beginRemoveRows(parent, row, row + count - 1);
    m_lignes.remove(row, count);
    endRemoveRows();
    return true;
}

void ModeleHistorique::sort(int column, Qt::SortOrder order) {
    const auto avant = [column, order](const LigneHistorique& a, const LigneHistorique& b) {
        // Text order, not numeric: "10" comes before "9". A column of numbers or dates sorts
        // properly only if its text is written in a form that does.
        const int r = QString::compare(celluleDe(a.cellules, column), celluleDe(b.cellules, column),
                                       Qt::CaseInsensitive);
        // Equal texts answer false both ways, as the standard sort requires, so they keep their
        // relative order in descending order too.
        return order == Qt::AscendingOrder ? r < 0 : r > 0;
    };
    // Rows read in the order asked (the receipts' own order, most often)
    // stay as they are: a stable sort would not move one.
    if (std::is_sorted(m_lignes.cbegin(), m_lignes.cend(), avant)) return;
    emit layoutAboutToBeChanged();
    std::stable_sort(m_lignes.begin(), m_lignes.end(), avant);
    emit layoutChanged();
}

// The function receives the whole row, the column's old text included. Each shown row must already
// hold that column, as nothing is padded here; rows still waiting are not touched.
void ModeleHistorique::ecrireColonne(int colonne, const std::function<QString(const QStringList&)>& valeur) {
    for (LigneHistorique& l : m_lignes)
        l.cellules[colonne] = valeur(l.cellules);
    if (!m_lignes.isEmpty()) emit dataChanged(index(0, colonne), index(rowCount() - 1, colonne));
}

void ModeleHistorique::definirEntetes(const QStringList& entetes) {
    m_entetes = entetes;
    emit headerDataChanged(Qt::Horizontal, 0, kNbColonnes - 1);
}

void ModeleHistorique::vider() {
    beginResetModel();
    m_lignes.clear();
    // Waiting rows go too, otherwise the next publication would bring back rows of the old list.
    m_enAttente.clear();
    endResetModel();
}

void ModeleHistorique::ajouter(LigneHistorique&& ligne) {
    m_enAttente.append(std::move(ligne));
}

void ModeleHistorique::publier() {
    if (m_enAttente.isEmpty()) return;
    const int debut = static_cast<int>(m_lignes.size());
    // With 10 rows shown and 3 waiting, announces 10 to 12. An empty batch returned above, as its
    // last row would come before its first.
    beginInsertRows({}, debut, debut + static_cast<int>(m_enAttente.size()) - 1);
    m_lignes.append(std::move(m_enAttente));
    m_enAttente.clear();
    endInsertRows();
}

bool ModeleHistorique::electronique(int ligne) const {
    return ligne >= 0 && ligne < m_lignes.size() && m_lignes[ligne].electronique;
}

void ModeleHistorique::definirFusion(bool fusion) {
    // No redraw when nothing changes; otherwise only columns 0 to 3 are signalled, the only ones
    // merging can blank.
    if (m_fusion == fusion) return;
    m_fusion = fusion;
    if (!m_lignes.isEmpty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kColCotation));
}

} // namespace historique
