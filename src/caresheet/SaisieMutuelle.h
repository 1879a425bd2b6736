#pragma once
// The complementary insurer (AMC) of the sheet, as its dialog
// "Identification de la Mutuelle" edits it: the fields start from the sheet,
// the leaving of the insurer number fills the contract type and the rule,
// and only a complete "&Ok" writes the sheet back. The CMU test of the sheet
// is here too, for the validation asks it with the same words.
#include "tariff/ReglesAMC.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

struct FeuilleSoins;
struct LienMutuelle;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}

// The rule that CMU imposes ("Ticket modérateur").
inline constexpr std::int32_t kRegleAMCTicketModerateur = 2;

// The contract type that CMU takes when none is given.
inline constexpr const char* kTypeContratCMU = "89";

// What the dialog's fields hold.
struct SaisieMutuelle {
    bool OPT_Mut1 = false; // "Top" mutualiste
    bool OPT_Mut2 = false; // "Organisme complémentaire"
    QString cbTopMut = QStringLiteral("M");
    QString Mut_TypCont;
    QString Mut_NoAdh;
    QString Mut_NoOrg;
    QString Mut_ZL1;
    QString Mut_ZL2;
    bool chk_CMU_CPL_HorsCarte = false;
    // The rules the list offers and the selected row (-1 none).
    QList<LigneRegleAMC> regles;
    int regleChoisie = -1;
    bool Combo_ReglesVerrouille = false;
    // The CMU box and its second label; the number's tool tip.
    bool cadreCMUVisible = false;
    QString LabelTypeCMU;
    QString infoBulleNoOrg;
    // What the loading leaves for the window.
    bool Lab_OkMutVisible = false;
    QString Lab_OkMut = QStringLiteral("Aucun droit mutuelle ouvert en carte Vorara");
    bool FrameDateAMCVisible = false;
    QString DateAMCD;
    QString DateAMCF;
    // The number the sheet was loaded with, without its leading zeros, and
    // whether transmissions go through a concentrator.
    QString numeroInitial;
    bool concentrateur = false;
    // The field a refusal points at ("Mut_NoOrg", "Mut_TypCont"), empty
    // otherwise.
    QString champFautif;

    // The free zones are typed only for a concentrator, the organism
    // fields only for an organism.
    bool organismeActif() const { return OPT_Mut2; }
    bool zonesLibresActives() const { return OPT_Mut2 && concentrateur; }
    // The rule code of the selected row.
    std::optional<std::int32_t> regle() const;
    // Selects the row of that code (none when the list lacks it).
    void choisirRegle(std::int32_t code);
};

// The insurer search behind the number: its link (contract type, rule,
// label) or nothing.
using RechercheLienMutuelle = std::function<std::optional<LienMutuelle>(const QString& numero)>;

// True when the network of the transmissions (PARAMETRES code 2) goes
// through a concentrator: any type but 0, 2, 4 and 5.
bool TeletransVersOCT(const db::BasesOuvertes& bases);

// 99999997 (CMU by the compulsory insurer) or 88888888 (by another body),
// however many leading zeros.
bool EstNumeroCMU(const QString& numero);
// The sheet's complementary insurance is the CMU: a CMU organism number
// given as an organism, or the CMU ticked without a card.
bool EstCMUComplementaire(const FeuilleSoins& feuille);

// The fields as the sheet holds them, with the card's AMC rights period
// (YYYYMMDD, empty when unknown).
SaisieMutuelle ChargerSaisieMutuelle(const FeuilleSoins& feuille, QList<LigneRegleAMC> regles,
                                     bool concentrateur, const RechercheLienMutuelle& recherche,
                                     const QString& dateDebutAMC = {}, const QString& dateFinAMC = {});

// Shows whether the number is a CMU number, and which; the answer.
bool AfficheCMU(SaisieMutuelle& s, const QString& numero);
// Leaving the insurer number: upper case, the CMU's rule and contract type,
// or the link found for the number.
void SortieNumeroOrganisme(SaisieMutuelle& s, const RechercheLienMutuelle& recherche);
// The CMU box ticked or cleared by the user.
void ClicCMUHorsCarte(SaisieMutuelle& s, bool coche, const RechercheLienMutuelle& recherche);
// Leaving the member number or a free zone.
void SortieTexteMutuelle(QString& texte);

// An empty contract type passes; 90 or more only through a concentrator.
bool ControleTypeContrat(const QString& typeContrat, bool concentrateur, dialogues::Dialogues& ihm);

// "&Ok": the checks in order, each refusal with its message (false, nothing
// stored), then the sheet written back. True when the dialog may close.
bool ValiderSaisieMutuelle(SaisieMutuelle& s, FeuilleSoins& feuille, dialogues::Dialogues& ihm);

// Closed without a complete "&Ok": the openers read -1 as the abandon.
void AbandonSaisieMutuelle(FeuilleSoins& feuille);
