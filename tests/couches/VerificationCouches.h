#pragma once
// The check of the layers: each folder of src/ includes only the folders its
// line of the declared-neighbours table names (tests/couches/voisins.txt).
// An include the table does not declare, or a folder that has no line in it,
// is a violation; the table itself must have no cycle and no window (ui)
// among the neighbours of logic. The stand-ins of outside components
// (standins/x) stand apart: nothing of the program includes one, and one
// includes foundation, platform and the interface headers its line names.
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace couches {

// The table's file, named in the messages that ask for a change to it.
inline constexpr const char* kFichierTable = "tests/couches/voisins.txt";

// Folder -> the folders its files may include (its own excepted).
using Voisins = QMap<QString, QSet<QString>>;

struct Violation {
    QString fichier; // path below src/, or the table's file
    int ligne = 0;   // 1-based; 0 for a folder without a line
    QString inclus;  // the included path as written
    QString raison;  // in words, for the test's failure message
};

// The layer of a path below src/: "cards", "platform/db", "cards/ui",
// "platform/dialogs/ui".
QString CoucheDe(const QString& chemin);

// The table from its text: "dossier: voisin voisin", "#" starts a comment.
// A neighbour ending in ".h" is one header, not a folder. A malformed line or
// a folder named twice is a violation of the table.
Voisins LireVoisins(const QString& texte, QList<Violation>* erreurs = nullptr);
// The table's faults of shape: a cycle between folders, a window among the
// neighbours of logic, a neighbour that has no line of its own; a folder of
// the program that names a stand-in (standins/x) or a header, a stand-in that
// names more than foundation, platform and headers of the program.
QList<Violation> VerifierVoisins(const Voisins& voisins);

// The violations of a set of sources, path below src/ to text.
QList<Violation> VerifierSources(const QMap<QString, QString>& sources, const Voisins& voisins);
// The same over the .h and .cpp files of a folder on disk (src/).
QList<Violation> VerifierDossier(const QString& racine, const Voisins& voisins);

QString Decrire(const QList<Violation>& violations);

} // namespace couches
