#pragma once
// "Impression de bordereaux": which transmission slip the dashboard prints,
// the lots created between two dates, every lot of the selected lot's file,
// or the selected lot alone. It only collects the choice and the dates.
#include <QDialog>

class ChampSaisie;
class QPushButton;
class QRadioButton;
struct ContexteExecution;

class Select_bordtr : public QDialog {
    Q_OBJECT
public:
    explicit Select_bordtr(ContexteExecution& ctx, QWidget* parent = nullptr);

    // Choices: 1 the period, 2 every lot of the file, 4 the selected lot.
    int iEnable = 1;
    int iSelect = 1;
    QString sDateDeb;
    QString sDatefin;
    bool bValidationOk = false;

    // Enables the choices of iEnable and picks the one of iSelect; the
    // opener calls it once it has set them, before showing the dialog.
    void activer();
    void OKButton_Click();

    QRadioButton* OptSelect[3];
    ChampSaisie* DateDeb;
    ChampSaisie* DateFin;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    void choisir();

    ContexteExecution& m_ctx;
};
