#include "foundation/Nombres.h"

namespace {

bool estGroupement(QChar c) {
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}
bool estChiffre(QChar c) {
    return c >= u'0' && c <= u'9';
}

__int128 puissanceDeDix(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The digits as an integer (at most 36 of them).
__int128 valeurChiffres(const QString& chiffres) {
    __int128 v = 0;
    for (QChar c : chiffres)
        v = v * 10 + (c.unicode() - u'0');
    return v;
}

// French reading of the whole text: blanks around, a leading sign, digits
// grouped by blanks, at most one ",", at least one digit.
std::optional<NombreDecimal> lireFrancais(const QString& texte) {
    const QString t = texte.trimmed();
    bool negatif = false;
    QString entiers, decimales;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negatif = t[i] == u'-';
        ++i;
        while (i < t.size() && t[i] == u' ')
            ++i;
    }
    bool virgule = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (estChiffre(c)) {
            (virgule ? decimales : entiers).append(c);
        } else if (c == u',' && !virgule) {
            virgule = true;
        } else if (estGroupement(c) && !virgule && !entiers.isEmpty() && i + 1 < t.size() &&
                   estChiffre(t[i + 1])) {
            continue; // a group separator between digits of the integer part
        } else {
            return std::nullopt;
        }
    }
    if (entiers.isEmpty() && decimales.isEmpty()) return std::nullopt;
    return NombreDecimal(negatif, entiers, decimales);
}

// The text with its last "." or "," swapped for the other one.
std::optional<QString> separateurEchange(const QString& texte) {
    for (qsizetype i = texte.size() - 1; i >= 0; --i) {
        if (texte[i] == u'.' || texte[i] == u',') {
            QString t = texte;
            t[i] = texte[i] == u'.' ? u',' : u'.';
            return t;
        }
    }
    return std::nullopt;
}

} // namespace

NombreDecimal::NombreDecimal(bool negatif, const QString& entiers, const QString& decimales)
    : m_negatif(negatif), m_entiers(entiers), m_decimales(decimales) {
    qsizetype zeros = 0;
    while (zeros < m_entiers.size() && m_entiers[zeros] == u'0')
        ++zeros;
    m_entiers.remove(0, zeros);
    while (m_decimales.endsWith(u'0'))
        m_decimales.chop(1);
}

bool NombreDecimal::vaut(std::int64_t n) const {
    if (!m_decimales.isEmpty()) return false;
    const auto e = entier();
    return e && *e == n;
}

std::optional<__int128> NombreDecimal::aLEchelleLarge(int decimales, Arrondi regle) const {
    if (decimales < 0 || decimales > 12 || m_entiers.size() > 24) return std::nullopt;
    // The digits kept, the first one dropped and whether anything follows it:
    // enough to round exactly however long the writing is.
    const QString gardees = m_decimales.left(decimales).leftJustified(decimales, u'0');
    const int premiere = m_decimales.size() > decimales ? m_decimales[decimales].unicode() - u'0' : 0;
    const bool suite = m_decimales.size() > decimales + 1;
    const __int128 tronque = valeurChiffres(m_entiers) * puissanceDeDix(decimales) + valeurChiffres(gardees);
    // In twentieths of the last kept place: the dropped digit twice, plus
    // one when more digits follow, so that only an exact half is a tie.
    __int128 v = arrondi::diviser((tronque * 10 + premiere) * 2 + (suite ? 1 : 0), 20, regle);
    return m_negatif ? -v : v;
}

std::optional<std::int64_t> NombreDecimal::aLEchelle(int decimales, Arrondi regle) const {
    const auto v = aLEchelleLarge(decimales, regle);
    if (!v || *v > INT64_MAX || *v < INT64_MIN) return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

std::int64_t NombreDecimal::entierBorne(std::int64_t bas, std::int64_t haut, Arrondi regle) const {
    const auto v = aLEchelleLarge(0, regle);
    if (!v) return estNegatif() ? bas : haut;
    if (*v < bas) return bas;
    if (*v > haut) return haut;
    return static_cast<std::int64_t>(*v);
}

std::optional<Montant> NombreDecimal::montant() const {
    const auto v = aLEchelle(4, Arrondi::DemiPair);
    if (!v) return std::nullopt;
    return Montant::depuisDixMilliemes(*v);
}

std::optional<Taux> NombreDecimal::taux() const {
    const auto v = aLEchelle(6, Arrondi::DemiPair);
    if (!v) return std::nullopt;
    return Taux::depuisMillioniemes(*v);
}

std::optional<NombreDecimal> LireNombreRegional(const QString& texte) {
    return lireFrancais(texte);
}

std::optional<NombreDecimal> LireNombre(const QString& texte) {
    if (auto n = lireFrancais(texte)) return n;
    const auto autre = separateurEchange(texte);
    if (!autre) return std::nullopt;
    return lireFrancais(*autre);
}

std::optional<std::int64_t> LireEntier(const QString& texte) {
    const auto n = LireNombre(texte);
    if (!n || n->nombreDeDecimales() != 0) return std::nullopt;
    return n->entier();
}

NombreDecimal ConvertirEnNombre(const QString& texte) {
    return LireNombre(texte).value_or(NombreDecimal());
}

namespace {
// An amount as the lists write it ("-1234,50": a sign, at most 14 digits,
// a comma and at most 4 decimals), read without building its pieces: the
// lists' totals read one per row. nullopt for any other writing.
std::optional<Montant> montantSimple(const QString& texte) {
    const qsizetype n = texte.size();
    qsizetype i = n > 0 && texte[0] == u'-' ? 1 : 0;
    const qsizetype debutEntiers = i;
    std::int64_t v = 0;
    for (; i < n && estChiffre(texte[i]); ++i)
        v = v * 10 + (texte[i].unicode() - u'0');
    const qsizetype entiers = i - debutEntiers;
    if (entiers == 0 || entiers > 14) return std::nullopt;
    int decimales = 0;
    if (i < n) {
        if (texte[i] != u',') return std::nullopt;
        for (++i; i < n && decimales < 4 && estChiffre(texte[i]); ++i, ++decimales)
            v = v * 10 + (texte[i].unicode() - u'0');
        if (i < n) return std::nullopt;
    }
    for (; decimales < 4; ++decimales)
        v *= 10;
    return Montant::depuisDixMilliemes(debutEntiers == 1 ? -v : v);
}
} // namespace

Montant ConvertirEnMontant(const QString& texte) {
    if (const auto m = montantSimple(texte)) return *m;
    return ConvertirEnNombre(texte).montant().value_or(Montant());
}

NombreDecimal NombreEnTete(const QString& texte) {
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    qsizetype i = 0;
    while (i < texte.size() && blanc(texte[i]))
        ++i;
    bool negatif = false;
    if (i < texte.size() && (texte[i] == u'-' || texte[i] == u'+')) negatif = texte[i++] == u'-';
    QString entiers, decimales;
    bool point = false;
    for (; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (blanc(c)) continue;
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (!estChiffre(c)) break;
        (point ? decimales : entiers).append(c);
    }
    return NombreDecimal(negatif, entiers, decimales);
}

std::int64_t ConvertirEntier(const QString& texte, std::int64_t bas, std::int64_t haut) {
    const auto n = LireNombre(texte);
    const auto v = n ? n->entier() : std::nullopt;
    if (!v || *v < bas || *v > haut) return 0;
    return *v;
}

std::int64_t ConvertirEnCentimes(const QString& texte, std::int64_t num, std::int64_t den) {
    const auto n = LireNombre(texte);
    if (!n) return 0;
    // Exact on 12 decimals. A longer writing lies strictly between its first
    // 12 decimals and the next value at that place: its middle stands for it,
    // so that it is never taken for an exact half.
    if (n->m_entiers.size() > 15) return 0; // far beyond any amount
    __int128 a = *n->aLEchelleLarge(12, Arrondi::VersZero);
    __int128 b = puissanceDeDix(12);
    if (n->nombreDeDecimales() > 12) {
        a = 2 * a + (n->estNegatif() ? -1 : 1);
        b *= 2;
    }
    return static_cast<std::int64_t>(arrondi::diviser(a * 100 * num, b * den, Arrondi::DemiLoinDeZero));
}

QString SurDixChiffres(std::int64_t n) {
    if (n < 0) return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
    TexteDepuisLaFin t;
    t.chiffres(static_cast<std::uint64_t>(n), 10);
    return t.texte();
}

void TexteDepuisLaFin::chiffres(unsigned __int128 n, int largeur) {
    // 128-bit divisions are slow: only the digits beyond 64 bits take them.
    while (n > UINT64_MAX || largeur > 19) {
        caractere(static_cast<char16_t>(u'0' + static_cast<int>(n % 10)));
        n /= 10;
        --largeur;
    }
    auto petit = static_cast<std::uint64_t>(n);
    do {
        caractere(static_cast<char16_t>(u'0' + static_cast<int>(petit % 10)));
        petit /= 10;
    } while (--largeur > 0 || petit != 0);
}

namespace {
// The amount in cents, its thousands separated by `groupe` unless it is 0.
QString texteCentimes(Montant m, char16_t groupe) {
    const std::int64_t centimes = m.centimesArrondis();
    std::uint64_t absolu = centimes < 0 ? 0 - static_cast<std::uint64_t>(centimes) : centimes;
    TexteDepuisLaFin t;
    t.chiffres(absolu % 100, 2);
    t.caractere(u',');
    absolu /= 100;
    if (groupe == 0) {
        t.chiffres(absolu);
    } else {
        for (; absolu >= 1000; absolu /= 1000) {
            t.chiffres(absolu % 1000, 3);
            t.caractere(groupe);
        }
        t.chiffres(absolu);
    }
    if (centimes < 0) t.caractere(u'-');
    return t.texte();
}
} // namespace

QString FormatMontant2(Montant m) {
    return texteCentimes(m, 0);
}

QString FormatMontantGroupe(Montant m) {
    return texteCentimes(m, u' ');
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
