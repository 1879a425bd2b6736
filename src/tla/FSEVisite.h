#pragma once
// A care sheet made on the portable reader, once the card services have
// translated it back into information groups: read into a visit record
// (LireFSETraduite), its kept group buffer prepared with the organism and
// professional groups rebuilt (PreparerGroupeInfo), then stored as a visit
// care sheet (MemoriseFSEVisite): its FSE and EditionFacture rows through
// the care-sheet storage, and its invoice text for the host
// (B_TLATLA.FAC), handed over once the caller's transaction is committed.
#include "foundation/Montant.h"
#include "platform/db/Erreur.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct ContexteExecution;
struct RemiseHote;
namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

namespace tla {

// The host file of the sheets made on the reader and stored.
inline const QString kFichierFacturesTLA = QStringLiteral("B_TLATLA.FAC");

// A line handed to the host from the reader's data: one line of at most
// this length.
inline constexpr qsizetype kLongueurLigneHote = 255;

// Acts 1 to 99 of a sheet; index 0 is never written by a sheet.
inline constexpr int kActesMaxi = 99;

struct ActeVisite {
    QString DateActe; // DD/MM/YYYY
    std::int32_t Valeur03 = 0;
    QString CodeActe;
    QString Complement;
    Montant Montant06;
    QString QualificatifDepense;
    std::int64_t Coefficient100 = 0; // the coefficient times 100
    std::int32_t Quantite = 0;
    std::int32_t Valeur10 = 0;
    Montant Montant11, Montant12;
    std::int32_t Taux = 0;
    Montant Montant14, Montant15;
    QString Appareillage, RMO;
    std::int32_t Exoneration = 0;
    QString TexteDMT, TexteEP, DentTraitee, Executant;
};

struct FSEVisite {
    QByteArray Regroupement;
    QString NoFacture;
    QString DateFSE; // YYYYMMDD as given, empty when no date
    QString NoPS;
    std::int32_t Specialite = 0;
    QString NoImmatriculation;
    QString DateNaissance;
    std::int32_t RangGemellaire = 0;
    QString CodeCouverture;
    QString NoPrescripteur;
    QString DatePrescription;
    std::int32_t SpecialitePrescripteur = 0;
    std::int32_t NbJoursArret = 0;
    QString DateFinArret;
    QString CodeRegime, CodeCaisse, CodeCentre, CodeDestinataire, CodeCentreInfo;
    QString NoMutuelle;
    std::int32_t ModeTiersPayant = 0;
    std::int32_t ModeMonnaie = 0;
    std::int32_t NatureAssurance = 0;
    QString DateNature;
    QString NoAccidentTravail;
    bool SoinsALD = false;
    Montant MontantTotal, MontantAMO, MontantAMC;
    std::int32_t NbActes = 0;
    std::array<ActeVisite, kActesMaxi + 1> Actes{};

    // Derived.
    std::int32_t EuroPaiement = 0;
    std::int32_t EuroActes = 0;
    std::int32_t ModeFSE = 0;
    bool IsCmu = false;
    QString PremiereDateActe;
    QString Cotation;
    QString NomBeneficiaire, PrenomBeneficiaire;
};

// The outcome of one sheet, as FACT_TLA_ERRONEES keeps a refused one.
struct InfosFSETLA {
    QString NoFacture;
    QString NomBeneficiaire;
    QString PrenomBeneficiaire;
    QString NoImmatriculation;
    QString Honoraires;
    std::int32_t EtatFse = 0;
    QByteArray GroupeInfo;
    bool IsCmu = false;
    QString NoMutuelle;
    QString CoordCaisse;
    QString DateFSE; // DD/MM/YYYY
    QString Cotation;
    // Why a sheet stayed on the reader (not stored), for the host's answer.
    QString Raison;
};

// EtatFse of a sheet. kEtatNonTraduite is our own: the card services could
// not translate the sheet, kept whole (its group 72) so that nothing made on
// the reader is lost.
inline constexpr std::int32_t kEtatStockee = 1;
inline constexpr std::int32_t kEtatSansChamp = 0;
inline constexpr std::int32_t kEtatDoublon = -1;
inline constexpr std::int32_t kEtatNonEcrite = -2;
inline constexpr std::int32_t kEtatOrganismeForce = -3;
inline constexpr std::int32_t kEtatNonTraduite = -4;
// Our own: handed over by an earlier unloading, then deleted from the base;
// the user chose to take it off the reader.
inline constexpr std::int32_t kEtatRetiree = -5;

// The practice situations read in one unloading, by billing number: each
// sheet takes the situation of its own professional.
struct SituationsVisite {
    struct Situation {
        bool lue = false;
        std::int32_t CodeConventionnel = 0, CodeSpecialite = 0, CodeZoneTarifaire = 0, CodeZoneIK = 0;
        QString CodeAgrement1, CodeAgrement2, CodeAgrement3;
    };
    QMap<QString, Situation> parNumero;
};

// Reads the translated buffer; nullopt when it holds no field.
std::optional<FSEVisite> LireFSETraduite(ContexteExecution& ctx, const QByteArray& fseTraduite,
                                         const QString& organismeForce);

// The buffer kept with the sheet: the translation without its first group,
// groups 1310 and (when the professional's situation matches) 1120 rebuilt.
QByteArray PreparerGroupeInfo(ContexteExecution& ctx, const QByteArray& fseTraduite, const FSEVisite& fse,
                              SituationsVisite& situations);

// The invoice text of a stored sheet, ended by "*FINFAC" and CR LF.
QString FactureVisite(ContexteExecution& ctx, const FSEVisite& fse);

inline const QString kTitreVidageTLA = QStringLiteral("Problème pendant le Vidage des FSE TLA");
inline const QString kTitreVidagePdT = QStringLiteral("Problème pendant le Vidage des FSE Pdt");
inline const QString kRaisonFSEAbsente = QStringLiteral("sécurisée dans le TLA mais absente de la base");

// The question about a sheet secured on the reader whose rows the base no
// longer holds: true when the user takes it off the reader; No, the
// default, or a dismissed box keeps it there. The caller traces a release
// (TraceFSERetiree).
bool RetirerFSEAbsenteDuTLA(dialogues::Dialogues& ihm, const QString& numero, const QString& titre);
QString TraceFSERetiree(const QString& numero);

// The user's answers about the unloaded sheets, asked before the write
// transaction: a sheet found inside it in a state it was not asked about
// stays on the reader, to be asked at the next unloading.
struct ReponsesDechargement {
    // Reader sheets handed over and absent from the base, by their secured
    // invoice's print: true when taken off the reader.
    QHash<QString, bool> retraits;
    // Workstation sheets, by number: taken off the reader (absent from the
    // base), or brought up to date (secured and unloaded already).
    QHash<QString, bool> retraitsPdT;
    QHash<QString, bool> misesAJourPdT;
};

// Asks about a reader sheet (its number and secured invoice as the reader
// gave them) when it was handed over and its rows are gone from the base.
db::Erreur QuestionFSEVisite(const db::Base& groupe, dialogues::Dialogues& ihm, const QByteArray& numero,
                             const QByteArray& fseB2, ReponsesDechargement& reponses);

// Stores one translated sheet inside the caller's transaction; true when
// its FSE row was written. `resultat` tells the outcome; the invoice text
// goes to `remise` (not again for the same sheet unloaded anew, already
// stored and handed over).
bool MemoriseFSEVisite(ContexteExecution& ctx, const QByteArray& fseTraduite, const QByteArray& fseB2,
                       const ReponsesDechargement& reponses, InfosFSETLA& resultat,
                       const QString& organismeForce, SituationsVisite& situations, RemiseHote& remise);

} // namespace tla

namespace tla {

// The erroneous reader sheet (FACT_TLA_ERRONEES) of the professional of
// that billing number; false when there is none.
bool LireFSEErronee(ContexteExecution& ctx, const QString& numeroPS, const QString& noFSE,
                    InfosFSETLA& infos);

// Prints a reader sheet the storage refused: 5 the care-sheet form, 18 the
// information sheet. Nothing when it holds no groups; a sheet the services
// could not translate is not printed (its message says so).
void ImprimerFSEVisite(ContexteExecution& ctx, const InfosFSETLA& infos, std::int16_t typeEtat);

} // namespace tla
