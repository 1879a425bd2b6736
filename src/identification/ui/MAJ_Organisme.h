#pragma once
// Command CTD's window: one paying body of the compulsory insurance typed,
// then added to the dictionary or its stored row corrected.
#include "identification/OrganismesPayeurs.h"

#include <QDialog>

class ChampSaisie;
class QPushButton;
struct ContexteExecution;

class MAJ_Organisme : public QDialog {
    Q_OBJECT
public:
    explicit MAJ_Organisme(ContexteExecution& ctx, QWidget* parent = nullptr);

    ChampSaisie* CodeRegime;
    ChampSaisie* CodeCaisse;
    ChampSaisie* CodeCentre;
    ChampSaisie* NomCaisse;
    ChampSaisie* CodeDestinataire;
    ChampSaisie* CodeCentreInfo;
    QPushButton* bt_Ok;
    QPushButton* bt_Annuler;

    void bt_Ok_Click();

private:
    ContexteExecution& m_ctx;
};
