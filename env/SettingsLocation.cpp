/*
 * Chooses between two paths by looking at the file system only; nothing is created here.
 */
#include "env/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

SettingsLocation SettingsLocation::Find(const QString &executableDirectory)
{
    const QString fileName = QStringLiteral("Nolvak.cfg");
    const QString beside = QDir(executableDirectory).filePath(fileName);
    // The file's existence counts before the folder's permissions, so one in a read-only folder is
    // still used.
    if (QFileInfo::exists(beside) || QFileInfo(executableDirectory).isWritable())
        return {beside, false};
    const QDir userFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/nolvak"));
    return {userFolder.filePath(fileName), true};
}
