#pragma once

#include <QString>

// The standard CRC-32 (ISO-HDLC) of a text's UTF-16LE bytes, as the result label shows it.
quint32 Crc32OfText(const QString &text);

// A CRC-32 as the window shows it: unsigned decimal, without leading zeros or grouping.
QString Crc32Text(quint32 crc);
