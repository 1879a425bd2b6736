/*
 * Declares a settings window and the table it uses to switch receipt printing. The window owns a
 * Parametrage by value and shows it through a tab widget, one private builder per tab. It exposes
 * the widgets as public pointers, so other code can reach a field directly, while the settings
 * themselves are readable outside only through a const reference.
 */
#pragma once
// "Paramètres de la Fonction SESAM/VORARA": the professional's settings,
// opened by PAR and by MED after the set-up without card. A view over
// Parametrage (settings/Parametrage.h), which loads, checks and stores.
#include "common/ui/FenetreActivee.h"
#include "settings/Parametrage.h"

#include <QTableWidget>
#include <array>

// Forward declarations are enough here because these types appear only as pointers or references.
// Parametrage is held by value and so needs its full header.
struct ContexteExecution;
class ChampSaisie;
class GrilleCodes;
class ListeColonnes;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The payment modes, whose receipt printing a double-click switches. A
// script double-clicks rows by their code ("03", several separated by ";").
class ListeModesReglement : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QString doubleClics READ doubleClics WRITE doubleCliquer USER true)
public:
    using QTableWidget::QTableWidget;
    // Getter of the doubleClics property. USER true marks it as the one property Qt treats as the
    // widget's editable value, so generic code can find it without knowing its name.
    QString doubleClics() const { return m_clics; }
    void doubleCliquer(const QString& codes);

private:
    QString m_clics;
};

class M_VORARAP : public FenetreActivee {
    Q_OBJECT
public:
    explicit M_VORARAP(ContexteExecution& ctx, QWidget* parent = nullptr);

    // Refers to the window's own member, so it must not be kept longer than the window.
    const Parametrage& parametrage() const { return m_p; }

    // Header.
    QLineEdit *tx_nom, *Txad1, *txad2, *txville, *txvil2, *txident;
    QLabel *Type_Ident, *Type_Carte;
    QTabWidget* Onglet_PAR;
    // The braces start the arrays at null. The plain pointers around them have no initialiser and
    // hold nothing usable until they are assigned.
    std::array<QTableWidget*, 8> Grille{};
    // "&GALSS".
    std::array<QLineEdit*, 3> Ressource{};
    QLineEdit *PortLecteur, *VitLecteur;
    QLabel* TextVitesse;
    QPushButton* BoutonGALSS;
    // "&Télétransmission".
    QComboBox* fpComboReseau;
    QLineEdit *Chemin_Fichier, *etx_noemie, *txlot, *tx_fich, *Delai;
    ChampSaisie *TypeEm, *NoEmFichier, *txtDelaiCHN;
    QCheckBox *AvisDelivrance, *TraceConnex;
    // "&Quittance".
    ListeModesReglement* Liste_Regl;
    ChampSaisie *EdTicketSFI, *EdTicketSFM;
    // "&Impressions".
    std::array<QComboBox*, 5> fpCbListeImp{};
    QLabel* LabelRecettes;
    QPushButton* btParamCerfa;
    QCheckBox *ChkImprimerRSP, *ChkImprimeAllREF, *ChkMarquerPmts;
    // "&Divers".
    std::array<QRadioButton*, 2> optDevise{}, optEuro{}, OptListeSel{};
    QCheckBox *ChkAgreeRATP, *ChkAgreeSNCF, *ChkAgreeMines, *Aff_Erreur, *ChkRefusTLA;
    QWidget* FrameExport;
    QComboBox* CbExport;
    QCheckBox* chkExpAsynch;
    ChampSaisie* txtDossierExport;
    QPushButton* btChangeDossier;
    // Card-terminal kind.
    QComboBox* CbTypeLecteur;
    // "Centre santé".
    ChampSaisie *txtCategorie, *txtStatut, *txtModetarif;
    QCheckBox* ChkBaptiserContexte;
    GrilleCodes* fpListNumFac;
    QPushButton *btNouveau, *btSupprimer;
    ListeColonnes *fpCbSpecialite, *fpCbConvention, *fpCbZoneTar, *fpCbIK;
    // Footer.
    QLabel *SituationE, *Lab_PS_Fact;
    QPushButton *Bouton_Valider, *Bouton_Annuler;

protected:
    void premiereActivation() override;

private:
    QWidget* ongletGALSS();
    QWidget* ongletTeletransmission();
    QWidget* ongletQuittance();
    QWidget* ongletImpressions();
    QWidget* ongletDivers();
    QWidget* ongletCodes();
    QWidget* ongletCentre();
    void afficher();
    void afficherEmetteur();
    void afficherCentre();
    void Liste_Regl_DblClick();
    void relever();
    void BoutonGALSS_Click();
    void btParamCerfa_Click();
    void Bouton_Valider_Click();

    // Held by reference, so the context must outlive the window.
    ContexteExecution& m_ctx;
    Parametrage m_p;
    bool m_affichage = false;
};
