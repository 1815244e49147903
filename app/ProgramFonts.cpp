#include "app/ProgramFonts.h"

#include <QFile>
#include <QFontDatabase>

void AddProgramFonts()
{
    // fontconfig does not scan Wine's font folder; its Tahoma is the window's own font.
    for (const char *file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}
