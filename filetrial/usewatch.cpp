#include "filetrial/usewatch.h"

#include "filetrial/filetrial.h"
#include "filetrial/machineload.h"
#include "filetrial/processtree.h"
#include "filetrial/trialcache.h"
#include "filetrial/trialprotocol.h"

#include <QElapsedTimer>
#include <QFile>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace FileTrial {

namespace {

// A tenth of a second between looks: the machine's load is read as often as
// it asks, and a stop comes well within a second of the limit.
constexpr int PollMs = 100;
// The processes below this one change rarely (a page's renderer starts or
// ends): they are listed again once a second, or when a process is handed
// over that is not among them.
constexpr int TreeMs = 1000;
// Resident sizes count pages shared between processes once for each: when
// they pass the limit, the proportional sizes decide, read again only after
// further growth, as reading them costs far more.
constexpr qint64 ProportionalStep = qint64(16) << 20;
// How long a stop waits for the ended processes to be gone before it is
// told, so that the next action starts on a quiet machine.
constexpr int EndWaitMs = 2000;

// Whether the process is gone, or ended and only not yet waited for.
bool ended(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.read(4096);
    const int close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z" || line.mid(close + 2, 1) == "X";
}

} // namespace

bool isWatched(const SharedFile &file)
{
    if (!file.isValid())
        return false;
    const Standing now = standing(file);
    return now != Standing::Own && now != Standing::Shipped;
}

struct UseWatch::State
{
    QString caption;
    double limit = 0;
    qint64 memoryBytes = 0;

    mutable std::mutex mutex;
    std::condition_variable wake;
    // Told of the stop while it lives; cleared by its destructor.
    UseWatch *owner = nullptr;
    QVector<pid_t> processes;
    bool finished = false;
    bool stopped = false;
    bool busy = false;
    QString reason;

    // The machine's load from the action's start; the watching thread's
    // alone once it runs.
    MachineLoad load;
    QElapsedTimer clock;
    bool paused = false;
    qint64 pausedSince = 0;
    qint64 pausedNs = 0;
    // The clock's reading when the action ended or was stopped.
    qint64 endNs = -1;

    // The action's time so far, its pauses left out; under the mutex.
    qint64 activeNs() const
    {
        const qint64 now = endNs >= 0 ? endNs : clock.nsecsElapsed();
        return now - pausedNs - (paused ? now - pausedSince : 0);
    }
    void end()
    {
        if (endNs < 0)
            endNs = clock.nsecsElapsed();
        finished = true;
    }
};

UseWatch::UseWatch(const QString &caption, double limitSeconds, qint64 memoryBytes, QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>())
{
    m_state->caption = caption;
    m_state->limit = limitSeconds;
    m_state->memoryBytes = memoryBytes;
    m_state->owner = this;
    m_state->clock.start();
    // The thread holds the state it shares with the watch, so that the
    // watch can go without waiting for it.
    std::thread(&UseWatch::watchAction, m_state).detach();
}

UseWatch::~UseWatch()
{
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->owner = nullptr;
        m_state->end();
    }
    m_state->wake.notify_all();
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

void UseWatch::removeProcess(qint64 pid)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->processes.removeAll(pid_t(pid));
}

void UseWatch::setPaused(bool paused)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    if (paused == m_state->paused || m_state->endNs >= 0)
        return;
    const qint64 now = m_state->clock.nsecsElapsed();
    if (paused)
        m_state->pausedSince = now;
    else
        m_state->pausedNs += now - m_state->pausedSince;
    m_state->paused = paused;
}

void UseWatch::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->end();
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

bool UseWatch::machineWasBusy() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->busy;
}

double UseWatch::wallSeconds() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return double(m_state->activeNs()) / 1e9;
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

void UseWatch::watchAction(const std::shared_ptr<State> &state)
{
    MachineLoad &load = state->load;
    QVector<pid_t> tree = ProcessTree::members(getpid());
    // What the tree takes at the action's start is the baseline: whatever
    // the built-in layout would have taken for the same person.
    const qint64 baseline = ProcessTree::proportionalBytes(tree);
    QElapsedTimer sinceListed;
    sinceListed.start();
    qint64 residentChecked = 0;

    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->finished) {
        state->wake.wait_for(lock, std::chrono::milliseconds(PollMs));
        if (state->finished)
            break;
        const bool paused = state->paused;
        const double wall = double(state->activeNs()) / 1e9;
        const QVector<pid_t> watched = state->processes;
        lock.unlock();

        load.sample();
        bool unlisted = false;
        for (const pid_t pid : watched)
            unlisted = unlisted || !tree.contains(pid);
        if (unlisted || sinceListed.elapsed() >= TreeMs) {
            tree = ProcessTree::members(getpid());
            sinceListed.restart();
        }
        QString reason;
        bool busy = false;
        if (!paused) {
            const qint64 resident = ProcessTree::residentBytes(tree);
            if (resident - baseline > state->memoryBytes
                && resident - residentChecked >= ProportionalStep) {
                residentChecked = resident;
                if (ProcessTree::proportionalBytes(tree) - baseline > state->memoryBytes)
                    reason = QStringLiteral("%1 took more than %2 MB of memory")
                                 .arg(state->caption)
                                 .arg(state->memoryBytes >> 20);
            }
            if (reason.isEmpty() && wall > state->limit) {
                // The load up to the limit, however late this look came.
                load.sample();
                busy = !load.hadSpareCore();
                reason = busy ? QStringLiteral("%1 could not be finished now because the "
                                               "computer is busy")
                                    .arg(state->caption)
                              : TrialProtocol::tookLonger(state->caption, state->limit);
            }
        }

        lock.lock();
        if (state->finished || reason.isEmpty())
            continue;
        state->stopped = true;
        state->busy = busy;
        state->reason = reason;
        state->end();
        // Only what is still below this process: an id that ended and was
        // given to another process since is left alone.
        tree = ProcessTree::members(getpid());
        QVector<pid_t> killed;
        for (const pid_t pid : qAsConst(state->processes)) {
            if (pid != getpid() && tree.contains(pid)) {
                ::kill(pid, SIGKILL);
                killed.append(pid);
            }
        }
        lock.unlock();
        QElapsedTimer waited;
        waited.start();
        while (!killed.isEmpty() && waited.elapsed() < EndWaitMs) {
            if (ended(killed.last()))
                killed.removeLast();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        lock.lock();
        // A watch being deleted has cleared its owner under the mutex, and
        // events posted to it before are dropped with it.
        if (UseWatch *owner = state->owner)
            QMetaObject::invokeMethod(
                owner, [owner] { emit owner->stopped(); }, Qt::QueuedConnection);
        break;
    }
}

QString stopMessage(const SharedFile &file, const UseWatch &watch)
{
    return stopMessage(file, watch.reason(), watch.machineWasBusy());
}

QString stopMessage(const SharedFile &file, const QString &reason, bool busy)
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
    if (busy)
        return told
            + QStringLiteral(" The choice before is used for now; the file is checked again "
                             "when it is chosen next.");
    TrialCache::store(file.digest, TrialCache::Entry {false, reason});
    return told + QStringLiteral(" The choice before is used instead.");
}

} // namespace FileTrial
