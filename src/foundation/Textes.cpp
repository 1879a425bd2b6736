#include "foundation/Textes.h"

#include "foundation/Cp1252.h"
#include "foundation/Nombres.h"

namespace {

// Capital without accent of a Windows-1252 code, or 0 when the code is no
// letter or digit.
char majusculeOuRien(unsigned code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return static_cast<char>(code);
    if (code >= 'a' && code <= 'z') return static_cast<char>(code - 32);
    if ((code >= 192 && code <= 198) || (code >= 224 && code <= 230)) return 'A';
    if (code == 199 || code == 231) return 'C';
    if ((code >= 200 && code <= 203) || (code >= 232 && code <= 235)) return 'E';
    if ((code >= 204 && code <= 207) || (code >= 236 && code <= 239)) return 'I';
    if (code == 208 || code == 240) return 'D';
    if (code == 209 || code == 241) return 'N';
    if ((code >= 210 && code <= 214) || code == 216 || (code >= 242 && code <= 246) || code == 248)
        return 'O';
    if ((code >= 217 && code <= 220) || (code >= 249 && code <= 252)) return 'U';
    if (code == 221 || code == 253 || code == 255) return 'Y';
    if (code == 223) return 'B';
    return 0;
}

QString majuscules(const QString& texte, bool garderTiret) {
    QString r;
    r.reserve(texte.size());
    for (QChar c : texte) {
        if (garderTiret && c == u'-') {
            r.append(c);
            continue;
        }
        const char m = majusculeOuRien(cp1252::octet(c));
        r.append(m ? QChar(m) : QChar(u' '));
    }
    return r;
}

} // namespace

QString MajusculesSansAccents(const QString& texte) {
    return majuscules(texte, false);
}

QString MajusculesSansAccentsTiret(const QString& texte, bool garderTiret) {
    return majuscules(texte, garderTiret);
}

QString NormaliserSelonParametre(const QString& texte, bool normaliser) {
    return normaliser ? MajusculesSansAccents(texte) : texte;
}

std::int16_t MajusculeSansAccent(std::int16_t code) {
    if (code < 0 || code > 255) return code;
    const char m = majusculeOuRien(static_cast<unsigned>(code));
    return m && !(code >= '0' && code <= '9') ? static_cast<std::int16_t>(m) : code;
}

std::int16_t FiltreSaisieNumerique(std::int16_t touche, std::int16_t separateursAutorises) {
    if (touche == 8 || (touche >= '0' && touche <= '9')) return touche;
    if (touche == ',' || touche == '.') return separateursAutorises ? touche : std::int16_t(0);
    return 0;
}

std::int16_t FiltreSaisieAlphanumerique(std::int16_t touche, std::int16_t blancAutorise,
                                        std::int16_t autresRefuses) {
    if (touche == 0 || touche == 8 || (touche >= '0' && touche <= '9') || (touche >= 'A' && touche <= 'Z'))
        return touche;
    const std::int16_t m = MajusculeSansAccent(touche);
    if (m == ' ') return blancAutorise ? m : std::int16_t(0);
    if (m >= 'A' && m <= 'Z') return m;
    return autresRefuses ? std::int16_t(0) : touche;
}

bool EstNumerique(const QString& texte) {
    if (texte.trimmed().isEmpty()) return false;
    return LireNombreRegional(texte).has_value();
}

QString CadrerTexte(const QString& texte, std::int16_t longueur, std::int16_t alignement,
                    unsigned char remplissage) {
    if (longueur <= 0) return {};
    if (texte.size() == longueur) return texte;
    if (texte.size() > longueur) return alignement == 1 ? texte.left(longueur) : texte.right(longueur);
    const QString bourrage(longueur - texte.size(), cp1252::caractere(remplissage));
    return alignement == 1 ? texte + bourrage : bourrage + texte;
}

QString NoAMCSur10(const QString& numero) {
    return CadrerTexte(numero, 10, 2, '0');
}

bool EstCMUCaisse(const QString& numero) {
    return NoAMCSur10(numero) == QLatin1String("0099999997");
}

bool EstCMUAutreOrganisme(const QString& numero) {
    return NoAMCSur10(numero) == QLatin1String("0088888888");
}

QString SupprimeZerosGauche(const QString& texte) {
    int i = 0;
    while (i < texte.size() && texte[i] == u'0')
        ++i;
    return texte.mid(i);
}

QString SupprimerBlancs(const QString& texte) {
    QString r;
    for (QChar c : texte)
        if (c != u' ' && c != u'\t') r.append(c);
    return r;
}

QString TexteSurUneLigne(const QString& texte, const QString& separateurs) {
    QString resultat = texte;
    for (QChar& c : resultat)
        if (c.category() == QChar::Other_Control || separateurs.contains(c)) c = u' ';
    return resultat;
}

QString SansBlancsAutour(const QString& texte) {
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte[debut] == u' ')
        ++debut;
    while (fin > debut && texte[fin - 1] == u' ')
        --fin;
    return texte.mid(debut, fin - debut);
}

void RemplacerTexte(QString& texte, const QString& cherche, const QString& remplacement) {
    if (cherche.isEmpty() || remplacement == cherche) return;
    qsizetype depart = 0;
    for (;;) {
        const qsizetype p = texte.indexOf(cherche, depart, Qt::CaseSensitive);
        if (p < 0) return;
        texte = texte.left(p) + remplacement + texte.mid(p + cherche.size());
        depart = p + remplacement.size();
    }
}

std::int16_t NbOccurrences(const QString& texte, const QString& cherche) {
    if (cherche.isEmpty()) return 0;
    std::int16_t n = 0;
    qsizetype depart = 0;
    for (;;) {
        const qsizetype p = texte.indexOf(cherche, depart, Qt::CaseSensitive);
        if (p < 0) return n;
        ++n;
        depart = p + cherche.size();
    }
}

QString ChaineAvantNul(const QString& texte) {
    const qsizetype p = texte.indexOf(QChar(0));
    return p < 0 ? texte : texte.left(p);
}

QString ChaineSansNul(const QString& texte) {
    return ChaineAvantNul(texte);
}

QString TexteAvantNul(const QString& texte, std::int16_t garderBlancs) {
    QString r = ChaineAvantNul(texte);
    if (garderBlancs) return r;
    // Blanks only, as the old trim did: tabs and line ends stay.
    qsizetype debut = 0, fin = r.size();
    while (debut < fin && r[debut] == u' ')
        ++debut;
    while (fin > debut && r[fin - 1] == u' ')
        --fin;
    return r.mid(debut, fin - debut);
}

QString LibelleALD(const QString& code) {
    if (code == QLatin1String("1")) return QStringLiteral("Affection Longue Durée de la Liste");
    if (code == QLatin1String("2")) return QStringLiteral("Affection Longue Durée hors Liste");
    if (code == QLatin1String("3")) return QStringLiteral("A.L.D. Multiples invalidantes");
    return {};
}

std::int16_t TypeModeReglement(const QString& texte) {
    const QString t = TexteAvantNul(MajusculesSansAccents(texte), 0);
    struct Classe {
        std::int16_t type;
        std::initializer_list<const char*> mots;
    };
    static const Classe classes[] = {
        {1, {"CHEQUE", "CHEQUES", "CHQ"}},
        {2, {"CARTE BANCAIRE", "CARTE DE CREDIT", "CARTE BLEUE", "CARTE", "CB"}},
        {3, {"ESPECES", "MONNAIE", "LIQUIDE", "PIECES", "BILLETS"}},
        {4, {"GRATUIT", "GRATIS", "GRATOS"}},
        {101, {"IMPAYE", "IMPAYES", "NON REGLE", "PAS DE REGLEMENT"}},
    };
    for (const Classe& c : classes)
        for (const char* mot : c.mots)
            if (t == QLatin1String(mot)) return c.type;
    return 0;
}
