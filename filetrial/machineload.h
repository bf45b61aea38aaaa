#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

#include <functional>

namespace FileTrial {

// What the kernel tells of the processors the program may use, at one moment.
struct KernelTexts
{
    // The text of /proc/stat: its lines for each processor ("cpu3 ...") are
    // read, the whole machine's first line is not.
    QByteArray stat;
    // The processors the program may run on (its affinity), by number.
    QVector<int> cpus;
    // cpu.max and cpu.stat of the program's control group where a quota
    // binds it (the group or an ancestor with the smallest one); both empty
    // where none does.
    QByteArray cpuMax;
    QByteArray cpuStat;
};

// One reading: the kernel's texts and the time the watched work itself has
// taken so far (user and system time of its processes, in the kernel's
// ticks as /proc/<pid>/stat gives them).
struct LoadReading
{
    KernelTexts kernel;
    qint64 ownTicks = 0;
};

// Whether other work left the watched work the share of the machine it could
// use while an action ran: a stop past a limit is the file's doing only where
// it was. Counted are only the processors the program may run on and what its
// control group's quota lets it use; other work is the time those processors
// spent on anything but the watched work itself and idle-priority ("nice")
// work, which gives way to it. The share the work could use is half of what
// the program may use (its processors, or its quota where that is less),
// and at least half a core where it may use that much. Every stretch
// of a quarter of a second is judged, and so is the last part up to the stop,
// however short (one of less than a twentieth of a second is judged together
// with the stretch before, as the kernel's ticks say little of it).
class MachineLoad
{
public:
    MachineLoad() = default;

    // The next reading, in time order. paused: the time since the reading
    // before is not the action's, and is not judged.
    void add(const LoadReading &reading, bool paused = false);
    // The action was stopped at the last reading: the part since the last
    // whole stretch is judged too.
    void end();

    // Whether other work left the share in every stretch judged. Without
    // readable counters the machine counts as busy, so that nothing is kept
    // on a guess.
    bool hadSpareCore() const { return m_readable && !m_busy; }

    // The verdict over readings taken while an action ran up to its stop.
    static bool hadSpareCore(const QVector<LoadReading> &readings);

    // The kernel's texts now, or the source's.
    static KernelTexts read();
    // Where the kernel's texts come from for the rest of the process (tests
    // give a quiet or a busy machine); an empty function restores the
    // kernel's.
    using Source = std::function<KernelTexts()>;
    static void setSource(Source source);

private:
    struct Counters
    {
        // Every tick of the program's processors, and those spent on work
        // that is neither idle nor niced.
        qint64 ticks = 0;
        qint64 working = 0;
        int cpus = 0;
        // The quota in cores (0: none) and the group's time in ticks.
        double quota = 0;
        qint64 groupTicks = 0;
        qint64 ownTicks = 0;
    };
    static bool parse(const LoadReading &reading, Counters *counters);
    // Whether other work left the share between two readings.
    static bool leftShare(const Counters &from, const Counters &to);
    void judge(const Counters &from, const Counters &to);

    bool m_readable = true;
    bool m_busy = false;
    bool m_started = false;
    bool m_judged = false;
    // The start of the stretch under way, the start of the one before it
    // (where there was one), and the latest reading.
    Counters m_from;
    Counters m_before;
    bool m_hasBefore = false;
    Counters m_last;
};

} // namespace FileTrial
