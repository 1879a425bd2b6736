#include "foundation/Monnaie.h"

#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace {

using Large = __int128;

// a / b rounded half away from zero, b > 0, without overflow on the product.
std::int64_t diviserArrondi(Large a, Large b) {
    Large q = a / b;
    const Large r = a % b;
    const Large absR = r < 0 ? -r : r;
    if (2 * absR >= b) q += a < 0 ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

// A decimal writing: sign, integer digits (at least one) and decimals.
struct Ecriture {
    bool negatif = false;
    QString entiers;
    QString decimales;
};

// The number as its 15 significant digits show it, rounded to n decimals half
// away from zero: what the "#0.00" and "#0.00000" formats write.
Ecriture ecrireArrondi(double valeur, int n) {
    Ecriture e;
    if (valeur == 0 || valeur != valeur) {
        e.entiers = QStringLiteral("0");
        e.decimales = QString(n, u'0');
        return e;
    }
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.14e", valeur);
    QString s = QString::fromLatin1(tampon);
    e.negatif = s.startsWith(u'-');
    if (e.negatif) s.remove(0, 1);
    const int posE = s.indexOf(u'e');
    const QString chiffres = s.left(posE).remove(u'.');
    const int exposant = s.mid(posE + 1).toInt();
    const int point = exposant + 1; // digits before the decimal point
    QString entiers, decimales;
    if (point <= 0) {
        entiers = QStringLiteral("0");
        decimales = QString(-point, u'0') + chiffres;
    } else if (point >= chiffres.size()) {
        entiers = chiffres + QString(point - chiffres.size(), u'0');
    } else {
        entiers = chiffres.left(point);
        decimales = chiffres.mid(point);
    }
    decimales = decimales.leftJustified(n + 1, u'0');
    const bool monter = decimales[n] >= u'5';
    QString tout = entiers + decimales.left(n);
    if (monter) {
        int i = tout.size() - 1;
        while (i >= 0 && tout[i] == u'9')
            tout[i--] = u'0';
        if (i >= 0)
            tout[i] = QChar(tout[i].unicode() + 1);
        else
            tout.prepend(u'1');
    }
    e.entiers = tout.left(tout.size() - n);
    e.decimales = tout.right(n);
    while (e.entiers.size() > 1 && e.entiers.startsWith(u'0'))
        e.entiers.remove(0, 1);
    if (e.entiers.isEmpty()) e.entiers = QStringLiteral("0");
    if (e.entiers == QLatin1String("0") && !e.decimales.contains(QRegularExpression("[1-9]")))
        e.negatif = false;
    return e;
}

QString formatEntierZeros(QString chiffres, std::int16_t largeur) {
    if (largeur <= 0) return chiffres;
    return (QString(largeur, u'0') + chiffres).right(largeur);
}

} // namespace

Montant MontantCinqDecimales::versMontant() const {
    return Montant::depuisDixMilliemes(arrondi::demiPair(centMilliemes, 10));
}

std::int16_t OptionAffectationReglements() {
    return 0;
}

std::int16_t EstMontantEuro(const QString& texte) {
    for (QChar c : texte) {
        if (c == u' ') continue;
        return c == u'E' || c == u'e' ? 1 : 0;
    }
    return 0;
}

Montant ConvertirFrancEuro(Montant montant, std::int16_t direction) {
    const Large v = montant.dixMilliemes();
    // Ten-thousandths to cents: divide by 100 as well as by or times the rate.
    if (direction != 0)
        return Montant::depuisCentimes(diviserArrondi(v * 1000000, Large(kFrancsParEuroMillioniemes) * 100));
    return Montant::depuisCentimes(diviserArrondi(v * kFrancsParEuroMillioniemes, Large(1000000) * 100));
}

Montant Arrondi2Decimales(Montant montant) {
    return montant.arrondiCentime();
}

MontantCinqDecimales FrancsEnEuros5(Montant francs) {
    const Large v = francs.dixMilliemes();
    // Ten-thousandths to hundred-thousandths: times 10.
    return {diviserArrondi(v * 10 * 1000000, kFrancsParEuroMillioniemes)};
}

bool ModeEuroPartiel(bool euroPartiel, std::int16_t monnaieFSE) {
    return euroPartiel && monnaieFSE == 1;
}

MontantCinqDecimales ConversionEuroPartiel(Montant montant, std::int16_t cinqDecimales, bool euroPartiel,
                                           std::int16_t monnaieFSE) {
    if (!ModeEuroPartiel(euroPartiel, monnaieFSE)) return {montant.dixMilliemes() * 10};
    if (cinqDecimales != 0) return FrancsEnEuros5(montant);
    return {ConvertirFrancEuro(montant, 1).dixMilliemes() * 10};
}

QString ConvertirMontantSaisi(const QString& texte, std::int16_t cible) {
    QString t = texte.trimmed().toUpper();
    if (t.isEmpty()) return {};
    int lettre = t.indexOf(u'F');
    std::int16_t monnaie = -1;
    if (lettre >= 0) {
        monnaie = kMonnaieFranc;
    } else if ((lettre = t.indexOf(u'E')) >= 0) {
        monnaie = kMonnaieEuro;
    }
    if (lettre >= 0) t = t.left(lettre);
    const bool versEuros = cible == kMonnaieEuro;
    std::int64_t centimes = 0;
    // The typed number goes to the cent in one rounding, converted or not.
    if (monnaie < 0 || (monnaie == kMonnaieEuro) == versEuros)
        centimes = ConvertirEnCentimes(t);
    else if (versEuros)
        centimes = ConvertirEnCentimes(t, 1000000, kFrancsParEuroMillioniemes);
    else
        centimes = ConvertirEnCentimes(t, kFrancsParEuroMillioniemes, 1000000);
    return FormatMontant2(Montant::depuisCentimes(centimes));
}

void PartieEntiere(QString& texte) {
    int p = texte.indexOf(u',');
    if (p < 0) p = texte.indexOf(u'.');
    if (p >= 0) texte = texte.left(p);
    if (texte.isEmpty()) texte = QStringLiteral("0");
}

std::int16_t FiltreSaisieMontant(std::int16_t touche, const QString& texte) {
    if (touche == 'e') touche = 'E';
    if (touche == 'f') touche = 'F';
    if (touche == 'E' || touche == 'F')
        return texte.contains(u'E') || texte.contains(u'F') ? std::int16_t(0) : touche;
    if (touche == '.' || touche == ',')
        return texte.contains(u'.') || texte.contains(u',') ? std::int16_t(0) : touche;
    return FiltreSaisieNumerique(touche, 1);
}

double ArrondiFormat(double valeur, int decimales) {
    const Ecriture e = ecrireArrondi(valeur, decimales);
    return QLocale::c().toDouble((e.negatif ? QStringLiteral("-") : QString()) + e.entiers + u'.' +
                                 (e.decimales.isEmpty() ? QStringLiteral("0") : e.decimales));
}

QString FormatEntierZeros(double nombre, std::int16_t largeur) {
    if (nombre < 0) nombre = 0;
    return formatEntierZeros(ecrireArrondi(nombre, 5).entiers, largeur);
}

QString FormatEntierZeros(Montant nombre, std::int16_t largeur) {
    const std::int64_t v = nombre.dixMilliemes() < 0 ? 0 : nombre.dixMilliemes();
    return formatEntierZeros(QString::number(v / Montant::kEchelle), largeur);
}

bool EuroAutorise(const QString& date) {
    const auto d = LireDateLibre(date, std::nullopt);
    return d && *d >= QDate(2001, 10, 1);
}

bool EuroAutoriseAujourdhui(const Horloge& horloge) {
    return horloge.aujourdhui() >= QDate(2001, 10, 1);
}

bool EuroObligatoire(const Horloge& horloge) {
    return horloge.aujourdhui() >= QDate(2002, 1, 1);
}

QString MessageEuroObligatoire(std::int16_t francsRefuses) {
    const QStringList lignes =
        francsRefuses != 0
            ? QStringList{QStringLiteral("Depuis le début 2002, les tarifs des actes professionnels"),
                          QStringLiteral("sont publiés en Euros et l'Euro est devenu obligatoire."),
                          QStringLiteral("Vos tarifs doivent donc être libellés en Euros."),
                          QStringLiteral("Les paiements en Francs ne sont plus autorisés."),
                          QString(),
                          QStringLiteral("Veuillez paramétrer correctement la monnaie, dans l'onglet"),
                          QStringLiteral("'Divers' de la fenêtre 'Paramètres'.")}
            : QStringList{
                  QStringLiteral("Les tarifs des actes professionnels ne sont pas encore publiés"),
                  QStringLiteral("officiellement en Euros. Vos tarifs doivent donc être libellés"),
                  QStringLiteral("en Francs."),
                  QString(),
                  QStringLiteral("Pour accepter un paiement de FSE en Euros, vous pourrez"),
                  QStringLiteral("sélectionner l'Euro dans la fenêtre de saisie de FSE."),
                  QStringLiteral("Les montants seront alors convertis en Euros dans la FSE,"),
                  QStringLiteral("selon 2 modes possibles:"),
                  QStringLiteral(" - Euro partiel (seul les montants totaux sont en Euros)"),
                  QStringLiteral(" - Euro complet (tous les montants de la FSE sont en Euros,"),
                  QStringLiteral("   les montants des actes sont convertis en Euros sur 5 décimales)"),
                  QString(),
                  QStringLiteral("Veuillez paramétrer correctement la monnaie, dans l'onglet"),
                  QStringLiteral("'Divers' de la fenêtre 'Paramètres'.")};
    QString texte;
    for (const QString& l : lignes)
        texte += l + QStringLiteral("\r\n");
    return texte;
}
