#include "designer/templatepicture.h"

#include "designer/templatelimits.h"

#include <QBuffer>
#include <QCache>
#include <QDataStream>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <QPaintEngine>
#include <QPainter>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Runs work on as many threads as count tasks can use, this one among them,
// and returns once every one has ended.
void onWorkers(int count, const std::function<void()> &work)
{
    std::vector<std::thread> workers;
    for (int t = 1; t < qMin(QThread::idealThreadCount(), count); ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
}

// A picture a file brought, decoded, with the data it was decoded from.
struct Decoded
{
    QByteArray png;
    QImage image;
};

// Decoded pictures by a hash of their data, so that a file read again (the
// template the Graphic Chart page draws, opened in the designer) finds the
// pictures it brought the last time. Cost: their pixels; the data kept with
// them are the document's own, shared.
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

// The caches are shared by the window and the thread that draws the board.
QMutex &cacheLock()
{
    static QMutex lock;
    return lock;
}

std::atomic<qint64> decodeCount {0};

// A picture as drawn at a size on the device: its key, the size it was
// decoded at and the size drawn, and whether it was scaled smoothly. A copy
// is made from exactly one decoding, so that a drawing that must not depend
// on what was decoded before (a file's preview) never meets another's copy.
struct CopyKey
{
    qint64 picture;
    QSize source;
    QSize size;
    bool smooth;
    bool operator==(const CopyKey &o) const
    {
        return picture == o.picture && source == o.source && size == o.size && smooth == o.smooth;
    }
};

uint qHash(const CopyKey &key, uint seed = 0)
{
    return ::qHash(key.picture, seed) ^ ::qHash(key.size.width() * 65599 + key.size.height(), seed)
        ^ ::qHash(key.source.width() * 65599 + key.source.height(), seed) ^ uint(key.smooth);
}

// The scaled copies, shared by every object and page drawing a picture at
// one size; their cost is their kibibytes.
QCache<CopyKey, QImage> &scaledCopies()
{
    static QCache<CopyKey, QImage> cache {int(TemplatePicture::ScaledCopyBytes >> 10)};
    return cache;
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

// The size png declares; invalid when its header is unreadable.
QSize declaredSize(const QByteArray &png)
{
    QByteArray bytes = png;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

// The size png decodes to, scaled down as BoundedRead decodes a picture
// larger than its largest side; invalid when its header is unreadable.
QSize decodedSize(const QByteArray &png)
{
    QSize size = declaredSize(png);
    if (!size.isValid())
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
    , m_charge(TemplateLimits::pictureCharge(image))
{
}

QImage TemplatePicture::toImage() const
{
    return toImage(QSize());
}

QImage TemplatePicture::toImage(const QSize &use) const
{
    if (m_png.isEmpty())
        return m_image;
    QSize wanted = m_size;
    if (use.isValid() && !use.isEmpty())
        wanted = use.boundedTo(m_size).expandedTo(QSize(1, 1));
    // The smallest halving of the picture that holds the use.
    QSize decodeAt = m_size;
    for (int halved = 2; halved <= m_size.width() || halved <= m_size.height(); halved *= 2) {
        const QSize smaller((m_size.width() + halved - 1) / halved,
                            (m_size.height() + halved - 1) / halved);
        if (smaller.width() < wanted.width() || smaller.height() < wanted.height())
            break;
        decodeAt = smaller;
    }
    const uint hash = dataHash(m_png);
    {
        QMutexLocker locked(&cacheLock());
        QCache<uint, Decoded> &cache = decodedPictures();
        if (const Decoded *known = cache.object(hash)) {
            if (known->png.constData() == m_png.constData() || known->png == m_png) {
                // A pixel short is rounding, not a larger use.
                const QImage &held = known->image;
                if (held.isNull()
                    || (held.width() + 1 >= wanted.width() && held.height() + 1 >= wanted.height()))
                    return held;
            }
        }
    }
    ++decodeCount;
    const QImage decoded = decodeAt == m_size ? BoundedRead::decodeStoredImage(m_png)
                                              : BoundedRead::decodeStoredImage(m_png, decodeAt);
    // A picture that does not decode is kept too, so that it is not tried
    // at every draw; one larger than the whole cache is not kept.
    const qint64 cost = qMax<qint64>(1, qint64(decoded.width()) * decoded.height());
    if (cost <= KeptPixels) {
        QMutexLocker locked(&cacheLock());
        decodedPictures().insert(hash, new Decoded {m_png, decoded}, int(cost));
    }
    return decoded;
}

QSize TemplatePicture::useSize(const QTransform &t, const QSizeF &size, double reserve)
{
    if (!(reserve > 0))
        return QSize();
    // How far the transform stretches each of the picture's sides.
    const double sx = std::hypot(t.m11(), t.m12()) * reserve;
    const double sy = std::hypot(t.m21(), t.m22()) * reserve;
    const double w = size.width() * sx;
    const double h = size.height() * sy;
    // Up to the largest side a picture is kept at; beyond it the full size.
    constexpr double Largest = BoundedRead::MaxPictureSide;
    if (!std::isfinite(w) || !std::isfinite(h) || w > Largest || h > Largest)
        return QSize();
    return QSize(qMax(1, qRound(w)), qMax(1, qRound(h)));
}

void TemplatePicture::draw(QPainter *p, const QRectF &target, double reserve) const
{
    if (isNull() || target.isEmpty())
        return;
    // The world transform: a painter redirected to a widget adds its offset
    // to the copy as to everything else.
    const QTransform device = p->worldTransform();
    // What the painter shows of a raster device; a PDF's pages are drawn
    // whole.
    if (p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster) {
        QRectF shown(0, 0, p->device()->width(), p->device()->height());
        if (p->hasClipping())
            shown &= p->deviceTransform().mapRect(p->clipBoundingRect());
        if (!shown.intersects(p->deviceTransform().mapRect(target)))
            return;
    }
    const QImage picture = toImage(useSize(device, target.size(), reserve));
    if (picture.isNull())
        return;
    // Below this size scaling on the fly costs no more than copying, and
    // the picture is drawn exactly as the painter samples it.
    constexpr qint64 CachedFrom = 512 * 512;
    constexpr qint64 CachedUpTo = 2048 * 2048;
    if (qint64(picture.width()) * picture.height() >= CachedFrom
        && device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0) {
        const QRectF onDevice = device.mapRect(target);
        const QSize size(qRound(onDevice.width()), qRound(onDevice.height()));
        const QPoint at(qRound(onDevice.x()), qRound(onDevice.y()));
        if (qAbs(size.width() - picture.width()) <= 1
            && qAbs(size.height() - picture.height()) <= 1) {
            // Decoded at the size it is shown: drawn as it is.
            p->save();
            p->setWorldTransform(QTransform());
            p->drawImage(at, picture);
            p->restore();
            return;
        }
        if (size.width() >= 1 && size.height() >= 1 && size.width() < picture.width()
            && size.height() < picture.height()
            && qint64(size.width()) * size.height() <= CachedUpTo) {
            const bool smooth = p->testRenderHint(QPainter::SmoothPixmapTransform);
            const CopyKey key {m_key, picture.size(), size, smooth};
            QImage copy;
            {
                QMutexLocker locked(&cacheLock());
                if (const QImage *known = ::scaledCopies().object(key))
                    copy = *known;
            }
            if (copy.isNull()) {
                // Scaled the way the painter would draw it, so that the copy
                // costs only its own pixels, and opaque when the picture is.
                copy = QImage(size,
                              picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB32);
                copy.fill(Qt::transparent);
                QPainter scaling(&copy);
                scaling.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
                scaling.setCompositionMode(QPainter::CompositionMode_Source);
                scaling.drawImage(QRect(QPoint(0, 0), size), picture);
                scaling.end();
                QMutexLocker locked(&cacheLock());
                ::scaledCopies().insert(key, new QImage(copy), int(copy.sizeInBytes() >> 10) + 1);
            }
            p->save();
            p->setWorldTransform(QTransform());
            p->drawImage(at, copy);
            p->restore();
            return;
        }
    }
    p->drawImage(target, picture);
}

void TemplatePicture::dropScaledCopies()
{
    QMutexLocker locked(&cacheLock());
    ::scaledCopies().clear();
}

qint64 TemplatePicture::decodes()
{
    return decodeCount;
}

int TemplatePicture::scaledCopies()
{
    QMutexLocker locked(&cacheLock());
    return ::scaledCopies().size();
}

qint64 TemplatePicture::scaledCopyBytes()
{
    QMutexLocker locked(&cacheLock());
    QCache<CopyKey, QImage> &cache = ::scaledCopies();
    qint64 bytes = 0;
    for (const CopyKey &key : cache.keys())
        bytes += cache.object(key)->sizeInBytes();
    return bytes;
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
    // Charged what its decoding costs, not the pixels it is kept at: the
    // decoder works through all it declares, at its own depth.
    const QSize size = decodedSize(png);
    const qint64 charge = TemplateLimits::pictureCharge(png);
    if (reading && charge > TemplateLimits::MaxPictureCharge) {
        reading->costly = declaredSize(png);
        reading->costlyCharge = charge;
        s.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    if (size.isEmpty() || charge < 0 || (reading && charge > reading->budget.pixelsLeft)) {
        if (reading && !size.isEmpty())
            reading->budget.pixelsLeft = -1;
        s.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    picture->m_png = png;
    picture->m_size = size;
    picture->m_key = nextStoredKey();
    picture->m_charge = charge;
    if (reading) {
        reading->budget.pixelsLeft -= charge;
        *known = *picture;
        // Its cost is its decoding: data that inflate past its rows would
        // cost the decoder what the pixels it is charged never show.
        // Checked once for each picture the file stores, on every read
        // alike, before anything of the file is drawn.
        reading->unchecked.append(*picture);
    }
    return true;
}

bool TemplatePicture::finishReading(Reading *reading)
{
    const QVector<TemplatePicture> pictures = std::exchange(reading->unchecked, {});
    // The checks first, then the pictures to decode, in the order read:
    // those of the first page come first.
    struct Task
    {
        const TemplatePicture *picture;
        bool decode;
    };
    QVector<Task> tasks;
    for (const TemplatePicture &picture : pictures)
        tasks.append({&picture, false});
    // As many as stay decoded, and side by side no more work than one
    // picture may cost alone.
    qint64 keptLeft = reading->decodeAhead ? KeptPixels : 0;
    qint64 chargeLeft = TemplateLimits::MaxPictureCharge;
    for (const TemplatePicture &picture : pictures) {
        const qint64 pixels = qint64(picture.width()) * picture.height();
        if (pixels <= keptLeft && picture.m_charge <= chargeLeft) {
            keptLeft -= pixels;
            chargeLeft -= picture.m_charge;
            tasks.append({&picture, true});
        }
    }
    std::atomic<int> next {0};
    std::atomic<bool> overfull {false};
    const auto work = [&]() {
        for (int i = next++; i < tasks.size(); i = next++) {
            if (tasks.at(i).decode) {
                if (!overfull)
                    tasks.at(i).picture->toImage();
            } else if (!BoundedRead::pngInflatesWithin(tasks.at(i).picture->m_png)) {
                overfull = true;
            }
        }
    };
    onWorkers(tasks.size(), work);
    reading->overfull = reading->overfull || overfull;
    return !overfull;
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
    onWorkers(images.size(), work);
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
