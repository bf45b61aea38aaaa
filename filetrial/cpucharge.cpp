#include "filetrial/cpucharge.h"

#include <QVector>

#include <algorithm>

namespace {

// How late the kernel may tell of a wait: it adds a thread's wait for a core
// when the thread reaches one, beside eight busy loops up to two samples
// after the wait began.
constexpr qint64 LateWaitNs = 100000000;

struct Thread
{
    qint64 runNs = 0;
    qint64 waitNs = 0;
};

// The time in wallNs in which the threads held the tree's work back by
// waiting for a core: each wait by the share of the interval in which none
// of the other threads ran, as though they ran independently of one
// another; but at least the wait of the busiest thread, where the work is.
qint64 heldBackNs(const QVector<Thread> &threads, qint64 wallNs)
{
    if (wallNs <= 0)
        return 0;
    // The share in which each thread was off its core; the product of all,
    // leaving out those off it never, so that each thread's own is divided
    // out again.
    int alwaysOn = 0;
    double offShares = 1;
    const Thread *busiest = nullptr;
    for (const Thread &thread : threads) {
        if (thread.runNs >= wallNs)
            ++alwaysOn;
        else
            offShares *= 1 - double(thread.runNs) / double(wallNs);
        if (!busiest || thread.runNs > busiest->runNs)
            busiest = &thread;
    }
    double held = 0;
    for (const Thread &thread : threads) {
        if (thread.waitNs == 0)
            continue;
        double othersOff = 0;
        if (thread.runNs >= wallNs)
            othersOff = alwaysOn == 1 ? offShares : 0;
        else if (alwaysOn == 0)
            othersOff = offShares / (1 - double(thread.runNs) / double(wallNs));
        held += double(thread.waitNs) * othersOff;
    }
    return std::max(qint64(held), busiest ? busiest->waitNs : 0);
}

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
        QVector<Thread> active;
        qint64 runNs = 0, busiestNs = 0, ownNs = 0;
        for (auto process = now.processes.cbegin(); process != now.processes.cend(); ++process) {
            const ProcessTree::Snapshot::Process before = m_last.processes.value(process.key());
            const QHash<pid_t, qint64> &threads = process->threadNs;
            for (auto thread = threads.cbegin(); thread != threads.cend(); ++thread) {
                Thread done;
                done.runNs
                    = std::max<qint64>(0, thread.value() - before.threadNs.value(thread.key()));
                const auto wait = process->threadWaitNs.constFind(thread.key());
                if (wait != process->threadWaitNs.cend())
                    done.waitNs = std::max<qint64>(
                        0, wait.value() - before.threadWaitNs.value(thread.key()));
                if (done.runNs == 0 && done.waitNs == 0)
                    continue;
                active.append(done);
                runNs += done.runNs;
                busiestNs = std::max(busiestNs, done.runNs);
            }
            ownNs += std::max<qint64>(0, process->ownNs - before.ownNs);
        }
        const qint64 wallNs = std::max<qint64>(0, now.clockNs - m_last.clockNs);
        if (active.isEmpty()) {
            chargedNs = std::min(ownNs, wallNs);
            m_unchargedNs = std::min(m_unchargedNs + wallNs - chargedNs, LateWaitNs);
        } else {
            // A wait told now may be for the interval before that was not
            // charged; one told before and not yet taken off goes first.
            qint64 heldNs = heldBackNs(active, wallNs);
            heldNs -= std::min(heldNs, m_unchargedNs);
            m_unchargedNs = 0;
            const qint64 roomNs = std::max<qint64>(0, wallNs - busiestNs);
            const qint64 earlierNs = std::min(m_lateWaitNs, roomNs);
            const qint64 nowNs = std::min(heldNs, roomNs - earlierNs);
            m_lateWaitNs = std::min(heldNs - nowNs, LateWaitNs);
            const qint64 onlyWaitingNs = earlierNs + nowNs;
            const qint64 spreadNs = std::max(runNs, ownNs) / m_cores;
            chargedNs = std::min(wallNs, std::max(wallNs - onlyWaitingNs, spreadNs));
        }
    }
    m_last = now;
    m_started = true;
    return double(chargedNs) / 1e9;
}
