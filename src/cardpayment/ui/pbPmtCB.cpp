/*
 * Asks what to do with a payment whose card debit was not done, and returns the answer as the
 * dialog's result code. The option buttons write iOption when they are checked, showEvent checks
 * the button that iOption names, and done() returns that value in place of Qt's own code. An
 * opener that wants another default sets the option before showing the dialog.
 */
#include "cardpayment/ui/pbPmtCB.h"

#include "common/ui/FenetresCommunes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

pbPmtCB::pbPmtCB(ContexteExecution&, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("pbPmtCB"));
    setWindowTitle(QStringLiteral("Enregistrement du paiement"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* texte =
        new QLabel(QStringLiteral("La transaction débit sur la carte Bancaire n'a pas été effectuée."), this);
    texte->setObjectName(QStringLiteral("Label1"));
    texte->setGeometry(twips(240), twips(180), twips(8400), twips(285));
    static const char* const libelles[2] = {
        "Modifier le mode de paiement    ( possibilité d'annuler le paiement en générant un impayé )",
        "Enregistrer malgré tout les informations paiement                 ( la transaction débit sera "
        "effectuée ultérieurement )"};
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(libelles[i]), this);
        o->setObjectName(QStringLiteral("Option_%1").arg(i));
        o->setGeometry(twips(360), twips(660 + i * 420), twips(9600), twips(300));
        // Checked by a click, the keyboard or a script alike.
        connect(o, &QRadioButton::toggled, this, [this, i](bool coche) {
            // Changing option emits toggled from both buttons. Only the one being checked may
            // write, or the one being unchecked could put its own index back.
            if (coche) iOption = i;
        });
        m_options[static_cast<std::size_t>(i)] = o;
    }
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("bt_Ok"));
    ok->setGeometry(twips(4380), twips(1620), twips(1215), twips(375));
    ok->setDefault(true);
    // accept() ends in the virtual done(), as closing by Escape does, so neither brings its own
    // code to the opener.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The second option's long text whole: the system font here is wider
    // than the old one.
    int largeur = twips(10200);
    for (QRadioButton* o : m_options) {
        o->resize(std::max(o->width(), o->sizeHint().width()), o->height());
        largeur = std::max(largeur, o->x() + o->width() + twips(240));
    }
    // The x given to the button above is provisional: the width is known only once both options
    // have been measured.
    ok->move((largeur - ok->width()) / 2, ok->y());
    setFixedSize(largeur, twips(2160));
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());
}

void pbPmtCB::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // choisir() stores any integer, and at() below throws outside the array: 2 or -1 falls back to
    // 0.
    if (iOption < 0 || iOption > 1) iOption = 0;
    m_options.at(static_cast<std::size_t>(iOption))->setChecked(true);
}

// Qt picks its signals from this same number: option 1 equals Accepted and emits accepted(),
// option 0 equals Rejected and emits rejected(), even after a click on OK.
void pbPmtCB::done(int) {
    // The opener reads the choice as the result code: "OK" alone must not
    // mean "record anyway", whichever option is checked.
    QDialog::done(iOption);
}
