#pragma once
// "Traitement d'information comptable": what to do with a payment announced
// in an RSP return. A thin view over payments/AffectationRSP.h; the opener
// sets the inputs, shows it and reads the choice.
#include "common/ui/FenetreActivee.h"
#include "payments/AffectationRSP.h"

#include <QTableWidget>
#include <array>

class QRadioButton;
struct ContexteExecution;

// The candidates, whose selected rows a script sets ("0,2": rows from 0).
class ListeOperationsRSP : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QString lignes READ lignes WRITE choisirLignes USER true)
public:
    using QTableWidget::QTableWidget;
    QString lignes() const;
    void choisirLignes(const QString& lignes);
};

class AffecteRSP : public FenetreActivee {
    Q_OBJECT
public:
    explicit AffecteRSP(ContexteExecution& ctx, QWidget* parent = nullptr);

    EntreesRSP entrees;
    bool bValidation = false;
    std::int16_t iOptionChoisie = option_rsp::Aucune;
    QString sIdsFS;

protected:
    void premiereActivation() override;

private:
    void choisirOption(int option);
    void ok();

    ContexteExecution& m_ctx;
    ListeOperationsRSP* m_liste;
    std::array<QRadioButton*, 3> m_options{};
    QList<CandidatRSP> m_candidats;
};
