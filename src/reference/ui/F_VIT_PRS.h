#pragma once
// "Gestion des médecins prescripteurs": the prescribers listed, added,
// modified and deleted. Command GPR, and the care sheet's prescriber button.
#include <QDialog>

class ChampSaisie;
class GrilleCodes;
class ListeColonnes;
class QGroupBox;
class QPushButton;
struct ContexteExecution;

class F_VIT_PRS : public QDialog {
    Q_OBJECT
public:
    F_VIT_PRS(ContexteExecution& ctx, QWidget* parent = nullptr);

    GrilleCodes* fpListe;
    QPushButton *Bouton_Ajout, *Bouton_Modif, *Bouton_Suppr, *Bouton_Quitter;
    QGroupBox* Frame_App;
    ChampSaisie *NoIdentif, *NomPrescripteur;
    ListeColonnes* fpComboSpe;
    QPushButton *Bouton_oK, *Bouton_Annul;

    void Remplir_App();

private:
    void entree(const QString& titre);
    void Bouton_Modif_Click();
    void Bouton_oK_Click();
    void Bouton_Suppr_Click();
    void Bouton_Annul_Click();

    ContexteExecution& m_ctx;
    QWidget* m_vueListe;
    int m_ligne = -1; // the recorded row; -1 while a new prescriber is entered
};
