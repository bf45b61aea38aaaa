#include "designer/templatepicture.h"

#include <QBuffer>
#include <QCache>
#include <QDataStream>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A picture a file brought, decoded, with the data it was decoded from.
struct Decoded
{
    QByteArray png;
    QImage image;
};

// Decoded pictures by a hash of their data, so that a file read again (the
// template the Graphic Chart page draws, opened in the designer) finds the
// pictures it brought the last time. Cost: their pixels, and the
// data kept with them at a quarter of its bytes.
QCache<uint, Decoded> &decodedPictures()
{
    static QCache<uint, Decoded> cache {int(TemplatePicture::KeptPixels)};
    return cache;
}

uint dataHash(const QByteArray &png)
{
    // Any seed but 0 lets Qt hash with the processor's CRC instructions.
    return qHash(png, 0x4c756d61U);
}

// The pictures' data encoded for the document being saved, by key.
const QHash<qint64, QByteArray> *encodedForSaving = nullptr;

// Keys of pictures a file brought count down from -1, so that they never
// meet the (positive) cache keys of images.
qint64 nextStoredKey()
{
    static qint64 next = 0;
    return --next;
}

// The size png decodes to, scaled down as BoundedRead decodes a picture
// larger than its largest side; invalid when its header is unreadable.
QSize decodedSize(const QByteArray &png)
{
    QByteArray bytes = png;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QSize();
    if (size.width() > BoundedRead::MaxPictureSide || size.height() > BoundedRead::MaxPictureSide)
        size = size.scaled(BoundedRead::MaxPictureSide, BoundedRead::MaxPictureSide,
                           Qt::KeepAspectRatio)
                   .expandedTo(QSize(1, 1));
    return size;
}

} // namespace

TemplatePicture::TemplatePicture(const QImage &image)
    : m_image(image)
    , m_size(image.isNull() ? QSize() : image.size())
    , m_key(image.isNull() ? 0 : image.cacheKey())
{
}

QImage TemplatePicture::toImage() const
{
    if (m_png.isEmpty())
        return m_image;
    QCache<uint, Decoded> &cache = decodedPictures();
    const uint hash = dataHash(m_png);
    if (const Decoded *known = cache.object(hash)) {
        if (known->png.constData() == m_png.constData() || known->png == m_png)
            return known->image;
    }
    const QImage decoded = BoundedRead::decodeStoredImage(m_png);
    // A picture that does not decode is kept too, so that it is not tried
    // at every draw; one larger than the whole cache is not kept.
    const qint64 cost
        = qMax<qint64>(1, qint64(decoded.width()) * decoded.height()) + m_png.size() / 4;
    if (cost <= KeptPixels)
        cache.insert(hash, new Decoded {m_png, decoded}, int(cost));
    return decoded;
}

bool TemplatePicture::read(QDataStream &s, TemplatePicture *picture, Reading *reading)
{
    *picture = TemplatePicture();
    QByteArray png;
    // Checked for its header and chunks here, charged below once it is
    // known whether the file stored it before.
    if (!BoundedRead::readStoredImage(s, &png, nullptr, reading ? &reading->oversize : nullptr))
        return false;
    if (png.isEmpty())
        return true;
    // Found or made room for at once: hashing a picture's data is a good
    // part of reading it.
    TemplatePicture *known = reading ? &reading->read[png] : nullptr;
    if (known && !known->isNull()) {
        *picture = *known;
        return true;
    }
    const QSize size = decodedSize(png);
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.isEmpty() || (reading && pixels > reading->budget.pixelsLeft)) {
        if (reading && !size.isEmpty())
            reading->budget.pixelsLeft = -1;
        s.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    picture->m_png = png;
    picture->m_size = size;
    picture->m_key = nextStoredKey();
    if (reading) {
        reading->budget.pixelsLeft -= pixels;
        *known = *picture;
    }
    return true;
}

TemplatePicture::Saving::Saving(const QVector<TemplatePicture> &pictures)
    : m_outer(encodedForSaving)
{
    QVector<QPair<qint64, QImage>> images;
    for (const TemplatePicture &picture : pictures) {
        if (picture.m_png.isEmpty() && !picture.m_image.isNull()
            && !m_encoded.contains(picture.m_key)) {
            m_encoded.insert(picture.m_key, QByteArray());
            images.append({picture.m_key, picture.m_image});
        }
    }
    QVector<QByteArray> encoded(images.size());
    // Each worker writes its own entries, through a pointer taken before
    // they start: the vector itself is not touched by two threads at once.
    QByteArray *const results = encoded.data();
    std::atomic<int> next {0};
    const auto work = [&]() {
        for (int i = next++; i < images.size(); i = next++) {
            QBuffer buffer(&results[i]);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            if (!writer.write(images.at(i).second))
                results[i].clear();
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < qMin(QThread::idealThreadCount(), images.size()); ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
    // A picture that did not encode is left to the QImage operator, which
    // fails on it as it always has.
    for (int i = 0; i < images.size(); ++i) {
        if (encoded.at(i).isEmpty())
            m_encoded.remove(images.at(i).first);
        else
            m_encoded[images.at(i).first] = encoded.at(i);
    }
    encodedForSaving = &m_encoded;
}

TemplatePicture::Saving::~Saving()
{
    encodedForSaving = m_outer;
}

QDataStream &operator<<(QDataStream &s, const TemplatePicture &picture)
{
    if (picture.m_png.isEmpty()) {
        const QByteArray *encoded = nullptr;
        if (encodedForSaving && s.version() >= 5) {
            const auto found = encodedForSaving->constFind(picture.m_key);
            if (found != encodedForSaving->constEnd())
                encoded = &found.value();
        }
        if (!encoded)
            return s << picture.m_image;
        s << qint32(1);
        s.writeRawData(encoded->constData(), encoded->size());
        return s;
    }
    s << qint32(1);
    s.writeRawData(picture.m_png.constData(), picture.m_png.size());
    return s;
}
