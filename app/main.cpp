#include "app/CloseOnSignal.h"
#include "app/GtkAccessibility.h"
#include "app/ProgramFonts.h"
#include "app/TMainPI.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    KeepGtkAccessibilityBridgeOut();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nolvak"));
    QGuiApplication::setDesktopFileName(QStringLiteral(NOLVAK_APP_ID));
    AddProgramFonts();

    TMainPI MainPI;
    const CloseOnSignal closeOnSignal(MainPI);
    MainPI.show();
    return app.exec();
}
