#pragma once
// The information-group viewer: a buffer of the card services shown as
// text, one line per field, and saved raw as a .grp file on request.
#include <QByteArray>
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
struct ContexteExecution;

class visu_grp : public QDialog {
    Q_OBJECT
    // Set by the opener through the common viewer call.
    Q_PROPERTY(QByteArray GroupInfo MEMBER GroupInfo)
public:
    explicit visu_grp(ContexteExecution& ctx, QWidget* parent = nullptr);

    // The buffer to show; set by the opener before showing.
    QByteArray GroupInfo;
    QString GetTitreGroupe(qint64 numero) const;

    QPlainTextEdit* Texte_grp;
    QPushButton* Cmd_Enreg;
    QPushButton* Cmd_Ok;

    // "&Enregistrer...": the raw buffer into the file the user names.
    void Cmd_Enreg_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    ContexteExecution& m_ctx;
    bool m_decode = false;
};
