#pragma once

#include <QString>

// text without its leading and trailing characters 0 to 32: blanks and control characters.
QString TrimmedOfControls(const QString &text);
