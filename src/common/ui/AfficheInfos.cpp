/*
 * Shows a text prepared by the caller in a read-only window and prints it on request. The caption,
 * label, text and the hiding of the print button are read from ctx.communs.afficheInfos once, in
 * the constructor, so they must be filled in before the window is created. Positions are not set
 * there: resizeEvent places the four controls from the current size. Printing starts from the text
 * held by the window, not from the shared fields.
 */
#include "common/ui/AfficheInfos.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/FenetresCommunes.h"
#include "platform/impression/Module.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The printer error of the old runtime.
constexpr int kErreurImprimante = 482;
} // namespace

AfficheInfos::AfficheInfos(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("AfficheInfos"));
    const auto& champs = ctx.communs.afficheInfos;
    setWindowTitle(champs.titre);
    m_label = new QLabel(champs.labelInfos, this);
    m_label->setObjectName(QStringLiteral("labelInfos"));
    m_texte = new QPlainTextEdit(this);
    m_texte->setObjectName(QStringLiteral("txtInfos"));
    m_texte->setReadOnly(true);
    m_texte->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text box works with bare line feeds; imprimer puts the CR LF pairs back before it cuts
    // the text into lines.
    m_texte->setPlainText(QString(champs.txtInfos).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_imprimer = new QPushButton(QStringLiteral("&Imprimer"), this);
    m_imprimer->setObjectName(QStringLiteral("btImprimer"));
    m_imprimer->setVisible(!champs.bHideBtImprimer);
    m_fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    m_fermer->setObjectName(QStringLiteral("btFermer"));
    m_fermer->setDefault(true);
    setMinimumSize(twips(6000), twips(4000));
    resize(twips(8805), twips(4845));
    connect(m_fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_imprimer, &QPushButton::clicked, this, &AfficheInfos::imprimer);
}

// The label and text stretch with the window while the buttons stay at its bottom right. At the
// initial width of 8805 twips the text is 8805 - 390 + 90 = 8505 wide from 150, which leaves 150
// on the right. The minimum size set in the constructor keeps these widths and heights positive.
void AfficheInfos::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int l = width(), h = height();
    m_label->setGeometry(twips(180), twips(150), l - twips(300), twips(255));
    m_texte->setGeometry(twips(150), twips(390), l - twips(390) + twips(90), h - twips(1347) + twips(400));
    m_fermer->setGeometry(l - twips(1485) + twips(90), h - twips(855) + twips(400), twips(1255), twips(375));
    // Placed from the close button, so that one must be positioned first; the step of 1380 less
    // the width of 1255 leaves a gap of 125 twips.
    m_imprimer->setGeometry(m_fermer->x() - twips(1380), m_fermer->y(), twips(1255), twips(375));
}

void AfficheInfos::imprimer() {
    const QString texte = m_texte->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    const QStringList lignes = LignesImpressionInfos(windowTitle(), texte);
    if (lignes.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!impression::ImprimerLignes(lignes)) {
        // Override cursors stack, so each way out after the wait cursor is set needs its own
        // restore; here it comes before the box, which would otherwise show under the wait cursor.
        QApplication::restoreOverrideCursor();
        m_ctx.ihm().message({QStringLiteral("Erreur n° : %1\r\nErreur d'imprimante").arg(kErreurImprimante),
                             QStringLiteral("Impression"), dialogues::Icone::Exclamation,
                             dialogues::Boutons::OK, 0});
        return;
    }
    QApplication::restoreOverrideCursor();
}
