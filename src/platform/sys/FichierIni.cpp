#include "platform/sys/FichierIni.h"

#include "foundation/Cp1252.h"
#include "platform/sys/FichierNeuf.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

// One line of the file as bytes: where its text starts and ends, and where
// its line end (CR LF, LF or CR alone) ends.
struct Ligne {
    qsizetype debut = 0;
    qsizetype finTexte = 0;
    qsizetype fin = 0;
};

enum class Genre { Vide, Commentaire, Section, Cle };

struct LigneLue {
    Genre genre = Genre::Vide;
    QString nom;    // section or key name, trimmed
    QString valeur; // value of a key line, trimmed, quotes kept
    bool aValeur = false;
};

bool estBlanc(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QString sansBlancs(QStringView t) {
    qsizetype d = 0, f = t.size();
    while (d < f && estBlanc(t[d]))
        ++d;
    while (f > d && estBlanc(t[f - 1]))
        --f;
    return t.mid(d, f - d).toString();
}

std::optional<QByteArray> lireOctets(const QString& chemin) {
    QFile f(chemin);
    if (!QFileInfo(chemin).isFile() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    // Read on the file's own size: a buffer of the limit, zeroed at every
    // reading of a setting, cost more than the reading itself.
    if (f.size() > ini::kTailleMaxFichier) return std::nullopt;
    QByteArray octets = f.read(f.size() + 1);
    // A file that grows while it is read is read to its end, within the limit.
    while (!f.atEnd() && octets.size() <= ini::kTailleMaxFichier) {
        const QByteArray suite = f.read(1 << 16);
        if (suite.isEmpty()) break;
        octets += suite;
    }
    if (octets.size() > ini::kTailleMaxFichier) return std::nullopt;
    return octets;
}

std::vector<Ligne> decouper(const QByteArray& o) {
    std::vector<Ligne> lignes;
    qsizetype i = 0;
    while (i < o.size()) {
        Ligne l;
        l.debut = i;
        while (i < o.size() && o[i] != '\r' && o[i] != '\n')
            ++i;
        l.finTexte = i;
        if (i < o.size() && o[i] == '\r') ++i;
        if (i < o.size() && o[i] == '\n') ++i;
        l.fin = i;
        lignes.push_back(l);
    }
    return lignes;
}

LigneLue analyser(const QByteArray& o, const Ligne& l) {
    const QString texte = sansBlancs(cp1252::decoder(o.mid(l.debut, l.finTexte - l.debut)));
    LigneLue r;
    if (texte.isEmpty()) {
        r.genre = Genre::Vide;
    } else if (texte.startsWith(u';')) {
        r.genre = Genre::Commentaire;
    } else if (texte.startsWith(u'[') && texte.indexOf(u']') > 0) {
        r.genre = Genre::Section;
        r.nom = sansBlancs(QStringView(texte).mid(1, texte.indexOf(u']') - 1));
    } else if (const qsizetype egal = texte.indexOf(u'='); egal >= 0) {
        r.genre = Genre::Cle;
        r.nom = sansBlancs(QStringView(texte).left(egal));
        r.valeur = sansBlancs(QStringView(texte).mid(egal + 1));
        r.aValeur = true;
    } else {
        // A name alone on its line: a key without a value.
        r.genre = Genre::Cle;
        r.nom = texte;
    }
    return r;
}

bool memeNom(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section and a key lie in the file: indexes of lines, -1 when
// missing. derniereDeSection is the last key or header line of the section,
// after which a new key goes.
struct Position {
    int section = -1;
    int cle = -1;
    int derniereDeSection = -1;
    LigneLue ligneCle;
};

Position chercher(const QByteArray& o, const std::vector<Ligne>& lignes, const QString& section,
                  const QString& cle) {
    Position p;
    bool dansSection = false;
    for (int i = 0; i < static_cast<int>(lignes.size()); ++i) {
        const LigneLue l = analyser(o, lignes[i]);
        if (l.genre == Genre::Section) {
            // Only the first section of that name counts.
            if (dansSection) break;
            if (p.section < 0 && memeNom(l.nom, section)) {
                p.section = i;
                p.derniereDeSection = i;
                dansSection = true;
            }
            continue;
        }
        if (!dansSection) continue;
        if (l.genre == Genre::Cle) p.derniereDeSection = i;
        if (l.genre == Genre::Cle && memeNom(l.nom, cle)) {
            p.cle = i;
            p.ligneCle = l;
            break;
        }
    }
    return p;
}

QString sansGuillemets(const QString& v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

bool porteSautDeLigne(const QString& t) {
    return t.contains(u'\r') || t.contains(u'\n');
}

// A character the file's code page cannot hold would be written as '?' and
// read back as another value: such a write is refused, not made.
bool horsPageDeCode(const QString& t) {
    for (const QChar c : t)
        if (c.isNull() || cp1252::octet(c) == 0) return true;
    return false;
}

// A read-only file (no write permission bit) stays as it is, as the old
// writer could not open it, even for a process allowed everything.
bool modifiable(const QString& chemin) {
    const QFileInfo info(chemin);
    const auto ecriture = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isFile() && info.isWritable() && (info.permissions() & ecriture);
}

// Written beside and renamed over, so a failure leaves the old file whole.
bool remplacer(const QString& chemin, const QByteArray& sortie) {
    return fichiers::EcrireFichierNeuf(chemin, sortie) == fichiers::Issue::Faite;
}

} // namespace

namespace ini {

std::optional<QString> valeur(const QString& chemin, const QString& section, const QString& cle) {
    if (section.isEmpty() || cle.isEmpty()) return std::nullopt;
    const auto octets = lireOctets(chemin);
    if (!octets) return std::nullopt;
    const Position p = chercher(*octets, decouper(*octets), section.trimmed(), cle.trimmed());
    if (p.cle < 0 || !p.ligneCle.aValeur) return std::nullopt;
    return sansGuillemets(p.ligneCle.valeur);
}

QString lireValeur(const QString& chemin, const QString& section, const QString& cle, int longueurMax) {
    const auto v = valeur(chemin, section, cle);
    if (!v || longueurMax <= 0) return {};
    return v->left(longueurMax);
}

bool ecrireValeur(const QString& chemin, const QString& section, const QString& cle, const QString& valeur) {
    const QString nomSection = section.trimmed();
    const QString nomCle = cle.trimmed();
    if (nomSection.isEmpty() || nomCle.isEmpty() || porteSautDeLigne(section) || porteSautDeLigne(cle) ||
        porteSautDeLigne(valeur) || nomSection.contains(u']') || nomCle.contains(u'=') ||
        nomCle.startsWith(u';') || nomCle.startsWith(u'[') || horsPageDeCode(section) ||
        horsPageDeCode(cle) || horsPageDeCode(valeur))
        return false;
    if (!modifiable(chemin)) return false;
    const auto lu = lireOctets(chemin);
    if (!lu) return false;
    const QByteArray& o = *lu;
    // A value between two like quotes loses them when it is read: it is
    // written inside one more pair, so that it reads back as it was given.
    const QString ecrite =
        sansGuillemets(valeur.trimmed()) != valeur.trimmed() ? u'"' + valeur + u'"' : valeur;
    const std::vector<Ligne> lignes = decouper(o);
    const Position p = chercher(o, lignes, nomSection, nomCle);

    static const QByteArray crlf("\r\n");
    QByteArray sortie;
    if (p.cle >= 0) {
        // The key keeps its spelling and its line end; only its value changes.
        const Ligne& l = lignes[p.cle];
        sortie = o.left(l.debut) + cp1252::encoder(p.ligneCle.nom + u'=' + ecrite) + o.mid(l.finTexte);
    } else if (p.section >= 0) {
        const Ligne& l = lignes[p.derniereDeSection];
        sortie = o.left(l.fin);
        if (l.fin == l.finTexte) sortie += crlf;
        sortie += cp1252::encoder(nomCle + u'=' + ecrite) + crlf + o.mid(l.fin);
    } else {
        sortie = o;
        if (!sortie.isEmpty() && !sortie.endsWith('\n') && !sortie.endsWith('\r')) sortie += crlf;
        sortie +=
            cp1252::encoder(u'[' + nomSection + u']') + crlf + cp1252::encoder(nomCle + u'=' + ecrite) + crlf;
    }
    return remplacer(chemin, sortie);
}

bool supprimerCle(const QString& chemin, const QString& section, const QString& cle) {
    const QString nomSection = section.trimmed();
    const QString nomCle = cle.trimmed();
    if (nomSection.isEmpty() || nomCle.isEmpty() || !modifiable(chemin)) return false;
    const auto lu = lireOctets(chemin);
    if (!lu) return false;
    const QByteArray& o = *lu;
    const std::vector<Ligne> lignes = decouper(o);
    const Position p = chercher(o, lignes, nomSection, nomCle);
    if (p.cle < 0) return true;
    const Ligne& l = lignes[p.cle];
    return remplacer(chemin, o.left(l.debut) + o.mid(l.fin));
}

} // namespace ini
