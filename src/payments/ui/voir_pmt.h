#pragma once
// "Détail des Paiements": the payments of one element with their links,
// some of which may be taken back; a thin view over DetailPaiements.h. The
// opener sets sData and sDataLiens, shows it, and reads the results when
// bValidation is true.
#include "common/ui/FenetreActivee.h"
#include "payments/DetailPaiements.h"

class ListePmts;
class QPushButton;

class voir_pmt : public FenetreActivee {
    Q_OBJECT
public:
    explicit voir_pmt(QWidget* parent = nullptr);

    QString sData;
    QString sDataLiens;
    QString sLiensSupp;
    ::Montant dTotalPmt;
    bool bValidation = false;

protected:
    void premiereActivation() override;

private:
    ListePmts* m_liste;
    QPushButton* m_suppr;
    QList<LigneDetailPmt> m_lignes;
};
