#pragma once
// The card data of a run: every answer of the card services is decoded
// group by group into these records, which later steps of the same run
// read. Fields hold the group's bytes exactly as they came (no trimming, no
// conversion) and are numbered as the group numbers them, from 1; index 0
// is never used.
//
// Each group decoded starts its record afresh: a field that the group lacks
// is empty, never what an earlier group of the same number left there, so
// that nothing of one beneficiary or one situation leaks into the next.
#include "cards/DonneesMutuelle.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// Fields 1 to N of one group.
template <std::size_t N> struct ChampsNumerotes {
    static constexpr std::size_t kNbChamps = N;
    std::array<QByteArray, N + 1> Champ{};
};

// Group 1 "Titulaire carte PS": card type, identification type, national
// number, its key, civility, name, first name.
struct PorteurCPS : ChampsNumerotes<7> {};
// Group 2 "Situation PS", one per practice situation (field 1 is one byte,
// the situation's number by its code).
struct SituationCPS : ChampsNumerotes<21> {};
// Group 4 "Données assuré" of a full reading: registration kind, number,
// key, scheme, office, centre, management code.
struct IdentiteAssureCarte : ChampsNumerotes<7> {};
// Group 5 "Données bénéficiaire" of a full reading.
struct BeneficiaireLu : ChampsNumerotes<13> {};
struct GroupeFSE6 : ChampsNumerotes<1> {};
struct GroupeFSE7 : ChampsNumerotes<1> {};
struct GroupeLot10 : ChampsNumerotes<1> {};
struct GroupeLot11 : ChampsNumerotes<1> {};
struct GroupeLot13 : ChampsNumerotes<5> {};
struct GroupeFichier20 : ChampsNumerotes<1> {};
struct GroupeFichier21 : ChampsNumerotes<1> {};
struct GroupeARL31 : ChampsNumerotes<10> {};
// Group 40 "Données assuré" of a rights reading: card generation, card
// serial number, registration kind, number, key, scheme, office, centre,
// management code.
struct AssureCarte : ChampsNumerotes<9> {};
// Group 41 "Données bénéficiaire" of a rights reading. Field 10
// (DonneesAMCCarte) is the number of AMO periods; fields 11 to 60 are kept
// in ChampsSupplementairesDroits (entry n holds field n + 10).
struct BeneficiaireDroits : ChampsNumerotes<10> {
    static constexpr std::size_t kNbSupplementaires = 50;
    std::array<QByteArray, kNbSupplementaires + 1> ChampsSupplementairesDroits{};
    const QByteArray& DonneesAMCCarte() const { return Champ[10]; }
};
// Group 42, the billing context.
struct ContexteFacturation : ChampsNumerotes<7> {};
// Groups 60 to 63 of the configuration reading.
struct ConfigurationSSV {
    ChampsNumerotes<3> Entete;                         // group 60
    ChampsNumerotes<5> Lecteur;                        // group 61, fields 1 to 5
    std::array<QByteArray, 13> LogicielsLecteur{};     // group 61, fields 6 to 17
    ChampsNumerotes<4> Composants;                     // group 62, fields 1 to 4
    std::array<QByteArray, 100> TablesDestinataires{}; // group 62, fields 5 to 103
    ChampsNumerotes<4> GALSS;                          // group 63
};
struct GroupeTLA65 : ChampsNumerotes<6> {};
struct GroupeTLA66 : ChampsNumerotes<6> {};
struct GroupeTLA71 : ChampsNumerotes<4> {};
struct GroupeTLA72 : ChampsNumerotes<7> {};

// One row of the beneficiary table of a Vorara reading. Texts are decoded
// from the card's Windows-1252 bytes; periods 1 to 3 (or 5), index 0 unused.
struct LigneBeneficiaireCarte {
    QString Nom;
    QString NomPatronymique;
    QString Prenom;
    QString Adresse;
    std::int32_t DateNaissance = 0; // DDMMYYYY written as a number
    std::int16_t RangGemellaire = 0;
    std::int16_t Qualite = 0; // 0 is the insured himself
    QString NumeroAMC;
    QString DonneeAMC;
    QString CodeCouverture;
    QString DroitsAMC; // "O" or "N"
    std::array<QString, 4> DebutPeriodeAMO, FinPeriodeAMO;
    std::array<QString, 4> DebutPeriodeAMC, FinPeriodeAMC;
    std::array<QString, 6> DebutPeriodeDroits, FinPeriodeDroits, CodePeriodeDroits;
};

// The old table had rows 0 to 19 where the card format allows 20
// beneficiaries: rows 1 to 20 are kept here, and a reading never writes
// beyond them.
inline constexpr std::int16_t kNbMaxBeneficiaires = 20;

struct DonneesCartes {
    ::PorteurCPS PorteurCPS;
    ::SituationCPS SituationCPS;
    ::IdentiteAssureCarte IdentiteAssureCarte;
    ::BeneficiaireLu BeneficiaireLu;
    ::GroupeFSE6 GroupeFSE6;
    ::GroupeFSE7 GroupeFSE7;
    ::GroupeLot10 GroupeLot10;
    ::GroupeLot11 GroupeLot11;
    ::GroupeLot13 GroupeLot13;
    ::GroupeFichier20 GroupeFichier20;
    ::GroupeFichier21 GroupeFichier21;
    ::GroupeARL31 GroupeARL31;
    ::AssureCarte AssureCarte;
    ::BeneficiaireDroits BeneficiaireDroits;
    ::ContexteFacturation ContexteFacturation;
    ::ConfigurationSSV ConfigurationSSV;
    ::GroupeTLA65 GroupeTLA65;
    ::GroupeTLA66 GroupeTLA66;
    ::GroupeTLA71 GroupeTLA71;
    ::GroupeTLA72 GroupeTLA72;
    ::MutuelleCarte MutuelleCarte;

    // The beneficiaries of the last Vorara reading, rows 1 to NbBeneficiaires.
    std::array<LigneBeneficiaireCarte, kNbMaxBeneficiaires + 1> BeneficiaireCarte{};
    std::int16_t NbBeneficiaires = 0;
    std::int16_t NoBeneficiaire = 0;    // the row chosen for the answer
    std::int16_t TypeLectureVorara = 0; // 0 rights reading, 1 full reading
    QString DatesDerniereLecture;       // DDMMYYYY written twice
    // The complementary rights period in force at the card reading a visit
    // sheet is billed from (YYYYMMDD, empty for an open bound or none).
    QString DateDebutAMC;
    QString DateFinAMC;
};

// The card data of the run, created empty on first use.
struct ContexteExecution;
DonneesCartes& Cartes(ContexteExecution& ctx);

// Splits a group's data into fields and stores them in the group's record
// (groups of any other number store nothing). For a group 41 the AMC data
// block is read at once into MutuelleCarte.
void DecoderGroupe(DonneesCartes& donnees, int numero, const QByteArray& donneesGroupe);
