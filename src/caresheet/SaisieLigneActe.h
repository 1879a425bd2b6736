#pragma once
// The completion of one act before it joins the care sheet ("Tarification"):
// dates, quantity, coefficient and divisor, night or holiday complement,
// expense qualifier with its overrun or the act's total, an exemption for
// this act, the radiology majorations, the tooth, the prior agreement and
// the performer. The window's fields and what each of its events does; OK
// writes everything back into the act being entered and hands it to the
// pricing, which adds the line.
#include "tariff/FeuilleSoins.h"

#include <QString>
#include <array>
#include <cstdint>

class Horloge;
struct EtatTarification;
struct ServicesTarification;
namespace dialogues {
class Dialogues;
}

struct SaisieLigneActe {
    static inline const QString kTitre = QStringLiteral("Tarification");

    QString Caption = kTitre;
    QString CadreActe = QStringLiteral("A&cte"); // caption of the act frame
    QString dateE;
    QString TxtDateFinTT;
    bool finTraitementVisible = false; // orthodontic acts of a dental professional
    QString Lettre_Acte;
    bool btChangeActeActif = true;
    QString tarif_qte;
    QString tarif_coef;
    ListeFeuille fpCbMajoration; // "Tarif Normal", "Majoration Nuit", "Majoration Férié"
    bool fpCbMajorationActif = true;
    ListeFeuille fpCbQualifDep; // label, code, default amount
    QString LblCodeQualif;
    QString TxtDepass;
    bool TxtDepassActif = true;
    QString txtTotalDepense;
    bool totalAffiche = false; // the total box shown in place of the overrun
    bool MAJ_MntDepassActif = false;
    bool montantsGris = false;
    ListeFeuille fpCbExoActe; // label, code
    bool radioVisible = false;
    std::array<QString, 3> Maj_RadioLibelle = {
        QStringLiteral("20% Enf - 5 Ans"), QStringLiteral("40% Comparatif"), QStringLiteral("20% Ss Platre")};
    std::array<bool, 3> Maj_Radio{};
    bool denteVisible = false;
    bool denteALaPlaceDeRadio = false; // the tooth frame takes the radiology frame's place
    QString txtNumDent;
    bool chkEntente = false;
    bool ChkSousTraitant = false;
    bool ChkSousTraitantActif = false;
    // Twips: top of the buttons and height of the window; 0 as designed.
    int hautBoutons = 0;
    int hauteur = 0;

    // The window's own state.
    QString donneesEntente;   // prior agreement being edited
    QString donneesExecutant; // performer being edited
    std::int16_t specialiteExecutant = 0;
    bool acteChange = false;

    // The window loaded from the act being entered; ActeModifie becomes
    // true until OK succeeds.
    void Charger(FeuilleSoins& feuille, const ServicesTarification& services);
    void ChoisirMajoration(const ActeSaisi& acte, int ligne);
    void ChoisirQualificatif(int ligne);
    void Basculer() { totalAffiche = !totalAffiche; }

    // Field rules when a box is left.
    void QuitterDate(QString& date, const QString& titre, dialogues::Dialogues& ihm, const Horloge& horloge);
    void QuitterQuantite();
    void QuitterCoefficient();
    // The whole text of the quantity (up to 2 digits) and of the
    // coefficient (up to 7 characters: digits, one decimal separator, then
    // "/" and a divisor) as their keys let them be typed, a blank read as the default
    // 1: a paste such as "12A", "-2", "1e3" or "1 000" is refused with
    // "Valeur incorrecte pour la zone '…'." rather than read in part.
    bool ControlerQuantite(dialogues::Dialogues& ihm) const;
    bool ControlerCoefficient(dialogues::Dialogues& ihm) const;
    // The overrun (total false) or the act's total, rewritten in the
    // current currency.
    void QuitterMontant(bool total, dialogues::Dialogues& ihm, std::int16_t monnaie);

    // "...": another act of the performer's discipline, else the sheet's.
    void ChangerActe(FeuilleSoins& feuille, const ServicesTarification& services);
    // The ticks after the user's click (their new state given).
    void CliquerEntente(bool coche, FeuilleSoins& feuille, EtatTarification& etat,
                        const ServicesTarification& services);
    void CliquerSousTraitant(bool coche, FeuilleSoins& feuille, const ServicesTarification& services);

    // "&Ok": the act written back, checked and priced; true once its line
    // was added (ActeModifie then false). A stop leaves what was written.
    bool Valider(FeuilleSoins& feuille, EtatTarification& etat, const ServicesTarification& services);
};
