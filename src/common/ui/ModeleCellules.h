#pragma once
// The model of a list window's list whose rows are texts of cells kept by
// the window (or its logic): the model reads them through two functions and
// shows them in a QTableView, so that tens of thousands of rows load without
// a widget per cell. A cell may be shown blank where it repeats the one
// above it ("merged" cells of the old lists).
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

class ModeleCellules : public QAbstractTableModel {
public:
    using Cellule = std::function<QString(int ligne, int colonne)>;
    using Fusion = std::function<bool(int ligne, int colonne)>;

    explicit ModeleCellules(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void definirEntetes(const QStringList& entetes);
    const QStringList& entetes() const { return m_entetes; }
    void definirAlignement(int colonne, Qt::Alignment alignement);
    // The rows: their count and their cells, read at each paint.
    void montrer(std::function<int()> nombre, Cellule cellule);
    // True where a cell is shown blank, merged into the one above.
    void definirFusion(Fusion fusion) { m_fusion = std::move(fusion); }
    void rafraichir();
    // The cell as the logic holds it, merged or not.
    QString cellule(int ligne, int colonne) const;

private:
    QStringList m_entetes;
    QList<Qt::Alignment> m_alignements;
    std::function<int()> m_nombre;
    Cellule m_cellule;
    Fusion m_fusion;
};
