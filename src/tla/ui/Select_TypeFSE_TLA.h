#pragma once
// "Sélection du Type d'Impression ": how to print a care sheet made on the
// portable reader and kept as erroneous, as a care-sheet form (CERFA) or as
// an information sheet. The opener sets InitNoFSE, then InitNoMedecin (the
// row is read then), and shows it modally; it prints or not and closes.
#include <QDialog>
#include <array>
#include <memory>

class QPushButton;
class QRadioButton;
struct ContexteExecution;
namespace tla {
struct InfosFSETLA;
}

class Select_TypeFSE_TLA : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString InitNoFSE READ InitNoFSE WRITE setInitNoFSE)
    Q_PROPERTY(QString InitNoMedecin READ InitNoMedecin WRITE setInitNoMedecin)
public:
    explicit Select_TypeFSE_TLA(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~Select_TypeFSE_TLA() override;

    // OptSelect1 the information sheet, OptSelect2 the CERFA form (index 0 unused).
    std::array<QRadioButton*, 3> OptSelect{};
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;

    QString InitNoFSE() const { return m_noFSE; }
    QString InitNoMedecin() const { return m_noMedecin; }
    void setInitNoFSE(const QString& n) { m_noFSE = n; }
    void setInitNoMedecin(const QString& n);
    const tla::InfosFSETLA& infos() const { return *m_infos; }

private:
    void imprimer();

    ContexteExecution& m_ctx;
    QString m_noFSE, m_noMedecin;
    std::unique_ptr<tla::InfosFSETLA> m_infos;
};
