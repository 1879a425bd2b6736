#pragma once
// What the windows of every subsystem share.
#include "platform/dialogs/ui/Twips.h"
#include <Qt>

// The shift state of a key as the old key events gave it: 1 Shift, 2 Ctrl,
// 4 Alt, added up.
inline int EtatMajuscule(Qt::KeyboardModifiers m) {
    int etat = 0;
    if (m & Qt::ShiftModifier) etat |= 1;
    if (m & Qt::ControlModifier) etat |= 2;
    if (m & Qt::AltModifier) etat |= 4;
    return etat;
}
