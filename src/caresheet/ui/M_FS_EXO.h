#pragma once
// "Exonération du Ticket Modérateur (par défaut pour la FSE)": the nature of
// insurance and the reason of the exemption of the whole sheet. A thin view
// over SaisieExoneration; only a complete "&Ok" writes the run's sheet.
#include "caresheet/Exoneration.h"

#include <QDialog>
#include <array>

class ChampSaisie;
class QLabel;
class QPushButton;
class QRadioButton;
struct ContexteExecution;
struct FeuilleSoins;

class M_FS_EXO : public QDialog {
    Q_OBJECT
public:
    explicit M_FS_EXO(ContexteExecution& ctx, QWidget* parent = nullptr);

    // "OptNatureAssur0" to "OptNatureAssur2", "OptNatureActe0" to
    // "OptNatureActe10".
    std::array<QRadioButton*, 3> OptNatureAssur{};
    std::array<QRadioButton*, kNbOptionsActe> OptNatureActe{};
    ChampSaisie *Date_Acc, *Date_at;
    ChampSaisie* Num_at;
    QLabel *labelDateAt, *labelNumAt;
    QPushButton *btBasculeAT, *exo_val, *Bouton_Annulation;

private:
    void lire();
    void afficher();
    void MAJZonesTexte();
    void btBasculeAT_Click();
    void exo_val_Click();

    ContexteExecution& m_ctx;
    FeuilleSoins& m_f;
    SaisieExoneration m_s;
    bool m_affichage = false;
};
