#include "filetrial/usewatch.h"

#include "filetrial/actionjudge.h"
#include "filetrial/filetrial.h"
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
    explicit State(const QString &caption, double limit, qint64 memoryBytes)
        : judge(caption, limit, memoryBytes, TrialProtocol::clockNs())
        , reader(memoryBytes)
    {
        // The wait is judged from the action's start, not from the thread's
        // first look.
        judge.judge(reader.read({}, true, false));
    }

    mutable std::mutex mutex;
    std::condition_variable wake;
    // Told of the stop while it lives; cleared by its destructor.
    UseWatch *owner = nullptr;
    QVector<pid_t> processes;
    bool finished = false;
    bool stopped = false;
    QString reason;
    // The clock, the limits and the verdict; under the mutex.
    ActionJudge judge;
    // The watching thread's alone once it runs.
    WorkReader reader;

    void end()
    {
        judge.finish(TrialProtocol::clockNs());
        finished = true;
    }
};

UseWatch::UseWatch(const QString &caption, double limitSeconds, qint64 memoryBytes, QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>(caption, limitSeconds, memoryBytes))
{
    m_state->owner = this;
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
    m_state->judge.setPaused(paused, TrialProtocol::clockNs());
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
    return m_state->stopped && !m_state->judge.fileCaused();
}

double UseWatch::wallSeconds() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->judge.seconds(TrialProtocol::clockNs());
}

QString UseWatch::reason() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->reason;
}

QString UseWatch::caption() const
{
    return m_state->judge.caption();
}

double UseWatch::limit() const
{
    return m_state->judge.limit();
}

void UseWatch::watchAction(const std::shared_ptr<State> &state)
{
    WorkReader &reader = state->reader;
    std::unique_lock<std::mutex> lock(state->mutex);
    int polls = 0;
    while (!state->finished) {
        state->wake.wait_for(lock, std::chrono::milliseconds(WaitPollMs));
        if (state->finished)
            break;
        if (++polls < PollMs / WaitPollMs) {
            lock.unlock();
            const WaitReading reading = reader.readWait();
            lock.lock();
            if (!state->finished)
                state->judge.look(reading);
            continue;
        }
        polls = 0;
        const bool paused = state->judge.isPaused();
        const QVector<pid_t> watched = state->processes;
        lock.unlock();
        // The window's thread lays out and draws the readings too: its time
        // is the work's, the window's memory its own.
        const WorkSample sample = reader.read(watched, true, paused);
        lock.lock();
        if (state->finished || !state->judge.judge(sample))
            continue;

        ActionJudge &judge = state->judge;
        state->stopped = true;
        if (judge.fileCaused())
            state->reason = judge.reason();
        else if (judge.stop() == ActionJudge::Stop::Time)
            state->reason = QStringLiteral("%1 could not be finished now because the computer "
                                           "is busy")
                                .arg(judge.caption());
        else
            state->reason = QStringLiteral("%1 could not be finished now because %2")
                                .arg(judge.caption(), judge.programMemoryReason());
        state->end();
        // Only what is still below this process: an id that ended and was
        // given to another process since is left alone.
        const QVector<pid_t> tree = ProcessTree::members(getpid());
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
