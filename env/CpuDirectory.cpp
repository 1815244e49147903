/*
 * Joins the machine root and the fixed relative sysfs path.
 */
#include "env/CpuDirectory.h"

#include <QDir>

QString CpuDirectory(const QString &machineRoot)
{
    return QDir(machineRoot).filePath(QStringLiteral("sys/devices/system/cpu"));
}
