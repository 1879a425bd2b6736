#include "couches/VerificationCouches.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace couches {

namespace {

constexpr int kRangFenetres = 1000; // every ui/ above every folder of logic

QString dossierDe(const QString& chemin) {
    const qsizetype p = chemin.lastIndexOf(u'/');
    return p < 0 ? QString() : chemin.left(p);
}

} // namespace

QString CoucheDe(const QString& chemin) {
    const QStringList parts = chemin.split(u'/');
    if (parts.size() < 2) return {};
    QString couche = parts[0];
    if (couche == u"platform" && parts.size() > 2) couche += u'/' + parts[1];
    // A ui/ folder anywhere in the path (the file name excluded).
    if (parts.mid(0, parts.size() - 1).contains(QStringLiteral("ui"))) couche += QStringLiteral("/ui");
    return couche;
}

std::optional<int> Rang(const QString& couche) {
    if (couche == QLatin1String(kEntree)) return 2 * kRangFenetres;
    const bool fenetres = couche.endsWith(QStringLiteral("/ui"));
    const QString logique = fenetres ? couche.chopped(3) : couche;
    int rang = 0;
    for (const char* c : kOrdre) {
        if (logique == QLatin1String(c)) return fenetres ? kRangFenetres + rang : rang;
        ++rang;
    }
    return std::nullopt;
}

QList<Violation> VerifierSources(const QMap<QString, QString>& sources) {
    static const QRegularExpression inclusion(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QList<Violation> violations;
    QStringList sansPlace;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QString& fichier = it.key();
        const QString couche = CoucheDe(fichier);
        const std::optional<int> rang = Rang(couche);
        if (!rang) {
            if (!sansPlace.contains(couche)) {
                sansPlace << couche;
                violations.append(
                    {fichier,
                     0,
                     {},
                     QStringLiteral("le dossier %1 n'a pas de place dans l'ordre des couches").arg(couche)});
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
            if (sources.contains(inclus))
                cible = inclus;
            else if (const QString voisin = dossierDe(fichier) + u'/' + inclus; sources.contains(voisin))
                cible = voisin;
            else
                continue;
            const QString coucheCible = CoucheDe(cible);
            if (coucheCible == couche) continue;
            const std::optional<int> rangCible = Rang(coucheCible);
            if (rangCible && *rangCible > *rang)
                violations.append({fichier, n + 1, inclus,
                                   QStringLiteral("%1 est au-dessus de %2").arg(coucheCible, couche)});
        }
    }
    return violations;
}

QList<Violation> VerifierDossier(const QString& racine) {
    QMap<QString, QString> sources;
    QDirIterator it(racine, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly)) continue;
        sources.insert(chemin.mid(racine.size() + 1), QString::fromUtf8(f.readAll()));
    }
    return VerifierSources(sources);
}

QString Decrire(const QList<Violation>& violations) {
    QString texte;
    for (const Violation& v : violations)
        texte += QStringLiteral("src/%1:%2: %3%4\n")
                     .arg(v.fichier)
                     .arg(v.ligne)
                     .arg(v.inclus.isEmpty() ? QString() : QStringLiteral("#include \"%1\" : ").arg(v.inclus),
                          v.raison);
    return texte;
}

} // namespace couches
