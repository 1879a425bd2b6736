#pragma once
class QWidget;

// Bits per pixel of the screen that shows the window (of the primary
// screen when it has none yet); 0 when no screen can be asked.
int ProfondeurCouleurs(const QWidget* fenetre);
