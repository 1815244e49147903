/*
 * Stores a dialog's size as two keys in one section of an INI file. Both directions load the file
 * afresh, so no contents are cached between calls; read() falls back to an empty IniFile, while
 * write() gives up if loading fails.
 */
#include "env/DialogSizeStorage.h"

#include "env/IniFile.h"
#include "env/TrimmedOfControls.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");

std::optional<int> Positive(const QString &text)
{
    bool isNumber = false;
    const int value = TrimmedOfControls(text).toInt(&isNumber);
    if (!isNumber || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

DialogSizeStorage::DialogSizeStorage(SettingsLocation location, QString section)
    : m_location(std::move(location)), m_section(std::move(section))
{
}

std::optional<QSize> DialogSizeStorage::read() const
{
    const IniFile ini = IniFile::load(m_location.fileName).value_or(IniFile());
    const auto width = Positive(ini.value(m_section, WidthKey, QString()));
    const auto height = Positive(ini.value(m_section, HeightKey, QString()));
    // Half a size is of no use, so one bad key discards both.
    if (!width || !height)
        return std::nullopt;
    return QSize(*width, *height);
}

bool DialogSizeStorage::write(const QSize &size) const
{
    if (m_location.createFolder && !QDir().mkpath(QFileInfo(m_location.fileName).absolutePath()))
        return false;
    // Loading first carries the other sections through the save; returning on failure keeps them
    // from being overwritten.
    auto ini = IniFile::load(m_location.fileName);
    if (!ini)
        return false;
    ini->setValue(m_section, WidthKey, QString::number(size.width()));
    ini->setValue(m_section, HeightKey, QString::number(size.height()));
    return ini->save(m_location.fileName);
}
