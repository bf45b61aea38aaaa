#include "filetrial/processorwait.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <mutex>

#include <sched.h>

namespace FileTrial {

namespace {

// The share of the time the work could have run that other work may have
// kept it waiting for a processor, and the stop still be the file's doing.
// A busy loop beside three niced loops in other process sessions on its
// processor waits for nineteen parts of twenty; a quarter leaves room for
// the scheduler's own hand on a machine at rest.
constexpr double WaitShare = 0.25;
// A quarter of a second: a wait is counted once the thread runs again,
// which a shorter stretch might not see.
constexpr qint64 StretchNs = 250000000;
// The last part up to a stop is judged on its own from this length on.
constexpr qint64 PartNs = 50000000;

std::mutex sourceMutex;
ProcessorWait::Source &source()
{
    static ProcessorWait::Source s;
    return s;
}

QByteArray readKernel(const QString &path)
{
    {
        const std::lock_guard<std::mutex> lock(sourceMutex);
        if (source())
            return source()(path);
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// The cpu.pressure file of the program's control group (of the unified
// hierarchy, wherever it is mounted), or the machine's. Groups do not change
// under a running program: it is found once.
QString pressurePath()
{
    static const QString found = [] {
        QFile groups(QStringLiteral("/proc/self/cgroup"));
        QString path;
        if (groups.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : groups.read(65536).split('\n')) {
                if (line.startsWith("0::"))
                    path = QDir::cleanPath(QString::fromUtf8(line.mid(3)).trimmed());
            }
        }
        if (path.startsWith(QLatin1Char('/')) && path != QLatin1String("/")) {
            for (const QString &root :
                 {QStringLiteral("/sys/fs/cgroup"), QStringLiteral("/sys/fs/cgroup/unified")}) {
                const QString file = root + path + QStringLiteral("/cpu.pressure");
                if (QFile::exists(file))
                    return file;
            }
        }
        return QStringLiteral("/proc/pressure/cpu");
    }();
    return found;
}

int allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The time run and waited of a schedstat text.
bool parseSchedstat(const QByteArray &text, qint64 *run, qint64 *wait)
{
    const QList<QByteArray> fields = text.simplified().split(' ');
    if (fields.size() < 2)
        return false;
    bool runOk = false;
    bool waitOk = false;
    *run = fields.at(0).toLongLong(&runOk);
    *wait = fields.at(1).toLongLong(&waitOk);
    return runOk && waitOk && *run >= 0 && *wait >= 0;
}

// The "some" total of a pressure text in nanoseconds; -1 where it has none.
qint64 pressureTotal(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith("some "))
            continue;
        const int at = line.indexOf(" total=");
        if (at < 0)
            return -1;
        bool ok = false;
        const qint64 micro = line.mid(at + 7).trimmed().toLongLong(&ok);
        return ok && micro >= 0 ? micro * 1000 : -1;
    }
    return -1;
}

} // namespace

WaitReading ProcessorWait::read(const QHash<pid_t, bool> &processes, qint64 nowNs)
{
    WaitReading reading;
    reading.nowNs = nowNs;
    reading.cpus = allowedCpus();
    if (readKernel(QStringLiteral("/proc/self/schedstat")).isEmpty()) {
        reading.pressure = readKernel(pressurePath());
        reading.counted = reading.pressure.isEmpty() ? WaitReading::Counted::Nothing
                                                     : WaitReading::Counted::Pressure;
        return reading;
    }
    for (auto process = processes.cbegin(); process != processes.cend(); ++process) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(process.key());
        const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &thread : threads) {
            // A thread that ended since it was listed has nothing to say.
            const QByteArray text
                = readKernel(tasks + QLatin1Char('/') + thread + QStringLiteral("/schedstat"));
            if (!text.isEmpty())
                reading.threads.append({thread.toLongLong(), text, process.value()});
        }
    }
    return reading;
}

void ProcessorWait::setSource(Source s)
{
    const std::lock_guard<std::mutex> lock(sourceMutex);
    source() = std::move(s);
}

bool ProcessorWait::take(const WaitReading &reading, Totals *totals)
{
    if (reading.counted == WaitReading::Counted::Nothing
        || (m_started && reading.counted != m_counted) || reading.cpus <= 0
        || (m_started && reading.nowNs < m_last.nowNs))
        return false;
    Totals now = m_last;
    now.nowNs = reading.nowNs;
    now.cpus = reading.cpus;
    if (reading.counted == WaitReading::Counted::Pressure) {
        const qint64 total = pressureTotal(reading.pressure);
        if (total < 0 || (m_started && total < m_pressure))
            return false;
        if (m_started)
            now.waitNs += total - m_pressure;
        m_pressure = total;
    } else {
        QHash<qint64, QPair<qint64, qint64>> threads;
        for (const WaitReading::Thread &thread : reading.threads) {
            qint64 run = 0;
            qint64 wait = 0;
            if (!parseSchedstat(thread.schedstat, &run, &wait))
                return false;
            const auto known = m_threads.constFind(thread.id);
            if (known != m_threads.constEnd() && run >= known->first && wait >= known->second) {
                now.runNs += run - known->first;
                now.waitNs += wait - known->second;
            } else if (m_started && (thread.whole || known != m_threads.constEnd())) {
                // Begun within the action, or a thread that took the id of
                // one that ended since the last reading.
                now.runNs += run;
                now.waitNs += wait;
            }
            threads.insert(thread.id, {run, wait});
        }
        // A thread that ended takes its counters with it.
        m_threads = threads;
    }
    m_counted = reading.counted;
    *totals = now;
    return true;
}

bool ProcessorWait::waitedLittle(const Totals &from, const Totals &to) const
{
    const double span = double(to.nowNs - from.nowNs);
    if (span <= 0)
        return true;
    const double run = double(to.runNs - from.runNs);
    const double wait = double(to.waitNs - from.waitNs);
    if (m_counted == WaitReading::Counted::Pressure)
        return wait <= WaitShare * span;
    // The work's own threads wait for each other where they want more than
    // its processors: only the time the work left them unused could other
    // work have kept it from.
    const double capacity = double(to.cpus) * span;
    const double others = std::max(0.0, std::min(wait, capacity - run));
    const double could = std::max(span, std::min(run + wait, capacity));
    return others <= WaitShare * could;
}

void ProcessorWait::judge(const Totals &from, const Totals &to)
{
    m_judged = true;
    if (!waitedLittle(from, to))
        m_busy = true;
}

void ProcessorWait::add(const WaitReading &reading, bool paused)
{
    if (!m_readable)
        return;
    Totals now;
    if (!take(reading, &now)) {
        m_readable = false;
        return;
    }
    if (!m_started || paused) {
        // A pause starts the judging anew: its time is not the action's.
        m_started = true;
        m_from = now;
        m_hasBefore = false;
        m_last = now;
        return;
    }
    m_last = now;
    if (now.nowNs - m_from.nowNs < StretchNs)
        return;
    judge(m_from, now);
    m_before = m_from;
    m_hasBefore = true;
    m_from = now;
}

void ProcessorWait::end()
{
    if (!m_readable)
        return;
    if (!m_started || m_last.nowNs == m_from.nowNs) {
        // A stop with no time measured before it is a guess.
        if (!m_judged)
            m_busy = true;
        return;
    }
    const bool shortPart = m_last.nowNs - m_from.nowNs < PartNs;
    judge(shortPart && m_hasBefore ? m_before : m_from, m_last);
    m_from = m_last;
    m_hasBefore = false;
}

bool ProcessorWait::waitedLittle(const QVector<WaitReading> &readings)
{
    ProcessorWait wait;
    for (const WaitReading &reading : readings)
        wait.add(reading, false);
    wait.end();
    return wait.waitedLittle();
}

} // namespace FileTrial
