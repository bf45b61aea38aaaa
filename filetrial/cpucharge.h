#pragma once

#include "filetrial/processtree.h"

// How long the work of a process tree would keep its user waiting on a quiet
// machine, from snapshots of its threads taken one after another.
//
// Between two snapshots the charge is the wall-clock time, less the time in
// which the tree's work was held back only because its threads waited for a
// core that other work held. The web engine hands a print from thread to
// thread and process to process, and the user waits for every handoff, for
// the tree's sleeps on the disk and for the gaps between its threads' work,
// none of which CPU time alone shows.
//
// - The kernel gives each thread's time on a core and waiting for one, not
//   when. A wait holds the work back as far as no other thread of the tree
//   ran meanwhile: each counts by the share of the interval in which none of
//   the others was on a core, as though they ran independently. Threads
//   handing work on one after another are seldom on a core together, so
//   their waits add up; a wait while another thread works counts little.
//   The busiest thread's own wait always counts in full (a pool of threads
//   beside busy loops: each waits while the others do too), and the time
//   taken off is never more than that thread was off its core: the charge
//   is at least its work.
// - Waits of the tree's own making (more of its threads ready than there are
//   cores) are the user's too: the charge is never less than all the tree's
//   CPU time spread over every core.
// - An interval in which no thread of the tree ran or waited (the tree slept
//   throughout, or there is nothing left of it) is charged only the work of
//   threads that ended in it, so time spent outside the tree between its work
//   is not charged as though the tree did it.
// - The kernel tells of a wait only once the thread reaches a core, often in
//   the next interval. A wait beyond what its interval can lose is taken off
//   the next one, up to a tenth of a second, and a wait told after an
//   interval that was not charged is taken first from that interval's time;
//   no further, so that waits which overlapped are not taken off the work
//   that follows them.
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
    // Waits told in the last interval and not yet taken off, and the time
    // not charged in it, which waits told in the next may belong to.
    qint64 m_lateWaitNs = 0;
    qint64 m_unchargedNs = 0;
};
