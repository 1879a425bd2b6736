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
// its entry `symbole`, whose member `version` is the table's version. The
// table when the module opens and speaks `version`; else null, and `erreur`
// says why.
template <class Services>
const Services* OuvrirModuleDuProgramme(const char* variable, const char* fichier, const char* symbole,
                                        int version, const QString& libelle, QString& erreur) {
    using Entree = const Services* (*)();
    void* entree = SymboleDuProgramme(variable, fichier, symbole, libelle, erreur);
    if (!entree && !erreur.isEmpty()) return nullptr;
    const Services* s = entree ? reinterpret_cast<Entree>(entree)() : nullptr;
    if (!s || s->version != version) {
        erreur = libelle + QStringLiteral(" %1 d'une autre version").arg(QLatin1String(fichier));
        return nullptr;
    }
    return s;
}
