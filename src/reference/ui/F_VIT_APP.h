#pragma once
// "Gestion de l'appareillage de radiations ionisantes": the practice's
// radiation apparatus listed, added, modified and deleted. Command APP.
#include <QDialog>

class ChampSaisie;
class GrilleCodes;
class QGroupBox;
class QPushButton;
struct ContexteExecution;

class F_VIT_APP : public QDialog {
    Q_OBJECT
public:
    F_VIT_APP(ContexteExecution& ctx, QWidget* parent = nullptr);

    GrilleCodes* fpListe;
    QPushButton *Bouton_Ajout, *Bouton_Modif, *Bouton_Suppr, *Bouton_Quitter;
    QGroupBox* Frame_App;
    ChampSaisie *DescriptifApp, *NoAgrement;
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
    int m_ligne = -1; // the line worked on; -1 while a new apparatus is entered
};
