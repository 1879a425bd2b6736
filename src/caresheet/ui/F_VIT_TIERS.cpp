/*
 * Shows four radio buttons for the sheet's third-party payment mode and passes the choice to
 * ValiderTiersPayant. The mode found at opening stays in m_modeSauve as the fallback: a refused
 * validation selects it again in the view, and done writes it back to the sheet unless m_valide
 * was set first.
 */
#include "caresheet/ui/F_VIT_TIERS.h"

#include "caresheet/TiersPayant.h"
#include "common/ContexteExecution.h"
#include "tariff/FeuilleSoins.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

F_VIT_TIERS::F_VIT_TIERS(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("F_VIT_TIERS"));
    setWindowTitle(QStringLiteral("Cadre de Remboursement"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* cadre = new QGroupBox(QStringLiteral("Tiers Payant"), this);
    auto* lcadre = new QVBoxLayout(cadre);
    struct Option {
        const char* nom;
        const char* libelle;
        const char* bulle;
    };
    const std::array<Option, 4> definitions = {
        Option{"opt_TP1", "Pas de Tiers Payant",
               "Tiers Payant pratiqué Ni sur la Part Obligatoire, Ni sur la Part Complémentaire"},
        Option{"opt_TP2", "Sur la Part Obligatoire uniquement",
               "Tiers Payant pratiqué sur la Part Obligatoire et pas sur la Part Complémentaire"},
        Option{"OPT_TP3", "Sur la Part Obligatoire et sur la Part Complémentaire",
               "Tiers Payant pratiqué sur la Part Obligatoire et sur la Part Complémentaire"},
        Option{"OPT_TP4", "Sur la Part Complémentaire uniquement",
               "Tiers Payant pratiqué sur la Part Complémentaire et pas sur la Part Obligatoire"}};
    auto* groupe = new QButtonGroup(this);
    // The order of the table is the numbering: index i stands for option i + 1 in both
    // afficherMode and optionChoisie, so moving an entry would change the number its button stands
    // for.
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(definitions[i].libelle), cadre);
        o->setObjectName(QString::fromLatin1(definitions[i].nom));
        o->setToolTip(QString::fromUtf8(definitions[i].bulle));
        groupe->addButton(o);
        lcadre->addWidget(o);
        options[i] = o;
    }
    Bouton_Validation = new QPushButton(QStringLiteral("&Ok"), this);
    Bouton_Validation->setObjectName(QStringLiteral("Bouton_Validation"));
    Bouton_Validation->setDefault(true);
    Bouton_Annulation = new QPushButton(QStringLiteral("&Annuler"), this);
    Bouton_Annulation->setObjectName(QStringLiteral("Bouton_Annulation"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_Validation);
    boutons->addWidget(Bouton_Annulation);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(cadre);
    principal->addLayout(boutons);

    // Read before any way of closing the dialog exists, as done writes this value back.
    m_modeSauve = Feuille(ctx).ModeTiersPayant;
    afficherMode(m_modeSauve);
    connect(Bouton_Validation, &QPushButton::clicked, this, &F_VIT_TIERS::Bouton_Validation_Click);
    connect(Bouton_Annulation, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    setFixedSize(sizeHint());
}

void F_VIT_TIERS::afficherMode(std::int16_t mode) {
    const int option = OptionTiersPayant(mode);
    // A mode outside 1 to 4 selects none.
    auto* groupe = options[0]->group();
    // An exclusive QButtonGroup refuses to uncheck its checked button, so exclusivity is lifted
    // while the states are set. Otherwise an option matching no button would leave the former one
    // selected. Option 2, for example, checks index 1 and clears the rest.
    groupe->setExclusive(false);
    for (std::size_t i = 0; i < options.size(); ++i)
        options[i]->setChecked(static_cast<int>(i) + 1 == option);
    groupe->setExclusive(true);
}

int F_VIT_TIERS::optionChoisie() const {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i]->isChecked()) return static_cast<int>(i) + 1;
    // Reached when no button is checked, which afficherMode allows; ValiderTiersPayant then
    // receives -1 as the option.
    return -1;
}

void F_VIT_TIERS::Bouton_Validation_Click() {
    if (!ValiderTiersPayant(m_ctx, optionChoisie(), m_modeSauve)) {
        afficherMode(m_modeSauve);
        return;
    }
    // Must come before accept, which itself calls done: in the other order done would put the old
    // mode back over the validated one.
    m_valide = true;
    accept();
}

void F_VIT_TIERS::done(int r) {
    // accept, reject, Escape and the window's close button all end in done, so this one test
    // covers every way out.
    if (!m_valide) Feuille(m_ctx).ModeTiersPayant = m_modeSauve;
    QDialog::done(r);
}
