#pragma once
// The check of the layers: each folder of src/ uses only the folders below
// it, and every ui/ folder sits above all logic. An include that goes up a
// layer, or a folder that has no place in the order, is a violation.
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace couches {

// The folders of src/ from the bottom. A file may include the files of its
// own folder and of the folders listed before it. A folder's ui/ (its
// windows) comes after every folder of logic, in the same order; the entry
// point comes last. A new
// folder takes its place here, above the folders it uses.
inline const char* const kOrdre[] = {
    "foundation",
    "platform/db",
    "platform/dialogs",
    "platform/sys",
    "platform/report",
    "platform/mail",
    "platform/networks",
    "platform/terminals",
    "platform/host",
    "platform/ssv",
    "common",
    "cardlib",
    "cards",
    "identification",
    "reference",
    "tariff",
    "caresheet",
    "printing",
    "validation",
    "lots",
    "transmission",
    "returns",
    "dashboard",
    "tla",
    "settings",
    "cardpayment",
    "payments",
    "receipts",
    "startup",
};
// src/app (main) sits above everything, windows included.
inline constexpr const char* kEntree = "app";

struct Violation {
    QString fichier; // path below src/
    int ligne = 0;   // 1-based; 0 for a folder without a place
    QString inclus;  // the included path as written
    QString raison;  // in words, for the test's failure message
};

// The layer of a path below src/: "cards", "platform/db", "cards/ui",
// "platform/dialogs/ui".
QString CoucheDe(const QString& chemin);
// Its rank, higher above; nullopt for a folder the order does not list.
std::optional<int> Rang(const QString& couche);

// The violations of a set of sources, path below src/ to text.
QList<Violation> VerifierSources(const QMap<QString, QString>& sources);
// The same over the .h and .cpp files of a folder on disk (src/).
QList<Violation> VerifierDossier(const QString& racine);

QString Decrire(const QList<Violation>& violations);

} // namespace couches
