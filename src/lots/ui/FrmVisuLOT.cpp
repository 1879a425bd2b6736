/*
 * Shows the nodes computed by NoeudsApercu as a fully expanded tree, with one button that closes
 * the dialog. The constructor does all the work, so the tree shows the state as it was when the
 * dialog was built.
 */
#include "lots/ui/FrmVisuLOT.h"

#include "lots/ApercuLots.h"

#include <QHash>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

FrmVisuLOT::FrmVisuLOT(ContexteExecution& ctx, const EtatFormatage& etat, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmVisuLOT"));
    setWindowTitle(QStringLiteral("Prévisualisation des Lots à Formater"));
    Arbre = new QTreeWidget(this);
    Arbre->setObjectName(QStringLiteral("Arbre"));
    Arbre->setHeaderHidden(true);
    button_annuler = new QPushButton(QStringLiteral("&Quitter"), this);
    button_annuler->setObjectName(QStringLiteral("button_annuler"));
    connect(button_annuler, &QPushButton::clicked, this, &QDialog::reject);

    QHash<QString, QTreeWidgetItem*> elements;
    for (const NoeudApercu& n : NoeudsApercu(ctx, etat)) {
        // A parent must come before its children in the list: a key not yet in the hash gives
        // null, and the node then lands at the top level.
        QTreeWidgetItem* parentElement = elements.value(n.parent);
        auto* e = parentElement ? new QTreeWidgetItem(parentElement) : new QTreeWidgetItem(Arbre);
        e->setText(0, n.texte);
        e->setData(0, Qt::UserRole, n.cle);
        elements.insert(n.cle, e);
    }
    Arbre->expandAll();

    auto* l = new QVBoxLayout(this);
    l->addWidget(Arbre);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(button_annuler);
    l->addLayout(b);
    resize(620, 420);
}
