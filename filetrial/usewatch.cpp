#include "filetrial/usewatch.h"

#include "filetrial/cpucharge.h"
#include "filetrial/filetrial.h"
#include "filetrial/processtree.h"
#include "filetrial/trialcache.h"
#include "filetrial/trialprotocol.h"

#include <QElapsedTimer>
#include <QThread>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

namespace FileTrial {

namespace {

constexpr int PollMs = 50;
// As the trial judges its actions: a wall time within this share over the
// charge means the work had a core to itself.
constexpr double OwnCoreWallShare = 1.25;

// The work that is the action's: this process's and that of the processes
// handed to the watch. The web engine's other processes (other pages, its
// helpers) work for others, and their memory alone counts, as growth.
ProcessTree::Snapshot actionsOwn(ProcessTree::Snapshot snapshot, const QVector<pid_t> &watched)
{
    for (auto process = snapshot.processes.begin(); process != snapshot.processes.end();) {
        if (process.key() == getpid() || watched.contains(process.key()))
            ++process;
        else
            process = snapshot.processes.erase(process);
    }
    return snapshot;
}

} // namespace

bool overLimitLasts(double charge, double limit, double wallSeconds)
{
    return charge >= 2 * limit || wallSeconds <= OwnCoreWallShare * charge;
}

struct UseWatch::State
{
    QString caption;
    double limit = 0;
    qint64 memoryBytes = 0;

    mutable std::mutex mutex;
    std::condition_variable wake;
    QVector<pid_t> processes;
    bool finished = false;
    bool stopped = false;
    double charge = 0;
    // Charged by others, added to what this watch measures.
    double added = 0;
    double wall = 0;
    QString reason;
    std::thread sampler;
};

UseWatch::UseWatch(const QString &caption, double limitSeconds, qint64 memoryBytes, QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>())
{
    m_state->caption = caption;
    m_state->limit = limitSeconds;
    m_state->memoryBytes = memoryBytes;
    State *state = m_state.get();
    m_state->sampler = std::thread([state, this] {
        QElapsedTimer clock;
        clock.start();
        CpuCharge charge(QThread::idealThreadCount());
        ProcessTree::Snapshot first = ProcessTree::snapshot(getpid());
        const qint64 baseline = first.usage.memoryBytes;
        charge.advance(actionsOwn(first, {}));
        double charged = 0;
        std::unique_lock<std::mutex> lock(state->mutex);
        while (!state->finished) {
            state->wake.wait_for(lock, std::chrono::milliseconds(PollMs));
            if (state->finished)
                break;
            const QVector<pid_t> watched = state->processes;
            lock.unlock();
            const ProcessTree::Snapshot now = ProcessTree::snapshot(getpid());
            charged += charge.advance(actionsOwn(now, watched));
            const qint64 grown = now.usage.memoryBytes - baseline;
            const double wall = double(clock.nsecsElapsed()) / 1e9;
            lock.lock();
            charged += std::exchange(state->added, 0.0);
            state->charge = charged;
            state->wall = wall;
            if (state->finished)
                break;
            QString reason;
            if (grown > state->memoryBytes)
                reason = QStringLiteral("%1 took more than %2 MB of memory")
                             .arg(state->caption)
                             .arg(state->memoryBytes >> 20);
            // Past the limit, the work is stopped once its charge cannot
            // have come from the machine's load: it had a core to itself,
            // or it has taken twice the limit. A busy machine's user waits
            // somewhat longer for a stop, and no stop is its doing.
            else if (charged > state->limit && overLimitLasts(charged, state->limit, wall))
                reason = TrialProtocol::tookLonger(state->caption, state->limit);
            if (reason.isEmpty())
                continue;
            state->stopped = true;
            state->finished = true;
            state->reason = reason;
            // Only what is still below this process: an id that ended and
            // was given to another process since is left alone.
            for (const pid_t pid : qAsConst(state->processes))
                if (pid > 0 && pid != getpid() && now.processes.contains(pid))
                    ::kill(pid, SIGKILL);
            QMetaObject::invokeMethod(
                this, [this] { emit stopped(); }, Qt::QueuedConnection);
            break;
        }
    });
}

UseWatch::~UseWatch()
{
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->finished = true;
    }
    m_state->wake.notify_all();
    if (m_state->sampler.joinable())
        m_state->sampler.join();
}

void UseWatch::addProcess(qint64 pid)
{
    if (pid <= 0 || pid == getpid())
        return;
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->stopped) {
        // Work that starts after the stop is the stopped action's too.
        ::kill(pid_t(pid), SIGKILL);
        return;
    }
    if (!m_state->processes.contains(pid_t(pid)))
        m_state->processes.append(pid_t(pid));
}

void UseWatch::addCharge(double seconds)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->added += seconds;
    m_state->charge += seconds;
}

void UseWatch::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->finished = true;
    }
    m_state->wake.notify_all();
}

bool UseWatch::isStopped() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->stopped;
}

bool UseWatch::isFinished() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->finished;
}

double UseWatch::charge() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->charge;
}

double UseWatch::wallSeconds() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->wall;
}

QString UseWatch::reason() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->reason;
}

QString UseWatch::caption() const
{
    return m_state->caption;
}

double UseWatch::limit() const
{
    return m_state->limit;
}

QString stopMessage(const SharedFile &file, const UseWatch &watch)
{
    return stopMessage(file, watch.reason());
}

QString stopMessage(const SharedFile &file, const QString &reason)
{
    if (reason.isEmpty())
        return QString();
    if (!file.isValid())
        return reason.at(0).toUpper() + reason.mid(1) + QStringLiteral(", and was stopped.");
    const QString told = QStringLiteral("%1: %2, and was stopped.").arg(file.quotedName(), reason);
    const Standing now = standing(file);
    if (now == Standing::Own && file.kind == Kind::Layout)
        return told
            + QStringLiteral(" The layout before is used for now; shorten this one's texts in "
                             "the Report Manager to use it.");
    if (now == Standing::Own || now == Standing::Shipped)
        return told + QStringLiteral(" The choice before is used for now.");
    TrialCache::store(file.digest, TrialCache::Entry {false, reason});
    return told + QStringLiteral(" The choice before is used instead.");
}

} // namespace FileTrial
