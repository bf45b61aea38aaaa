#include "filetrial/cpucharge.h"

#include <algorithm>

namespace {

// How late the kernel may tell of a wait: it adds a thread's wait for a core
// when the thread reaches one, beside eight busy loops up to two samples
// after the wait began.
constexpr qint64 LateWaitNs = 100000000;

} // namespace

CpuCharge::CpuCharge(int cores)
    : m_cores(std::max(1, cores))
{
}

double CpuCharge::advance(const ProcessTree::Snapshot &now)
{
    qint64 chargedNs = 0;
    if (m_started) {
        // A process or thread not seen before did all its work since.
        qint64 runNs = 0, busiestNs = 0, waitNs = 0, ownNs = 0;
        for (auto process = now.processes.cbegin(); process != now.processes.cend(); ++process) {
            const ProcessTree::Snapshot::Process before = m_last.processes.value(process.key());
            const QHash<pid_t, qint64> &threads = process->threadNs;
            for (auto thread = threads.cbegin(); thread != threads.cend(); ++thread) {
                const qint64 ran
                    = std::max<qint64>(0, thread.value() - before.threadNs.value(thread.key()));
                runNs += ran;
                busiestNs = std::max(busiestNs, ran);
            }
            const QHash<pid_t, qint64> &waits = process->threadWaitNs;
            for (auto thread = waits.cbegin(); thread != waits.cend(); ++thread)
                waitNs += std::max<qint64>(
                    0, thread.value() - before.threadWaitNs.value(thread.key()));
            ownNs += std::max<qint64>(0, process->ownNs - before.ownNs);
        }
        const qint64 wallNs = std::max<qint64>(0, now.clockNs - m_last.clockNs);
        if (runNs == 0 && waitNs == 0) {
            chargedNs = std::min(ownNs, wallNs);
            m_unchargedNs = std::min(m_unchargedNs + wallNs - chargedNs, LateWaitNs);
        } else {
            // Waits told late are first those of an interval not charged.
            qint64 pendingNs = m_lateWaitNs + waitNs;
            pendingNs -= std::min(pendingNs, m_unchargedNs);
            m_unchargedNs = 0;
            const qint64 onlyWaitingNs
                = std::min(pendingNs, std::max<qint64>(0, wallNs - busiestNs));
            m_lateWaitNs = std::min(pendingNs - onlyWaitingNs, LateWaitNs);
            const qint64 spreadNs = std::max(runNs, ownNs) / m_cores;
            chargedNs = std::min(wallNs, std::max(wallNs - onlyWaitingNs, spreadNs));
        }
    }
    m_last = now;
    m_started = true;
    return double(chargedNs) / 1e9;
}
