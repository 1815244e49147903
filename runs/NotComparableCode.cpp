/*
 * Turns reasons into codes with one switch, and codes into reasons by trying that switch on each
 * listed reason, so the codes are spelled once. A reason left out of the list would still be
 * written, but not recognised when read.
 */
#include "runs/NotComparableCode.h"

#include <array>

namespace {

const std::array<NotComparable::Reason, 5> KnownReasons{
    NotComparable::Reason::PowerSavingPolicy, NotComparable::Reason::Battery,
    NotComparable::Reason::Throttled, NotComparable::Reason::DisturbedWorker,
    NotComparable::Reason::LoadTooHigh};

} // namespace

QString NotComparableCode(NotComparable::Reason reason)
{
    switch (reason) {
    case NotComparable::Reason::PowerSavingPolicy:
        return QStringLiteral("power_saving_policy");
    case NotComparable::Reason::Battery:
        return QStringLiteral("battery");
    case NotComparable::Reason::Throttled:
        return QStringLiteral("throttled");
    case NotComparable::Reason::DisturbedWorker:
        return QStringLiteral("disturbed_worker");
    case NotComparable::Reason::LoadTooHigh:
        // Goes on to the return below, which also serves a value outside the enumerators.
        break;
    }
    return QStringLiteral("load_too_high");
}

std::optional<NotComparable::Reason> NotComparableReasonNamed(const QString &code)
{
    for (NotComparable::Reason reason : KnownReasons)
        if (NotComparableCode(reason) == code)
            return reason;
    return std::nullopt;
}
