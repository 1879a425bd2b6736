#pragma once
// The request state: one record per run, filled by the entry point and the
// dispatcher, read everywhere. Created empty and never reset: a process
// serves one request and ends. The database handles live beside it in the
// run context.
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

struct EtatRequete {
    QString LigneCommande;
    bool ModeConsoleTest = false;
    QString RepWindows; // directories all end with "/"
    QString RepApplication;
    QString RepEchange;
    QString ParamLecteur;
    QString RepBaseGroupe;
    // Paths of the three bases. Kept as given (never upper-cased: Linux
    // names are case-sensitive); compare them with the canonical-path helper.
    QString CheminBaseLocale;
    QString CheminBaseGroupe;
    QString CheminBaseDico;
    QString CodeCommande;
    std::int16_t OptionCommande = 0;
    bool TraceActive = false;
    QString RepTrace;
    QString NomLogicielAppelant;
    QString VersionLogicielAppelant;
    QString InfoLogicielAppelant;
    QString NoAgrementLogiciel;
    bool ModeCentreSante = false;
    std::int16_t CodeErreurAppel = 0;
    std::int16_t SpecialitePS = 0;
    QString CategoriePS;
    QString LigneReponse;
    // Our own, for the exit code: the first line of the last answer file
    // written in this run (nullopt while none), and whether that write
    // reached the file. Only the answer writer sets them.
    std::optional<QString> StatutReponse;
    bool ReponseEcrite = false;
    // Our own: once the dispatcher has marked the bases open, the success
    // answers of the transmission and of the returns wait for the run's
    // last commit (the end step's): a run killed before it never tells the
    // host of work not committed. Path and text of each answer held.
    bool SuccesApresDerniereValidation = false;
    QList<std::pair<QString, QString>> ReponsesDifferees;
    bool BasesMarqueesOuvertes = false;
    // Our own: the in-use mark ("0" in PARAMETRES) of a care-sheet run, not
    // written yet; the commit that reserves the sheet's number writes it.
    bool MarqueOuvertureDifferee = false;
    std::int32_t ErreurMaintenanceBase = 0;
    // [0] payment-assignment option, [1] currency: 1 Euro, else Franc.
    std::array<std::int16_t, 2> MonnaieTarifs{0, 0};
    bool AfficherErreursSSV = false;
    std::int16_t TypeTransmissionParam = 0;
    std::int32_t TypeTransmission = 0;
    // The transmission session reached its network; read by the returns
    // processing that follows in the same run.
    bool TransmissionEnCours = false;
    // VORARA.INI [CNDA] Adr_CNDA is "OUI": every lot goes to the test
    // centre. Read once at start-up.
    bool ReroutageCNDA = false;
    // Seconds after which the transmission window presses Ok by itself
    // (CHN's chaining delay); 0 otherwise.
    std::int32_t DelaiDemarrageAuto = 0;
    // "|"-separated backups of the NOEMIE RSP files the session's returns
    // analysis kept (PARAMETRES 98), for the RSP slips printed by NOE.
    QString ListeFichiersARL;
    bool CommandeTraitee = false;
    // Receipts management (1: on); nothing in a run sets it yet.
    std::int16_t GestionRecettes = 0;
    bool CarteVoraraPresente = false;
    bool OptionDVBit0 = false;
    bool OptionDVBit1 = false;
    QString DateReferenceDroits; // DD/MM/YYYY
    bool AfficherOngletIdent = false;
    // The card holder's secret code: wiped after use, never written out.
    QString CodePorteurCPS;
};
