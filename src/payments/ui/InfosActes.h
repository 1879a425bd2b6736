#pragma once
// "Détail des actes": each act code of the statistics' act table with its
// occurrences and its share of the whole. Read-only; filled by its opener.
#include "payments/Statistiques.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class InfosActes : public QDialog {
    Q_OBJECT
public:
    explicit InfosActes(QWidget* parent = nullptr);

    QTableWidget* fpListActes;
    QPushButton* OKButton;

    void remplir(const statistiques::TableActes& actes);
};
