#include "filetrial/machineload.h"

#include <QFile>
#include <QList>
#include <QThread>

#include <mutex>

namespace FileTrial {

namespace {

// Half a core idle over a quarter of a second: the kernel counts in ticks of
// a hundredth of a second, so shorter stretches say little.
constexpr double SpareCores = 0.5;
constexpr qint64 StretchTicks = 25;

std::mutex sourceMutex;
MachineLoad::Source &source()
{
    static MachineLoad::Source s;
    return s;
}

QByteArray kernelStat()
{
    QFile file(QStringLiteral("/proc/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first line is the whole machine's; the file can be long on a
    // machine of many cores, and nothing past that line is needed.
    return file.readLine(4096);
}

} // namespace

MachineLoad::MachineLoad()
    : m_cores(qMax(1, QThread::idealThreadCount()))
{
    m_readable = read(&m_idle, &m_total);
}

void MachineLoad::setSource(Source s)
{
    const std::lock_guard<std::mutex> lock(sourceMutex);
    source() = std::move(s);
}

bool MachineLoad::parse(const QByteArray &stat, qint64 *idle, qint64 *total)
{
    const int end = stat.indexOf('\n');
    const QByteArray line = end < 0 ? stat : stat.left(end);
    const QList<QByteArray> fields = line.simplified().split(' ');
    // "cpu user nice system idle iowait irq softirq steal ...": the guest
    // times are counted in user and nice already.
    if (fields.size() < 5 || fields.first() != "cpu")
        return false;
    qint64 sum = 0;
    qint64 spare = 0;
    for (int i = 1; i < fields.size() && i <= 8; ++i) {
        bool ok = false;
        const qint64 value = fields.at(i).toLongLong(&ok);
        if (!ok || value < 0)
            return false;
        sum += value;
        if (i == 4 || i == 5)
            spare += value;
    }
    *idle = spare;
    *total = sum;
    return true;
}

bool MachineLoad::read(qint64 *idle, qint64 *total) const
{
    QByteArray text;
    {
        const std::lock_guard<std::mutex> lock(sourceMutex);
        if (source())
            text = source()();
    }
    if (text.isNull())
        text = kernelStat();
    return parse(text, idle, total);
}

void MachineLoad::sample()
{
    if (!m_readable)
        return;
    qint64 idle = 0;
    qint64 total = 0;
    if (!read(&idle, &total) || total < m_total || idle < m_idle) {
        m_readable = false;
        return;
    }
    // The total counts every core's ticks: a stretch is judged once each
    // core has counted a quarter of a second.
    const qint64 elapsed = total - m_total;
    if (elapsed < StretchTicks * m_cores)
        return;
    const double idleCores = double(idle - m_idle) / double(elapsed) * m_cores;
    if (idleCores < SpareCores)
        m_busy = true;
    m_idle = idle;
    m_total = total;
}

} // namespace FileTrial
