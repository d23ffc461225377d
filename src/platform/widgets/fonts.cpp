/*
 * Makes the Tahoma family available: if it already exists nothing happens; otherwise Wine's Tahoma
 * files are registered when present, and if it is still missing Tahoma is mapped to DejaVu Sans.
 */
#include "platform/widgets/fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

using namespace Qt::StringLiterals;

void CarregaFonteTahoma()
{
    const QString family = u"Tahoma"_s;
    if (QFontDatabase::hasFamily(family))
        return;
    for (const QString &file : {u"/usr/share/wine/fonts/tahoma.ttf"_s, u"/usr/share/wine/fonts/tahomabd.ttf"_s})
        if (QFile::exists(file))
            QFontDatabase::addApplicationFont(file);
    if (!QFontDatabase::hasFamily(family))
        QFont::insertSubstitution(family, u"DejaVu Sans"_s);
}
