/*
 * Fills a read-only table from the rows that HistoriqueActes makes out of a care sheet, orders
 * them by date and shows them in a dialog of fixed size. The constructor does all the work in one
 * pass: the sheet is read there, the table gets its own text items, and no reference to the sheet
 * is kept, so a later change to the sheet does not show in an open dialog.
 */
#include "caresheet/ui/F_VIT_HISTO.h"

#include "caresheet/HistoriqueActes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

F_VIT_HISTO::F_VIT_HISTO(const FeuilleSoins& feuille, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_VIT_HISTO"));
    setWindowTitle(QStringLiteral("Visualisation de l'ensemble des Actes Pratiqués"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    fpListe = new QTableWidget(0, 4, this);
    fpListe->setObjectName(QStringLiteral("fpListe"));
    fpListe->setHorizontalHeaderLabels({QStringLiteral("Date des actes"), QStringLiteral("Cotation"),
                                        QStringLiteral("Colonne cache pour tri de date"),
                                        QStringLiteral("Lieu")});
    fpListe->setColumnHidden(2, true);
    fpListe->verticalHeader()->setVisible(false);
    fpListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fpListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    fpListe->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    fpListe->setMinimumSize(560, 260);
    for (const LigneHistorique& l : HistoriqueActes(feuille)) {
        const int r = fpListe->rowCount();
        fpListe->insertRow(r);
        int c = 0;
        // The texts go in the order of the header labels, so l.tri lands in column 2, the hidden
        // one the sort uses. Sorting stays off during the loop; otherwise a row could move while
        // its cells are being filled.
        for (const QString& t : {l.date, l.cotation, l.tri, l.lieu})
            fpListe->setItem(r, c++, new QTableWidgetItem(t));
    }
    // The rows in the order of the care dates, as the hidden column says.
    fpListe->sortItems(2, Qt::AscendingOrder);
    Bouton_Quitter = new QPushButton(QStringLiteral("&Fermer"), this);
    Bouton_Quitter->setObjectName(QStringLiteral("Bouton_Quitter"));
    Bouton_Quitter->setDefault(true);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_Quitter);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(fpListe);
    principal->addLayout(boutons);
    connect(Bouton_Quitter, &QPushButton::clicked, this, &QDialog::accept);
    adjustSize();
    setFixedSize(sizeHint());
}
