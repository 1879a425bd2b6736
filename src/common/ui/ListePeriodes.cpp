/*
 * Fills the period list and turns a period code into two dates, shown in fields that are locked
 * while the period is a computed one.
 */
#include "common/ui/ListePeriodes.h"

#include "common/Periodes.h"

#include <QComboBox>
#include <QLineEdit>

void ChargeListePeriodes(QComboBox& liste) {
    liste.clear();
    liste.addItems(LibellesPeriodes());
    liste.setCurrentIndex(0);
}

bool BornesPeriode(std::int16_t code, const DateValeur& maintenant, DateValeur& debut, DateValeur& fin,
                   QLineEdit& champDebut, QLineEdit& champFin) {
    // An empty result means that the code has no computed bounds, so the dates are left to the
    // user.
    const auto bornes = BornesPeriodeCalculees(code, maintenant);
    if (!bornes) {
        champDebut.setEnabled(true);
        champFin.setEnabled(true);
        return false;
    }
    debut = bornes->first;
    fin = bornes->second;
    // The fields show only the date() part, while debut and fin keep the full values.
    champDebut.setText(FormatJJMMAAAA(debut.date()));
    champFin.setText(FormatJJMMAAAA(fin.date()));
    // A computed period is not typed over.
    champDebut.setEnabled(false);
    champFin.setEnabled(false);
    return true;
}
