/*
 * Turns a period code into a pair of dates and keeps each list's default code in one text of fixed
 * two-character fields. A code is a position in the label list, and the same number selects the
 * case that computes its bounds. The field functions work on the caller's text alone; the
 * overloads taking the bases load that text from its parameter row or store it whole after a
 * change.
 */
#include "common/Periodes.h"

#include "common/Parametres.h"
#include "foundation/Nombres.h"
#include "platform/db/BasesOuvertes.h"

const QStringList& LibellesPeriodes() {
    // Position is the code, so a label inserted or moved would shift the meaning of the switch
    // cases below and of codes already stored.
    static const QStringList libelles = {
        QStringLiteral("< Personnalisée >"),  QStringLiteral("Journée en cours"),
        QStringLiteral("Semaine en cours"),   QStringLiteral("7 derniers jours"),
        QStringLiteral("Quinzaine en cours"), QStringLiteral("15 derniers jours"),
        QStringLiteral("Mois en cours"),      QStringLiteral("30 derniers jours"),
        QStringLiteral("Trimestre en cours"), QStringLiteral("3 derniers mois"),
        QStringLiteral("Semestre en cours"),  QStringLiteral("6 derniers mois"),
        QStringLiteral("Année en cours"),     QStringLiteral("12 derniers mois"),
    };
    return libelles;
}

std::optional<std::pair<DateValeur, DateValeur>> BornesPeriodeCalculees(std::int16_t code,
                                                                        const DateValeur& maintenant) {
    DateValeur debut, fin;
    switch (code) {
    case 1:
    case 3:
    case 5:
    case 7: {
        // These bounds are the present moment moved by whole days: they keep
        // its time of day.
        const int recul = code == 1 ? 0 : code == 3 ? 6 : code == 5 ? 14 : 29;
        // Today counts as one of the days: code 3 goes back 6, so on the 10th it gives the 4th to
        // the 10th, seven days.
        debut = maintenant.addDays(-recul);
        fin = maintenant;
        break;
    }
    case 2:
    case 4:
        BornesSemaineQuinzaine(code == 2 ? 1 : 2, maintenant, debut, fin);
        break;
    case 6:
    case 9:
    case 11:
    case 13: {
        const std::int16_t nombre = code == 6 ? 1 : code == 9 ? 3 : code == 11 ? 6 : 12;
        // Only the start depends on the number of months: code 9 passes 3 here, while the end is
        // asked with 1 for all four codes.
        debut = BornesMois(false, maintenant, nombre);
        fin = BornesMois(true, maintenant, 1);
        break;
    }
    case 8:
    case 10:
    case 12:
        BornesTrimestreSemestre(code == 8 ? 1 : code == 10 ? 2 : 3, maintenant, debut, fin);
        break;
    default:
        return std::nullopt;
    }
    return std::make_pair(debut, fin);
}

std::int16_t PeriodeParDefaut(const QString& periodesParDefaut, std::int16_t liste) {
    if (liste < 1 || liste > 7) return 1;
    // List 3 reads the two characters at offset 4. A text too short for the field gives an empty
    // one, hence 0.
    const QString champ = periodesParDefaut.mid(2 * liste - 2, 2).trimmed();
    if (champ.isEmpty()) return 0;
    // Rejects signs and inner characters before the conversion, so "-1" gives 0.
    for (QChar c : champ)
        if (c < u'0' || c > u'9') return 0;
    return static_cast<std::int16_t>(ValEntier(champ));
}

bool EnregistrePeriodeParDefaut(QString& periodesParDefaut, std::int16_t liste, std::int16_t code) {
    if (liste < 1 || liste > 7 || code < 1 || code > 99) return false;
    QString texte = periodesParDefaut;
    // Blanks hold the place of the lists before this one and read back as 0. List 7 starts at
    // offset 12, so its field is appended and the text grows to 14.
    if (texte.size() < 12) texte = texte.leftJustified(12, u' ');
    // Always two characters, since a code is at most 99; a wider field would shift the lists after
    // it.
    const QString champ = QString::number(code).rightJustified(2, u'0');
    texte = texte.left(2 * liste - 2) + champ + texte.mid(2 * liste);
    periodesParDefaut = texte;
    return true;
}

QString LirePeriodesParDefaut(db::BasesOuvertes& bases) {
    return parametres::LireParametre(bases, CodeParametre::PeriodesParDefaut);
}

bool EnregistrePeriodeParDefaut(QString& periodesParDefaut, db::BasesOuvertes& bases, std::int16_t liste,
                                std::int16_t code) {
    // A refused list or code returns before the base is touched.
    if (!EnregistrePeriodeParDefaut(periodesParDefaut, liste, code)) return false;
    parametres::EcrireParametre(bases, CodeParametre::PeriodesParDefaut, periodesParDefaut);
    return true;
}
