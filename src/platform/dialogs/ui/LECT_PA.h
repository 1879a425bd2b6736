#pragma once
// The wait window of the dialog layer, shown without blocking during card
// reading, repairs, format updates and obsolete commands. Its callers set
// the message and may enlarge it; it has no button.
#include <QDialog>

class QGroupBox;
class QLabel;

class LECT_PA : public QDialog {
    Q_OBJECT
public:
    explicit LECT_PA(QWidget* parent = nullptr);

    QString message() const;
    void setMessage(const QString& texte);
    bool agrandi() const { return m_agrandi; }
    // 2400 twips wider and 800 higher: the window, its frame and its label.
    void setAgrandi(bool oui);

private:
    QGroupBox* m_cadre;
    QLabel* m_message;
    bool m_agrandi = false;
};
