/*
 * Reduces the machine's power supplies to one answer by looping over their directories, where a
 * discharging battery outranks a supply that is online.
 */
#include "env/PowerSupply.h"

#include "env/SysfsFile.h"

#include <QDir>

PowerSource ReadPowerSource(const QString &root)
{
    const QDir supplies(QDir(root).filePath(QStringLiteral("sys/class/power_supply")));
    bool mains = false;
    for (const QString &name : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir supply(supplies.filePath(name));
        const auto text = [&supply](const char *file) {
            // An unreadable attribute becomes empty text, so a battery without a scope counts as
            // the system's.
            return ReadSysfsText(supply.filePath(QString::fromLatin1(file))).value_or(QString());
        };
        const QString type = text("type");
        if (type == u"Battery" && text("scope") != u"Device") {
            const QString status = text("status");
            // Returns at once, whatever was seen before; evidence for mains is only collected,
            // because a later battery may still be discharging.
            if (status == u"Discharging")
                return PowerSource::Battery;
            mains =
                mains || status == u"Charging" || status == u"Full" || status == u"Not charging";
        } else if (type == u"Mains" || type == u"USB") {
            mains = mains || text("online") == u"1";
        }
    }
    return mains ? PowerSource::Mains : PowerSource::Unknown;
}
