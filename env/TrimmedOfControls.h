#pragma once

#include <QString>

// text without its leading and trailing characters 0 to 32: blanks and control characters.
QString TrimmedOfControls(const QString &text);
// text with every control character replaced by a blank.
QString WithoutControls(QString text);
