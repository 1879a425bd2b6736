#pragma once
// The rows of the payment history as a table model: 15 text cells per row,
// the electronic or manual colour of columns 1 to 3, and the merged look of
// the natural order (the rows of one receipt show its date, patient and
// cotation once). Cells are read and written as text by column index
// through the edit role; the display role leaves a merged cell blank.
#include "payments/LigneHistorique.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>

namespace historique {

// Background of columns 1 to 3: electronic care sheets light green,
// manual ones light yellow, as the legend shows them.
inline constexpr unsigned kCouleurElectronique = 0xC0FFC0; // RGB
inline constexpr unsigned kCouleurManuelle = 0xFFFFC0;

class ModeleHistorique : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeleHistorique(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    // A stable sort on the column's text.
    void sort(int column, Qt::SortOrder order) override;

    // Rewrites one column of every row at once (the sort key).
    void ecrireColonne(int colonne, const std::function<QString(const QStringList&)>& valeur);
    void definirEntetes(const QStringList& entetes);
    void vider();
    // Rows are gathered and shown at once: the list is not redrawn row by row.
    void ajouter(LigneHistorique&& ligne);
    void publier();
    bool electronique(int ligne) const;
    const QStringList& cellules(int ligne) const { return m_lignes[ligne].cellules; }
    // The merged look of the natural order.
    void definirFusion(bool fusion);
    bool fusion() const { return m_fusion; }
    // The cell shows nothing: it continues the merged cell of the row above
    // (same "ID", and for columns 1 to 3 the column on its left merged too).
    bool fusionneeAvecPrecedente(int ligne, int colonne) const;
    // How many of the first columns (0 to 4) of the row continue the merged
    // cells of the row above.
    int colonnesFusionnees(int ligne) const;

private:
    QList<LigneHistorique> m_lignes;
    QList<LigneHistorique> m_enAttente;
    QStringList m_entetes;
    bool m_fusion = false;
};

} // namespace historique
