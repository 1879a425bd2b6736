/*
 * Converts code lists between the stored form, items between "@" signs with an optional leading
 * "-", and the comma form typed in the boxes. Both directions cut the text with Elements, so
 * blanks and doubled separators vanish, and numeric lists also pass through NombreDeLElement to
 * gain or lose leading zeros. LireFiltre and EcrireFiltre add the option on top: "-@01@18@" reads
 * as option 1 with "1,18" and is written back the same.
 */
#include "reference/ListesArobase.h"

#include "foundation/Nombres.h"

#include <QStringList>

namespace {

// The items of a list cut at `separateur`, trimmed, the empty ones dropped.
QStringList Elements(const QString& liste, QChar separateur) {
    QStringList elements;
    for (const QString& e : liste.split(separateur)) {
        const QString t = e.trimmed();
        if (!t.isEmpty()) elements << t;
    }
    return elements;
}

// An item's leading number as the old Val read it, written with at least
// `chiffres` digits after its sign ("5" gives 05, "-5" gives -05).
QString NombreDeLElement(const QString& element, int chiffres) {
    const std::int64_t n = ValEntier(element);
    // The sign is taken off before padding, or "-5" would already count as two characters and get
    // no zero.
    const QString absolu = QString::number(n < 0 ? -n : n).rightJustified(chiffres, u'0');
    return n < 0 ? u'-' + absolu : absolu;
}

} // namespace

QString AjouteElementListe(const QString& liste, const QString& valeur) {
    QString l = liste.trimmed();
    qsizetype debut = 0;
    qsizetype fin = l.size();
    while (debut < fin && (l.at(debut) == u' ' || l.at(debut) == u','))
        ++debut;
    while (fin > debut && (l.at(fin - 1) == u' ' || l.at(fin - 1) == u','))
        --fin;
    l = l.mid(debut, fin - debut);
    if (l.isEmpty()) return valeur.trimmed();
    // The commas put around both texts make only whole items match: 1 is not found in "18,21".
    if ((u',' + l + u',').contains(u',' + valeur + u',')) return l;
    return l + u',' + valeur;
}

QString ListeArobaseVersVirgules(const QString& liste, bool nombres) {
    QStringList elements = Elements(liste, u'@');
    if (nombres)
        for (QString& e : elements)
            e = NombreDeLElement(e, 1);
    return elements.join(u',');
}

QString ListeVirgulesVersArobase(const QString& liste, bool nombres) {
    QStringList elements = Elements(liste, u',');
    if (elements.isEmpty()) return {};
    if (nombres)
        for (QString& e : elements)
            e = NombreDeLElement(e, 2);
    return u'@' + elements.join(u'@') + u'@';
}

FiltreCodes LireFiltre(const QString& stocke, bool nombres) {
    const QString t = stocke.trimmed();
    if (t.isEmpty()) return {};
    if (t.startsWith(u'-')) return {1, ListeArobaseVersVirgules(t.mid(1), nombres)};
    return {2, ListeArobaseVersVirgules(t, nombres)};
}

QString EcrireFiltre(int option, const QString& liste, bool nombres) {
    // Option 0 falls through to an empty text, whatever the list holds.
    if (option == 1) return u'-' + ListeVirgulesVersArobase(liste, nombres);
    if (option == 2) return ListeVirgulesVersArobase(liste, nombres);
    return {};
}
