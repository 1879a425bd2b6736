/*
 * Turns a tariff row's date field into a QDate and compares it with the tariff date; an invalid
 * date on either side keeps the first tariff.
 */
#include "reference/TarifsDates.h"

#include "foundation/Dates.h"
#include "platform/db/Valeur.h"

QDate DateApplicationTarif(const db::Valeur& champ) {
    switch (champ.sorte()) {
    case db::Valeur::Sorte::Date:
        return champ.date().date();
    case db::Valeur::Sorte::Texte:
        return LireDateTexte(champ.texte());
    default:
        return {};
    }
}

bool SecondTarifApplicable(const QDate& dateApplication, const QDate& dateTarif) {
    return dateApplication.isValid() && dateTarif.isValid() && dateTarif >= dateApplication;
}
