#include "identification/NumeroSecuriteSociale.h"

#include "foundation/Cles.h"
#include "platform/dialogs/Dialogues.h"

QString VerifNumeroSecuriteSociale(dialogues::Dialogues& ihm, const QString& numero, const QString& cle,
                                   const QString& sujet) {
    const auto avertir = [&](const QString& texte) {
        ihm.information(texte, QStringLiteral("N° immatriculation ") + sujet, dialogues::Icone::Exclamation);
        return QString();
    };
    if (numero.size() != 13)
        return avertir(QStringLiteral("Le numéro de Sécurité Sociale ") + sujet +
                       QStringLiteral(" n'est pas ") +
                       (numero.isEmpty() ? QStringLiteral("renseigné.") : QStringLiteral("valide.")));
    if (cle.isEmpty())
        return avertir(QStringLiteral("La clé du numéro de Sécurité Sociale ") + sujet +
                       QStringLiteral(" n'est pas Valide."));
    // A longer key is not cut to its last two characters: it is refused.
    const QString cleSurDeux = cle.size() == 1 ? QStringLiteral("0") + cle : cle;
    // A number with a character that no key rule reads has no key: it can
    // only be refused.
    const std::optional<QString> attendue = CleNIR(numero);
    if (attendue && cleSurDeux == *attendue) return numero + cleSurDeux;
    return avertir(QStringLiteral("Clé ou N° de Sécurité Sociale ") + sujet +
                   QStringLiteral(", incorrects."));
}
