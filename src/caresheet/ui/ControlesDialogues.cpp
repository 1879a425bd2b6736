/*
 * Field behaviours shared by the small dialogs, mostly thin forwards to the common rules.
 */
#include "caresheet/ui/ControlesDialogues.h"

namespace controles {

namespace {

// Parented to the field it watches, so it is destroyed with it and nobody else has to delete it.
class SelectionEntree : public QObject {
public:
    explicit SelectionEntree(ChampSaisie* champ) : QObject(champ), m_champ(champ) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // After the click that gave the focus has placed the caret.
        if (o == m_champ && e->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(m_champ, &QLineEdit::selectAll, Qt::QueuedConnection);
        // False lets the field handle its own focus event as usual; the selection is queued and
        // runs later from the event loop.
        return false;
    }

private:
    ChampSaisie* m_champ;
};

} // namespace

void filtreMontant(ChampSaisie* champ) {
    FiltrerMontant(champ);
}

void toutSelectionner(ChampSaisie* champ) {
    champ->installEventFilter(new SelectionEntree(champ));
}

void regleDate(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, std::function<void()> quitter) {
    RegleDate(champ, ctx, annuler, std::move(quitter));
}

void regleDateLue(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, const QString& titre) {
    RegleDateLue(champ, ctx, annuler, titre);
}

} // namespace controles
