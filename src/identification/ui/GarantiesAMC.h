#pragma once
// The complementary insurer's effective guarantees as eight named boxes
// that cannot be changed; opened from the "+" of the identification window.
#include "identification/GarantiesEffectives.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

class GarantiesAMC : public QDialog {
    Q_OBJECT
public:
    explicit GarantiesAMC(QWidget* parent = nullptr);

    QString sGaranties; // set by the opener before showing
    QGroupBox* Frame1;
    std::array<QCheckBox*, kNbGaranties> chkGaranties{};
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_affiche = false;
};
