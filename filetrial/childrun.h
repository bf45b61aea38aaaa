#pragma once

#include "filetrial/cpucharge.h"
#include "filetrial/filetrial.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

namespace FileTrial {

// A child that does a file's work and tells what it does (TrialProtocol),
// watched from here until it ends or a limit passes: each action is charged
// the time its work would take on a quiet machine (CpuCharge), the memory of
// the child and everything it starts is sampled, and the whole tree is ended
// as soon as a limit of options passes. The reasons name the action, not the
// file. The child runs in a process group of its own and dies with the
// thread that started it; it is waited for however long it takes to die.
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

    Outcome outcome() const { return m_outcome; }
    // Whether the outcome is the file's and not the machine's.
    bool lasting() const { return m_outcome == Outcome::Accepted || m_outcome == Outcome::Refused; }
    QString reason() const { return m_reason; }
    // Called once, as the run ends, for everyone waiting on it.
    QVector<std::function<void()>> done;

private:
    struct Action
    {
        QString caption;
        double limit = 0;
        double charge = 0;
        qint64 startNs = 0;
    };

    void finish(Outcome outcome, const QString &reason);
    // Ends the child and waits for it, however long it takes to die: the
    // process must not outlive this object, whose members its signals
    // would otherwise reach half destroyed.
    void stop();
    QString doing() const;
    // Charges the work since the last sample: to the running action, up to
    // the child's stamp when one is given, the rest to what follows it. The
    // charge is time the work took, so it is split at the stamp's moment.
    void sample(qint64 stampClock = -1);
    // Whether the running action's charge decides the trial: a refusal that
    // load cannot have caused is kept; one that it may have caused ends
    // the trial unchecked once the action is over.
    bool judgeAction(qint64 nowNs, bool ended);
    void endAction(qint64 endNs);
    // "<cpu> <clock>" at the front of rest; false when they are not there.
    static bool readStamps(const QByteArray &rest, double *cpu, qint64 *clock, QByteArray *tail);
    // A line that is not the protocol's comes from something else in the
    // child (a library writing to standard output), not from the file.
    void protocolFault();
    void beginAction(const QByteArray &rest);
    void readLines();
    QString unexpectedEnd() const;
    // Only a crash during an action is the file's doing; a child that ends
    // before its first action, or by a signal this side did not send, or
    // without a word, says nothing of the file.
    void childEnded();
    static bool isCrashSignal(int signal);
    void poll();

    Options m_options;
    std::unique_ptr<QProcess> m_process;
    QTimer m_poll;
    QElapsedTimer m_clock;
    qint64 m_deadlineMs = 0;
    CpuCharge m_charge;
    qint64 m_lastClock = 0;
    double m_carried = 0;
    qint64 m_memory = 0;
    bool m_inAction = false;
    Action m_action;
    QString m_step;
    Outcome m_outcome = Outcome::Running;
    QString m_reason;
};

} // namespace FileTrial
