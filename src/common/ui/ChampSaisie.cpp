/*
 * Implements the entry field and the ready-made rules that dialogs attach to it. A typed character
 * passes through the filter in keyPressEvent; losing the focus, or a scripted entry, goes through
 * quitter, which runs the whole-text check and emits sortie only when it passes. The free
 * functions plug into these points: the amount rules set the filter and the check, the date rules
 * install a key filter object and connect to sortie.
 */
#include "common/ui/ChampSaisie.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/DialoguesCommuns.h"
#include "common/SaisiesControlees.h"
#include "common/ui/FenetresCommunes.h"
#include "foundation/Monnaie.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Steps the date in one field on Up (1) and Down (-1). As an event filter it sees the key before
// the field's keyPressEvent, and returning true keeps the key from it. The field is its parent, so
// it is deleted with the field.
class FlechesDate : public QObject {
public:
    FlechesDate(ChampSaisie* champ, ContexteExecution& ctx) : QObject(champ), m_champ(champ), m_ctx(ctx) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != m_champ || e->type() != QEvent::KeyPress) return false;
        auto* touche = static_cast<QKeyEvent*>(e);
        const int sens = touche->key() == Qt::Key_Up ? 1 : touche->key() == Qt::Key_Down ? -1 : 0;
        // The keypad flag is dropped because some platforms set it on arrow keys, and it must not
        // count as a held modifier.
        const int majuscule = EtatMajuscule(touche->modifiers() & ~Qt::KeypadModifier);
        // Other keys, modifier states above 2, a blank field or a context with no date-stepping
        // function installed leave the key to the field.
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

} // namespace

ChampSaisie::ChampSaisie(QWidget* parent, const char* nom, int longueur) : QLineEdit(parent) {
    setObjectName(QString::fromLatin1(nom));
    if (longueur > 0) setMaxLength(longueur);
}

void ChampSaisie::saisir(const QString& texte) {
    // Typed over the field's text and left. A box that checks its whole
    // text gets the whole paste, beyond its length too, so that its check
    // refuses what is too long rather than the box keeping a cut value
    // silently ("99999" of "99999999999").
    if (m_controle && maxLength() > 0 && texte.size() > maxLength())
        setMaxLength(static_cast<int>(texte.size()));
    setText(texte);
    quitter();
}

void ChampSaisie::definirControle(std::function<bool()> controle, QWidget* annuler) {
    m_controle = std::move(controle);
    m_annuler = annuler;
}

// The check comes before the signal, so the rules connected to sortie run only on a text that
// passed. The cancel button is held in a QPointer: once destroyed it reads as null and the check
// simply runs.
void ChampSaisie::quitter() {
    if (m_controle) {
        if (m_annuler && QApplication::focusWidget() == m_annuler) return;
        if (!m_controle()) {
            setFocus();
            return;
        }
    }
    emit sortie();
}

void ChampSaisie::keyPressEvent(QKeyEvent* e) {
    const QString tape = e->text();
    // Only single printable characters are filtered; editing keys and shortcuts go straight to
    // QLineEdit, and so does typing in a read-only field.
    if (m_filtre && tape.size() == 1 && tape.at(0).isPrint() && !isReadOnly()) {
        const QChar garde = m_filtre(tape.at(0), text());
        if (garde.isNull()) return e->accept();
        if (garde != tape.at(0)) {
            // The replacement is inserted here because the event still carries the character
            // typed; insert also replaces the selection, as typing does.
            insert(QString(garde));
            return e->accept();
        }
    }
    QLineEdit::keyPressEvent(e);
}

void ChampSaisie::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Only a move to another control of the window leaves the field: not a
    // box or another window taking the focus for a while.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) quitter();
}

// The check keeps a reference to ctx, which must therefore outlive the field.
void ControleMontant(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler) {
    FiltrerMontant(champ);
    champ->definirControle(
        [champ, &ctx] {
            return ControlerMontantSaisi(champ->text(), ctx.ihm(), champ->window()->windowTitle());
        },
        annuler);
}

void FiltrerMontant(ChampSaisie* champ) {
    champ->definirFiltre([](QChar tape, const QString& texte) {
        // Characters beyond ASCII are dropped before the narrowing to 16 bits, so the amount
        // filter only receives codes from 0 to 127.
        if (tape.unicode() > 0x7f) return QChar();
        const std::int16_t garde = FiltreSaisieMontant(static_cast<std::int16_t>(tape.unicode()), texte);
        return garde == 0 ? QChar() : QChar(static_cast<char16_t>(garde));
    });
}

void RegleDate(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, std::function<void()> quitter,
               bool videVerifie) {
    champ->installEventFilter(new FlechesDate(champ, ctx));
    // The field is also the context object of the connection, so the rule is disconnected when the
    // field is destroyed.
    QObject::connect(champ, &ChampSaisie::sortie, champ, [champ, annuler, quitter, videVerifie] {
        if (QApplication::focusWidget() == annuler || (!videVerifie && champ->text().trimmed().isEmpty()))
            return;
        quitter();
    });
}

void RegleDateLue(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, const QString& titre) {
    // Blank text never reaches this check, since videVerifie keeps its default of false.
    RegleDate(champ, ctx, annuler, [champ, &ctx, titre] {
        QString texte = champ->text();
        if (AnalyseSaisieDate(texte, titre, 0, ctx.dialogues.get(), ctx.horloge) == kDateAcceptee)
            champ->setText(texte);
    });
}
