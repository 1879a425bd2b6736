#pragma once
// The care sheet's dialogs that the tariff engine and the rates open, as
// real windows: registered in the engine's state when the care-sheet window
// is registered, so that pricing an act shows them.
#include "tariff/DialoguesTarification.h"

struct ContexteExecution;

class FenetresTarification : public DialoguesTarification {
public:
    explicit FenetresTarification(ContexteExecution& ctx) : m_ctx(ctx) {}

    bool F_VIT_ENT(EntentePrealable& valeurs, const QString& sActeConcerne) override;
    QString SaisieSousTraitant(const QString& acteConcerne, const QString& sInfosSaisies) override;
    void F_VIT_DMT(ComplementPrestation& valeurs) override;
    std::optional<QString> F_VIT_Z() override;
    void SaisieActe(SelectionActe& selection) override;
    void saisieCotation(SaisieCotation& saisie) override;
    void F_VIT_QT(FeuilleSoins& feuille) override;
    QString SaisieTaux(const QString& propose, const QString& acte, bool& tousActes) override;

private:
    ContexteExecution& m_ctx;
};

// Puts the windows in the run's engine state.
void EnregistrerFenetresTarification(ContexteExecution& ctx);
