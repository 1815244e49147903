#include "app/CloseOnSignal.h"
#include "app/GtkAccessibilityBridgeOut.h"
#include "app/ProgramFonts.h"
#include "app/QtGermanTexts.h"
#include "app/TMainPI.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    GtkAccessibilityBridgeOut bridgeOut;
    QApplication app(argc, argv);
    bridgeOut.end();
    QApplication::setApplicationName(QStringLiteral("nolvak"));
    QGuiApplication::setDesktopFileName(QStringLiteral(NOLVAK_APP_ID));
    AddProgramFonts();
    LoadQtGermanTexts(app);

    TMainPI MainPI;
    const CloseOnSignal closeOnSignal(MainPI);
    MainPI.show();
    return app.exec();
}
