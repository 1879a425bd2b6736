/*
 * Builds a fixed-size dialog around a grid whose rows mirror m_lignes, shifted by one because row
 * 0 holds the titles. The constructor loads the lines from the sheet and draws them; a click goes
 * through Grille_Click, which changes the model line and redraws the grid from it. No mark is read
 * back from the cells: OK hands m_lignes to ValiderReferencesRMO, and Annuler just rejects. A
 * script takes the same path through the grid's clics property, whose setter emits cellClicked.
 */
#include "caresheet/ui/F_VIT_RMO.h"

#include "common/ContexteExecution.h"
#include "tariff/FeuilleSoins.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kMarque = QStringLiteral("   X");
}

F_VIT_RMO::F_VIT_RMO(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_f(Feuille(ctx)) {
    setObjectName(QStringLiteral("F_VIT_RMO"));
    setWindowTitle(QStringLiteral("Références Médicales Opposables"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* cadre = new QGroupBox(QStringLiteral("Saisie des Références"), this);
    // Row 0 is the title row, as the grid drew it.
    Grille = new GrilleRMO(1, 3, cadre);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->horizontalHeader()->setVisible(false);
    Grille->verticalHeader()->setVisible(false);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->setColumnWidth(0, 275); // 4125 twips
    Grille->setColumnWidth(1, 40);  // 600 twips
    Grille->setColumnWidth(2, 40);
    Grille->setMinimumSize(360, 220);
    auto* lcadre = new QVBoxLayout(cadre);
    lcadre->addWidget(Grille);
    Validation = new QPushButton(QStringLiteral("&Ok"), this);
    Validation->setObjectName(QStringLiteral("Validation"));
    Validation->setDefault(true);
    Bouton_Annulation = new QPushButton(QStringLiteral("&Annuler"), this);
    Bouton_Annulation->setObjectName(QStringLiteral("Bouton_Annulation"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Validation);
    boutons->addWidget(Bouton_Annulation);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(cadre);
    principal->addLayout(boutons);

    m_lignes = ChargerReferencesRMO(m_f, ctx.bases, ctx.ihm());
    afficher();
    connect(Grille, &QTableWidget::cellClicked, this, &F_VIT_RMO::Grille_Click);
    connect(Validation, &QPushButton::clicked, this, [this] {
        ValiderReferencesRMO(m_lignes, m_f);
        accept();
    });
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    setFixedSize(sizeHint());
}

void F_VIT_RMO::afficher() {
    // One row more than there are lines, so line r - 1 sits in row r: three lines give four rows,
    // and row 3 shows m_lignes.at(2). setItem deletes the item it replaces, so each redraw can
    // simply create new ones.
    Grille->setRowCount(static_cast<int>(m_lignes.size()) + 1);
    const QStringList titres = {QStringLiteral(" Actes sujets aux RMO"), QStringLiteral("  HR"),
                                QStringLiteral("   R")};
    for (int c = 0; c < 3; ++c)
        Grille->setItem(0, c, new QTableWidgetItem(titres.at(c)));
    for (int r = 1; r <= m_lignes.size(); ++r) {
        const LigneRMO& l = m_lignes.at(r - 1);
        Grille->setItem(r, 0, new QTableWidgetItem(l.acte));
        Grille->setItem(r, 1, new QTableWidgetItem(l.HR ? kMarque : QString()));
        Grille->setItem(r, 2, new QTableWidgetItem(l.R ? kMarque : QString()));
    }
}

void F_VIT_RMO::Grille_Click(int ligne, int colonne) {
    // Clicks on the title row, on the act in column 0 or past the last line change nothing.
    // Scripted cells pass here too: toInt turns text that is no number into 0, so "x,1" means row
    // 0 and is dropped.
    if (ligne < 1 || ligne > m_lignes.size() || colonne < 1) return;
    ClicReferenceRMO(m_lignes[ligne - 1], colonne);
    afficher();
    Grille->setCurrentCell(ligne, colonne);
}

void GrilleRMO::cliquer(const QString& cellules) {
    m_clics = cellules;
    // A cell that does not split into exactly two parts is skipped and the others still run in
    // order: "1,1;2;3,2" clicks (1,1), then (3,2).
    for (const QString& cellule : cellules.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = cellule.split(u',');
        if (parts.size() == 2) emit cellClicked(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt());
    }
}
