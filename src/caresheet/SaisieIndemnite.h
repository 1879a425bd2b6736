#pragma once
// The kind and the tariff of one travel-allowance line of the sheet, as the
// dialog "Sélection de l'Indemnité de Déplacement" (the flat fee) or
// "Sélection des Indemnités Kilométriques" (kilometre lines 1 to 3) edits
// them: the tariff stored for the kind in "CODES ACTES" (a first one and a
// second from its date of application), checked, written back to the table,
// to the line's template and to the engine's tariff memory, the kind kept in
// PARAMETRES for the next sheet. The dialog computes no kilometre amount.
#include <QString>
#include <array>

struct EtatTarification;
struct FeuilleSoins;
struct ServicesTarification;

struct SaisieIndemnite {
    QString SelectionIK; // "ID", "IK1", "IK2" or "IK3"
    QString titre;
    std::array<QString, 3> Opt_TP;
    int option = -1; // the kind chosen, -1 none
    QString Frame1 = QStringLiteral("Montants ");
    QString Mnt1, Mnt2, Mnt12, Mnt22; // amount and base, first then second tariff
    QString DateApplication;          // of the second tariff, DD/MM/YYYY or empty
    QString champFautif;              // "DateApplication" after a refused date

    bool deplacement() const { return SelectionIK.startsWith(QStringLiteral("ID")); }
    // The slot of the line in the tariff memory: 0 the flat fee, 1 to 3 the
    // kilometre lines.
    int caseTarif() const;
    // The kind of an option of this line ("ID", "IF", "IFA" or "IK", "IKM",
    // "IKS"); empty outside 0 to 2.
    QString genre(int option) const;
};

// The dialog's captions and the tariff of the line's template kind.
SaisieIndemnite ChargerSaisieIndemnite(const FeuilleSoins& feuille, const QString& selection,
                                       const ServicesTarification& services);

// A click on a kind: the frame's caption, then the stored tariff of that
// kind over what was typed (boxes unchanged when the kind has no row).
void ChoisirGenreIndemnite(SaisieIndemnite& s, int option, const ServicesTarification& services);

// "&Ok": the checks in order (a kind, bases not above their amounts, the
// date, the kind allowed for the discipline), each refusal with its message
// and nothing written; then the template, the table row, the tariff memory
// and the remembered kind. True when the dialog may close.
bool ValiderSaisieIndemnite(SaisieIndemnite& s, FeuilleSoins& feuille, EtatTarification& tarifs,
                            const ServicesTarification& services);

// After the dialog, validated or not: the flat fee's reminder, then every
// entry of the line takes the template's kind and its tariff at the
// entry's own date, and the sheet's amounts are computed again.
void ApresSaisieIndemnite(FeuilleSoins& feuille, const EtatTarification& tarifs, const QString& selection,
                          const ServicesTarification& services);

// Closed without "&Ok": every kilometre line that has no kind yet gets back
// 0 kilometres and a 0 amount.
void AbandonSaisieIndemnite(FeuilleSoins& feuille);
