#include "layouts/textpictures.h"

#include "base/apppaths.h"
#include "filetrial/sha256.h"
#include "layouts/boundedread.h"
#include "layouts/layoutlimits.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLockFile>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextPictures {

namespace {

// The mark is a keyed digest of the picture's bytes. The key is the
// user's, kept beside the program's other data, so that the window and the
// check's child know each other's pictures and a settled layout kept on
// disk is known in the next run; nobody who writes a layout has it.
constexpr int KeyBytes = 32;
const char MarkWord[] = "lumaro-made";
constexpr int MarkWordLength = int(sizeof(MarkWord)) - 1;
// The hex digits of the keyed SHA-256.
constexpr int MarkDigestLength = 64;

QString keyPath()
{
    return getDataLocation() + QStringLiteral("picturekey");
}

// A key file that is there but cannot be read as a key (damaged, a folder,
// a link) is said once with why, not passed over.
enum class KeyFile { Missing, Damaged, Read };

// The key a process marks with is handed to the children it starts, with
// the path of its file, through their environment: a child marks as its
// window does, whatever became of the file meanwhile.
const char HandedKeyVariable[] = "LUMARO_PICTURE_KEY";

QByteArray handedKey(const QString &path)
{
    const QByteArray handed = qgetenv(HandedKeyVariable);
    const int colon = handed.indexOf(':');
    if (colon < 0 || QFile::decodeName(handed.mid(colon + 1)) != path)
        return QByteArray();
    const QByteArray key = QByteArray::fromHex(handed.left(colon));
    return key.size() == KeyBytes ? key : QByteArray();
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

KeyFile readKey(const QString &path, QByteArray *key, QString *why)
{
    // A link is never followed: what it names is another file, whose bytes
    // and mode are not the key's. Nor is a pipe waited on.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return KeyFile::Missing;
        *why = error == ELOOP ? QStringLiteral("it is a link to another file") : systemError(error);
        return KeyFile::Damaged;
    }
    const auto closed = qScopeGuard([fd] { ::close(fd); });
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder")
                                     : QStringLiteral("it is not a regular file");
        return KeyFile::Damaged;
    }
    char bytes[KeyBytes + 1];
    qint64 got = 0;
    while (got < qint64(sizeof bytes)) {
        const ssize_t part = ::read(fd, bytes + got, sizeof bytes - size_t(got));
        if (part < 0 && errno == EINTR)
            continue;
        if (part < 0) {
            *why = systemError(errno);
            return KeyFile::Damaged;
        }
        if (part == 0)
            break;
        got += part;
    }
    if (got != KeyBytes) {
        *why = QStringLiteral("it does not hold a key");
        return KeyFile::Damaged;
    }
    // Whoever reads the key can forge the mark: the file is the user's
    // alone, whatever an earlier version left.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    *key = QByteArray(bytes, KeyBytes);
    return KeyFile::Read;
}

// Written beside the key's place and renamed into it: a link or anything
// else standing there is replaced, never written through.
bool writeKey(const QString &path, const QByteArray &key, QString *why)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0
        || file.write(key) != key.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        *why = file.errorString();
        return false;
    }
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(path).constData())
        != 0) {
        *why = systemError(errno);
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

QByteArray newKey()
{
    QByteArray key(KeyBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(key.data()),
                                          KeyBytes / int(sizeof(quint32)));
    return key;
}

QMutex keyProblemMutex;
QString keyProblem;
// What was said of the key, so that a key that stays unusable is said once
// however often it is looked at.
QString keyProblemSaid;

void sayKeyProblem(const QString &problem)
{
    const QMutexLocker locker(&keyProblemMutex);
    if (problem == keyProblemSaid)
        return;
    keyProblemSaid = problem;
    keyProblem = problem;
}

// The key of the file, made once under a lock so that two processes
// starting together agree; held, the key this process holds, is written
// back where the file is gone or damaged (the child then marks as the
// window does), and stays where the file holds another. Where it cannot be
// kept, this run's own, handed to the children: its pictures are known for
// the run.
QByteArray loadKey(const QByteArray &held)
{
    const QString path = keyPath();
    const QString shownPath = QDir::toNativeSeparators(path);
    QByteArray key;
    if (held.isEmpty()) {
        key = handedKey(path);
        if (!key.isEmpty())
            return key;
    }
    QString unread;
    if (readKey(path, &key, &unread) == KeyFile::Read)
        return held.isEmpty() ? key : held;
    const QByteArray made = held.isEmpty() ? newKey() : held;
    const auto unkept = [&](const QString &why) {
        sayKeyProblem(QStringLiteral("The key that marks the pictures this program made, \"%1\", "
                                     "could not be %2. The pictures of shared layouts are "
                                     "prepared again in each run until it can be kept.")
                          .arg(shownPath, why));
        return made;
    };
    if (!QDir().mkpath(getDataLocation()))
        return unkept(QStringLiteral("written: its folder could not be made"));
    QLockFile lock(path + QStringLiteral(".lock"));
    // Held by another run for long: this run's own key, said of nothing, as
    // the file is looked at again before each child.
    if (!lock.tryLock(5000))
        return made;
    const KeyFile found = readKey(path, &key, &unread);
    if (found == KeyFile::Read)
        return held.isEmpty() ? key : held;
    QString unwritten;
    if (!writeKey(path, made, &unwritten))
        return unkept(found == KeyFile::Damaged
                          ? QStringLiteral("read: %1; a new one could not be written in its "
                                           "place: %2")
                                .arg(unread, unwritten)
                          : QStringLiteral("written: ") + unwritten);
    if (found == KeyFile::Damaged)
        sayKeyProblem(QStringLiteral("The key that marks the pictures this program made, \"%1\", "
                                     "could not be read: %2. A new one has been written in its "
                                     "place, and the pictures of shared layouts are prepared "
                                     "again as they are next used.")
                          .arg(shownPath, unread));
    return made;
}

// Read once for the data folder (where that moves, so does the key), and
// looked at again where a child may mark pictures with it (held), to which
// it is handed.
QByteArray key(bool look = false)
{
    static QMutex mutex;
    static QString path;
    static QByteArray kept;
    const QMutexLocker locker(&mutex);
    if (kept.isEmpty() || path != keyPath()) {
        path = keyPath();
        kept = loadKey(QByteArray());
    } else if (look) {
        kept = loadKey(kept);
    }
    static QByteArray handed;
    const QByteArray handing = kept.toHex() + ':' + QFile::encodeName(path);
    if (handing != handed) {
        qputenv(HandedKeyVariable, handing);
        handed = handing;
    }
    return kept;
}

QByteArray markDigest(const QByteArray &before, const QByteArray &after)
{
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, key());
    code.addData(before);
    code.addData(after);
    return code.result().toHex();
}

quint32 crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffU;
    for (const char byte : data)
        c = table[(c ^ uchar(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffU;
}

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
// The signature and the header chunk, which is first and of fixed length.
constexpr int PngHeadLength = 8 + 4 + 4 + 13 + 4;
// A PNG's mark: a text chunk right behind the header.
constexpr int PngMarkData = MarkWordLength + 1 + MarkDigestLength;
constexpr int PngMarkLength = 4 + 4 + PngMarkData + 4;
// A JPEG's: a comment right behind the start of the image.
constexpr int JpegMarkData = MarkWordLength + 1 + MarkDigestLength;
constexpr int JpegMarkLength = 2 + 2 + JpegMarkData;

bool isPng(const QByteArray &bytes)
{
    return bytes.size() > PngHeadLength && bytes.startsWith(pngSignature)
        && bytes.mid(12, 4) == "IHDR" && qFromBigEndian<quint32>(bytes.constData() + 8) == 13;
}

bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() > 4 && bytes.startsWith("\xff\xd8\xff");
}

QString dataUri(const QByteArray &bytes)
{
    return QLatin1String(isJpeg(bytes) ? "data:image/jpeg;base64," : "data:image/png;base64,")
        + QString::fromLatin1(bytes.toBase64());
}

// The first bytes of base64 data as a page reads them (chars characters of
// them, a multiple of four); empty for other data, or where the head holds
// what a page would read otherwise.
QByteArray dataHead(const QString &uri, int chars)
{
    const int comma = uri.indexOf(QLatin1Char(','));
    if (comma < 0 || !uri.leftRef(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray();
    const QStringRef head = uri.midRef(comma + 1, chars);
    if (head.contains(QLatin1Char('%')))
        return QByteArray();
    return QByteArray::fromBase64(head.toLatin1());
}

// Whether PNG data hold an animation: a control chunk before the image data.
bool isAnimatedPng(const QByteArray &bytes)
{
    if (!bytes.startsWith(pngSignature))
        return false;
    for (qint64 at = pngSignature.size(); at + 8 <= bytes.size();) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(int(at + 4), 4);
        if (type == "acTL")
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        at += 12 + qint64(length);
    }
    return false;
}

// The size a picture of natural size is decoded to where it is shown at
// given sides: a given side as given, rounded up, the other after the
// picture's aspect, never larger than natural. natural itself when every
// given side is as large as the picture's, so that a picture made at its
// shown size is left as it is.
QSize decodedSize(const QSize &natural, const QSizeF &given)
{
    const auto held = [](double side, int naturalSide) {
        return std::max(1, std::min(naturalSide, int(std::ceil(side - 1e-9))));
    };
    const bool byWidth = given.width() >= 0;
    const bool byHeight = given.height() >= 0;
    QSize size = natural;
    if (byWidth)
        size.setWidth(held(given.width(), natural.width()));
    if (byHeight)
        size.setHeight(held(given.height(), natural.height()));
    if ((!byWidth || size.width() == natural.width())
        && (!byHeight || size.height() == natural.height()))
        return natural;
    if (!byHeight)
        size.setHeight(
            held(double(natural.height()) * given.width() / natural.width(), natural.height()));
    else if (!byWidth)
        size.setWidth(
            held(double(natural.width()) * given.height() / natural.height(), natural.width()));
    return size;
}

// A decoded picture in a form that PNG stores as compactly as its source
// did: grey, palette and two-tone pictures as they are, anything else in 8
// bits a channel, with an alpha channel only where it has one.
QImage storable(const QImage &picture)
{
    switch (picture.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return picture;
    case QImage::Format_Grayscale16:
        return picture.convertToFormat(QImage::Format_Grayscale8);
    default:
        return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
    }
}

// The picture buffer holds, decoded at size (its own when not valid) and
// written as a data: URI of at most longest characters, a JPEG as a JPEG
// (a photo as PNG takes many times the bytes), anything else as PNG; empty
// when it does not decode (*why Unreadable) or no form tried is that short
// (TooMuch). The quick form first, which does for all but layouts near
// their bounds: zlib's fastest level (some 10 % longer than its default on
// a photo, in a quarter of the time), a JPEG's common quality, which at
// twice the shown size looks as a higher one would at that size.
QString madePicture(QBuffer *buffer, const QSize &size, qint64 longest, LeftOut *why)
{
    QByteArray format;
    // The JPEG decoder scales by eighths as it reads: a photo shown small
    // is decoded at little more than its shown size.
    const QImage decoded
        = BoundedRead::readPicture(buffer, &format, LayoutLimits::MaxPicturePixels, size);
    *why = LeftOut::Unreadable;
    if (decoded.isNull())
        return QString();
    const bool jpeg = format == "jpeg" || format == "jpg";
    const QImage picture
        = jpeg && decoded.format() == QImage::Format_Grayscale8 ? decoded : storable(decoded);
    // Qt's PNG quality q is zlib's level (100 - q) * 9 / 91.
    static const QVector<int> pngTries {85, -1};
    static const QVector<int> jpegTries {85, 60, 30};
    for (const int quality : jpeg ? jpegTries : pngTries) {
        QByteArray encoded;
        QBuffer out(&encoded);
        if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, jpeg ? "JPEG" : "PNG", quality))
            return QString();
        encoded = marked(encoded);
        const qint64 length = 23 + (encoded.size() + 2) / 3 * 4;
        if (length <= longest)
            return dataUri(encoded);
    }
    *why = LeftOut::TooMuch;
    return QString();
}

QByteArray aheadKey(const QByteArray &sourceDigest, const QSize &size)
{
    return sourceDigest + ' ' + QByteArray::number(size.width()) + ' '
        + QByteArray::number(size.height());
}

// The picture source shows (sourceDigest its digest), made for given sides
// within settling.
Settling::Made make(const QString &source, const QByteArray &sourceDigest, const QSizeF &given,
                    Settling *settling)
{
    const qint64 longest = settling->lengthLeft / std::max(1, settling->uses);
    Settling::Made made;
    if (settling->picturesLeft <= 0) {
        made.why = LeftOut::TooMany;
        return made;
    }
    --settling->picturesLeft;
    // From the data's head: a photo's data are decoded whole only where it
    // is made.
    const QSize natural = declaredSize(source);
    if (!natural.isValid())
        return made;
    if (qint64(natural.width()) * natural.height() > LayoutLimits::MaxPicturePixels) {
        made.why = LeftOut::TooLarge;
        return made;
    }
    // Made at twice the size shown, for print and screens of ratio 2.
    const QSizeF doubled(given.width() >= 0 ? 2 * given.width() : -1.0,
                         given.height() >= 0 ? 2 * given.height() : -1.0);
    const QSize size = decodedSize(natural, doubled);
    const qint64 shownPixels
        = qint64(size.width()) * size.height() * (isJpeg(dataHead(source, 8)) ? 1 : 2);
    if (shownPixels > settling->pixelsLeft) {
        made.why = LeftOut::TooMuch;
        return made;
    }
    settling->pixelsLeft -= shownPixels;
    // Made here before, at this size: the picture as it is.
    if (size == natural && isMade(source) && source.size() <= longest) {
        made.uri = source;
        return made;
    }
    const QSize makeAt = size == natural ? QSize() : size;
    const QByteArray key = aheadKey(sourceDigest, makeAt);
    if (settling->maker) {
        settling->maker->ask(key, source, makeAt.isValid() ? makeAt : natural, makeAt);
        made.why = LeftOut::TooMuch;
        return made;
    }
    const auto ahead = settling->madeAhead.constFind(key);
    if (ahead != settling->madeAhead.constEnd() && ahead->isEmpty()) {
        made.why = LeftOut::Unreadable;
    } else if (ahead != settling->madeAhead.constEnd() && ahead->size() <= longest) {
        made.uri = *ahead;
    } else {
        QByteArray bytes = BoundedRead::dataUriBytes(source);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        made.uri = madePicture(&buffer, makeAt, longest, &made.why);
    }
    return made;
}

} // namespace

struct PictureMaker::Private
{
    // Decoded pixels are counted in blocks of this many.
    static constexpr qint64 Block = 1 << 16;
    static constexpr int Blocks = int(MakingPixels / Block);

    QThreadPool pool;
    QSemaphore room {Blocks};
    // The pictures asked for and not yet made, whose data are held.
    QSemaphore places;
    QMutex mutex;
    QHash<QByteArray, QString> made;
    QSet<QByteArray> asked;
};

PictureMaker::PictureMaker()
    : d(new Private)
{
    d->pool.setMaxThreadCount(QThread::idealThreadCount());
    d->places.release(2 * d->pool.maxThreadCount());
}

PictureMaker::~PictureMaker()
{
    d->pool.waitForDone();
    delete d;
}

void PictureMaker::ask(const QByteArray &key, const QString &source, const QSize &decoded,
                       const QSize &size)
{
    if (d->asked.contains(key))
        return;
    d->asked.insert(key);
    // The decoder scales by eighths: it may decode somewhat more than the
    // size made at, and the picture is converted once more to be written.
    const qint64 pixels = 2 * qint64(decoded.width()) * decoded.height();
    const int blocks = int(
        std::clamp<qint64>((pixels + Private::Block - 1) / Private::Block, 1, Private::Blocks));
    d->places.acquire();
    d->room.acquire(blocks);
    Private *p = d;
    d->pool.start(QRunnable::create([p, key, source, size, blocks] {
        QByteArray bytes = BoundedRead::dataUriBytes(source);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        LeftOut why;
        const QString made = madePicture(&buffer, size, std::numeric_limits<qint64>::max(), &why);
        {
            QMutexLocker locker(&p->mutex);
            p->made.insert(key, made);
        }
        p->room.release(blocks);
        p->places.release();
    }));
}

void PictureMaker::finish(Settling *settling)
{
    d->pool.waitForDone();
    QMutexLocker locker(&d->mutex);
    for (auto it = d->made.cbegin(); it != d->made.cend(); ++it)
        settling->madeAhead.insert(it.key(), it.value());
    d->made.clear();
}

std::optional<QString> shown(const QString &source, const QSizeF &given, Settling *settling)
{
    // A kept source that begins so is a data: URI (see keptPicture).
    if (!source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return source;
    const QByteArray sides = ' ' + QByteArray::number(given.width(), 'g', 12) + ' '
        + QByteArray::number(given.height(), 'g', 12);
    const QByteArray sourceDigest = digest(source);
    const QByteArray key = sourceDigest + sides;
    auto found = settling->made.constFind(key);
    if (found == settling->made.constEnd()) {
        const Settling::Made made = make(source, sourceDigest, given, settling);
        found = settling->made.insert(key, made);
        if (!made.uri.isEmpty()) {
            // Settled again, the text holds what was made: as it is, and
            // counted once, at the sides given or at its own size.
            settling->made.insert(digest(made.uri) + sides, made);
            settling->made.insert(digest(made.uri) + " -1 -1", made);
        }
    }
    const Settling::Made &made = found.value();
    LeftOut why = made.why;
    const qint64 taken = qint64(made.uri.size()) * std::max(1, settling->uses);
    if (!made.uri.isEmpty()) {
        if (taken <= settling->lengthLeft) {
            settling->lengthLeft -= taken;
            return made.uri;
        }
        why = LeftOut::TooMuch;
    }
    ++settling->leftOut[int(why)];
    return std::nullopt;
}

QSizeF withinColumn(const QString &source, const QSizeF &given)
{
    constexpr double column = LayoutLimits::ReadingColumnWidth;
    if (given.width() >= 0 && given.width() <= column)
        return given;
    QSizeF shown = given;
    if (given.width() < 0) {
        if (!source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return given;
        const QSize natural = declaredSize(source);
        if (!natural.isValid())
            return given;
        // Its width follows its given height, or is its own.
        shown.setWidth(given.height() >= 0
                           ? double(natural.width()) * given.height() / natural.height()
                           : natural.width());
        if (shown.width() <= column)
            return given;
    }
    const double height = shown.height() >= 0
        ? std::max(1.0, std::round(shown.height() * column / shown.width()))
        : -1.0;
    return QSizeF(column, height);
}

std::optional<QString> still(const QString &uri, qint64 *pixelsLeft)
{
    // A JPEG, a camera's photo of megabytes, has one frame.
    if (isJpeg(dataHead(uri, 64)))
        return uri;
    QByteArray bytes = BoundedRead::dataUriBytes(uri);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    bool moving = isAnimatedPng(bytes);
    if (!moving) {
        QImageReader reader(&buffer);
        moving = reader.supportsAnimation() && reader.imageCount() != 1;
        buffer.seek(0);
    }
    if (!moving)
        return uri;
    const qint64 pixels = BoundedRead::declaredPixels(&buffer);
    if (pixels < 0 || pixels > *pixelsLeft)
        return std::nullopt;
    *pixelsLeft -= pixels;
    const QImage frame = BoundedRead::readPicture(&buffer);
    if (frame.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly) || !frame.save(&out, "PNG"))
        return std::nullopt;
    return dataUri(marked(png));
}

QByteArray marked(const QByteArray &encoded)
{
    if (isPng(encoded)) {
        const QByteArray head = encoded.left(PngHeadLength);
        const QByteArray rest = encoded.mid(PngHeadLength);
        QByteArray chunk;
        chunk.reserve(PngMarkLength);
        chunk.resize(4);
        qToBigEndian<quint32>(PngMarkData, chunk.data());
        const QByteArray typed = QByteArray("tEXt") + MarkWord + '\0' + markDigest(head, rest);
        chunk += typed;
        chunk.resize(chunk.size() + 4);
        qToBigEndian<quint32>(crc32(typed), chunk.data() + chunk.size() - 4);
        return head + chunk + rest;
    }
    if (isJpeg(encoded)) {
        const QByteArray rest = encoded.mid(2);
        QByteArray segment("\xff\xfe", 2);
        segment.resize(4);
        qToBigEndian<quint16>(quint16(2 + JpegMarkData), segment.data() + 2);
        segment += QByteArray(MarkWord) + ' ' + markDigest(encoded.left(2), rest);
        return encoded.left(2) + segment + rest;
    }
    return QByteArray();
}

bool isMade(const QString &uri)
{
    const bool png = uri.startsWith(QLatin1String("data:image/png;base64,"));
    if (!png && !uri.startsWith(QLatin1String("data:image/jpeg;base64,")))
        return false;
    const QByteArray bytes = QByteArray::fromBase64(uri.midRef(png ? 22 : 23).toLatin1());
    // Written as the program writes it, or not its picture.
    if (dataUri(bytes) != uri)
        return false;
    if (png) {
        if (!isPng(bytes) || bytes.size() < PngHeadLength + PngMarkLength)
            return false;
        const QByteArray chunk = bytes.mid(PngHeadLength, PngMarkLength);
        const QByteArray word = QByteArray("tEXt") + MarkWord + '\0';
        if (qFromBigEndian<quint32>(chunk.constData()) != quint32(PngMarkData)
            || chunk.mid(4, word.size()) != word)
            return false;
        const QByteArray rest = bytes.mid(PngHeadLength + PngMarkLength);
        return chunk.mid(4 + word.size(), MarkDigestLength)
            == markDigest(bytes.left(PngHeadLength), rest);
    }
    if (!isJpeg(bytes) || bytes.size() < 2 + JpegMarkLength)
        return false;
    const QByteArray segment = bytes.mid(2, JpegMarkLength);
    const QByteArray word = QByteArray(MarkWord) + ' ';
    if (!segment.startsWith("\xff\xfe")
        || qFromBigEndian<quint16>(segment.constData() + 2) != quint16(2 + JpegMarkData)
        || segment.mid(4, word.size()) != word)
        return false;
    return segment.mid(4 + word.size()) == markDigest(bytes.left(2), bytes.mid(2 + JpegMarkLength));
}

QByteArray keyId()
{
    // Names the key without giving it away.
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, key(true));
    code.addData(QByteArrayLiteral("key id"));
    return code.result().toHex().left(KeyIdLength);
}

QString takeKeyProblem()
{
    key();
    const QMutexLocker locker(&keyProblemMutex);
    QString told;
    std::swap(told, keyProblem);
    return told;
}

QSize declaredSize(const QString &uri)
{
    // A photo's data run to megabytes: its head declares its size, most
    // often in its first few kilobytes, behind a camera's notes at times.
    for (const int headChars : {16 * 1024, 256 * 1024}) {
        if (uri.size() <= 2 * headChars)
            break;
        QByteArray head = dataHead(uri, headChars);
        QBuffer buffer(&head);
        buffer.open(QIODevice::ReadOnly);
        const QSize declared = BoundedRead::declaredSize(&buffer);
        if (declared.isValid())
            return declared;
    }
    QByteArray bytes = BoundedRead::dataUriBytes(uri);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return BoundedRead::declaredSize(&buffer);
}

QByteArray digest(const QString &uri)
{
    // A camera photo's URI runs to megabytes: digested with the machine's
    // own instructions, not Qt's portable SHA-256, which takes most of the
    // time a layout of forty of them takes to prepare.
    const char *data = reinterpret_cast<const char *>(uri.constData());
    const qint64 size = qint64(uri.size()) * qint64(sizeof(QChar));
    FileTrial::Sha256 hash;
    hash.add(data, size);
    const QByteArray made = hash.result();
    return made.isEmpty() ? QCryptographicHash::hash(QByteArray::fromRawData(data, int(size)),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                          : made;
}

QString leftOutSentence(const QString &section, const QString &layout,
                        const QHash<int, int> &leftOut)
{
    static const LeftOut order[] = {LeftOut::TooMany,  LeftOut::TooLarge,   LeftOut::Vector,
                                    LeftOut::NotShown, LeftOut::Unreadable, LeftOut::TooMuch};
    int count = 0;
    for (const LeftOut why : order)
        count += std::max(0, leftOut.value(int(why)));
    if (count == 0)
        return QString();
    const bool one = count == 1;
    const auto reason = [one](LeftOut why) {
        switch (why) {
        case LeftOut::TooMany:
            return QStringLiteral("the layout's texts hold more than %1 pictures").arg(MaxPictures);
        case LeftOut::TooLarge:
            return one ? QStringLiteral("it holds more pixels than a picture of a layout may have")
                       : QStringLiteral("they hold more pixels than a picture of a layout may "
                                        "have");
        case LeftOut::Unreadable:
            return one ? QStringLiteral("it is no picture that can be read")
                       : QStringLiteral("they are no pictures that can be read");
        case LeftOut::TooMuch:
            return QStringLiteral("the layout's pictures together are more than its readings "
                                  "can carry");
        case LeftOut::Vector:
            return one ? QStringLiteral("it is a vector drawing, which layouts do not show")
                       : QStringLiteral("they are vector drawings, which layouts do not show");
        case LeftOut::NotShown:
            return (one ? QStringLiteral("it is given in a form")
                        : QStringLiteral("they are "
                                         "given in forms"))
                + QStringLiteral(" that layouts do not show (a background, an object, a "
                                 "drawing's picture, a picture button or a source set alone)");
        }
        return QString();
    };
    QStringList reasons;
    for (const LeftOut why : order) {
        if (leftOut.value(int(why)) > 0)
            reasons << reason(why);
    }
    return QStringLiteral("In the section \"%1\" of \"%2\", %3 left out: %4.")
        .arg(section, layout,
             one ? QStringLiteral("1 picture is") : QStringLiteral("%1 pictures are").arg(count),
             reasons.join(QLatin1String("; ")));
}

} // namespace TextPictures
