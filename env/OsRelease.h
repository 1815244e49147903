#pragma once

#include <QString>
#include <QStringView>

// The value of key in os-release content: the last assignment wins, values are unquoted the way a
// shell would (double and single quotes, backslash escapes); empty when the key is not assigned.
QString OsReleaseValue(QStringView content, QStringView key);

// PRETTY_NAME of root/etc/os-release or, only where that file does not exist,
// root/usr/lib/os-release; empty when neither names one.
QString ReadPrettyName(const QString &root);
