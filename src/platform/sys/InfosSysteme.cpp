/*
 * Builds the version text from the kernel's type and version behind "NT ", and accepts a chosen
 * path only if it is an existing folder.
 */
#include "platform/sys/InfosSysteme.h"

#include "platform/dialogs/Dialogues.h"

#include <QFileInfo>
#include <QSysInfo>

QString VersionSystemeFSE() {
    return QStringLiteral("NT ") + QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion();
}

QString ChoisirRepertoire(dialogues::Dialogues& ihm, const QString& titre) {
    const auto choix = ihm.dossier(titre, QString());
    if (!choix || choix->isEmpty() || !QFileInfo(*choix).isDir()) return {};
    return *choix;
}
