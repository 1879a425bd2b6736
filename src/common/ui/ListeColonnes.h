#pragma once
// A drop-down list of rows of several columns (code, label, further
// information): each row is added as one text whose columns are separated
// by tabs, the list drops down as a table with its column titles, and the
// closed box shows one chosen column. The code column (0) is the one a
// program searches and answers, and the one a script sets (property
// "code").
#include <QComboBox>
#include <QStringList>

class QStandardItemModel;
class QTreeView;

class ListeColonnes : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE choisirCode USER true)
public:
    explicit ListeColonnes(QWidget* parent = nullptr);

    // The titles of the columns and the one the closed box shows.
    void definirColonnes(const QStringList& titres, int colonneAffichee);
    void masquerColonne(int colonne);
    // Appends a row; its columns are the tab-separated parts of the text.
    void ajouterLigne(const QString& texte);
    void ajouterLignes(const QStringList& textes);
    void vider();

    QString cellule(int ligne, int colonne) const;
    // The first row whose code column equals the text exactly; -1.
    int ligneDuCode(const QString& code) const;
    // The code of the selected row; empty when none is selected.
    QString code() const;
    // Selects the row of that code, or no row when none has it.
    void choisirCode(const QString& code);

private:
    QStandardItemModel* m_modele;
    QTreeView* m_vue;
    int m_colonneAffichee = 0;
};
