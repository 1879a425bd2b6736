#pragma once
// "Gestion des codes actes": one act of the catalogue added or rewritten,
// or a night or holiday majoration in its reduced layout. A thin view over
// the editor's boxes that its opener set (TablesActes); Ok checks and
// stores, and the opener's hook puts the row into its list.
#include "reference/ui/EditeurTarifs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class M_MODACT : public EditeurTarifs {
    Q_OBJECT
public:
    M_MODACT(ContexteExecution& ctx, QWidget* parent = nullptr);

    QLabel* Label1;
    ChampSaisie* saisie_acte;
    QLineEdit* TxtMajoration;
    QGroupBox* Frame1;
    QComboBox *Lettre_Clef_Code, *Liste_Acte, *Complement;
    ChampSaisie* saisie_libelle;
    QCheckBox *Saisie_Rapide, *Forcage_Specialite;
    QPushButton* bouton_validation;

protected:
    void premiereActivation() override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void afficher();
    void lire();
    void valider() override;
};
