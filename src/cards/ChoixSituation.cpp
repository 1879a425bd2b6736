/*
 * Prepares the choice of a practice situation from the rows of SITUATION_MEDECIN in the local
 * base, and records the number chosen. Each row becomes one entry of ten display texts, its coded
 * values completed with their labels. The row titles and these texts are two separate lists tied
 * only by position, so a change of order or count in one must be made in the other.
 */
#include "cards/ChoixSituation.h"

#include "cards/LectureCPS.h"
#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "common/ZonesTarifaires.h"
#include "platform/db/TableParCle.h"

QStringList LibellesChoixSituation() {
    return {QStringLiteral("Type Identification Structure"),
            QStringLiteral("N° Identification Structure"),
            QStringLiteral("Raison Sociale"),
            QStringLiteral("N° Identification Facturation"),
            QStringLiteral("Code Conventionnel"),
            QStringLiteral("Code Spécialité"),
            QStringLiteral("Code Zone Tarifaire"),
            QStringLiteral("Code Zone I.K"),
            QStringLiteral("Code Agrément 1"),
            QStringLiteral("Habilitations")};
}

QList<OngletSituation> ChargerSituationsChoix(ContexteExecution& ctx, int maximum) {
    QList<OngletSituation> onglets;
    db::Recordset rs;
    // A table that cannot be opened gives the same empty list as a table without rows; the caller
    // cannot tell them apart.
    if (db::ouvrirSurCle(ctx.bases.BaseLocale, QStringLiteral("SITUATION_MEDECIN"), rs).echec())
        return onglets;
    // A situation without that code shows an empty cell, not " - ".
    const auto libelle = [&](const char* type, const QString& code) {
        if (code.isEmpty()) return QString();
        return code + QStringLiteral(" - ") +
               LibelleCodeSSV(ctx.bases.BaseDico, QString::fromLatin1(type), code).trimmed();
    };
    // The size is tested before a row is added: with a maximum of 3 and five rows, the first three
    // are kept, and a maximum of 0 gives none. An error while moving on ends the loop and keeps
    // what was already read.
    for (db::Erreur e = rs.premier(); e.ok() && rs.courant() && onglets.size() < maximum; e = rs.suivant()) {
        const auto t = [&](const char* c) { return rs.champ(QString::fromUtf8(c)).texte(); };
        const QString conv = t("Code Conventionnel");
        const QString zone = t("Code Zone Tarifaire");
        OngletSituation o;
        o.numero = static_cast<std::int32_t>(rs.champ(QStringLiteral("No Logique de Situation")).entier());
        // The tariff zone's label depends on the convention code too, so that cell stays empty
        // when either code is missing. The last cell holds both signing rights in one text, such
        // as "Signature FSE : Oui" followed by "Signature LOT : Non".
        o.valeurs = {
            t("Type Identification Structure"),
            MotifNumeroPS(t("No Identification Structure")),
            t("Raison Sociale Structure"),
            MotifNumeroPS(t("No Identification Facturation")),
            libelle("CON", conv),
            libelle("SPE", t("Code Specialite")),
            zone.isEmpty() || conv.isEmpty()
                ? QString()
                : zone + QStringLiteral(" - ") +
                      LibelleZoneTarifaire(ctx.requete, ctx.bases, ctx.ihm(), FormatZeros(zone, 2),
                                           FormatZeros(conv, 1), false),
            libelle("ZIK", t("Code Zone IK")),
            libelle("AGR", t("Code Agrement 1")),
            QStringLiteral("Signature FSE : ") +
                (rs.champ(QStringLiteral("Habilitation FSE")).oui() ? QStringLiteral("Oui ")
                                                                    : QStringLiteral("Non ")) +
                QStringLiteral("    Signature LOT : ") +
                (rs.champ(QStringLiteral("Habilitation LOT")).oui() ? QStringLiteral("Oui ")
                                                                    : QStringLiteral("Non ")),
        };
        // The fourth display text went through MotifNumeroPS; this keeps the field's own text.
        o.noFacturation = t("No Identification Facturation");
        onglets << o;
    }
    return onglets;
}

// The number is stored as text. A failed write is only reported by the result, so the caller has
// to tell the user.
bool EnregistrerChoixSituation(ContexteExecution& ctx, std::int32_t numero) {
    return parametres::EcrireParametre(ctx.bases, CodeParametre::SituationSelectionnee,
                                       QString::number(numero));
}
