/*
 * Shows the opener's proposal for a regime and takes the corrected values through
 * ValiderMAJ_Regime, without writing to the dictionary. The exchange goes through the public
 * member champs: the opener fills it, the first show copies it to the fields, and OK submits the
 * fields along with it. The window closes on OK only if validation returns no refusal.
 */
#include "identification/ui/MAJ_Regime.h"

#include "platform/dialogs/Dialogues.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MAJ_Regime::MAJ_Regime(dialogues::Dialogues& ihm, QWidget* parent) : QDialog(parent), m_ihm(ihm) {
    setObjectName(QStringLiteral("MAJ_Regime"));
    setWindowTitle(kTitreMAJ_Regime);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The length is the only limit put on typing; the content is judged at OK.
    const auto champ = [this](const char* nom, int longueur) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QString::fromLatin1(nom));
        c->setMaxLength(longueur);
        return c;
    };
    CodeRegime = champ("CodeRegime", 2);
    CodeRegime->setMaximumWidth(50);
    LibRegime = champ("LibRegime", 80);
    LibRegime->setMinimumWidth(300);
    TypeDestinataire = champ("TypeDestinataire", 2);
    TypeDestinataire->setMaximumWidth(50);
    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Code &Régime :"), CodeRegime);
    formulaire->addRow(QStringLiteral("&Libellé du régime :"), LibRegime);
    formulaire->addRow(QStringLiteral("Type de &destinataire :"), TypeDestinataire);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(OKButton);
    boutons->addWidget(CancelButton);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addLayout(formulaire);
    l->addLayout(boutons);
    connect(OKButton, &QPushButton::clicked, this, &MAJ_Regime::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MAJ_Regime::Form_Activate() {
    // A window can receive several show events. Without this guard a later one would overwrite
    // what the person has typed.
    if (m_active) return;
    m_active = true;
    // -1 means that no regime is imposed, and the field stays empty and editable. A known regime
    // is shown on two digits, 1 as "01", and locked so that the answer concerns the regime asked
    // about.
    if (champs.iRegime != -1) {
        CodeRegime->setText(QString::number(champs.iRegime).rightJustified(2, u'0'));
        CodeRegime->setEnabled(false);
    }
    // Cut to the same 80 and 2 characters that the fields accept from typing.
    LibRegime->setText(champs.sLibRegime.left(80));
    TypeDestinataire->setText(champs.sTypeDest.left(2));
    // Cleared once the proposal is shown, so that leaving by Annuler does not hand back an earlier
    // agreement.
    champs.bValidation = false;
}

void MAJ_Regime::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void MAJ_Regime::OKButton_Click() {
    // An empty string means accepted. Any other text is the reason shown to the person, and the
    // window stays open with the entries intact.
    const QString refus =
        ValiderMAJ_Regime(CodeRegime->text(), LibRegime->text(), TypeDestinataire->text(), champs);
    if (!refus.isEmpty()) {
        m_ihm.information(refus, kTitreMAJ_Regime, dialogues::Icone::Exclamation);
        return;
    }
    accept();
}
