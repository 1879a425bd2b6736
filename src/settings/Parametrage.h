#pragma once
// The professional's settings as the settings window M_VORARAP shows and
// edits them: what each control holds and the window's own state, the
// loading from PARAMETRES, the rules of the field handlers, and the checks
// and saving of Valider. The window is a view over Parametrage.
#include "settings/CentreSante.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

struct ContexteExecution;

// A check box: 0 unchecked, 1 checked, 2 grey (only from a stored "2").
using EtatCase = std::int16_t;

// One printer combo: the rows' labels and the setting each stores.
struct ComboImprimantes {
    QStringList libelles;
    QStringList reglages;
    int selection = -1;
};

// One practice-situation tab.
struct OngletParametrage {
    QString caption;     // "Situation &" and the number
    QString Sav_No;      // the number as text
    QString Label_Tempo; // the billing number as stored
    QStringList grille;  // the ten values
    bool grise = false;  // not the selected situation
};

inline constexpr int kOngletGALSS = 8;
inline constexpr int kOngletTeletransmission = 9;
inline constexpr int kOngletQuittance = 10;
inline constexpr int kOngletImpressions = 11;
inline constexpr int kOngletDivers = 12;
inline constexpr int kOngletCodes = 13;
inline constexpr int kOngletCentre = 14;

// The mail networks of the list, label and code, in list order.
struct Reseau {
    const char* libelle; // UTF-8
    std::int32_t code;
};
inline constexpr std::array<Reseau, 9> kReseaux = {{
    {"Réseau R.S.S.", 0},
    {"Réseau Wanadoo Santé", 4},
    {"Réseau Libéralis", 5},
    {"Réseau Internet standard", 2},
    {"Réseau SanteSurf", 7},
    {"Réseau Qualitrans-Télépharma", 9},
    {"Réseau Santeffi", 6},
    {"Réseau OCT Medsyn ", 10},
    {"Réseau Partenaires Atos", 3},
}};

struct Parametrage {
    // Header.
    QString tx_nom, Txad1, txad2, txville, txvil2;
    QString Type_Ident = QStringLiteral("N° National Identification\r\n");
    QString txident, Type_Carte;

    // "&Télétransmission".
    int fpComboReseau = -1; // row of kReseaux, -1 none
    QString Chemin_Fichier, etx_noemie, txlot, tx_fich, Delai, TypeEm, NoEmFichier, txtDelaiCHN;
    bool NoEmFichierVerrouille = false;
    bool TypeEmVerrouille = false;
    EtatCase AvisDelivrance = 0, TraceConnex = 0;

    // "&Quittance".
    QString EdTicketSFI, EdTicketSFM;

    // "&Impressions": combos 0 to 4 (61, 62, 63, 64, 80).
    std::array<ComboImprimantes, 5> fpCbListeImp;
    bool ImprimanteRecettesVisible = false;
    EtatCase ChkImprimerRSP = 0, ChkImprimeAllREF = 0, ChkMarquerPmts = 0;

    // "&GALSS".
    std::array<QString, 3> Ressource;
    QString PortLecteur, VitLecteur;
    bool VitesseVisible = true;
    bool BoutonGALSSActif = true;

    // "&Divers".
    int optDevise = 0; // 1 Euro
    bool optDeviseFrancActif = true, optDeviseEuroActif = true;
    int optEuro = 0; // 1 Euro complet
    bool optEuroActif = true;
    EtatCase ChkAgreeRATP = 0, ChkAgreeSNCF = 0, ChkAgreeMines = 0, Aff_Erreur = 0, ChkRefusTLA = 0;
    bool ChkRefusTLAActif = true;
    int OptListeSel = 0; // 1 Actes composés
    bool chkExpAsynch = false;
    QString txtDossierExport;

    // Card-terminal kind: 0 none, 1 ASCOM, 2 DASSAULT, -1 none chosen.
    int CbTypeLecteur = -1;

    // "Centre santé".
    QString txtCategorie, txtStatut, txtModetarif;
    EtatCase ChkBaptiserContexte = 0;
    CentreSante centre;

    // Practice situations and the tab shown first.
    QList<OngletParametrage> situations;
    int ongletSelectionne = kOngletGALSS;
    QString SituationE = QStringLiteral("Aucune situation d'exercice trouvée");
    QString Lab_PS_Fact = QStringLiteral(" ");
    QString Lab_NoPS;

    // The window's state.
    bool FenetreActivee = false;
    bool ErreurChargement = false;
    bool FichiersEnAttente = false;
    bool TypeLecteurCharge = false;
    std::int32_t ReseauInitial = 0;
    int MonnaieInitiale = 0;
    int DecalageOnglets = 0;
    std::int64_t MargeGaucheCerfa = 0, MargeHauteCerfa = 0, MargeBasseCerfa = 0; // hundredths of a cm
    bool ImprimerIdPSCerfa = false;
    bool CentreSanteActif = false;
    QString NoEmetteurSaisi;
    bool ListeNumFacChargee = false;
    bool ListeNumFacModifiee = false;
    bool EuroComplet = false;
};

// The whole loading of the window; rows missing with a default are created
// at once. ErreurChargement when PARAMETRES cannot be opened.
void ChargerParametrage(ContexteExecution& ctx, Parametrage& p);

// The first activation: false when the window must close. Warns when the
// reader server's GALSS.INI is absent or holds no channel.
bool PremiereActivationParametrage(ContexteExecution& ctx, Parametrage& p);

// The emitter type left: upper-cased and checked; sets the emitter number
// for "SI" (editable, the last number typed) or "TP"/"TE" (the billing
// number, locked). False after the refusal message.
bool TypeEmetteurQuitte(ContexteExecution& ctx, Parametrage& p);
// The emitter number left: written on 14 digits; false after the refusal
// message when it is no number.
bool NoEmetteurQuitte(ContexteExecution& ctx, Parametrage& p);
// The chaining delay is a number of seconds of at most three digits.
inline constexpr int kChiffresDelaiChainage = 3;
// The chaining delay's check: blank or digits; otherwise "Valeur du
// paramètre incorrecte" under the box's label, and false.
bool ControlerDelaiChainage(ContexteExecution& ctx, const QString& texte);
// The card-terminal kind chosen by the user.
void TypeLecteurChoisi(ContexteExecution& ctx, const Parametrage& p);
// The refusal of the portable-reader functions ticked.
void RefusTLACoche(ContexteExecution& ctx, const Parametrage& p);

// The payment modes with their receipt printing, one row each: code, TAB,
// label, TAB, "Oui" or "Non"; empty when the table cannot be read.
QStringList ModesReglementQuittance(ContexteExecution& ctx);
// The receipt printing of one payment mode switched and stored at once in
// the group base (Annuler does not undo it): the new state, true printed;
// nullopt, silently, when the mode or its table cannot be had.
std::optional<bool> BasculerEditionQuittance(ContexteExecution& ctx, const QString& code);

// A degraded-mode receipt or manual-mode form field left: its first letter,
// upper-cased, when it is O, N or D; otherwise the refusal message (its
// title by the field) and false, the text unchanged.
bool EditionModeQuitte(ContexteExecution& ctx, QString& texte, bool degrade);

// The payment-export frame, hidden by the loading. "Export autonome" ticked
// by the user without exp_vorna.exe beside the program: a warning.
void ExportAutonomeCoche(ContexteExecution& ctx, const Parametrage& p);
// "..." of the export folder: the folder chosen, as chosen (paths need no
// translation into a network name here); false when cancelled.
bool ChoisirDossierExport(ContexteExecution& ctx, Parametrage& p);
// The export folder left: a warning when it names nothing that exists.
void DossierExportQuitte(ContexteExecution& ctx, const Parametrage& p);

// The stored setting of the row chosen in a printer combo.
QString LireImprimanteChoisie(const Parametrage& p, int combo);

// How Valider ended; every refusal leaves the window open and stores nothing.
enum class IssueParametrage {
    Enregistree,         // everything stored: the window closes
    TypeEmetteurRefuse,  // the emitter type gets the focus back
    NoEmetteurRefuse,    // the emitter number gets the focus back
    DelaiChainageRefuse, // the chaining delay gets the focus back
    ReseauAbsent,        // the teletransmission tab comes forward
    Refusee,             // any other refusal, its message shown
};
// Valider: every check first, then one transaction for everything stored.
// `ongletReseau` brings the teletransmission tab forward before the box
// that says no network is chosen.
IssueParametrage ValiderParametrage(ContexteExecution& ctx, Parametrage& p,
                                    const std::function<void()>& ongletReseau = {});
