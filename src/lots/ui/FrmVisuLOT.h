#pragma once
// "Prévisualisation des Lots à Formater": the lots of the run about to
// start and the care sheets that will not go, in one tree (logic in
// lots/ApercuLots). It changes nothing.
#include <QDialog>

class QPushButton;
class QTreeWidget;
struct ContexteExecution;
struct EtatFormatage;

class FrmVisuLOT : public QDialog {
    Q_OBJECT
public:
    FrmVisuLOT(ContexteExecution& ctx, const EtatFormatage& etat, QWidget* parent = nullptr);

    QTreeWidget* Arbre;
    QPushButton* button_annuler;
};
