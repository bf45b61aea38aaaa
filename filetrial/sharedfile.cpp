#include "filetrial/sharedfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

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

QByteArray contentDigest(Kind kind, const QByteArray &bytes)
{
    // SHA-256 through the machine's own instructions: a photo template of a
    // few hundred megabytes is known in a fraction of a second, where Qt's
    // portable SHA-256 takes seconds of the user's wait.
    const QByteArray head = kindName(kind).toLatin1() + '\n';
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    const bool done = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1
        && EVP_DigestUpdate(context, head.constData(), size_t(head.size())) == 1
        && EVP_DigestUpdate(context, bytes.constData(), size_t(bytes.size())) == 1
        && EVP_DigestFinal_ex(context, digest, &length) == 1;
    EVP_MD_CTX_free(context);
    if (!done) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(head);
        hash.addData(bytes);
        return hash.result().toHex();
    }
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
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
            *error
                = QStringLiteral("%1 is larger than %2 MB, more than any file of its kind holds.")
                      .arg(name)
                      .arg(MaxSharedFileBytes >> 20);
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
