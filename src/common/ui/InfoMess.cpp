/*
 * Builds the error box from the fields the caller left in the context, so these must be filled
 * before construction. The layout is computed by hand: the wrapped message fixes the height of all
 * that lies below it, and the help text stays hidden until its button makes the window grow. The
 * two heights kept as members are those of the folded state.
 */
#include "common/ui/InfoMess.h"

#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/ui/FenetresCommunes.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

InfoMess::InfoMess(ContexteExecution& ctx, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InfoMess"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A reference, not a copy: the help text looked up further down is written back into the
    // shared fields.
    auto& champs = ctx.communs.infoMess;
    setWindowTitle(champs.sTitre.isEmpty() ? QStringLiteral("Information") : champs.sTitre);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Picture1"));
    image->setGeometry(twips(180), twips(150), twips(480), twips(480));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(twips(480), twips(480)));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("LabelMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setText(TexteInfoMess(champs.lNumErreur, champs.sMessage)
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The text and the word wrap must be set before this, as the height for the given width
    // depends on both.
    const int hauteurMessage = m_message->heightForWidth(twips(5145));
    m_message->setGeometry(twips(1080), twips(240), twips(5145), hauteurMessage);

    m_aide = new QPlainTextEdit(this);
    m_aide->setObjectName(QStringLiteral("TxtInfos"));
    m_aide->setReadOnly(true);
    m_aide->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int hautAide = hauteurMessage + twips(435);
    m_aide->setGeometry(twips(180), hautAide, twips(6225), twips(2205));
    // Hidden, because the folded buttons occupy the same area, starting 100 twips below its top
    // edge.
    m_aide->hide();

    m_btAide = new QPushButton(QStringLiteral("&Aide   >>"), this);
    m_btAide->setObjectName(QStringLiteral("btInfosSupp"));
    m_btAide->setToolTip(QStringLiteral("Solutions proposées pour résoudre le problème"));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);

    m_hautBoutons = hautAide + twips(100);
    m_btAide->setGeometry(twips(3480), m_hautBoutons, twips(1215), twips(375));
    m_ok->setGeometry(twips(1980), m_hautBoutons, twips(1215), twips(375));
    // 900 less 400 leaves 500 twips below the top of the buttons: 375 for the buttons and about
    // 125 of margin.
    m_hauteurRepliee = m_hautBoutons + twips(900) - twips(400); // outer height less the frame and caption
    setFixedSize(twips(6600), m_hauteurRepliee);

    // A help text given by the caller wins; the lookup by error number only fills an empty one. If
    // it is still empty, the help button is disabled.
    if (champs.sAide.isEmpty()) champs.sAide = AideCodeErreur(ctx.communs, ctx.bases, champs.lNumErreur);
    // The line ends are converted on a copy, so the shared field keeps its own.
    m_aide->setPlainText(QString(champs.sAide).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_btAide->setEnabled(!champs.sAide.isEmpty());

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btAide, &QPushButton::clicked, this, &InfoMess::montrerAide);
}

void InfoMess::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    QApplication::beep();
}

// Moves the buttons down and enlarges the window by the height of the help box. Positions start
// from the folded values, not the current ones, so the shift cannot add up. The button is then
// disabled, as there is no folding back, and the focus goes to OK.
void InfoMess::montrerAide() {
    m_aide->show();
    const int h = m_aide->height();
    m_btAide->move(m_btAide->x(), m_hautBoutons + h);
    m_ok->move(m_ok->x(), m_hautBoutons + h);
    setFixedSize(width(), m_hauteurRepliee + h);
    m_btAide->setEnabled(false);
    m_ok->setFocus();
}
