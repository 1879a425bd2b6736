/*
 * Shows the breakdown of acts in a fixed-size dialog holding one table and a close button. The
 * constructor leaves the table empty; the opener then calls remplir, which gets the lines from
 * statistiques::DetailActes and copies each into a row. The window keeps no link to the act table,
 * so later changes to it do not reach rows already filled.
 */
#include "payments/ui/InfosActes.h"

#include "common/ui/Listes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

InfosActes::InfosActes(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("InfosActes"));
    setWindowTitle(QStringLiteral("Détail des actes"));
    fpListActes = new QTableWidget(0, 3, this);
    fpListActes->setObjectName(QStringLiteral("fpListActes"));
    fpListActes->setHorizontalHeaderLabels(
        {QStringLiteral("Actes"), QStringLiteral("Nb Occurences"), QStringLiteral("% approximatif")});
    fpListActes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fpListActes->setSelectionBehavior(QAbstractItemView::SelectRows);
    fpListActes->verticalHeader()->hide();
    // The three columns within the window's fixed size: "% approximatif"
    // is never pushed out of sight.
    fpListActes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    fpListActes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    fpListActes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    fpListActes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PresenterTableDeLignes(*fpListActes);
    OKButton = new QPushButton(QStringLiteral("&Fermer"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(OKButton);
    auto* tout = new QVBoxLayout(this);
    tout->setContentsMargins(4, 4, 4, 4);
    tout->addWidget(fpListActes, 1);
    tout->addLayout(bas);
    resize(270, 245);
    // Closing by the button ends in reject, the same Rejected result as Escape, so an opener
    // learns nothing from the result.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::reject);
}

void InfosActes::remplir(const statistiques::TableActes& actes) {
    // The old rows go first, so a second call replaces the breakdown instead of adding to it.
    fpListActes->setRowCount(0);
    for (const statistiques::LigneDetail& l : statistiques::DetailActes(actes)) {
        // The count before the insertion is the index of the new last row: with 2 rows present the
        // line goes to row 2, which keeps the order of DetailActes.
        const int r = fpListActes->rowCount();
        fpListActes->insertRow(r);
        fpListActes->setItem(r, 0, new QTableWidgetItem(l.code));
        auto* n = new QTableWidgetItem(QString::number(l.occurrences));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fpListActes->setItem(r, 1, n);
        auto* p = new QTableWidgetItem(l.pourcentage);
        p->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fpListActes->setItem(r, 2, p);
    }
}
