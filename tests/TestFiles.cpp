#include "tests/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TestDataPath(const QString &relative)
{
    // Known at build time, so that a test run by hand or under an emulator finds them as ctest
    // does.
    return QDir(QStringLiteral(NOLVAK_TEST_DATA_DIR)).filePath(relative);
}

QByteArray ReadTestData(const QString &relative)
{
    return ReadFile(TestDataPath(relative));
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
