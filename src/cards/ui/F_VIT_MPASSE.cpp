/*
 * Asks for the CPS holder code and hands it over in the request, where callers look for it. Input
 * passes three stages: the event filter limits the keys, the text length enables Ok, and
 * Bouton_Validation_Click has CodePorteurAcceptable judge the content. Accepting and rejecting
 * both end in done, which clears the entry and, unless m_accepte is set, the request's code too.
 */
#include "cards/ui/F_VIT_MPASSE.h"

#include "cards/CodePorteur.h"
#include "common/ContexteExecution.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

F_VIT_MPASSE::F_VIT_MPASSE(ContexteExecution& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("F_VIT_MPASSE"));
    setWindowTitle(QStringLiteral("Identification du P.S."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* cadre = new QFrame(this);
    cadre->setObjectName(QStringLiteral("Picture1"));
    cadre->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("Saisie du Code Porteur CPS :"), cadre);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Mpasse = new QLineEdit(cadre);
    Mpasse->setObjectName(QStringLiteral("Mpasse"));
    Mpasse->setEchoMode(QLineEdit::Password);
    Mpasse->setMaxLength(kLongueurCodePorteur);
    // Makes eventFilter see each key press before the entry handles it.
    Mpasse->installEventFilter(this);
    auto* ligne = new QHBoxLayout(cadre);
    ligne->addWidget(Label1);
    ligne->addWidget(Mpasse);
    Bouton_Validation = new QPushButton(QStringLiteral("&Ok"), this);
    Bouton_Validation->setObjectName(QStringLiteral("Bouton_Validation"));
    Bouton_Validation->setDefault(true);
    Bouton_Validation->setEnabled(false);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(cadre);
    principal->addWidget(Bouton_Validation, 0, Qt::AlignRight);
    // Listens to textChanged, so a paste and the clear() in done update the button as typing does.
    connect(Mpasse, &QLineEdit::textChanged, this,
            [this](const QString& t) { Bouton_Validation->setEnabled(t.size() == kLongueurCodePorteur); });
    connect(Bouton_Validation, &QPushButton::clicked, this, &F_VIT_MPASSE::Bouton_Validation_Click);
}

void F_VIT_MPASSE::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Mpasse->setFocus();
}

// Digits and backspace only; a paste goes through (the Ok checks it).
bool F_VIT_MPASSE::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == Mpasse && evenement->type() == QEvent::KeyPress) {
        auto* touche = static_cast<QKeyEvent*>(evenement);
        if (touche->matches(QKeySequence::Paste)) return false;
        const QString t = touche->text();
        const bool chiffre = t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9';
        // Enter and Escape must pass so that the dialog can validate or cancel. Keys without text,
        // such as the arrows, pass too.
        const bool controle = touche->key() == Qt::Key_Backspace || touche->key() == Qt::Key_Return ||
                              touche->key() == Qt::Key_Enter || touche->key() == Qt::Key_Escape ||
                              touche->key() == Qt::Key_Tab || t.isEmpty();
        // Returning true swallows the key, so the entry does not receive it.
        if (!chiffre && !controle) return true;
    }
    return QDialog::eventFilter(objet, evenement);
}

void F_VIT_MPASSE::Bouton_Validation_Click() {
    // The method is public and can be called without a click, so the length rule carried by the
    // button is checked here as well.
    if (!Bouton_Validation->isEnabled()) return;
    if (!CodePorteurAcceptable(Mpasse->text())) {
        m_ctx.ihm().information(QStringLiteral("Code CPS incorrect."), windowTitle(),
                                dialogues::Icone::Exclamation);
        Mpasse->setFocus();
        return;
    }
    // The copy and the flag must both come before accept(), which runs done: that clears the entry
    // and would erase the request's code if m_accepte were still false.
    m_ctx.requete.CodePorteurCPS = Mpasse->text();
    m_accepte = true;
    accept();
}

void F_VIT_MPASSE::done(int resultat) {
    // The entry field keeps no copy of the secret once the window closes.
    Mpasse->clear();
    if (!m_accepte) EffacerCodePorteur(m_ctx.requete.CodePorteurCPS);
    QDialog::done(resultat);
}
