/*
 * Gives each test process a private home. A static IsolatedHome, built during static
 * initialisation, creates a temporary folder and points HOME and the XDG folder variables at
 * subfolders of it. homePath returns that folder. The file also holds a polling wait in a real
 * event loop, the path of the source tree's test data, and the bytes read so far from
 * /proc/self/io.
 */
#include "testenvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>

namespace {

class IsolatedHome
{
public:
    IsolatedHome()
    {
        // The folder is removed when the static is destroyed at exit.
        m_dir.setAutoRemove(true);
        // If the folder cannot be made, the environment is left as it was and path() is empty.
        if (!m_dir.isValid())
            return;
        const QString home = m_dir.path();
        const auto setPath = [&home](const char *name, const QString &relative) {
            const QString path = relative.isEmpty() ? home : home + QLatin1Char('/') + relative;
            QDir().mkpath(path);
            // Owner-only access; the XDG base directory spec requires mode 0700 for
            // XDG_RUNTIME_DIR.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv(name, QFile::encodeName(path));
        };
        setPath("HOME", QString());
        setPath("XDG_DATA_HOME", QStringLiteral(".local/share"));
        setPath("XDG_CONFIG_HOME", QStringLiteral(".config"));
        setPath("XDG_CACHE_HOME", QStringLiteral(".cache"));
        setPath("XDG_RUNTIME_DIR", QStringLiteral(".runtime"));
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

IsolatedHome &isolatedHome()
{
    // Built on the first call, which the initialiser below forces before main().
    static IsolatedHome home;
    return home;
}

// Runs before main(): the folders must be in place before QApplication exists.
[[maybe_unused]] const bool s_homeReady = (isolatedHome(), true);

} // namespace

namespace TestEnvironment {

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // A condition that already holds returns at once, without building a loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // Checks every millisecond while the loop runs events.
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Checked again after the loop, so a condition that holds at the deadline still counts as met.
    return done();
}

QString homePath()
{
    return isolatedHome().path();
}

QString dataPath(const QString &relative)
{
    const QString base = QStringLiteral(LUMARO_TEST_DATA_DIR);
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    const QByteArray text = io.open(QIODevice::ReadOnly) ? io.readAll() : QByteArray();
    const int at = text.indexOf("rchar:");
    // For a line "rchar: 12345", the number between the field name and the line end, trimmed,
    // gives 12345. The result is -1 if the file cannot be read or has no rchar field.
    return at < 0 ? -1 : text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().toLongLong();
}

} // namespace TestEnvironment
