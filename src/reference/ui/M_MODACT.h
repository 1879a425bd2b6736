#pragma once
// "Gestion des codes actes": one act of the catalogue added or rewritten,
// or a night or holiday majoration in its reduced layout. A thin view over
// the editor's boxes that its opener set (TablesActes); Ok checks and
// stores, and the opener's hook puts the row into its list.
#include "common/ui/FenetreActivee.h"

class ChampSaisie;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ContexteExecution;
struct EtatTablesActes;

class M_MODACT : public FenetreActivee {
    Q_OBJECT
public:
    M_MODACT(ContexteExecution& ctx, QWidget* parent = nullptr);

    QLabel* Label1;
    ChampSaisie* saisie_acte;
    QLineEdit* TxtMajoration;
    QGroupBox *Frame1, *Frame2, *Frame3;
    QComboBox *Lettre_Clef_Code, *Liste_Acte, *Complement;
    ChampSaisie* saisie_libelle;
    QCheckBox *Saisie_Rapide, *Forcage_Specialite;
    ChampSaisie *saisie_montant, *saisie_base, *DateApplication, *saisie_montant2, *saisie_base2;
    QPushButton *bouton_validation, *bouton_retour;

protected:
    void premiereActivation() override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void afficher();
    void lire();
    void valider();

    ContexteExecution& m_ctx;
    EtatTablesActes& m_etat;
    bool m_affichage = false;
};
