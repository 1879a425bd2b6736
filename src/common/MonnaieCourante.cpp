/*
 * Holds the run's currency in element 1 of MonnaieTarifs: FixeMonnaie reduces a code to euro or
 * franc, and the label and amount functions read it back through MonnaieCourante.
 */
#include "common/MonnaieCourante.h"

#include "common/EtatRequete.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"

void FixeMonnaie(EtatRequete& etat, std::int16_t code) {
    etat.MonnaieTarifs[1] = code == kMonnaieEuro ? kMonnaieEuro : kMonnaieFranc;
}

std::int16_t MonnaieCourante(const EtatRequete& etat) {
    return etat.MonnaieTarifs[1];
}

QString LibelleMonnaie(std::int16_t formeLongue, std::int16_t code, const EtatRequete& etat) {
    const std::int16_t monnaie = code < 0 ? MonnaieCourante(etat) : code;
    // Every code but the euro's reads as francs, so 7 gives "Francs".
    if (monnaie == kMonnaieEuro) return formeLongue ? QStringLiteral("Euros") : QStringLiteral("E");
    return formeLongue ? QStringLiteral("Francs") : QStringLiteral("F");
}

QString FormatMontantMonnaieCourante(const QString& texte, const EtatRequete& etat) {
    return FormatMontant2(ConvertirEnMontant(ConvertirMontantSaisi(texte, MonnaieCourante(etat))));
}
