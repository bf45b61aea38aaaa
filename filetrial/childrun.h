#pragma once

#include "filetrial/actionjudge.h"
#include "filetrial/filetrial.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace FileTrial {

// A temporary folder of a check's (the child's own, the copy of the file it
// reads), named after this process: one that a check killed with the program
// leaves is known by the process being gone. Folders left so are removed
// first.
std::unique_ptr<QTemporaryDir> checkFolder();
// Removes the checks' folders in the temporary folder whose process is gone:
// its id is free, or another process's since, in this process's view of
// process ids. Others' folders, and one of a process this one cannot see,
// are left alone.
void removeLeftFolders();

// A child that does a file's work and tells what it does (TrialProtocol),
// watched from here until it ends or a limit passes. Each action costs the
// wall time between the child's stamps of its start and end; the action
// under way is ended once its wall time passes its limit, and so is the
// whole run once it passes its own, and so is the run once the program's
// processes together pass their memory limit. Each is judged as the work of
// a file is judged at use (ActionJudge): a stop is the file's doing only
// where other work kept its processes waiting little, or where the child's
// own growth passed the memory limit; otherwise the check says nothing of
// the file. The reasons name the action, not the file. The child runs in a
// process group of its own and dies with the thread that started it; it is
// waited for however long it takes to die. It works in a temporary folder of
// this side's (its TMPDIR, a checkFolder()), removed once it is gone,
// whatever it left there.
class ChildRun : public QObject
{
public:
    // Accepted: every action ended within its limits. Refused: the file's
    // doing, which holds on any machine. Unchecked: the machine was too busy
    // to tell. Fault: the machine or the child failed the work, not the file
    // (it could not start, was killed from outside, was disturbed, or could
    // not write). Cancelled: the user or the program's end stopped it.
    enum class Outcome { Running, Accepted, Refused, Unchecked, Fault, Cancelled };

    ChildRun();
    ~ChildRun() override;
    ChildRun(const ChildRun &) = delete;
    ChildRun &operator=(const ChildRun &) = delete;

    // Starts program with arguments (an empty program: lumaro_trial beside
    // this executable) under the limits and memory of options. Once only.
    void start(const QString &program, const QStringList &arguments, const Options &options);

    // Ends the work at once; nothing is learnt of the file.
    void cancel();

    // Another child doing a share of the same file's check: its processes
    // count as this one's work.
    void addFellow(const ChildRun *fellow) { m_fellows.append(fellow); }

    Outcome outcome() const { return m_outcome; }
    // Whether the outcome is the file's and not the machine's.
    bool lasting() const { return m_outcome == Outcome::Accepted || m_outcome == Outcome::Refused; }
    QString reason() const { return m_reason; }
    // Called once, as the run ends, for everyone waiting on it.
    QVector<std::function<void()>> done;

private:
    void finish(Outcome outcome, const QString &reason);
    // Ends the child and waits for it, however long it takes to die: the
    // process must not outlive this object, whose members its signals
    // would otherwise reach half destroyed. Its temporary folder goes with
    // it.
    void stop();
    QString doing() const;
    // A look at the child's work now.
    WorkSample look();
    // The run ends as judge stopped it.
    void stopped(const ActionJudge &judge, const QString &reason);
    // The action under way ended at endNs by its stamp; false where it had
    // passed its limit by then, and the run is over.
    bool endAction(qint64 endNs);
    // A stamp of the child's clock, taken no earlier than the last one and
    // no later than now.
    bool readClock(const QByteArray &text, qint64 *clock) const;
    // A line that is not the protocol's comes from something else in the
    // child (a library writing to standard output), not from the file.
    void protocolFault();
    void beginAction(const QByteArray &rest);
    void readLines();
    QString unexpectedEnd() const;
    // The whole run passed its limit, while the child was doing what it says.
    QString wholeReason() const;
    // Only a crash during an action is the file's doing; a child that ends
    // before its first action, or by a signal this side did not send, or
    // without a word, says nothing of the file.
    void childEnded();
    static bool isCrashSignal(int signal);
    void poll();

    Options m_options;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_folder;
    QVector<const ChildRun *> m_fellows;
    QTimer m_poll;
    qint64 m_lastStampNs = 0;
    // When the child was first seen ended while its end was not yet heard.
    qint64 m_endSeenNs = 0;
    std::optional<WorkReader> m_reader;
    // The whole run, its memory with it, and the action under way.
    std::optional<ActionJudge> m_whole;
    std::optional<ActionJudge> m_action;
    WorkSample m_lastLook;
    bool m_inAction = false;
    bool m_begun = false;
    QString m_step;
    Outcome m_outcome = Outcome::Running;
    QString m_reason;
};

} // namespace FileTrial
