/*
 * The default desktop actions behind the window's services: opening a page, showing an error,
 * finding the program's folder and asking for files. The dialogs are modal, so a caller waits
 * until the user has answered.
 */
#include "app/WindowServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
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

QString WindowServices::ChooseFileToSave(QWidget *parent, const QString &caption,
                                         const QString &filter)
{
    // A cancelled dialog yields an empty string, which the caller must tell from a chosen path.
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

QStringList WindowServices::ChooseFilesToOpen(QWidget *parent, const QString &caption,
                                              const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
}
