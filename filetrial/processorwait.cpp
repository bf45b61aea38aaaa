#include "filetrial/processorwait.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <mutex>

#include <sched.h>
#include <unistd.h>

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
// How far back a wait told now may have passed, as far as the spans before
// are concerned: a longer wait is seen while it lasts.
constexpr qint64 RecentNs = 100000000;

// Each stretch judged, with what others ran, for whoever holds the verdict
// against a record of the scheduler's: QT_LOGGING_RULES=lumaro.processorwait.debug=true
Q_LOGGING_CATEGORY(waitLog, "lumaro.processorwait", QtWarningMsg)

std::mutex sourceMutex;
ProcessorWait::Source &source()
{
    static ProcessorWait::Source s;
    return s;
}

QByteArray readKernel(const QString &path, qint64 most = 4096)
{
    {
        const std::lock_guard<std::mutex> lock(sourceMutex);
        if (source())
            return source()(path);
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(most) : QByteArray();
}

// The program's control group by controller ("" for the unified hierarchy's)
// in /proc/self/cgroup.
QString groupOf(const QByteArray &controller)
{
    QFile groups(QStringLiteral("/proc/self/cgroup"));
    if (!groups.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : groups.read(65536).split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() >= 3
            && (controller.isEmpty() ? fields.at(0) == "0"
                                     : fields.at(1).split(',').contains(controller)))
            return QDir::cleanPath(
                QString::fromUtf8(line.mid(fields.at(0).size() + fields.at(1).size() + 2))
                    .trimmed());
    }
    return QString();
}

// The cpu.pressure file of the program's control group (of the unified
// hierarchy, wherever it is mounted), or the machine's. Groups do not change
// under a running program: it is found once.
QString pressurePath()
{
    static const QString found = [] {
        const QString path = groupOf(QByteArray());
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

// The cpu.stat file of the program's control group: of the cpu controller's
// hierarchy where that is apart, else of the unified one; none where neither
// has one. Where it is the cpu controller's, what the group ran is in
// cpuacct.usage of the cpuacct controller's hierarchy (usagePath).
QString groupStatPath(QString *usagePath = nullptr)
{
    static QString usage;
    static const QString found = [] {
        const QString apart = groupOf("cpu");
        const QString unified = groupOf(QByteArray());
        const QString candidates[] = {
            QStringLiteral("/sys/fs/cgroup/cpu") + apart,
            QStringLiteral("/sys/fs/cgroup/cpu,cpuacct") + apart,
            QStringLiteral("/sys/fs/cgroup") + unified,
            QStringLiteral("/sys/fs/cgroup/unified") + unified,
        };
        for (int i = 0; i < 4; ++i) {
            const QString file = candidates[i] + QStringLiteral("/cpu.stat");
            if (!(i < 2 ? apart : unified).startsWith(QLatin1Char('/')) || !QFile::exists(file))
                continue;
            const QString accounted = groupOf("cpuacct");
            for (const QString &root : {QStringLiteral("/sys/fs/cgroup/cpuacct"),
                                        QStringLiteral("/sys/fs/cgroup/cpu,cpuacct")}) {
                const QString counted = root + accounted + QStringLiteral("/cpuacct.usage");
                if (i < 2 && accounted.startsWith(QLatin1Char('/')) && QFile::exists(counted)) {
                    usage = QDir::cleanPath(counted);
                    break;
                }
            }
            return QDir::cleanPath(file);
        }
        return QString();
    }();
    if (usagePath)
        *usagePath = usage;
    return found;
}

QVector<int> allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QVector<int> processors;
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            processors << cpu;
    }
    return processors;
}

qint64 ticksToNs(qint64 ticks)
{
    static const qint64 perSecond = sysconf(_SC_CLK_TCK) > 0 ? sysconf(_SC_CLK_TCK) : 100;
    return ticks * (1000000000 / perSecond);
}

// The time the processors spent busy (user, nice, system, interrupts) and
// taken by the hypervisor, from the lines of /proc/stat; false where one of
// them has no line. Guest time is within user time already.
bool processorTotals(const QByteArray &text, const QVector<int> &processors, qint64 *busy,
                     qint64 *steal)
{
    QHash<int, QList<QByteArray>> lines;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith("cpu") || line.size() < 4 || line.at(3) < '0' || line.at(3) > '9')
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        const int cpu = fields.at(0).mid(3).toInt(&ok);
        if (ok && fields.size() >= 9)
            lines.insert(cpu, fields);
    }
    qint64 busyTicks = 0;
    qint64 stealTicks = 0;
    for (const int cpu : processors) {
        const auto found = lines.constFind(cpu);
        if (found == lines.constEnd())
            return false;
        // cpuN user nice system idle iowait irq softirq steal ...
        qint64 field[9] = {};
        for (int i = 1; i < 9; ++i) {
            bool ok = false;
            field[i] = found->at(i).toLongLong(&ok);
            if (!ok || field[i] < 0)
                return false;
        }
        busyTicks += field[1] + field[2] + field[3] + field[6] + field[7];
        stealTicks += field[8];
    }
    *busy = ticksToNs(busyTicks);
    *steal = ticksToNs(stealTicks);
    return true;
}

// The time the group's quota held it back, in nanoseconds: "throttled_usec"
// of the unified hierarchy, "throttled_time" of the cpu controller's; 0
// where the group keeps no quota.
qint64 throttledTotal(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 2
            || (fields.at(0) != "throttled_usec" && fields.at(0) != "throttled_time"))
            continue;
        bool ok = false;
        const qint64 value = fields.at(1).toLongLong(&ok);
        if (!ok || value < 0)
            return -1;
        return fields.at(0) == "throttled_usec" ? value * 1000 : value;
    }
    return 0;
}

// What the group's tasks ran, in nanoseconds: "usage_usec" of the unified
// hierarchy's cpu.stat, else cpuacct.usage; -1 where neither tells.
qint64 groupTotal(const QByteArray &stat, const QByteArray &usage)
{
    bool ok = false;
    for (const QByteArray &line : stat.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2 && fields.at(0) == "usage_usec") {
            const qint64 value = fields.at(1).toLongLong(&ok);
            return ok && value >= 0 ? value * 1000 : -1;
        }
    }
    const qint64 value = usage.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

// The time run and waited of a schedstat text, and how often it ran (0
// where the text leaves that out).
bool parseSchedstat(const QByteArray &text, qint64 *run, qint64 *wait, qint64 *switches = nullptr)
{
    const QList<QByteArray> fields = text.simplified().split(' ');
    if (fields.size() < 2)
        return false;
    bool runOk = false;
    bool waitOk = false;
    *run = fields.at(0).toLongLong(&runOk);
    *wait = fields.at(1).toLongLong(&waitOk);
    if (switches)
        *switches = fields.size() > 2 ? fields.at(2).toLongLong() : 0;
    return runOk && waitOk && *run >= 0 && *wait >= 0;
}

// The state letter of a /proc/<pid>/task/<tid>/stat text, after the name in
// parentheses (which may hold either); 0 where there is none.
char stateOf(const QByteArray &text)
{
    const int close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 0;
}

// A field of a /proc/<pid>/task/<tid>/sched text, in milliseconds of the
// scheduler's clock, as nanoseconds; -1 where the text has none.
qint64 schedValue(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        const int colon = line.indexOf(':');
        const QByteArray key = line.left(colon).trimmed();
        bool ok = false;
        const double ms = line.mid(colon + 1).trimmed().toDouble(&ok);
        if (colon > 0 && (key == name || key == "se.statistics." + name) && ok && ms >= 0)
            return qint64(ms * 1e6);
    }
    return -1;
}

// Since when a runnable thread waits, where the kernel keeps its scheduler
// statistics (wait_start, 0 while it does not wait): how long by now (the
// start of this thread's own run), 0 where it does not wait, -1 where the
// kernel does not tell.
qint64 waitingFor(const QString &thread, qint64 *clock)
{
    static std::atomic<bool> kept {true};
    if (!kept)
        return -1;
    const qint64 start = schedValue(readKernel(thread + QStringLiteral("/sched"), 8192),
                                    QByteArrayLiteral("wait_start"));
    if (start < 0) {
        kept = false;
        return -1;
    }
    if (*clock < 0)
        *clock = schedValue(readKernel(QStringLiteral("/proc/thread-self/sched"), 8192),
                            QByteArrayLiteral("se.exec_start"));
    return start > 0 && *clock > 0 ? std::max<qint64>(0, *clock - start) : 0;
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

WaitReading ProcessorWait::read(const QHash<pid_t, Process> &processes,
                                const std::function<qint64()> &clock, Look look)
{
    WaitReading reading;
    reading.light = look == Look::Light;
    reading.processors = allowedProcessors();
    // This process's first thread has run: a kernel that keeps no scheduler
    // statistics says it has not.
    qint64 run = 0;
    qint64 wait = 0;
    const bool counted
        = parseSchedstat(readKernel(QStringLiteral("/proc/self/schedstat")), &run, &wait)
        && run > 0;
    if (!counted) {
        reading.pressure = readKernel(pressurePath());
        reading.counted = reading.pressure.isEmpty() ? WaitReading::Counted::Nothing
                                                     : WaitReading::Counted::Pressure;
        reading.nowNs = clock();
        return reading;
    }
    // The scheduler's clock now, where a thread's wait start is read.
    qint64 schedulerNow = -1;
    for (auto process = processes.cbegin(); process != processes.cend(); ++process) {
        reading.program.append({process.key(), ticksToNs(process->ticks), process->whole});
        const bool work = process->doing != Doing::Nothing;
        if (!work && look != Look::First)
            continue;
        const QString tasks = QStringLiteral("/proc/%1/task/").arg(process.key());
        const QStringList threads = process->doing == Doing::MainThread
            ? QStringList {QString::number(process.key())}
            : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &thread : threads) {
            // A thread that ended since it was listed has nothing to say.
            const QByteArray text = readKernel(tasks + thread + QStringLiteral("/schedstat"));
            if (text.isEmpty())
                continue;
            const char state
                = work ? stateOf(readKernel(tasks + thread + QStringLiteral("/stat"))) : char(0);
            reading.threads.append({thread.toLongLong(), text, process->whole, process.key(), work,
                                    state,
                                    state == 'R' ? waitingFor(tasks + thread, &schedulerNow) : -1});
        }
    }
    if (look != Look::Light) {
        // The lines of a few thousand processors.
        reading.processorTimes = readKernel(QStringLiteral("/proc/stat"), 262144);
        QString usage;
        if (!groupStatPath(&usage).isEmpty())
            reading.groupStat = readKernel(groupStatPath());
        if (!usage.isEmpty())
            reading.groupUsage = readKernel(usage);
        if (reading.processorTimes.isEmpty()) {
            reading.pressure = readKernel(pressurePath());
            reading.counted = reading.pressure.isEmpty() ? WaitReading::Counted::Nothing
                                                         : WaitReading::Counted::Pressure;
        }
    }
    reading.nowNs = clock();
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
        || (m_started && reading.counted != m_counted) || reading.processors.isEmpty()
        || (m_started && reading.processors != m_processors)
        || (m_started && reading.nowNs < m_last.nowNs) || (!m_started && reading.light))
        return false;
    Totals now = m_last;
    now.nowNs = reading.nowNs;
    now.cpus = reading.processors.size();
    if (reading.counted == WaitReading::Counted::Pressure) {
        const qint64 total = pressureTotal(reading.pressure);
        if (total < 0 || (m_started && total < m_pressure))
            return false;
        if (m_started)
            now.waitNs += total - m_pressure;
        m_pressure = total;
    } else {
        QHash<qint64, Counters> threads;
        // The threads' wait told now beyond the span since the reading
        // before: it passed earlier.
        qint64 lagged = 0;
        if (!m_started) {
            for (const WaitReading::Ran &process : reading.program)
                m_baselined.insert(process.pid, true);
        }
        for (const WaitReading::Thread &thread : reading.threads) {
            Counters c;
            if (!parseSchedstat(thread.schedstat, &c.run, &c.wait, &c.switches))
                return false;
            c.pid = thread.pid;
            c.work = thread.work;
            const auto known = m_threads.constFind(thread.id);
            const bool same = known != m_threads.constEnd() && known->pid == thread.pid
                && c.run >= known->run && c.wait >= known->wait;
            Counters from;
            if (same) {
                from = *known;
            } else if (m_started && !thread.whole && known == m_threads.constEnd()
                       && !m_baselined.contains(thread.pid)) {
                // Of a process that was not read as the action began: from
                // here on.
                from = c;
            }
            // Else begun within the action (its process was read then, or
            // started since), or a thread that took the id of one that
            // ended: whole.

            // Runnable at two readings with the same counters, it waited
            // all along between them: to sleep or to run it would have had
            // to run. The kernel adds that wait only once it runs.
            const bool unchanged = same && c.run == known->run && c.wait == known->wait
                && c.switches == known->switches;
            if (thread.state == 0 && unchanged) {
                c.since = known->since;
                c.pending = known->pending;
            } else if (thread.state == 'R') {
                c.since = unchanged && known->since >= 0 ? known->since : reading.nowNs;
                c.pending = reading.nowNs - c.since;
            }
            // The kernel's own start of the wait, where it keeps one.
            if (thread.waitingNs >= 0)
                c.pending = thread.waitingNs;
            if (thread.work)
                m_workers.insert(thread.pid);
            if (thread.work && (m_started || same)) {
                const qint64 waited = c.wait - from.wait + c.pending - from.pending;
                now.runNs += c.run - from.run;
                now.waitNs += waited;
                lagged += std::max<qint64>(0, waited - (reading.nowNs - m_last.nowNs));
            }
            threads.insert(thread.id, c);
        }
        QHash<qint64, qint64> program;
        for (const WaitReading::Ran &process : reading.program) {
            const auto known = m_program.constFind(process.pid);
            if (known != m_program.constEnd() && process.ns >= *known)
                now.programNs += process.ns - *known;
            else if (m_started && process.whole)
                now.programNs += process.ns;
            program.insert(process.pid, process.ns);
        }
        // A thread that ended takes its counters with it; one read only to
        // count from the action's start keeps them while its process lives.
        for (auto kept = m_threads.cbegin(); kept != m_threads.cend(); ++kept) {
            if (!threads.contains(kept.key())
                && (reading.light || (!kept->work && program.contains(kept->pid))))
                threads.insert(kept.key(), *kept);
        }
        m_threads = threads;
        if (m_started) {
            // Of the span since the reading before, the work's wait that
            // others can have caused: no more than the processors' time the
            // work did not run. The kernel adds a wait as the thread runs
            // again, so a wait told now may have passed in the spans just
            // before: what is left of theirs takes the rest.
            const qint64 told = std::max<qint64>(0, now.waitNs - m_last.waitNs);
            const qint64 free = std::max<qint64>(
                0, qint64(now.cpus) * (now.nowNs - m_last.nowNs) - (now.runNs - m_last.runNs));
            qint64 taken = std::min(told, free);
            // Only what no thread can have waited within this span.
            qint64 rest = std::min(told - taken, lagged);
            for (int i = m_unused.size() - 1; i >= 0 && rest > 0; --i) {
                if (m_unused[i].first < m_last.nowNs - RecentNs)
                    break;
                const qint64 more = std::min(rest, m_unused[i].second);
                m_unused[i].second -= more;
                rest -= more;
                taken += more;
            }
            while (!m_unused.isEmpty() && m_unused.first().first < m_last.nowNs - RecentNs)
                m_unused.removeFirst();
            m_unused.append({now.nowNs, free - std::min(told, free)});
            now.boundNs += taken;
        }
        if (!reading.light) {
            // A process that ended takes its time with it too: what it ran
            // up to the last reading was counted.
            m_program = program;
            const qint64 throttled = throttledTotal(reading.groupStat);
            if (!processorTotals(reading.processorTimes, reading.processors, &now.busyNs,
                                 &now.stealNs)
                || throttled < 0
                || (m_started
                    && (now.busyNs < m_last.busyNs || now.stealNs < m_last.stealNs
                        || throttled < m_last.throttledNs)))
                return false;
            now.throttledNs = throttled;
            now.groupNs = groupTotal(reading.groupStat, reading.groupUsage);
        } else {
            now.programNs = m_last.programNs;
        }
    }
    m_processors = reading.processors;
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
    // Others kept the work waiting for no longer than they ran where it may
    // run: the work's own threads waiting on each other, the processors
    // idle meanwhile, are the work's.
    const double program = double(to.programNs - from.programNs);
    // The quota held the group back for what others in it ran; where the
    // group's run is not known, for all of it.
    const double group = double(to.groupNs - from.groupNs);
    const double theirs = from.groupNs >= 0 && to.groupNs >= 0 && group > 0
        ? std::min(1.0, std::max(0.0, group - program) / group)
        : 1.0;
    const double throttled = double(to.throttledNs - from.throttledNs) * theirs;
    const double others = std::max(0.0, double(to.busyNs - from.busyNs) - program)
        + double(to.stealNs - from.stealNs) + throttled;
    const double bound = double(to.boundNs - from.boundNs);
    const double cost = std::min({wait, others, bound});
    const double could = std::max(span, std::min(run + wait, double(to.cpus) * span));
    if (waitLog().isDebugEnabled()) {
        QStringList workers;
        for (const qint64 pid : m_workers)
            workers << QString::number(pid);
        qCDebug(waitLog,
                "%p %.3f s to %.3f s: ran %.1f ms, waited %.1f ms, others ran %.1f ms "
                "(throttled %.1f ms), could have caused %.1f ms; share %.3f; work in %s",
                static_cast<const void *>(this), from.nowNs / 1e9, to.nowNs / 1e9, run / 1e6,
                wait / 1e6, others / 1e6, throttled / 1e6, bound / 1e6, cost / could,
                qPrintable(workers.join(QLatin1Char(' '))));
    }
    return cost <= WaitShare * could;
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
        m_unused.clear();
        m_from = now;
        m_hasBefore = false;
        m_last = now;
        return;
    }
    m_last = now;
    // Stretches end at fuller readings, where the processors were read too.
    if (reading.light || now.nowNs - m_from.nowNs < StretchNs)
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
