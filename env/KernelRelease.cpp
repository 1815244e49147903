/*
 * Gets the kernel's release text from uname and picks one number out of it.
 */
#include "env/KernelRelease.h"

#include <QList>

#include <optional>

#include <sys/utsname.h>

namespace {

// The leading decimal digits of text as a number; nullopt when there are none or they overflow.
std::optional<quint32> LeadingNumber(QStringView text)
{
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 128)
        ++digits;
    bool ok = false;
    // With no leading digits the text is empty and toUInt fails, so ok covers that case as well as
    // overflow.
    const quint32 value = text.left(digits).toUInt(&ok);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

} // namespace

QString RunningKernelRelease()
{
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return QString::fromLocal8Bit(names.release);
}

quint32 KernelBuildNumber(QStringView release)
{
    const qsizetype dash = release.indexOf(u'-');
    if (dash >= 0) {
        if (const std::optional<quint32> build = LeadingNumber(release.sliced(dash + 1)))
            return *build;
    }
    const QList<QStringView> version = (dash >= 0 ? release.first(dash) : release).split(u'.');
    // A suffix in the third part is harmless: "6.9.12+" gives 12.
    if (version.size() >= 3)
        return LeadingNumber(version[2]).value_or(0);
    return 0;
}
