/*
 * The discipline is read from the local base and its family from the dictionary base.
 * LireSpecialitePS turns each failure it meets into a usable value, 0 or the discipline already
 * found, whereas FamilleSpecialite hands errors back to its caller.
 */
#include "common/Specialite.h"

#include "common/Parametres.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/TableParCle.h"

namespace specialite {

qint16 LireSpecialitePS(db::BasesOuvertes& bases) {
    const db::Base& locale = bases.BaseLocale;
    db::LecturesGroupees lectures(locale);
    db::Recordset table, situations;
    if (parametres::OuvrirParametres(bases, table).echec() ||
        db::ouvrirSurCle(locale, QStringLiteral("SITUATION_MEDECIN"), situations).echec())
        return 0;
    const auto choisie = parametres::ChercherParametre(bases, CodeParametre::SituationSelectionnee, &table);
    if (!choisie) return 0;
    const qint64 situation = ConvertirEntier(choisie->texte(), INT32_MIN, INT32_MAX);
    if (!db::trouverCle(situations, {db::Valeur(static_cast<std::int64_t>(situation))})) return 0;
    const qint64 code = situations.champ(QStringLiteral("Code Specialite")).entier();
    // A code outside 16 bits gives 0 rather than being cut down by the cast to some other
    // discipline.
    if (code < INT16_MIN || code > INT16_MAX) return 0;
    qint16 resultat = qint16(code);
    const QString facturation = situations.champ(QStringLiteral("No Identification Facturation")).texte();
    // A billing number shorter than three characters yields an empty text here, not "0", so it
    // keeps the situation's discipline unless that is 99. "750123456" has the "0" and goes on to
    // INFOS_CONV.
    if (facturation.mid(2, 1) == QLatin1String("0") || resultat == 99) {
        db::Recordset infos;
        // When the table cannot be opened or has no row for this number, the situation's
        // discipline is returned unchanged.
        if (db::ouvrirSurCle(locale, QStringLiteral("INFOS_CONV"), infos).ok() &&
            db::trouverCle(infos, {facturation})) {
            const qint64 conv = infos.champ(QStringLiteral("Code Specialite")).entier();
            // A value that does not fit 16 bits fails the conversion: the
            // situation's discipline stays.
            if (conv >= INT16_MIN && conv <= INT16_MAX) resultat = qint16(conv);
        }
    }
    return resultat;
}

db::Erreur FamilleSpecialite(const db::BasesOuvertes& bases, qint32 code, QString& famille) {
    famille.clear();
    db::LecturesGroupees lectures(bases.BaseDico);
    db::Recordset rs;
    // Padding only lengthens: 1 becomes "01", 12 and 100 stay as they are, and a negative code is
    // searched as written.
    const QString cle =
        code < 0 ? QString::number(code) : QString::number(code).rightJustified(2, QLatin1Char('0'));
    if (db::Erreur e = db::chercherParCle(bases.BaseDico, QStringLiteral("Code Spécialité"), {cle}, rs);
        e.echec())
        return e;
    // An unknown code is not an error: the caller sees success and has to look at `famille`,
    // emptied at the start.
    if (rs.aucuneCorrespondance()) return {};
    const db::Valeur v = rs.champ(QStringLiteral("Famille"));
    // A Null family was an error for the old program's text variable.
    if (v.estNul()) return db::erreur(94, QStringLiteral("Utilisation incorrecte de Null."));
    famille = v.texte();
    return {};
}

} // namespace specialite

// Any code outside the list counts as handled, including the 0 that LireSpecialitePS returns when
// it cannot tell.
bool SpecialiteGeree(std::int16_t specialite) {
    switch (specialite) {
    case 30:
    case 37:
    case 38:
    case 39:
    case 40:
    case 50:
        return false;
    default:
        return true;
    }
}
