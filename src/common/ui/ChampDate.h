#pragma once
// A date box of the program's dialogs: the Up and Down keys move the typed
// date (a day, with Shift a month, with Ctrl a year), and leaving a
// non-blank box reads it as a date under the box's title, rewritten as
// DD/MM/YYYY when it is one; leaving towards the dialog's cancel button
// checks nothing.
#include "common/ui/ChampSaisie.h"

struct ContexteExecution;

class ChampDate : public ChampSaisie {
    Q_OBJECT
public:
    ChampDate(ContexteExecution& ctx, const QString& titre, QWidget* parent = nullptr);
    // The button towards which leaving checks nothing.
    void definirAnnulation(const QWidget* annulation) { m_annulation = annulation; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void verifier();

    ContexteExecution& m_ctx;
    QString m_titre;
    const QWidget* m_annulation = nullptr;
};
