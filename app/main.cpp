#include "CloseOnSignal.h"
#include "TMainPI.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nolvak"));
    QGuiApplication::setDesktopFileName(QStringLiteral(NOLVAK_APP_ID));
    // fontconfig does not scan Wine's font folder; its Tahoma is the window's own font.
    for (const char *file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));

    TMainPI MainPI;
    const CloseOnSignal closeOnSignal(MainPI);
    MainPI.show();
    return app.exec();
}
