#pragma once
// The list of secured lots never acknowledged, with the decision for each
// (logic in lots/Reemission). "&Ok" applies the decisions; "&Annuler"
// writes nothing.
#include "lots/Reemission.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
struct ContexteExecution;

class F_VIT_REE : public QDialog {
    Q_OBJECT
public:
    F_VIT_REE(ContexteExecution& ctx, QList<LotNonAcquitte> lots, QWidget* parent = nullptr);

    QTableWidget* fpRetrait;
    QLabel* Label_Total;
    QLabel* Label_AEmettre;
    QLabel* Label_Supp;
    QLabel* Label_Deja;
    QLabel* Label4;
    QPushButton* Validation;
    QPushButton* Bouton_Annulation;
    QPushButton* Bouton_Emettre;
    QPushButton* Bouton_Supp;
    QPushButton* Bouton_RienFaire;

    void Compte_Liste();
    // The decision of the selected row; a lot already re-emitted keeps its own.
    void decider(DecisionReemission d);
    // The row event: the decision moves on, E to S to R to E.
    void suivante(int ligne);
    void Validation_Click();
    const QList<DecisionReemission>& decisions() const { return m_decisions; }

private:
    ContexteExecution& m_ctx;
    QList<LotNonAcquitte> m_lots;
    QList<DecisionReemission> m_decisions;
};

// The search's lots offered for re-emission, after the question: the
// returns processing calls it after a transmission session.
void ProposerReemissionLots(ContexteExecution& ctx, const QList<LotNonAcquitte>& lots, std::int32_t nbJours);
