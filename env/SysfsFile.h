#pragma once

#include <QString>

#include <optional>

// A small kernel file (sysfs, procfs) holding one value: its text with the line end and blanks
// around it trimmed; nullopt when it cannot be read. Absent files are the rule there (no sensor,
// an older kernel), so they are no error.
std::optional<QString> ReadSysfsText(const QString &path);

// The file's value as a whole number; nullopt when it cannot be read or holds no number.
std::optional<qint64> ReadSysfsNumber(const QString &path);
