/*
 * Shows tab-separated lines as a table, through a model that holds the lines and a view that
 * forwards its calls to it. Filling resets the model, either with whole lines or with codes and a
 * reader. In the second case, asking for a cell beyond the first column calls the reader, and the
 * line obtained takes the place of the code. The view reports a selection lost to a reset itself,
 * since the reset does not.
 */
#include "reference/ui/ControlesReference.h"

#include "common/ui/Listes.h"

#include <QBrush>
#include <QHeaderView>
#include <algorithm>

ModeleLignesCodes::ModeleLignesCodes(const QStringList& titres, QObject* parent)
    : QAbstractTableModel(parent), m_titres(titres),
      m_alignements(titres.size(), Qt::AlignLeft | Qt::AlignVCenter) {
    // The first column holds the code and is centred; the guard covers an empty title list.
    if (!m_alignements.isEmpty()) m_alignements[0] = Qt::AlignCenter;
}

int ModeleLignesCodes::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, which has no child rows.
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int ModeleLignesCodes::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_titres.size());
}

QVariant ModeleLignesCodes::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lignes.size()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellule(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(m_alignements.value(index.column(), Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        if (m_couleurs) return QBrush(index.row() % 2 == 0 ? kJaunePale : QColor(Qt::white));
        return {};
    default:
        return {};
    }
}

QVariant ModeleLignesCodes::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titres.size())
        return m_titres.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ModeleLignesCodes::remplir(QStringList lignes) {
    beginResetModel();
    m_lignes = std::move(lignes);
    // Without a reader, every entry counts as a whole line and the flags are not consulted.
    m_aLire.clear();
    m_lecteur = nullptr;
    endResetModel();
}

void ModeleLignesCodes::remplirParCodes(QStringList codes, LecteurLigne lecteur) {
    beginResetModel();
    m_lignes = std::move(codes);
    // One flag per row: from here on, adding and removing rows must keep both containers the same
    // length.
    m_aLire.assign(std::size_t(m_lignes.size()), true);
    m_lecteur = std::move(lecteur);
    endResetModel();
}

void ModeleLignesCodes::ajouter(const QString& texte) {
    const int n = int(m_lignes.size());
    beginInsertRows({}, n, n);
    m_lignes << texte;
    if (m_lecteur) m_aLire.push_back(false);
    endInsertRows();
}

void ModeleLignesCodes::remplacer(int ligne, const QString& texte) {
    if (ligne < 0 || ligne >= m_lignes.size()) return;
    m_lignes[ligne] = texte;
    // The new text is a whole line, so the reader must not be called with it as if it were a code.
    if (m_lecteur) m_aLire[std::size_t(ligne)] = false;
    emit dataChanged(index(ligne, 0), index(ligne, columnCount() - 1));
}

void ModeleLignesCodes::supprimer(int ligne) {
    if (ligne < 0 || ligne >= m_lignes.size()) return;
    beginRemoveRows({}, ligne, ligne);
    m_lignes.removeAt(ligne);
    if (m_lecteur) m_aLire.erase(m_aLire.begin() + ligne);
    endRemoveRows();
}

// The caller checks the range beforehand, as cellule does. When the reader returns nothing, the
// flag stays set and the bare code is returned, so the other cells show empty until a later call
// succeeds.
const QString& ModeleLignesCodes::ligne(int ligne) const {
    if (m_lecteur && m_aLire[std::size_t(ligne)])
        if (std::optional<QString> lue = m_lecteur(m_lignes.at(ligne))) {
            m_lignes[ligne] = std::move(*lue);
            m_aLire[std::size_t(ligne)] = false;
        }
    return m_lignes.at(ligne);
}

QString ModeleLignesCodes::cellule(int ligne, int colonne) const {
    if (ligne < 0 || ligne >= m_lignes.size() || colonne < 0 || colonne >= m_titres.size()) return {};
    // A row's code is known without its line.
    const QString& t = colonne == 0 ? m_lignes.at(ligne) : this->ligne(ligne);
    // Skips one tab per preceding column. With "A\tB\tC", column 1 starts at 2 and ends before the
    // tab at 3, giving "B"; column 2 finds no further tab, and a length of -1 takes the rest. A
    // line with too few tabs gives an empty cell.
    qsizetype debut = 0;
    for (int c = 0; c < colonne; ++c) {
        const qsizetype tab = t.indexOf(u'\t', debut);
        if (tab < 0) return {};
        debut = tab + 1;
    }
    const qsizetype fin = t.indexOf(u'\t', debut);
    return t.mid(debut, fin < 0 ? -1 : fin - debut);
}

void ModeleLignesCodes::aligner(int colonne, Qt::Alignment alignement) {
    if (colonne >= 0 && colonne < m_alignements.size()) m_alignements[colonne] = alignement;
}

GrilleCodes::GrilleCodes(const QStringList& titres, QWidget* parent)
    : QTableView(parent), m_modele(new ModeleLignesCodes(titres, this)) {
    // The model is set before the connection below because setModel installs a new selection
    // model, and the signal must come from that one.
    setModel(m_modele);
    PresenterTableDeLignes(*this);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GrilleCodes::selectionChangee);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit ligneDoubleCliquee(i.row()); });
}

void GrilleCodes::remplir(const QStringList& lignes) {
    // Read before the reset, which would already have dropped the selection.
    const bool choisie = ligneChoisie() >= 0;
    m_modele->remplir(lignes);
    selectionPerdue(choisie);
}

void GrilleCodes::remplirParCodes(const QStringList& codes, ModeleLignesCodes::LecteurLigne lecteur) {
    const bool choisie = ligneChoisie() >= 0;
    m_modele->remplirParCodes(codes, std::move(lecteur));
    selectionPerdue(choisie);
}

void GrilleCodes::selectionPerdue(bool choisie) {
    // A reset drops the selection without a word: said as a removal would.
    clearSelection();
    if (choisie) emit selectionChangee();
}

void GrilleCodes::ajouterLigne(const QString& texte) {
    m_modele->ajouter(texte);
}

void GrilleCodes::remplacerLigne(int ligne, const QString& texte) {
    m_modele->remplacer(ligne, texte);
}

void GrilleCodes::supprimerLigne(int ligne) {
    m_modele->supprimer(ligne);
}

QString GrilleCodes::cellule(int ligne, int colonne) const {
    return m_modele->cellule(ligne, colonne);
}

QStringList GrilleCodes::codes() const {
    QStringList r;
    for (int l = 0; l < rowCount(); ++l)
        r << cellule(l, 0);
    return r;
}

int GrilleCodes::rowCount() const {
    return m_modele->rowCount();
}

int GrilleCodes::columnCount() const {
    return m_modele->columnCount();
}

int GrilleCodes::ligneChoisie() const {
    return LigneChoisie(*this);
}

void GrilleCodes::choisirLigne(int ligne) {
    // An out-of-range row, such as -1, removes the selection.
    if (ligne < 0 || ligne >= rowCount())
        clearSelection();
    else
        selectRow(ligne);
}

void GrilleCodes::colonnesMontants(const QList<int>& colonnes) {
    for (const int c : colonnes)
        m_modele->aligner(c, Qt::AlignRight | Qt::AlignVCenter);
}

void GrilleCodes::colonneCentree(int colonne) {
    m_modele->aligner(colonne, Qt::AlignCenter);
}

void GrilleCodes::colorierLignes() {
    m_modele->colorier();
    // Moves to the last row but keeps the current column; with no current cell the column is -1,
    // raised to 0.
    if (rowCount() > 0)
        setCurrentIndex(m_modele->index(rowCount() - 1, std::max(0, currentIndex().column())));
    // Turning the colours on emits no model signal, so the repaint is requested here.
    viewport()->update();
}
