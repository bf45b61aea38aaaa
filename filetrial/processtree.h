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

// The CPU time of each thread of a tree, at one moment.
struct Snapshot
{
    struct Process
    {
        // User and system time of the process's own threads, living and
        // ended, without its children's.
        qint64 ownNs = 0;
        // By thread id.
        QHash<pid_t, qint64> threadNs;
    };
    QHash<pid_t, Process> processes;
    Usage usage;
};

// The usage of root's tree with each thread's CPU time.
Snapshot snapshot(pid_t root);

// Kills root, every descendant and every process of root's process group.
void kill(pid_t root);

} // namespace ProcessTree
