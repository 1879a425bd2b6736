/*
 * Shows the payments of one element and lets the user take some back. The rows are read into
 * m_lignes at the first activation and copied to the table in the same order, so one row number
 * serves both. A removal drops the row from both and adds its link to sLiensSupp. OK hands the
 * rows left and the removed links to ValiderDetailPmt, whose answer fills the public members for
 * the opener.
 */
#include "payments/ui/voir_pmt.h"

#include "common/ui/FenetresCommunes.h"
#include "payments/ui/valid_pmts.h"

#include <QHeaderView>
#include <QPushButton>

voir_pmt::voir_pmt(QWidget* parent) : FenetreActivee(parent) {
    setObjectName(QStringLiteral("voir_pmt"));
    setWindowTitle(QStringLiteral("Détail des Paiements"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_liste = new ListePmts(0, 5, this);
    m_liste->setObjectName(QStringLiteral("fpListPmt"));
    m_liste->setHorizontalHeaderLabels({QStringLiteral("Montant"), QStringLiteral("Mode paiement"),
                                        QStringLiteral("Nom du payeur"), QString(), QString()});
    m_liste->setColumnHidden(3, true);
    m_liste->setColumnHidden(4, true);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->verticalHeader()->hide();
    m_liste->setGeometry(twips(120), twips(120), twips(6600), twips(2400));
    // The shown columns take 1300 + 1800 + 3300 = 6400 of the list's width of 6600, which leaves
    // 200 spare.
    m_liste->setColumnWidth(0, twips(1300));
    m_liste->setColumnWidth(1, twips(1800));
    m_liste->horizontalHeader()->setStretchLastSection(false);
    m_liste->setColumnWidth(2, twips(3300));

    m_suppr = new QPushButton(QStringLiteral("&Supprimer"), this);
    m_suppr->setObjectName(QStringLiteral("btSuppr"));
    m_suppr->setToolTip(QStringLiteral("Supprimer le paiement sélectionné"));
    m_suppr->setGeometry(twips(120), twips(2700), twips(1500), twips(375));
    m_suppr->setEnabled(false);
    connect(m_liste, &QTableWidget::itemSelectionChanged, this,
            [this] { m_suppr->setEnabled(!m_liste->selectedItems().isEmpty()); });
    connect(m_suppr, &QPushButton::clicked, this, [this] {
        const QList<QTableWidgetItem*> choisis = m_liste->selectedItems();
        if (choisis.isEmpty()) return;
        // With whole rows and a single selection, whichever item comes first gives the chosen row.
        // It also indexes m_lignes, which holds only while the table is not sorted.
        const int ligne = choisis.first()->row();
        // The link is noted before removeAt: afterwards the same index would be the next payment,
        // or past the end.
        sLiensSupp += m_lignes[ligne].Lien + kFinLien;
        m_lignes.removeAt(ligne);
        m_liste->removeRow(ligne);
        // Nothing stays selected on a neighbouring row, so another removal needs a new choice.
        m_liste->clearSelection();
        m_suppr->setEnabled(false);
    });
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(twips(3600), twips(2700), twips(1500), twips(375));
    connect(ok, &QPushButton::clicked, this, [this] {
        const ResultatDetailPmt r = ValiderDetailPmt(m_lignes, sLiensSupp);
        sData = r.sData;
        sDataLiens = r.sDataLiens;
        dTotalPmt = r.dTotalPmt;
        sLiensSupp = r.sLiensSupp;
        bValidation = true;
        accept();
    });
    auto* annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    annuler->setObjectName(QStringLiteral("CancelButton"));
    annuler->setGeometry(twips(5220), twips(2700), twips(1500), twips(375));
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(twips(6840), twips(3240));
}

void voir_pmt::premiereActivation() {
    // Read here and not in the constructor, because the opener sets both texts on the finished
    // object.
    m_lignes = LignesDetailPmt(sData, sDataLiens);
    m_liste->setRowCount(0);
    for (const LigneDetailPmt& l : m_lignes) {
        const int ligne = m_liste->rowCount();
        m_liste->insertRow(ligne);
        const QString cellules[5] = {l.Montant, l.Mode, l.Payeur, l.Paiement, l.Lien};
        for (int c = 0; c < 5; ++c)
            m_liste->setItem(ligne, c, new QTableWidgetItem(cellules[c]));
    }
}
