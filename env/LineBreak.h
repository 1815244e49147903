#pragma once

#include <QString>

// Carriage return and line feed: every two-line label text of the window uses it.
inline const QString LineBreak = QStringLiteral("\r\n");
