#pragma once
// "Sélection de la situation du bénéficiaire": the situation codes of the
// beneficiary's regime with their label and ALD rate; OK hands back the
// chosen row.
#include "common/ui/FenetreActivee.h"
#include "identification/CodesSituation.h"

class ListeColonnes;
class QPushButton;

namespace dialogues {
class Dialogues;
}

class LibelleDroits : public FenetreActivee {
    Q_OBJECT
public:
    // The state was loaded (ChargerLibelleDroits) and its preselection set.
    LibelleDroits(LibelleDroitsEtat& etat, dialogues::Dialogues& ihm, QWidget* parent = nullptr);

    ListeColonnes* fpCbListe;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void OKButton_Click();
    void done(int r) override;

protected:
    void premiereActivation() override;

private:
    LibelleDroitsEtat& m_etat;
    dialogues::Dialogues& m_ihm;
    bool m_valide = false;
};
