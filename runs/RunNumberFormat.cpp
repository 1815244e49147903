/*
 * Formats numbers for a locale without group separators. FixedText does the work for fixed
 * notation: it derives the decimals from the value's magnitude and then trims zeros. The public
 * functions keep 0 away from it, since 0 has no logarithm.
 */
#include "runs/RunNumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SignificantDigits = 15;
constexpr int ShortDigits = 4;

QLocale WithoutGroupSeparator(const QLocale &locale)
{
    QLocale format = locale;
    format.setNumberOptions(QLocale::OmitGroupSeparator);
    return format;
}

// value, not 0, in fixed notation with at most 15 significant digits and no trailing zeros.
QString FixedText(double value, const QLocale &format)
{
    // 123.4 has 3 integer digits and gets 12 decimals. For 0.05 the count is -1, which gives 16
    // decimals, so leading zeros use up none of the 15 digits.
    const int integerDigits = static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1;
    const int decimals = std::max(0, SignificantDigits - integerDigits);
    QString text = format.toString(value, 'f', decimals);
    const QString separator = format.decimalPoint();
    // Without this test a whole number printed with no decimals would lose zeros that count.
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text;
}

} // namespace

QString FormatRunNumber(double value, const QLocale &locale)
{
    const QLocale format = WithoutGroupSeparator(locale);
    const double magnitude = std::abs(value);
    if (magnitude == 0.0)
        return QStringLiteral("0");
    // Outside this range 'g' may switch to an exponent, which keeps very small and very large
    // values short.
    if (magnitude < 1e-5 || magnitude >= 1e15)
        return format.toString(value, 'g', SignificantDigits);
    return FixedText(value, format);
}

QString FormatFixedRunNumber(double value, const QLocale &locale)
{
    if (value == 0.0 || !std::isfinite(value))
        return FormatRunNumber(value, locale);
    return FixedText(value, WithoutGroupSeparator(locale));
}

QString FormatShortRunNumber(double value, const QLocale &locale)
{
    if (value == 0.0 || !std::isfinite(value))
        return FormatRunNumber(value, locale);
    // 12.4149 has 2 integer digits, so the scale is 100 and the result 12.41. From 4 integer
    // digits on the scale stays 1: 12345.6 becomes 12346, with all its whole seconds.
    const int integerDigits = static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1;
    const double scale = std::pow(10.0, std::max(0, ShortDigits - integerDigits));
    return FormatFixedRunNumber(std::round(value * scale) / scale, locale);
}

// Zeros are not trimmed here, so 3 keeps its decimal.
QString FormatPercent(double value, const QLocale &locale)
{
    return WithoutGroupSeparator(locale).toString(value, 'f', 1);
}
