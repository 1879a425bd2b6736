/*
 * Builds a fixed-size dialog with two buttons, one handing the execution context to the
 * translation of the RSS returns, the other closing the window.
 */
#include "returns/ui/F_VIT_UT2.h"

#include "returns/UtilitaireUT2.h"

#include <QPushButton>
#include <QVBoxLayout>

F_VIT_UT2::F_VIT_UT2(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("F_VIT_UT2"));
    setWindowTitle(QStringLiteral("Utilitaires Dure RAVIVA"));
    Bouton_NOEMIE = new QPushButton(QStringLiteral("Retours NOEMIE RSS"), this);
    Bouton_NOEMIE->setObjectName(QStringLiteral("Bouton_NOEMIE"));
    // An auto-default button takes Enter as soon as it has the focus. With this off, Enter goes to
    // Quitter even from here, and the translation starts only on a click or the space bar.
    Bouton_NOEMIE->setAutoDefault(false);
    bouton_retour = new QPushButton(QStringLiteral("Quitter"), this);
    bouton_retour->setObjectName(QStringLiteral("bouton_retour"));
    bouton_retour->setDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Bouton_NOEMIE);
    l->addWidget(bouton_retour);
    setFixedSize(300, 110);
    connect(Bouton_NOEMIE, &QPushButton::clicked, this, &F_VIT_UT2::Bouton_NOEMIE_Click);
    // Quitter is the cancel button too: Escape closes like it.
    connect(bouton_retour, &QPushButton::clicked, this, &QDialog::reject);
}

void F_VIT_UT2::Bouton_NOEMIE_Click() {
    retours::TraduireRetoursRSS(m_ctx);
}
