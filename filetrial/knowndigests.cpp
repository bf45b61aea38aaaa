#include "filetrial/knowndigests.h"

#include "filetrial/trialcache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

namespace FileTrial {

namespace {

const char Magic[] = "lumaro-file-digests 1\n";
// A folder's worth of files many times over; past it the least recently
// remembered are dropped. The record is read no further than its bound:
// one larger was not written here and is ignored whole.
constexpr int MaxRemembered = 8192;
constexpr qint64 MaxRecordBytes = qint64(4) << 20;
constexpr int MaxPathBytes = 8192;

struct Identity
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    // The change time, which no one sets at will: a file written and its
    // modification time put back still tells.
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;

    bool isValid() const { return size >= 0; }
    bool operator==(const Identity &other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs
            && device == other.device && inode == other.inode;
    }
};

Identity identityOf(const QString &path)
{
    Identity identity;
#ifdef Q_OS_LINUX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return identity;
    identity.size = status.st_size;
    identity.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity.changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return identity;
    identity.size = info.size();
    identity.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    identity.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#endif
    return identity;
}

struct Remembered
{
    Identity identity;
    QByteArray digest;
    // Later is more recent: what is dropped past the bound.
    quint64 turn = 0;
};

// Kind and absolute path, the way a record's line begins.
QString keyOf(const QString &path, Kind kind)
{
    return kindName(kind) + QLatin1Char('\t') + QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool validDigest(const QByteArray &digest)
{
    return digest.size() == 64 && QByteArray::fromHex(digest).toHex() == digest;
}

struct Record
{
    QMutex mutex;
    QHash<QString, Remembered> stored;
    // Remembered since the record was last read or written.
    QHash<QString, Remembered> pending;
    // The record's file as it was read or written: another process's
    // write shows as a change, and the record is read again.
    Identity readAs;
    bool read = false;
    quint64 turn = 0;
};

Record &record()
{
    static Record kept;
    return kept;
}

// A line the record's writer makes, or nothing: every field checked, a
// damaged or foreign line never stands for a file.
bool parseLine(const QByteArray &line, QString *key, Remembered *remembered)
{
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 8)
        return false;
    const QString kind = QString::fromLatin1(fields.at(0));
    if (kind != kindName(Kind::Template) && kind != kindName(Kind::Layout))
        return false;
    bool ok[5] = {};
    Identity &identity = remembered->identity;
    identity.size = fields.at(1).toLongLong(&ok[0]);
    identity.modifiedNs = fields.at(2).toLongLong(&ok[1]);
    identity.changedNs = fields.at(3).toLongLong(&ok[2]);
    identity.device = fields.at(4).toULongLong(&ok[3]);
    identity.inode = fields.at(5).toULongLong(&ok[4]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool each) { return each; })
        || identity.size < 0 || !validDigest(fields.at(6)) || fields.at(7).size() > MaxPathBytes)
        return false;
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(7)));
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    remembered->digest = fields.at(6);
    *key = kind + QLatin1Char('\t') + path;
    return true;
}

void readRecord(Record *kept)
{
    kept->stored.clear();
    kept->read = true;
    const QString path = rememberedDigestsPath();
    kept->readAs = identityOf(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.read(MaxRecordBytes + 1);
    if (data.size() > MaxRecordBytes || !data.startsWith(Magic))
        return;
    const QList<QByteArray> lines = data.mid(int(sizeof(Magic)) - 1).split('\n');
    for (const QByteArray &line : lines) {
        QString key;
        Remembered remembered;
        if (kept->stored.size() >= MaxRemembered || !parseLine(line, &key, &remembered))
            continue;
        remembered.turn = ++kept->turn;
        kept->stored.insert(key, remembered);
    }
}

// The record as it stands on disk, read again when another writer changed it.
void readCurrent(Record *kept)
{
    if (!kept->read || !(identityOf(rememberedDigestsPath()) == kept->readAs))
        readRecord(kept);
}

void remember(const QString &key, const Identity &identity, const QByteArray &digest)
{
    if (!identity.isValid() || !validDigest(digest))
        return;
    Record &kept = record();
    const QMutexLocker locker(&kept.mutex);
    // Bounded while the record cannot be written.
    if (kept.pending.size() < MaxRemembered || kept.pending.contains(key))
        kept.pending.insert(key, Remembered {identity, digest, ++kept.turn});
}

} // namespace

QString rememberedDigestsPath()
{
    return TrialCache::folder() + QStringLiteral("file-digests");
}

SharedFile rememberedShared(const QString &path, Kind kind)
{
    const Identity identity = identityOf(path);
    if (!identity.isValid())
        return SharedFile();
    const QString key = keyOf(path, kind);
    Remembered remembered;
    {
        Record &kept = record();
        const QMutexLocker locker(&kept.mutex);
        readCurrent(&kept);
        remembered = kept.pending.value(key, kept.stored.value(key));
    }
    SharedFile file;
    file.path = path;
    file.kind = kind;
    file.size = identity.size;
    file.modified = QDateTime::fromMSecsSinceEpoch(identity.modifiedNs / 1000000);
    if (remembered.identity == identity)
        file.digest = remembered.digest;
    return file;
}

SharedFile digestRemembered(const QString &path, Kind kind)
{
    const SharedFile known = rememberedShared(path, kind);
    if (known.isValid())
        return known;
    const Identity before = identityOf(path);
    SharedFile file = digestShared(path, kind);
    if (!file.isValid())
        return file;
    file.size = before.size;
    file.modified = QDateTime::fromMSecsSinceEpoch(before.modifiedNs / 1000000);
    // A file written while it was read is read again next time.
    if (identityOf(path) == before)
        remember(keyOf(path, kind), before, file.digest);
    return file;
}

SharedFile readRemembered(const QString &path, Kind kind, QString *error)
{
    const Identity before = identityOf(path);
    SharedFile file = readShared(path, kind, error);
    if (file.isValid() && identityOf(path) == before)
        remember(keyOf(path, kind), before, file.digest);
    return file;
}

void rememberDigest(const QString &path, Kind kind, const QByteArray &digest)
{
    remember(keyOf(path, kind), identityOf(path), digest);
}

bool storeRememberedDigests()
{
    Record &kept = record();
    const QMutexLocker locker(&kept.mutex);
    if (kept.pending.isEmpty())
        return true;
    readCurrent(&kept);
    QHash<QString, Remembered> all = kept.stored;
    for (auto it = kept.pending.cbegin(); it != kept.pending.cend(); ++it)
        all.insert(it.key(), it.value());
    QVector<QPair<quint64, QString>> order;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        order.append({it.value().turn, it.key()});
    std::sort(order.begin(), order.end());
    // The most recent first, as many as the bound takes; written oldest
    // first, as they are read back.
    QByteArrayList lines;
    qint64 bytes = qint64(sizeof(Magic));
    QHash<QString, Remembered> written;
    for (auto each = order.crbegin(); each != order.crend() && lines.size() < MaxRemembered;
         ++each) {
        const Remembered &remembered = all.value(each->second);
        const int tab = each->second.indexOf(QLatin1Char('\t'));
        const QByteArray path = each->second.mid(tab + 1).toUtf8().toPercentEncoding("/");
        const Identity &identity = remembered.identity;
        const QByteArray line = each->second.left(tab).toLatin1() + '\t'
            + QByteArray::number(identity.size) + '\t' + QByteArray::number(identity.modifiedNs)
            + '\t' + QByteArray::number(identity.changedNs) + '\t'
            + QByteArray::number(identity.device) + '\t' + QByteArray::number(identity.inode) + '\t'
            + remembered.digest + '\t' + path + '\n';
        if (path.size() > MaxPathBytes || bytes + line.size() > MaxRecordBytes)
            continue;
        bytes += line.size();
        lines.prepend(line);
        written.insert(each->second, remembered);
    }
    const QByteArray data = Magic + lines.join();
    if (!QDir().mkpath(TrialCache::folder()))
        return false;
    QSaveFile file(rememberedDigestsPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return false;
    kept.stored = written;
    kept.pending.clear();
    kept.readAs = identityOf(rememberedDigestsPath());
    return true;
}

} // namespace FileTrial
