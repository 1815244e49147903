/*
 * Tries the cpufreq files of cpu0 in order of preference and takes the first that holds a usable
 * number.
 */
#include "env/CpuFreq.h"

#include <QDir>
#include <QFile>

#include <limits>

quint32 ReadCpuFreqMhz(const QString &cpuDir)
{
    const QDir dir(QDir(cpuDir).filePath(QStringLiteral("cpu0/cpufreq")));
    for (const char *name : {"cpuinfo_max_freq", "scaling_cur_freq"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const qulonglong khz = file.readAll().trimmed().toULongLong(&ok);
        // The strict bound leaves room for rounding up: 2999500 kHz gives 3000 MHz.
        if (ok && khz > 0 && khz / 1000 < std::numeric_limits<quint32>::max())
            return static_cast<quint32>((khz + 500) / 1000);
    }
    return 0;
}
