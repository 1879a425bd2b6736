/*
 * Tells whether a date is a French public holiday and backs the window that maintains the regional
 * ones. The legal holidays are computed from the date alone; the regional ones come from the table
 * passed in, looked up by a text key built from year, month and day. EstJourFerie tries the
 * computation first and the table second. EnregistrerJourFerie runs a typed entry through the date
 * check, the name check and the legal-holiday check before it touches the table, and reports each
 * outcome through the dialogs.
 */
#include "common/JoursFeries.h"

#include "common/DatesSaisies.h"
#include "common/EtatRequete.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "platform/dialogs/Dialogues.h"

namespace {

using dialogues::Boutons;
using dialogues::Icone;

// Pads to two digits, so 5 gives "05". A longer number is kept whole, not cut.
QString deux(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

// The date the three numbers name, or nothing. A year given on two digits
// takes the century a typed date would.
std::optional<QDate> dateDe(std::int32_t jour, std::int32_t mois, std::int32_t annee) {
    // 29 becomes 2029 and 30 becomes 1930. A negative year skips this step and is refused by the
    // range test below.
    if (annee >= 0 && annee < 100) annee += annee < 30 ? 2000 : 1900;
    if (annee < 100 || annee > 9999) return std::nullopt;
    const QDate d(annee, mois, jour);
    // Catches days the calendar lacks, such as 31 February, which pass the year test.
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace

// Pure integer arithmetic, each division dropping its remainder. For 2024: a = 10, b = 20, c = 24,
// h = 4, l = 5 and m = 0, so n = 123; 123 / 31 gives month 3 and 123 % 31 + 1 gives day 31, hence
// 31 March 2024.
QDate DimanchePaques(int annee) {
    const int a = annee % 19;
    const int b = annee / 100;
    const int c = annee % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return QDate(annee, n / 31, n % 31 + 1);
}

// The number returned is the position in the two tables below, so reordering or inserting an entry
// changes the result callers receive: 14 July sits at index 3 and gives 4.
std::int32_t JourFerieLegal(std::int32_t jour, std::int32_t mois, std::int32_t annee, EtatRequete& etat) {
    const auto date = dateDe(jour, mois, annee);
    // Written on every call, so a valid date also clears an error left by an earlier one.
    etat.CodeErreurAppel = date ? 0 : kErreurConversionDate;
    if (!date) return 0;
    static const int fixes[][2] = {{1, 1}, {1, 5}, {8, 5}, {14, 7}, {15, 8}, {1, 11}, {11, 11}, {25, 12}};
    for (int i = 0; i < 8; ++i)
        if (date->day() == fixes[i][0] && date->month() == fixes[i][1]) return i + 1;
    // Uses the year of the checked date, not the parameter, which may still have two digits.
    const QDate paques = DimanchePaques(date->year());
    // Days after Easter Sunday. In 2024 Easter is 31 March, so 39 days later, 9 May, returns 11.
    // In 2008 the same offset falls on 1 May, which the loop above has already answered with 2.
    static const int decalages[] = {0, 1, 39, 49, 50};
    for (int i = 0; i < 5; ++i)
        if (*date == paques.addDays(decalages[i])) return 9 + i;
    return 0;
}

// The zero padding makes text order match date order: "2024/05/09" sorts before "2024/11/01",
// whereas "2024/5/9" would sort after it.
QString CleJourFerie(const QDate& date) {
    return QString::number(date.year()).rightJustified(4, u'0') + u'/' + deux(date.month()) + u'/' +
           deux(date.day());
}

bool JourFerieSaisi(std::int32_t jour, std::int32_t mois, std::int32_t annee, TableJoursFeries* table) {
    if (!table) return false;
    const QString cle =
        QString::number(annee).rightJustified(4, u'0') + u'/' + deux(mois) + u'/' + deux(jour);
    std::optional<JourFerie> ligne;
    if (table->chercher(cle, ligne) != 0) return false;
    return ligne.has_value();
}

bool EstJourFerie(std::int32_t jour, std::int32_t mois, std::int32_t annee, EtatRequete& etat,
                  TableJoursFeries* table) {
    // Numbers that form no date also give 0 here, so the table is still searched; CodeErreurAppel
    // then keeps the conversion error whatever the answer.
    if (JourFerieLegal(jour, mois, annee, etat) != 0) return true;
    return JourFerieSaisi(jour, mois, annee, table);
}

QList<LigneJourFerie> ChargerJoursFeries(dialogues::Dialogues& ihm, TableJoursFeries& table) {
    QList<JourFerie> lignes;
    if (const int erreur = table.lire(lignes); erreur != 0) {
        ihm.message({QStringLiteral("Problème de lecture la liste des jours fériés."),
                     QStringLiteral("Erreur ") + QString::number(erreur), Icone::Aucune, Boutons::OK, 0});
        return {};
    }
    QList<LigneJourFerie> liste;
    for (const JourFerie& l : lignes) {
        // A key that does not read as a date shows an empty date column: the
        // row stays listed so that it can still be deleted.
        const QDate d = LireDateAuFormat(l.DateFerie, FormatDate::AAAAMMJJBarres);
        // A null name is shown as empty text. The stored key travels with the row unchanged
        // because the shown date may be empty and could not rebuild it.
        liste.append(
            {d.isValid() ? FormatJJMMAAAA(d) : QString(), l.LibelleFerie.value_or(QString()), l.DateFerie});
    }
    return liste;
}

IssueSaisieFerie EnregistrerJourFerie(dialogues::Dialogues& ihm, const Horloge& horloge, EtatRequete& etat,
                                      TableJoursFeries& table, QString& dateSaisie, const QString& libelle) {
    QString texte = dateSaisie;
    if (AnalyseSaisieDate(texte, QStringLiteral("Date du jour férié"), 0, &ihm, horloge) != kDateAcceptee) {
        // The text comes back to the caller on refusal too, as the date check left it.
        dateSaisie = texte;
        return IssueSaisieFerie::DateRefusee;
    }
    dateSaisie = texte;
    if (libelle.isEmpty()) {
        ihm.message({QStringLiteral("Veuillez saisir un nom pour le jour férié."),
                     QStringLiteral("Attention"), Icone::Information, Boutons::OK, 0});
        return IssueSaisieFerie::NomManquant;
    }
    const QDate date = LireDateAuFormat(dateSaisie, FormatDate::JJMMAAAA);
    if (!date.isValid()) {
        ihm.message({QStringLiteral("La date Saisie n'est pas Valide "), QStringLiteral("Attention"),
                     Icone::Information, Boutons::OK, 0});
        return IssueSaisieFerie::DateRefusee;
    }
    // Tested before the table is searched, so a legal holiday is never written as a regional one
    // through this function.
    if (JourFerieLegal(date.day(), date.month(), date.year(), etat) != 0) {
        ihm.message(
            {QStringLiteral("La date saisie correspond à un jour férié légal, déjà pris en compte.\r\n"
                            "Saisissez uniquement d'éventuels jours fériés spécifiques à votre région."),
             QStringLiteral("Attention"), Icone::Information, Boutons::OK, 0});
        return IssueSaisieFerie::JourLegal;
    }
    const QString cle = CleJourFerie(date);
    std::optional<JourFerie> existant;
    if (const int erreur = table.chercher(cle, existant); erreur != 0) {
        ihm.message({QStringLiteral("Problème d'enregistrement du jour férié."),
                     QStringLiteral("Erreur ") + QString::number(erreur), Icone::Aucune, Boutons::OK, 0});
        return IssueSaisieFerie::ErreurTable;
    }
    // This search serves only to warn that the old name will be replaced. The message offers OK
    // alone, so the write follows in either case.
    if (existant)
        ihm.message({QStringLiteral("Ce jour férié avait déja été saisi, le nom va être mis à jour. "),
                     QStringLiteral("Information"), Icone::Information, Boutons::OK, 0});
    // A write that fails (another workstation added the same date meanwhile,
    // a locked base) is told rather than passed over: the user would
    // otherwise take the holiday for recorded.
    if (const int erreur = table.ecrire({cle, libelle}); erreur != 0) {
        ihm.message({QStringLiteral("Problème d'enregistrement du jour férié."),
                     QStringLiteral("Erreur ") + QString::number(erreur), Icone::Aucune, Boutons::OK, 0});
        return IssueSaisieFerie::ErreurTable;
    }
    return IssueSaisieFerie::Enregistre;
}

bool SupprimerJourFerie(dialogues::Dialogues& ihm, TableJoursFeries& table, const LigneJourFerie& ligne) {
    const QString question = QStringLiteral("Confirmez vous la suppression du Jour Férié \r\n") +
                             QChar(0x00AB) + ligne.libelle + QChar(0x00BB);
    // Any answer other than Yes leaves the table untouched.
    if (ihm.message({question, QStringLiteral("Attention !"), Icone::Question, Boutons::OuiNon, 0}) !=
        dialogues::Reponse::Oui)
        return false;
    table.supprimer(ligne.cle.trimmed());
    return true;
}
