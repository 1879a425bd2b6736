/*
 * Turns the host's flag text into one boolean per guarantee, each at the same index as its
 * caption.
 */
#include "identification/GarantiesEffectives.h"

const std::array<QString, kNbGaranties>& LibellesGaranties() {
    static const std::array<QString, kNbGaranties> libelles = {
        QStringLiteral("Honoraires"),
        QStringLiteral("Pharmacie"),
        QStringLiteral("Transport"),
        QStringLiteral("Prothèses dentaires"),
        QStringLiteral("Hospitalisation"),
        QStringLiteral("Forfait journalier"),
        QStringLiteral("Indemnité chambre particulière"),
        QStringLiteral("Frais d'accompagnement"),
    };
    return libelles;
}

std::array<bool, kNbGaranties> GarantiesCochees(const QString& sGaranties) {
    const QString drapeaux = sGaranties.trimmed().toUpper().left(kNbGaranties);
    // Starts all false, so a text shorter than eight characters leaves the rest not held: "no"
    // holds only the second guarantee, Pharmacie.
    std::array<bool, kNbGaranties> cochees{};
    for (qsizetype n = 0; n < drapeaux.size(); ++n)
        cochees[static_cast<std::size_t>(n)] = drapeaux.at(n) == u'O';
    return cochees;
}
