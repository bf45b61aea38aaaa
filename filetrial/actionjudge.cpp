#include "filetrial/actionjudge.h"

#include "filetrial/processtree.h"
#include "filetrial/trialprotocol.h"

#include <QSet>

#include <algorithm>

#include <unistd.h>

namespace FileTrial {

namespace {

// Resident sizes count pages shared between processes once for each: past
// the limit the proportional sizes decide, read again only after further
// growth, as reading them costs far more.
constexpr qint64 ProportionalStep = qint64(16) << 20;

} // namespace

WorkReader::WorkReader(qint64 limitBytes)
    : m_limit(limitBytes)
    , m_startTicks(ProcessTree::bootTicks())
    , m_tree(ProcessTree::members(getpid()))
{
    // A process of the program that does the work later counts from what it
    // took and had used as the action began.
    for (const pid_t pid : qAsConst(m_tree)) {
        ProcessTree::Process process;
        if (ProcessTree::read(pid, &process))
            m_atStart.insert(pid, Tracked {process.startTicks, process.residentBytes, 0});
    }
}

WorkSample WorkReader::read(const QVector<pid_t> &roots, bool windowWorks, bool paused)
{
    WorkSample sample;
    // Listed at every look: a process that started since (a page's renderer
    // before it is handed over) runs as the program's, not as another's.
    m_tree = ProcessTree::members(getpid());

    // The tree is listed parents first: a process is the work's where its
    // parent is.
    const pid_t self = getpid();
    QSet<pid_t> work;
    QHash<pid_t, ProcessTree::Process> processes;
    qint64 resident = 0;
    for (const pid_t pid : qAsConst(m_tree)) {
        ProcessTree::Process process;
        if (!ProcessTree::read(pid, &process))
            continue;
        processes.insert(pid, process);
        resident += process.residentBytes;
        if (pid != self && (roots.contains(pid) || work.contains(process.parent)))
            work.insert(pid);
    }
    if (windowWorks)
        work.insert(self);

    QHash<pid_t, Tracked> tracked;
    // The program's processes, with whether all their threads' time is the
    // action's and which of their threads do its work: in the window's
    // process only its first thread, where the window does the work; its
    // other threads (workers of its own, the web engine's) and the program's
    // other processes are the program's own beside the work.
    QHash<pid_t, ProcessorWait::Process> threads;
    for (auto process = processes.cbegin(); process != processes.cend(); ++process)
        threads.insert(
            process.key(),
            {process->startTicks >= m_startTicks, ProcessorWait::Doing::Nothing, process->ticks});
    qint64 workBytes = 0;
    for (const pid_t pid : qAsConst(work)) {
        const auto found = processes.constFind(pid);
        if (found == processes.constEnd())
            continue;
        const ProcessTree::Process &process = found.value();
        Tracked t = m_tracked.value(pid);
        const bool known = m_tracked.contains(pid) && t.startTicks == process.startTicks;
        if (!known) {
            // One that started after the action began is the action's whole;
            // one from before counts from the action's start where it was
            // known then, else from now.
            const Tracked before = m_atStart.value(pid);
            if (process.startTicks >= m_startTicks)
                t = Tracked {process.startTicks, 0, 0};
            else if (m_atStart.contains(pid) && before.startTicks == process.startTicks)
                t = before;
            else
                t = Tracked {process.startTicks, process.residentBytes, 0};
        }
        threads[pid].doing
            = pid == self ? ProcessorWait::Doing::MainThread : ProcessorWait::Doing::Everything;
        if (!paused && pid != self)
            t.charged += process.residentBytes - t.resident;
        t.resident = process.residentBytes;
        if (pid != self)
            workBytes += t.charged;
        tracked.insert(pid, t);
    }
    // A process that left the work (ended, or gone over to another action)
    // takes its growth with it.
    m_tracked = tracked;

    if (resident <= m_limit) {
        // Passing the limit again reads the proportional sizes anew.
        sample.treeBytes = resident;
        m_residentChecked = 0;
    } else {
        if (resident - m_residentChecked >= ProportionalStep) {
            m_residentChecked = resident;
            m_proportional = ProcessTree::proportionalBytes(m_tree);
        }
        sample.treeBytes = m_proportional;
    }
    sample.workBytes = workBytes;
    sample.wait
        = ProcessorWait::read(threads, &TrialProtocol::clockNs,
                              m_looked ? ProcessorWait::Look::Full : ProcessorWait::Look::First);
    sample.nowNs = sample.wait.nowNs;
    m_looked = true;
    m_threads = threads;
    return sample;
}

WaitReading WorkReader::readWait() const
{
    return ProcessorWait::read(m_threads, &TrialProtocol::clockNs, ProcessorWait::Look::Light);
}

ActionJudge::ActionJudge(const QString &caption, double limitSeconds, qint64 memoryBytes,
                         qint64 startNs)
    : m_caption(caption)
    , m_limit(limitSeconds)
    , m_memory(memoryBytes)
    , m_startNs(startNs)
{
}

void ActionJudge::setPaused(bool paused, qint64 nowNs)
{
    if (paused == isPaused() || isEnded())
        return;
    if (paused) {
        m_pausedSince = nowNs;
    } else {
        m_pausedNs += std::max<qint64>(nowNs - m_pausedSince, 0);
        m_pausedSince = -1;
    }
}

double ActionJudge::seconds(qint64 nowNs) const
{
    const qint64 now = m_endNs >= 0 ? m_endNs : nowNs;
    const qint64 paused = m_pausedNs + (isPaused() ? std::max<qint64>(now - m_pausedSince, 0) : 0);
    return double(std::max<qint64>(now - m_startNs - paused, 0)) / 1e9;
}

void ActionJudge::stopAt(Stop stop, bool fileCaused, qint64 nowNs)
{
    m_stop = stop;
    m_fileCaused = fileCaused;
    finish(nowNs);
}

void ActionJudge::finish(qint64 nowNs)
{
    if (m_endNs < 0)
        m_endNs = std::max(nowNs, m_startNs);
}

bool ActionJudge::judge(const WorkSample &sample)
{
    if (m_stop != Stop::None)
        return true;
    if (isEnded())
        return false;
    m_wait.add(sample.wait, isPaused());
    if (isPaused())
        return false;
    if (m_memory > 0 && sample.treeBytes > m_memory) {
        // The work's own growth decides, not what the window held: a file
        // whose work stays within its share is not to blame for a program
        // that was large already.
        stopAt(Stop::Memory, sample.workBytes > m_memory / 5 * WorkShareFifths, sample.nowNs);
        return true;
    }
    // A first look that comes past the limit (a small limit, a busy
    // window) tells nothing of whose the wait was: the next look, a tenth of
    // a second on, stops the work.
    if (m_limit > 0 && seconds(sample.nowNs) > m_limit && m_wait.measured()) {
        // The wait up to the stop, its last part too, however late this
        // look came.
        m_wait.end();
        stopAt(Stop::Time, m_wait.waitedLittle(), sample.nowNs);
        return true;
    }
    return false;
}

void ActionJudge::look(const WaitReading &reading)
{
    if (m_stop == Stop::None && !isEnded())
        m_wait.add(reading, isPaused());
}

bool ActionJudge::end(qint64 endNs, const WorkSample &sample)
{
    if (m_stop != Stop::None)
        return true;
    if (isEnded())
        return false;
    m_wait.add(sample.wait, isPaused());
    if (m_limit > 0 && seconds(endNs) > m_limit) {
        m_wait.end();
        stopAt(Stop::Time, m_wait.waitedLittle(), endNs);
        return true;
    }
    finish(endNs);
    return false;
}

QString ActionJudge::memoryReason(const QString &caption, qint64 bytes)
{
    return QStringLiteral("%1 took more than %2 MB of memory").arg(caption).arg(bytes >> 20);
}

QString ActionJudge::programMemoryReason() const
{
    return QStringLiteral("the program as a whole took more than %1 MB of memory")
        .arg(m_memory >> 20);
}

QString ActionJudge::reason() const
{
    switch (m_stop) {
    case Stop::None:
        break;
    case Stop::Time:
        return TrialProtocol::tookLonger(m_caption, m_limit);
    case Stop::Memory:
        return memoryReason(m_caption, m_memory);
    }
    return QString();
}

} // namespace FileTrial
