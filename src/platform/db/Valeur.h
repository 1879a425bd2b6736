#pragma once
// One field value as the old engine's variants held it: Null, Yes/No,
// integers, floating numbers, money, exact numbers (rates, coefficients),
// dates, text and bytes.
#include "foundation/Montant.h"
#include "foundation/Taux.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

namespace db {

class Valeur {
public:
    enum class Sorte { Null, OuiNon, Entier, Reel, Monnaie, Date, Texte, Octets, Decimal };

    Valeur() = default;
    Valeur(bool v) : m_v(v) {}
    // Every integer type (int, qint16, qint64…) is held as 64 bits.
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Valeur(T v) : m_v(static_cast<std::int64_t>(v)) {}
    Valeur(double v) : m_v(v) {}
    Valeur(Montant v) : m_v(v) {}
    Valeur(Taux v) : m_v(v) {}
    Valeur(const QDateTime& v) : m_v(v) {}
    Valeur(const QDate& v) : m_v(QDateTime(v, QTime(0, 0))) {}
    Valeur(const QString& v) : m_v(v) {}
    Valeur(QString&& v) : m_v(std::move(v)) {}
    Valeur(const char* v) : m_v(QString::fromUtf8(v)) {}
    Valeur(const QByteArray& v) : m_v(v) {}

    Sorte sorte() const { return static_cast<Sorte>(m_v.index()); }
    bool estNul() const { return sorte() == Sorte::Null; }

    // Conversions as the old program's implicit ones: Null gives "" or 0,
    // Yes/No gives -1/0, a text that is not a number gives 0. Money and exact
    // numbers come from a floating number or a text by its decimal writing,
    // never by binary arithmetic.
    QString texte() const;
    std::int64_t entier() const;
    double reel() const;
    Montant montant() const;
    Taux taux() const;
    bool oui() const;
    QDateTime date() const;
    QByteArray octets() const;
    // Length in characters (text) or bytes (binary): the stored size of a memo.
    qsizetype taille() const;

    bool operator==(const Valeur& o) const { return m_v == o.m_v; }

    // Becomes the text those UTF-8 bytes write, read as QString::fromUtf8
    // reads them, in the memory of the text it holds when no other value
    // shares it: a walk over thousands of rows reuses a column's memory
    // rather than making and freeing a text per row.
    void devenirTexteUtf8(QByteArrayView utf8);

private:
    std::variant<std::monostate, bool, std::int64_t, double, Montant, QDateTime, QString, QByteArray, Taux>
        m_v;
};

// Dates travel as ISO text: "YYYY-MM-DD" when the time is midnight, else
// "YYYY-MM-DD HH:MM:SS", so that text order is date order.
QString dateVersTexte(const QDateTime& d);
QDateTime dateDepuisTexte(const QString& t);

} // namespace db
