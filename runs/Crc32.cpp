#include "runs/Crc32.h"

#include <QtEndian>

#include <array>
#include <zlib.h>

quint32 Crc32OfText(const QString &text)
{
    // Fed in chunks so that the byte order is little-endian on every host without a full copy.
    std::array<char16_t, 4096> chunk{};
    uLong crc = crc32(0L, Z_NULL, 0);
    for (qsizetype pos = 0; pos < text.size(); pos += qsizetype(chunk.size())) {
        const qsizetype length = std::min<qsizetype>(qsizetype(chunk.size()), text.size() - pos);
        qToLittleEndian<char16_t>(text.utf16() + pos, length, chunk.data());
        crc = crc32(crc, reinterpret_cast<const Bytef *>(chunk.data()),
                    static_cast<uInt>(length * sizeof(char16_t)));
    }
    return static_cast<quint32>(crc);
}

QString Crc32Text(quint32 crc)
{
    return QString::number(crc);
}
