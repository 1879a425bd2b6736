#include "platform/sys/Bibliotheques.h"

#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

void* OuvrirBibliothequeDuProgramme(const char* variable, const char* fichier, QString& raison) {
    QStringList essais;
    const QString reglage = qEnvironmentVariable(variable);
    if (!reglage.isEmpty()) essais << reglage;
    essais << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + u'/' + QLatin1String(fichier)
           << QLatin1String(fichier);
    for (const QString& chemin : essais)
        if (void* h = dlopen(chemin.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL)) return h;
    raison = QString::fromLocal8Bit(dlerror());
    return nullptr;
}
