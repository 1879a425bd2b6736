/*
 * Reduces each text to ASCII letters, digits and underscores and joins the pieces behind the
 * index, which keeps names distinct even when two texts reduce alike.
 */
#include "support/NomsDeCas.h"

namespace test {

namespace {

std::string partie(const QString& texte) {
    if (texte.isEmpty()) return "vide";
    std::string s;
    // Decomposition splits "é" into "e" and a combining mark, which is then skipped.
    for (const QChar c : texte.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        const char16_t u = c.unicode();
        const bool permis = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (permis)
            s += static_cast<char>(u);
        else if (s.empty() || s.back() != '_')
            s += '_';
    }
    return s;
}

} // namespace

std::string NomDeCas(std::size_t index, const QStringList& textes) {
    std::string nom = std::to_string(index);
    for (const QString& t : textes) {
        std::string p = partie(t);
        if (!nom.empty() && nom.back() != '_') nom += '_';
        // Avoids a double underscore: index 3 with "#e" gives "3_" and "_e", joined as "3_e".
        if (nom.back() == '_' && !p.empty() && p.front() == '_') p.erase(0, 1);
        nom += p;
    }
    while (nom.size() > 1 && nom.back() == '_')
        nom.pop_back();
    return nom;
}

} // namespace test
