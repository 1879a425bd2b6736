/*
 * Sizes and resets the sheet's act lines and reads the dates they carry. Act lines count from 1,
 * so a bound of 3 makes four elements and element 0 stays out of the date searches. NbActes is
 * kept apart from the vector's size, and resizing does not touch it. DateDesSoins stands apart
 * from the lines: it reads the form's own date fields.
 */
#include "tariff/LignesFeuille.h"
#include "tariff/FeuilleSoins.h"

#include "common/DialoguesCommuns.h"
#include "foundation/Dates.h"
#include "platform/dialogs/Dialogues.h"

void DimensionneActes(FeuilleSoins& feuille, std::int16_t Borne, bool Conserver, bool Initialiser) {
    // A negative bound would leave no spare line; no caller passes one.
    const std::size_t taille = static_cast<std::size_t>(Borne < 0 ? 0 : Borne) + 1;
    // resize alone keeps the existing lines, so they are dropped first when the caller wants every
    // line empty.
    if (!Conserver) feuille.LigneActe.clear();
    feuille.LigneActe.resize(taille);
    if (Initialiser) InitLigneActe(feuille, Borne);
}

void InitLigneActe(FeuilleSoins& feuille, std::int16_t Index) {
    if (Index < 0 || static_cast<std::size_t>(Index) >= feuille.LigneActe.size()) return;
    LigneActe& l = feuille.LigneActe[static_cast<std::size_t>(Index)];
    l = LigneActe();
    l.Quantite = 1;
    l.Coefficient = Taux::depuisEntier(1);
}

void InitSaisieActe(FeuilleSoins& feuille) {
    feuille.ActeSaisi = ActeSaisi();
}

QDate DerniereDateActe(const FeuilleSoins& feuille) {
    QDate derniere;
    // NbActes may exceed the lines present: with NbActes 5 and elements 0 to 3, the search stops
    // at 3. Without elements the bound is -1 and the loop does not run.
    const int fin = std::min<int>(feuille.NbActes, static_cast<int>(feuille.LigneActe.size()) - 1);
    for (int i = 1; i <= fin; ++i) {
        const QDate d = LireDateTexte(feuille.LigneActe[static_cast<std::size_t>(i)].DateActe);
        if (d.isValid() && (!derniere.isValid() || d > derniere)) derniere = d;
    }
    return derniere;
}

QDate DateDesSoins(const FeuilleSoins& feuille, dialogues::Dialogues& ihm) {
    // The list of dates is consulted only when it is shown and the single date field is not.
    if (feuille.DateVisible || !feuille.fpDateVisible) return LireDateTexte(feuille.Date);
    if (feuille.fpDate.isEmpty()) {
        ihm.information(QStringLiteral("Combo Date de Soins Vide !"), kTitreProgramme,
                        dialogues::Icone::Aucune);
        return {};
    }
    const int ligne = feuille.fpDateSelection;
    const QString texte = ligne >= 0 && ligne < feuille.fpDate.size() ? feuille.fpDate.at(ligne) : QString();
    if (texte.trimmed().isEmpty()) {
        ihm.information(QStringLiteral("Combo Date de Soins Invalide"), kTitreProgramme,
                        dialogues::Icone::Aucune);
        return {};
    }
    return LireDateTexte(texte);
}

QString GetDatesActesTriees(const FeuilleSoins& feuille) {
    // Sorted on the date written YYYYMMDD, as the form's hidden sorted list
    // was.
    const auto cle = [](const QString& d) { return d.mid(6, 4) + d.mid(3, 2) + d.left(2); };
    QStringList dates;
    const int fin = std::min<int>(feuille.NbActes, static_cast<int>(feuille.LigneActe.size()) - 1);
    for (int i = 1; i <= fin; ++i) {
        const QString& d = feuille.LigneActe[static_cast<std::size_t>(i)].DateActe;
        // Duplicates are recognised on the exact text, before sorting; blank dates are left out.
        if (!d.trimmed().isEmpty() && !dates.contains(d)) dates.append(d);
    }
    std::stable_sort(dates.begin(), dates.end(),
                     [&cle](const QString& a, const QString& b) { return cle(a) < cle(b); });
    QString texte;
    for (const QString& d : dates)
        texte += d + u'|';
    return texte;
}
