/*
 * Collects the codes and name of one paying body and passes them to ValiderOrganisme, which
 * decides whether the window closes or which field needs correcting. Codes are put in shape as the
 * person leaves each field, before OK reads them. During validation a callback can open MAJ_Regime
 * on top of this window to obtain the details of a regime.
 */
#include "identification/ui/MAJ_Organisme.h"

#include "common/ContexteExecution.h"
#include "common/ui/ChampSaisie.h"
#include "foundation/Textes.h"
#include "identification/ui/MAJ_Regime.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Answers c itself when the numeric rule accepts it and a null QChar when it does not. Characters
// above 255 are submitted as 0, so that narrowing to 16 bits cannot turn them into another
// character.
QChar Chiffre(QChar c, const QString&) {
    return FiltreSaisieNumerique(static_cast<std::int16_t>(c.unicode() < 256 ? c.unicode() : 0), 0) != 0
               ? c
               : QChar();
}

} // namespace

MAJ_Organisme::MAJ_Organisme(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("MAJ_Organisme"));
    setWindowTitle(kTitreMAJ_Organisme);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* cadre = new QGroupBox(this);
    auto* g = new QGridLayout(cadre);
    int ligne = 0;
    // Creates a field with its label on the next grid row. The local variable ligne is shared by
    // reference, so the order of the calls below is the order on screen.
    const auto champ = [&](const char* nom, const QString& libelle, int longueur, bool chiffres) {
        auto* c = new ChampSaisie(cadre);
        c->setObjectName(QString::fromLatin1(nom));
        c->setMaxLength(longueur);
        if (chiffres) {
            c->definirFiltre(Chiffre);
            c->setMaximumWidth(60);
        } else {
            c->setMinimumWidth(320);
        }
        auto* l = new QLabel(libelle, cadre);
        l->setBuddy(c);
        g->addWidget(l, ligne, 0);
        // The increment belongs to this second call: label and field must land on the same row.
        g->addWidget(c, ligne++, 1, Qt::AlignLeft);
        return c;
    };
    CodeRegime = champ("CodeRegime", QStringLiteral("Code &Régime :"), 2, true);
    CodeCaisse = champ("CodeCaisse", QStringLiteral("Code &caisse :"), 3, true);
    CodeCentre = champ("CodeCentre", QStringLiteral("Code c&entre :"), 4, true);
    NomCaisse = champ("NomCaisse", QStringLiteral("&Nom de la caisse :"), 50, false);
    CodeDestinataire = champ("CodeDestinataire", QStringLiteral("Code &destinataire :"), 3, true);
    CodeCentreInfo = champ("CodeCentreInfo", QStringLiteral("Code centre &Informatique :"), 3, true);

    bt_Ok = new QPushButton(QStringLiteral("&Ok"), this);
    bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
    bt_Ok->setDefault(true);
    bt_Annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    bt_Annuler->setObjectName(QStringLiteral("bt_Annuler"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(bt_Ok);
    boutons->addWidget(bt_Annuler);
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(cadre);
    l->addLayout(boutons);

    // Reshapes a code to its number of digits when the field is left. The pointer and the count
    // are captured by value because the lambda outlives this constructor.
    const auto format = [this](ChampSaisie* c, int chiffres) {
        connect(c, &ChampSaisie::sortie, this,
                [c, chiffres] { c->setText(FormatCodeSaisi(c->text(), chiffres)); });
    };
    format(CodeRegime, 2);
    format(CodeCaisse, 3);
    format(CodeDestinataire, 3);
    format(CodeCentreInfo, 3);
    // The centre's rule also depends on the regime, read when the centre field is left and not
    // when the connection is made.
    connect(CodeCentre, &ChampSaisie::sortie, this,
            [this] { CodeCentre->setText(RegleCentre(CodeCentre->text(), CodeRegime->text())); });
    connect(bt_Ok, &QPushButton::clicked, this, &MAJ_Organisme::bt_Ok_Click);
    connect(bt_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void MAJ_Organisme::bt_Ok_Click() {
    // Aggregate initialisation: the texts must stay in the order of SaisieOrganisme's members.
    SaisieOrganisme s{CodeRegime->text(), CodeCaisse->text(),       CodeCentre->text(),
                      NomCaisse->text(),  CodeDestinataire->text(), CodeCentreInfo->text()};
    // The callback works on a copy of the proposal and copies it back after OK and Annuler alike.
    // MAJ_Regime clears bValidation when it shows, so the opener's old value cannot pass for an
    // agreement.
    const IssueValidation issue =
        ValiderOrganisme(m_ctx.bases, m_ctx.ihm(), s, [this](ChampsMAJ_Regime& champs) {
            MAJ_Regime regime(m_ctx.ihm(), this);
            regime.champs = champs;
            m_ctx.ihm().fenetre(regime);
            champs = regime.champs;
        });
    if (issue.fermer) return accept();
    // Indexed by the numeric value of issue.champ, so the order must follow that enumeration: 3
    // gives CodeCentre. Slot 0 is null and leaves the focus where it is.
    ChampSaisie* const champs[] = {nullptr,   CodeRegime,       CodeCaisse,    CodeCentre,
                                   NomCaisse, CodeDestinataire, CodeCentreInfo};
    if (ChampSaisie* c = champs[static_cast<int>(issue.champ)]) c->setFocus();
}
