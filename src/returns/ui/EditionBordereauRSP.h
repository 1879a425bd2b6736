#pragma once
// "Edition des Bordereaux RSP Noemie": the RSP slips of the files the user
// chooses (EBR, the dashboard's print menu) or of the files the NOEMIE
// returns kept in this run (automatic mode), on the printer chosen.
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct ContexteExecution;

class EditionBordereauRSP : public QDialog {
    Q_OBJECT
public:
    // `InitChaineFichier`: "|"-separated paths; not blank: automatic mode.
    EditionBordereauRSP(ContexteExecution& ctx, const QString& InitChaineFichier = {},
                        QWidget* parent = nullptr);

    QLabel* Label2;
    QLineEdit* TxtNomfichier;
    QPushButton* Bouton_Parcourir;
    QLabel* Label1;
    QComboBox* fpCbListeImp;
    QFrame* FrameEditionAuto;
    QLabel* LabelEditionAuto;
    QPushButton* OKButton;
    QPushButton* btAnnuler;

    QStringList FichiersAEditer;
    bool modeAutomatique() const { return m_automatique; }

    // The slip of one file on one printer (GenerationBordereauxRSP unless
    // a test replaces it).
    std::function<std::int32_t(const QString& chemin, const QString& imprimante)> generation;

    void RemplirListeImprimantes(const QString& liste);
    void Bouton_Parcourir_Click();
    void TxtNomfichier_LostFocus();
    void OKButton_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void attention(const QString& texte);

    ContexteExecution& m_ctx;
    bool m_automatique = false;
};

// The window, shown modally; what EBR, NOE's leaving and the dashboard's
// print menu ("&Edition des Bordereaux Noemie", with an empty list) call.
void EditionBordereauxRSP(ContexteExecution& ctx, const QString& InitChaineFichier = {},
                          QWidget* parent = nullptr);
