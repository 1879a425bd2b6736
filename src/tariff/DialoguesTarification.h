#pragma once
// The dialogs of the care sheet that the engine opens while it prices an
// act, checks it or reads a cotation: each takes its starting values and
// hands its answer back through a small record, as the old dialogs did
// through their public members. The windows themselves belong to the care
// sheet; the engine only sees this interface, so it never includes a widget
// header and tests answer the dialogs from a script.
#include "cards/TauxCouverture.h"
#include "tariff/FeuilleSoins.h"

#include <QString>
#include <cstdint>
#include <optional>

// Prior agreement: code ("0" no answer in time, "4" favourable, "5"
// urgency, "9" act not subject to agreement), request date "DD/MM/YYYY" or
// empty, identifier (digits, up to 15).
struct EntentePrealable {
    QString CodeEntentePrealable;
    QString DateEntentePrealable;
    QString IdEntentePrealable;
};

// Imaging complement of a technical forfait: discipline "035" or "753"
// (empty once the dialog was cancelled), installation date as typed,
// approval number.
struct ComplementPrestation {
    QString TypeAgrement;
    QString DateAgrement;
    QString NumeroAgrement;
};

// The act-selection dialog: the discipline whose acts it lists and the act
// to select; on OK the act chosen, its key letter and its label; cancelled,
// the three texts empty.
struct SelectionActe {
    std::int16_t iSpecialite = 0;
    QString sActe;
    QString sLettreCle;
    QString sLibelle;
};

// The dialog of a named cotation. On OK the trimmed name and cotation and
// the overrun ("E", "D", "F" or empty, then "=" and the amount "#0.00" when
// one was typed); cancelled, the three texts empty.
struct SaisieCotation {
    QString sTitreFenetre;
    bool bCotationSeule = false; // the name is not asked
    QString sNomCotation;        // at most 50 characters
    bool bBloquer = false;       // the name cannot be changed
    QString sValeurCotation;     // at most 250 characters
    QString sDepassement;
};

class DialoguesTarification {
public:
    virtual ~DialoguesTarification() = default;

    // "Entente préalable" for the act (a key letter), started from the
    // values; true on OK, the values then written back; false leaves them.
    virtual bool F_VIT_ENT(EntentePrealable& valeurs, const QString& sActeConcerne) = 0;
    // "Renseignements sur l'exécutant de l'acte" (the act appended to its
    // title when given), started from the performer text: the performer
    // text typed, or an empty text when cancelled.
    virtual QString SaisieSousTraitant(const QString& acteConcerne, const QString& sInfosSaisies) = 0;
    // "Complément de Prestation ", started from the values; on OK they are
    // written back, cancelled TypeAgrement becomes empty.
    virtual void F_VIT_DMT(ComplementPrestation& valeurs) = 0;
    // "Choix de l'appareillage de Radiation": the approval number of the
    // equipment chosen; nothing when cancelled.
    virtual std::optional<QString> F_VIT_Z() = 0;
    // "Sélection d'un acte professionnel".
    virtual void SaisieActe(SelectionActe& selection) = 0;
    // The dialog of a named cotation.
    virtual void saisieCotation(SaisieCotation& saisie) = 0;
    // "Tarification": completes the act being entered (ActeSaisi) and, on
    // its OK, prices it and adds its line; ActeModifie tells the opener
    // whether it did (false) or was closed without (true). Unless a window
    // answers: closed without.
    virtual void F_VIT_QT(FeuilleSoins& feuille) { feuille.ActeModifie = true; }
    // "Saisie manuelle de taux pour l'acte …": the rate typed on three
    // digits, and whether it goes to the following acts too; an empty text
    // when the entry was abandoned. Unless a window answers: abandoned.
    virtual QString SaisieTaux(const QString& propose, const QString& acte, bool& tousActes) {
        (void)propose;
        (void)acte;
        tousActes = false;
        return {};
    }
};

// The manual rate entry of the reimbursement rates, answered by the rate
// window of these dialogs.
inline DemandeTaux DemandeTauxDe(DialoguesTarification& fenetres) {
    return [&fenetres](const QString& propose, const QString& acte, bool& tousActes) {
        return fenetres.SaisieTaux(propose, acte, tousActes);
    };
}

// While the care sheet's dialogs are not there, each answers as if closed
// without its OK button.
class DialoguesTarificationAbsents : public DialoguesTarification {
public:
    bool F_VIT_ENT(EntentePrealable&, const QString&) override { return false; }
    QString SaisieSousTraitant(const QString&, const QString&) override { return {}; }
    void F_VIT_DMT(ComplementPrestation& valeurs) override { valeurs.TypeAgrement.clear(); }
    std::optional<QString> F_VIT_Z() override { return std::nullopt; }
    void SaisieActe(SelectionActe& selection) override {
        selection.sActe.clear();
        selection.sLettreCle.clear();
        selection.sLibelle.clear();
    }
    void saisieCotation(SaisieCotation& saisie) override {
        saisie.sNomCotation.clear();
        saisie.sValeurCotation.clear();
        saisie.sDepassement.clear();
    }
};
