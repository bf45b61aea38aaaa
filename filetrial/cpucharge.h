#pragma once

#include "filetrial/processtree.h"

// How long the work of a process tree would take on a quiet machine, from
// snapshots of its threads taken one after another. CPU time, not wall time,
// so that other work on the machine does not count; but parallel work (a
// picture written in strips on every core, a thread pool, the web engine's
// raster threads) must not count as long as all its threads together. So a
// process's work in each interval counts as its busiest thread's, or as all
// of its threads' spread over every core where that is more; the processes of
// the tree count one after another, since they hand their work to each other
// (the web engine's renderer and the program wait on each other). Work
// handed between threads of one process within an interval counts as the
// busier of them: the charge is at least the busiest thread's CPU time and at
// most the tree's.
class CpuCharge
{
public:
    explicit CpuCharge(int cores);

    // The charge in seconds of the work done since the snapshot given last
    // (none for the first one).
    double advance(const ProcessTree::Snapshot &now);

private:
    int m_cores;
    bool m_started = false;
    ProcessTree::Snapshot m_last;
};
