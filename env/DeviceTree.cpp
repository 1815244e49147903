#include "env/DeviceTree.h"

#include <QDir>
#include <QFile>

QString ReadDeviceTreeModel(const QString &root)
{
    const QDir dir(root);
    for (const QString &path :
         {dir.filePath(QStringLiteral("proc/device-tree/model")),
          dir.filePath(QStringLiteral("sys/firmware/devicetree/base/model"))}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Device-tree strings end in a NUL; anything after one belongs to no name.
        const QByteArray content = file.readAll();
        const qsizetype nul = content.indexOf('\0');
        return QString::fromUtf8(nul >= 0 ? content.first(nul) : content);
    }
    return {};
}
