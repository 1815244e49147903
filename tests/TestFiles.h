#pragma once

#include <QByteArray>
#include <QString>

// The files of the tests: the checked-in fixtures under tests/data and the
// files they write into temporary folders.
QString TestDataPath(const QString &relative);
QByteArray ReadTestData(const QString &relative);
// Empty when the file cannot be read.
QByteArray ReadFile(const QString &path);
// Creates the file's folder if need be; false when anything fails.
bool WriteFile(const QString &path, const QByteArray &content);
