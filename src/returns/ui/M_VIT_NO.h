#pragma once
// The window of NOE, "Gestion des Retours de Télétransmission NOEMIE": the
// summary of what the load settled, then the browsing of the rejected lots
// (logic in returns/RetoursNOE).
#include "returns/RetoursNOE.h"

#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
struct ContexteExecution;

class M_VIT_NO : public QDialog {
    Q_OBJECT
public:
    explicit M_VIT_NO(ContexteExecution& ctx, QWidget* parent = nullptr);

    retours::RetoursNOE& logique() { return m_noe; }

    QFrame* Frame1;
    QLabel* message;
    QListWidget* CompteRenduARL;
    QListWidget* MessagesIllisibles;
    QPushButton* button_ok;
    QPushButton* button_annuler;
    QTableWidget* Liste_Rejet;
    QTableWidget* Liste_Facture;
    QPushButton* Bouton_Precedent;
    QPushButton* Bouton_Traitement;
    QPushButton* Bouton_Suivant;
    QPushButton* Bouton_TraitementManuelLOT;
    QPushButton* Bouton_Reedition_Quittance;
    QPushButton* Bouton_Suppression_Facture;
    QPushButton* Bouton_Retraitement_Lot;

    // The load; false when the window is not to be shown.
    bool Form_Load();
    // The first activation after a load: the steps that follow a reception.
    void Form_Activate();
    void afficher();

    void Button_ok_Click();
    void button_annuler_Click();
    void Bouton_Precedent_Click();
    void Bouton_Suivant_Click();
    void Bouton_Traitement_Click();
    void Bouton_TraitementManuelLOT_Click();
    void Bouton_Reedition_Quittance_Click();
    void Bouton_Retraitement_Lot_Click();
    void Liste_Facture_DblClick();

protected:
    void reject() override;

private:
    int ligneFacture() const;
    // After a validation: the load and the activation again, in this same
    // window (never a window opened inside another).
    void recharger();

    ContexteExecution& m_ctx;
    retours::RetoursNOE m_noe;
};

// Handler of NOE (and of the XMD chain's NOE): failure answer first, the
// load, the activation, then the window; its answer once it is left,
// whichever way.
std::int32_t CommandeRetoursNOE(ContexteExecution& ctx);
