/*
 * Shows a wait window without blocking and ties its life to the returned object: destroying that
 * object removes the window and takes back the wait cursor it pushed. Without a Qt application the
 * caller gets a plain FenetreAttente, not null.
 */
#include "platform/dialogs/ui/AttenteQt.h"

#include "platform/dialogs/ui/LECT_PA.h"

#include <QApplication>

namespace dialogues {

namespace {

class AttenteQt : public FenetreAttente {
public:
    explicit AttenteQt(const Attente& a) : m_curseur(a.curseurAttente) {
        m_fenetre.setAgrandi(a.agrandi);
        if (!a.titre.isEmpty()) m_fenetre.setWindowTitle(a.titre);
        if (!a.message.isEmpty()) m_fenetre.setMessage(a.message);
        // Set before show(), because changing the flags of a visible widget hides it.
        if (a.auPremierPlan) m_fenetre.setWindowFlag(Qt::WindowStaysOnTopHint);
        m_fenetre.show();
        // show() alone leaves the painting to the event loop, which the caller may not return to
        // for a while.
        m_fenetre.repaint();
        if (m_curseur) QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents();
    }
    ~AttenteQt() override {
        if (m_curseur) QApplication::restoreOverrideCursor();
    }

    void changerTitre(const QString& titre) override {
        m_fenetre.setWindowTitle(titre);
        m_fenetre.repaint();
    }

private:
    // Without a parent: a parent window closing first would delete it under
    // its owner.
    LECT_PA m_fenetre;
    // Kept so that the destructor pops a cursor only when the constructor pushed one.
    bool m_curseur;
};

} // namespace

std::unique_ptr<FenetreAttente> montrerAttenteQt(const Attente& a) {
    if (!qApp) return std::make_unique<FenetreAttente>();
    return std::make_unique<AttenteQt>(a);
}

} // namespace dialogues
