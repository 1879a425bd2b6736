/*
 * Serves a view's requests by calling the owner's count and text functions afresh, so no cell text
 * is held here. Headings set the number of columns, and the functions given to montrer set the
 * rows. As nothing watches the source, its owner must call rafraichir when the data changes.
 */
#include "common/ui/ModeleCellules.h"

int ModeleCellules::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_nombre ? 0 : m_nombre();
}

int ModeleCellules::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entetes.size());
}

QVariant ModeleCellules::data(const QModelIndex& index, int role) const {
    // The count is asked again here, so an index left over from a longer list gives an empty value
    // instead of reaching the cell function.
    if (!index.isValid() || !m_cellule || index.row() >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        // Only the display is blanked: the tooltip of a merged cell still gives its text.
        if (m_fusion && m_fusion(index.row(), index.column())) return QString();
        return m_cellule(index.row(), index.column());
    case Qt::ToolTipRole:
        return m_cellule(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (index.column() < m_alignements.size()) return int(m_alignements.at(index.column()));
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeleCellules::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_entetes.size())
        return m_entetes.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ModeleCellules::definirEntetes(const QStringList& entetes) {
    beginResetModel();
    m_entetes = entetes;
    // Alignments restart at the default, so definirAlignement must follow this call; before it,
    // the column is out of range and ignored.
    m_alignements = QList<Qt::Alignment>(entetes.size(), Qt::AlignLeft | Qt::AlignVCenter);
    endResetModel();
}

void ModeleCellules::definirAlignement(int colonne, Qt::Alignment alignement) {
    if (colonne >= 0 && colonne < m_alignements.size())
        m_alignements[colonne] = alignement | Qt::AlignVCenter;
}

void ModeleCellules::montrer(std::function<int()> nombre, Cellule cellule) {
    beginResetModel();
    m_nombre = std::move(nombre);
    m_cellule = std::move(cellule);
    endResetModel();
}

void ModeleCellules::rafraichir() {
    // An empty reset is enough to make attached views read the count and cells again.
    beginResetModel();
    endResetModel();
}

QString ModeleCellules::cellule(int ligne, int colonne) const {
    return m_cellule && ligne >= 0 && ligne < rowCount() ? m_cellule(ligne, colonne) : QString();
}
