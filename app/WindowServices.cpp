#include "app/WindowServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

void WindowServices::OpenWithDesktop(const QUrl &url)
{
    // Nothing happens in the window when the desktop cannot open the page.
    QDesktopServices::openUrl(url);
}

void WindowServices::ShowErrorBox(const QString &caption, const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), caption, text, QMessageBox::Ok);
}

QString WindowServices::ExecutableDirectory()
{
    return QCoreApplication::applicationDirPath();
}
