#include "filetrial/machineload.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>

#include <algorithm>
#include <mutex>

#include <sched.h>
#include <unistd.h>

namespace FileTrial {

namespace {

// The share of what the program may use that other work must have left it:
// half, and never less than half a core. Work that competes with as much
// other work as it has processors, or more, cannot be told from a heavy file.
constexpr double ShareOfCapacity = 0.5;
constexpr double LeastShareCores = 0.5;
// A quarter of a second in the kernel's ticks of a hundredth of a second:
// shorter stretches say little, as a processor's time is counted by the tick.
constexpr qint64 StretchTicks = 25;
// The last part up to a stop is judged on its own from this length on.
constexpr qint64 PartTicks = 5;

std::mutex sourceMutex;
MachineLoad::Source &source()
{
    static MachineLoad::Source s;
    return s;
}

qint64 ticksPerSecond()
{
    static const qint64 ticks = sysconf(_SC_CLK_TCK);
    return ticks > 0 ? ticks : 100;
}

QByteArray readFile(const QString &path, qint64 most)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(most) : QByteArray();
}

// The lines of the processors only: the rest of the file (every interrupt's
// count) can be long and says nothing of the load.
QByteArray kernelStat()
{
    QFile file(QStringLiteral("/proc/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text;
    for (;;) {
        const QByteArray line = file.readLine(4096);
        if (!line.startsWith("cpu"))
            return text;
        text += line;
    }
}

QVector<int> affinity()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QVector<int> cpus;
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            cpus << cpu;
    }
    return cpus;
}

// The quota of a cpu.max text in cores; 0 for none, -1 for a text that does
// not read.
double quotaOf(const QByteArray &cpuMax)
{
    const QList<QByteArray> fields = cpuMax.simplified().split(' ');
    if (fields.size() != 2)
        return -1;
    bool quotaOk = false;
    bool periodOk = false;
    const qint64 period = fields.at(1).toLongLong(&periodOk);
    if (!periodOk || period <= 0)
        return -1;
    if (fields.at(0) == "max")
        return 0;
    const qint64 quota = fields.at(0).toLongLong(&quotaOk);
    return quotaOk && quota > 0 ? double(quota) / double(period) : -1;
}

// The folder of the program's control group (cgroup v2) or of its ancestor
// whose quota binds it most; empty where none has a quota. Groups do not
// change under a running program: it is found once.
QString quotaGroup()
{
    static const QString found = [] {
        const QList<QByteArray> lines
            = readFile(QStringLiteral("/proc/self/cgroup"), 65536).split('\n');
        QString path;
        for (const QByteArray &line : lines) {
            if (line.startsWith("0::"))
                path = QString::fromUtf8(line.mid(3)).trimmed();
        }
        if (path.isEmpty())
            return QString();
        const QString root = QStringLiteral("/sys/fs/cgroup");
        QString best;
        double bestQuota = 0;
        for (QString group = QDir::cleanPath(root + path); group.startsWith(root);
             group = QDir::cleanPath(group + QStringLiteral("/.."))) {
            const double quota = quotaOf(readFile(group + QStringLiteral("/cpu.max"), 256));
            if (quota > 0 && (best.isEmpty() || quota < bestQuota)) {
                best = group;
                bestQuota = quota;
            }
            if (group == root)
                break;
        }
        return best;
    }();
    return found;
}

// A named value of cpu.stat; -1 where it has none.
qint64 statValue(const QByteArray &cpuStat, const QByteArray &name)
{
    for (const QByteArray &line : cpuStat.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2 && fields.at(0) == name) {
            bool ok = false;
            const qint64 value = fields.at(1).toLongLong(&ok);
            return ok && value >= 0 ? value : -1;
        }
    }
    return -1;
}

} // namespace

KernelTexts MachineLoad::read()
{
    {
        const std::lock_guard<std::mutex> lock(sourceMutex);
        if (source())
            return source()();
    }
    KernelTexts texts;
    texts.stat = kernelStat();
    texts.cpus = affinity();
    const QString group = quotaGroup();
    if (!group.isEmpty()) {
        texts.cpuMax = readFile(group + QStringLiteral("/cpu.max"), 256);
        texts.cpuStat = readFile(group + QStringLiteral("/cpu.stat"), 4096);
    }
    return texts;
}

void MachineLoad::setSource(Source s)
{
    const std::lock_guard<std::mutex> lock(sourceMutex);
    source() = std::move(s);
}

bool MachineLoad::parse(const LoadReading &reading, Counters *counters)
{
    const KernelTexts &kernel = reading.kernel;
    const QSet<int> allowed(kernel.cpus.cbegin(), kernel.cpus.cend());
    Counters read;
    QSet<int> seen;
    for (const QByteArray &line : kernel.stat.split('\n')) {
        if (!line.startsWith("cpu") || line.size() < 4 || line.at(3) < '0' || line.at(3) > '9')
            continue;
        // "cpuN user nice system idle iowait irq softirq steal ...": the
        // guest times are counted in user and nice already.
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        const int cpu = fields.first().mid(3).toInt(&ok);
        if (!ok || !allowed.contains(cpu) || seen.contains(cpu))
            continue;
        if (fields.size() < 5)
            return false;
        qint64 sum = 0;
        qint64 resting = 0;
        for (int i = 1; i < fields.size() && i <= 8; ++i) {
            const qint64 value = fields.at(i).toLongLong(&ok);
            if (!ok || value < 0)
                return false;
            sum += value;
            // Nice, idle and I/O wait: time other work leaves to the program.
            if (i == 2 || i == 4 || i == 5)
                resting += value;
        }
        seen.insert(cpu);
        read.ticks += sum;
        read.working += sum - resting;
    }
    read.cpus = seen.size();
    if (read.cpus == 0)
        return false;
    if (!kernel.cpuMax.isEmpty()) {
        read.quota = quotaOf(kernel.cpuMax);
        const qint64 usec = statValue(kernel.cpuStat, "usage_usec");
        if (read.quota < 0 || (read.quota > 0 && usec < 0))
            return false;
        read.groupTicks = qint64(double(usec) * double(ticksPerSecond()) / 1e6);
    }
    read.ownTicks = reading.ownTicks;
    *counters = read;
    return true;
}

bool MachineLoad::leftShare(const Counters &from, const Counters &to)
{
    const double span = double(to.ticks - from.ticks) / double(to.cpus);
    if (span <= 0)
        return true;
    const qint64 own = std::max<qint64>(to.ownTicks - from.ownTicks, 0);
    // The watched work's time is not load; what is left of the processors'
    // working time is other work's.
    const double others = double(std::max<qint64>(to.working - from.working - own, 0)) / span;
    double left = to.cpus - others;
    double capacity = to.cpus;
    if (to.quota > 0) {
        // The quota is shared with everything else in the group: what the
        // others there took of it is not the program's to use.
        const double groupOthers
            = double(std::max<qint64>(to.groupTicks - from.groupTicks - own, 0)) / span;
        left = std::min(left, to.quota - groupOthers);
        capacity = std::min(capacity, to.quota);
    }
    // A hundredth of a tick's margin against rounding.
    const double share = std::min(capacity, std::max(LeastShareCores, ShareOfCapacity * capacity));
    return left + 1e-6 >= share;
}

void MachineLoad::judge(const Counters &from, const Counters &to)
{
    m_judged = true;
    if (!leftShare(from, to))
        m_busy = true;
}

void MachineLoad::add(const LoadReading &reading, bool paused)
{
    if (!m_readable)
        return;
    Counters now;
    if (!parse(reading, &now)
        || (m_started
            && (now.cpus != m_last.cpus || now.ticks < m_last.ticks || now.working < m_last.working
                || now.groupTicks < m_last.groupTicks))) {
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
    if ((now.ticks - m_from.ticks) / now.cpus < StretchTicks)
        return;
    judge(m_from, now);
    m_before = m_from;
    m_hasBefore = true;
    m_from = now;
}

void MachineLoad::end()
{
    if (!m_readable)
        return;
    if (!m_started || m_last.ticks == m_from.ticks) {
        // A stop with no time measured before it is a guess.
        if (!m_judged)
            m_busy = true;
        return;
    }
    const bool shortPart = (m_last.ticks - m_from.ticks) / m_last.cpus < PartTicks;
    judge(shortPart && m_hasBefore ? m_before : m_from, m_last);
    m_from = m_last;
    m_hasBefore = false;
}

bool MachineLoad::hadSpareCore(const QVector<LoadReading> &readings)
{
    MachineLoad load;
    for (const LoadReading &reading : readings)
        load.add(reading);
    load.end();
    return load.hadSpareCore();
}

} // namespace FileTrial
