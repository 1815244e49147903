#pragma once

#include <QJsonValue>

#include <optional>
#include <type_traits>

// A value the report may lack: a JSON number or boolean, or null where the run could not tell.
template <typename T> QJsonValue OrNull(const std::optional<T> &value)
{
    if (!value)
        return QJsonValue(QJsonValue::Null);
    if constexpr (std::is_same_v<T, bool>)
        return QJsonValue(*value);
    else
        return QJsonValue(static_cast<double>(*value));
}
