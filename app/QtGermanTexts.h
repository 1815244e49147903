#pragma once

class QCoreApplication;

// Has Qt's own texts in German, as the window's are, whatever the user's language: the shortcuts
// in menus ("Strg+C"), the buttons of message boxes. Qt's translations come with Debian's
// qt6-translations-l10n; without them Qt's texts stay English. False where none were found.
bool LoadQtGermanTexts(QCoreApplication &application);
