/*
 * Builds one history row for each listed date that has something billed, joining the acts, flat
 * fees and kilometres of that date into a single text. Entries are matched by comparing date texts
 * exactly, so the dates must be written alike throughout the sheet. The sheet is only read.
 */
#include "caresheet/HistoriqueActes.h"

#include "foundation/Dates.h"
#include "tariff/FeuilleSoins.h"

#include <QDate>

namespace {

void Ajouter(QString& cotation, const QString& piece) {
    if (!cotation.isEmpty()) cotation += QStringLiteral(" + ");
    cotation += piece;
}

// Entry 0 is the kind's template and is skipped. An entry of 12 kilometres with code "IK" adds
// "12IK", giving for instance "C + 12IK".
void AjouterKilometres(QString& cotation, const std::vector<IndemniteKilometrique>& lignes, std::int32_t nb,
                       const QString& date) {
    for (std::int32_t i = 1; i <= nb && i < static_cast<std::int32_t>(lignes.size()); ++i) {
        const IndemniteKilometrique& l = lignes[static_cast<std::size_t>(i)];
        if (l.Date == date) Ajouter(cotation, QString::number(l.NbKm) + l.Code);
    }
}

} // namespace

QList<LigneHistorique> HistoriqueActes(const FeuilleSoins& f) {
    QList<LigneHistorique> lignes;
    for (const QString& d : f.fpDate) {
        QString cotation;
        for (int i = 1; i <= f.NbActes && i < static_cast<int>(f.LigneActe.size()); ++i) {
            const LigneActe& l = f.LigneActe[static_cast<std::size_t>(i)];
            if (l.DateActe == d) Ajouter(cotation, l.Cotation);
        }
        for (std::int32_t i = 1; i <= f.NbLignesID && i < static_cast<std::int32_t>(f.LigneID.size()); ++i) {
            const IndemniteDeplacement& l = f.LigneID[static_cast<std::size_t>(i)];
            if (l.Date == d) Ajouter(cotation, l.Code);
        }
        AjouterKilometres(cotation, f.LigneIK1, f.NbLignesIK1, d);
        AjouterKilometres(cotation, f.LigneIK2, f.NbLignesIK2, d);
        AjouterKilometres(cotation, f.LigneIK3, f.NbLignesIK3, d);
        // A date without any entry gets no row.
        if (cotation.isEmpty()) continue;
        // Slot 0 of the list is unused, so the recorded dates start at index 1.
        const QStringList surPlace = f.DatesSurPlace.mid(1, f.NbDatesSurPlace);
        const QDate jour = LireDateAuFormat(d, FormatDate::JJMMAAAA);
        // The third value puts the year first, so that sorting it as text follows time: 05/03/2024
        // gives 20240305. It is empty for an unreadable date.
        lignes.append({d, cotation, jour.isValid() ? jour.toString(QStringLiteral("yyyyMMdd")) : QString(),
                       surPlace.contains(d) ? QStringLiteral("Au Cabinet") : QStringLiteral("Hors Place")});
    }
    return lignes;
}
