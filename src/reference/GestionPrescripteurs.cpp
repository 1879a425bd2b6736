/*
 * Hands both jobs to the shared key helpers. NoIdentif leads the column list and is passed as the
 * key on a write, so a renumbering goes through RemplacerLigne with the old and new numbers.
 */
#include "reference/GestionPrescripteurs.h"

QStringList ListePrescripteursGestion(const db::Base& groupe) {
    return LignesParCle(
        groupe, kTablePrescripteurs,
        {QStringLiteral("NoIdentif"), QStringLiteral("NomMedecin"), QStringLiteral("Specialite")});
}

Remplacement EnregistrerPrescripteur(db::BasesOuvertes& bases, const QString& ancienNumero,
                                     const Prescripteur& p) {
    return RemplacerLigne(
        bases, kTablePrescripteurs, QStringLiteral("NoIdentif"), ancienNumero, p.numero,
        {{QStringLiteral("NomMedecin"), p.nom}, {QStringLiteral("Specialite"), p.specialite}});
}
