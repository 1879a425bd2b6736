#pragma once
// "Références Médicales Opposables": the act lines subject to RMO, each
// marked "HR", "R" or neither; "&Ok" writes the marks into the run's act
// lines, "&Annuler" leaves them.
#include "caresheet/ReferencesRMO.h"

#include <QDialog>
#include <QTableWidget>

class QPushButton;
struct ContexteExecution;
struct FeuilleSoins;

// The grid, which a script clicks as "ligne,colonne" (rows from 1 under the
// title row, columns 1 "HR" and 2 "R"); several cells separated by ";".
class GrilleRMO : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QString clics READ clics WRITE cliquer USER true)
public:
    using QTableWidget::QTableWidget;
    QString clics() const { return m_clics; }
    void cliquer(const QString& cellules);

private:
    QString m_clics;
};

class F_VIT_RMO : public QDialog {
    Q_OBJECT
public:
    explicit F_VIT_RMO(ContexteExecution& ctx, QWidget* parent = nullptr);

    GrilleRMO* Grille;
    QPushButton *Validation, *Bouton_Annulation;

    void Grille_Click(int ligne, int colonne);

private:
    void afficher();

    FeuilleSoins& m_f;
    QList<LigneRMO> m_lignes;
};
