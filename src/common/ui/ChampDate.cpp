/*
 * Adds date handling to the plain entry field by two routes. Up and Down are caught in
 * keyPressEvent before the base class sees them, and the base class's sortie signal runs verifier
 * when the field is left.
 */
#include "common/ui/ChampDate.h"

#include "common/DatesSaisies.h"
#include "common/ui/FenetresCommunes.h"

#include <QApplication>
#include <QKeyEvent>

ChampDate::ChampDate(ContexteExecution& ctx, const QString& titre, QWidget* parent)
    : ChampSaisie(parent), m_ctx(ctx), m_titre(titre) {
    connect(this, &ChampSaisie::sortie, this, &ChampDate::verifier);
}

void ChampDate::keyPressEvent(QKeyEvent* e) {
    const int code = e->key() == Qt::Key_Up ? kToucheHaut : e->key() == Qt::Key_Down ? kToucheBas : 0;
    if (code && !text().trimmed().isEmpty()) {
        const QString apres =
            DateFlecheHautBas(text(), static_cast<std::int16_t>(code),
                              static_cast<std::int16_t>(EtatMajuscule(e->modifiers())), m_ctx);
        // A key that leaves the text unchanged goes on to the base class like any other key.
        if (apres != text()) {
            setText(apres);
            return e->accept();
        }
    }
    ChampSaisie::keyPressEvent(e);
}

void ChampDate::verifier() {
    // Qt has already moved the focus when the box hears of it.
    if (m_annulation && QApplication::focusWidget() == m_annulation) return;
    QString texte = text();
    if (texte.trimmed().isEmpty()) return;
    // AnalyseSaisieDate works on a local copy, so a text it does not accept stays in the field as
    // typed.
    if (AnalyseSaisieDate(texte, m_titre, 0, m_ctx) == kDateAcceptee) setText(texte);
}
