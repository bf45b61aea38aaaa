#pragma once

#include "filetrial/actionjudge.h"
#include "filetrial/sharedfile.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>

// The work a shared file drives while the user uses it is bounded where it
// is done: a user action that this process hands to other processes (the
// web engine laying out and printing readings) is timed by the wall clock
// from its start to its end, the user's wait, and its processes are ended
// once that passes the action's limit, or once this process and every
// process below it together pass their memory limit. The watch runs on a
// thread of its own, so that a busy window does not delay a stop, and judges
// as the check of a file does (ActionJudge): a stop past the time limit is
// the file's doing where other work kept the work's threads waiting little
// for a processor, one past the memory limit where the growth of the processes doing
// the work is what passed it; any other only says that the work could not be
// finished now.
// The program's own files and the shipped ones are never watched.
namespace FileTrial {

// Whether work the file drives is watched at use: a shared file, neither
// the user's own nor shipped. Without a file (the built-in layout) nothing
// is watched.
bool isWatched(const SharedFile &file);

class UseWatch : public QObject
{
    Q_OBJECT

public:
    // caption names the action in words that read after a file's name
    // ("calculating the readings"); limitSeconds is its limit of wall time,
    // memoryBytes what this process and its processes may take together
    // meanwhile. The clock starts now.
    UseWatch(const QString &caption, double limitSeconds, qint64 memoryBytes = TreeMemoryBytes,
             QObject *parent = nullptr);
    // Never waits for the watching thread: it is woken and ends by itself.
    ~UseWatch() override;

    // A process doing the action's work (a page's render process), ended
    // with the work when a limit passes; one handed over after the stop is
    // ended at once. Its growth while the watch runs unpaused is the work's.
    // Safe from any thread.
    void addProcess(qint64 pid);
    // A process that has gone over to another action's work: a stop of
    // this one leaves it alone.
    void removeProcess(qint64 pid);
    // While paused, the action does work the watch does not stand for (the
    // chart of a template of the user's own within the PDF of a shared
    // layout): the clock stands still, nothing is stopped, and what grows
    // meanwhile is not the work's.
    void setPaused(bool paused);
    // The action is over: the watch stops watching.
    void finish();

    bool isStopped() const;
    bool isFinished() const;
    // The stop is not the file's doing (other work took the machine's share,
    // or the memory the program took beside the work passed the limit):
    // nothing is to be kept.
    bool machineWasBusy() const;
    // The action's wall time so far without its pauses, or until its end
    // or its stop.
    double wallSeconds() const;
    // "<caption> took longer than <limit> seconds", "... more than N MB of
    // memory", or "<caption> could not be finished now because the computer
    // is busy" (or "... the program as a whole took more than N MB of
    // memory"); empty before a stop.
    QString reason() const;

    QString caption() const;
    double limit() const;

signals:
    // Emitted once, in the thread the watch lives in, after the watched
    // processes were ended.
    void stopped();

private:
    struct State;
    // Watches the action on a thread of its own until it ends or is stopped.
    static void watchAction(const std::shared_ptr<State> &state);
    std::shared_ptr<State> m_state;
};

// What the user is told when work a file drove was stopped, and what is kept:
// a shared file is recorded as refused (its next use gives way to the choice
// before) when the stop was its own doing; a stop on a busy machine keeps
// nothing, and the file is checked again when next chosen. The user's own
// and the shipped files are never recorded. Without a file only the stop is
// said.
QString stopMessage(const SharedFile &file, const UseWatch &watch);
// The same for a stop with that reason; busy: other work had a part.
QString stopMessage(const SharedFile &file, const QString &reason, bool busy = false);

} // namespace FileTrial
