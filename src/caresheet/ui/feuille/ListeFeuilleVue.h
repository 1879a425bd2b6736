#pragma once
#include <QTableView>

class QStandardItemModel;
struct ListeFeuille;

// A multi-column list of the sheet over a ListeFeuille: its rows, its
// column titles and its selected row, which a script sets (from 0, -1 none).
class ListeFeuilleVue : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int ligneChoisie READ ligneChoisie WRITE choisirLigne USER true)
public:
    ListeFeuilleVue(const QStringList& titres, QWidget* parent);
    // Shows the list's rows and selection; a row chosen later is written
    // back into it.
    void lier(ListeFeuille* liste);
    void afficher();
    int ligneChoisie() const;
    void choisirLigne(int ligne);

private:
    QStandardItemModel* m_modele;
    ListeFeuille* m_liste = nullptr;
    bool m_affichage = false;
};
