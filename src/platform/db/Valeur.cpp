#include "platform/db/Valeur.h"

#include <cmath>

namespace db {

QString dateVersTexte(const QDateTime& d) {
    if (!d.isValid()) return {};
    if (d.time() == QTime(0, 0)) return d.date().toString(QStringLiteral("yyyy-MM-dd"));
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime dateDepuisTexte(const QString& t) {
    const QString s = t.trimmed();
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    QString iso = s;
    iso.replace(QLatin1Char('T'), QLatin1Char(' '));
    return QDateTime::fromString(iso.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {
// Numbers as text: the C locale, as a base stores them.
QString texteReel(double v) {
    return QString::number(v, 'g', 15);
}

std::optional<double> lireNombre(const QString& t) {
    bool ok = false;
    QString s = t.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}
} // namespace

QString Valeur::texte() const {
    switch (sorte()) {
    case Sorte::Null:
        return {};
    case Sorte::OuiNon:
        return std::get<bool>(m_v) ? QStringLiteral("-1") : QStringLiteral("0");
    case Sorte::Entier:
        return QString::number(std::get<std::int64_t>(m_v));
    case Sorte::Reel:
        return texteReel(std::get<double>(m_v));
    case Sorte::Monnaie: {
        const std::int64_t v = std::get<Montant>(m_v).dixMilliemes();
        const std::int64_t a = v < 0 ? -v : v;
        QString s = QString::number(a / Montant::kEchelle);
        std::int64_t frac = a % Montant::kEchelle;
        if (frac != 0) {
            QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
            while (f.endsWith(QLatin1Char('0')))
                f.chop(1);
            s += QLatin1Char('.') + f;
        }
        return v < 0 ? QLatin1Char('-') + s : s;
    }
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
        return arrondi::demiPair(std::get<double>(m_v));
    case Sorte::Monnaie:
        return std::get<Montant>(m_v).entierBancaire();
    case Sorte::Texte: {
        bool ok = false;
        const std::int64_t v = std::get<QString>(m_v).trimmed().toLongLong(&ok);
        if (ok) return v;
        const auto d = lireNombre(std::get<QString>(m_v));
        return d ? arrondi::demiPair(*d) : 0;
    }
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
        return std::get<Montant>(m_v).versDouble();
    case Sorte::Texte:
        return lireNombre(std::get<QString>(m_v)).value_or(0.0);
    default:
        return 0.0;
    }
}

Montant Valeur::montant() const {
    switch (sorte()) {
    case Sorte::Monnaie:
        return std::get<Montant>(m_v);
    case Sorte::Entier:
        return Montant::depuisUnites(std::get<std::int64_t>(m_v));
    case Sorte::OuiNon:
        return Montant::depuisUnites(std::get<bool>(m_v) ? -1 : 0);
    case Sorte::Reel:
        return Montant::depuisDouble(std::get<double>(m_v));
    case Sorte::Texte: {
        // Exact decimal reading: "12.3456" must not pass through a double.
        QString s = std::get<QString>(m_v).trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool negatif = s.startsWith(QLatin1Char('-'));
        if (negatif || s.startsWith(QLatin1Char('+'))) s.remove(0, 1);
        const qsizetype point = s.indexOf(QLatin1Char('.'));
        QString ent = point < 0 ? s : s.left(point);
        QString frac = point < 0 ? QString() : s.mid(point + 1);
        bool ok1 = true, ok2 = true;
        const std::int64_t e = ent.isEmpty() ? 0 : ent.toLongLong(&ok1);
        if (!ok1 || (ent.isEmpty() && frac.isEmpty())) return {};
        if (frac.size() > 4) return Montant::depuisDouble(lireNombre(std::get<QString>(m_v)).value_or(0.0));
        const std::int64_t f = frac.isEmpty() ? 0 : frac.leftJustified(4, QLatin1Char('0')).toLongLong(&ok2);
        if (!ok2) return {};
        const std::int64_t v = e * Montant::kEchelle + f;
        return Montant::depuisDixMilliemes(negatif ? -v : v);
    }
    default:
        return {};
    }
}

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
        return texte().size();
    }
}

} // namespace db
