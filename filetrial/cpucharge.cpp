#include "filetrial/cpucharge.h"

#include <algorithm>

CpuCharge::CpuCharge(int cores)
    : m_cores(std::max(1, cores))
{
}

double CpuCharge::advance(const ProcessTree::Snapshot &now)
{
    qint64 chargedNs = 0;
    if (m_started) {
        for (auto process = now.processes.cbegin(); process != now.processes.cend(); ++process) {
            // A process or thread not seen before did all its work since.
            const ProcessTree::Snapshot::Process before = m_last.processes.value(process.key());
            qint64 busiest = 0;
            const QHash<pid_t, qint64> &threads = process->threadNs;
            for (auto thread = threads.cbegin(); thread != threads.cend(); ++thread)
                busiest = std::max(busiest, thread.value() - before.threadNs.value(thread.key()));
            const qint64 all = std::max<qint64>(0, process->ownNs - before.ownNs);
            chargedNs += std::max(busiest, all / m_cores);
        }
    }
    m_last = now;
    m_started = true;
    return double(chargedNs) / 1e9;
}
