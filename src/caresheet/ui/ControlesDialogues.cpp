#include "caresheet/ui/ControlesDialogues.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/ui/FenetresCommunes.h"
#include "foundation/Monnaie.h"

#include <QKeyEvent>

namespace controles {

namespace {

class FlechesDate : public QObject {
public:
    FlechesDate(ChampSaisie* champ, ContexteExecution& ctx) : QObject(champ), m_champ(champ), m_ctx(ctx) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != m_champ || e->type() != QEvent::KeyPress) return false;
        auto* touche = static_cast<QKeyEvent*>(e);
        const int sens = touche->key() == Qt::Key_Up ? 1 : touche->key() == Qt::Key_Down ? -1 : 0;
        const int majuscule = EtatMajuscule(touche->modifiers() & ~Qt::KeypadModifier);
        if (sens == 0 || majuscule > 2 || m_champ->text().trimmed().isEmpty() ||
            !m_ctx.communs.dateFlecheHautBas)
            return false;
        m_champ->setText(m_ctx.communs.dateFlecheHautBas(m_champ->text(), sens, majuscule));
        return true;
    }

private:
    ChampSaisie* m_champ;
    ContexteExecution& m_ctx;
};

class SelectionEntree : public QObject {
public:
    explicit SelectionEntree(ChampSaisie* champ) : QObject(champ), m_champ(champ) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // After the click that gave the focus has placed the caret.
        if (o == m_champ && e->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(m_champ, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }

private:
    ChampSaisie* m_champ;
};

} // namespace

void filtreMontant(ChampSaisie* champ) {
    champ->definirFiltre([](QChar tape, const QString& texte) {
        if (tape.unicode() > 0x7f) return QChar();
        const std::int16_t garde = FiltreSaisieMontant(static_cast<std::int16_t>(tape.unicode()), texte);
        return garde == 0 ? QChar() : QChar(static_cast<char16_t>(garde));
    });
}

void toutSelectionner(ChampSaisie* champ) {
    champ->installEventFilter(new SelectionEntree(champ));
}

void regleDate(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, std::function<void()> quitter) {
    champ->installEventFilter(new FlechesDate(champ, ctx));
    QObject::connect(champ, &ChampSaisie::sortie, champ, [champ, annuler, quitter] {
        if (QApplication::focusWidget() == annuler || champ->text().trimmed().isEmpty()) return;
        quitter();
    });
}

void regleDateLue(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, const QString& titre) {
    regleDate(champ, ctx, annuler, [champ, &ctx, titre] {
        QString texte = champ->text();
        if (AnalyseSaisieDate(texte, titre, 0, ctx) == kDateAcceptee) champ->setText(texte);
    });
}

} // namespace controles
