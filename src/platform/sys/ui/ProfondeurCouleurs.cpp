/*
 * Reads a screen's colour depth through Qt, answering 0 while qGuiApp is null, before an
 * application object exists.
 */
#include "platform/sys/ui/ProfondeurCouleurs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

int ProfondeurCouleurs(const QWidget* fenetre) {
    if (!qGuiApp) return 0;
    const QScreen* ecran = fenetre ? fenetre->screen() : nullptr;
    if (!ecran) ecran = QGuiApplication::primaryScreen();
    return ecran ? ecran->depth() : 0;
}
