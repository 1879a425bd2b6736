#pragma once
// The database maintenance window of command MNT: repair and/or compaction
// of a chosen base file, with a log of each step.
#include <QDialog>

struct ContexteExecution;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class F_REP_COMP : public QDialog {
    Q_OBJECT
public:
    explicit F_REP_COMP(ContexteExecution& ctx, QWidget* parent = nullptr);

    QString journal() const;

private:
    void changerBase();
    void executer();
    void ajouterAuJournal(const QString& texte);

    ContexteExecution& m_ctx;
    QLineEdit* m_nomBase;
    QPlainTextEdit* m_info;
    QCheckBox* m_reparer;
    QCheckBox* m_compacter;
    QPushButton* m_executer;
};
