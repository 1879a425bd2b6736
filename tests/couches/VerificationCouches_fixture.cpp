/*
 * Checks that the quoted includes of a set of sources follow a table of declared neighbours.
 * LireVoisins turns the table's text into a map, VerifierVoisins looks for faults in that map, and
 * VerifierSources compares each include with the line of the including file's layer.
 * VerifierDossier loads a tree from disk and hands it to VerifierSources. Faults are gathered in
 * lists rather than stopping at the first, and Decrire words them. Layers come from CoucheDe, so
 * the table must spell its folders as CoucheDe returns them.
 */
#include "couches/VerificationCouches.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

namespace couches {

namespace {

// Keeps the full depth, unlike CoucheDe: "caresheet/ui/fsoins/Grille.h" gives
// "caresheet/ui/fsoins".
QString dossierDe(const QString& chemin) {
    const qsizetype p = chemin.lastIndexOf(u'/');
    return p < 0 ? QString() : chemin.left(p);
}

bool estFenetres(const QString& couche) {
    return couche.endsWith(QStringLiteral("/ui"));
}

// A stand-in of an outside component: a library of its own that the program
// opens as it would open the real one, never includes.
bool estStandIn(const QString& couche) {
    return couche.startsWith(QStringLiteral("standins/"));
}

// What a stand-in may build on besides the headers its line names.
bool estSocle(const QString& couche) {
    return couche == u"foundation" || couche.startsWith(QStringLiteral("platform/"));
}

// A header named in a line rather than a folder: one interface the program
// shares with the stand-in that opens it, on the program's side.
bool estEnTete(const QString& voisin) {
    return voisin.endsWith(QStringLiteral(".h"));
}

// `inclus` stays empty, so Decrire prints no include. VerifierVoisins passes 0 as the line because
// the map keeps no line numbers.
Violation fauteDeTable(int ligne, const QString& raison) {
    return {QString::fromLatin1(kFichierTable), ligne, {}, raison};
}

} // namespace

// Empty for a file directly below the root. "caresheet/ui/fsoins/Grille.h" gives "caresheet/ui":
// the folders under ui/ belong to the same layer.
QString CoucheDe(const QString& chemin) {
    const QStringList parts = chemin.split(u'/');
    if (parts.size() < 2) return {};
    QString couche = parts[0];
    // More than two parts means the second is a folder, not the file name: "platform/db/Moteur.h"
    // gives "platform/db".
    if ((couche == u"platform" || couche == u"standins") && parts.size() > 2) couche += u'/' + parts[1];
    // A ui/ folder anywhere in the path (the file name excluded).
    if (parts.mid(0, parts.size() - 1).contains(QStringLiteral("ui"))) couche += QStringLiteral("/ui");
    return couche;
}

// A faulty line is skipped and reading goes on; with `erreurs` null it is dropped without a word.
Voisins LireVoisins(const QString& texte, QList<Violation>* erreurs) {
    Voisins voisins;
    const QStringList lignes = texte.split(u'\n');
    for (int n = 0; n < lignes.size(); ++n) {
        const QString ligne = lignes[n].section(u'#', 0, 0).trimmed();
        if (ligne.isEmpty()) continue;
        const qsizetype deuxPoints = ligne.indexOf(u':');
        const QString dossier = deuxPoints < 0 ? QString() : ligne.left(deuxPoints).trimmed();
        if (dossier.isEmpty() || dossier.contains(u' ')) {
            if (erreurs) erreurs->append(fauteDeTable(n + 1, QStringLiteral("ligne sans « dossier: »")));
            continue;
        }
        // The first line of a folder wins; a repeat adds nothing to its neighbours.
        if (voisins.contains(dossier)) {
            if (erreurs)
                erreurs->append(fauteDeTable(n + 1, QStringLiteral("%1 a déjà sa ligne").arg(dossier)));
            continue;
        }
        // The entry is created even when no neighbour follows, so "foundation:" counts as a folder
        // with a line and an empty set.
        QSet<QString>& liste = voisins[dossier];
        for (const QString& v : ligne.mid(deuxPoints + 1).split(u' ', Qt::SkipEmptyParts))
            liste.insert(v);
    }
    return voisins;
}

// The first pass gives each neighbour at most one fault, as its tests exclude one another; the
// second looks for cycles.
QList<Violation> VerifierVoisins(const Voisins& voisins) {
    QList<Violation> fautes;
    for (auto it = voisins.cbegin(); it != voisins.cend(); ++it) {
        for (const QString& v : it.value()) {
            // Headers are settled first because they have no line of their own; what counts is
            // that their folder, "transmission" for "transmission/FTUAECL.h", has one.
            if (estEnTete(v)) {
                if (!estStandIn(it.key()))
                    fautes.append(fauteDeTable(
                        0, QStringLiteral("%1 nomme l'en-tête %2 : seul un stand-in nomme un en-tête, "
                                          "celui qu'il partage avec le programme")
                               .arg(it.key(), v)));
                else if (const QString c = CoucheDe(v); estStandIn(c) || !voisins.contains(c))
                    fautes.append(
                        fauteDeTable(0, QStringLiteral("%1 nomme l'en-tête %2, qui n'est pas du programme")
                                            .arg(it.key(), v)));
                continue;
            }
            if (estStandIn(it.key()) && !estSocle(v))
                fautes.append(
                    fauteDeTable(0, QStringLiteral("le stand-in %1 nomme %2 : un stand-in n'utilise que "
                                                   "foundation, platform et les en-têtes qu'il partage")
                                        .arg(it.key(), v)));
            else if (estStandIn(v))
                fautes.append(fauteDeTable(
                    0, QStringLiteral(
                           "%1 nomme le stand-in %2 : le programme ouvre un stand-in, il ne l'inclut pas")
                           .arg(it.key(), v)));
            else if (!voisins.contains(v))
                fautes.append(
                    fauteDeTable(0, QStringLiteral("%1 nomme %2, qui n'a pas de ligne").arg(it.key(), v)));
            else if (estFenetres(v) && !estFenetres(it.key()) && it.key() != u"app")
                fautes.append(fauteDeTable(
                    0, QStringLiteral("%1 est de la logique et nomme les fenêtres %2").arg(it.key(), v)));
        }
    }
    // A cycle: a depth-first walk that meets a folder still on its path.
    enum class Etat { Blanc, EnCours, Fini };
    // A folder absent from the map counts as Blanc, not yet visited.
    QMap<QString, Etat> etats;
    QStringList chemin;
    std::function<void(const QString&)> visiter = [&](const QString& d) {
        etats[d] = Etat::EnCours;
        chemin << d;
        QStringList suivants(voisins.value(d).cbegin(), voisins.value(d).cend());
        // A QSet has no fixed order; sorting keeps the walk and its messages the same from run to
        // run.
        suivants.sort();
        for (const QString& s : suivants) {
            if (!voisins.contains(s)) continue;
            const Etat e = etats.value(s, Etat::Blanc);
            // Meeting a folder still on the path closes a cycle. With "common: cards" and "cards:
            // common", the walk starts at cards, goes to common and meets cards again: "cards ->
            // common -> cards". Cutting the path at `s` leaves out the folders that only led
            // there.
            if (e == Etat::EnCours)
                fautes.append(
                    fauteDeTable(0, QStringLiteral("cycle : %1 -> %2")
                                        .arg(chemin.mid(chemin.indexOf(s)).join(QStringLiteral(" -> ")), s)));
            else if (e == Etat::Blanc)
                visiter(s);
        }
        // Leaving the path marks the folder Fini, so one reached by two routes, as foundation is,
        // makes no cycle.
        chemin.removeLast();
        etats[d] = Etat::Fini;
    };
    // Starts from each unvisited folder, since no single one need lead to all the others.
    for (auto it = voisins.cbegin(); it != voisins.cend(); ++it)
        if (etats.value(it.key(), Etat::Blanc) == Etat::Blanc) visiter(it.key());
    return fautes;
}

QList<Violation> VerifierSources(const QMap<QString, QString>& sources, const Voisins& voisins) {
    // Matched line by line from its start, so an include in angle brackets or behind "//" is not
    // picked up.
    static const QRegularExpression inclusion(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QList<Violation> violations;
    QStringList sansLigne;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QString& fichier = it.key();
        const QString couche = CoucheDe(fichier);
        const auto declares = voisins.constFind(couche);
        if (declares == voisins.cend()) {
            // One report per layer however many files it has; their includes are not compared,
            // there being no line to compare with.
            if (!sansLigne.contains(couche)) {
                sansLigne << couche;
                violations.append(
                    {fichier,
                     0,
                     {},
                     QStringLiteral("le dossier %1 n'a pas de ligne dans %2 : ajoutez-y la sienne, "
                                    "avec les dossiers qu'il inclut")
                         .arg(couche, QString::fromLatin1(kFichierTable))});
            }
            continue;
        }
        const QStringList lignes = it.value().split(u'\n');
        for (int n = 0; n < lignes.size(); ++n) {
            const QRegularExpressionMatch m = inclusion.match(lignes[n]);
            if (!m.hasMatch()) continue;
            const QString inclus = m.captured(1);
            // A path from src/, else one beside the file; anything else
            // (generated files) is not ours to check.
            QString cible;
            // From platform/db/Moteur.cpp, "Interne.h" is found as "platform/db/Interne.h", while
            // "moc_Moteur.cpp" is in neither place and is passed over.
            if (sources.contains(inclus))
                cible = inclus;
            else if (const QString voisin = dossierDe(fichier) + u'/' + inclus; sources.contains(voisin))
                cible = voisin;
            else
                continue;
            const QString coucheCible = CoucheDe(cible);
            if (coucheCible == couche || declares->contains(coucheCible) || declares->contains(cible))
                continue;
            violations.append(
                {fichier, n + 1, inclus,
                 estStandIn(coucheCible) && !estStandIn(couche)
                     ? QStringLiteral("%1 est un stand-in : le programme l'ouvre comme le composant qu'il "
                                      "remplace, il ne l'inclut pas (%2)")
                           .arg(coucheCible, QString::fromLatin1(kFichierTable))
                     : QStringLiteral("%1 n'est pas un voisin déclaré de %2 (%3)")
                           .arg(coucheCible, couche, QString::fromLatin1(kFichierTable))});
        }
    }
    return violations;
}

QList<Violation> VerifierDossier(const QString& racine, const Voisins& voisins) {
    // The whole tree is loaded before any check, because an include is recognised only if its
    // target is among the sources.
    QMap<QString, QString> sources;
    QDirIterator it(racine, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly)) continue;
        // `racine` must come without a trailing slash: the extra character cut is the separator,
        // leaving "common/A.h".
        sources.insert(chemin.mid(racine.size() + 1), QString::fromUtf8(f.readAll()));
    }
    return VerifierSources(sources, voisins);
}

QString Decrire(const QList<Violation>& violations) {
    QString texte;
    for (const Violation& v : violations) {
        // The table's path already starts at the project's root; source paths are relative to src/
        // and get it back.
        const QString lieu =
            v.fichier.startsWith(QStringLiteral("tests/")) ? v.fichier : QStringLiteral("src/") + v.fichier;
        // The last two texts go in through one arg() call, so a "%4" inside the include's text
        // would not be replaced by the reason.
        texte += QStringLiteral("%1:%2: %3%4\n")
                     .arg(lieu)
                     .arg(v.ligne)
                     .arg(v.inclus.isEmpty() ? QString() : QStringLiteral("#include \"%1\" : ").arg(v.inclus),
                          v.raison);
    }
    return texte;
}

} // namespace couches
