/*
 * Proposes sending again the lots that have had no acknowledgement. AbsenceART searches for them
 * and opens the window only when there are some; the constructor shows one row per lot and keeps
 * the identifiers in m_lots. Ok hands that whole list to ReemettreLotsSansART and closes the
 * window only if it succeeds.
 */
#include "returns/ui/F_VIT_NOART.h"

#include "common/ContexteExecution.h"
#include "common/Trace.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The window flags leave out the close button, so the choice is made through Ok or Annuler, or
// with Escape, which a dialog treats as a refusal.
F_VIT_NOART::F_VIT_NOART(ContexteExecution& ctx, const QList<retours::LotSansART>& lots, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("F_VIT_NOART"));
    setWindowTitle(QStringLiteral("Gestion des Lots R.O. Non Acquittés par le Concentrateur à Ré-émettre "));
    fpRetrait = new QTableWidget(0, 7, this);
    fpRetrait->setObjectName(QStringLiteral("fpRetrait"));
    fpRetrait->setHorizontalHeaderLabels({QStringLiteral("No Lot"), QStringLiteral("Date"),
                                          QStringLiteral("Organisme Destinataire"), QStringLiteral("Nb Fact"),
                                          QStringLiteral("Conduite à Tenir"), QString(),
                                          QStringLiteral("Identifiiant LOT")});
    // The last two columns, the action code and the lot identifier, are filled but not shown.
    fpRetrait->setColumnHidden(5, true);
    fpRetrait->setColumnHidden(6, true);
    fpRetrait->setSelectionBehavior(QAbstractItemView::SelectRows);
    fpRetrait->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fpRetrait->verticalHeader()->hide();
    fpRetrait->horizontalHeader()->setStretchLastSection(true);
    for (const retours::LotSansART& l : lots) {
        const int r = fpRetrait->rowCount();
        fpRetrait->insertRow(r);
        // The order of these cells must follow the header labels and the two hidden column indexes
        // above.
        const QStringList cellules = {l.NoLot,
                                      l.DateLot,
                                      l.Organisme,
                                      QString::number(l.NbFactures),
                                      QStringLiteral("Demande de Ré-émission"),
                                      QStringLiteral("E"),
                                      QString::number(l.IdLot)};
        for (int c = 0; c < cellules.size(); ++c)
            fpRetrait->setItem(r, c, new QTableWidgetItem(cellules[c]));
        // Validation reads this list and not the table, so the rows selected on screen have no
        // effect: Ok covers every lot displayed.
        m_lots << l.IdLot;
    }
    fpRetrait->resizeColumnsToContents();
    Validation = new QPushButton(QStringLiteral("&Ok"), this);
    Validation->setObjectName(QStringLiteral("Validation"));
    Bouton_Annulation = new QPushButton(QStringLiteral("&Annuler"), this);
    Bouton_Annulation->setObjectName(QStringLiteral("Bouton_Annulation"));
    // Keeps Enter from triggering the cancellation when this button has the focus.
    Bouton_Annulation->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Validation);
    boutons->addWidget(Bouton_Annulation);
    Label1 = new QLabel(
        QStringLiteral("Proposition de Ré-émission des Lots de factures non Acquittés par le Concentrateur"),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont gras = Label1->font();
    gras.setBold(true);
    Label1->setFont(gras);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addWidget(fpRetrait);
    l->addLayout(boutons);
    resize(620, 300);
    connect(Validation, &QPushButton::clicked, this, &F_VIT_NOART::Validation_Click);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
}

void F_VIT_NOART::Validation_Click() {
    // On failure the message is shown and the window stays open with the same list, so the user
    // can try again or cancel.
    if (!retours::ReemettreLotsSansART(m_ctx, m_lots)) {
        m_ctx.ihm().information(
            QStringLiteral("La ré-émission n'a pas pu être enregistrée : aucun lot n'a été modifié."),
            windowTitle().trimmed(), dialogues::Icone::Exclamation);
        return;
    }
    accept();
}

void AbsenceART(ContexteExecution& ctx, QWidget* parent) {
    const QList<retours::LotSansART> lots = retours::RechercheLotsSansART(ctx);
    // With nothing to propose, neither the trace line nor the window appears.
    if (lots.isEmpty()) return;
    EcrireTrace(ctx.requete, ctx.horloge,
                QStringLiteral("Envoi du Formulaire Gestion Absence d'ART : F_VIT_NOART"));
    // The window is a local object and receives its own list of identifiers, so it has to be
    // finished with by the time fenetre returns.
    F_VIT_NOART fenetre(ctx, lots, parent);
    ctx.ihm().fenetre(fenetre);
}
