#pragma once
// What the portable-reader window (command TLA) shows and keeps while it is
// open: the professional, the reader identified, the lists of care sheets
// and the state of the tabs and buttons. The logic (GestionTLA.h) fills it;
// the window only shows it.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace tla {

// Colours in the old order &H00BBGGRR&: the window turns them into its own.
using Couleur = std::uint32_t;
inline constexpr Couleur kCouleurDefaut = 0xFFFFFFFF;       // the list's own colour
inline constexpr Couleur kCouleurOK = 0x00FFC0FF;           // light violet: taken
inline constexpr Couleur kCouleurErreur = 0x00C0FFFF;       // light yellow: in error
inline constexpr Couleur kCouleurNonSecurisee = 0x00FFFFC0; // light cyan: not returned
inline constexpr Couleur kCouleurLignePS = 0x00FFFF82;      // the professional's own counters

// One row of a list: its cells, first column first, and its background.
struct LigneListe {
    QStringList cellules;
    Couleur couleur = kCouleurDefaut;
};
using Liste = QList<LigneListe>;

// Columns of the care-sheet lists.
inline constexpr int kColNoFSE = 5;

// Group 65 of the reader's identification, then the professional lines of
// its groups 66 (entries 1 to the announced count, index 0 unused).
struct IdentiteLecteur {
    std::array<QString, 7> Champ65{};
    QStringList TabNoPS, TabClePS, TabNbBeneficiaires, TabNbFSETLA, TabNbFSEPdT, TabNbFSEPdTSecurisees;
};

// An unloading check box.
struct CaseDechargement {
    QString libelleBase;
    QString libelle;
    bool actif = false;
    bool coche = false;
};

struct EtatTLA {
    bool ActivationFaite = false;
    // The window closes (a refusal, or the user left).
    bool fermee = false;

    // The professional (LectureParametres).
    QString NumFacturationPS;
    std::int32_t NoSituationPS = 0;
    QString NomPSTLA;
    QString SpecialitePSTLA;
    QString Identif0, Identif1, Identif2;

    // The reader's counters for this professional (InitTLA).
    std::int32_t CompteurBeneficiaires = 0;
    std::int32_t CompteurFSEPdT = 0;
    std::int32_t CompteurFSETLA = 0;
    IdentiteLecteur identite;

    // Identification tab.
    bool identificationVisible = false;
    QString NoSerie, CdCharges, PlageNoFSE, VersionLogiciel, FonctionaliteTLA;
    Liste ListeCompteurs;
    bool listeCompteursVisible = false;

    // The tabs "Identification ", "Chargement FSE", "Déchargement FSE et
    // Bénéficiaires", "Chargement Application", and the unloading tabs
    // "Déchargement", "Vidage Bénéficiaires", "Vidage FSE (Poste de
    // Travail)", "Vidage FSE TLA".
    int Onglets = 0;
    std::array<bool, 4> ongletActif{true, true, true, true};
    int OngletDechargement = 0;
    std::array<bool, 4> ongletDechargementVisible{true, false, false, false};
    QString libelleAnnuler = QStringLiteral("&Annuler");

    // Loading tab: the workstation care sheets waiting for the reader.
    Liste fpListeFSE;
    bool CmdSuppressionFSEpdt = false;
    bool BoutonChargementFSE = false;

    // Unloading tab.
    std::array<CaseDechargement, 3> cases{};
    bool BoutonDechargement = true;
    Liste fpListeBenDecharges;
    Liste fpListeFSE_PDT_Dechargees;
    std::int32_t NB_FSE_OK = 0, NB_FSE_NonSecurisees = 0, NB_FSE_Erreur = 0;
    Liste fpListeFSE_TLA;
    std::int32_t NB_FSE_TLA_OK = 0, NB_FSE_TLA_Erreur = 0;
    bool CmdEditionPapier = false;
    bool CmdSuppressionFSE_Erreur = false;

    // Application download tab.
    QString Version; // path of the file to download
    bool monoApplication = false;
    bool button_Chargement = true;
    bool PanelChargement = false;

    // The answer lines appended by this run (B_TLA.REP is deleted at
    // activation, so they are the whole file).
    QStringList lignesReponse;
};

} // namespace tla
