#include "app/desktophandler.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Lists of associations are a few kilobytes; a larger file is no list the
// desktop wrote.
constexpr qint64 MaxListBytes = 4 << 20;

QList<QByteArray> linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxListBytes)
        return {};
    return file.readAll().split('\n');
}

// Whether a "mimeType=..." line names at least one program in a section
// that adds programs: those of a mimeapps.list (not its removals) and the
// one of a folder's cache.
bool listNames(const QString &path, const QByteArray &mimeType)
{
    bool adding = false;
    for (QByteArray line : linesOf(path)) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            adding = line == "[Default Applications]" || line == "[Added Associations]"
                || line == "[MIME Cache]";
            continue;
        }
        const int equals = line.indexOf('=');
        if (adding && equals > 0 && line.left(equals).trimmed() == mimeType
            && !line.mid(equals + 1).replace(';', "").trimmed().isEmpty())
            return true;
    }
    return false;
}

bool entryTakes(const QString &path, const QByteArray &mimeType)
{
    for (const QByteArray &line : linesOf(path)) {
        if (line.startsWith("MimeType=") && line.mid(9).trimmed().split(';').contains(mimeType))
            return true;
    }
    return false;
}

bool mailcapViews(const QString &path, const QByteArray &mimeType)
{
    for (const QByteArray &line : linesOf(path)) {
        const QByteArray type = line.left(line.indexOf(';')).trimmed().toLower();
        // Entries for a terminal or a pager show no document to look at.
        if (type == mimeType && line.contains(';') && !line.contains("copiousoutput")
            && !line.contains("needsterminal"))
            return true;
    }
    return false;
}

} // namespace

bool hasDesktopHandler(const QString &mimeType)
{
    const QByteArray type = mimeType.toLatin1();
    // The lists of the desktop in use, then the common one.
    QStringList lists;
    const QStringList desktops = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"))
                                     .toLower()
                                     .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &desktop : desktops)
        lists << desktop + QStringLiteral("-mimeapps.list");
    lists << QStringLiteral("mimeapps.list");
    const QStringList configs = QStandardPaths::standardLocations(QStandardPaths::ConfigLocation);
    for (const QString &folder : configs) {
        for (const QString &list : qAsConst(lists)) {
            if (listNames(QDir(folder).filePath(list), type))
                return true;
        }
    }
    const QStringList applications
        = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : applications) {
        const QDir dir(folder);
        if (listNames(dir.filePath(QStringLiteral("mimeapps.list")), type))
            return true;
        // The cache stands for every entry of its folder; only a folder
        // without one is looked through entry by entry.
        const QString cache = dir.filePath(QStringLiteral("mimeinfo.cache"));
        if (QFile::exists(cache)) {
            if (listNames(cache, type))
                return true;
            continue;
        }
        const QStringList entries = dir.entryList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QString &entry : entries) {
            if (entryTakes(dir.filePath(entry), type))
                return true;
        }
    }
    for (const QString &mailcap :
         {QDir::homePath() + QStringLiteral("/.mailcap"), QStringLiteral("/etc/mailcap")}) {
        if (mailcapViews(mailcap, type))
            return true;
    }
    return false;
}

bool openWithDesktop(const QUrl &url)
{
    const bool handedOn = QDesktopServices::openUrl(url);
#ifdef Q_OS_LINUX
    return handedOn && hasDesktopHandler(QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name());
#else
    return handedOn;
#endif
}
