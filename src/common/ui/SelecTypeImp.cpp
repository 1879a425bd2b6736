/*
 * Asks what a print covers, using ctx.communs.selecTypeImp as the channel in both directions.
 * ChoisirTypeImpression fills that record, opens the window by name and reads the answer back. The
 * dialog writes iSelect at each choice but sets bValidationOk only when the user confirms, so
 * iSelect alone does not prove that a choice was accepted.
 */
#include "common/ui/SelecTypeImp.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/FenetresCommunes.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

SelecTypeImp::SelecTypeImp(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("SelecTypeImp"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Taken as a modifiable reference because a missing third caption is replaced in the shared
    // record itself further down.
    auto& c = ctx.communs.selecTypeImp;
    setWindowTitle(c.sTitre.isEmpty() ? QStringLiteral("Impression") : c.sTitre);

    auto* cadre = new QGroupBox(this);
    cadre->setObjectName(QStringLiteral("Frame1"));
    const int tops[3] = {270, 660, 1020};
    const int largeurs[3] = {3675, 2505, 2505};
    for (int i = 0; i < 3; ++i) {
        m_choix[i] = new QRadioButton(cadre);
        m_choix[i]->setObjectName(QStringLiteral("OptSelect%1").arg(i));
        m_choix[i]->setGeometry(twips(180), twips(tops[i]), twips(largeurs[i]), twips(285));
        // The index is captured by value, so each button reports its own number. The clicked
        // signal does not fire on setChecked, which is why the preselection below calls choisir
        // itself.
        connect(m_choix[i], &QRadioButton::clicked, this, [this, i] { choisir(i); });
    }
    m_choix[0]->setText(LibellePremierChoix(c));
    m_choix[0]->setEnabled(c.iNbElem > 1);
    m_choix[1]->setText(QStringLiteral("Tous les éléments de la liste"));
    m_choix[2]->hide();

    m_ok = new QPushButton(QStringLiteral("&Imprimer"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setEnabled(false);
    m_ok->setDefault(true);
    auto* annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    annuler->setObjectName(QStringLiteral("CancelButton"));

    int hauteurCadre = 1155, hautBoutons = 1530, hauteur = 2025;
    // A third row needs a taller frame and lower buttons. A flag of 2 shows the choice greyed,
    // while other non-zero values leave it usable.
    if (c.iFlag != 0) {
        if (c.sTitreElem.isEmpty()) c.sTitreElem = QStringLiteral("Autre");
        m_choix[2]->setText(c.sTitreElem);
        m_choix[2]->show();
        m_choix[2]->setEnabled(c.iFlag != 2);
        hauteurCadre = 1425;
        hautBoutons = 1800;
        hauteur = 2685;
    }
    // The old sizes were drawn for a narrower font: widen to fit the captions.
    int largeurChoix = twips(3675);
    // Widths are measured only now because the size hint depends on the captions set above.
    for (auto* choix : m_choix)
        largeurChoix = std::max(largeurChoix, choix->sizeHint().width());
    for (auto* choix : m_choix)
        choix->resize(largeurChoix, choix->height());
    const int largeurCadre = std::max(twips(3885), largeurChoix + twips(360));
    cadre->setGeometry(twips(150), twips(180), largeurCadre, twips(hauteurCadre));
    m_ok->setGeometry(twips(720), twips(hautBoutons), twips(1255), twips(375));
    annuler->setGeometry(twips(2160), twips(hautBoutons), twips(1255), twips(375));
    setFixedSize(largeurCadre + twips(300), twips(hauteur) - twips(400));

    const int pre = c.iSelect;
    // The test uses isHidden() because isVisible() is false for every button until the dialog is
    // shown. If the wanted choice is disabled or hidden, nothing is checked and the print button
    // stays disabled until a click.
    if (pre >= 0 && pre <= 2 && m_choix[pre]->isEnabled() && !m_choix[pre]->isHidden()) {
        m_choix[pre]->setChecked(true);
        m_choix[pre]->setFocus();
        choisir(pre);
    }

    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_ctx.communs.selecTypeImp.iSelect >= 0) {
            m_ctx.communs.selecTypeImp.bValidationOk = true;
            accept();
        }
    });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void SelecTypeImp::choisir(int index) {
    m_ctx.communs.selecTypeImp.iSelect = static_cast<std::int16_t>(index);
    m_ok->setEnabled(true);
}

std::int16_t ChoisirTypeImpression(ContexteExecution& ctx, const QString& titre, std::int32_t nbElements,
                                   const QString& premierChoix, std::int16_t flag,
                                   const QString& troisiemeChoix) {
    ChargerSelecTypeImp(ctx.communs);
    ChampsSelecTypeImp& c = ctx.communs.selecTypeImp;
    c.sTitre = titre;
    c.iNbElem = nbElements;
    c.sOptSelect0 = premierChoix;
    c.iFlag = flag;
    c.sTitreElem = troisiemeChoix;
    // This follows the rule that enables the first choice: with 2 elements it starts on 0, with 0
    // or 1 it starts on 1, since choice 0 is then disabled.
    c.iSelect = nbElements >= 2 ? 0 : 1;
    OuvrirFenetreCommune(ctx, QStringLiteral("SelecTypeImp"));
    // Clicks change iSelect even when the user then cancels, so the validation flag decides
    // between the choice and -1.
    return c.bValidationOk ? c.iSelect : static_cast<std::int16_t>(-1);
}
