#pragma once
// "Sélection d'un acte professionnel" and "Renseignements sur l'exécutant de
// l'acte": thin views over ChoixActe and SaisieExecutant.
#include "caresheet/SelectionActes.h"
#include "common/ui/FenetreActivee.h"

class ChampSaisie;
class ListeColonnes;
class ListeFeuilleVue;
class QLabel;
class QPushButton;
struct ContexteExecution;

class SaisieActe : public FenetreActivee {
    Q_OBJECT
public:
    SaisieActe(ContexteExecution& ctx, SelectionActe& selection, QWidget* parent = nullptr);

    QLabel* labelspec;
    ListeFeuilleVue* fpListe_Actes;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void premiereActivation() override;

private:
    ContexteExecution& m_ctx;
    SelectionActe& m_selection;
    ChoixActe m_etat;
};

class SaisieSousTraitant : public QDialog {
    Q_OBJECT
public:
    // The act's key letter, when given, follows the caption.
    SaisieSousTraitant(ContexteExecution& ctx, const QString& acte, const QString& sInfosSaisies,
                       QWidget* parent = nullptr);

    ChampSaisie* txtNumero;
    ListeColonnes* fpCbSpecialite;
    ListeColonnes* fpCbConvention;
    ListeColonnes* fpCbZoneTar;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // The performer typed; empty once closed without OK.
    QString sInfosSaisies() const { return m_etat.sInfosSaisies; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void afficher();
    void valider();

    ContexteExecution& m_ctx;
    SaisieExecutant m_etat;
    bool m_affichage = false;
};
