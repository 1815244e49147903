/*
 * Reads one-value kernel files whole; the number reader parses what the text reader returns.
 */
#include "env/SysfsFile.h"

#include <QFile>

std::optional<QString> ReadSysfsText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll()).trimmed();
}

std::optional<qint64> ReadSysfsNumber(const QString &path)
{
    const std::optional<QString> text = ReadSysfsText(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Takes the whole text as decimal, so "12 kHz" or an empty file gives nullopt.
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
