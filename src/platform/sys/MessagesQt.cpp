/*
 * Puts a filter in front of the earlier Qt message handler; critical and fatal messages pass
 * whatever their text.
 */
#include "platform/sys/MessagesQt.h"

#include <QtGlobal>

namespace {

QtMessageHandler g_suivant = nullptr;

void Filtre(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    if (type != QtFatalMsg && type != QtCriticalMsg && MessageQtSansPortee(message)) return;
    if (g_suivant) g_suivant(type, contexte, message);
}

} // namespace

bool MessageQtSansPortee(const QString& message) {
    return message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
           message.startsWith(QLatin1String("QStandardPaths: runtime directory")) ||
           message.startsWith(QLatin1String("This plugin does not support "));
}

void FiltrerMessagesQt() {
    // A second installation would get Filtre back as the previous handler, and Filtre would then
    // call itself without end.
    static bool installe = false;
    if (installe) return;
    installe = true;
    g_suivant = qInstallMessageHandler(Filtre);
}
