#include "CpuInfo.h"

#include <QFile>

QString ReadCpuInfoModelName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc files report a size of 0, which rules out atEnd(); readAll() reads to the real end.
    const QString content = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(content).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && line.first(colon).trimmed() == u"model name")
            return line.sliced(colon + 1).trimmed().toString();
    }
    return {};
}
