#pragma once
// The maintenance window of the regional public holidays (command FER) and
// its entry dialog. Thin views over the holiday logic: the rules live in
// common/JoursFeries.
#include "common/JoursFeries.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
struct ContexteExecution;

// Entry of one regional holiday: "Saisie d'un Jour Ferié spécifique".
class F_VIT_AF : public QDialog {
    Q_OBJECT
public:
    F_VIT_AF(ContexteExecution& ctx, TableJoursFeries& table, QWidget* parent = nullptr);

    QLineEdit* Date_JF;
    QLineEdit* Lib_JF;
    QPushButton* Bouton_Valider;
    QPushButton* Bouton_Annuler;

public slots:
    void Bouton_Valider_Click();
    // The date field has lost the focus to the given widget.
    void Date_JF_LostFocus(QWidget* vers);
    // A key pressed in the date field, with the shift state 1 Shift, 2 Ctrl,
    // 4 Alt. True when the key moved the date.
    bool Date_JF_KeyDown(int touche, int majuscule);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    ContexteExecution& m_ctx;
    TableJoursFeries& m_table;
};

// "Gestion des jours fériés spécifiques à votre région".
class F_VIT_FE : public QDialog {
    Q_OBJECT
public:
    F_VIT_FE(ContexteExecution& ctx, TableJoursFeries& table, QWidget* parent = nullptr);

    QTreeWidget* Liste_JF;
    QPushButton* Bouton_Ajout;
    QPushButton* Bouton_Supp;
    QPushButton* Bouton_Retour;

public slots:
    // Empties the list and fills it again from the table.
    void INIT_JF();
    void Bouton_Ajout_Click();
    void Bouton_Supp_Click();

private:
    ContexteExecution& m_ctx;
    TableJoursFeries& m_table;
};

// The FER window over the table of the run's group base, shown modally.
void AfficherJoursFeries(ContexteExecution& ctx);
