#pragma once
// The care sheet being entered: its act lines, the act being entered, the
// values of the sheet that the engine, the form, its dialogs and the
// validation share, and the travel allowances. One sheet per run, held by
// the run context; no widget here: where the old form's controls carried a
// value that the engine reads (the date of care shown), that value is a
// field and the window shows it.
//
// It lives with the tariff engine, the lowest layer that reads it; the
// care-sheet form, its dialogs and the validation above add what only they
// use.
//
// Its parts are in headers of their own: an act line (LigneActe.h), the act
// being entered (ActeSaisi.h), a list of the form (ListeFeuille.h), the travel
// allowances (Indemnites.h); what is done with the act lines is in
// LignesFeuille.h.
#include "foundation/Montant.h"
#include "identification/SituationsPS.h"
#include "tariff/ActeSaisi.h"
#include "tariff/Indemnites.h"
#include "tariff/LigneActe.h"
#include "tariff/ListeFeuille.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

struct FeuilleSoins {
    // Act lines: element 0 is a spare line, never an act; the acts are 1 to
    // NbActes while they are entered, 1 to NbLignesActes once the validation
    // has appended the travel allowances.
    std::int16_t NbActes = 0;
    std::int16_t NbLignesActes = 0;
    std::vector<::LigneActe> LigneActe = std::vector<::LigneActe>(1);
    ::ActeSaisi ActeSaisi;
    // True while the act-line dialog is open and after it closed without
    // its OK; false once the act was priced and added.
    bool ActeModifie = false;

    Montant TotalFSE;
    Montant TotalAMO;
    Montant TotalAMC;
    std::int16_t ModeTiersPayant = 1;  // 1 none, 2 AMO, 3 AMO and AMC, 4 AMC
    std::int16_t ModeSecurisation = 3; // 0 degraded, 1 without Vorara, 2 visit, 3 secured
    std::int16_t FlagAccidentTravail = 0;
    std::int16_t FlagAccidentDroitCommun = 0;
    std::int16_t FlagMaternite = 0;
    std::int16_t MonnaieFSE = 1; // 1 euro, 0 franc
    bool EuroPartiel = false;    // tariffs kept in francs, converted for a sheet in euros
    std::int16_t SpecialitePSFeuille = 0;
    // Convention code of the sheet's professional (first character, "0"
    // outside the convention) and tariff zone letter (last character).
    QString TexteContexteFSE;
    // For a dental professional, the latest act date of the sheet, at which
    // the prosthesis and conservative-care acts are priced.
    QDate DateTarif;

    // Travel allowances: element 0 of each kind holds the kind's code and its
    // tariff at the date of care; 1 to the count are the entries.
    std::vector<IndemniteDeplacement> LigneID = std::vector<IndemniteDeplacement>(1);
    std::int32_t NbLignesID = 0;
    std::vector<IndemniteKilometrique> LigneIK1 = std::vector<IndemniteKilometrique>(1);
    std::int32_t NbLignesIK1 = 0;
    std::vector<IndemniteKilometrique> LigneIK2 = std::vector<IndemniteKilometrique>(1);
    std::int32_t NbLignesIK2 = 0;
    std::vector<IndemniteKilometrique> LigneIK3 = std::vector<IndemniteKilometrique>(1);
    std::int32_t NbLignesIK3 = 0;

    // The date of care shown on the form: its text box "Date", or, once acts
    // are on several dates, the selected entry of the list "fpDate".
    QString Date;
    bool DateVisible = true;
    QStringList fpDate;
    bool fpDateVisible = false;
    int fpDateSelection = -1;

    // --- The sheet as the form loads it -------------------------------------
    // What the form's loading, the host's parameter file and the first
    // activation set, and what the dialogs, the engine and the validation
    // read afterwards. The reset values are those a sheet starts from.

    // The form itself.
    std::int16_t CodeChargement = 0; // load code: 0 loaded, else why the sheet is refused
    QString LibelleErreurChargement; // detail of load codes 98 and 99
    bool ActivationEffectuee = false;
    bool FermetureSansQuestion = false; // the sheet closes without the abandon question
    bool ValidationEnCours = false;
    bool QuestionSNCFPosee = false;
    QString DateDuJour; // "DD/MM/YYYY", taken when the sheet loads
    // The prescription date, set when the form loads (the sheet's date when
    // none was given), and whether the act entry leaves it unchecked. The
    // beneficiary (regime, quality, birth date) and the sheet's date are
    // below with what the validation reads.
    QString DatePrescription; // "DD/MM/YYYY"
    bool SansControlePrescription = false;

    // Approval numbers of the radiation equipment (list "radio"), one per
    // row of "APPAREILLAGE", filled when the form loads.
    QStringList radio;
    // The current travel flat-fee tariff, shown after an act dated on
    // another day than the date of care (box "rappel_ID").
    QString rappel_ID;

    // Amounts of the sheet and of the date of care shown, recomputed after
    // every change: travel flat fees and kilometric allowances of the whole
    // sheet, totals due.
    Montant TotalID;
    Montant TotalIK1;
    Montant TotalIK2;
    Montant TotalIK3;
    Montant TotalDuFeuille;
    Montant TotalDuDate;
    // What the form shows of them: the cotation texts and expense
    // qualifiers of the date of care, the RMO button, the fees of the sheet
    // and of the date ("#,##0.00"), the flat fee ticked for the date, the
    // kilometres of the date and the kilometric allowances of the sheet by
    // kind, the captions of the allowance-kind buttons, the on-site box and
    // the totals due.
    QString Cotation;
    QString txtDepassement;
    bool Bouton_RMO = false;
    QString Montant_reglement;
    QString Montant_reglement_Date;
    std::int16_t Forfait = 0;
    QString KM1;
    QString KM2;
    QString KM3;
    QString Total_km1;
    QString Total_km2;
    QString Total_km3;
    QString modif_forfait;
    std::array<QString, 3> modif_km;
    std::int16_t Code_LIEU = 0;
    QString DU;
    QString DU_Date;

    // --- What the validation reads to build the FSE's information groups,
    // loaded with the sheet (parameter file, practice situation, dialogs),
    // and what it leaves.
    std::int32_t NumeroFSE = 0;
    // The number was handed out for this sheet (reserved in the group base);
    // a sheet left without being stored gives it back.
    bool NumeroFSEReserve = false;
    QString CotationPrecodee;
    // Numbering of a portable reader's sheets: its prefix (0 to 999) and
    // whether new numbers take it.
    std::int32_t PrefixeNumeroFSE = 0;
    bool NumerotationPrefixee = true;
    std::int16_t TypeFSE = 0; // 0 real sheet, 2 test sheet

    // The professional of the sheet.
    QString SituationSelectionnee;
    ::SituationPS SituationPS;
    QString NumeroFacturationPS;
    bool CentreSanteParametre = false;
    QString NomPrenomPS;               // "Nom@Prenom"
    QString OptionImpressionQuittance; // "O", "N" or "D" (ask)
    QString OptionImpressionCerfa;     // "O", "N" or "D" (ask)
    std::int16_t ZoneIK = 0;           // kilometre zone of the situation
    // The key of the authority tariff ("ZoneTarifAutorite" on the form) is
    // TexteContexteFSE above: the conventional code and the zone letter.

    // The last Vorara card read (PARAMETRES 19 and 67) and the dates of the
    // rights reading the sheet is made from.
    QString DerniereLectureCarte;
    QString NumeroSerieCarteVorara;
    QString DateSoinsInitiale; // "DD/MM/YYYY"
    QDate DateExecutionLecture;
    QDate DateReferenceLecture;

    // The patient and the insured person given by the host.
    QString NumeroImmatriculation; // 13 characters and the 2-digit key
    QString NomPatient;
    QString PrenomPatient;
    QString NomCompletPatient;
    std::int32_t NumeroInterne = 0; // the host's number of the patient
    QString DateNaissancePatient;   // "DD/MM/YYYY"
    std::int16_t RangGemellaire = 0;
    std::int16_t QualiteBeneficiaire = 0;
    QString TypeIdentification; // "A" or "B"
    QString NomAssure;
    QString PrenomAssure;
    QString NumeroImmatriculationAssure;
    bool ContratMedecinReferent = false;
    std::int16_t TauxSpecifie = 0; // percent, 0 to 100

    // The compulsory insurer, the coverage and the questions it asks.
    QString CodeRegime;
    QString CodeRegimeAffiche; // the management code
    QString CodeCaisse;
    QString CodeCentre;
    QString CodeCouvertureSoins; // 5 digits
    bool QuestionALDAPoser = false;
    std::int16_t TypeQuestionCouverture = 0;
    bool SoinsALD = false;
    bool ReponseALD = false;
    bool ReponseRATP = false;
    bool ReponseSNCF = false;

    // Proof of rights.
    std::int16_t NaturePieceJustificative = 9; // 9: none given
    QString DatePieceJustificative;            // "DD/MM/YYYY"
    QString OriginePiece;
    QString IndicateurAlsaceMoselle = QStringLiteral("N");

    // The complementary insurer.
    bool TopMutualiste = false;
    bool OrganismeComplementaire = true;
    QString TypeTopMutualiste = QStringLiteral("M"); // "M" or "R"
    QString TypeContratAMC;
    QString NumeroAdherentAMC;
    QString NumeroAdherentAMCLu;
    QString NumeroAMC;
    QString AMCTexteSaisi; // the AMC number on 10 digits, empty when none
    QString ZoneLibreAMC1;
    QString ZoneLibreAMC2;
    std::int16_t RegleAMC = -1; // -1: none
    bool CMUComplementaireHorsCarte = false;
    std::int16_t AMCIndicateur1 = 0;
    std::int16_t AMCIndicateur2 = 0;
    bool DroitsAMCCarte = false;
    QString LigneDroitsAMC; // line 19 of the parameter file as read

    // Nature of insurance and exemptions (flags 0 or 1).
    QString DateAccidentTravail;
    QString NumeroAccidentTravail;
    QString DateMaternite;
    QString DateAccidentDroitCommun;
    std::int16_t FlagExoK50 = 0;
    std::int16_t FlagDepistageHIV = 0;
    std::int16_t FlagPrestationsExonerantes = 0;
    std::int16_t FlagPrematures = 0;
    std::int16_t FlagNourrissons = 0;
    std::int16_t FlagSterilite = 0;
    std::int16_t FlagRegimesSpeciaux = 0;
    std::int16_t FlagAssureExonere = 0;
    std::int16_t FlagFNS = 0;
    std::int16_t IndicateurExoneration7 = 0;
    // The nature the host or the visit's billing context gives, applied at
    // the end of the loading: 0 sickness, 1 work accident, 2 maternity.
    std::int16_t NatureAssuranceLue = 0;
    QString DateNatureLue; // "DD/MM/YYYY"
    QString NumeroATLu;

    // Dates of the sheet ("DD/MM/YYYY"). DatesSurPlace holds the dates of
    // the acts done at the practice, entries 1 to NbDatesSurPlace.
    QString DateElaboration;
    QString DatePrescriptionLue; // given by the host, empty when none
    QStringList DatesSurPlace = QStringList(1);
    std::int32_t NbDatesSurPlace = 0;
    std::int16_t MajListeDatesEnCours = 0;
    bool ProthesePresente = false;

    // The visit's billing context and its complementary rights period.
    bool ContexteVisiteCharge = false;
    QString TypeContexte; // "LC": a rights reading made at the practice

    // Payment mode and prescriber the host gives.
    QString CodeReglementHote;
    QString LibelleReglementHote;
    QString OptionReglement; // "BLOQUER" or "NOBOUTON"
    QString NoIdentifPrescripteurHote;
    QString NomPrescripteurHote;
    std::int32_t SpecialitePrescripteurHote = 0;

    // Currency: the checks made at the first activation.
    bool EuroObligatoireParam = false;
    bool EuroAutoriseParam = false;

    // Amounts shown for the date of care and for the sheet.
    Montant MontantIDDate;
    Montant MontantIK1Date;
    Montant MontantIK2Date;
    Montant MontantIK3Date;

    // --- What the form's controls show ---------------------------------------
    // Values other parts of the program read or write on the window are
    // fields here; the window shows them.
    QString Caption = QStringLiteral("Feuille de soins");
    // Heading lines 0 to 7 (6 unused): name, discipline, address, billing
    // number, test marking (5), conventional code and zones (7).
    std::array<QString, 8> Ent_feuille{};
    bool Lab_MedRefVisible = false;
    bool Bouton_IRISVisible = false;
    bool Bouton_ArretTravailVisible = false;
    bool Frame_PrescripteursVisible = false;
    bool ChkPrescripteurSalarieVisible = false;
    bool Bouton_Date_Origine_PrescriptionVisible = true;
    QString Bouton_Date_Origine_PrescriptionInfo = // its tool tip
        QStringLiteral("Modification de la date d'origine de la prescription");
    QString Ordonnance = QStringLiteral("Non"); // "Oui" / "Non"
    bool DateActive = true;                     // the date of care can be typed
    bool Accident_DC_OUI = false;
    bool Accident_DC_NON = false;
    QString Label18 = QStringLiteral("Montant (en francs) des honoraires");
    bool Bouton_tiersPayantActif = true;
    bool btChangeMonnaieVisible = true;
    bool btChangeMonnaieActif = true;
    // The selected row of "radio" (-1 none) and whether it is shown.
    int radioSelection = -1;
    bool radioVisible = true;
    ListeFeuille fpComboPrescripteurs;
    ListeFeuille fpListe_Actes;
    ListeFeuille fpListActesComposes = ListeFeuille{{}, -1, false};
    std::int16_t ChoixListeActes = 0; // 0 the acts, 1 the stored cotations
    ListeFeuille Liste_reglt;
    bool Frame_regltActif = true;
    bool mode_nouveauVisible = true;
    bool Mode_supprimerVisible = true;
    std::int32_t Liste_regltHauteur = 0; // twips; 0 as designed

    // --- What the validation reads besides, and what it leaves.
    // The reference date of the care: the prescription date, else the first
    // prior-agreement date, else the first act date (set by the validation).
    QDate DateReferenceSoins;
    bool PresenceIndicateurDT = false; // a line carries a tooth number
    // Values of the form's controls: "Prés. carnet méd.", "Prescripteur
    // salarié", the work stoppage's days and end date.
    bool CarnetMedical = false;
    bool ChkPrescripteurSalarie = false;
    bool chkEnvoiDiffere = false; // "Envoi différé": the FSE waits out of the lots
    bool chkActesEnSerie = false; // "Actes en série": the acts count as one series
    QString Arret1;
    QString Arret2;
    // Left by the group building: the compulsory insurer's recipient and
    // computing centre, and the buffer of groups handed to the formatting.
    QString CodeDestinataire;
    QString CodeCentreInformatique;
    QByteArray GroupesFSE;
    // Limits of the AMC rule left by the last AMC computation of a line.
    Montant PlafondAMC;
    Montant SeuilAMC;
    Montant FranchiseAMC;
    Montant ForfaitAMC;

    // --- What the validation's rules and rates read and write.
    // The exemption window's reasons, the long-term illness, the coverage
    // questions' answers, the zone IK and the AMC rule are above.
    // The sheet's exemption, settled by the validation rates: code "0" to
    // "9" and its rate ("100", "080", "" without exemption).
    QString CodeExonerationFSE = QStringLiteral("0");
    QString TauxExonerationFSE;
    bool ModeProthese = false; // dental professional with a prosthesis act
    // A rule problem of the AMC share was shown once for this sheet.
    bool ErreurAMCSignalee = false;
    // The AMC attestation question of the validation was asked in this run.
    bool QuestionAttestationAMCPosee = false;
    // The rate typed for situation 701 and applied to every act, plus 1 (0:
    // none); the last rate typed, offered at the next question of the run.
    std::int16_t TauxLiePersonne = 0;
    QString DernierTauxSaisi;

    // --- The act entry, the travel allowances and the side data.
    // A row of the act list was clicked (a quick-entry act then goes on the
    // sheet without the act-line dialog); the pre-coded cotation holds it
    // while it adds its acts.
    bool ActeChoisiDansListe = false;
    // Room (1) or outing allowed (2), or empty.
    QString Sortie;
    // The switch between the work stoppage and the prescriber panel: its
    // caption names the panel a click brings back.
    QString Bouton_ArretTravail = QStringLiteral("Arrêt de travail");
};

struct ContexteExecution;

// The care sheet of the run, created empty on first use.
FeuilleSoins& Feuille(ContexteExecution& ctx);
