/*
 * Turns the text of command line options into checked values, or into nothing when the text does
 * not fit. The number parsers first match the text against a strict form that limits its digits,
 * then convert it, and only then test the range, so a conversion cannot overflow.
 * ParseWorkerRequest builds on ParsePositive and that on ParseCount, while ParseDuration and
 * ParseCycleTime share TimeSpan.
 */
#include "cli/OptionValues.h"

#include "env/DigitCount.h"
#include "runs/RunParameters.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

namespace {

// Counts that are whole multiples of 1048576 are named in M and the others in K: 524288 gives
// "512K", 1048576 gives "1M". The division drops a remainder, so a count should be a multiple of
// 1024.
QString OfferedName(std::int32_t count)
{
    constexpr std::int32_t kilo = 1024;
    constexpr std::int32_t mega = kilo * kilo;
    return count % mega == 0 ? QStringLiteral("%1M").arg(count / mega)
                             : QStringLiteral("%1K").arg(count / kilo);
}

// Twelve digits always fit a qlonglong, so callers can convert without an overflow check. Empty
// text and a sign do not match.
bool IsPlainNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    return digits.match(text).hasMatch();
}

} // namespace

QStringList OfferedDigitCountNames()
{
    QStringList names;
    // The table's length is not known here: the loop ends at the first index that has no entry.
    for (int index = 0; const auto count = DigitCountOfEntry(index); ++index)
        names << OfferedName(*count);
    return names;
}

std::optional<std::int32_t> ParseDigitCount(const QString &text)
{
    // Names are tried first and in either case, so "8k" is taken as "8K".
    for (int index = 0; const auto count = DigitCountOfEntry(index); ++index)
        if (text.compare(OfferedName(*count), Qt::CaseInsensitive) == 0)
            return *count;
    if (!IsPlainNumber(text))
        return std::nullopt;
    const qlonglong value = text.toLongLong();
    // Tested while the value is still 64 bits wide, because narrowing a larger one would change
    // it.
    if (value < 1 || value > MaximumDigitCount)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<WorkerRequest> ParseWorkerRequest(const QString &text)
{
    if (text == QLatin1StringView("auto"))
        return WorkerRequest{WorkerRequest::Kind::Auto};
    if (text == QLatin1StringView("all"))
        return WorkerRequest{WorkerRequest::Kind::All};
    const std::optional<int> count = ParsePositive(text);
    if (!count || *count > MaxWorkers)
        return std::nullopt;
    return WorkerRequest{WorkerRequest::Kind::Exact, *count};
}

namespace {

// The place in this list is the entry number given to PriorityOfEntry, so the order must follow
// that function's entries.
const QStringList PriorityNames{QStringLiteral("low"), QStringLiteral("normal"),
                                QStringLiteral("high")};

} // namespace

std::optional<ThreadPriority> ParsePriority(const QString &text)
{
    // An unknown word has index -1, and its rejection rests on PriorityOfEntry giving nothing for
    // that. Case matters here.
    return PriorityOfEntry(static_cast<int>(PriorityNames.indexOf(text)));
}

namespace {

// A whole number and its unit, ms only where allowed; at most a year.
std::optional<std::chrono::milliseconds> TimeSpan(const QString &text, bool millisecondsAllowed)
{
    // The unit is not optional: 10 alone could mean seconds or minutes.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})(ms|s|m|h)$"));
    const QRegularExpressionMatch match = form.match(text);
    const QString unit = match.captured(2);
    if (!match.hasMatch() || (unit == QLatin1StringView("ms") && !millisecondsAllowed))
        return std::nullopt;
    // Nine digits of hours come to less than 3.6e15 ms, so no unit can overflow the product.
    const qlonglong number = match.captured(1).toLongLong();
    const qlonglong ms = unit == QLatin1StringView("h")    ? number * 3'600'000
                         : unit == QLatin1StringView("m")  ? number * 60'000
                         : unit == QLatin1StringView("ms") ? number
                                                           : number * 1000;
    // Counted as 366 days, so "366" days' worth of hours, 8784h, is accepted and 8785h is not.
    constexpr qlonglong year = 366LL * 24 * 3'600'000;
    if (ms > year)
        return std::nullopt;
    return std::chrono::milliseconds(ms);
}

} // namespace

std::optional<std::chrono::seconds> ParseDuration(const QString &text)
{
    const std::optional<std::chrono::milliseconds> span = TimeSpan(text, false);
    // Without ms the smallest span above zero is one second, so this turns away only zero, and the
    // cast below loses nothing.
    if (!span || *span < std::chrono::seconds(1))
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(*span);
}

std::optional<std::chrono::milliseconds> ParseCycleTime(const QString &text)
{
    return TimeSpan(text, true);
}

std::optional<int> ParsePositive(const QString &text)
{
    const std::optional<int> count = ParseCount(text);
    if (!count || *count < 1)
        return std::nullopt;
    return count;
}

std::optional<int> ParseCount(const QString &text)
{
    if (!IsPlainNumber(text))
        return std::nullopt;
    const qlonglong value = text.toLongLong();
    // Twelve digits can exceed an int: 2147483647 passes, 2147483648 does not.
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> ParsePercent(const QString &text)
{
    // Keeps out signs, exponents and a decimal comma, but still lets through 0 and 999.999, which
    // the range test below rejects.
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3})?$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const double value = QLocale::c().toDouble(text);
    if (value <= 0 || value > 100)
        return std::nullopt;
    return value;
}
