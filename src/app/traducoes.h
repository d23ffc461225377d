#pragma once

#include <QStringList>

class QCoreApplication;

// Qt's own texts in Portuguese (Brazil): the standard buttons ("Sim", "Não", "Cancelar"), the
// file and print dialogs, the context menus of text boxes. The translations are looked for in a
// "translations" folder beside the executable (a Windows installation carries them there), then
// where Qt keeps them on this system (Debian: qt6-translations-l10n). Without them Qt's texts stay
// in English and the program works as before. Returns the folders the translations came from.
QStringList InstalaTraducoesDoQt(QCoreApplication &app);
