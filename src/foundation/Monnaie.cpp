/*
 * Converts amounts between francs and euros, interprets amounts as typed, and answers from which
 * dates the euro is allowed or compulsory. Amounts are scaled integers, so conversions multiply
 * before a single rounded division and no floating point enters. RetirerMonnaie gives the
 * typed-amount functions a shared reading of the currency letter, while ConversionEuroPartiel
 * chooses between no conversion, cents and five decimals.
 */
#include "foundation/Monnaie.h"

#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"

#include <QStringList>

namespace {

QString formatEntierZeros(QString chiffres, std::int16_t largeur) {
    if (largeur <= 0) return chiffres;
    // Pads on the left, then keeps the rightmost characters: "7" on 3 gives "007", but "1234" on 3
    // gives "234", losing its leading digit.
    return (QString(largeur, u'0') + chiffres).right(largeur);
}

} // namespace

std::int16_t OptionAffectationReglements() {
    return 0;
}

std::int16_t EstMontantEuro(const QString& texte) {
    // Only the first character that is not a space decides: " E12" gives 1 and "12E" gives 0.
    for (QChar c : texte) {
        if (c == u' ') continue;
        return c == u'E' || c == u'e' ? 1 : 0;
    }
    return 0;
}

// Direction 0 turns euros into francs; any other value turns francs into euros, so 100 francs
// become 15.24.
Montant ConvertirFrancEuro(Montant montant, std::int16_t direction) {
    if (direction == 0) return multiplierAuCentime(montant, kFrancsParEuro);
    // Ten-thousandths to cents: divided by 100 as well as by the rate.
    return Montant::depuisCentimes(static_cast<std::int64_t>(
        arrondi::diviser(__int128(montant.dixMilliemes()) * Taux::kEchelle,
                         __int128(kFrancsParEuro.millioniemes()) * 100, Arrondi::DemiLoinDeZero)));
}

Montant Arrondi2Decimales(Montant montant) {
    return montant.arrondiCentime();
}

// Rounds once, straight from francs to five decimals: 100 francs give 15.24490, where going
// through cents would give 15.24000.
MontantExact FrancsEnEuros5(Montant francs) {
    // Ten-thousandths to hundred-thousandths: times 10.
    return MontantExact::depuisCentMilliemes(
        static_cast<std::int64_t>(arrondi::diviser(__int128(francs.dixMilliemes()) * 10 * Taux::kEchelle,
                                                   kFrancsParEuro.millioniemes(), Arrondi::DemiLoinDeZero)));
}

bool ModeEuroPartiel(bool euroPartiel, std::int16_t monnaieFSE) {
    return euroPartiel && monnaieFSE == 1;
}

MontantExact ConversionEuroPartiel(Montant montant, std::int16_t cinqDecimales, bool euroPartiel,
                                   std::int16_t monnaieFSE) {
    // Outside partial euro mode the amount passes through unconverted, and `cinqDecimales` has no
    // effect.
    if (!ModeEuroPartiel(euroPartiel, monnaieFSE)) return MontantExact(montant);
    if (cinqDecimales != 0) return FrancsEnEuros5(montant);
    return MontantExact(ConvertirFrancEuro(montant, 1));
}

namespace {
// A typed amount's number, its currency letter (F first, else E) and what
// follows it cut off; the letter's currency, -1 without one.
std::int16_t RetirerMonnaie(QString& t) {
    // The search is case-sensitive, so callers put the text in upper case first. F wins even when
    // an E stands before it.
    qsizetype lettre = t.indexOf(u'F');
    std::int16_t monnaie = -1;
    if (lettre >= 0) {
        monnaie = kMonnaieFranc;
    } else if ((lettre = t.indexOf(u'E')) >= 0) {
        monnaie = kMonnaieEuro;
    }
    if (lettre >= 0) t = t.left(lettre);
    return monnaie;
}
} // namespace

QString ConvertirMontantSaisi(const QString& texte, std::int16_t cible) {
    QString t = texte.trimmed().toUpper();
    if (t.isEmpty()) return {};
    const std::int16_t monnaie = RetirerMonnaie(t);
    // Any target other than the euro means francs. An amount typed without a letter is taken to be
    // in the target currency already, so only its rounding to the cent applies; "10F" towards
    // euros gives 1.52, and "10E" towards francs gives 65.60.
    const bool versEuros = cible == kMonnaieEuro;
    std::int64_t centimes = 0;
    // The typed number goes to the cent in one rounding, converted or not.
    if (monnaie < 0 || (monnaie == kMonnaieEuro) == versEuros)
        centimes = ConvertirEnCentimes(t);
    else if (versEuros)
        centimes = ConvertirEnCentimes(t, Taux::kEchelle, kFrancsParEuro.millioniemes());
    else
        centimes = ConvertirEnCentimes(t, kFrancsParEuro.millioniemes(), Taux::kEchelle);
    return FormatMontant2(Montant::depuisCentimes(centimes));
}

bool MontantSaisiTropGrand(const QString& texte) {
    QString t = texte.trimmed().toUpper();
    RetirerMonnaie(t);
    const std::optional<NombreDecimal> n = LireNombre(t);
    // Text that is no number, or is zero, is reported as not too large; refusing it is left to
    // other checks.
    if (!n || n->estNul()) return false;
    // In the currency it is typed in. A tiny amount ("0,0001") is no
    // overflow: it is not too large.
    const std::int64_t maxi = kMontantSaisiMaxi.dixMilliemes() / (Montant::kEchelle / 100);
    const std::optional<std::int64_t> centimes = n->aLEchelle(2, Arrondi::DemiPair);
    // An absent result counts as too large. The limit itself is accepted, for either sign.
    return !centimes || *centimes > maxi || *centimes < -maxi;
}

void PartieEntiere(QString& texte) {
    // The comma is looked for before the point, so "1.234,56" gives "1.234"; ",50" leaves nothing
    // and becomes "0".
    int p = texte.indexOf(u',');
    if (p < 0) p = texte.indexOf(u'.');
    if (p >= 0) texte = texte.left(p);
    if (texte.isEmpty()) texte = QStringLiteral("0");
}

std::int16_t FiltreSaisieMontant(std::int16_t touche, const QString& texte) {
    if (touche == 'e') touche = 'E';
    if (touche == 'f') touche = 'F';
    // One currency letter at most: once an E or F is in the text, either key gives 0. The point
    // and comma share the same rule below.
    if (touche == 'E' || touche == 'F')
        return texte.contains(u'E') || texte.contains(u'F') ? std::int16_t(0) : touche;
    if (touche == '.' || touche == ',')
        return texte.contains(u'.') || texte.contains(u',') ? std::int16_t(0) : touche;
    return FiltreSaisieNumerique(touche, 1);
}

QString FormatEntierZeros(Montant nombre, std::int16_t largeur) {
    // Negative amounts count as zero, and the division drops the decimals without rounding: 12.99
    // on 5 gives "00012".
    const std::int64_t v = nombre.dixMilliemes() < 0 ? 0 : nombre.dixMilliemes();
    return formatEntierZeros(QString::number(v / Montant::kEchelle), largeur);
}

bool EuroAutorise(const QString& date) {
    // No current year is supplied, so a date typed without its year is unreadable and gives false.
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
    // Every line ends with CR LF, the last one included, and the empty entries become the blank
    // lines between paragraphs.
    for (const QString& l : lignes)
        texte += l + QStringLiteral("\r\n");
    return texte;
}
