/*
 * Picks single fields out of a thread's procfs lines, and gives nullopt wherever the file, the
 * field or its number is missing.
 */
#include "env/ThreadSchedule.h"

#include "env/SysfsFile.h"

#include <QDir>

namespace {

std::optional<QString> ReadTaskFile(const QString &root, pid_t tid, const QString &name)
{
    return ReadSysfsText(
        QDir(root).filePath(QStringLiteral("proc/self/task/%1/%2").arg(tid).arg(name)));
}

} // namespace

std::optional<int> ReadThreadProcessor(const QString &root, pid_t tid)
{
    // The command name in field 2 may hold blanks and parentheses, so fields count from its
    // closing one.
    const std::optional<QString> stat = ReadTaskFile(root, tid, QStringLiteral("stat"));
    if (!stat)
        return std::nullopt;
    constexpr int processorField = 39;
    constexpr int firstFieldAfterName = 3;
    // For "7 (a) b) S 1 …" the last parenthesis ends the name, so fields[0] is field 3, "S", and
    // field 39 is fields[36].
    const QStringList fields =
        stat->sliced(stat->lastIndexOf(u')') + 1).split(u' ', Qt::SkipEmptyParts);
    // Index 36 needs at least 37 entries; a shorter line must not be indexed.
    if (fields.size() <= processorField - firstFieldAfterName)
        return std::nullopt;
    bool ok = false;
    const int cpu = fields[processorField - firstFieldAfterName].toInt(&ok);
    return ok ? std::optional<int>(cpu) : std::nullopt;
}

std::optional<qint64> ReadThreadCpuNs(const QString &root, pid_t tid)
{
    const std::optional<QString> schedstat = ReadTaskFile(root, tid, QStringLiteral("schedstat"));
    if (!schedstat)
        return std::nullopt;
    bool ok = false;
    // "5200 310 4" gives 5200; an empty text gives an empty section, which fails to parse.
    const qint64 ns = schedstat->section(u' ', 0, 0).toLongLong(&ok);
    return ok ? std::optional<qint64>(ns) : std::nullopt;
}
