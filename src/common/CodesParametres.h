#pragma once
// The codes of the PARAMETRES table (one row a setting of the professional
// or a value kept from one run to the next), named after what they hold.
// Every read and write names its code here: a bare number never reaches the
// accessors of common/Parametres.h. A subsystem that starts using a code not
// listed yet adds it here, with its meaning.
#include <cstdint>

enum class CodeParametre : std::int16_t {
    NumeroPS = 1,              // national identification number of the professional
    ReseauMessagerie = 2,      // transmission network; "1": take the type of code 27
    TypeCartePS = 3,           // card type of the professional (its label)
    TypeIdentificationPS = 4,  // identification type of the professional (its label)
    DesignationLecteur = 5,    // card reader, in parts separated by "@"
    SituationSelectionnee = 6, // logical number of the chosen practice situation, "0" none
    NomPS = 7,                 // civility, name and first name of the professional
    AdressePS1 = 8,
    AdressePS2 = 9,
    VillePS = 10,
    VillePS2 = 11,
    NomPrenomNormalises = 12, // name "@" first name of the professional, normalised
    DernierNumeroFichier = 14,
    DernierNumeroLot = 15,
    DerniereCarteVorara = 19, // record of the last Vorara card read, reset by the validation
    ExtensionFichiersNoemie = 22,
    CodeIndemniteDeplacement = 25,  // code of the travel flat fee ("ID" when empty)
    CodeIndemniteKilometrique = 26, // code of the first kilometre line ("IK" when empty)
    TypeTransmissionNormalise = 27, // used when code 2 holds "1"
    TypeEmetteurFichier = 30,
    NumeroEmetteurFichier = 31,
    DelaiReceptionART = 32, // days to wait for a kit lot's technical acknowledgement
    DossierPreparationFichiers = 33,
    AccusesReception = 34,
    QuittanceModeDegrade = 37, // "O", "N" or "D" (ask)
    TraceTransmission = 38,
    AfficherErreursSSV = 41,             // "1": show the card-services error codes
    NiveauFormatBases = 50,              // schema level of the bases
    EditionRapportTeletransmission = 51, // not 0: a transmission slip is printed for each file made
    BaseFermeeCorrectement = 52,         // "0" while a run uses the bases, "1" after its end
    CoordonneesLecteur = 53,             // reader channel "," PAD number
    TypeTerminalCarteBancaire = 55,
    MonnaieTarifs = 56, // 1 Euro, else Franc
    MedecinSNCF = 57,
    AgreeRATP = 58,
    NormaliserNoms = 59, // names in capitals without accents when not 0
    FichierAide = 60,
    ImprimanteQuittances = 61,
    ImprimanteBordereaux = 62,
    ImprimanteListes = 63,
    ImprimanteRecettes = 64,
    ListeActesInitiale = 65,
    PartenaireMines = 66,
    NumeroSerieCarteVorara = 67, // serial number of the last Vorara card read (empty after a full reading)
    LogicielComptable = 68,
    ConfirmerMarquagePaiements = 69, // ask before marking the payments printed on a remittance slip
    RepertoireExportVorna = 70,
    DatePaiementCarte = 72, // YYYYMMDD
    RepertoireExportAG2035 = 73,
    RepertoireExportCiel = 74,
    EuroPartiel = 75,
    ImpressionCerfaManuelle = 76,     // "O", "N" or "D" (ask)
    AvertissementFonctionDroits = 77, // date of the last warning that the reader lacks the rights function
    CodeTypeCartePS = 78,             // card type of the professional as the card codes it
    PeriodesParDefaut = 79,           // default period of each list window
    ImprimanteCerfa = 80,
    ImprimerIdentificationPS = 81, // "0": the care-sheet form leaves out the professional's identification
    MargesFeuilleDeSoins = 82,     // left, top, bottom margins of the form in cm, each followed by "|"
    ConserverCotationMontant = 83, // payment series: "1" new entries keep the last cotation and amount
    DelaiChainage = 85,            // seconds before the transmission starts by itself
    RepertoireExportDIA = 86,
    ProgrammationArchivage = 87,  // planned archiving date, then the day the user last said No
    ExportPaiementsAutonome = 88, // the payments are exported by the outside program
    QuestionFeuillePapier = 89,   // default button of the paper-sheet question: 0 Yes, 256 No
    ModeCentreSante = 90,         // not 0 for a health centre
    CategorieConventionnelle = 91,
    StatutJuridique = 92,
    ModeTarifaire = 93,
    // Range (three digits) then serial number of the last portable reader
    // accepted on the workstation ("012ABC").
    PlageSerieTLA = 94,
    TriTableauDeBord = 95, // sort key then order of the dashboard, two digits each ("0102")
    NumeroTLA = 96,        // number of the portable reader (0 to 999), the prefix of its care sheets' numbers
    ImprimerRSPNoemie = 98,
    CPEMetAJourContexte = 99, // reading a CPE card updates the billing context
    RepertoireExportCLM = 100,
    SansFonctionsTLA = 101,
    GarderTiretNoms = 102,          // normalised names keep "-"
    ConfirmationMontants = 103,     // 1: the amounts are shown for confirmation before formatting
    TiersPayantFeuillePapier = 113, // 1: a paper sheet's third-party mode cannot be changed
    NePasFiltrerEntites = 122,
};
