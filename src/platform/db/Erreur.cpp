/*
 * Builds the Erreur values that the engine returns, pairing a number with a French sentence.
 * erreur fetches the sentence's template from texte, then either puts the detail in its place or
 * removes the place along with its quotes. The number passes through unchanged, so callers can
 * test it whatever the text says.
 */
#include "platform/db/Erreur.h"

namespace db {

namespace {
// Each template has at most one %1. Between quotes it stands for a name; at the end, after a full
// stop, it takes a free explanation. A template without %1 drops the detail it is given. New texts
// should keep to these forms, because erreur removes an unused place by matching them exactly.
QString texte(int numero) {
    switch (numero) {
    case code::Depassement:
        return QStringLiteral("Dépassement de capacité. %1");
    case code::AccesChemin:
        return QStringLiteral("Erreur d'accès au chemin ou au fichier '%1'.");
    case code::CleNulle:
        return QStringLiteral("L'index ou la clé primaire ne peut pas contenir une valeur Null. %1");
    case code::LectureSeule:
        return QStringLiteral(
            "Mise à jour impossible : la base de données ou l'objet est en lecture seule. %1");
    case code::BaseVerrouillee:
        return QStringLiteral(
            "La base de données '%1' est verrouillée : un autre utilisateur l'utilise en mode exclusif.");
    case code::TableExiste:
        return QStringLiteral("La table '%1' existe déjà.");
    case code::ObjetIntrouvable:
        return QStringLiteral("Le moteur de base de données ne trouve pas l'objet '%1'.");
    case code::MiseAJourSansEdition:
        return QStringLiteral("Update ou CancelUpdate sans AddNew ou Edit.");
    case code::PasEnregistrementCourant:
        return QStringLiteral("Aucun enregistrement en cours.");
    case code::Doublon:
        return QStringLiteral("Les modifications apportées à la table n'ont pas été effectuées car elles "
                              "auraient créé des doublons dans l'index, la clé primaire ou la relation. %1");
    case code::FichierIntrouvable:
        return QStringLiteral("Le fichier '%1' est introuvable.");
    case code::DisqueSature:
        return QStringLiteral("Espace disque insuffisant. %1");
    case code::PasDeTransaction:
        return QStringLiteral(
            "Vous avez tenté de valider ou d'annuler une transaction sans l'avoir commencée.");
    // Espace.cpp recognises this error by comparing its whole description with one built again by
    // erreur, so the same number and detail must give the same text each time.
    case code::BaseEndommagee:
        return QStringLiteral("La base de données '%1' est endommagée ou n'est pas une base de données "
                              "(erreur de disque ou de réseau).");
    // Espace.cpp also returns this number with fuller texts of its own, so the number identifies
    // the case, not the wording.
    case code::AccesRefuse:
        return QStringLiteral(
            "Impossible d'ouvrir le fichier '%1' : il est déjà ouvert en mode exclusif par un autre "
            "utilisateur, ou vous n'avez pas l'autorisation d'accéder à ses données.");
    case code::ColonneInconnue:
        return QStringLiteral("Trop peu de paramètres ou nom de champ inconnu. %1");
    case code::SyntaxeSQL:
        return QStringLiteral("Erreur de syntaxe dans la requête. %1");
    case code::TableOuRequeteIntrouvable:
        return QStringLiteral(
            "Le moteur de base de données ne trouve pas la table ou la requête source '%1'.");
    case code::OperationSansIndex:
        return QStringLiteral("Opération non valide sans index en cours.");
    case code::ChampTropPetit:
        return QStringLiteral("Le champ '%1' est trop petit pour accepter la quantité de données que vous "
                              "avez tenté d'ajouter.");
    case code::ChampExiste:
        return QStringLiteral("Impossible de définir le champ '%1' plus d'une fois.");
    // With no detail this reads "Opération non valide."; with one, the explanation follows the
    // full stop, as when supprimerChamp names the index that holds the field.
    case code::OperationInvalide:
        return QStringLiteral("Opération non valide. %1");
    case code::OperationNonSupportee:
        return QStringLiteral("L'opération n'est pas prise en charge pour ce type d'objet.");
    case code::MiseAJourVerrouillee:
        return QStringLiteral(
            "Mise à jour impossible : actuellement verrouillé par un autre utilisateur. %1");
    case code::ElementIntrouvable:
        return QStringLiteral("Élément '%1' non trouvé dans cette collection.");
    case code::ClePrimaireExiste:
        return QStringLiteral("La clé primaire existe déjà.");
    case code::IndexExiste:
        return QStringLiteral("L'index '%1' existe déjà.");
    case code::ChampRequis:
        return QStringLiteral(
            "Le champ '%1' ne peut pas contenir une valeur Null car sa propriété Required a la valeur True.");
    case code::ChaineVide:
        return QStringLiteral("Le champ '%1' ne peut pas être une chaîne de longueur nulle.");
    case code::RegleValidation:
        return QStringLiteral(
            "Une ou plusieurs valeurs sont interdites par la règle de validation du champ '%1'.");
    case code::BaseOuverteExclusivement:
        return QStringLiteral("Vous avez tenté d'ouvrir une base de données '%1' déjà ouverte en mode "
                              "exclusif ou utilisée par un autre utilisateur.");
    case code::ConversionType:
        return QStringLiteral("Erreur de conversion de type de données. %1");
    // The place opens the sentence here, so only the pattern with a space after the quotes
    // matches: without a detail the text starts at "n'est pas un index".
    case code::IndexIntrouvable:
        return QStringLiteral("'%1' n'est pas un index de cette table.");
    // An unlisted number gets a general sentence and stays readable in numero.
    default:
        return QStringLiteral("Erreur du moteur de base de données. %1");
    }
}
} // namespace

// Number 0 would give an Erreur that ok() takes for success despite its text; success is returned
// as an empty Erreur instead.
Erreur erreur(int numero, const QString& detail) {
    QString t = texte(numero);
    // For example, "Élément '%1' non trouvé" becomes "Élément non trouvé", with a single space
    // left between the words.
    if (detail.isEmpty()) {
        // No name to show: the quotes around it go too.
        t.replace(QLatin1String(" '%1'"), QString()).replace(QLatin1String("'%1' "), QString());
        // Handles the unquoted place at the end of a text; the space left before it goes with the
        // trimming below.
        t.replace(QLatin1String("%1"), QString());
    } else if (t.contains(QLatin1String("%1"))) {
        // Called only when a place exists, since QString::arg warns at run time when it finds
        // none. A %1 inside the detail itself stays as it is, because the result is not filled
        // again.
        t = t.arg(detail);
    }
    return {numero, t.trimmed()};
}

} // namespace db
