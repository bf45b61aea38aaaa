#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

namespace FileTrial {

// Whether the machine had a core to spare while some work ran, from the
// kernel's counters for the whole machine (idle and I/O wait time of every
// core in /proc/stat), never from the watched work's own threads: a stop on
// a machine that had a core idle throughout is the file's doing, one beside
// other work may be the machine's. The same measure for the check of a file
// and for the watch of its work at use.
class MachineLoad
{
public:
    // Starts measuring now.
    MachineLoad();

    // Reads the counters; called every tenth of a second or so while the
    // work runs, from any one thread.
    void sample();

    // Whether at least half a core stood idle in every stretch of a quarter
    // of a second since the start (a stretch is the shortest span over which
    // the kernel's ticks say so reliably). Without counters the machine
    // counts as busy, so that nothing is kept on a guess.
    bool hadSpareCore() const { return m_readable && !m_busy; }

    // The text of /proc/stat for the rest of the process (tests give a quiet
    // or a busy machine); an empty function restores the kernel's.
    using Source = std::function<QByteArray()>;
    static void setSource(Source source);

    // The idle and total ticks of the whole machine in the text of /proc/stat;
    // false where the text has no such line.
    static bool parse(const QByteArray &stat, qint64 *idle, qint64 *total);

private:
    bool read(qint64 *idle, qint64 *total) const;

    bool m_readable = false;
    bool m_busy = false;
    qint64 m_idle = 0;
    qint64 m_total = 0;
    int m_cores = 1;
};

} // namespace FileTrial
