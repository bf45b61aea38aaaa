#pragma once

#include <QByteArray>

// Stored pictures that lie about their size: the one PNG header in bytes
// that declares 1 x 1 is made to declare w x h, with a valid checksum, so
// that only the size check stands between the reader and the allocation.
namespace HostilePicture {

inline quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Empty when bytes hold no 1 x 1 PNG header.
inline QByteArray declareSize(QByteArray bytes, quint32 w, quint32 h)
{
    const int at = bytes.indexOf(QByteArray("IHDR\0\0\0\1\0\0\0\1", 12));
    if (at < 0)
        return QByteArray();
    const auto put = [&bytes](int offset, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char(v >> (24 - 8 * i));
    };
    put(at + 4, w);
    put(at + 8, h);
    put(at + 17, crc32(bytes.mid(at, 17)));
    return bytes;
}

// PNG bytes made an animation of frames frames: an animation control chunk
// after the header, which a browser reads as a moving picture. Empty when
// bytes hold no PNG header.
inline QByteArray animated(QByteArray bytes, quint32 frames)
{
    const int at = bytes.indexOf("IHDR");
    if (at < 0)
        return QByteArray();
    QByteArray chunk("acTL", 4);
    for (quint32 v : {frames, 0u}) {
        for (int i = 0; i < 4; ++i)
            chunk += char(v >> (24 - 8 * i));
    }
    QByteArray length(4, '\0');
    length[3] = char(chunk.size() - 4);
    QByteArray crc;
    const quint32 sum = crc32(chunk);
    for (int i = 0; i < 4; ++i)
        crc += char(sum >> (24 - 8 * i));
    return bytes.insert(at + 21, length + chunk + crc);
}

} // namespace HostilePicture
