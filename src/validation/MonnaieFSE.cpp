#include "validation/MonnaieFSE.h"

#include "common/MonnaieCourante.h"
#include "foundation/Monnaie.h"
#include "foundation/Textes.h"
#include "tariff/FeuilleSoins.h"

namespace {

// Amounts already in Euros, whatever the sheet: the partial-Euro mode
// converts each line, Euro tariffs need nothing.
bool MontantsEnEurosLigneALigne(const FeuilleSoins& feuille, const EtatRequete& requete) {
    return ModeEuroPartiel(feuille.EuroPartiel, feuille.MonnaieFSE) ||
           MonnaieCourante(requete) == kMonnaieEuro;
}

} // namespace

QString CodeMonnaieFSE(const FeuilleSoins& feuille, const EtatRequete& requete) {
    if (MontantsEnEurosLigneALigne(feuille, requete)) return QStringLiteral("TEU");
    return feuille.MonnaieFSE == kMonnaieEuro ? QStringLiteral("EUR") : QStringLiteral("FRF");
}

std::int16_t ModeMonnaieFSE(const FeuilleSoins& feuille, const EtatRequete& requete) {
    if (MontantsEnEurosLigneALigne(feuille, requete)) return 2;
    return feuille.MonnaieFSE == kMonnaieEuro ? 1 : 0;
}

std::int16_t TypeModeReglementSaisi(const FeuilleSoins& feuille) {
    // The label of the selected row (label, tab, code).
    const ListeFeuille& liste = feuille.Liste_reglt;
    if (liste.Selection < 0 || liste.Selection >= liste.Lignes.size()) return -1;
    return TypeModeReglement(liste.cellule(liste.Selection, 0));
}
