#pragma once
// The receipts side's state of one run: the receipts base's opening state,
// the pending receipt a payment window fills, the patient files changed in
// the run, the payment being entered and the last payment of each mode,
// the receipt being identified and the patient file of B_COMPTA.PAR. One
// instance in the run context (Recettes), created empty; a process serves
// one request, so nothing here is ever reset but what the operations reset.
#include "foundation/Montant.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>

struct ContexteExecution;

// The receipt a payment window is about to create (EnregistrerRecetteFS):
// its fields feed the FSOINS columns of the same names. Amounts are in the
// receipt's currency.
struct FeuilleSoinsPaiement {
    QString Dossier;
    QDate DateFS;
    ::Montant Honoraires;
    QString Cotation;
    QString NumFSE;
    ::Montant ResteDu;
    QString Nom;
    QString Prenom;
    QString DateNaiss;
    std::int16_t RangGem = 0;
    QString NumSS;
    QString InfosSupp;
    // Set when the five complement fields below are filled; the receipt that
    // uses them clears it, so a complement serves one receipt only.
    std::int16_t ComplementAssure = 0;
    QString NomAssure;
    bool CMU_Compl = false;
    QString Mutuelle;
    QString CoordCaisse;
    QByteArray GrpInfos; // the care sheet's information groups, as the card services give them
    bool HorsConvention = false;
};

// The payment confirmed in the payment window (ajout_pmt), read by
// SaisirPaiement once the window has closed. Mode -1: nothing confirmed.
struct PaiementSaisi {
    ::Montant ResteDu;
    ::Montant Montant;
    std::int16_t Monnaie = -1; // 1 Euro, 0 Franc
    std::int16_t Mode = -1;
    QString NomPayeur; // "|" and control characters already blanked by the window
    QString NumCheque;
    bool HorsPlace = false;
    bool CCP = false;
    QDate DatePmt;
    QString DateDiff; // deferred cashing date "DD/MM/YYYY", or empty
};

// What the payment window shows when SaisirPaiement opens it: its public
// variables, given their defaults by ChargerAjoutPmt (the window's load
// step) and then set by the opener. The window reads them when it is shown.
struct ChampsAjoutPmt {
    QString Caption = QStringLiteral("Ajout de paiement partiel");
    QDate DatePmt;
    bool BloquerDate = false;
    ::Montant Honoraires;
    ::Montant ResteDu;
    std::int16_t ModeReglement = -2;
    bool DebloquerModeRegl = false;
    bool bPartiel = true;
    ::Montant MontantPmt; // shown when 0 or more
    bool BloquerMnt = false;
    QString sNomPayeur;
    bool bMessIfCancel = false;
    QString sNumCHQ;
    bool bCCP = false;
    bool bHP = false;
    QString sDateDiff;
    std::int16_t iMonnaiePmt = -1;
    std::int16_t iModeFenetre = 0;
};

// The last payment entered in each of three modes, from which the next entry
// may start.
struct DernierPaiementCheque {
    QDate Date;
    QString NomPayeur;
    QString NumCheque;
    bool CCP = false;
    bool HorsPlace = false;
    QString DateDiff;
};
struct DernierPaiement {
    QDate Date;
    QString NomPayeur;
};

// The identification data of one receipt, moved between FSOINS and the
// receipt identification window (TransfererRecetteEdition).
struct RecetteEdition {
    QString Dossier; // empty when the receipt has none
    QDate DateFS;
    QString Libelle; // the patient's name and first name
    QString Cotation;
    ::Montant Montant;        // fees, in the receipt's currency
    std::int16_t Monnaie = 0; // 1 Euro, 0 Franc
    QString PayeurParDefaut;
    std::int16_t HorsConvention = 0; // 1 outside the convention
};

struct EtatRecettes {
    // 0 no opening tried yet, 1 open, -1 the last opening failed. Only
    // OuvrirBasePaiements writes it.
    std::int16_t BaseComptaOuverte = 0;
    FeuilleSoinsPaiement feuilleSoinsPaiement;
    // Patient files whose receipts or overpayment changed in the run, each on
    // five digits followed by ",".
    QString DossiersModifies;
    PaiementSaisi paiementSaisi;
    ChampsAjoutPmt ajoutPmt;
    // The payer chosen in the payer choice (Attribuer_Pmt); empty when none.
    QString NomPayeurChoisi;
    DernierPaiementCheque DernierPmtCheque;
    DernierPaiement DernierPmtCB;
    DernierPaiement DernierPmtEspeces;
    // Shared by the payment history and the receipt identification window.
    RecetteEdition recetteEdition;
    // The patient file read from B_COMPTA.PAR (LireParamsCompta).
    std::int32_t NumDossierPatient = 0;
    // Our own: the last export index given in this run, so that two calls
    // never give the same one even before the first is stored.
    std::int32_t DernierIndexVorna = 0;
    // Our own: the key of this run's rows in the work tables of the receipts
    // prints, made at its first use.
    QString CleEdition;
    // The export target of the run (PARAMETRES 68), set by InitExportCompta;
    // 0 until it has run.
    std::int16_t TypeExport = 0;
    // Our own: how long Vorna's command program may take over one line
    // before it is stopped and the line counted as refused.
    int DelaiCommandeVornaMs = 120000;
    // Our own: how long an export waits for another workstation to let go
    // of the accounting program's folder they share (one line of Vorna's
    // exchange, one append to another program's file) before it keeps its
    // lines for a later export.
    int AttenteDossierComptaMs = 30000;
    // 1 while the payment series window runs in transfer mode (a payment
    // by bank transfer); that window sets it back to 0 when it closes.
    std::int32_t SaisieVirement = 0;
    // Our own: an export whose file could not be completed now waits for
    // the next run, which completes it first; until then the run exports
    // nothing more, so that no line goes out twice.
    bool ExportSuspendu = false;
};

// The run's receipts state, created empty on first use.
EtatRecettes& Recettes(ContexteExecution& ctx);
