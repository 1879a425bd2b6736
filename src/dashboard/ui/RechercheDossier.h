#pragma once
// "Recherche par date" (command RCH): the stored care sheets of one date,
// the previous or next date that has some, and the chosen row's dossier
// answered in B_RCH.REP. A thin view over dashboard/RechercheParDate.
#include "common/ui/ListeChoix.h"
#include "dashboard/RechercheParDate.h"
#include "platform/db/Moteur.h"

#include <QDialog>

class ChampSaisie;
class QLineEdit;
class QPushButton;
class QScrollBar;
struct ContexteExecution;

class RechercheDossier : public QDialog {
    Q_OBJECT
public:
    explicit RechercheDossier(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~RechercheDossier() override;

    ChampSaisie* txtDate;
    QScrollBar* VScroll1;
    QLineEdit* txtFichesTrouvees;
    ListeChoix* Liste;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void RemplirListeDossiers();
    void MAJ_BoutonOK();
    void VScroll1_Change(int valeur);
    void OKButton_Click();
    void done(int r) override;

private:
    ContexteExecution& m_ctx;
    db::Recordset m_fse;
    bool m_tableOuverte = false;
    bool m_reponseEcrite = false;
    bool m_majAscenseur = false;
    int m_derniereValeur = 16384;
    QString m_dateRecherche;
};
