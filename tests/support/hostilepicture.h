#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

// Stored pictures that lie about their size: the one PNG header in bytes
// that declares 1 x 1 is made to declare w x h, with a valid checksum, so
// that only the size check stands between the reader and the allocation.
namespace HostilePicture {

// A camera's photo: light across the frame, and grain, which compresses as
// a photo does (a JPEG of some 100 to 200 KB at a few megapixels).
inline QImage cameraPhoto(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(6U));
            line[x] = qRgb((x * 200 / size.width() + grain + int(seed) * 7) % 256,
                           (y * 180 / size.height() + grain) % 256, (120 + grain) % 256);
        }
    }
    return image;
}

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

// PNG bytes made an animation a browser plays; empty without a PNG header.
inline QByteArray animated(QByteArray bytes, quint32 frames)
{
    QByteArray chunk = QByteArray::fromHex("000000086163544c") + QByteArray(12, '\0');
    qToBigEndian(frames, chunk.data() + 8);
    qToBigEndian(crc32(chunk.mid(4, 12)), chunk.data() + 16);
    const int at = bytes.indexOf("IHDR");
    return at < 0 ? QByteArray() : bytes.insert(at + 21, chunk);
}

// A progressive JPEG of side x side in one colour whose last scan is repeated
// repeats times more: a decoder makes a full pass for each (it only warns).
// Empty when the writer makes no progressive JPEG.
inline QByteArray repeatedScans(int side, int repeats)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(qRgb(90, 140, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image))
        return QByteArray();
    const int lastScan = jpeg.lastIndexOf(QByteArray("\xff\xda", 2));
    const int end = jpeg.lastIndexOf(QByteArray("\xff\xd9", 2));
    if (lastScan < 0 || end < lastScan || jpeg.count(QByteArray("\xff\xda", 2)) < 2)
        return QByteArray();
    return jpeg.insert(end, jpeg.mid(lastScan, end - lastScan).repeated(repeats));
}

} // namespace HostilePicture
