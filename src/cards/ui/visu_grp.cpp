/*
 * Shows a buffer of information groups as text and saves it on request. The opener sets GroupInfo
 * after construction, and the first showEvent decodes it into the text field. Saving starts again
 * from GroupInfo, not from the displayed text, so the file holds the buffer and not its readable
 * form.
 */
#include "cards/ui/visu_grp.h"

#include "cards/VisualisationGroupes.h"
#include "common/ContexteExecution.h"
#include "common/FichiersEchange.h"
#include "foundation/Cp1252.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

visu_grp::visu_grp(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("visu_grp"));
    setWindowTitle(QStringLiteral("Visualisation des groupes d'informations"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Texte_grp = new QPlainTextEdit(this);
    Texte_grp->setObjectName(QStringLiteral("Texte_grp"));
    Texte_grp->setReadOnly(true);
    Texte_grp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, each field stays on one line; the fixed-pitch font keeps the columns of
    // the text aligned.
    Texte_grp->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont police(QStringLiteral("Courier New"));
    police.setStyleHint(QFont::Monospace);
    police.setPointSizeF(9.75);
    Texte_grp->setFont(police);

    Cmd_Enreg = new QPushButton(QStringLiteral("&Enregistrer..."), this);
    Cmd_Enreg->setObjectName(QStringLiteral("Cmd_Enreg"));
    Cmd_Enreg->setToolTip(QStringLiteral("Enregistre les données dans un fichier de votre choix"));
    // Keeps Enter on the close button even when this one has the focus.
    Cmd_Enreg->setAutoDefault(false);
    Cmd_Ok = new QPushButton(QStringLiteral("&Fermer"), this);
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    Cmd_Ok->setDefault(true);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(Cmd_Enreg);
    boutons->addStretch();
    boutons->addWidget(Cmd_Ok);
    auto* mise = new QVBoxLayout(this);
    mise->addWidget(Texte_grp);
    mise->addLayout(boutons);
    resize(640, 480);

    connect(Cmd_Enreg, &QPushButton::clicked, this, &visu_grp::Cmd_Enreg_Click);
    connect(Cmd_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString visu_grp::GetTitreGroupe(qint64 numero) const {
    return TitreGroupe(numero);
}

// A dialog can receive several show events, for instance when it is restored after being
// minimised; m_decode limits the decoding to the first. A GroupInfo changed after that is not
// displayed, though Cmd_Enreg_Click would save it.
void visu_grp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_decode) return;
    m_decode = true;
    Cmd_Enreg->setEnabled(!GroupInfo.isEmpty());
    Texte_grp->setPlainText(TexteGroupesInformation(GroupInfo));
}

void visu_grp::Cmd_Enreg_Click() {
    dialogues::ChoixFichier choix;
    choix.titre = QStringLiteral("Enregistrer les groupes d'informations sous");
    choix.filtre = QStringLiteral("Tous les fichiers|*.*|Fichiers de groupes|*.grp");
    // Counted from one: the second filter, *.grp, is proposed first.
    choix.indexFiltre = 2;
    choix.nomInitial = QStringLiteral("groupes.grp");
    choix.dossierInitial = m_ctx.requete.RepEchange;
    choix.extensionParDefaut = QStringLiteral("grp");
    const auto chemin = m_ctx.ihm().fichierAEnregistrer(choix);
    // No path, or an empty one, means the user gave up, and nothing is written.
    if (!chemin || chemin->isEmpty()) return;
    // The raw buffer, nothing added. A failed write leaves the file as it
    // was and, as every file write of the program, says nothing.
    EcrireFichier(*chemin, cp1252::decoder(GroupInfo));
}
