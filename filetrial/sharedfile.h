#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QIODevice;

// A chart template or report layout as a window read it: the bytes it builds
// with are the bytes that are tried, and the digest of those bytes is what
// every verdict and every record of the program's own work is kept by.
namespace FileTrial {

enum class Kind { Template, Layout };

// How the child and the kept verdicts name a kind.
QString kindName(Kind kind);

// The most a shared file may hold; the readers' own bounds apply beneath it.
constexpr qint64 MaxSharedFileBytes = qint64(512) << 20;

struct SharedFile
{
    QString path;
    Kind kind = Kind::Template;
    QByteArray bytes;
    // Of the kind and the bytes; empty when nothing was read.
    QByteArray digest;
    // As the file stood when it was read, to tell a later change.
    qint64 size = -1;
    QDateTime modified;

    bool isValid() const { return !digest.isEmpty(); }
    // The file's name in quotes, as messages name it.
    QString quotedName() const;
    // Whether the file at path is no longer the one that was read (its size
    // or time changed, or it is gone).
    bool changedOnDisk() const;
};

// Reads the whole file once. On failure the result is not valid and error,
// when given, says why in a sentence naming the file.
SharedFile readShared(const QString &path, Kind kind, QString *error = nullptr);

// The value for bytes that stand, or are to stand, at path.
SharedFile fromBytes(const QString &path, Kind kind, const QByteArray &bytes);

QByteArray contentDigest(Kind kind, const QByteArray &bytes);

// contentDigest of what device holds from where it stands to its end, read
// a bounded piece at a time: a folder of large files is known by content
// without any of them held whole. Empty when the device could not be read
// or holds more than MaxSharedFileBytes.
QByteArray contentDigest(Kind kind, QIODevice *device);

// The regular file at path known by its digest alone (contentDigest of a
// device), its bytes not kept: enough to tell its standing before it is
// read. Not valid when it is no regular file, is larger than
// MaxSharedFileBytes (none of it read then) or could not be read. Nothing
// else is taken of it: a file is judged by what readShared reads later.
SharedFile digestShared(const QString &path, Kind kind);

// Copies the regular file at path to copyPath, a bounded piece at a time or
// at no cost where the file system lets the copy share the file's blocks,
// and knows it by the digest of what the copy holds: the copy is exactly
// the content the result stands for, and none of it is held whole. The
// result keeps no bytes. Not valid, with error saying why in a sentence
// naming the file, when the file is no regular file, is larger than
// MaxSharedFileBytes (none of it read then), changed while it was copied,
// or the copy could not be written.
SharedFile copyShared(const QString &path, Kind kind, const QString &copyPath,
                      QString *error = nullptr);

} // namespace FileTrial
