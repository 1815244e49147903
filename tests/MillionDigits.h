#pragma once

#include <QString>

// What the largest run keeps: "3." and 1,048,576 decimals. Any digits do for layout, so they are
// pseudo-random rather than pi's.
inline QString MillionDigits()
{
    QString text = QStringLiteral("3.");
    text.reserve(1'048'578);
    quint32 state = 12345;
    for (int i = 0; i < 1'048'576; ++i) {
        state = state * 1'103'515'245u + 12'345u;
        text.append(QChar(u'0' + (state >> 16) % 10));
    }
    return text;
}
