#pragma once
// The search criteria shared by the three list windows of the receipts base
// (payment history, third-party follow-up, activity statistics): the period
// choice and its two dates, the patient file, the search cycle's state with
// its stop request, and what differs from one window to the other.
#include "foundation/Dates.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace criteres {

// The three windows that carry the block.
enum class FenetreListe { StatPmt, HistPmt, PointageTp };

// What one window does differently with the same block.
struct ParametresCriteres {
    // Selects the window's default period in PARAMETRES code 79.
    std::int16_t numeroListe = 4;
    // The stored default period is taken even when the exchange file gave
    // both dates (the statistics have no exchange file).
    bool periodeParDefautToujours = false;
    // The statistics pad the patient file before the date checks; the
    // other two once the dates are taken.
    bool dossierAvantDates = false;
    QString titreCadre;
};

ParametresCriteres ParametresDe(FenetreListe fenetre);

// The patient file as the search takes it: digits padded with zeros to
// five, an empty text stays empty.
QString CompleterDossier(const QString& texte);
// Backspace and the digits pass; every other character is swallowed.
bool CaractereDossierAccepte(QChar c);

// The text written into an emptied date box when it is left: today minus
// 30 days for the start, today for the end.
QString DateParDefautChamp(bool debut, const QDate& aujourdhui);

// The dates the block shows when its window loads, and the period entry
// selected (0: typed dates).
struct ChoixChargement {
    std::int16_t periode = 0;
    QString debut;
    QString fin;
};
// `debutFichier`/`finFichier`: the dates the exchange file gave, if any;
// `periodeStockee`: the stored default of the window's list (0 when
// unreadable). A default outside 1 to 13 keeps the typed 30-day range.
ChoixChargement ChoisirDatesChargement(const ParametresCriteres& p, const std::optional<QDate>& debutFichier,
                                       const std::optional<QDate>& finFichier, std::int16_t periodeStockee,
                                       const QDate& aujourdhui);

// The criteria a fill procedure reads: the period in the right order (the
// boxes may show it reversed) and the padded patient file, empty for all.
struct Criteres {
    QDate debut;
    QDate fin;
    QString dossier;
};
// Orders the two dates as the search takes them.
Criteres CriteresDe(const QDate& debut, const QDate& fin, const QString& dossier);

// The state of the block's search cycle. The marker is "A" while a list is
// being loaded: every handler that must not act during a load tests it.
class CycleRecherche {
public:
    bool enCours() const { return m_marqueur == QLatin1String("A"); }
    const QString& marqueur() const { return m_marqueur; }
    bool arretDemande() const { return m_arret; }
    bool active() const { return m_active; }

    // A click while a load runs asks it to stop and answers false; else
    // true: the caller may start a search.
    bool demandeRecherche();
    // From the start of a load (stop request cleared) to its end.
    void debut();
    void fin();
    // Marks the first activation; true the first time only.
    bool activer();
    // A close during a load is refused.
    bool fermeturePermise() const { return !enCours(); }

private:
    QString m_marqueur;
    bool m_arret = false;
    bool m_active = false;
};

} // namespace criteres
