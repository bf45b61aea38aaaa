#pragma once

#include "filetrial/processtree.h"

// How long the work of a process tree would keep its user waiting on a quiet
// machine, from snapshots of its threads taken one after another.
//
// Between two snapshots the charge is the wall-clock time, less the time in
// which the tree's threads only waited for a core that other work held: the
// web engine hands a print from thread to thread and process to process, and
// the user waits for every handoff, for the tree's sleeps on the disk and
// for the gaps between its threads' work, none of which CPU time alone shows.
//
// - Threads that wait one after another (a pipeline) each lengthened the
//   interval by their wait: their waits add up. Threads that wait at the
//   same time (a pool beside busy loops) lengthened it only once, and never
//   by more than the time in which the busiest of them was off its core. So
//   the time taken off is the sum of the waits, but at most the interval less
//   the busiest thread's time on a core: the charge is never less than that
//   thread's work.
// - Waits of the tree's own making (more of its threads ready than there are
//   cores) are the user's too: the charge is never less than all the tree's
//   CPU time spread over every core.
// - An interval in which no thread of the tree ran or waited (the tree slept
//   throughout, or there is nothing left of it) is charged only the work of
//   threads that ended in it, so time spent outside the tree between its work
//   is not charged as though the tree did it.
// - The kernel tells of a wait only once the thread reaches a core, often in
//   the next interval. A wait beyond what its interval can lose is taken off
//   the intervals after, and a wait told after an interval that was not
//   charged is taken first from that interval's time; both for a tenth of a
//   second at most, so that the waits of a pool, which overlap, are not
//   taken off the work that follows it.
//
// Where the kernel does not count waits, every interval in which the tree
// ran is charged in full: the charge is then wall-clock time while the tree
// works, right on a quiet machine and too much beside other work.
class CpuCharge
{
public:
    explicit CpuCharge(int cores);

    // The charge in seconds of the time since the snapshot given last (none
    // for the first one).
    double advance(const ProcessTree::Snapshot &now);

private:
    int m_cores;
    bool m_started = false;
    ProcessTree::Snapshot m_last;
    // Waits not yet taken off, and time not charged that waits told later
    // may belong to.
    qint64 m_lateWaitNs = 0;
    qint64 m_unchargedNs = 0;
};
