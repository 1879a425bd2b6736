#pragma once
// What the windows of the act catalogue share: a list of rows of several
// columns that a script selects by its row number.
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

// The rows of such a list: tab-separated texts kept as they are and cut
// into cells only when a cell is shown, so that ten thousand act codes
// load without an object per cell. Rows may also be given by their codes
// alone, each line read the first time one of its other cells is asked.
class ModeleLignesCodes : public QAbstractTableModel {
public:
    // The whole line of a code (the code alone when there is none); none
    // when it cannot be read now, asked again the next time.
    using LecteurLigne = std::function<std::optional<QString>(const QString& code)>;

    ModeleLignesCodes(const QStringList& titres, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void remplir(QStringList lignes);
    void remplirParCodes(QStringList codes, LecteurLigne lecteur);
    void ajouter(const QString& texte);
    void remplacer(int ligne, const QString& texte);
    void supprimer(int ligne);
    QString cellule(int ligne, int colonne) const;
    void aligner(int colonne, Qt::Alignment alignement);
    // Even rows pale yellow, odd rows white.
    void colorier() { m_couleurs = true; }

private:
    // The line of a row given by its code, read the first time.
    const QString& ligne(int ligne) const;

    QStringList m_titres;
    // Lines, or codes whose bit in m_aLire is set until their line is read:
    // reading one is not a change a view is told of.
    mutable QStringList m_lignes;
    mutable std::vector<bool> m_aLire;
    LecteurLigne m_lecteur;
    QList<Qt::Alignment> m_alignements;
    bool m_couleurs = false;
};

// A list of tab-separated rows with column titles; its selected row (from
// 0, -1 none) is what a script sets.
class GrilleCodes : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int ligneChoisie READ ligneChoisie WRITE choisirLigne USER true)
public:
    GrilleCodes(const QStringList& titres, QWidget* parent);
    void remplir(const QStringList& lignes);
    void remplirParCodes(const QStringList& codes, ModeleLignesCodes::LecteurLigne lecteur);
    // Appends a row or rewrites one; codes centred, amounts (the columns
    // given) right-aligned.
    void ajouterLigne(const QString& texte);
    void remplacerLigne(int ligne, const QString& texte);
    void supprimerLigne(int ligne);
    QString cellule(int ligne, int colonne) const;
    QStringList codes() const;
    int rowCount() const;
    int columnCount() const;
    int ligneChoisie() const;
    void choisirLigne(int ligne);
    void colonnesMontants(const QList<int>& colonnes);
    void colonneCentree(int colonne);
    // Even rows pale yellow, odd rows white; the last row left chosen.
    void colorierLignes();

signals:
    void selectionChangee();
    void ligneDoubleCliquee(int ligne);

private:
    void selectionPerdue(bool choisie);

    ModeleLignesCodes* m_modele;
};
