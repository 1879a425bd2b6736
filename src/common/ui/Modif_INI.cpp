/*
 * Shows the reader settings held in ctx.lecteur and hands the edited values to ModifierGalssIni
 * when the user confirms. The outcome names the field at fault: the dialog then stays open with
 * the focus there, and it closes as accepted only when no field is named. Cancelling rejects the
 * dialog without calling ModifierGalssIni.
 */
#include "common/ui/Modif_INI.h"

#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/ui/FenetresCommunes.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Positions and widths are given in twips and converted here, so callers pass raw layout numbers.
// The parent widget owns the label, so the result may be ignored.
QLabel* libelle(const QString& texte, QWidget* parent, int x, int y, int l) {
    auto* w = new QLabel(texte, parent);
    w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    w->setGeometry(twips(x), twips(y), twips(l), twips(285));
    return w;
}
} // namespace

Modif_INI::Modif_INI(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Modif_INI"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Modification de paramètres"));
    const auto& cfg = ctx.lecteur;

    auto* cadre = new QGroupBox(TitreCadreGalss(cfg), this);
    cadre->setObjectName(QStringLiteral("Frame1"));
    cadre->setGeometry(twips(120), twips(120), twips(6600), twips(2160));
    libelle(QStringLiteral("Ressource Carte CPS :"), cadre, 120, 420, 2400);
    // The screen order is the reverse of the array: index 1 feeds this first field and index 0 the
    // second. Swapping them would exchange the two resource names.
    m_cps = new QLineEdit(cfg.RessourcesGALSS[1], cadre);
    m_cps->setObjectName(QStringLiteral("TextRessCPS"));
    m_cps->setMaxLength(80);
    m_cps->setGeometry(twips(2640), twips(400), twips(3780), twips(315));
    libelle(QStringLiteral("Ressource Logiciel SV :"), cadre, 120, 840, 2400);
    m_logSV = new QLineEdit(cfg.RessourcesGALSS[0], cadre);
    m_logSV->setObjectName(QStringLiteral("TextRessLogSV"));
    m_logSV->setMaxLength(80);
    m_logSV->setGeometry(twips(2640), twips(820), twips(3780), twips(315));
    libelle(QStringLiteral("Port du lecteur :"), cadre, 120, 1260, 2400);
    // Display only: the box is disabled and no member keeps it, so modifier never sends the port
    // type.
    auto* type = new QLineEdit(cfg.TypePortLecteur, cadre);
    type->setObjectName(QStringLiteral("TextTypePort"));
    type->setEnabled(false);
    type->setGeometry(twips(2640), twips(1240), twips(720), twips(315));
    m_numPort = new QLineEdit(cfg.NumeroPortLecteur, cadre);
    m_numPort->setObjectName(QStringLiteral("TextNumPort"));
    m_numPort->setMaxLength(2);
    m_numPort->setGeometry(twips(3420), twips(1240), twips(480), twips(315));
    auto* labelVitesse = libelle(QStringLiteral("Vitesse du lecteur :"), cadre, 120, 1680, 2400);
    labelVitesse->setObjectName(QStringLiteral("Labelvitesse"));
    // Only the exact text "9600" checks this button; another stored speed, even an empty one,
    // checks 19200.
    auto* v9600 = new QRadioButton(QStringLiteral("9600 bauds"), cadre);
    v9600->setObjectName(QStringLiteral("OptionVitesse0"));
    v9600->setGeometry(twips(2640), twips(1680), twips(1560), twips(285));
    m_19200 = new QRadioButton(QStringLiteral("19200 bauds"), cadre);
    m_19200->setObjectName(QStringLiteral("OptionVitesse1"));
    m_19200->setGeometry(twips(4320), twips(1680), twips(1680), twips(285));
    (cfg.VitessePortLecteur == u"9600" ? v9600 : m_19200)->setChecked(true);
    // Hiding the buttons does not clear them: for an LPT port modifier still passes the state of
    // the 19200 button set above.
    if (cfg.TypePortLecteur == u"LPT") {
        labelVitesse->hide();
        v9600->hide();
        m_19200->hide();
    }

    auto* modifier = new QPushButton(QStringLiteral("Modifier &GALSS.INI"), this);
    modifier->setObjectName(QStringLiteral("btModifINI"));
    modifier->setDefault(true);
    modifier->setGeometry(twips(2760), twips(2400), twips(1935), twips(375));
    auto* annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    annuler->setObjectName(QStringLiteral("OKButton"));
    annuler->setGeometry(twips(4920), twips(2400), twips(1455), twips(375));
    setFixedSize(twips(6840), twips(2900));

    connect(modifier, &QPushButton::clicked, this, &Modif_INI::modifier);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void Modif_INI::modifier() {
    // The values are matched to the structure by position: CPS resource, software resource, port
    // number, then true for 19200 bauds. Reordering the structure's fields would silently mix up
    // the texts.
    SaisieGalss s{m_cps->text(), m_logSV->text(), m_numPort->text(), m_19200->isChecked()};
    const ChampGalss faute = ModifierGalssIni(m_ctx.requete, m_ctx.lecteur, m_ctx.ihm(), s);
    // The texts are copied back from s before the outcome is looked at, so the boxes show the
    // values as the call left them, on a refusal too.
    m_cps->setText(s.ressourceCPS);
    m_logSV->setText(s.ressourceLogSV);
    m_numPort->setText(s.numeroPort);
    switch (faute) {
    case ChampGalss::RessourceCPS:
        m_cps->setFocus();
        break;
    case ChampGalss::RessourceLogSV:
        m_logSV->setFocus();
        break;
    case ChampGalss::NumeroPort:
        m_numPort->setFocus();
        break;
    case ChampGalss::Aucun:
        accept();
        break;
    }
}
