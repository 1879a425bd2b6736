/*
 * Turns typed text into dates written JJ/MM/AAAA, with entry points of differing tolerance.
 * AnalyseSaisieDate tries ever cruder readings and can explain a refusal in a box; NormaliseDate
 * fills in missing zeros and also accepts dates no calendar holds; DateFlecheHautBas shifts a date
 * and falls back on AnalyseSaisieDate silently. The first two rewrite the caller's text in place,
 * and even a refusal may leave it trimmed. InstallerSaisieDates plugs the first and the last into
 * the shared dialogs.
 */
#include "common/DatesSaisies.h"

#include "common/DialoguesCommuns.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Nombres.h"
#include "platform/dialogs/Dialogues.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A lenient numeric reading: leading blanks, a sign, then the digits up to
// the first other character; nothing reads as 0.
int valeur(const QString& t) {
    int i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    bool negatif = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negatif = t[i++] == u'-';
    // Callers pass at most four characters, so n stays below 10000 and cannot overflow.
    int n = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        n = n * 10 + (t[i].unicode() - u'0');
    return negatif ? -n : n;
}

void afficher(dialogues::Dialogues* ihm, const QString& texte, const QString& titre) {
    if (!ihm) return;
    ihm->message({texte, titre, dialogues::Icone::Exclamation, dialogues::Boutons::OK, 0});
}

} // namespace

bool DateValideJMA(std::int16_t jour, std::int16_t mois, std::int16_t& annee) {
    if (mois < 1 || mois > 12 || jour < 1 || jour > 31 || annee < 0) return false;
    // The year is widened in the caller's own variable, which AnalyseSaisieDate then formats. The
    // final QDate test settles month lengths and leap years: 29/02/2023 is refused.
    if (annee < 100) annee = static_cast<std::int16_t>(AnneeSurQuatreChiffres(annee));
    if (annee < 100 || annee > 9999) return false;
    return QDate(annee, mois, jour).isValid();
}

std::int16_t AnalyseSaisieDate(QString& texte, const QString& titre, std::int16_t silencieux,
                               dialogues::Dialogues* ihm, const Horloge& horloge) {
    texte = texte.trimmed();
    // Hands its code back so that each refusal is a single return. A non-zero silencieux skips the
    // box, and a null ihm is tolerated by afficher.
    const auto refuser = [&](std::int16_t resultat) {
        if (!silencieux) {
            if (resultat == kDateInvalide)
                afficher(ihm,
                         QStringLiteral("La saisie ne correspond pas à une date valide.\r\n\r\n"
                                        "Principaux formats de date reconnus :\r\n"
                                        "JJ/MM/AAAA , JJMMAAAA , JJMMAA"),
                         titre);
            else if (resultat == kDateAmbigue)
                afficher(ihm,
                         QStringLiteral("Le nombre de caractères saisi est insuffisant.\r\n"
                                        "La saisie est ambigûe."),
                         titre);
        }
        return resultat;
    };
    if (texte.isEmpty()) {
        if (!silencieux) afficher(ihm, QStringLiteral("Aucune date n'a été saisie.\r\n"), titre);
        return kDateAbsente;
    }
    const int anneeCourante = horloge.aujourdhui().year();

    // First cleaning: separators, digits and letters kept (a month name),
    // anything else turned into a blank ("18.02.2002").
    QString copie;
    bool lettre = false;
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'-' || u == u'/' || (u >= u'0' && u <= u'9')) {
            copie.append(c);
        } else if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == 0xE9 || u == 0xFB) {
            // The codes 0xE9 and 0xFB are é and û, kept for "février" and "août"; other accented
            // letters become blanks.
            copie.append(c);
            lettre = true;
        } else {
            copie.append(u' ');
        }
    }
    if (const auto d = LireDateLibre(copie, anneeCourante)) {
        texte = FormatJJMMAAAA(*d);
        return kDateAcceptee;
    }
    // Stops here because the readings below drop letters: "12 xyz 2002" would be reduced to its
    // digits and might pass for a date the user never typed.
    if (lettre) return refuser(kDateInvalide);

    // Second cleaning: digits alone, every other character a blank.
    copie.clear();
    for (QChar c : texte)
        copie.append(c >= u'0' && c <= u'9' ? c : QChar(u' '));
    if (const auto d = LireDateLibre(copie.trimmed(), anneeCourante)) {
        texte = FormatJJMMAAAA(*d);
        return kDateAcceptee;
    }

    // Digit reading: the digits alone, cut by their count.
    QString n;
    for (QChar c : texte)
        if (c >= u'0' && c <= u'9') n.append(c);
    struct Lecture {
        int jour, mois, annee; // positions, 1-based, and lengths
        int lj, lm, la;
    };
    // Fills the three numbers even when the date is invalid; the year comes back on four digits
    // when DateValideJMA widened it.
    const auto lire = [&](const Lecture& l, std::int16_t& j, std::int16_t& m, std::int16_t& a) {
        j = static_cast<std::int16_t>(ValEntier(n.mid(l.jour - 1, l.lj)));
        m = static_cast<std::int16_t>(ValEntier(n.mid(l.mois - 1, l.lm)));
        a = static_cast<std::int16_t>(ValEntier(n.mid(l.annee - 1, l.la)));
        return DateValideJMA(j, m, a);
    };
    // The second reading stays empty unless the digit count leaves two ways to share the digits
    // between day and month, as with 5 and 7 digits.
    std::optional<Lecture> a, b;
    switch (n.size()) {
    case 3:
        a = Lecture{1, 2, 3, 1, 1, 1};
        break;
    case 4:
        a = Lecture{1, 2, 3, 1, 1, 2};
        break;
    case 5:
        // "12302" reads as 12/3/02 or 1/23/02; only the first is valid, so it is accepted. "11102"
        // reads as 11/1/02 or 1/11/02, both valid, so it is refused as ambiguous.
        a = Lecture{1, 3, 4, 2, 1, 2};
        b = Lecture{1, 2, 4, 1, 2, 2};
        break;
    case 6:
        a = Lecture{1, 3, 5, 2, 2, 2};
        break;
    case 7:
        a = Lecture{1, 3, 4, 2, 1, 4};
        b = Lecture{1, 2, 4, 1, 2, 4};
        break;
    case 8:
        a = Lecture{1, 3, 5, 2, 2, 4};
        break;
    default:
        // Fewer than three digits or more than eight cannot be cut into a date.
        return refuser(kDateInvalide);
    }
    std::int16_t ja = 0, ma = 0, aa = 0, jb = 0, mb = 0, ab = 0;
    const bool valideA = lire(*a, ja, ma, aa);
    if (b) {
        const bool valideB = lire(*b, jb, mb, ab);
        if (valideA && valideB) return refuser(kDateAmbigue);
        if (!valideA) {
            if (!valideB) return refuser(kDateInvalide);
            texte = FormatJJMMAAAA(jb, mb, ab);
            return kDateAcceptee;
        }
    }
    if (!valideA) return refuser(kDateInvalide);
    texte = FormatJJMMAAAA(ja, ma, aa);
    return kDateAcceptee;
}

std::int16_t NormaliseDate(QString& texte, const Horloge& horloge) {
    texte = texte.trimmed();
    // Pads day and month to two digits: "1/2/2002" becomes "01/2/2002", whose second slash at
    // position 4 shows a one-digit month, then "01/02/2002". Texts of ten characters or more are
    // left alone.
    if (texte.size() >= 1 && texte.size() <= 9) {
        const qsizetype premier = texte.indexOf(u'/');
        if (premier == 0 || premier == 1) texte.prepend(u'0');
        if (texte.size() < 10) {
            const qsizetype p = texte.indexOf(u'/');
            if (p >= 0) {
                const qsizetype suivant = texte.indexOf(u'/', p + 1);
                // Positions here are 0-based: "before position 6" is below 5.
                if (suivant < 0 || suivant < 5) texte.insert(p + 1, u'0');
            }
        }
    }
    if (texte.isEmpty()) return kDateNaissanceRefusee;
    // The fixed positions read below are right only when both slashes stand here; the size test
    // keeps the index 5 in range.
    const bool barres = texte.size() >= 6 && texte[2] == u'/' && texte[5] == u'/';
    if (const auto d = LireDateLibre(texte, horloge.aujourdhui().year())) {
        // A slashed text with a day above 31 or a month above 12 is not taken as a calendar date
        // even if LireDateLibre could read it. "12/13/1950" goes on to the block below, which
        // keeps day 12 and month 13.
        if (!(barres && (valeur(texte.mid(0, 2)) > 31 || valeur(texte.mid(3, 2)) > 12))) {
            texte = FormatJJMMAAAA(*d);
            return kDateNaissanceCalendaire;
        }
    }
    if (barres) {
        const int jour = valeur(texte.mid(0, 2));
        const int mois = valeur(texte.mid(3, 2));
        int annee = valeur(texte.mid(6, 4));
        // There is no upper bound on day or month, so 31/02/1950 passes as kDateNaissanceLunaire,
        // while a day or month of 0 is refused.
        if (jour >= 1 && mois >= 1 && annee >= 0) {
            if (annee < 100) annee = AnneeSurQuatreChiffres(annee);
            texte = FormatJJMMAAAA(jour, mois, annee);
            return kDateNaissanceLunaire;
        }
    }
    return kDateNaissanceRefusee;
}

QString DateFlecheHautBas(const QString& texte, std::int16_t touche, std::int16_t majuscule,
                          const Horloge& horloge) {
    // majuscule carries the unit of the shift, from 0 to 2; another key or unit returns the text
    // unchanged.
    if ((touche != kToucheHaut && touche != kToucheBas) || majuscule < 0 || majuscule > 2) return texte;
    const int anneeCourante = horloge.aujourdhui().year();
    auto lu = LireDateLibre(texte, anneeCourante);
    if (!lu) {
        // Works on a copy, so a text that cannot be read is returned exactly as typed. On success
        // the copy is in JJ/MM/AAAA form and is read again to get the date.
        QString copie = texte;
        if (AnalyseSaisieDate(copie, QString(), 1, nullptr, horloge) != kDateAcceptee) return texte;
        lu = LireDateLibre(copie, anneeCourante);
        if (!lu) return texte;
    }
    const DateValeur deplacee = DecaleDate(DateValeurDe(*lu), majuscule, touche == kToucheBas);
    // A shift with no valid result also gives the typed text back, not a reformatted one.
    if (!deplacee.isValid()) return texte;
    return FormatJJMMAAAA(deplacee.date());
}

// Both hooks keep a reference to horloge, which must therefore outlive their use in communs.
void InstallerSaisieDates(DialoguesCommuns& communs, const Horloge& horloge) {
    communs.analyseSaisieDate = [&horloge](dialogues::Dialogues& ihm, QString& texte, const QString& titre) {
        return static_cast<int>(AnalyseSaisieDate(texte, titre, 0, &ihm, horloge));
    };
    communs.dateFlecheHautBas = [&horloge](const QString& texte, int sens, int unite) {
        // A positive sens counts as the up key; 0 and negative values count as down.
        return DateFlecheHautBas(texte, sens > 0 ? kToucheHaut : kToucheBas, static_cast<std::int16_t>(unite),
                                 horloge);
    };
}
