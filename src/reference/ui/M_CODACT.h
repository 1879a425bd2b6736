#pragma once
// "Gestion des codes actes", the window of command ACT: the act catalogue,
// the expense qualifiers with their tariffs in force today, and the night
// and holiday majorations. It opens the act and overrun editors and deletes
// acts itself; the editors refresh its lists through its hooks.
#include <QDialog>

class GrilleCodes;
class QLineEdit;
class QPushButton;
struct ContexteExecution;
struct EtatTablesActes;

class M_CODACT : public QDialog {
    Q_OBJECT
public:
    M_CODACT(ContexteExecution& ctx, QWidget* parent = nullptr);
    ~M_CODACT() override;

    GrilleCodes *fpListe_Actes, *fpListe_suppl;
    QPushButton *Nouveau, *Supprimer, *Modifier;
    QPushButton *Supp_nouveau, *Supp_modifier, *Supp_supprimer;
    QLineEdit *MAJ_N, *MAJ_F;
    QPushButton *ModifNuit, *ModifFerie;
    QPushButton* Bouton_Quitter;

private:
    void selectionActes();
    void selectionDepassements();
    // The editor's hooks on this window's lists, set before each opening.
    void brancher();
    void nouvelActe();
    void modifierActe();
    void supprimerActe();
    void modifierMajoration(const QString& code, const QString& titreEchec);
    void nouveauDepassement();
    void modifierDepassement();
    void supprimerDepassement();

    ContexteExecution& m_ctx;
    EtatTablesActes& m_etat;
};
