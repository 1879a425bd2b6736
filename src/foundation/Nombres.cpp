#include "foundation/Nombres.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

bool estGroupement(QChar c) {
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}
bool estChiffre(QChar c) {
    return c >= u'0' && c <= u'9';
}

struct NombreLu {
    bool negatif = false;
    QString entiers; // digits, possibly empty when the text starts at ","
    QString decimales;
};

// French reading of the whole text: blanks around, a leading sign, digits
// grouped by blanks, at most one ",", at least one digit.
std::optional<NombreLu> lire(const QString& texte) {
    const QString t = texte.trimmed();
    NombreLu n;
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        n.negatif = t[i] == u'-';
        ++i;
        while (i < t.size() && t[i] == u' ')
            ++i;
    }
    bool virgule = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (estChiffre(c)) {
            (virgule ? n.decimales : n.entiers).append(c);
        } else if (c == u',' && !virgule) {
            virgule = true;
        } else if (estGroupement(c) && !virgule && !n.entiers.isEmpty() && i + 1 < t.size() &&
                   estChiffre(t[i + 1])) {
            continue; // a group separator between digits of the integer part
        } else {
            return std::nullopt;
        }
    }
    if (n.entiers.isEmpty() && n.decimales.isEmpty()) return std::nullopt;
    return n;
}

double enDouble(const NombreLu& n) {
    const QString c = (n.negatif ? QStringLiteral("-") : QString()) +
                      (n.entiers.isEmpty() ? QStringLiteral("0") : n.entiers) + u'.' +
                      (n.decimales.isEmpty() ? QStringLiteral("0") : n.decimales);
    return QLocale::c().toDouble(c);
}

std::optional<Montant> enMontant(const NombreLu& n) {
    QString entiers = n.entiers;
    while (entiers.size() > 1 && entiers.startsWith(u'0'))
        entiers.remove(0, 1);
    if (entiers.size() > 14) return std::nullopt; // beyond what 4 decimals in 64 bits hold
    std::int64_t v = entiers.isEmpty() ? 0 : entiers.toLongLong();
    const QString quatre = n.decimales.left(4).leftJustified(4, u'0');
    v = v * Montant::kEchelle + quatre.toLongLong();
    const QString reste = n.decimales.mid(4);
    if (!reste.isEmpty()) {
        const bool auDela =
            reste[0] > u'5' || (reste[0] == u'5' && reste.mid(1).contains(QRegularExpression("[1-9]")));
        const bool moitie = reste[0] == u'5' && !auDela;
        if (auDela || (moitie && v % 2 != 0)) ++v;
    }
    return Montant::depuisDixMilliemes(n.negatif ? -v : v);
}

// The text with its last "." or "," swapped for the other one.
std::optional<QString> separateurEchange(const QString& texte) {
    for (int i = texte.size() - 1; i >= 0; --i) {
        if (texte[i] == u'.' || texte[i] == u',') {
            QString t = texte;
            t[i] = texte[i] == u'.' ? u',' : u'.';
            return t;
        }
    }
    return std::nullopt;
}

std::optional<NombreLu> lireAvecRepli(const QString& texte) {
    if (auto n = lire(texte)) return n;
    const auto autre = separateurEchange(texte);
    if (!autre) return std::nullopt;
    return lire(*autre);
}

} // namespace

std::int64_t ConvertirEnCentimes(const QString& texte, std::int64_t num, std::int64_t den) {
    using Large = __int128;
    const auto n = lireAvecRepli(texte);
    if (!n) return 0;
    QString entiers = n->entiers;
    while (entiers.size() > 1 && entiers.startsWith(u'0'))
        entiers.remove(0, 1);
    if (entiers.size() > 15) return 0; // far beyond any amount
    // Decimals beyond the 20th only matter as "something after": a sticky
    // last digit keeps a tie from being taken for exact.
    QString decimales = n->decimales;
    if (decimales.size() > 20) {
        const bool reste = decimales.mid(20).contains(QRegularExpression("[1-9]"));
        decimales = decimales.left(20) + (reste ? u'1' : u'0');
    }
    Large mantisse = 0, echelle = 1;
    for (QChar c : entiers)
        mantisse = mantisse * 10 + (c.unicode() - u'0');
    for (QChar c : decimales) {
        mantisse = mantisse * 10 + (c.unicode() - u'0');
        echelle *= 10;
    }
    const Large a = mantisse * 100 * num;
    const Large b = echelle * den;
    Large q = a / b;
    if (2 * (a % b) >= b) ++q;
    return static_cast<std::int64_t>(n->negatif ? -q : q);
}

std::optional<double> LireNombreRegional(const QString& texte) {
    const auto n = lire(texte);
    if (!n) return std::nullopt;
    return enDouble(*n);
}

std::optional<Montant> LireMontantRegional(const QString& texte) {
    const auto n = lire(texte);
    if (!n) return std::nullopt;
    return enMontant(*n);
}

double ConvertirEnNombre(const QString& texte) {
    const auto n = lireAvecRepli(texte);
    return n ? enDouble(*n) : 0;
}

Montant ConvertirEnMontant(const QString& texte) {
    const auto n = lireAvecRepli(texte);
    return n ? enMontant(*n).value_or(Montant{}) : Montant{};
}

QString FormatMontant2(Montant m) {
    const std::int64_t centimes = m.centimesArrondis();
    const std::int64_t absolu = centimes < 0 ? -centimes : centimes;
    return (centimes < 0 ? QStringLiteral("-") : QString()) + QString::number(absolu / 100) + u',' +
           QString::number(absolu % 100).rightJustified(2, u'0');
}

QString FormatMontantGroupe(Montant m) {
    const std::int64_t centimes = m.centimesArrondis();
    const std::int64_t absolu = centimes < 0 ? -centimes : centimes;
    QString entier = QString::number(absolu / 100);
    for (qsizetype i = entier.size() - 3; i > 0; i -= 3)
        entier.insert(i, u' ');
    return (centimes < 0 ? QStringLiteral("-") : QString()) + entier + u',' +
           QString::number(absolu % 100).rightJustified(2, u'0');
}

std::int64_t ValEntier(const QString& texte) {
    bool negatif = false;
    bool signeLu = false;
    std::int64_t n = 0;
    bool chiffreLu = false;
    for (const QChar c : texte) {
        if (c == u' ' || c == u'\t') continue;
        if (!signeLu && !chiffreLu && (c == u'-' || c == u'+')) {
            negatif = c == u'-';
            signeLu = true;
            continue;
        }
        // Beyond 18 significant digits the rest is dropped, never overflowed.
        if (!estChiffre(c) || n >= 100000000000000000) break;
        n = n * 10 + (c.unicode() - u'0');
        chiffreLu = true;
    }
    return negatif ? -n : n;
}
