#pragma once
// Choice of the practice situation among those of the CPS just read: one
// tab per situation, Ok stores the chosen number in PARAMETRES 6.
#include "cards/ChoixSituation.h"

#include <QDialog>
#include <QTabWidget>

class QLabel;
class QPushButton;
class QTableWidget;
struct ContexteExecution;

// The tabs, whose current index a script can set.
class OngletsSituation : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex USER true)
public:
    using QTabWidget::QTabWidget;
};

class M_VIT_SIT : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNbOnglets = 8;

    explicit M_VIT_SIT(ContexteExecution& ctx, QWidget* parent = nullptr);

    OngletsSituation* Onglet_PAR;
    QLabel* SituationE;
    QPushButton* Bouton_Valider;

    // The number of the situation on each tab.
    const QList<OngletSituation>& situations() const { return m_situations; }
    void Bouton_Valider_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTableWidget* INIT_GRILLE(int index);
    ContexteExecution& m_ctx;
    QList<OngletSituation> m_situations;
};
