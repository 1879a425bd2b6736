#pragma once
// What the act and the overrun editors share: a catalogue row with two
// dated tariffs, edited over the boxes its opener set (TablesActes). The
// tariffs' frame and its rules, the code checked as it is left, Ok and
// Annuler at the foot, and what follows a validation.
#include "common/ui/FenetreActivee.h"

#include <functional>

class ChampSaisie;
class QGroupBox;
class QPushButton;
class QVBoxLayout;
struct ContexteExecution;
struct EtatTablesActes;
struct ResultatEditeur;
struct TarifsSaisis;

class EditeurTarifs : public FenetreActivee {
    Q_OBJECT
public:
    QGroupBox *Frame2, *Frame3;
    ChampSaisie *saisie_montant, *saisie_base, *DateApplication, *saisie_montant2, *saisie_base2;
    QPushButton* bouton_retour;

protected:
    EditeurTarifs(ContexteExecution& ctx, const QString& nom, const QString& titre, QWidget* parent);

    // The window's column, fixed to its content: the editor lays its own
    // part first.
    QVBoxLayout* colonne() const { return m_colonne; }
    // The tariffs' frame under its caption (the currency's name follows),
    // the second tariff's frame under its own, a base box's label given
    // with its shortcut (the second tariff's labels have none).
    void poserTarifs(const QString& titre, const QString& titreDate, const QString& libelleBase);
    // Ok, named `nomOk`, and Annuler at the foot; Ok runs `valider`, and
    // the tariffs' rules are set.
    QPushButton* poserBoutons(const char* nomOk);
    // Ok: the boxes read, checked and stored.
    virtual void valider() = 0;
    // Leaving the code box: in capitals; a code the opener's list already
    // has, when `creation` says a new row is entered, is refused with
    // `dejaPris` and the box emptied.
    void regleCode(ChampSaisie* code, const QString& dejaPris, std::function<bool()> creation);

    void afficherTarifs(const TarifsSaisis& t);
    void lireTarifs(TarifsSaisis& t) const;
    // After the validation: closed when stored, else the focus back to the
    // box the check named.
    void conclure(const ResultatEditeur& r);

    ContexteExecution& m_ctx;
    EtatTablesActes& m_etat;
    bool m_affichage = false; // the boxes being filled from the state

private:
    // Amounts filtered as typed, checked whole and written in the current
    // currency when left (a base left with its billed amount empty fills
    // it); a text that is no amount is refused and stays as it is; the date
    // read when left unless towards Annuler; nothing runs while the boxes
    // are being filled.
    void reglesTarifs();

    QVBoxLayout* m_colonne;
};
