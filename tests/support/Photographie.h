#pragma once
// The pictures the window tests leave under build/artefacts/, so that a
// person can see each window filled with demo data.
#include <QString>

class QWidget;

namespace test {

// Saves the widget as it stands now as <nom>.png; showing it first is the
// caller's choice (some windows act when they are first shown).
void EnregistrerImage(QWidget& w, const QString& nom);

} // namespace test
