#include "filetrial/sharedfile.h"

#include "filetrial/sha256.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <linux/fs.h>
#include <sys/ioctl.h>

namespace FileTrial {

QString kindName(Kind kind)
{
    return kind == Kind::Template ? QStringLiteral("template") : QStringLiteral("layout");
}

QString SharedFile::quotedName() const
{
    return QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
}

bool SharedFile::changedOnDisk() const
{
    const QFileInfo info(path);
    return !info.exists() || info.size() != size || info.lastModified() != modified;
}

namespace {

// The pieces a device is digested in: a few of them at once stay far below
// the files they digest.
constexpr qint64 DigestPieceBytes = qint64(1) << 20;

QByteArray kindHead(Kind kind)
{
    return kindName(kind).toLatin1() + '\n';
}

} // namespace

QByteArray contentDigest(Kind kind, const QByteArray &bytes)
{
    const QByteArray head = kindHead(kind);
    Sha256 hash;
    hash.add(head.constData(), head.size());
    hash.add(bytes.constData(), bytes.size());
    const QByteArray digest = hash.result();
    if (!digest.isEmpty())
        return digest;
    QCryptographicHash portable(QCryptographicHash::Sha256);
    portable.addData(head);
    portable.addData(bytes);
    return portable.result().toHex();
}

namespace {

// contentDigest of device to its end, each piece written to copy as well
// when one is given; empty when a read or a write failed or the device held
// more than maxBytes.
QByteArray digestPieces(Kind kind, QIODevice *device, qint64 maxBytes, QIODevice *copy)
{
    const QByteArray head = kindHead(kind);
    Sha256 hash;
    hash.add(head.constData(), head.size());
    QByteArray piece(int(DigestPieceBytes), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 got = device->read(piece.data(), piece.size());
        if (got < 0)
            return QByteArray();
        if (got == 0)
            break;
        total += got;
        if (total > maxBytes)
            return QByteArray();
        hash.add(piece.constData(), got);
        if (copy && copy->write(piece.constData(), got) != got)
            return QByteArray();
    }
    return hash.result();
}

QString tooLargeReason(const QString &path)
{
    return QStringLiteral("\"%1\" is larger than %2 MB, more than any file of its kind holds.")
        .arg(QFileInfo(path).fileName())
        .arg(MaxSharedFileBytes >> 20);
}

} // namespace

QByteArray contentDigest(Kind kind, QIODevice *device)
{
    return digestPieces(kind, device, MaxSharedFileBytes, nullptr);
}

SharedFile copyShared(const QString &path, Kind kind, const QString &copyPath, QString *error)
{
    const QString name = QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(name, why);
        return SharedFile();
    };
    // A pipe or a device would keep its reader waiting for ever.
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(info.exists() ? QStringLiteral("it is not a file")
                                  : QStringLiteral("it does not exist"));
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    if (size > MaxSharedFileBytes) {
        if (error)
            *error = tooLargeReason(path);
        return SharedFile();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(in.errorString());
    QSaveFile out(copyPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("there is no room for a copy of it in the temporary folder"));
    QByteArray digest;
    // A copy that shares the file's blocks costs neither time nor room; it
    // is read once for its digest.
    const bool cloned = ::ioctl(out.handle(), FICLONE, in.handle()) == 0;
    if (!cloned)
        digest = digestPieces(kind, &in, size, &out);
    if ((!cloned && digest.isEmpty()) || !out.commit())
        return fail(QStringLiteral("it changed while it was read, or there is no room for a copy "
                                   "of it in the temporary folder"));
    if (cloned) {
        QFile copy(copyPath);
        if (copy.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            digest = digestPieces(kind, &copy, size, nullptr);
        if (digest.isEmpty())
            return fail(copy.errorString());
    }
    // What the copy holds is the file as it stood before and after it.
    const QFileInfo after(path);
    if (after.size() != size || after.lastModified() != modified
        || QFileInfo(copyPath).size() != size)
        return fail(QStringLiteral("it changed while it was read"));
    SharedFile shared;
    shared.path = path;
    shared.kind = kind;
    shared.digest = digest;
    shared.size = size;
    shared.modified = modified;
    return shared;
}

SharedFile digestShared(const QString &path, Kind kind)
{
    SharedFile shared;
    // A pipe or a device would keep its reader waiting for ever.
    const QFileInfo info(path);
    if (!info.isFile())
        return shared;
    // Refused by its size before a byte of it is read, as readShared does:
    // a folder of files past the bound must not keep the others waiting.
    if (info.size() > MaxSharedFileBytes)
        return shared;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return shared;
    shared.path = path;
    shared.kind = kind;
    shared.digest = contentDigest(kind, &file);
    return shared;
}

SharedFile fromBytes(const QString &path, Kind kind, const QByteArray &bytes)
{
    SharedFile file;
    file.path = path;
    file.kind = kind;
    file.bytes = bytes;
    file.digest = contentDigest(kind, bytes);
    const QFileInfo info(path);
    if (info.exists()) {
        file.size = info.size();
        file.modified = info.lastModified();
    }
    return file;
}

SharedFile readShared(const QString &path, Kind kind, QString *error)
{
    const QString name = QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(name, file.errorString());
        return SharedFile();
    }
    // The time before the read: a change while reading shows as a change.
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    if (file.size() > MaxSharedFileBytes) {
        if (error)
            *error = tooLargeReason(path);
        return SharedFile();
    }
    // What the file holds now, read in one piece; a file that grows while
    // it is read is read again by whoever asks next.
    QByteArray bytes(int(file.size()), Qt::Uninitialized);
    const qint64 got = file.read(bytes.data(), bytes.size());
    if (got != bytes.size() || !file.atEnd()) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2")
                         .arg(name,
                              got < 0 ? file.errorString()
                                      : QStringLiteral("it changed while it was read"));
        return SharedFile();
    }
    SharedFile shared;
    shared.path = path;
    shared.kind = kind;
    shared.digest = contentDigest(kind, bytes);
    shared.bytes = std::move(bytes);
    shared.size = shared.bytes.size();
    shared.modified = modified;
    return shared;
}

} // namespace FileTrial
