#pragma once

#include "env/SettingsLocation.h"

#include <QSize>
#include <QString>

#include <optional>

// The size a resizable dialog was left at, kept in a section of its own of the settings file
// (keys Width and Height, in device-independent pixels), beside the main window's section, whose
// lines a save leaves as they are.
class DialogSizeStorage
{
public:
    DialogSizeStorage(SettingsLocation location, QString section);

    // None where the file, the section or a key is missing, or a value is no positive integer.
    std::optional<QSize> read() const;
    // First creates the file's folder when the location asks for it; false when the file could
    // not be written, which is then left as it was.
    bool write(const QSize &size) const;

    const QString &fileName() const { return m_location.fileName; }

private:
    SettingsLocation m_location;
    QString m_section;
};
