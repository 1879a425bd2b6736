/*
 * Turns the dictionary edition reported by the start-up services into a label, a 16-bit number and
 * a verdict for the dental disciplines. The label and the number each ask the services for the
 * edition afresh, so nothing is kept between calls. The verdict rests on the number, and the
 * dispatcher asks for it only for commands beginning with SF, ending the run when it is false.
 */
#include "startup/CompatibiliteDictionnaire.h"

#include "common/ConfigVorara.h"
#include "common/EtatRequete.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/ForfaitsDentaires.h"

#include <cmath>

namespace {
// The dental rules need the dictionary edition that brought them.
constexpr std::int16_t kEditionMinimaleDentaire = 2;
} // namespace

// Cleared first, so a string the caller reuses holds no earlier number when there is no edition.
QString LibelleVersionDictionnaire(ServicesDemarrage& services, bool deuxLignes, QString& numVersion) {
    numVersion.clear();
    QString libelle;
    if (const auto edition = services.versionDictionnaire()) {
        const QString date = edition->Date.toString(QStringLiteral("dd/MM/yyyy"));
        if (deuxLignes) libelle = date + QStringLiteral("\r\n");
        libelle += QStringLiteral("Base dictionnaire du ") + date;
        if (edition->Version) libelle += QStringLiteral(" (") + *edition->Version + u')';
        numVersion = edition->NumVersion.value_or(QString());
    }
    // With an edition the label holds at least its fixed words, so only a missing edition gets
    // past this test.
    if (!libelle.isEmpty()) return libelle;
    return (deuxLignes ? QStringLiteral("\r\n") : QString()) +
           QStringLiteral("Version de la base dictionnaire introuvable");
}

std::int16_t NumVersionDictionnaire(ServicesDemarrage& services) {
    const auto edition = services.versionDictionnaire();
    if (!edition) return -1;
    // The integer conversion rounds half to even and fails beyond 16 bits.
    const auto valeur = NombreEnTete(edition->NumVersion.value_or(QString())).entier();
    if (!valeur || *valeur < -32768 || *valeur > 32767) return -1;
    return static_cast<std::int16_t>(*valeur);
}

bool VerifCompatibiliteDictionnaire(const EtatRequete& requete, dialogues::Dialogues& ihm,
                                    ServicesDemarrage& services) {
    // Tested first: other disciplines pass without the dictionary being read.
    if (!EstSpecialiteDentaire(requete.SpecialitePS, true)) return true;
    // Both -1 and 0 fall below 2, so an unreadable table or a Null number brings the same warning
    // as an old edition.
    if (NumVersionDictionnaire(services) >= kEditionMinimaleDentaire) return true;
    ihm.information(QStringLiteral("La base dictionnaire (v_dico3.mdb) utilisée est incompatible\n"
                                   "avec cette version de librairie de fonctions SESAM/VORARA\n"
                                   "pour votre spécialité.\n"
                                   "\n"
                                   "Veuillez mettre à jour le fichier v_dico3.mdb."),
                    QStringLiteral("Installation incorrecte"), dialogues::Icone::Exclamation);
    return false;
}
