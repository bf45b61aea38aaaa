/*
 * Keeps per-content records as small files in the trials folder. Verdict files are named by a hash
 * of the program version, TrialRevision and the content digest; .own files are named by the digest
 * itself. Each record begins with a fixed magic line. find accepts only a body that parses
 * exactly, so a stale, foreign or truncated file reads as no record.
 */
#include "filetrial/trialcache.h"

#include "base/apppaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace TrialCache {

namespace {

const char Magic[] = "lumaro-trial-verdict 2\n";
const char OwnMagic[] = "lumaro-own-file 1\n";
// A verdict is one line and a reason; anything longer was not written here.
constexpr qint64 MaxEntryBytes = 16384;

// What changes with the trial's work and limits without a new version.
constexpr int TrialRevision = 6;

// Only a 64-character lowercase hex string passes, which is the form toHex gives. It also means a
// digest can never put a path separator into an .own file name.
bool validDigest(const QByteArray &digest)
{
    if (digest.size() != 64)
        return false;
    for (const char c : digest) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool writeEntry(const QString &path, const QByteArray &data)
{
    if (!QDir().mkpath(folder()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    // QSaveFile writes to a temporary file and renames it on commit, so a reader never sees a
    // half-written record. A failed write makes commit return false.
    return file.commit();
}

QByteArray readEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Reading one byte past the bound tells an oversized file apart from one exactly MaxEntryBytes
    // long.
    const QByteArray data = file.read(MaxEntryBytes + 1);
    return data.size() > MaxEntryBytes ? QByteArray() : data;
}

} // namespace

QString folder()
{
    return getDataLocation() + QStringLiteral("trials/");
}

QString verdictPath(const QByteArray &digest)
{
    // A verdict holds for the program that reached it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral(LUMARO_VERSION));
    hash.addData(QByteArray::number(TrialRevision));
    hash.addData(digest);
    return folder() + QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".verdict");
}

bool find(const QByteArray &digest, Entry *entry)
{
    if (!validDigest(digest))
        return false;
    const QByteArray data = readEntry(verdictPath(digest));
    if (!data.startsWith(Magic))
        return false;
    // sizeof counts the terminating null, hence the minus one.
    const QByteArray body = data.mid(int(sizeof(Magic)) - 1);
    if (body == "accepted\n") {
        *entry = Entry {true, QString()};
        return true;
    }
    if (body.startsWith("refused ") && body.endsWith('\n')) {
        // The reason starts after the 8-byte "refused " prefix and drops the final newline: for
        // "refused x\n" (size 10), mid(8, 1) gives "x".
        const QString reason = QString::fromUtf8(body.mid(8, body.size() - 9));
        if (reason.isEmpty() || reason.contains(QLatin1Char('\n')))
            return false;
        *entry = Entry {false, reason};
        return true;
    }
    return false;
}

bool store(const QByteArray &digest, const Entry &entry)
{
    if (!validDigest(digest))
        return false;
    QString reason = entry.reason;
    // The reason must stay on the one line that find expects; an embedded newline would make find
    // reject the record.
    reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QByteArray data(Magic);
    data += entry.accepted ? QByteArray("accepted\n") : "refused " + reason.toUtf8() + '\n';
    return writeEntry(verdictPath(digest), data.left(MaxEntryBytes));
}

bool isOwn(const QByteArray &digest)
{
    return validDigest(digest)
        && readEntry(folder() + QString::fromLatin1(digest) + QStringLiteral(".own")) == OwnMagic;
}

bool storeOwn(const QByteArray &digest)
{
    return validDigest(digest)
        && writeEntry(folder() + QString::fromLatin1(digest) + QStringLiteral(".own"), OwnMagic);
}

} // namespace TrialCache
