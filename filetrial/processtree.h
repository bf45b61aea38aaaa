#pragma once

#include <QHash>
#include <QVector>
#include <QtGlobal>

#include <sys/types.h>

// What a process and all processes below it use, read from /proc: a child
// that starts helpers of its own (the web engine starts several) is measured
// and ended as one.
namespace ProcessTree {

struct Usage
{
    // User and system time of the live processes of the tree, with what
    // they collected from children they waited for: it only grows while the
    // tree lives, whichever of its processes end.
    double cpuSeconds = 0;
    // Proportional set size where the kernel reports it (pages shared
    // between the processes counted once in all), resident size otherwise.
    qint64 memoryBytes = 0;
    int processes = 0;
};

// The usage of root and its descendants; all zero once root is gone.
Usage usage(pid_t root);

// The memory of root's tree in bytes, read cheaply enough to be read often:
// the resident size of its processes, and only where that passes ceiling
// their proportional size (pages shared between them counted once in all),
// which costs a walk of every mapping.
qint64 memoryBytes(pid_t root, qint64 ceiling);

// The time each thread of a tree spent on a core and waiting for one, at
// one moment.
struct Snapshot
{
    struct Process
    {
        // User and system time of the process's own threads, living and
        // ended, without its children's.
        qint64 ownNs = 0;
        // Time on a core, by thread id.
        QHash<pid_t, qint64> threadNs;
        // Time ready to run but waiting for a core, by thread id; absent
        // where the kernel does not count it.
        QHash<pid_t, qint64> threadWaitNs;
    };
    QHash<pid_t, Process> processes;
    Usage usage;
    // The monotonic clock (TrialProtocol::clockNs) when the threads were
    // read.
    qint64 clockNs = 0;
};

// The usage of root's tree with each thread's CPU time.
Snapshot snapshot(pid_t root);

// Kills root, every descendant and every process of root's process group.
void kill(pid_t root);

// Whether pid is a child process of this one, ended or not yet waited for:
// not a process id used again since, nor a thread.
bool isChild(pid_t pid);

} // namespace ProcessTree
