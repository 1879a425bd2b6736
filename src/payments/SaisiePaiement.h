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
    QString LabelMonnaie; // btMonnaie's caption too
    bool btMonnaieVisible = false;
    std::int16_t MonnaieInitiale = 0;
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
// btMonnaie: every amount shown in the other currency.
void ChangerMonnaieAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
// APdate left (not towards the cancel button): the date read, with a notice
// when it is after today; a text that does not read gives the previous date.
void QuitterDateAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
// APpaiement left: a letter typed after the amount is honoured.
void QuitterMontantAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
// txtDateDifferee entered: the last day of the payment's month proposed when
// the box is blank and the payment is earlier. True when proposed.
bool ProposerDateDiffereeAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
// txtDateDifferee left (not towards the cancel button).
void QuitterDateDiffereeAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
// The field that takes the focus at the first activation.
enum class FocusAjoutPmt { Aucun, Montant, MontantSelectionne, Payeur, Cheque };
FocusAjoutPmt FocusInitialAjoutPmt(const EtatAjoutPmt& a, const ServicesAjoutPmt& s);
// The cheque zone shows.
bool ZoneChequeVisible(const EtatRecettes& recettes);
// OK: true when accepted (the dialog closes, PaiementSaisi complete).
bool ValiderAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
// Closing without OK: true when it closes (PaiementSaisi then reset).
bool AnnulerAjoutPmt(EtatAjoutPmt& a, const ServicesAjoutPmt& s);
