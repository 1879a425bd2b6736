/*
 * Reads a number from the start of a text in one pass: blanks, an optional sign, whole digits,
 * then decimals after a point. Whatever follows is ignored, so "12,5" gives 12.
 */
#include "startup/ValeurTexte.h"

double ValeurNumerique(const QString& texte) {
    qsizetype i = 0;
    const qsizetype n = texte.size();
    while (i < n && (texte.at(i) == u' ' || texte.at(i) == u'\t'))
        ++i;
    bool negatif = false;
    if (i < n && (texte.at(i) == u'-' || texte.at(i) == u'+')) negatif = texte.at(i++) == u'-';
    double valeur = 0;
    // isDigit() also accepts the digits of other scripts, whose code minus '0' is not 0 to 9; the
    // bound keeps ASCII alone.
    while (i < n && texte.at(i).isDigit() && texte.at(i).unicode() < 128)
        valeur = valeur * 10 + (texte.at(i++).unicode() - u'0');
    if (i < n && texte.at(i) == u'.') {
        double rang = 0.1;
        ++i;
        while (i < n && texte.at(i).unicode() >= u'0' && texte.at(i).unicode() <= u'9') {
            valeur += rang * (texte.at(i++).unicode() - u'0');
            rang /= 10;
        }
    }
    return negatif ? -valeur : valeur;
}
