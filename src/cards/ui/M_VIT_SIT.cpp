/*
 * Shows one tab of details per practice situation and stores the number of the one chosen. The
 * constructor loads the situations into m_situations and adds the tabs in the same order, so the
 * index of the current tab is also the index in that list, which Bouton_Valider_Click relies on.
 */
#include "cards/ui/M_VIT_SIT.h"

#include "common/ContexteExecution.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

M_VIT_SIT::M_VIT_SIT(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("M_VIT_SIT"));
    setWindowTitle(QStringLiteral("Selection de la Situation d'exercice du P.S sur la Carte CPS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    Onglet_PAR = new OngletsSituation(this);
    Onglet_PAR->setObjectName(QStringLiteral("Onglet_PAR"));
    SituationE = new QLabel(QStringLiteral("Situation"), this);
    SituationE->setObjectName(QStringLiteral("SituationE"));
    QFont gras = SituationE->font();
    gras.setBold(true);
    SituationE->setFont(gras);
    SituationE->setStyleSheet(QStringLiteral("color: darkblue"));
    Bouton_Valider = new QPushButton(QStringLiteral("&Ok"), this);
    Bouton_Valider->setObjectName(QStringLiteral("Bouton_Valider"));
    Bouton_Valider->setDefault(true);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Onglet_PAR);
    principal->addWidget(SituationE);
    principal->addWidget(Bouton_Valider, 0, Qt::AlignRight);

    m_situations = ChargerSituationsChoix(ctx, kNbOnglets);
    for (int i = 0; i < m_situations.size(); ++i) {
        QTableWidget* grille = INIT_GRILLE(i);
        const OngletSituation& s = m_situations.at(i);
        // Values go into column 1, facing the labels that INIT_GRILLE put in column 0. Values
        // beyond the last row of the grid are dropped.
        for (int ligne = 0; ligne < s.valeurs.size() && ligne < grille->rowCount(); ++ligne)
            grille->setItem(ligne, 1, new QTableWidgetItem(s.valeurs.at(ligne)));
        Onglet_PAR->addTab(grille, QStringLiteral("Situation d'Exercice ") + QString::number(s.numero));
    }
    const auto legende = [this](int index) {
        SituationE->setText(QStringLiteral("Situation d'Exercice : ") + QString::number(index + 1));
    };
    connect(Onglet_PAR, &QTabWidget::currentChanged, this, legende);
    // The first tab became current before the signal was connected, so its caption has to be set
    // by hand.
    legende(0);
    connect(Bouton_Valider, &QPushButton::clicked, this, &M_VIT_SIT::Bouton_Valider_Click);
}

// Created without a parent: addTab takes ownership. The grid is disabled because it only displays,
// and column 0 gets the button colour to look like a header.
QTableWidget* M_VIT_SIT::INIT_GRILLE(int index) {
    auto* grille = new QTableWidget(10, 2);
    grille->setObjectName(QStringLiteral("Grille_%1").arg(index));
    grille->horizontalHeader()->hide();
    grille->verticalHeader()->hide();
    grille->setColumnWidth(0, 187);
    grille->setColumnWidth(1, 300);
    grille->setFont(QFont(QStringLiteral("Arial"), 9));
    grille->setEnabled(false);
    const QStringList libelles = LibellesChoixSituation();
    for (int ligne = 0; ligne < libelles.size(); ++ligne) {
        auto* item = new QTableWidgetItem(libelles.at(ligne));
        item->setBackground(grille->palette().button());
        grille->setItem(ligne, 0, item);
    }
    return grille;
}

void M_VIT_SIT::Bouton_Valider_Click() {
    const int i = Onglet_PAR->currentIndex();
    // With no tab the index is -1: nothing is stored, yet the window still closes, since otherwise
    // the user could not leave it.
    if (i >= 0 && i < m_situations.size()) EnregistrerChoixSituation(m_ctx, m_situations.at(i).numero);
    accept();
}

// Only the Ok button leaves the window.
void M_VIT_SIT::closeEvent(QCloseEvent* e) {
    e->ignore();
}
// QDialog turns Escape into reject, so the key is swallowed here. Other keys go on to QDialog,
// which lets Enter press the default button.
void M_VIT_SIT::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}
