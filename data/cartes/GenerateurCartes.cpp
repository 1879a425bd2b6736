// Builds a test card (.grp, a raw information-group buffer) from its text
// source (.carte, UTF-8):
//   - blank lines and lines starting with # are comments;
//   - "[N] title" starts group N (the title is for the reader only);
//   - "label = value" adds the next field of the group: the label is for the
//     reader only, the value is the text after the first "=", trimmed; a
//     value in double quotes keeps its blanks; \xNN gives one raw byte, a
//     doubled backslash one backslash. Text is written in Windows-1252.
// Usage: generer_carte SOURCE SORTIE
#include "cards/GroupesInformation.h"
#include "foundation/CodageGroupes.h"
#include "foundation/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

std::optional<QByteArray> Valeur(QString texte) {
    texte = texte.trimmed();
    if (texte.size() >= 2 && texte.startsWith('"') && texte.endsWith('"'))
        texte = texte.mid(1, texte.size() - 2);
    QByteArray octets;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] != '\\') {
            octets += cp1252::encoder(QString(texte[i]));
            continue;
        }
        if (i + 1 < texte.size() && texte[i + 1] == '\\') {
            octets += '\\';
            ++i;
        } else if (i + 3 < texte.size() && texte[i + 1] == 'x') {
            bool ok = false;
            const int o = texte.mid(i + 2, 2).toInt(&ok, 16);
            if (!ok) return std::nullopt;
            octets += static_cast<char>(o);
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return octets;
}

int Erreur(const QString& source, int ligne, const char* quoi) {
    std::fprintf(stderr, "%s:%d: %s\n", qPrintable(source), ligne, quoi);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE SORTIE\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) return Erreur(source, 0, "illisible");
    const QStringList lignes = QString::fromUtf8(f.readAll()).split('\n');

    QByteArray carte;
    int groupe = -1;
    QList<QByteArray> champs;
    auto fermer = [&]() {
        if (groupe >= 0) carte += CoderGroupeChamps(groupe, champs);
        champs.clear();
    };
    for (int n = 0; n < lignes.size(); ++n) {
        const QString ligne = lignes[n].trimmed();
        if (ligne.isEmpty() || ligne.startsWith('#')) continue;
        if (ligne.startsWith('[')) {
            const qsizetype fin = ligne.indexOf(']');
            bool ok = false;
            const int numero = fin > 1 ? ligne.mid(1, fin - 1).toInt(&ok) : 0;
            if (!ok || numero < 0 || numero > 65535)
                return Erreur(source, n + 1, "numéro de groupe incorrect");
            fermer();
            groupe = numero;
            continue;
        }
        const qsizetype egal = ligne.indexOf('=');
        if (egal < 0) return Erreur(source, n + 1, "ligne sans \"=\"");
        if (groupe < 0) return Erreur(source, n + 1, "champ hors d'un groupe");
        const auto v = Valeur(ligne.mid(egal + 1));
        if (!v) return Erreur(source, n + 1, "échappement incorrect");
        champs.append(*v);
    }
    fermer();
    if (!groupes::DecouperStrict({carte.constData(), static_cast<std::size_t>(carte.size())}).valide)
        return Erreur(source, 0, "tampon mal formé");

    QSaveFile sortie(QString::fromLocal8Bit(argv[2]));
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(carte) != carte.size() || !sortie.commit())
        return Erreur(QString::fromLocal8Bit(argv[2]), 0, "écriture impossible");
    return 0;
}
