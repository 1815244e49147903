#pragma once

#include "runs/RunComparability.h"

#include <QString>

#include <optional>

// The names nolvak-cli's JSON report and the results database give the reasons a run is not
// comparable ("power_saving_policy", …): scripts and older files hold them, so they never change.
QString NotComparableCode(NotComparable::Reason reason);
// The reason a name stands for; none for a name this version does not know.
std::optional<NotComparable::Reason> NotComparableReasonNamed(const QString &code);
