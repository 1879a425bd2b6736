/*
 * Reads, writes and shifts dates without letting a bad text pass as a day: readers check length
 * and digits first, then let QDate judge the calendar. Fixed-position texts are cut with milieu,
 * whose short results later checks reject or pass on. The calendar functions build their results
 * through DateValeurDe, so these stay in UTC, and signal failure by the zero date, the unchanged
 * input or untouched outputs, depending on the function. DateSur8 and Maintenant take the present
 * from the Horloge they are given, not from the system.
 */
#include "foundation/Dates.h"

#include "foundation/Horloge.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace {

// Characters from the 1-based position, as many as there are up to len:
// positions beyond the text give nothing rather than an error.
QString milieu(const QString& t, int position, int longueur = -1) {
    // Positions count from 1, so position 7 and length 2 of "20240315" give "15". A text that ends
    // early gives a shorter piece, which callers must check if they need the full width.
    const int debut = position - 1;
    if (debut >= t.size()) return {};
    return longueur < 0 ? t.mid(debut) : t.mid(debut, longueur);
}

// Only ASCII digits pass, and the empty text fails, so a toInt after this check cannot meet a
// sign, a blank or an empty part.
bool chiffresSeulement(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString deuxChiffres(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

// `n`, from 0 to 10^largeur - 1, on `largeur` digits: the lists write
// thousands of dates, and the text built whole costs one allocation.
void ecrireChiffres(QChar* p, int n, int largeur) {
    // Filled from the last digit back: 7 on two digits writes '7' then '0'. Digits beyond the
    // width would be lost, hence the range checks in the callers.
    for (int i = largeur - 1; i >= 0; --i, n /= 10)
        p[i] = QChar(u'0' + n % 10);
}

bool entre(int n, int plafond) {
    return n >= 0 && n < plafond;
}

int moisNomme(const QString& mot) {
    static const QStringList noms = {
        QStringLiteral("janvier"), QStringLiteral("février"),  QStringLiteral("mars"),
        QStringLiteral("avril"),   QStringLiteral("mai"),      QStringLiteral("juin"),
        QStringLiteral("juillet"), QStringLiteral("août"),     QStringLiteral("septembre"),
        QStringLiteral("octobre"), QStringLiteral("novembre"), QStringLiteral("décembre")};
    // indexOf gives -1 for an unknown word, so the result is 0, which LireDateLibre refuses with
    // its month range check.
    return static_cast<int>(noms.indexOf(mot.toLower())) + 1;
}

} // namespace

DateValeur DateValeurDe(const QDate& date, const QTime& heure) {
    return QDateTime(date, heure, Qt::UTC);
}

DateValeur DateZero() {
    return DateValeurDe(QDate(1899, 12, 30));
}

bool EstDateZero(const DateValeur& d) {
    // The time counts too: 30 December 1899 at 08:00 is not the zero date.
    return d.date() == QDate(1899, 12, 30) && d.time() == QTime(0, 0);
}

DateValeur Maintenant(const Horloge& horloge) {
    const QDateTime m = horloge.maintenant();
    // The clock's date and time are relabelled as UTC, not converted: 14:30 on the wall stays
    // 14:30 in the value.
    return DateValeurDe(m.date(), m.time());
}

QString FormatJJMMAAAA(int jour, int mois, int annee) {
    // Parts that fit their fixed widths take the single-allocation path. A negative number or a
    // year above 9999 would not fit in the ten characters, so it goes through the slower path
    // below, which lets the text grow.
    if (entre(jour, 100) && entre(mois, 100) && entre(annee, 10000)) {
        // The buffer starts without contents, so all ten positions must be written before it is
        // returned.
        QString s(10, Qt::Uninitialized);
        QChar* p = s.data();
        ecrireChiffres(p, jour, 2);
        p[2] = u'/';
        ecrireChiffres(p + 3, mois, 2);
        p[5] = u'/';
        ecrireChiffres(p + 6, annee, 4);
        return s;
    }
    return deuxChiffres(jour) + u'/' + deuxChiffres(mois) + u'/' +
           QString::number(annee).rightJustified(4, u'0');
}

QString FormatJJMMAAAA(const QDate& date) {
    if (date.isNull()) return {};
    return FormatJJMMAAAA(date.day(), date.month(), date.year());
}

QString FormatAAAAMMJJ(const QDate& date) {
    if (date.isNull()) return {};
    // Same split as in FormatJJMMAAAA; month and day need no check here because they come from a
    // QDate that is not null.
    if (entre(date.year(), 10000)) {
        QString s(8, Qt::Uninitialized);
        QChar* p = s.data();
        ecrireChiffres(p, date.year(), 4);
        ecrireChiffres(p + 4, date.month(), 2);
        ecrireChiffres(p + 6, date.day(), 2);
        return s;
    }
    return QString::number(date.year()).rightJustified(4, u'0') + deuxChiffres(date.month()) +
           deuxChiffres(date.day());
}

int AnneeSurQuatreChiffres(int annee) {
    // 29 gives 2029 and 30 gives 1930. The argument must be a two-digit year: a full year such as
    // 1985 would have 1900 added again.
    return annee < 30 ? 2000 + annee : 1900 + annee;
}

std::optional<QDate> LireDateLibre(const QString& texte, std::optional<int> anneeCourante) {
    static const QRegularExpression coupures(QStringLiteral("[ /-]+"));
    // Empty parts are dropped, so blanks at either end do not count: " 5 / mars-2024 " gives three
    // parts.
    const QStringList parts = texte.split(coupures, Qt::SkipEmptyParts);
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    if (!chiffresSeulement(parts[0]) || parts[0].size() > 2) return std::nullopt;
    const int jour = parts[0].toInt();
    int mois = 0;
    if (chiffresSeulement(parts[1])) {
        if (parts[1].size() > 2) return std::nullopt;
        mois = parts[1].toInt();
    } else {
        mois = moisNomme(parts[1]);
    }
    if (mois < 1 || mois > 12) return std::nullopt;
    int annee = 0;
    if (parts.size() == 3) {
        const QString& a = parts[2];
        if (!chiffresSeulement(a) || (a.size() != 2 && a.size() != 4)) return std::nullopt;
        annee = a.size() == 2 ? AnneeSurQuatreChiffres(a.toInt()) : a.toInt();
    } else {
        if (!anneeCourante) return std::nullopt;
        annee = *anneeCourante;
    }
    // Stops "0099" typed on four digits, and a current year out of range handed in by the caller.
    if (annee < 100 || annee > 9999) return std::nullopt;
    const QDate d(annee, mois, jour);
    if (!d.isValid()) return std::nullopt;
    return d;
}

namespace {
// The `n` digits from `debut` as a number; -1 when one is not a digit.
int nombreEcrit(const QString& s, qsizetype debut, qsizetype n) {
    // The caller must have checked that the range lies inside the text, since s[i] is read without
    // a test here.
    int v = 0;
    for (qsizetype i = debut; i < debut + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd" (and "yyyy-MM-dd HH:mm:ss") read by hand when written with
// every digit, as the bases hold them: Qt's format parser works through
// local time, which looks the time zone up at each call, for every date
// cell of a list. Nullopt when the text is not written so.
std::optional<QDate> jourIso(const QString& t) {
    // The length test comes first because the indexes after it rely on it. Text beyond the tenth
    // character is ignored, which lets the date and time reader pass its whole text.
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-') return std::nullopt;
    const int a = nombreEcrit(t, 0, 4), m = nombreEcrit(t, 5, 2), j = nombreEcrit(t, 8, 2);
    if (a < 0 || m < 0 || j < 0) return std::nullopt;
    // The day may still be impossible, as in "2024-02-31". The optional then holds an invalid
    // QDate, which tells callers that the writing was recognised and Qt's parser need not be
    // tried.
    return QDate(a, m, j);
}
} // namespace

QDate LireDateAuFormat(const QString& texte, FormatDate format) {
    // Exactly ten characters are required because jourIso does not look at what follows them.
    if (format == FormatDate::Iso && texte.size() == 10)
        if (const auto jour = jourIso(texte)) return *jour;
    // In the order of FormatDate.
    static const char* const kEcritures[] = {"dd/MM/yyyy", "d/M/yyyy", "yyyy/MM/dd",
                                             "yyyy-MM-dd", "yyyyMMdd", "ddMMyyyy"};
    // The enum value is the index into the table, so a format added to FormatDate needs its
    // writing at the same place here.
    return QDate::fromString(texte, QString::fromLatin1(kEcritures[static_cast<int>(format)]));
}

QDateTime LireDateHeureAuFormat(const QString& texte, FormatDateHeure format) {
    // jourIso checks the two dashes and this test the blank and colons, so only the digits remain
    // to be verified.
    if (format == FormatDateHeure::Iso && texte.size() == 19 && texte[10] == u' ' && texte[13] == u':' &&
        texte[16] == u':')
        if (const auto jour = jourIso(texte)) {
            const int h = nombreEcrit(texte, 11, 2), m = nombreEcrit(texte, 14, 2),
                      s = nombreEcrit(texte, 17, 2);
            if (h >= 0 && m >= 0 && s >= 0) {
                const QTime heure(h, m, s);
                // Unlike a DateValeur, this QDateTime is in local time, as is the one from
                // fromString below. A time such as 25:00:00 gives an invalid value without a
                // second attempt.
                return jour->isValid() && heure.isValid() ? QDateTime(*jour, heure) : QDateTime();
            }
        }
    // In the order of FormatDateHeure.
    static const char* const kEcritures[] = {"yyyyMMddHHmm", "yyyy-MM-dd HH:mm:ss"};
    return QDateTime::fromString(texte, QString::fromLatin1(kEcritures[static_cast<int>(format)]));
}

QDate LireDateTexte(const QString& texte) {
    // Read by hand: dates are read for every act line priced, and Qt's
    // format parser costs more than the rest of the pricing.
    const QString t = texte.trimmed();
    // One slash anywhere selects the slash form, so a text mixing both signs, such as
    // "2024-03/15", does not split into three parts and is refused.
    const QChar separateur = t.contains(u'/') ? u'/' : u'-';
    const QStringList parties = t.split(separateur);
    if (parties.size() != 3) return {};
    int nombres[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString& p = parties[i];
        // Four digits at most keep toInt within range; the exact widths depend on the separator
        // and are checked below.
        if (p.isEmpty() || p.size() > 4 || !chiffresSeulement(p)) return {};
        nombres[i] = p.toInt();
    }
    if (separateur == u'/') {
        // d/M/yyyy, one or two digits for the day and the month.
        if (parties[0].size() > 2 || parties[1].size() > 2 || parties[2].size() != 4) return {};
        return QDate(nombres[2], nombres[1], nombres[0]);
    }
    if (parties[0].size() != 4 || parties[1].size() != 2 || parties[2].size() != 2) return {};
    return QDate(nombres[0], nombres[1], nombres[2]);
}

QString FormatLitteralRequete(const QDate& date) {
    return deuxChiffres(date.month()) + u'/' + deuxChiffres(date.day()) + u'/' +
           QString::number(date.year()).rightJustified(4, u'0');
}

std::optional<QString> DateEnEntierJJMMAAAA(const QString& aaaammjj) {
    if (aaaammjj.isEmpty()) return QString();
    // "20240305" is rejoined as "05032024" and returned as "5032024". Blanks are trimmed only at
    // the ends of the rejoined text, so one left between digits makes it unreadable.
    const QString joint = milieu(aaaammjj, 7, 2) + milieu(aaaammjj, 5, 2) + milieu(aaaammjj, 1, 4);
    const QString lu = joint.trimmed();
    if (!chiffresSeulement(lu)) return std::nullopt;
    bool ok = false;
    const qint64 n = lu.toLongLong(&ok);
    if (!ok || n > 2147483647LL) return std::nullopt;
    return QString::number(n);
}

QString InverserJourMois(const QString& jjmmaaaa) {
    // The separators travel with their parts: "31/12/2024 10:00" is "12/", then "31/", then "2024
    // 10:00".
    return milieu(jjmmaaaa, 4, 3) + milieu(jjmmaaaa, 1, 3) + milieu(jjmmaaaa, 7);
}

QString DateSur8(const QString& jjmmaa, const Horloge& horloge) {
    if (jjmmaa == QLatin1String("000000")) return QStringLiteral("00000000");
    const QString debut = milieu(jjmmaa, 1, 4);
    const QString an = milieu(jjmmaa, 5, 2);
    const QString yy = jjmmaa.right(2);
    // The year reads as its leading digits, as a lenient numeric reading does.
    int lu = 0;
    // "2A" reads as 2 and "A2" as 0. This number only chooses the century; the characters
    // themselves are copied from `an`.
    for (QChar c : yy) {
        if (c < u'0' || c > u'9') break;
        lu = lu * 10 + (c.unicode() - u'0');
    }
    if (lu >= 30) return debut + QStringLiteral("19") + an;
    const QString candidat = debut + QStringLiteral("20") + an;
    // Built before its parts are known to be digits, so the comparison with today must stay behind
    // `lisible`.
    const QDate date(2000 + an.toInt(), milieu(jjmmaa, 3, 2).toInt(), milieu(jjmmaa, 1, 2).toInt());
    const bool lisible = chiffresSeulement(milieu(jjmmaa, 1, 2)) && chiffresSeulement(milieu(jjmmaa, 3, 2)) &&
                         chiffresSeulement(an) && date.isValid();
    // With today in 2024, "010129" would be 2029 and becomes "01011929". Today's own date keeps
    // 2000, and so does a text that forms no date.
    if (lisible && date > horloge.aujourdhui()) return debut + QStringLiteral("19") + an;
    return candidat;
}

QString DateSur8An2000(const QString& jjmmaa) {
    return milieu(jjmmaa, 1, 4) + QStringLiteral("20") + milieu(jjmmaa, 5, 2);
}

DateValeur DateDepuisAAAAMMJJ(const QString& aaaammjj) {
    const QString a = milieu(aaaammjj, 1, 4), m = milieu(aaaammjj, 5, 2), j = milieu(aaaammjj, 7, 2);
    // The widths are tested because a short text gives short pieces: "2024031" would otherwise
    // read as 1 March-like data with a one-digit day. Characters after the eighth are ignored.
    if (a.size() != 4 || m.size() != 2 || j.size() != 2) return DateZero();
    if (!chiffresSeulement(a) || !chiffresSeulement(m) || !chiffresSeulement(j)) return DateZero();
    // A day and month that would form a date only when swapped stay refused:
    // the tables always hold year, month, day in that order.
    const QDate d(a.toInt(), m.toInt(), j.toInt());
    if (!d.isValid() || d.year() < 100) return DateZero();
    return DateValeurDe(d);
}

QString FormatDateAAAAMMJJ(const QString& aaaammjj) {
    return milieu(aaaammjj, 7, 2) + u'/' + milieu(aaaammjj, 5, 2) + u'/' + milieu(aaaammjj, 1, 4);
}

QString DateAAAAMMJJVersTexte(const QString& aaaammjj) {
    if (aaaammjj.isEmpty()) return {};
    return FormatDateAAAAMMJJ(aaaammjj);
}

std::int16_t NbJoursMois(const QDate& date) {
    if (!date.isValid()) return 0;
    return static_cast<std::int16_t>(date.daysInMonth());
}

namespace {

// The day kept when it exists in the target month, else that month's last day.
DateValeur jourDansMois(int jour, int mois, int annee) {
    // The first of the month always exists when year and month are valid, so it gives the month
    // length: day 31 in February 2024 becomes 29. An invalid month gives an invalid value, which
    // DecaleDate replaces with its input.
    const QDate premier(annee, mois, 1);
    if (!premier.isValid()) return {};
    return DateValeurDe(QDate(annee, mois, std::min(jour, premier.daysInMonth())));
}

} // namespace

// Month steps are not reversible: 31 January 2024 goes forward to 29 February, and back from there
// to 29 January.
DateValeur DecaleDate(const DateValeur& date, std::int16_t unite, bool arriere) {
    if (!date.isValid()) return date;
    const QDate d = date.date();
    int jour = d.day(), mois = d.month(), annee = d.year();
    switch (unite) {
    case 0: {
        const DateValeur r = date.addDays(arriere ? -1 : 1);
        return r.isValid() ? r : date;
    }
    case 1:
        if (arriere) {
            // The year wraps only after the month has: January 1900 going back becomes December
            // 2100.
            if (--mois < 1) {
                mois = 12;
                if (--annee < 1900) annee = 2100;
            }
        } else if (++mois > 12) {
            mois = 1;
            if (++annee > 2100) annee = 1900;
        }
        break;
    case 2:
        if (arriere) {
            if (--annee < 1900) annee = 2100;
        } else if (++annee > 2100) {
            annee = 1900;
        }
        break;
    default:
        return date;
    }
    const DateValeur r = jourDansMois(jour, mois, annee);
    return r.isValid() ? r : date;
}

DateValeur BornesMois(bool dernier, const DateValeur& date, std::int16_t nombre) {
    if (!date.isValid()) return DateZero();
    const QDate d = date.date();
    if (dernier) return DateValeurDe(QDate(d.year(), d.month(), d.daysInMonth()));
    // A count of 1 is the date's own month. From January, a count of 3 gives month -1, which the
    // first loop turns into November of the year before; a count of 0 or less moves forward and
    // needs the second loop.
    int mois = d.month() - (nombre - 1);
    int annee = d.year();
    while (mois < 1) {
        mois += 12;
        --annee;
    }
    while (mois > 12) {
        mois -= 12;
        ++annee;
    }
    const QDate r(annee, mois, 1);
    return r.isValid() ? DateValeurDe(r) : DateZero();
}

void BornesTrimestreSemestre(std::int16_t type, const DateValeur& date, DateValeur& debut, DateValeur& fin) {
    // An invalid date leaves both outputs as the caller had them, so they should hold meaningful
    // values beforehand.
    if (!date.isValid()) return;
    const QDate d = date.date();
    const int taille = type == 1 ? 3 : type == 2 ? 6 : 12;
    // Integer division finds the block of months: August with blocks of 3 gives 7 / 3 * 3 + 1 = 7,
    // so July to September.
    const int premier = (d.month() - 1) / taille * taille + 1;
    const int dernier = premier + taille - 1;
    const QDate f(d.year(), dernier, 1);
    debut = DateValeurDe(QDate(d.year(), premier, 1));
    fin = DateValeurDe(QDate(d.year(), dernier, f.daysInMonth()));
}

void BornesSemaineQuinzaine(std::int16_t type, const DateValeur& date, DateValeur& debut, DateValeur& fin) {
    if (!date.isValid()) return;
    // Friday 15 March 2024 is day 5, so 4 days are taken off to reach Monday 11, and the week ends
    // on Sunday 17.
    if (type == 1) {
        // QDate counts Monday as 1 and Sunday as 7, as the rule does.
        debut = date.addDays(-(date.date().dayOfWeek() - 1));
        fin = debut.addDays(6);
    } else if (type == 2) {
        const QDate d = date.date();
        if (d.day() <= 15) {
            debut = DateValeurDe(QDate(d.year(), d.month(), 1));
            fin = DateValeurDe(QDate(d.year(), d.month(), 15));
        } else {
            debut = DateValeurDe(QDate(d.year(), d.month(), 16));
            fin = DateValeurDe(QDate(d.year(), d.month(), d.daysInMonth()));
        }
    }
}
