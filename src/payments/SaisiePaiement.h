#pragma once
// The payment entry dialog (ajout_pmt): what it shows from the public
// variables its opener set (SaisirPaiement, in the receipts state), the
// change of mode, and the checks of OK and of a cancel, which leave the
// payment entered in PaiementSaisi.
#include "common/DeclarationsEtat.h"
#include "foundation/Montant.h"

#include <QString>
#include <cstdint>

struct EtatRecettes;

// The dialog's fields as typed, and its private state.
struct EtatAjoutPmt {
    QString APdate;
    QString APhonoraires;
    QString APaRegler;
    QString APpaiement;
    bool APpaiementActif = true;
    QString APpayeur;
    bool APpayeurActif = true;
    QString NumCheque;
    bool ChkCCP = false;
    bool ChkHorsPlace = false;
    QString txtDateDifferee;
    QString Label5 = QStringLiteral("Reste dû :");
    QString LabelMonnaie;
    bool cadreModesActif = true;
    bool gratuitVisible = true;
    QString libelleOption4 = QStringLiteral("Virement");
    bool bOptionTP = false;
    Montant MontantMemorise;
    bool bValide = false;
};

struct ServicesAjoutPmt {
    EtatRecettes& recettes;
    const EtatRequete& requete;
    const Horloge& horloge;
    dialogues::Dialogues& ihm;
};

// The first activation: the fields from the public variables.
void ActiverAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
// An option of the mode frame chosen (0 to 4).
void ChoisirModeAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s, std::int16_t option);
// The cheque zone shows.
bool ZoneChequeVisible(const EtatRecettes& recettes);
// OK: true when accepted (the dialog closes, PaiementSaisi complete).
bool ValiderAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
// Closing without OK: true when it closes (PaiementSaisi then reset).
bool AnnulerAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
