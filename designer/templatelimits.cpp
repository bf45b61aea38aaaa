#include "designer/templatelimits.h"

#include "designer/templatepicture.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QtEndian>

#include <cstring>

namespace TemplateLimits {

namespace {

// heldWhole: the decoder cannot scale the picture row by row (16 bits a
// channel, interlaced, a palette, grey or fewer than 8 bits a pixel).
qint64 charge(const QSize &declared, bool deep, bool heldWhole)
{
    if (!declared.isValid() || declared.isEmpty())
        return -1;
    const qint64 pixels = qint64(declared.width()) * declared.height();
    qint64 cost = deep ? 2 * pixels : pixels;
    // Kept smaller than declared: the decoder scales row by row where it
    // can, and otherwise holds the whole and a copy to scale from.
    const bool scaled = declared.width() > BoundedRead::MaxPictureSide
        || declared.height() > BoundedRead::MaxPictureSide;
    if (scaled && heldWhole)
        cost *= 2;
    return cost;
}

// What the uncompressed text chunks of png cost the decoder: each is held
// as text of two bytes a character and again in the picture's texts, some
// eight bytes a byte, or two pixels. Compressed text is bounded where its
// data are checked (BoundedRead::pngInflatesWithin).
qint64 textCharge(const QByteArray &png)
{
    const char *data = png.constData();
    const qint64 size = png.size();
    qint64 bytes = 0;
    for (qint64 at = 8; at + 12 <= size;) {
        const qint64 length = qFromBigEndian<quint32>(data + at);
        const char *type = data + at + 4;
        if (std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0)
            bytes += length;
        else if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at += 12 + length;
    }
    return 2 * bytes;
}

} // namespace

qint64 pictureCharge(const QByteArray &png)
{
    // The signature, then the header chunk: its length and type, the width
    // and height, bit depth, colour type, compression, filter, interlace.
    constexpr int Header = 8 + 8;
    if (png.size() < Header + 13 || png.mid(12, 4) != "IHDR")
        return -1;
    const auto *data = reinterpret_cast<const uchar *>(png.constData()) + Header;
    const quint32 width = qFromBigEndian<quint32>(data);
    const quint32 height = qFromBigEndian<quint32>(data + 4);
    if (width == 0 || height == 0 || width > 0x7fffffffU || height > 0x7fffffffU)
        return -1;
    const int depth = data[8];
    const int colourType = data[9];
    const bool deep = depth > 8;
    const bool heldWhole = deep || data[12] != 0 || depth < 8 || colourType == 0 || colourType == 3;
    const qint64 cost = charge(QSize(int(width), int(height)), deep, heldWhole);
    return cost < 0 ? cost : cost + textCharge(png);
}

qint64 pictureCharge(const QImage &image)
{
    if (image.isNull())
        return 0;
    // The writer stores an image of more than eight bits a channel with 16,
    // and one of a palette, grey or one bit a pixel as such.
    const bool deep = image.depth() > 32;
    const bool narrow = image.depth() <= 8 || image.format() == QImage::Format_Grayscale16;
    return charge(image.size(), deep, deep || narrow);
}

qint64 picturePixels(const TemplatePicture &picture)
{
    if (picture.isNull())
        return 0;
    // One the reader refuses outright takes more than the whole budget.
    const qint64 cost = picture.charge();
    if (cost < 0 || cost > MaxPictureCharge)
        return MaxPicturePixels + 1;
    return cost;
}

qint64 picturePixels(const QVector<TemplatePicture> &pictures)
{
    QSet<qint64> counted;
    qint64 pixels = 0;
    for (const TemplatePicture &picture : pictures) {
        if (!picture.isNull() && !counted.contains(picture.key())) {
            counted.insert(picture.key());
            pixels += picturePixels(picture);
        }
    }
    return pixels;
}

} // namespace TemplateLimits
