#pragma once
// "Visualisation de l'ensemble des Actes Pratiqués": one row per care date
// with everything billed that day and the place of care. It only reads the
// run's sheet.
#include <QDialog>

class QPushButton;
class QTableWidget;
struct FeuilleSoins;

class F_VIT_HISTO : public QDialog {
    Q_OBJECT
public:
    explicit F_VIT_HISTO(const FeuilleSoins& feuille, QWidget* parent = nullptr);

    QTableWidget* fpListe;
    QPushButton* Bouton_Quitter;
};
