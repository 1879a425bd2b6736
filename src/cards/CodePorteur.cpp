#include "cards/CodePorteur.h"

#include "foundation/Textes.h"

bool CodePorteurAcceptable(const QString& code) {
    return code.size() == kLongueurCodePorteur && EstNumerique(code);
}

void EffacerCodePorteur(QString& code) {
    // data() detaches first: only this copy's buffer is overwritten.
    QChar* c = code.data();
    for (qsizetype i = 0; i < code.size(); ++i)
        c[i] = QChar(u'\0');
    code.clear();
    code.squeeze();
}
