#include "platform/dialogs/ui/TraductionQt.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installerTraductionQt(QApplication& application) {
    // Owned by the application, so it lives as long as the texts it gives.
    auto* traduction = new QTranslator(&application);
    if (!traduction->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traduction)) {
        delete traduction;
        return false;
    }
    return true;
}
