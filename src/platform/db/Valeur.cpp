/*
 * Converts a stored value, whatever kind it holds, into the type the caller asks for. Each reading
 * method switches on the kind held and leaves the value unchanged; where no conversion applies, or
 * a text cannot be read, it gives a neutral result (zero, empty or an invalid date) and no error.
 * A caller who must tell a real zero from a failed reading has to look at the kind first. Floating
 * values bound for an integer or a fixed-point type go through their decimal writing, so binary
 * noise does not reach the result.
 */
#include "platform/db/Valeur.h"

#include "foundation/Dates.h"
#include "foundation/Nombres.h"

#include <QHash>
#include <QStringDecoder>
#include <charconv>
#include <cmath>

namespace db {

// A time of exactly midnight is left out, so such a value is written as a bare day, and
// dateDepuisTexte turns it back into midnight. Other times are written to the second; milliseconds
// are dropped.
QString dateVersTexte(const QDateTime& d) {
    if (!d.isValid()) return {};
    if (d.time() == QTime(0, 0)) return d.date().toString(QStringLiteral("yyyy-MM-dd"));
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {
// The midnight of a calendar day, in local time as every date the program
// makes. Making one looks the time zone up (the C library checks the zone
// file each time), so the days met are kept: a base's dates fall on a few
// thousand days.
QDateTime minuit(const QDate& d) {
    if (!d.isValid()) return {};
    // One table per thread, so no lock is needed.
    thread_local QHash<qint64, QDateTime> jours;
    const qint64 cle = d.toJulianDay();
    if (const auto it = jours.constFind(cle); it != jours.cend()) return *it;
    // Bounds the memory: the table is emptied whole at 50000 days and fills again as days are met.
    if (jours.size() >= 50000) jours.clear();
    return *jours.insert(cle, QDateTime(d, QTime(0, 0)));
}
} // namespace

QDateTime dateDepuisTexte(const QString& t) {
    const QString s = t.trimmed();
    if (s.size() == 10) return minuit(LireDateAuFormat(s, FormatDate::Iso));
    // Keeps the 19 characters of "yyyy-MM-dd HH:mm:ss" and drops what follows.
    // "2024-03-05T00:00:00.000" becomes "2024-03-05 00:00:00", which then takes the cached
    // midnight path below.
    QString iso = s.left(19);
    iso.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (iso.endsWith(QLatin1String(" 00:00:00"))) {
        const QDate jour = LireDateAuFormat(iso.left(10), FormatDate::Iso);
        if (jour.isValid()) return minuit(jour);
    }
    return LireDateHeureAuFormat(iso, FormatDateHeure::Iso);
}

namespace {
// Numbers as text: the C locale, as a base stores them.
QString texteReel(double v) {
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written 0.3. Large values take an
    // exponent, 1e15 giving "1e+15".
    return QString::number(v, 'g', 15);
}

// A fixed-point value (an integer at a scale of 10^chiffres) as its shortest
// C writing: 125000 at 4 places is "12.5".
QString texteFixe(std::int64_t v, std::int64_t echelle, int chiffres) {
    const std::int64_t a = v < 0 ? -v : v;
    QString s = QString::number(a / echelle);
    if (const std::int64_t frac = a % echelle; frac != 0) {
        // The padding keeps the zeros after the point: 50 at 4 places becomes "0050", then "005",
        // hence 0.005 and not 0.5. The sign is added last because the whole part, 0 here, cannot
        // carry it.
        QString f = QString::number(frac).rightJustified(chiffres, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return v < 0 ? QLatin1Char('-') + s : s;
}

// A double as the shortest writing that reads back to it ("0.1", not
// 0.1000000000000000055…): the value a base that stored it as a floating
// number was given, read exactly from there on.
NombreDecimal ecritureDe(double v) {
    if (!std::isfinite(v)) return {};
    // Fixed notation has no exponent to shorten it: the largest double takes 309 digits, hence the
    // size of the buffer.
    char tampon[400];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed);
    if (fin.ec != std::errc()) return {};
    return ConvertirEnNombre(QString::fromLatin1(tampon, fin.ptr - tampon));
}

// Accepts a decimal comma: "12,5" reads as 12.5. A text with both marks, such as "1,234.5", ends
// up with two points and is refused, as are infinities and NaN.
std::optional<double> lireNombre(const QString& t) {
    bool ok = false;
    QString s = t.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}
} // namespace

void Valeur::devenirTexteUtf8(QByteArrayView utf8) {
    auto* s = std::get_if<QString>(&m_v);
    // The present buffer is reused only when this value already holds a text, shares it with no
    // other string and has room enough. Otherwise a new string is built, which also replaces a
    // value of another kind.
    if (!s || utf8.isEmpty() || !s->isDetached() || s->capacity() < utf8.size()) {
        m_v = QString::fromUtf8(utf8);
        return;
    }
    // UTF-16 never takes more characters than the UTF-8 takes bytes.
    s->resize(utf8.size());
    QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QChar* fin = decodeur.appendToBuffer(s->data(), utf8);
    // The size set above was an upper bound: "été" is 5 bytes but 3 characters, so the unused tail
    // is cut off.
    s->truncate(fin - s->constData());
}

QString Valeur::texte() const {
    switch (sorte()) {
    case Sorte::Null:
        return {};
    case Sorte::OuiNon:
        // True is -1 here, as in the numeric readings below; code that compares with 1 will miss
        // it.
        return std::get<bool>(m_v) ? QStringLiteral("-1") : QStringLiteral("0");
    case Sorte::Entier:
        return QString::number(std::get<std::int64_t>(m_v));
    case Sorte::Reel:
        return texteReel(std::get<double>(m_v));
    case Sorte::Monnaie:
        return texteFixe(std::get<Montant>(m_v).dixMilliemes(), Montant::kEchelle, 4);
    case Sorte::Decimal:
        return texteFixe(std::get<Taux>(m_v).millioniemes(), Taux::kEchelle, 6);
    case Sorte::Date:
        return dateVersTexte(std::get<QDateTime>(m_v));
    case Sorte::Texte:
        return std::get<QString>(m_v);
    case Sorte::Octets:
        return QString::fromUtf8(std::get<QByteArray>(m_v));
    }
    return {};
}

std::int64_t Valeur::entier() const {
    switch (sorte()) {
    case Sorte::OuiNon:
        return std::get<bool>(m_v) ? -1 : 0;
    case Sorte::Entier:
        return std::get<std::int64_t>(m_v);
    case Sorte::Reel:
        // Passes through the decimal writing, not a cast; a value that cannot be converted gives
        // 0.
        return ecritureDe(std::get<double>(m_v)).entier().value_or(0);
    case Sorte::Monnaie:
        return std::get<Montant>(m_v).entierBancaire();
    case Sorte::Decimal:
        return std::get<Taux>(m_v).entier();
    case Sorte::Texte:
        return ConvertirEnNombre(std::get<QString>(m_v)).entier().value_or(0);
    // Null, dates and bytes end here, even bytes that spell a number, though texte() would show
    // its digits.
    default:
        return 0;
    }
}

double Valeur::reel() const {
    switch (sorte()) {
    case Sorte::OuiNon:
        return std::get<bool>(m_v) ? -1.0 : 0.0;
    case Sorte::Entier:
        return static_cast<double>(std::get<std::int64_t>(m_v));
    case Sorte::Reel:
        return std::get<double>(m_v);
    case Sorte::Monnaie:
        return static_cast<double>(std::get<Montant>(m_v).dixMilliemes()) / Montant::kEchelle;
    case Sorte::Decimal:
        return static_cast<double>(std::get<Taux>(m_v).millioniemes()) / Taux::kEchelle;
    case Sorte::Texte:
        // Texts are read as a double here, unlike in entier(), montant() and taux(), which use the
        // exact decimal reading.
        return lireNombre(std::get<QString>(m_v)).value_or(0.0);
    default:
        return 0.0;
    }
}

Montant Valeur::montant() const {
    switch (sorte()) {
    case Sorte::Monnaie:
        return std::get<Montant>(m_v);
    case Sorte::Decimal:
        // Going from 10^6 to 10^4 divides by 100, so two decimals are lost, and arrondi::demiPair
        // settles them.
        return Montant::depuisDixMilliemes(
            arrondi::demiPair(std::get<Taux>(m_v).millioniemes(), Taux::kEchelle / Montant::kEchelle));
    case Sorte::Entier:
        return Montant::depuisUnites(std::get<std::int64_t>(m_v));
    case Sorte::OuiNon:
        return Montant::depuisUnites(std::get<bool>(m_v) ? -1 : 0);
    case Sorte::Reel:
        return ecritureDe(std::get<double>(m_v)).montant().value_or(Montant());
    case Sorte::Texte:
        // Exact decimal reading: "12.3456" must not pass through a double.
        return ConvertirEnNombre(std::get<QString>(m_v)).montant().value_or(Montant());
    default:
        return {};
    }
}

Taux Valeur::taux() const {
    switch (sorte()) {
    case Sorte::Decimal:
        return std::get<Taux>(m_v);
    case Sorte::Monnaie:
        // The opposite way multiplies by 100 and loses nothing: 12.5 goes from 125000 to 12500000.
        return Taux::depuisMillioniemes(std::get<Montant>(m_v).dixMilliemes() *
                                        (Taux::kEchelle / Montant::kEchelle));
    case Sorte::Entier:
        return Taux::depuisEntier(std::get<std::int64_t>(m_v));
    case Sorte::OuiNon:
        return Taux::depuisEntier(std::get<bool>(m_v) ? -1 : 0);
    case Sorte::Reel:
        return ecritureDe(std::get<double>(m_v)).taux().value_or(Taux());
    case Sorte::Texte:
        return ConvertirEnNombre(std::get<QString>(m_v)).taux().value_or(Taux());
    default:
        return {};
    }
}

// Any number other than zero counts as true, so both "1" and "-1" do. Besides numbers, only the
// words True and Vrai are known, in any case; another word, "Oui" included, reads as 0 and so
// gives false.
bool Valeur::oui() const {
    switch (sorte()) {
    case Sorte::OuiNon:
        return std::get<bool>(m_v);
    case Sorte::Texte: {
        const QString s = std::get<QString>(m_v).trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            s.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0)
            return true;
        return reel() != 0.0;
    }
    default:
        return reel() != 0.0;
    }
}

QDateTime Valeur::date() const {
    switch (sorte()) {
    case Sorte::Date:
        return std::get<QDateTime>(m_v);
    case Sorte::Texte:
        return dateDepuisTexte(std::get<QString>(m_v));
    // Numbers are not taken as day counts: they give an invalid date, as Null does.
    default:
        return {};
    }
}

QByteArray Valeur::octets() const {
    switch (sorte()) {
    case Sorte::Octets:
        return std::get<QByteArray>(m_v);
    case Sorte::Null:
        return {};
    default:
        // Other kinds give the UTF-8 of their written form, so true is the two bytes of "-1".
        return texte().toUtf8();
    }
}

qsizetype Valeur::taille() const {
    switch (sorte()) {
    case Sorte::Null:
        return 0;
    case Sorte::Octets:
        return std::get<QByteArray>(m_v).size();
    default:
        // Counts the UTF-16 units of the written form, whereas bytes are counted as such above: an
        // amount of 12.50 is written "12.5" and gives 4, a date at midnight gives 10.
        return texte().size();
    }
}

} // namespace db
