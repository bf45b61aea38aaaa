#pragma once

#include "filetrial/processorwait.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <sys/types.h>

// What a shared file's work costs, judged the same way wherever it runs: in
// the child that checks a file (ChildRun) and where the program uses it
// (UseWatch). An action's clock, its limit, its stop, how long its work
// waited for a processor and the memory are judged here from samples of the
// work; how the work is told and ended is the caller's.
namespace FileTrial {

// The program's processes together, the window and everything it started,
// stay below this while a shared file's work runs: a stop comes within a
// look (a tenth of a second) of passing it, before a gigabyte.
constexpr qint64 TreeMemoryBytes = qint64(960) << 20;
// Of a memory limit, the share that a file's work may grow by before a stop
// is its doing; the rest is the program's own, whatever the window holds
// (some 200 MB with its pages). A realistic template's check, a booklet of
// scanned pages, grows by some 600 MB.
constexpr int WorkShareFifths = 4;

// A tenth of a second between looks at the work: the wait is read as often
// as its stretches ask, and a stop comes well within a second of its limit.
constexpr int PollMs = 100;
// Where the work is watched on a thread of its own, its threads' counters
// are read this often between looks: the spans over which the work's own
// threads waiting on each other are told apart from others' cost.
constexpr int WaitPollMs = 25;

// One look at an action's work.
struct WorkSample
{
    // The monotonic clock (TrialProtocol::clockNs) as the look was taken.
    qint64 nowNs = 0;
    // How long the work's threads ran and waited for a processor so far.
    WaitReading wait;
    // The program's processes in all: their resident size while that stays
    // within the limit, their proportional size past it (the memory shared
    // between them counted once).
    qint64 treeBytes = 0;
    // What the work's own processes grew by since the action began, the time
    // it was paused left out: their resident size, a process that started
    // meanwhile counted whole.
    qint64 workBytes = 0;
};

// Takes the samples of one action from /proc, from its start on.
class WorkReader
{
public:
    // The action starts now: the program's processes as they are now are
    // what the action found. Cheap enough for the window's thread.
    explicit WorkReader(qint64 limitBytes = TreeMemoryBytes);

    // A look now. roots: the processes doing the work, each with every
    // process below it; windowWorks: this process does part of the work too,
    // on its first thread, the window's (its memory is the window's); paused: the
    // growth since the last look is not the work's.
    WorkSample read(const QVector<pid_t> &roots, bool windowWorks, bool paused);
    // Between looks, only the counters of the threads the last look found
    // doing the work: what others cost the work is told span by span.
    WaitReading readWait() const;

private:
    struct Tracked
    {
        qint64 startTicks = 0;
        qint64 resident = 0;
        qint64 charged = 0;
    };

    qint64 m_limit;
    qint64 m_startTicks = 0;
    QVector<pid_t> m_tree;
    QHash<pid_t, Tracked> m_atStart;
    QHash<pid_t, Tracked> m_tracked;
    bool m_looked = false;
    QHash<pid_t, ProcessorWait::Process> m_threads;
    qint64 m_residentChecked = 0;
    qint64 m_proportional = 0;
};

class ActionJudge
{
public:
    enum class Stop { None, Time, Memory };

    // caption names the action ("calculating the readings"); limitSeconds is
    // its limit of wall time (0: none), memoryBytes that of the program's
    // processes (0: memory is not judged here), startNs its start by the
    // monotonic clock.
    ActionJudge(const QString &caption, double limitSeconds, qint64 memoryBytes, qint64 startNs);

    // While paused the action does work the judge does not stand for: its
    // clock stands still, and nothing is judged.
    void setPaused(bool paused, qint64 nowNs);
    bool isPaused() const { return m_pausedSince >= 0; }
    // The action's wall time by nowNs, its pauses left out; at most until it
    // ended or was stopped.
    double seconds(qint64 nowNs) const;

    // The work's counters between looks (WorkReader::readWait).
    void look(const WaitReading &reading);
    // A look while the action runs: true once it is to be stopped.
    bool judge(const WorkSample &sample);
    // The action ended at endNs (the work's own stamp), sample being the last
    // look: true, stopped, where it had passed its limit by then.
    bool end(qint64 endNs, const WorkSample &sample);
    // The action ended without a verdict of its own (it finished, or its
    // caller stopped it for another reason).
    void finish(qint64 nowNs);

    Stop stop() const { return m_stop; }
    bool isEnded() const { return m_endNs >= 0; }
    // Whether the stop is the file's doing: past the time limit while other
    // work kept the action's work waiting little (ProcessorWait), or past
    // the memory limit where the work's own growth alone passed its share
    // of it (WorkShareFifths), whatever the rest of the program held.
    bool fileCaused() const { return m_fileCaused; }
    // "<caption> took longer than <limit>", "<caption> took more than <N> MB
    // of memory"; empty before a stop.
    QString reason() const;
    QString caption() const { return m_caption; }
    double limit() const { return m_limit; }
    qint64 memoryLimit() const { return m_memory; }

    static QString memoryReason(const QString &caption, qint64 bytes);
    // Why a memory stop that is not the work's came: "the program as a whole
    // took more than <N> MB of memory".
    QString programMemoryReason() const;

private:
    void stopAt(Stop stop, bool fileCaused, qint64 nowNs);

    QString m_caption;
    double m_limit;
    qint64 m_memory;
    qint64 m_startNs;
    qint64 m_pausedNs = 0;
    qint64 m_pausedSince = -1;
    qint64 m_endNs = -1;
    ProcessorWait m_wait;
    Stop m_stop = Stop::None;
    bool m_fileCaused = false;
};

} // namespace FileTrial
