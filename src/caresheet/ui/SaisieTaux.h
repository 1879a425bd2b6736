#pragma once
// "Saisie manuelle de taux ": the rate of one act typed by hand. A thin view
// over SaisieTauxManuel; the close box is the only way to abandon.
#include "caresheet/SaisieTauxManuel.h"
#include "common/ui/FenetreActivee.h"

class ChampSaisie;
class QPushButton;
struct ContexteExecution;

class SaisieTaux : public FenetreActivee {
    Q_OBJECT
public:
    SaisieTaux(ContexteExecution& ctx, SaisieTauxManuel& etat, QWidget* parent = nullptr);

    ChampSaisie* Text1;
    QPushButton* btTous;
    QPushButton* OKButton;

    // The close box, Escape and a script's cancel: the abandon question.
    void reject() override;

protected:
    void premiereActivation() override;

private:
    void valider(bool tous);

    ContexteExecution& m_ctx;
    SaisieTauxManuel& m_etat;
};
