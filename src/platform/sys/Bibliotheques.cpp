/*
 * Loads a shared library at run time and looks up a function in it, with a readable reason when
 * loading fails.
 */
#include "platform/sys/Bibliotheques.h"

#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

// The variable's path comes first, then the program's own folder, then the bare name, left to the
// loader's search.
void* OuvrirBibliothequeDuProgramme(const char* variable, const char* fichier, QString& raison) {
    QStringList essais;
    const QString reglage = qEnvironmentVariable(variable);
    if (!reglage.isEmpty()) essais << reglage;
    essais << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + u'/' + QLatin1String(fichier)
           << QLatin1String(fichier);
    for (const QString& chemin : essais)
        if (void* h = dlopen(chemin.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL)) return h;
    // dlerror tells only of the last attempt, the bare name.
    raison = QString::fromLocal8Bit(dlerror());
    return nullptr;
}

// When only the symbol is missing, returns null and leaves `erreur` as it was.
void* SymboleDuProgramme(const char* variable, const char* fichier, const char* symbole,
                         const QString& libelle, QString& erreur) {
    QString raison;
    void* h = OuvrirBibliothequeDuProgramme(variable, fichier, raison);
    if (!h) {
        erreur = libelle + QStringLiteral(" %1 introuvable : %2").arg(QLatin1String(fichier), raison);
        return nullptr;
    }
    // A missing entry is a module of another version.
    return dlsym(h, symbole);
}
