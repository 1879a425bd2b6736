#pragma once
// "Paramétrage des transactions Carte Bancaire": the terminal server's
// settings of [CB] in VORARA.INI (workstation and operator numbers, debit
// tickets, ticket printer and font), with a sample ticket printed from the
// values on screen. The link reads them again before each request.
#include "cardpayment/ParamsCB.h"

#include <QDialog>
#include <array>

struct ContexteExecution;
class ChampSaisie;
class ListeColonnes;
class QRadioButton;
class QPushButton;

class Params_CB : public QDialog {
    Q_OBJECT
public:
    explicit Params_CB(ContexteExecution& ctx, QWidget* parent = nullptr);

private:
    void afficher();
    void relire();
    void changerPolice();
    void tester();
    void valider();

    ContexteExecution& m_ctx;
    ParamsCB m_params;
    ChampSaisie* txtPoste;
    ChampSaisie* txtOperateur;
    std::array<QRadioButton*, 4> optImprimTicket{};
    ListeColonnes* fpCbListeImp;
    QPushButton* btTest;
    ChampSaisie* txtPolice;
    ChampSaisie* txtTaillePolice;
    QPushButton* btChangerPolice;
};
