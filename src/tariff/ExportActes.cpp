/*
 * Answers the host's act export by filtering the act table with two lists of key letters. The
 * answer file first receives an error, which stands if a later step stops. The letters read from
 * the request are then intersected with those the dictionary allows for the professional's
 * discipline. The act table, opened beforehand, is walked once against that set, and each line
 * kept is priced at today's date. The complete answer then replaces the error.
 */
#include "tariff/ExportActes.h"

#include "common/ContexteExecution.h"
#include "common/FichierBorne.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/MonnaieCourante.h"
#include "common/Specialite.h"
#include "foundation/Cp1252.h"
#include "tariff/ActesAutorises.h"
#include "tariff/TarifsActes.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kErreurParametres = QStringLiteral("ERR0999  Erreur de paramètres");

// An amount in cents on at least 7 digits ("0003000" for 30,00).
QString centimes(const Montant& m) {
    // The sign is set aside before padding so that the zeros fall between it and the digits: -5,00
    // is -500 cents, padded to "0000500" and returned as "-0000500".
    const std::int64_t c = m.centimesArrondis();
    const QString chiffres = QString::number(c < 0 ? -c : c).rightJustified(7, u'0');
    return c < 0 ? u'-' + chiffres : chiffres;
}

} // namespace

QStringList LettresDemandees(const QStringList& lignes) {
    QStringList lettres;
    for (const QString& ligne : lignes) {
        const qsizetype pointVirgule = ligne.indexOf(u';');
        // A line without ";" is read whole. "c, K;x" is cut to "c, K" and gives C, CS, CSC, CNP
        // and K.
        const QString texte = pointVirgule < 0 ? ligne : ligne.left(pointVirgule);
        for (const QString& item : texte.split(u',')) {
            const QString lettre = item.trimmed();
            // Only the lower-case letter is a group; "C" falls to the last branch and asks for C
            // alone. Duplicates are kept here, and the caller's set removes them.
            if (lettre == u"c")
                lettres << QStringList{QStringLiteral("C"), QStringLiteral("CS"), QStringLiteral("CSC"),
                                       QStringLiteral("CNP")};
            else if (lettre == u"v")
                lettres << QStringList{QStringLiteral("V"), QStringLiteral("VS"), QStringLiteral("VA"),
                                       QStringLiteral("VU"), QStringLiteral("VNP")};
            else if (!lettre.isEmpty())
                lettres << lettre;
        }
    }
    return lettres;
}

void ExportActesSpecialite(ContexteExecution& ctx) {
    EcrireReponse(ctx.requete, ctx.horloge, {kErreurParametres});
    // Not the host's file (a link, no regular file, over the bound, binary
    // or UTF-16): a parameter error, never a list of no acts.
    const std::optional<QStringList> lignes =
        LireLignesBornees(QDir(ctx.requete.RepEchange).filePath(QStringLiteral("B_XPA.PAR")));
    // Returning is enough to report the failure, since the error written above is already the
    // answer.
    if (!lignes || lignes->isEmpty()) return;

    db::Recordset rs;
    // The sort order of this query is also the order of the acts in the answer, whatever order the
    // host asked in.
    if (db::Erreur e = ctx.bases.BaseGroupe.ouvrirRequete(
            QStringLiteral("SELECT * FROM \"CODES ACTES\" ORDER BY \"Lettre Clef\" ASC, \"Code Acte\" ASC"),
            {}, rs);
        e.echec()) {
        ctx.ihm().message({QStringLiteral("Erreur N° ") + QString::number(e.numero) +
                               QStringLiteral(" pendant l'ouverture de la table 'CODES ACTES'\r\n") +
                               e.description,
                           QStringLiteral("Recherche de code acte"), dialogues::Icone::Exclamation,
                           dialogues::Boutons::OK});
        return;
    }

    QString prestations;
    LireCodesPrestations(ctx.bases.BaseDico, specialite::LireSpecialitePS(ctx.bases), prestations);
    prestations = prestations.trimmed();
    if (prestations.isEmpty()) {
        EcrireReponse(
            ctx.requete, ctx.horloge,
            {QStringLiteral("ERR0999  Spécialité de PS inconnue ou non référencée dans le dictionnaire")});
        return;
    }
    // The dictionary text separates its letters with "@"; skipping empty parts lets "@C@CS@" give
    // just C and CS.
    const QStringList autorisees = prestations.split(u'@', Qt::SkipEmptyParts);
    const QStringList demandees = LettresDemandees(*lignes);
    // The comparison is exact, case included, so a letter missing from either list drops its acts
    // without an error.
    const QSet<QString> retenues = QSet<QString>(demandees.begin(), demandees.end()) &
                                   QSet<QString>(autorisees.begin(), autorisees.end());

    const QDate aujourdhui = ctx.horloge.aujourdhui();
    const QString monnaie = LibelleMonnaie(0, -1, ctx.requete);
    QStringList reponse{QStringLiteral("ERR0000  OK")};
    for (; rs.courant() && !rs.finFichier(); rs.suivant()) {
        const QString lettre = rs.champ(QStringLiteral("Lettre Clef")).texte().trimmed();
        if (lettre.isEmpty() || !retenues.contains(lettre)) continue;
        // One choice of tariff serves both amounts below, so a fee is never paired with the base
        // of the other tariff.
        const bool second = SecondTarifApplicable(
            DateApplicationTarif(rs.champ(QStringLiteral("DateApplication"))), aujourdhui);
        const Montant honoraires =
            rs.champ(second ? QStringLiteral("Montant_2") : QStringLiteral("Montant_1")).montant();
        const Montant base =
            rs.champ(second ? QStringLiteral("Base Secu_2") : QStringLiteral("Base Secu_1")).montant();
        // A comma of the label would add a field to the line.
        const QString libelle = rs.champ(QStringLiteral("Libellé")).texte().trimmed().replace(u',', u' ');
        reponse << QStringList{rs.champ(QStringLiteral("Code Acte")).texte().trimmed(),
                               lettre,
                               libelle,
                               centimes(honoraires),
                               centimes(base),
                               monnaie}
                       .join(u',');
    }
    // The end mark is written even when no act was kept; the answer is then the OK line followed
    // directly by it.
    reponse << QStringLiteral("FIN_ACTES");
    EcrireReponse(ctx.requete, ctx.horloge, reponse);
}
