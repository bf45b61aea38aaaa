#include "layouts/boundedread.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QList>
#include <QSize>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace BoundedRead {

namespace {

// The size reader decodes its picture to, set as its scaled size when the
// picture is larger than MaxPictureSide; invalid when the header is
// unreadable or declares more than maxPixels.
QSize keptSize(QImageReader *reader, qint64 maxPixels = MaxDeclaredPixels)
{
    reader->setAutoTransform(false);
    const QSize declared = reader->size();
    if (!declared.isValid() || declared.isEmpty())
        return QSize();
    if (qint64(declared.width()) * declared.height() > std::min(maxPixels, MaxDeclaredPixels))
        return QSize();
    QSize wanted = declared;
    if (wanted.width() > MaxPictureSide || wanted.height() > MaxPictureSide) {
        wanted.scale(MaxPictureSide, MaxPictureSide, Qt::KeepAspectRatio);
        wanted = wanted.expandedTo(QSize(1, 1));
        reader->setScaledSize(wanted);
    }
    return wanted;
}

bool takeFromBudget(const QSize &kept, ReadBudget *budget)
{
    const qint64 pixels = qint64(kept.width()) * kept.height();
    if (budget) {
        if (pixels > budget->pixelsLeft) {
            budget->pixelsSpent = true;
            return false;
        }
        budget->pixelsLeft -= pixels;
    }
    return true;
}

// The length of the PNG data at the device's position through its IEND
// chunk, found from the chunks' heads alone, each length checked against
// what the device still holds; -1 when the data are not whole. The device
// is left where it was.
qint64 pngLength(QIODevice *device)
{
    const qint64 start = device->pos();
    const qint64 end = device->size();
    qint64 at = start + 8; // past the signature
    qint64 length = -1;
    char head[8];
    while (at + 8 <= end && device->seek(at) && device->read(head, 8) == 8) {
        const quint32 data = qFromBigEndian<quint32>(head);
        // The length, then the chunk's type, data and checksum.
        if (data > 0x7fffffffU || at + 8 + qint64(data) + 4 > end)
            break;
        at += 8 + qint64(data) + 4;
        if (std::memcmp(head + 4, "IEND", 4) == 0) {
            length = at - start;
            break;
        }
    }
    return device->seek(start) ? length : -1;
}

// The PNG data at the device's position, through its IEND chunk, read
// without decoding; false when they are not whole. A picture runs to tens
// of megabytes in thousands of chunks: where the device can go back, its
// length is found first and it is read in one piece.
bool readPngChunks(QIODevice *device, QByteArray *png)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (device->peek(8) != QByteArray::fromRawData(signature, 8))
        return false;
    if (!device->isSequential()) {
        const qint64 length = pngLength(device);
        if (length < 0 || length > std::numeric_limits<int>::max())
            return false;
        png->resize(int(length));
        return device->read(png->data(), length) == length;
    }
    // Chunk by chunk and a chunk in slices, so that no length read from the
    // data makes us hold much more than what has really arrived. What the
    // device has buffered says nothing of what is still to come.
    constexpr qint64 Slice = 1 << 20;
    *png = device->read(8);
    for (;;) {
        const QByteArray head = device->read(8);
        if (head.size() != 8)
            return false;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        if (length > 0x7fffffffU
            || png->size() + qint64(length) + 12 > std::numeric_limits<int>::max())
            return false;
        png->append(head);
        // The chunk's type and data, then its checksum.
        for (qint64 left = qint64(length) + 4; left > 0;) {
            const int n = int(qMin(left, Slice));
            const int at = png->size();
            png->resize(at + n);
            if (device->read(png->data() + at, n) != n)
                return false;
            left -= n;
        }
        if (std::memcmp(head.constData() + 4, "IEND", 4) == 0)
            return true;
    }
}

// A digest of the PNG data at the device's position, read chunk by chunk
// up to its end without decoding anything, and where that end is; empty
// when the device cannot go back or the data is no whole PNG stream. The
// device is left where it was.
QByteArray pngDigest(QIODevice *device, qint64 *end)
{
    if (!device || device->isSequential())
        return QByteArray();
    const qint64 start = device->pos();
    QByteArray png;
    QByteArray digest;
    if (readPngChunks(device, &png)) {
        digest = QCryptographicHash::hash(png, QCryptographicHash::Sha1);
        *end = device->pos();
    }
    if (!device->seek(start))
        return QByteArray();
    return digest;
}

// A raster format, found by content: an SVG may name other files, which its
// renderer would read into the picture.
bool isRasterFormat(const QByteArray &format)
{
    static const QList<QByteArray> raster {"png", "jpeg", "jpg", "gif",
                                           "bmp", "webp", "tif", "tiff"};
    return raster.contains(format.toLower());
}

} // namespace

bool decodedBefore(QIODevice *device, const ReadBudget &budget)
{
    if (!budget.decoded || !device || device->isSequential())
        return false;
    const qint64 start = device->pos();
    qint64 end = 0;
    const bool known = device->seek(start + 4) && budget.decoded->contains(pngDigest(device, &end));
    device->seek(start);
    return known;
}

bool readImage(QDataStream &stream, QImage *image, ReadBudget *budget)
{
    *image = QImage();
    qint32 marker = 0;
    stream >> marker;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (marker == 0)
        return true;
    auto refuse = [&]() {
        *image = QImage();
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    };
    // A picture the file holds again is taken from the first one read.
    QByteArray digest;
    if (budget && budget->decoded) {
        qint64 end = 0;
        digest = pngDigest(stream.device(), &end);
        const auto known = budget->decoded->constFind(digest);
        if (!digest.isEmpty() && known != budget->decoded->constEnd()) {
            if (!stream.device()->seek(end))
                return refuse();
            *image = known.value();
            return true;
        }
    }
    // The writer only ever stores PNG; other decoders are not offered the data.
    QImageReader reader(stream.device(), "png");
    const QSize kept = keptSize(&reader);
    if (!kept.isValid() || !takeFromBudget(kept, budget))
        return refuse();
    if (!reader.read(image) || image->isNull())
        return refuse();
    if (!digest.isEmpty())
        budget->decoded->insert(digest, *image);
    return true;
}

bool readStoredImage(QDataStream &stream, QByteArray *png, ReadBudget *budget, QSize *oversize)
{
    png->clear();
    qint32 marker = 0;
    stream >> marker;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (marker == 0)
        return true;
    QSize kept;
    if (stream.device() && readPngChunks(stream.device(), png)) {
        QBuffer buffer(png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        kept = keptSize(&reader);
        const QSize declared = reader.size();
        if (oversize && !kept.isValid() && declared.isValid()
            && qint64(declared.width()) * declared.height() > MaxDeclaredPixels)
            *oversize = declared;
    }
    if (!kept.isValid() || !takeFromBudget(kept, budget)) {
        png->clear();
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

qint64 storedImagePixels(const QByteArray &png)
{
    if (png.isEmpty())
        return 0;
    QByteArray bytes = png;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize kept = keptSize(&reader);
    return kept.isValid() ? qint64(kept.width()) * kept.height() : 0;
}

QImage decodeStoredImage(const QByteArray &png)
{
    QImage image;
    if (png.isEmpty())
        return image;
    QByteArray bytes = png;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    if (!keptSize(&reader).isValid() || !reader.read(&image))
        return QImage();
    return image;
}

QImage decodeStoredImage(const QByteArray &png, const QSize &size)
{
    QImage image;
    if (png.isEmpty() || !size.isValid() || size.isEmpty())
        return image;
    QByteArray bytes = png;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize kept = keptSize(&reader);
    if (!kept.isValid())
        return QImage();
    const QSize wanted = size.boundedTo(kept);
    reader.setScaledSize(wanted);
    if (!reader.read(&image))
        return QImage();
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

namespace {

// The bytes a PNG's image data inflate to, filter bytes included, for its
// header's fields; -1 for fields no decoder takes.
qint64 pngRowBytes(quint32 width, quint32 height, int depth, int colour, int interlace)
{
    static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    if (colour < 0 || colour > 6 || channels[colour] == 0 || depth < 1 || depth > 16 || width == 0
        || height == 0 || width > 0x7fffffffU || height > 0x7fffffffU)
        return -1;
    const qint64 bits = qint64(channels[colour]) * depth;
    const auto bytes = [bits](qint64 columns, qint64 rows) {
        return columns > 0 && rows > 0 ? rows * (1 + (columns * bits + 7) / 8) : 0;
    };
    if (interlace == 0)
        return bytes(width, height);
    // The seven passes of the interlaced order, each with its own rows.
    static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    for (const auto &pass : passes)
        total += bytes((qint64(width) - pass[0] + pass[2] - 1) / pass[2],
                       (qint64(height) - pass[1] + pass[3] - 1) / pass[3]);
    return total;
}

// One zlib stream inflated piece by piece, as a decoder takes it, into a
// scratch buffer: only what comes out is counted.
class Inflation
{
public:
    Inflation() { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~Inflation() { inflateEnd(&m_stream); }
    Inflation(const Inflation &) = delete;
    Inflation &operator=(const Inflation &) = delete;

    // Feeds the next piece of the stream; false once it is damaged or has
    // passed limit.
    bool feed(const char *data, qint64 size, qint64 limit)
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
        while (m_ok && m_stream.avail_in > 0 && !m_ended) {
            m_stream.next_out = m_scratch;
            m_stream.avail_out = sizeof m_scratch;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            m_inflated += qint64(sizeof m_scratch - m_stream.avail_out);
            if (m_inflated > limit)
                return false;
            if (result == Z_STREAM_END)
                m_ended = true;
            else if (result != Z_OK)
                m_ok = false;
        }
        return m_ok;
    }
    qint64 inflated() const { return m_inflated; }

private:
    z_stream m_stream {};
    Bytef m_scratch[16384];
    qint64 m_inflated = 0;
    bool m_ok = false;
    bool m_ended = false;
};

} // namespace

bool pngInflatesWithin(const QByteArray &png)
{
    const char *data = png.constData();
    const qint64 size = png.size();
    qint64 at = 8;
    qint64 needed = -1;
    qint64 texts = 0;
    std::unique_ptr<Inflation> image;
    while (at + 12 <= size) {
        const quint32 length = qFromBigEndian<quint32>(data + at);
        const char *type = data + at + 4;
        const char *body = data + at + 8;
        if (length > 0x7fffffffU || at + 12 + qint64(length) > size)
            return false;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13 && needed < 0) {
            needed = pngRowBytes(qFromBigEndian<quint32>(body), qFromBigEndian<quint32>(body + 4),
                                 quint8(body[8]), quint8(body[9]), quint8(body[12]));
            if (needed < 0)
                return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (needed < 0)
                return false;
            if (!image)
                image = std::make_unique<Inflation>();
            // A stream rounds its last bytes; a kibibyte is more than any
            // encoder adds.
            if (!image->feed(body, length, needed + 1024))
                return false;
        } else if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0
                   || std::memcmp(type, "iCCP", 4) == 0) {
            // A keyword ended by a zero, then for an iTXt its flag of
            // compression, the method, and two more strings ended alike.
            const char *end = body + length;
            const char *stream = static_cast<const char *>(std::memchr(body, 0, length));
            bool compressed = stream != nullptr;
            if (stream && type[0] == 'i' && type[1] == 'T') {
                compressed = stream + 3 <= end && stream[1] != 0;
                for (int strings = 0; compressed && strings < 2; ++strings) {
                    const char *from = strings == 0 ? stream + 3 : stream + 1;
                    stream = from < end
                        ? static_cast<const char *>(std::memchr(from, 0, size_t(end - from)))
                        : nullptr;
                    compressed = stream != nullptr;
                }
                if (compressed)
                    ++stream;
            } else if (stream) {
                stream += 2; // the zero and the method
            }
            if (compressed && stream < end) {
                Inflation text;
                if (!text.feed(stream, end - stream, PngTextBytes - texts))
                    return false;
                texts += text.inflated();
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return true;
        }
        at += 12 + qint64(length);
    }
    return false;
}

QSize declaredSize(QIODevice *device)
{
    if (!device)
        return QSize();
    const qint64 start = device->pos();
    QSize declared;
    {
        QImageReader reader(device);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(false);
        if (isRasterFormat(reader.format())) {
            declared = reader.size();
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                declared.transpose();
        }
    }
    if (!device->isSequential())
        device->seek(start);
    return declared.isValid() && !declared.isEmpty() ? declared : QSize();
}

qint64 declaredPixels(QIODevice *device)
{
    const QSize declared = declaredSize(device);
    return declared.isValid() ? qint64(declared.width()) * declared.height() : -1;
}

QImage readPicture(QIODevice *device, QByteArray *format, qint64 maxPixels, const QSize &shownSize)
{
    if (format)
        format->clear();
    if (!device)
        return QImage();
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    const QByteArray found = reader.format().toLower();
    if (format)
        *format = found;
    if (!isRasterFormat(found))
        return QImage();
    // The size is the stored one, before turning: the bound on the longer
    // side holds either way.
    if (!keptSize(&reader, maxPixels).isValid())
        return QImage();
    QSize wanted = shownSize;
    if (wanted.isValid() && !wanted.isEmpty()) {
        if (wanted.width() > MaxPictureSide || wanted.height() > MaxPictureSide)
            wanted = wanted.scaled(MaxPictureSide, MaxPictureSide, Qt::KeepAspectRatio)
                         .expandedTo(QSize(1, 1));
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        reader.setScaledSize(turned ? wanted.transposed() : wanted);
    }
    reader.setAutoTransform(true);
    QImage picture;
    if (!reader.read(&picture))
        return QImage();
    if (wanted.isValid() && !wanted.isEmpty() && picture.size() != wanted)
        picture = picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QImage readPictureFile(const QString &path, QByteArray *format)
{
    if (format)
        format->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return readPicture(&file, format);
}

QByteArray dataUriBytes(const QString &uri)
{
    const int comma = uri.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QByteArray();
    const QByteArray payload = uri.midRef(comma + 1).toLatin1();
    return uri.leftRef(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
        ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload))
        : QByteArray::fromPercentEncoding(payload);
}

qint64 nextStringLength(QDataStream &stream)
{
    uchar raw[4];
    if (!stream.device()
        || stream.device()->peek(reinterpret_cast<char *>(raw), sizeof raw) != sizeof raw)
        return -1;
    const quint32 bytes = stream.byteOrder() == QDataStream::BigEndian
        ? qFromBigEndian<quint32>(raw)
        : qFromLittleEndian<quint32>(raw);
    if (bytes == 0xffffffff)
        return 0;
    return bytes % 2 ? -1 : qint64(bytes / 2);
}

bool readColor(QDataStream &stream, QColor *color)
{
    char spec = 0;
    if (!stream.device() || stream.device()->peek(&spec, 1) != 1
        || qint8(spec) < qint8(QColor::Invalid) || qint8(spec) > qint8(QColor::ExtendedRgb)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    stream >> *color;
    return stream.status() == QDataStream::Ok;
}

} // namespace BoundedRead
