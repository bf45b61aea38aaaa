#pragma once

#include "filetrial/sharedfile.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>

// The work a file drives while the user uses it is bounded where it is done:
// a user action that this process hands to other processes (the web engine
// laying out and printing readings) is watched while it runs, charged as the
// trial charges its actions (CpuCharge, over this process and the processes
// handed to the watch), and stopped when its limit passes, whatever the file
// holds and whoever the person is. Memory counts as the growth of this
// process and every process below it. Sampling runs on a thread of its own,
// so that a busy window does not delay a stop.
namespace FileTrial {

// Whether a charge over its limit cannot have come from the machine's load:
// twice the limit or more, or a wall time close to the charge (the work had
// a core to itself). The trial keeps such verdicts; others are only said.
bool overLimitLasts(double charge, double limit, double wallSeconds);

class UseWatch : public QObject
{
    Q_OBJECT

public:
    // caption names the action in words that read after a file's name
    // ("calculating the readings"); limitSeconds is its charge limit,
    // memoryBytes what the program and its processes may grow by meanwhile.
    UseWatch(const QString &caption, double limitSeconds, qint64 memoryBytes = qint64(768) << 20,
             QObject *parent = nullptr);
    ~UseWatch() override;

    // A process doing the action's work (a page's render process), ended
    // with the work when a limit passes. Safe from any thread.
    void addProcess(qint64 pid);
    // Work of the action that a watch of its own bounded elsewhere (a
    // child's), charged against the same limit.
    void addCharge(double seconds);
    // The action is over: the watch stops.
    void finish();

    bool isStopped() const;
    bool isFinished() const;
    // Charged and wall seconds so far (or until the end or the stop).
    double charge() const;
    double wallSeconds() const;
    // "<caption> took longer than <limit> seconds", or "... more than N MB
    // of memory"; empty before a stop.
    QString reason() const;

    QString caption() const;
    double limit() const;

signals:
    // Emitted once, in the thread the watch lives in, after the watched
    // processes were ended.
    void stopped();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// What the user is told when work a file drove was stopped, and what is kept:
// a shared file is recorded as refused where the stop lasts (its next use
// gives way to the choice before); the user's own and the shipped files are
// never recorded, the user is told to shorten an own layout instead. Without
// a file (the built-in layout) only the stop is said.
// A watch stops work only where the load cannot have caused it, so every
// stop is the file's doing.
QString stopMessage(const SharedFile &file, const UseWatch &watch);
// The same for a stop with that reason.
QString stopMessage(const SharedFile &file, const QString &reason);

} // namespace FileTrial
