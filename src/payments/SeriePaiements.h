#pragma once
// A series of manual receipts typed one after the other, each with the
// payment received for it or the amount left unpaid (the window
// SerieDePmts): the host's B_FAC.PAR that pre-fills the first entry, the
// entry zone with its checks, the list of entries and the storing of the
// whole series.
//
// The series is stored as one transaction: every receipt, act and payment
// of it, or none. Its journal lines and the answer B_FAC.REP are handed
// over to the host once it is committed (common/RemiseHote.h), so a run
// killed at any point leaves the base and the journal agreeing, and never
// a success answer for a series that is not in the base.
//
// In transfer mode (SaisieVirement 1) one payment by bank transfer is
// typed: B_FAC.PAR and the failure answer are left alone, option 3 is a
// transfer instead of a third-party payment and there is no unpaid option.
#include "foundation/Montant.h"
#include "tariff/ActesAutorises.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class Horloge;
struct ServicesRecettes;

// One manual receipt with its single payment, as typed.
struct RecettePaiement {
    QString Dossier; // empty, or five digits
    QDate DatePmt;
    QString Libelle; // label of the payment or the patient's name, at most 60 characters
    QString Cotation;
    ::Montant Montant;
    std::int16_t Monnaie = 0; // 0 Franc, 1 Euro
    QString NomPayeur;
    QString NumCheque;
    QDate DateDifferee; // null: none
    bool CCP = false;
    bool HorsPlace = false;
    std::int16_t ModeRegl = -1; // option index (option_serie); -1 none
    std::int16_t HorsConvention = 0;
};

// The payment options of the entry zone.
namespace option_serie {
inline constexpr std::int16_t Aucune = -1;
inline constexpr std::int16_t Cheque = 0;
inline constexpr std::int16_t CarteBancaire = 1;
inline constexpr std::int16_t Especes = 2;
inline constexpr std::int16_t TiersPayant = 3; // a transfer in transfer mode
inline constexpr std::int16_t Impaye = 4;
} // namespace option_serie

// The payment mode stored for an option; -1 for the unpaid option, which
// stores no payment.
std::int16_t ModeStockeSerie(std::int16_t option, bool virement);

// B_FAC.PAR: the patient's name, patient file, cotation and payment mode of
// the first entry, one per line, each the text before ";".
inline const QString kFichierParamsFAC = QStringLiteral("B_FAC.PAR");
inline const QString kFichierReponseFAC = QStringLiteral("B_FAC.REP");
// Longest name and cotation taken from B_FAC.PAR: the label's and the
// receipt's cotation column's lengths.
inline constexpr int kLongueurMaxNomFAC = 60;
inline constexpr int kLongueurMaxCotationFAC = 100;
struct ParamsFAC {
    QString NomPatientFAC;
    QString DossierFAC; // empty or five digits
    QString CotationFAC;
    std::int16_t ModeFAC = option_serie::Cheque;
};
// Read only as a regular file of at most 16 MB; a missing or refused file
// leaves every value empty and the cheque option (false).
bool LireParamsFAC(const QString& chemin, ParamsFAC& params);

// The entry zone as the window shows it: texts as typed.
struct ZoneSaisiePmt {
    QString txtDossier;
    QString txtDate;
    QString txtLibelle;
    QString fpcbCotation;
    QString txtMontant;
    std::int16_t cbMonnaie = 1; // 0 Franc, 1 Euro
    QString fpCbPayeurs;
    QString txtNumCheque;
    QString txtDateDifferee;
    bool ChkCCP = false;
    bool ChkHorsPlace = false;
    bool chkConvention = false;
};

struct EtatSerieDePmts {
    bool virement = false; // the window's mode, taken from SaisieVirement at opening
    bool bValidationOk = false;
    // The commit of "&Valider" the bases could not settle: the series may
    // be stored. The window closes without storing it again.
    QString issueIncertaine;
    QList<RecettePaiement> Pmts; // entry i at Pmts[i - 1]
    std::int32_t PmtEnCours = 0; // from 1
    std::int16_t ModeReglEnCours = option_serie::Aucune;
    QDate DateDefaut;
    QDate DateDuJour; // the run's date, each payment's first default
    QString DerniereCotation;
    ::Montant DernierMontant;
    ParamsFAC fac;
    bool PremierPmt = true;
    bool chkConserver = true;
    bool monnaieModifiable = true;  // only before the Euro became the one currency
    std::int16_t monnaieSaisie = 1; // new entries' currency: the run's (1 Euro, 0 Franc)
    std::vector<ActeAutorise> actes;
    QStringList centresPayeurs;
    ZoneSaisiePmt zone;

    std::int32_t NbPmts() const { return static_cast<std::int32_t>(Pmts.size()); }
};

inline const QString kTitrePaiementEnCours = QStringLiteral("Paiement en cours");

// The opening: in series mode the failure answer and B_FAC.PAR; the export
// target; the allowed acts (`chargerActes`); the paying centres; the state
// of "Conserver…"; entry 1 made and shown.
void OuvrirSerieDePmts(EtatSerieDePmts& e, const ServicesRecettes& s,
                       const std::function<void(std::vector<ActeAutorise>&)>& chargerActes);

// The tariff of an act code at a date (DD/MM/YYYY); 0 for a code not allowed.
Montant GetTarifActe(const EtatSerieDePmts& e, const QString& date, const QString& code);

void InitialiserPmt(EtatSerieDePmts& e, std::int32_t i);
void NouveauPmt(EtatSerieDePmts& e);
// Entry i into the zone, its option ticked.
void AfficherPmt(EtatSerieDePmts& e, std::int32_t i);
// The first message of the checks, empty when the zone is valid; the dates
// accepted are written back as DD/MM/YYYY.
QString ControlerSaisiePmt(EtatSerieDePmts& e, const Horloge& horloge);
// The zone into entry i; a field that cannot be read keeps its value.
void MemoriserPmt(EtatSerieDePmts& e, std::int32_t i);
// The checks, their message shown; else the zone into the current entry.
bool EnregistrerPmtEnCours(EtatSerieDePmts& e, const ServicesRecettes& s);
void SupprimerPmtEnCours(EtatSerieDePmts& e);

// The list's rows: label, date, amount, index ("Ind").
QList<QStringList> LignesListePmts(const EtatSerieDePmts& e);
inline constexpr int kColonneInd = 3;

// "A&jouter" or "Mettre à &jour", and whether the button is enabled.
QString LibelleBoutonNouveau(const EtatSerieDePmts& e);
bool BoutonNouveauActif(EtatSerieDePmts& e, const Horloge& horloge);

// The field rules on leaving a box.
void DossierQuitte(EtatSerieDePmts& e);
// An accepted date becomes the date of the entries added next.
void DateQuittee(EtatSerieDePmts& e);
void LibelleQuitte(EtatSerieDePmts& e);
void MontantQuitte(EtatSerieDePmts& e);
void CotationQuittee(EtatSerieDePmts& e, const Horloge& horloge);
void OptionChoisie(EtatSerieDePmts& e, std::int16_t option);

// "A&jouter": the entry stored and a new one shown; false when the zone
// failed its checks (message shown).
bool AjouterPmt(EtatSerieDePmts& e, const ServicesRecettes& s);
// "&Supprimer", after its question.
void SupprimerPmt(EtatSerieDePmts& e, const ServicesRecettes& s);
// Another row chosen in the list (its "Ind" value): false when the entry
// shown must stay (its message shown).
bool ChoisirPmt(EtatSerieDePmts& e, const ServicesRecettes& s, std::int32_t ind);

// A close asked without validation: true when the window closes. The
// transfer flag goes back to 0 only with the close, so a refused close
// leaves the window in transfer mode with its flag.
bool FermerSerieDePmts(EtatSerieDePmts& e, const ServicesRecettes& s);

// "&Valider": the series stored, its journal and B_FAC.REP handed over
// after the commit, the journal exported. True when stored (the window
// closes). A commit left in doubt: false, `issueIncertaine` set, B_FAC.REP
// saying the doubt (ERR3043), nothing handed over; the window closes.
bool ValiderSerieDePmts(EtatSerieDePmts& e, const ServicesRecettes& s);
