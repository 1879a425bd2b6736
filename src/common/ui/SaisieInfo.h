#pragma once
// "Saisie d'information": one line of text, with an optional length limit
// and key filter; an empty entry is refused.
#include <QDialog>

struct ContexteExecution;
class QLineEdit;

class SaisieInfo : public QDialog {
    Q_OBJECT
public:
    explicit SaisieInfo(ContexteExecution& ctx, QWidget* parent = nullptr);
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ContexteExecution& m_ctx;
    QLineEdit* m_texte;
    bool m_valide = false;
};
