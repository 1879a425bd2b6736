#pragma once
// The libraries the program opens on first use (its modules and the
// outside components' stand-ins) are found the same way: the file an
// environment variable names, else the one beside the program, else the
// loader's search, so that a real component can replace a stand-in.
#include <QString>

// The library's handle, never closed; null when none of the three opens,
// with the loader's reason for the last one in `raison`.
void* OuvrirBibliothequeDuProgramme(const char* variable, const char* fichier, QString& raison);

// The address of `symbole` in the library found as above; null when the
// library does not open or lacks it, and `erreur` says why, in the words of
// `libelle` ("Module de messagerie").
void* SymboleDuProgramme(const char* variable, const char* fichier, const char* symbole,
                         const QString& libelle, QString& erreur);

// A module of the program hands its services through one table, returned by
// its entry `symbole`, whose member `version` is the table's version.
template <class Table> struct ModuleDuProgramme {
    const Table* services = nullptr; // null when the module cannot be used
    QString erreur;                  // why, then
};

// The module found as above, when it opens and its table speaks `version`.
template <class Table>
ModuleDuProgramme<Table> OuvrirModuleDuProgramme(const char* variable, const char* fichier,
                                                 const char* symbole, int version, const QString& libelle) {
    using Entree = const Table* (*)();
    ModuleDuProgramme<Table> m;
    void* entree = SymboleDuProgramme(variable, fichier, symbole, libelle, m.erreur);
    if (!entree && !m.erreur.isEmpty()) return m;
    const Table* t = entree ? reinterpret_cast<Entree>(entree)() : nullptr;
    if (!t || t->version != version)
        m.erreur = libelle + QStringLiteral(" %1 d'une autre version").arg(QLatin1String(fichier));
    else
        m.services = t;
    return m;
}
