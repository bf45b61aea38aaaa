#pragma once

#include <QHash>
#include <QVector>
#include <QtGlobal>

#include <sys/types.h>

// What a process and all processes below it use, read from /proc: a child
// that starts helpers of its own (the web engine starts several) is measured
// and ended as one.
namespace ProcessTree {

// What /proc/<pid>/stat tells of a process.
struct Process
{
    pid_t pid = 0;
    pid_t parent = 0;
    // User and system time of all its threads, in the kernel's ticks.
    qint64 ticks = 0;
    qint64 residentBytes = 0;
    // When it started, in the kernel's ticks since the machine booted.
    qint64 startTicks = 0;
    // Ended and not yet waited for.
    bool ended = false;
};

// False where the process is gone.
bool read(pid_t pid, Process *process);

// The kernel's ticks since the machine booted, as start times are counted.
qint64 bootTicks();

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
