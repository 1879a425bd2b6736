#pragma once
// What the windows of the act catalogue share: a list of rows of several
// columns that a script selects by its row number.
#include <QTableWidget>

// A list of tab-separated rows with column titles; its selected row (from
// 0, -1 none) is what a script sets.
class GrilleCodes : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int ligneChoisie READ ligneChoisie WRITE choisirLigne USER true)
public:
    GrilleCodes(const QStringList& titres, QWidget* parent);
    void remplir(const QStringList& lignes);
    // Appends a row or rewrites one; codes centred, amounts (the columns
    // given) right-aligned.
    void ajouterLigne(const QString& texte);
    void remplacerLigne(int ligne, const QString& texte);
    void supprimerLigne(int ligne);
    QString cellule(int ligne, int colonne) const;
    QStringList codes() const;
    int ligneChoisie() const;
    void choisirLigne(int ligne);
    void colonnesMontants(QList<int> colonnes) { m_montants = std::move(colonnes); }

private:
    void ecrireLigne(int ligne, const QString& texte);
    QList<int> m_montants;
};
