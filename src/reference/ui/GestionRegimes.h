#pragma once
// "Gestion des Codes Régimes" (command RGM) and its entry dialog "Saisie /
// Modification d'un Code Régime": the regimes of the dictionary listed,
// added, changed and deleted.
#include <QDialog>

class ChampSaisie;
class GrilleCodes;
class QPushButton;
struct ContexteExecution;

class GestionRegimes_Ajout : public QDialog {
    Q_OBJECT
public:
    // creation: a new regime; otherwise the regime whose code the box holds.
    GestionRegimes_Ajout(ContexteExecution& ctx, bool creation, QWidget* parent = nullptr);

    ChampSaisie *TxtCodeRegime, *txtLibelleRegime, *TxtTypeDestinataire;
    QPushButton *Bouton_Valider, *Bouton_Annuler;

private:
    void Bouton_Valider_Click();

    ContexteExecution& m_ctx;
    bool m_creation;
};

class GestionRegimes : public QDialog {
    Q_OBJECT
public:
    GestionRegimes(ContexteExecution& ctx, QWidget* parent = nullptr);

    GrilleCodes* Liste_REGIMES;
    QPushButton *Bouton_Ajout, *Bouton_Supp, *Bouton_Modif, *Bouton_Retour;

    void INIT_ListeCodeResgimes();

private:
    void saisie(bool creation);
    void Bouton_Supp_Click();

    ContexteExecution& m_ctx;
};
