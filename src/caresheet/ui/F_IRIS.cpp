/*
 * Shows and edits the proof of rights of the current sheet. The constructor builds the controls
 * and fills them from m_s, the working copy loaded from the sheet. The option buttons update m_s
 * as they are toggled, while the check box and the two text fields are read only when OK is
 * clicked. ValiderPieceJustificative then judges m_s against the sheet, and the window closes only
 * if it accepts.
 */
#include "caresheet/ui/F_IRIS.h"

#include "caresheet/ui/ControlesDialogues.h"
#include "common/ContexteExecution.h"
#include "tariff/FeuilleSoins.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Title under which the date rule reports on Date_Valid.
const QString kTitreDate = QStringLiteral("Date de validité de la Pièce justificative");

// An enabled field on the window's background, a disabled one on the
// button face.
void Activer(QWidget* w, bool actif) {
    w->setEnabled(actif);
    w->setBackgroundRole(actif ? QPalette::Base : QPalette::Button);
    w->setAutoFillBackground(true);
}

} // namespace

// Binds m_f once to the sheet of the context, so that sheet must outlive the dialog.
F_IRIS::F_IRIS(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_f(Feuille(ctx)) {
    setObjectName(QStringLiteral("F_IRIS"));
    setWindowTitle(QStringLiteral("Identification de la pièce justicative des droits"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* explication = new QLabel(QStringLiteral("Les modes 'dégradé' et 'sécurisé sans Vorara' imposent de "
                                                  "renseigner la nature de la pièce justificative."),
                                   this);
    explication->setWordWrap(true);
    auto* cadre = new QGroupBox(QStringLiteral("&Nature de la pièce justificative"), this);
    auto* lcadre = new QVBoxLayout(cadre);
    const std::array<QString, 4> libelles = {
        QStringLiteral("Aucune pièce justificative"),
        QStringLiteral("Bulletin salaire, attestation, prise en charge"),
        QStringLiteral("Carte Assuré Social ou consultation télématique"),
        QStringLiteral("Carte Vorara (lue avec consulteur, etc...)")};
    for (int i = 0; i < 4; ++i) {
        auto* o = new QRadioButton(libelles[static_cast<std::size_t>(i)], cadre);
        o->setObjectName(QStringLiteral("OptionPJ%1").arg(i));
        OptionPJ[static_cast<std::size_t>(i)] = o;
        lcadre->addWidget(o);
        // Moving from option 1 to option 2 toggles both buttons; only the one that becomes checked
        // is passed on, so m_s ends at 2 whatever the order of the two signals.
        connect(o, &QRadioButton::toggled, this, [this, i](bool coche) {
            if (coche) OptionPJ_Click(i);
        });
    }
    IndicAM = new QCheckBox(QStringLiteral("Indicateur Alsace &Moselle"), this);
    IndicAM->setObjectName(QStringLiteral("IndicAM"));
    Date_Valid = new ChampSaisie(this);
    Date_Valid->setObjectName(QStringLiteral("Date_Valid"));
    Origine = new QLineEdit(this);
    Origine->setObjectName(QStringLiteral("Origine"));
    Origine->setMaxLength(3);
    Bouton_Validation = new QPushButton(QStringLiteral("&Ok"), this);
    Bouton_Validation->setObjectName(QStringLiteral("Bouton_Validation"));
    Bouton_Validation->setDefault(true);
    Bouton_Annulation = new QPushButton(QStringLiteral("&Annuler"), this);
    Bouton_Annulation->setObjectName(QStringLiteral("Bouton_Annulation"));

    auto* formulaire = new QFormLayout;
    auto* lDate = new QLabel(QStringLiteral("&Date de validité de la Pièce"), this);
    lDate->setBuddy(Date_Valid);
    auto* lOrigine = new QLabel(QStringLiteral("Origine de la &Pièce"), this);
    lOrigine->setBuddy(Origine);
    formulaire->addRow(lDate, Date_Valid);
    formulaire->addRow(lOrigine, Origine);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_Validation);
    boutons->addWidget(Bouton_Annulation);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(explication);
    principal->addWidget(cadre);
    principal->addWidget(IndicAM);
    principal->addLayout(formulaire);
    principal->addLayout(boutons);

    // Must follow the creation of the controls, which the next lines fill, and precede any check
    // of an option, since OptionPJ_Click works on m_s.
    m_s = ChargerPieceJustificative(m_f);
    IndicAM->setChecked(m_s.IndicAM);
    Origine->setText(m_s.Origine);
    Date_Valid->setText(m_s.Date_Valid);
    // Starts disabled because with OptionPJ at -1 no button is checked, no toggle fires, and
    // nothing else would set the field's state.
    Activer(Origine, false);
    // Checking the button fires its toggled signal, which runs OptionPJ_Click and enables Origine
    // again if the loaded option calls for it. The connection made in the loop above is therefore
    // needed before this line.
    if (m_s.OptionPJ >= 0) OptionPJ[static_cast<std::size_t>(m_s.OptionPJ)]->setChecked(true);

    controles::regleDateLue(Date_Valid, ctx, Bouton_Annulation, kTitreDate);
    connect(Bouton_Validation, &QPushButton::clicked, this, &F_IRIS::Bouton_Validation_Click);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    // Freezes the window at the size its layout asks for, so it has to come after every widget is
    // placed.
    setFixedSize(sizeHint());
}

// The index is stored first because origineActive answers from m_s.
void F_IRIS::OptionPJ_Click(int index) {
    m_s.OptionPJ = index;
    Activer(Origine, m_s.origineActive());
}

// Gathers the fields into m_s and submits them. The option is not read here, as the toggles have
// kept it up to date.
void F_IRIS::Bouton_Validation_Click() {
    m_s.IndicAM = IndicAM->isChecked();
    m_s.Date_Valid = Date_Valid->text();
    m_s.Origine = Origine->text();
    if (!ValiderPieceJustificative(m_s, m_f, m_ctx.ihm(), m_ctx.horloge)) {
        // A refusal may leave another date text in m_s, so the field is refreshed before the focus
        // moves to the field named by champFautif. With any other name the focus stays where it
        // is.
        Date_Valid->setText(m_s.Date_Valid);
        if (m_s.champFautif == u"Date_Valid") Date_Valid->setFocus();
        if (m_s.champFautif == u"Origine") Origine->setFocus();
        return;
    }
    accept();
}
