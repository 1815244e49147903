#include "app/GtkAccessibilityBridgeOut.h"
#include "app/ProgramFonts.h"
#include "app/QtGermanTexts.h"
#include "app/TMainPI.h"
#include "env/SignalToEventLoop.h"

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
    // An ending session, kill or Ctrl+C in the terminal closes the window as its close button
    // does, so that the workers stop and the settings are saved; a window already closing ignores
    // it. The same signal again ends a close that hangs.
    const SignalToEventLoop closeOnSignal({SIGTERM, SIGINT, SIGHUP},
                                          SignalToEventLoop::Repeat::SameSignalKills);
    QObject::connect(&closeOnSignal, &SignalToEventLoop::received, &MainPI, &QWidget::close);
    MainPI.show();
    return app.exec();
}
