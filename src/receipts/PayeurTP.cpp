/*
 * Takes a payer label apart from left to right: the prefix gives the kind, blanks part the
 * insurer's number from the codes, and slashes part the codes.
 */
#include "receipts/PayeurTP.h"

#include "common/FichiersEchange.h"
#include "foundation/Textes.h"

std::int16_t CompterOccurrences(const QString& texte, const QString& cherche) {
    return NbOccurrences(texte, cherche);
}

std::int16_t DecomposerPayeurTP(const QString& libelle, QString& mutuelle, QString& regime, QString& caisse,
                                QString& centre) {
    mutuelle.clear();
    regime.clear();
    caisse.clear();
    centre.clear();
    const QString debut = libelle.left(4);
    std::int16_t genre = 0;
    if (debut == u"AMO ")
        genre = 1;
    else if (debut == u"AMC ")
        genre = 2;
    else
        return 0;
    // Starting at 3 keeps the prefix's blank, which the trim removes. "AMC 12345678 01/751/0000"
    // gives mutuelle "12345678", then "01", "751" and "0000", and answers 2.
    QString reste = SansBlancsAutour(libelle.mid(3));
    QString champ;
    if (genre == 2) {
        ExtraireChamp(reste, champ, QStringLiteral(" "));
        mutuelle = SansBlancsAutour(champ).left(10);
        reste = SansBlancsAutour(reste);
    }
    QString codes;
    ExtraireChamp(reste, codes, QStringLiteral(" "));
    // Counted before suivant runs, since each call of it takes a code off the text.
    const std::int16_t barres = CompterOccurrences(codes, QStringLiteral("/"));
    const auto suivant = [&codes, &champ](int longueur) {
        if (ExtraireChamp(codes, champ, QStringLiteral("/")) < 0) return QString();
        return SansBlancsAutour(champ).left(longueur);
    };
    regime = suivant(2);
    caisse = suivant(3);
    centre = suivant(4);
    return barres >= 2 ? genre : 0;
}
