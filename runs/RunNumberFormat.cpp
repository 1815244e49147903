#include "runs/RunNumberFormat.h"

#include <algorithm>
#include <cmath>

QString FormatRunNumber(double value, const QLocale &locale)
{
    constexpr int significantDigits = 15;
    QLocale format = locale;
    format.setNumberOptions(QLocale::OmitGroupSeparator);

    const double magnitude = std::abs(value);
    if (magnitude == 0.0)
        return QStringLiteral("0");
    if (magnitude < 1e-5 || magnitude >= 1e15)
        return format.toString(value, 'g', significantDigits);

    const int integerDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::max(0, significantDigits - integerDigits);
    QString text = format.toString(value, 'f', decimals);
    const QString separator = format.decimalPoint();
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text;
}
