/*
 * Shows the guarantees as a column of tick boxes that can be read but not changed. The constructor
 * creates one box per label, and the first showing ticks them from `sGaranties`, so that field
 * must be filled before the window is shown.
 */
#include "identification/ui/GarantiesAMC.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

GarantiesAMC::GarantiesAMC(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GarantiesAMC"));
    setWindowTitle(QStringLiteral("Garanties effectives AMC"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* cases = new QVBoxLayout(Frame1);
    for (std::size_t n = 0; n < kNbGaranties; ++n) {
        chkGaranties[n] = new QCheckBox(LibellesGaranties()[n], Frame1);
        chkGaranties[n]->setObjectName(QStringLiteral("chkGaranties_%1").arg(n));
        cases->addWidget(chkGaranties[n]);
    }
    OKButton = new QPushButton(QStringLiteral("&Fermer"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(OKButton);
    auto* l = new QVBoxLayout(this);
    // Ties the window to the size its layout asks for, so it follows the length of the labels and
    // cannot be resized.
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(Frame1);
    l->addLayout(bas);
}

// The flags are read once, when the window first shows.
void GarantiesAMC::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends this event at each showing; a later change to `sGaranties` therefore has no effect
    // on the boxes.
    if (m_affiche) return;
    m_affiche = true;
    const auto cochees = GarantiesCochees(sGaranties);
    for (std::size_t n = 0; n < kNbGaranties; ++n)
        chkGaranties[n]->setChecked(cochees[n]);
    // Disabling the group disables the boxes inside it; the closing button lies outside and keeps
    // working.
    Frame1->setEnabled(false);
}
