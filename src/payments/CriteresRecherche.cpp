/*
 * Turns the raw contents of the criteria block into values a search can use: the differences
 * between windows, the padded patient file, the dates shown on loading and the ordered period.
 * CycleRecherche carries the load state: demandeRecherche is asked first, then debut and fin
 * bracket the load. A click in between only raises a flag, so the loading code must poll
 * arretDemande to stop.
 */
#include "payments/CriteresRecherche.h"

#include <utility>

namespace criteres {

ParametresCriteres ParametresDe(FenetreListe fenetre) {
    ParametresCriteres p;
    switch (fenetre) {
    case FenetreListe::StatPmt:
        p.numeroListe = 3;
        p.periodeParDefautToujours = true;
        p.dossierAvantDates = true;
        p.titreCadre = QStringLiteral(" Critères de recherche des feuilles de soins ");
        break;
    case FenetreListe::HistPmt:
        p.numeroListe = 4;
        p.titreCadre = QStringLiteral(" Critères de recherche des feuilles de soins ");
        break;
    case FenetreListe::PointageTp:
        p.numeroListe = 5;
        p.titreCadre = QStringLiteral("Critères de recherche ");
        break;
    }
    return p;
}

QString CompleterDossier(const QString& texte) {
    const QString t = texte.trimmed();
    if (t.isEmpty()) return QString();
    // Pads without cutting: "42" becomes "00042", while a text longer than five characters passes
    // whole.
    return t.rightJustified(5, QLatin1Char('0'));
}

bool CaractereDossierAccepte(QChar c) {
    return c.unicode() == 8 || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

QString DateParDefautChamp(bool debut, const QDate& aujourdhui) {
    return FormatJJMMAAAA(debut ? aujourdhui.addDays(-30) : aujourdhui);
}

ChoixChargement ChoisirDatesChargement(const ParametresCriteres& p, const std::optional<QDate>& debutFichier,
                                       const std::optional<QDate>& finFichier, std::int16_t periodeStockee,
                                       const QDate& aujourdhui) {
    ChoixChargement c;
    // One valid date is not enough: unless both are usable, the 30-day range replaces the pair.
    const bool duFichier = debutFichier && finFichier && debutFichier->isValid() && finFichier->isValid();
    if (duFichier) {
        c.debut = FormatJJMMAAAA(*debutFichier);
        c.fin = FormatJJMMAAAA(*finFichier);
    } else {
        c.debut = DateParDefautChamp(true, aujourdhui);
        c.fin = DateParDefautChamp(false, aujourdhui);
    }
    // With both file dates and a stored 5, the payment history keeps periode 0 and the statistics
    // take 5.
    if ((!duFichier || p.periodeParDefautToujours) && periodeStockee >= 1 && periodeStockee <= 13)
        c.periode = periodeStockee;
    return c;
}

Criteres CriteresDe(const QDate& debut, const QDate& fin, const QString& dossier) {
    Criteres c{debut, fin, CompleterDossier(dossier)};
    if (c.debut > c.fin) std::swap(c.debut, c.fin);
    return c;
}

bool CycleRecherche::demandeRecherche() {
    if (enCours()) {
        m_arret = true;
        return false;
    }
    return true;
}

void CycleRecherche::debut() {
    // A stop request left from the previous load would otherwise still be standing when this one
    // starts.
    m_arret = false;
    m_marqueur = QStringLiteral("A");
}

void CycleRecherche::fin() {
    m_marqueur.clear();
}

bool CycleRecherche::activer() {
    if (m_active) return false;
    m_active = true;
    return true;
}

} // namespace criteres
