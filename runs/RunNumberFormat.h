#pragma once

#include <QLocale>
#include <QString>

// A run's seconds as the window shows them: at most 15 significant digits, no trailing zeros, the
// locale's decimal separator and never a group separator (a long run lasts over 1,000 s). The
// default locale is the user's own.
QString FormatRunNumber(double value, const QLocale &locale = QLocale());

// The same in fixed notation at every magnitude, for text that scripts read: 1e-08 is 0.00000001.
QString FormatFixedRunNumber(double value, const QLocale &locale = QLocale());

// A time beside others, "12,41": rounded to at most 4 significant digits, but never in the whole
// seconds, in fixed notation.
QString FormatShortRunNumber(double value, const QLocale &locale = QLocale());

// A share in percent, "3,1": one decimal, in fixed notation.
QString FormatPercent(double value, const QLocale &locale = QLocale());
