/*
 * Keeps text values in one INI file that stands for a registry. Reading and writing both turn the
 * root and sub-key into a section name, then load the whole file as lines. Reading returns the
 * first match; writing edits the lines in memory and hands the full text to EcrireFichierNeuf.
 * Nothing is cached between calls, so each one works from the file as it is on disk.
 */
#include "platform/sys/Registre.h"

#include "foundation/Cp1252.h"
#include "platform/sys/FichierNeuf.h"

#include <QFile>
#include <QStringList>
#include <optional>

namespace registre {

QString fichierRegistre(const QString& repWindows) {
    QString d = repWindows;
    if (!d.isEmpty() && !d.endsWith(u'/')) d += u'/';
    return d + QStringLiteral("registre.ini");
}

} // namespace registre

namespace {

std::optional<QString> nomRacine(std::uint32_t racine) {
    switch (racine) {
    case registre::HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case registre::HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case registre::HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case registre::HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case registre::HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    default:
        return std::nullopt;
    }
}

// "SOFTWARE\ASCOM Monetel\FSECB" and "\SOFTWARE\ASCOM Monetel\FSECB\" name
// the same key.
std::optional<QString> nomSection(std::uint32_t racine, const QString& sousCle) {
    auto r = nomRacine(racine);
    if (!r) return std::nullopt;
    QString chemin = sousCle;
    // Either slash is accepted: "/SOFTWARE/X/" under HKEY_LOCAL_MACHINE gives
    // "HKEY_LOCAL_MACHINE\SOFTWARE\X". A sub-key of slashes alone names the root's own section.
    chemin.replace(u'/', u'\\');
    while (chemin.startsWith(u'\\'))
        chemin.remove(0, 1);
    while (chemin.endsWith(u'\\'))
        chemin.chop(1);
    return chemin.isEmpty() ? *r : *r + u'\\' + chemin;
}

// A line break inside a name or value would be read back as extra lines, possibly as another value
// or section.
bool ligneSure(const QString& t) {
    return !t.contains(u'\r') && !t.contains(u'\n') && !t.contains(QChar(0));
}

QStringList lireLignes(const QString& fichier, bool* lisible) {
    QFile f(fichier);
    *lisible = true;
    // A missing file is an empty registry and counts as readable, so a first write can create it.
    // A file that exists but cannot be opened must be told apart, or a write would replace all its
    // content with a single value.
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) {
        *lisible = false;
        return {};
    }
    QString tout = cp1252::decoder(f.readAll());
    tout.remove(u'\r');
    QStringList lignes = tout.split(u'\n');
    // The final line break leaves an empty last piece after the split; kept, it would add a blank
    // line at each rewrite.
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
    return lignes;
}

std::optional<QString> entete(const QString& ligne) {
    const QString t = ligne.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']')) return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

} // namespace

QString LireCleRegistre(const QString& repWindows, std::uint32_t racine, const QString& sousCle,
                        const QString& nomValeur) {
    const auto section = nomSection(racine, sousCle);
    if (!section) return {};
    bool lisible = true;
    const QStringList lignes = lireLignes(registre::fichierRegistre(repWindows), &lisible);
    bool dedans = false;
    for (const QString& ligne : lignes) {
        if (auto e = entete(ligne)) {
            // Set again at each header, so a section that appears twice in the file is searched in
            // both places.
            dedans = e->compare(*section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dedans) continue;
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal < 0 || ligne.left(egal).trimmed().compare(nomValeur, Qt::CaseInsensitive) != 0) continue;
        // Only the first "=" separates, and blanks in the value are kept: "a=b= c" gives "b= c".
        const QString valeur = ligne.mid(egal + 1);
        return valeur.size() > registre::TailleMaxValeur ? QString() : valeur;
    }
    return {};
}

bool EcrireCleRegistre(const QString& repWindows, std::uint32_t racine, const QString& sousCle,
                       const QString& nomValeur, const QString& valeur) {
    const auto section = nomSection(racine, sousCle);
    // A name starting with "[" could pass for a header: "[a" with the value "b]" would make the
    // line "[a=b]".
    if (!section || !ligneSure(*section) || section->contains(u']') || !ligneSure(nomValeur) ||
        nomValeur.contains(u'=') || nomValeur.trimmed().startsWith(u'[') || !ligneSure(valeur))
        return false;
    const QString fichier = registre::fichierRegistre(repWindows);
    bool lisible = true;
    QStringList lignes = lireLignes(fichier, &lisible);
    if (!lisible) return false;

    const QString nouvelle = nomValeur.trimmed() + u'=' + valeur;
    // `debut` is the section's header line, -1 while not found; `fin` is the next header's line,
    // or the number of lines when the section is the last.
    qsizetype debut = -1, fin = lignes.size();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (auto e = entete(lignes[i])) {
            if (debut >= 0) {
                fin = i;
                break;
            }
            if (e->compare(*section, Qt::CaseInsensitive) == 0) debut = i;
        }
    }
    if (debut < 0) {
        if (!lignes.isEmpty() && !lignes.last().trimmed().isEmpty()) lignes << QString();
        lignes << u'[' + *section + u']' << nouvelle;
    } else {
        bool remplacee = false;
        for (qsizetype i = debut + 1; i < fin; ++i) {
            const qsizetype egal = lignes[i].indexOf(u'=');
            if (egal >= 0 &&
                lignes[i].left(egal).trimmed().compare(nomValeur.trimmed(), Qt::CaseInsensitive) == 0) {
                // The name keeps the case it was created with, as in the registry.
                lignes[i] = lignes[i].left(egal + 1) + valeur;
                remplacee = true;
                break;
            }
        }
        if (!remplacee) {
            // After the section's last value, before the blank lines that
            // separate it from the next one.
            qsizetype ou = fin;
            while (ou > debut + 1 && lignes[ou - 1].trimmed().isEmpty())
                --ou;
            lignes.insert(ou, nouvelle);
        }
    }
    return fichiers::EcrireFichierNeuf(
               fichier, cp1252::encoder(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) ==
           fichiers::Issue::Faite;
}
