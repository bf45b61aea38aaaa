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
// the CPU time its work would take on a quiet machine, the memory of the
// child and everything it starts is sampled, and the whole tree is ended as
// soon as a limit of options passes. The reasons name the action, not the
// file. The child runs in a process group of its own and dies with the
// thread that started it.
class ChildRun : public QObject
{
public:
    // Accepted: every action ended within its limits. Refused: the file's
    // doing, which holds on any machine. Unchecked: the machine was too
    // busy to tell. Fault: the machine or the child failed the work, not
    // the file (it could not start, was killed from outside, was disturbed,
    // or could not write). Cancelled: the user or the program's end stopped
    // it.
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
    void stop();
    QString doing() const;
    void sample(double stampCpu = -1);
    bool judgeAction(qint64 nowNs, bool ended);
    void endAction(qint64 endNs);
    void protocolFault();
    void beginAction(const QByteArray &rest);
    void readLines();
    QString unexpectedEnd() const;
    void childEnded();
    void poll();

    Options m_options;
    std::unique_ptr<QProcess> m_process;
    QTimer m_poll;
    QElapsedTimer m_clock;
    qint64 m_deadlineMs = 0;
    CpuCharge m_charge;
    double m_lastTotal = 0;
    double m_carried = 0;
    qint64 m_memory = 0;
    bool m_inAction = false;
    Action m_action;
    QString m_step;
    Outcome m_outcome = Outcome::Running;
    QString m_reason;
};

} // namespace FileTrial
