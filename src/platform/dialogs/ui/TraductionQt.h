#pragma once
// Qt's own texts (the buttons of its boxes and dialogs, the context menus
// of its fields) in French, whatever the machine's language.
class QApplication;

// Installs Qt's French translation from its translations folder into the
// application. False when the translation cannot be loaded; Qt's texts then
// stay in English.
bool installerTraductionQt(QApplication& application);
