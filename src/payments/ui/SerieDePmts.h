#pragma once
// "Saisie de paiements": a series of manual receipts with their payments,
// typed one after the other and stored together on "&Valider"; in transfer
// mode (SaisieVirement 1) one payment by bank transfer. A thin view over
// payments/SeriePaiements.h: the window copies its boxes into the entry
// zone, calls the rule, and shows the zone again.
#include "common/ui/FenetreActivee.h"
#include "payments/SeriePaiements.h"

#include <QComboBox>
#include <QTableWidget>
#include <array>

class ChampSaisie;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct ContexteExecution;

// The cotation's combo: what a script types is left at once, as a person
// typing then moving on would.
class ComboSaisie : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString saisie READ currentText WRITE saisir USER true)
public:
    explicit ComboSaisie(QWidget* parent);
    void saisir(const QString& texte);
signals:
    void sortie();
};

// The entries typed; a script chooses a row by its number from 0.
class ListePmtsSaisis : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QString lignes READ lignes WRITE choisirLignes USER true)
public:
    using QTableWidget::QTableWidget;
    QString lignes() const;
    void choisirLignes(const QString& lignes);
};

class SerieDePmts : public FenetreActivee {
    Q_OBJECT
public:
    // Reads SaisieVirement for its mode and, in series mode, B_FAC.PAR.
    explicit SerieDePmts(ContexteExecution& ctx, QWidget* parent = nullptr);

    bool bValidationOk() const { return m_e.bValidationOk; }
    const EtatSerieDePmts& etat() const { return m_e; }

    ChampSaisie* txtDate;
    ChampSaisie* txtLibelle;
    ComboSaisie* fpcbCotation;
    ChampSaisie* txtDossier;
    ChampSaisie* txtMontant;
    QComboBox* cbMonnaie;
    QLabel* Label6;
    QComboBox* fpCbPayeurs;
    QCheckBox* chkConvention;
    std::array<QRadioButton*, 5> OptModeRegl{};
    QGroupBox* Frame1;
    ChampSaisie* txtNumCheque;
    QCheckBox* ChkCCP;
    QCheckBox* ChkHorsPlace;
    ChampSaisie* txtDateDifferee;
    QLabel* Label9;
    ListePmtsSaisis* fpListePmts;
    QCheckBox* chkConserver;
    QPushButton* btNouveau;
    QPushButton* btSupprimer;
    QPushButton* btValider;
    QPushButton* btAnnuler;

public slots:
    void reject() override;

protected:
    void premiereActivation() override;

private:
    ServicesRecettes services() const;
    // The boxes into the entry zone, and back.
    void versZone();
    void depuisZone();
    void MettreAJourBoutons();
    void RemplirListePmts();
    int SelectionnerPmt(int iNum);
    void optionCliquee(int option);
    void ligneChoisie();
    void ajouter();
    void supprimer();
    void valider();

    ContexteExecution& m_ctx;
    EtatSerieDePmts m_e;
    bool m_affichage = false;        // the window itself fills its boxes
    bool m_selectionEnCours = false; // the window itself selects a row
};
