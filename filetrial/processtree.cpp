/*
 * Measures a process and all its descendants from /proc, and ends them. readStat parses a stat
 * file and is shared by read, residentBytes, isChild and the full tree walk. tree scans every
 * /proc entry, while members follows each thread's children list, which is far cheaper to do
 * often. The proportional size falls back to the resident size for each process the kernel gives
 * no Pss for. kill stops the whole tree before it kills, so none of the processes can start
 * another in between.
 */
#include "filetrial/processtree.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QVector>

#include <csignal>
#include <ctime>
#include <unistd.h>

namespace ProcessTree {

namespace {

using Stat = Process;

qint64 ticksPerSecond()
{
    static const qint64 ticks = sysconf(_SC_CLK_TCK);
    // sysconf gives -1 where it cannot tell; 100 ticks a second is assumed then.
    return ticks > 0 ? ticks : 100;
}

// /proc/<pid>/stat and /proc/<pid>/task/<tid>/stat: the command name stands
// in parentheses and may hold blanks and parentheses itself, so the fields
// are counted from the last ')'.
bool readStat(const QString &path, pid_t pid, Stat *stat)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.read(4096);
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return false;
    // close + 2 skips ") ", so that for "12 (a) b) S 1 …" fields[0] is "S" and fields[1] the
    // parent 1.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Behind the name: state(0) ppid(1) ... utime(11) stime(12) ...
    // starttime(19) vsize(20) rss(21).
    if (fields.size() < 22)
        return false;
    static const qint64 page = sysconf(_SC_PAGESIZE);
    stat->pid = pid;
    stat->parent = pid_t(fields.at(1).toLongLong());
    stat->ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    stat->startTicks = fields.at(19).toLongLong();
    // rss is counted in pages.
    stat->residentBytes = fields.at(21).toLongLong() * page;
    // Z and X mark a process that has ended but is not yet waited for.
    stat->ended = fields.at(0) == "Z" || fields.at(0) == "X";
    return true;
}

// The proportional set size, or -1 where the kernel does not report it.
qint64 proportionalBytes(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.read(8192);
    const int at = text.indexOf("\nPss:");
    if (at < 0)
        return -1;
    const int end = text.indexOf('\n', at + 1);
    // at + 5 skips "\nPss:"; a value such as "  812 kB" trims to "812 kB", and its number before
    // the blank is in kilobytes.
    const QByteArray value = text.mid(at + 5, end - at - 5).trimmed();
    const int blank = value.indexOf(' ');
    bool ok = false;
    const qint64 kilobytes = value.left(blank).toLongLong(&ok);
    return ok ? kilobytes * 1024 : -1;
}

// Every process is read once and filed under its parent, so the walk below needs no second pass
// over /proc.
QVector<Stat> tree(pid_t root)
{
    QHash<pid_t, QVector<Stat>> children;
    Stat rootStat;
    bool rootFound = false;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t pid = pid_t(entry.toLong(&ok));
        Stat stat;
        if (!ok || !readStat(QStringLiteral("/proc/%1/stat").arg(pid), pid, &stat))
            continue;
        if (pid == root) {
            rootStat = stat;
            rootFound = true;
        } else {
            children[stat.parent].append(stat);
        }
    }
    QVector<Stat> found;
    if (!rootFound)
        return found;
    found.append(rootStat);
    // found grows while it is walked, so children of children are appended in turn, breadth first;
    // as each process has one parent, none is added twice.
    for (int i = 0; i < found.size(); ++i)
        found += children.value(found.at(i).pid);
    return found;
}

} // namespace

bool read(pid_t pid, Process *process)
{
    return pid > 0 && readStat(QStringLiteral("/proc/%1/stat").arg(pid), pid, process);
}

qint64 bootTicks()
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Seconds and nanoseconds are scaled apart, so the nanoseconds never overflow: at 100 ticks a
    // second, 2 s and 500000000 ns give 200 + 50 = 250.
    return qint64(now.tv_sec) * ticksPerSecond()
        + qint64(now.tv_nsec) * ticksPerSecond() / 1000000000;
}

QVector<pid_t> members(pid_t root)
{
    QVector<pid_t> found {root};
    for (int i = 0; i < found.size(); ++i) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(found.at(i));
        const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &thread : threads) {
            QFile children(tasks + QLatin1Char('/') + thread + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            // An empty children file splits into one empty item, which reads as 0 and is skipped
            // by the test below.
            const QList<QByteArray> pids = children.read(65536).simplified().split(' ');
            for (const QByteArray &text : pids) {
                const pid_t child = pid_t(text.toLong());
                if (child > 0 && !found.contains(child))
                    found.append(child);
            }
        }
    }
    return found;
}

qint64 residentBytes(const QVector<pid_t> &processes)
{
    qint64 total = 0;
    for (const pid_t pid : processes) {
        Stat stat;
        if (readStat(QStringLiteral("/proc/%1/stat").arg(pid), pid, &stat))
            total += stat.residentBytes;
    }
    return total;
}

qint64 proportionalBytes(const QVector<pid_t> &processes)
{
    qint64 total = 0;
    for (const pid_t pid : processes) {
        const qint64 bytes = proportionalBytes(pid);
        total += bytes >= 0 ? bytes : residentBytes({pid});
    }
    return total;
}

bool isChild(pid_t pid)
{
    Stat stat;
    // /proc/<tid>/stat reads for a thread as well; only a process's main thread has a Tgid equal
    // to its own id.
    if (pid <= 0 || !readStat(QStringLiteral("/proc/%1/stat").arg(pid), pid, &stat))
        return false;
    // A thread's own entry names the parent of its process.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = status.read(4096);
    const int at = text.indexOf("\nTgid:");
    if (at < 0
        || text.mid(at + 6, text.indexOf('\n', at + 1) - at - 6).trimmed().toLongLong() != pid)
        return false;
    return stat.parent == getpid();
}

void kill(pid_t root)
{
    if (root <= 0)
        return;
    // Stopped first, so that none of them starts another process meanwhile.
    const QVector<Stat> found = tree(root);
    for (const Stat &stat : found)
        ::kill(stat.pid, SIGSTOP);
    // The group is killed only where root leads it; a group that root merely belongs to is not
    // signalled.
    const pid_t group = getpgid(root);
    if (group == root)
        ::kill(-group, SIGKILL);
    // Each process found is killed by its id as well, which catches those that left root's group.
    for (const Stat &stat : found)
        ::kill(stat.pid, SIGKILL);
}

} // namespace ProcessTree
