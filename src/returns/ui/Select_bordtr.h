#pragma once
// "Impression de bordereaux": which transmission slip to print, the lots
// created between two dates, every lot of the file holding the selected
// lot, or that lot alone. The opener sets the choices allowed and the one
// preselected, shows it, then reads the choice and builds the print.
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

    // Enables the choices of iEnable and picks the one of iSelect; done on
    // showing, and by an opener that hands the dialog to a script unshown.
    void activer();

    QRadioButton* OptSelect[3];
    ChampSaisie* DateDeb;
    ChampSaisie* DateFin;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void OKButton_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void choixClique(int index);
    bool dateLue(ChampSaisie* champ, const QString& titre);

    ContexteExecution& m_ctx;
};
