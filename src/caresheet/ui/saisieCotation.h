#pragma once
// The entry of a named cotation (designed caption "Saisie"). A thin view
// over SaisieCotationNommee; its public values are the engine's
// SaisieCotation.
#include "caresheet/SaisieCotationNommee.h"
#include "common/ui/FenetreActivee.h"

class ChampSaisie;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
struct ContexteExecution;

class saisieCotation : public FenetreActivee {
    Q_OBJECT
public:
    saisieCotation(ContexteExecution& ctx, SaisieCotation& saisie, QWidget* parent = nullptr);

    QLabel *lblNom, *lblCotation, *lblQualif, *lblMontant;
    ChampSaisie* txtNom;
    ChampSaisie* txtCotation;
    ChampSaisie* TxtMontantDepass;
    QComboBox* fpCbListeDepass;
    QPlainTextEdit* txtInfo;
    QFrame* Frame1;
    QPushButton *btDetails, *btVerifier, *OKButton, *CancelButton;

    // Shows or hides the help under the fields.
    void AfficherDetails(bool afficher);

protected:
    void premiereActivation() override;

private:
    void afficher();
    void lire();

    ContexteExecution& m_ctx;
    SaisieCotation& m_saisie;
    SaisieCotationNommee m_etat;
};
