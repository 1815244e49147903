#pragma once

#include <QJsonValue>

#include <optional>

// A value the report may lack: a JSON number, or null where the run could not tell.
template <typename T> QJsonValue OrNull(const std::optional<T> &value)
{
    return value ? QJsonValue(static_cast<double>(*value)) : QJsonValue(QJsonValue::Null);
}
