#pragma once
// A one-line text field as the program's forms use it: a key filter that
// may drop or change each typed character, and a signal when the field is
// left for another control of the window (the moment the old forms ran
// their field rules). A script types into it through `saisie`, which also
// leaves the field, as a person typing then moving on would.
//
// A box may also hold a check of its whole text (what its keys let through,
// in its range): text pasted, dropped or set by a script skips the key
// filter. Leaving the box, a text that fails the check is refused with the
// box's message, keeps the focus and runs none of the box's leave rules.
#include <QLineEdit>
#include <QPointer>
#include <functional>

struct ContexteExecution;

class ChampSaisie : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString saisie READ text WRITE saisir USER true)
public:
    // The character to insert for a typed one, or a null QChar to drop it;
    // `texte` is the field's text before the key.
    using Filtre = std::function<QChar(QChar tape, const QString& texte)>;

    explicit ChampSaisie(QWidget* parent = nullptr) : QLineEdit(parent) {}
    // A box named `nom`, the name a script finds it by, of at most
    // `longueur` characters when given.
    ChampSaisie(QWidget* parent, const char* nom, int longueur = 0);
    void definirFiltre(Filtre filtre) { m_filtre = std::move(filtre); }
    // `controle` checks the text and, when it fails, shows the box's
    // message and returns false. Leaving towards `annuler` checks nothing
    // (the window is being given up; its OK checks again).
    void definirControle(std::function<bool()> controle, QWidget* annuler = nullptr);
    // Types the text over the field's and leaves it.
    void saisir(const QString& texte);

signals:
    void sortie();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Leaving the box: its check (the focus kept when it fails), then its
    // leave rules when it passed.
    void quitter();

    Filtre m_filtre;
    std::function<bool()> m_controle;
    QPointer<QWidget> m_annuler;
};

// An amount box: the amount filter, and its whole text checked as an
// amount, refused with "Le montant saisi est invalide." under the window's
// caption.
void ControleMontant(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler);

// An amount box: digits, one decimal separator and one currency letter.
void FiltrerMontant(ChampSaisie* champ);
// A date box's field rule: the Up and Down keys move a non-blank date
// (day, Shift a month, Ctrl a year); leaving it, unless towards the cancel
// button or blank, runs the check given (blank too when `videVerifie`).
void RegleDate(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, std::function<void()> quitter,
               bool videVerifie = false);
// The same rule whose check reads the date under the box's title, with its
// messages, and rewrites it as DD/MM/YYYY when it is one.
void RegleDateLue(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, const QString& titre);
