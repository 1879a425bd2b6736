#pragma once
// The confirmation window of the reader clock: the user confirms or changes
// the date and time before they are written into the reader.
#include <QDialog>

class Horloge;
class QDateEdit;
class QTimeEdit;
struct ContexteExecution;

class FrmConfirmDateHeure : public QDialog {
    Q_OBJECT
public:
    // `dateHeure` ("YYYYMMDDHHNN") presets both pickers; a text that holds
    // no date presets the run's present time.
    FrmConfirmDateHeure(const QString& dateHeure, const Horloge& horloge, QWidget* parent = nullptr);

    // The date and time chosen, or the empty text when the window was left
    // any other way than by "&Ok".
    QString DateHeureLecteur() const { return m_dateHeure; }

    void valider();

private:
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_heure = nullptr;
    QString m_dateHeure;
};

// Shows the window modally through the dialog layer; the chosen date and
// time, or the empty text for an abandon.
QString ConfirmerDateHeure(ContexteExecution& ctx, const QString& dateHeure);
