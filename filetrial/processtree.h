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

// root and the processes below it, through the kernel's list of each
// thread's children: cheap enough to be read often, where a walk of every
// process is not. Where the kernel keeps no such list, root alone.
QVector<pid_t> members(pid_t root);

// The same measures for processes already listed: their resident size, an
// upper bound of their proportional size and cheap to read, and their
// proportional size (resident where the kernel does not report it).
qint64 residentBytes(const QVector<pid_t> &processes);
qint64 proportionalBytes(const QVector<pid_t> &processes);

// Kills root, every descendant and every process of root's process group.
void kill(pid_t root);

// Whether pid is a child process of this one, ended or not yet waited for:
// not a process id used again since, nor a thread.
bool isChild(pid_t pid);

} // namespace ProcessTree
