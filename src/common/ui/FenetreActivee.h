#pragma once
// A window that does its opening work at its first showing, as the old
// windows did in their first activation: a modal window shown again, after
// a box it opened or a window it called, does not do it twice.
#include <QDialog>

class FenetreActivee : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // Once, when the window is first shown.
    virtual void premiereActivation() = 0;

    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        if (m_active) return;
        m_active = true;
        premiereActivation();
    }

private:
    bool m_active = false;
};
