#include "designer/templatelimits.h"

#include "designer/templatepicture.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QtEndian>

namespace TemplateLimits {

namespace {

qint64 charge(const QSize &declared, bool deep, bool interlaced)
{
    if (!declared.isValid() || declared.isEmpty())
        return -1;
    const qint64 pixels = qint64(declared.width()) * declared.height();
    qint64 cost = deep ? 2 * pixels : pixels;
    // Kept smaller than declared: the decoder scales row by row where it
    // can, and otherwise holds the whole and a copy to scale from.
    const bool scaled = declared.width() > BoundedRead::MaxPictureSide
        || declared.height() > BoundedRead::MaxPictureSide;
    if (scaled && (deep || interlaced))
        cost *= 2;
    return cost;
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
    return charge(QSize(int(width), int(height)), data[8] > 8, data[12] != 0);
}

qint64 pictureCharge(const QImage &image)
{
    // The writer stores an image of more than eight bits a channel with 16.
    return image.isNull() ? 0 : charge(image.size(), image.depth() > 32, false);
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
