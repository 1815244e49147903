#pragma once

#include "env/RunConditions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// The conditions a round was measured under as nolvak-cli's JSON document and the results
// database keep them. disturbedWorkers holds the numbers (from 1, ascending) of the workers whose
// time was not their engine's alone in some run.

// The "conditions" object and the "not_comparable" array.
QJsonObject ConditionsObject(const RunConditions &conditions);
QJsonArray NotComparableArray(const RunConditions &conditions,
                              const std::vector<int> &disturbedWorkers);

// "mains" or "battery"; empty where the machine does not tell.
QString PowerName(PowerSource power);
