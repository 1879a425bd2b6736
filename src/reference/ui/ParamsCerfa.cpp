/*
 * Lets the user edit three print margins and one print option held in public fields of the window.
 * The opener sets the fields, premiereActivation() turns them into text, and OKButton_Click()
 * turns the text back into numbers. Margins are doubles in centimetres in the fields and
 * hundredths of a centimetre while they are parsed or formatted.
 */
#include "reference/ui/ParamsCerfa.h"

#include "common/ui/ChampSaisie.h"
#include "reference/MargesCerfa.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ParamsCerfa::ParamsCerfa(QWidget* parent) : FenetreActivee(parent) {
    setObjectName(QStringLiteral("ParamsCerfa"));
    setWindowTitle(QStringLiteral("Paramétrage de l'impression des imprimés Cerfa"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout;
    int ligne = 0;
    // Builds one row of the grid: label, field and unit. ligne is captured by reference, so
    // successive calls land on rows 0, 1 and 2.
    const auto marge = [&](const char* nom, const QString& libelle) {
        auto* c = new ChampSaisie(this);
        c->setObjectName(QString::fromLatin1(nom));
        c->setMaximumWidth(80);
        c->setAlignment(Qt::AlignRight);
        auto* l = new QLabel(libelle, this);
        l->setBuddy(c);
        g->addWidget(l, ligne, 0);
        g->addWidget(c, ligne, 1);
        g->addWidget(new QLabel(QStringLiteral("cm"), this), ligne, 2);
        ++ligne;
        // On leaving the field, its text is parsed and written back, so the user sees the margin
        // as it will be understood. c is captured by value because this handler outlives the call
        // that created it.
        connect(c, &ChampSaisie::sortie, this,
                [c] { c->setText(FormatMargeCerfa(LireMargeCerfa(c->text()))); });
        return c;
    };
    txtMargeGauche = marge("txtMargeGauche", QStringLiteral("Marge &gauche :"));
    txtMargeHaute = marge("txtMargeHaute", QStringLiteral("Marge &supérieure :"));
    txtMargeBasse = marge("txtMargeBasse", QStringLiteral("Marge &inférieure :"));
    chkImpIdPS =
        new QCheckBox(QStringLiteral("&Imprimer la zone d'identification du professionnel de santé"), this);
    chkImpIdPS->setObjectName(QStringLiteral("chkImpIdPS"));
    chkImpIdPS->setToolTip(
        QStringLiteral("Décochez cette case si la zone d'identification est pré-remplie sur les imprimés"));
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Annuler"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Without auto-default, Cancel does not take over as default button when it has the focus, so
    // Enter keeps meaning OK.
    CancelButton->setAutoDefault(false);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(OKButton);
    b->addWidget(CancelButton);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addLayout(g);
    l->addWidget(chkImpIdPS);
    l->addLayout(b);
    connect(OKButton, &QPushButton::clicked, this, &ParamsCerfa::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The filling waits for activation because the opener sets the fields after construction, when
// they still hold their initial zeros.
void ParamsCerfa::premiereActivation() {
    txtMargeGauche->setText(FormatMargeCerfa(MargeEnCentiemes(dMargeGauche)));
    txtMargeHaute->setText(FormatMargeCerfa(MargeEnCentiemes(dMargeHaute)));
    txtMargeBasse->setText(FormatMargeCerfa(MargeEnCentiemes(dMargeBasse)));
    chkImpIdPS->setChecked(bImpIDPS);
}

void ParamsCerfa::OKButton_Click() {
    // The text is parsed again here because Enter can trigger OK without the current field being
    // left. Dividing by 100.0 keeps the decimals: 125 hundredths give 1.25 cm.
    dMargeGauche = static_cast<double>(LireMargeCerfa(txtMargeGauche->text())) / 100.0;
    dMargeHaute = static_cast<double>(LireMargeCerfa(txtMargeHaute->text())) / 100.0;
    dMargeBasse = static_cast<double>(LireMargeCerfa(txtMargeBasse->text())) / 100.0;
    bImpIDPS = chkImpIdPS->isChecked();
    // Set on this path alone. Cancel goes straight to reject(), which leaves the margins and the
    // flag untouched.
    bValidationOk = true;
    accept();
}
