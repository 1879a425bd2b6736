/*
 * Offers two ways of printing one erroneous care sheet and sends the chosen one to the printing
 * code. Setting InitNoMedecin does the reading: it uses the InitNoFSE already held, fills m_infos
 * and sets the radio buttons from the state found. The print button then works from that same
 * m_infos, without a second read.
 */
#include "tla/ui/Select_TypeFSE_TLA.h"

#include "tla/FSEVisite.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Select_TypeFSE_TLA::Select_TypeFSE_TLA(ContexteExecution& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_infos(std::make_unique<tla::InfosFSETLA>()) {
    setObjectName(QStringLiteral("Select_TypeFSE_TLA"));
    setWindowTitle(QStringLiteral("Sélection du Type d'Impression "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* cadre = new QGroupBox(this);
    auto* choix = new QVBoxLayout(cadre);
    OptSelect[2] = new QRadioButton(QStringLiteral("Impression d'une FSE de type CERFA"), cadre);
    OptSelect[1] = new QRadioButton(QStringLiteral("Impression des informations relative à une FSE "), cadre);
    // The order of this list puts the CERFA choice on top; index 0 stays null and must not be
    // reached.
    for (int i : {2, 1}) {
        OptSelect[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("OptSelect%1").arg(i));
        choix->addWidget(OptSelect[static_cast<std::size_t>(i)]);
    }
    OKButton = new QPushButton(QStringLiteral("&Imprimer"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Annuler"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, &Select_TypeFSE_TLA::imprimer);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OKButton);
    boutons->addWidget(CancelButton);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(cadre);
    principal->addLayout(boutons);
    adjustSize();
    setFixedSize(sizeHint());
}

// Defined here because the header only declares InfosFSETLA, and unique_ptr needs the full type to
// delete it.
Select_TypeFSE_TLA::~Select_TypeFSE_TLA() = default;

void Select_TypeFSE_TLA::setInitNoMedecin(const QString& n) {
    m_noMedecin = n;
    *m_infos = tla::InfosFSETLA{};
    if (!tla::LireFSEErronee(m_ctx, m_noMedecin, m_noFSE, *m_infos)) return;
    // No organism found: no form can be addressed, only the information.
    const bool organismeInconnu = m_infos->EtatFse == tla::kEtatOrganismeForce;
    OptSelect[2]->setEnabled(!organismeInconnu);
    // The check must move as well: a disabled button can stay checked, and imprimer would then
    // still pass 5.
    OptSelect[organismeInconnu ? 1 : 2]->setChecked(true);
}

void Select_TypeFSE_TLA::imprimer() {
    // 5 goes with the CERFA form, 18 with the information sheet.
    tla::ImprimerFSEVisite(m_ctx, *m_infos, OptSelect[2]->isChecked() ? 5 : 18);
    accept();
}
