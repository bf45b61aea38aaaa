#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

#include <sys/types.h>

namespace FileTrial {

// What the kernel tells, at one moment, of how the processors served the
// watched work and who else ran on them.
struct WaitReading
{
    enum class Counted {
        // Each thread's own counters, and each processor's.
        Threads,
        // The kernel keeps none per thread (or none per processor): the
        // pressure of the program's control group, or of the machine.
        Pressure,
        // Neither can be read.
        Nothing
    };
    struct Thread
    {
        qint64 id = 0;
        // /proc/<pid>/task/<tid>/schedstat: the time it ran, the time it
        // waited runnable for a processor (both in nanoseconds) and how often
        // it ran.
        QByteArray schedstat;
        // Its process started after the action began: all its time is the
        // action's. Another thread first seen after the first reading counts
        // whole where its process was read then (it began since), else from
        // there.
        bool whole = false;
        qint64 pid = 0;
        // It does the file's work; else it is read only so that it counts
        // from the action's start should its process take work on later.
        bool work = true;
        // Its state in /proc/<pid>/task/<tid>/stat ('R': running or waiting
        // for a processor); 0 where it was not read.
        char state = 0;
        // How long it has waited so far by the kernel's own start of the
        // wait, where it keeps one (-1: it keeps none).
        qint64 waitingNs = -1;
    };
    // What all the threads of one of the program's processes ran, ended ones
    // included, by the kernel's count for the process: the program's own
    // time, told apart from other programs'. whole: it started after the
    // action began.
    struct Ran
    {
        qint64 pid = 0;
        qint64 ns = 0;
        bool whole = false;
    };

    // The monotonic clock (TrialProtocol::clockNs) as it was taken.
    qint64 nowNs = 0;
    Counted counted = Counted::Threads;
    // The threads that do the file's work.
    QVector<Thread> threads;
    QVector<Ran> program;
    // The text of /proc/stat: what each processor spent its time on, in the
    // kernel's ticks.
    QByteArray processorTimes;
    // The text of the cpu.stat file of the program's control group (either
    // version), which tells how long its quota held it back; empty where
    // there is none.
    QByteArray groupStat;
    // How long the group's tasks ran, where cpu.stat does not tell it: the
    // text of cpuacct.usage (nanoseconds) of the cpuacct controller's
    // hierarchy.
    QByteArray groupUsage;
    // Only the threads' counters were read, between fuller readings: the
    // rest stands as it was.
    bool light = false;
    // The text of the cpu.pressure file where that decides.
    QByteArray pressure;
    // The processors the work may run on (its affinity), by number.
    QVector<int> processors;
};

// Whether the watched work could run while an action ran: a stop past a limit
// is the file's doing only where it could. The kernel counts for each thread
// how long it waited runnable for a processor, and for each processor what ran
// on it. Other work kept the watched work waiting only for as long as other
// tasks actually ran on the processors it may use: their time there less what
// the program's own threads ran, with the time the hypervisor took from those
// processors (steal) and the time the control group's quota held it back
// (throttled) for the part of the group's run that was not the program's: a
// quota the work spends by itself holds it back by its own doing. What others
// cost the work in a stretch is the smallest of that, the work's wait, and the
// sum over the short spans between readings of the work's wait there bounded by
// the processors' time the work did not run there: its own threads waiting on
// each other while every processor ran them are the file's, however the stretch
// is cut. A thread still waiting at a reading counts as waiting before the
// kernel adds its wait: since the kernel's own start of the wait where it keeps
// one, else since a reading that saw it runnable with the same counters (to
// sleep or to run it would have had to run). The stretch went the work's way
// where it is at most a quarter of the time the work could have run: the
// stretch, or as many processors' time as its threads waited or ran where that
// is more. Bursts of the work's own threads, however many, wait on each other
// with no other task running: the file's. Niced work of other process sessions
// runs, and counts. Every stretch of a quarter of a second is judged, and so is
// the last part up to the stop, however short (one of less than a twentieth of
// a second together with the stretch before), so that waiting just before the
// stop counts. Where the kernel keeps no counters per thread (or they all read
// zero) or per processor, the pressure file decides: any task of the group's
// (or the machine's) waiting counts, the work's own too.
class ProcessorWait
{
public:
    ProcessorWait() = default;

    // The next reading, in time order. paused: the time since the reading
    // before is not the action's, and is not judged.
    void add(const WaitReading &reading, bool paused = false);
    // The action was stopped at the last reading: the part since the last
    // whole stretch is judged too.
    void end();

    // Whether the work waited little in every stretch judged. Without
    // readable counters it counts as having waited, so that nothing is kept
    // on a guess.
    bool waitedLittle() const { return m_readable && !m_busy; }
    // Whether some time was measured to judge a stop by: not at the first
    // reading, which tells nothing of whose the wait was.
    bool measured() const
    {
        return !m_readable || m_judged || (m_started && m_last.nowNs > m_from.nowNs);
    }

    // The verdict over readings taken while an action ran up to its stop.
    static bool waitedLittle(const QVector<WaitReading> &readings);

    // Which threads of a process of the program do the file's work.
    enum class Doing { Nothing, Everything, MainThread };
    struct Process
    {
        // It started after the action began.
        bool whole = false;
        Doing doing = Doing::Everything;
        // What all its threads ran, in the kernel's ticks.
        qint64 ticks = 0;
    };
    // The kernel's counters now for the threads of the program's processes,
    // at nowNs.
    // First: the action starts, and the threads of every process are read.
    // Light: only the threads' counters, for the spans between fuller
    // readings. The clock is read after the counters, so that a slow walk
    // of /proc does not make a stretch look shorter than what it counted.
    enum class Look { First, Full, Light };
    static WaitReading read(const QHash<pid_t, Process> &processes,
                            const std::function<qint64()> &clock, Look look = Look::Full);
    // Where the kernel's texts (a thread's schedstat, a pressure file) come
    // from for the rest of the process (tests give a quiet or a busy
    // machine); an empty function restores the kernel's. A source that has
    // no text for /proc/self/schedstat has no counters per thread.
    using Source = std::function<QByteArray(const QString &path)>;
    static void setSource(Source source);

private:
    struct Totals
    {
        qint64 nowNs = 0;
        // What the work's threads ran and waited since the first reading;
        // the pressure's total where that decides.
        qint64 runNs = 0;
        qint64 waitNs = 0;
        // What all the program's threads ran since the first reading.
        qint64 programNs = 0;
        // The kernel's totals for the work's processors: their time busy,
        // taken by the hypervisor, and the group's time held back.
        qint64 busyNs = 0;
        qint64 stealNs = 0;
        qint64 throttledNs = 0;
        // What the group's tasks ran; -1 where that is not known.
        qint64 groupNs = -1;
        // The work's wait that others can have caused, summed span by span.
        qint64 boundNs = 0;
        int cpus = 0;
    };
    struct Counters
    {
        qint64 pid = 0;
        qint64 run = 0;
        qint64 wait = 0;
        qint64 switches = 0;
        bool work = false;
        // Since when it was seen runnable with these counters (-1: not),
        // and the wait counted for that before the kernel adds it.
        qint64 since = -1;
        qint64 pending = 0;
    };
    // The reading's counters taken into the totals; false where they do not
    // read.
    bool take(const WaitReading &reading, Totals *totals);
    // Whether the work waited little between two totals.
    bool waitedLittle(const Totals &from, const Totals &to) const;
    void judge(const Totals &from, const Totals &to);

    bool m_readable = true;
    bool m_busy = false;
    bool m_started = false;
    bool m_judged = false;
    WaitReading::Counted m_counted = WaitReading::Counted::Threads;
    QVector<int> m_processors;
    // Each process's run at the last reading.
    QHash<qint64, qint64> m_program;
    // Each thread's counters at the last reading it was read at.
    QHash<qint64, Counters> m_threads;
    // The processes whose threads were all read at the first reading.
    QHash<qint64, bool> m_baselined;
    // What the latest spans between readings left of the processors' time
    // that a wait told later may have passed in, by the end of each span.
    QVector<QPair<qint64, qint64>> m_unused;
    // The processes whose threads did the work, for the debug log.
    QSet<qint64> m_workers;
    qint64 m_pressure = 0;
    // The start of the stretch under way, the start of the one before it
    // (where there was one), and the latest reading.
    Totals m_from;
    Totals m_before;
    bool m_hasBefore = false;
    Totals m_last;
};

} // namespace FileTrial
