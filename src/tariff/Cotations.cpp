/*
 * Reads cotation texts into acts, writes them back in normal form, and keeps the named ones in a
 * table. Options have to be taken off first with ExtraitOptionsCotation, since the item readers
 * give "@" no meaning. NormaliseCotation then cuts the text at "+", has AnalyseCotation read each
 * item and replaces the act code by its key letter from the act table. AnalyseCotationSimple reads
 * a similar text without the database and returns the coefficient already divided. The functions
 * share no state: each one that needs a table opens it itself.
 */
#include "tariff/Cotations.h"

#include "common/FichiersEchange.h"
#include "platform/db/Moteur.h"
#include "platform/db/TableParCle.h"
#include "tariff/DialoguesTarification.h"

#include <algorithm>
#include <limits>

namespace {

const QString kCodesActes = QStringLiteral("CODES ACTES");
const QString kCotations = QStringLiteral("COTATIONS");

bool chiffreOuSeparateur(QChar c) {
    return c.isDigit() || c == u',' || c == u'.';
}

// A number typed with "," or "." as decimal separator, exact; 0 when the
// text is no number.
Taux nombre(const QString& texte) {
    return Taux::lire(texte).value_or(Taux());
}

// A number read as the old plain reading did: digits and one "." only,
// blanks skipped, stopping at any other character; 0 when none.
Taux nombreSimple(const QString& texte) {
    // A comma ends this reading, unlike the one above: "3,5" gives 3 here, while "3.5" gives 3.5.
    // Blanks are skipped, so "1 0" gives 10.
    QString lu;
    bool point = false;
    for (const QChar c : texte) {
        if (c == u' ') continue;
        if (c == u'.' && !point) {
            point = true;
            lu += c;
        } else if (c.isDigit()) {
            lu += c;
        } else {
            break;
        }
    }
    return nombre(lu);
}

// The nearest whole number, halves to the even one, within 16 bits.
std::int16_t entierPair(Taux t) {
    const std::int64_t n = t.entier();
    constexpr std::int64_t max = std::numeric_limits<std::int16_t>::max();
    // Clamping comes before the cast, so a typed 40000 becomes 32767 instead of wrapping to a
    // negative number.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(n, -max, max));
}

// The leading run of digits, "," and ".": its length.
qsizetype longueurQuantite(const QString& t) {
    qsizetype n = 0;
    while (n < t.size() && chiffreOuSeparateur(t.at(n)))
        ++n;
    return n;
}

} // namespace

void ExtraitOptionsCotation(QString& cotation, std::int32_t& options) {
    options = 0;
    // Each pass removes the "@" it found, so the loop ends even on a lone "@" at the end of the
    // text. The search restarts from the beginning because the text has shifted.
    for (qsizetype a = cotation.indexOf(u'@'); a >= 0; a = cotation.indexOf(u'@')) {
        const QChar lettre = a + 1 < cotation.size() ? cotation.at(a + 1) : QChar();
        // Other letters set no bit but are still taken off with their "@".
        if (lettre == u'D' || lettre == u'd') options |= kOptionDateExecution;
        // Only the option goes: the acts typed before it stay.
        cotation = (cotation.left(a) + u' ' + cotation.mid(a + 2)).trimmed();
    }
}

// Reads the quantity from the left and the coefficient from the right; what lies between is the
// act and its complement. "2K N6,5/2" gives quantity 2, act K, complement N, coefficient 6,5 and
// divisor 2.
ItemCotation AnalyseCotation(const db::Base& groupe, QString& item) {
    ItemCotation r;
    item = item.trimmed();
    const QString& t = item;
    if (!t.isEmpty()) {
        const qsizetype p = longueurQuantite(t); // index of the first character after the quantity
        // Quantity and coefficient stay 0 here, whereas an empty item goes on to the defaults of 1
        // below; in both cases the act code is empty.
        if (p == t.size()) return r;             // no act in the item
        if (p > 0) r.Quantite = entierPair(nombre(t.left(p)));

        QString acte;
        QString coefficient;
        QString suite; // digits after the code: its end, or the coefficient
        qsizetype k = t.size() - 1;
        // The scan stops at the first character after the quantity, so that character belongs to
        // the act even when all the rest is digits.
        while (k > p && (chiffreOuSeparateur(t.at(k)) || t.at(k) == u'/'))
            --k;
        if (k > p) {
            coefficient = t.mid(k + 1);
            acte = t.mid(p, k - p + 1);
        } else {
            // Only one character precedes the digits, so they may end the code or be its
            // coefficient; the table lookup below decides. "KC12" does not come here: it is
            // already split into KC and 12.
            acte = t.mid(p, 1);
            suite = t.mid(p + 1);
        }
        acte = acte.trimmed();
        const qsizetype blanc = acte.indexOf(u' ');
        if (blanc >= 0) {
            const QString complement = acte.mid(blanc + 1).trimmed().toUpper();
            // Any other word after the blank is dropped without a message, and the act is still
            // cut at the blank.
            if (complement == u"F" || complement == u"N") r.Complement = complement;
            acte = acte.left(blanc);
        }
        r.Acte = acte;
        if (!suite.isEmpty()) {
            // A table that cannot be read counts as an unknown code, and the digits then become
            // the coefficient.
            if (ExisteCodeActe(groupe, acte + suite))
                r.Acte = acte + suite;
            else
                coefficient = suite;
        }
        if (!coefficient.isEmpty()) {
            ExtraitDiviseur(coefficient, r.Diviseur);
            r.Coefficient = nombre(coefficient);
        }
    }
    // An explicit 0 is treated like a missing number: "0C" counts as one C, and "K/2" as
    // coefficient 1 with divisor 2.
    if (r.Quantite == 0) r.Quantite = 1;
    if (r.Coefficient.estNul()) r.Coefficient = Taux::depuisEntier(1);
    return r;
}

void ExtraitDiviseur(QString& coefficient, std::int16_t& diviseur) {
    diviseur = 0;
    // Without a slash the coefficient text is returned as typed, not rewritten.
    const qsizetype barre = coefficient.indexOf(u'/');
    if (barre < 0) return;
    const QString apres = coefficient.mid(barre + 1);
    // Only the exact text "0" gives -1; "00" is read as a number below 2 and gives no divisor.
    if (apres == u"0") {
        diviseur = -1;
    } else {
        // The plain reading stops at a comma, so "12/2,5" divides by 2.
        diviseur = entierPair(nombreSimple(apres));
        if (diviseur < 2) diviseur = 0;
    }
    coefficient = nombre(coefficient.left(barre)).texte();
}

QString NormaliseCotation(const db::Base& groupe, QString cotation) {
    QString resultat;
    bool complementEcrit = false;
    QString item;
    // ExtraireChamp takes the items off `cotation` one by one, which is why the parameter is a
    // copy.
    while (ExtraireChamp(cotation, item, QStringLiteral("+")) >= 0) {
        if (item.isEmpty()) continue;
        ItemCotation lu = AnalyseCotation(groupe, item);
        lu.Acte = lu.Acte.trimmed();
        if (lu.Acte.isEmpty()) continue;
        QString complementActe;
        QString lettre = LireLettreClef(groupe, lu.Acte, complementActe);
        // An act that is unknown, or whose key letter is empty, is left out before any "+" is
        // written, so no empty place remains in the result.
        if (lettre.isEmpty()) continue;
        QString complement = lu.Complement.trimmed();
        // A complement typed by the user goes before the default one of the act.
        if (complement.isEmpty()) complement = complementActe;
        // Only the first complement of the cotation is written.
        if (!complement.isEmpty() && !complementEcrit) {
            lettre += u' ' + complement;
            complementEcrit = true;
        }
        if (!resultat.isEmpty()) resultat += u'+';
        if (lu.Quantite > 1) resultat += QString::number(lu.Quantite);
        resultat += lettre;
        // Values equal to 1 are left out because a reader puts them back: "1K1/1" comes out as "K"
        // when the act's key letter is K and it has no default complement.
        if (lu.Coefficient > Taux::depuisEntier(1)) resultat += lu.Coefficient.texte();
        if (lu.Diviseur > 1)
            resultat += u'/' + QString::number(lu.Diviseur);
        else if (lu.Diviseur == -1)
            resultat += QStringLiteral("/0");
    }
    return resultat;
}

ItemCotationSimple AnalyseCotationSimple(QString& item) {
    ItemCotationSimple r;
    item = item.trimmed();
    const QString& t = item;
    if (!t.isEmpty()) {
        const qsizetype p = longueurQuantite(t);
        if (p == t.size()) return r;
        if (p > 0) r.Quantite = entierPair(nombreSimple(t.left(p)));
        qsizetype fin = p;
        // The letters run up to the first digit or slash, so a key letter cannot contain a digit
        // here: "C1" is C with coefficient 1, with no lookup.
        while (fin < t.size() && !t.at(fin).isDigit() && t.at(fin) != u'/')
            ++fin;
        const QString lettres = t.mid(p, fin - p);
        QString coefficient = t.mid(fin);
        std::int16_t diviseur = 0;
        ExtraitDiviseur(coefficient, diviseur);
        r.Coefficient = nombre(coefficient);
        const qsizetype blanc = lettres.indexOf(u' ');
        r.LettreCle = blanc >= 0 ? lettres.left(blanc) : lettres;
        // The complement is taken as typed, without the restriction to N or F or the change to
        // capitals made by AnalyseCotation.
        if (blanc >= 0) r.Complement = lettres.mid(blanc + 1);
        if (r.Quantite == 0) r.Quantite = 1;
        // The default has to be set before the division: "K/2" becomes 1 and then 0,5. A
        // coefficient of 6,5 with "/2" gives 3,25, and "/0" leaves it undivided.
        if (r.Coefficient.estNul()) r.Coefficient = Taux::depuisEntier(1);
        if (diviseur > 1) r.Coefficient = r.Coefficient.fois(Taux::depuisFraction(1, diviseur));
        return r;
    }
    r.Quantite = 1;
    r.Coefficient = Taux::depuisEntier(1);
    return r;
}

bool ExisteCodeActe(const db::Base& groupe, const QString& acte) {
    db::Recordset rs;
    return db::ouvrirSurCle(groupe, kCodesActes, rs).ok() && db::trouverCle(rs, {acte});
}

QString LireLettreClef(const db::Base& groupe, const QString& acte, QString& complement) {
    // Cleared first, so that a failed lookup does not leave the complement of an earlier act.
    complement.clear();
    db::Recordset rs;
    if (db::ouvrirSurCle(groupe, kCodesActes, rs).echec() || !db::trouverCle(rs, {acte})) return {};
    complement = rs.champ(QStringLiteral("Lettre Clef Complement")).texte().trimmed();
    return rs.champ(QStringLiteral("Lettre Clef")).texte().trimmed();
}

int RemplirListeCotations(const db::Base& groupe, QStringList& liste) {
    db::Recordset rs;
    db::LecturesGroupees lectures(groupe);
    // An unreadable table gives 0 like an empty one, and the list keeps what it already held.
    if (db::ouvrirSurCle(groupe, kCotations, rs).echec()) return 0;
    int n = 0;
    for (rs.premier(); rs.courant() && !rs.finFichier(); rs.suivant()) {
        liste << rs.champ(QStringLiteral("Libelle")).texte() + u'\t' +
                     rs.champ(QStringLiteral("Cotation")).texte() + u'\t' +
                     rs.champ(QStringLiteral("Depassement")).texte();
        ++n;
    }
    return n;
}

bool EnregistrerCotation(const db::Base& groupe, const QString& nom, const QString& cotation,
                         const QString& depassement) {
    // The name is kept on 50 characters: a longer one is sought as it is
    // stored, so that storing it again replaces its row.
    const QString cle = nom.left(50);
    db::Recordset rs;
    // Each step runs only if the ones before it succeeded, so `e` keeps the first failure up to
    // the end.
    db::Erreur e = db::ouvrirSurCle(groupe, kCotations, rs);
    if (e.ok()) e = rs.chercher(QStringLiteral("="), {cle});
    if (e.ok()) {
        if (rs.aucuneCorrespondance()) {
            e = rs.ajouter();
            if (e.ok()) e = rs.definir(QStringLiteral("Libelle"), cle);
        } else {
            e = rs.modifier();
        }
    }
    if (e.ok()) e = rs.definir(QStringLiteral("Cotation"), cotation.left(250));
    if (e.ok()) e = rs.definir(QStringLiteral("Depassement"), depassement.left(100));
    if (e.ok()) e = rs.miseAJour();
    // Drops the row being added or changed when a step failed after the table was opened.
    if (e.echec() && rs.ouvert()) rs.annulerMiseAJour();
    return e.ok();
}

bool SupprimerCotation(const db::Base& groupe, const QString& nom) {
    db::Recordset rs;
    if (db::ouvrirSurCle(groupe, kCotations, rs).echec() || !db::trouverCle(rs, {nom})) return false;
    return rs.supprimer().ok();
}

bool DemandeCotation(DialoguesTarification& fenetres, const QString& titre, bool cotationSeule, QString& nom,
                     bool nomBloque, QString& cotation, QString& depassement) {
    SaisieCotation saisie;
    saisie.sTitreFenetre = titre;
    saisie.bCotationSeule = cotationSeule;
    saisie.sNomCotation = nom;
    saisie.bBloquer = nomBloque;
    saisie.sValeurCotation = cotation;
    saisie.sDepassement = depassement;
    fenetres.saisieCotation(saisie);
    // An empty cotation is the sign of cancellation, so clearing the text in the dialog has the
    // same effect, and a changed name or overrun is then not handed back.
    if (saisie.sValeurCotation.isEmpty()) return false;
    nom = saisie.sNomCotation;
    cotation = saisie.sValeurCotation;
    depassement = saisie.sDepassement;
    return true;
}

QString PartieCodeCotation(const QString& texte, bool apres) {
    const qsizetype a = texte.indexOf(u'@');
    const QString avant = a < 0 ? texte : texte.left(a);
    const QString suite = a < 0 ? QString() : texte.mid(a + 1);
    // Trimming comes before the cut, so leading blanks do not use up the characters: "k@ abc"
    // gives "K" and "ABC". Without "@" the second part is empty.
    return apres ? suite.trimmed().left(8).toUpper() : avant.trimmed().left(1).toUpper();
}
