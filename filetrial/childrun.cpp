#include "filetrial/childrun.h"

#include "filetrial/processtree.h"
#include "filetrial/trialprotocol.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace FileTrial {

namespace {

constexpr int PollMs = 50;
// The child says what it does in short lines; a longer one is not the child.
constexpr qint64 MaxLineBytes = 65536;
// An action whose wall time stays within this share over its charge had a
// core to itself: its charge cannot have come from waiting on other work.
constexpr double OwnCoreWallShare = 1.25;

// The child runs in a process group of its own, so that it and the web
// engine processes it starts can be ended together, and dies with the
// thread that started it: a child never outlives the program.
class ChildProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1)
            _exit(127);
    }
};

QString seconds(double value)
{
    return QString::number(value, 'g', 3);
}

bool isCrashSignal(int signal)
{
    return signal == SIGSEGV || signal == SIGABRT || signal == SIGBUS || signal == SIGFPE
        || signal == SIGILL;
}

// "<cpu> <clock>" at the front of rest; false when they are not there.
bool readStamps(const QByteArray &rest, double *cpu, qint64 *clock, QByteArray *tail)
{
    const QList<QByteArray> parts = rest.split(' ');
    if (parts.size() < 2)
        return false;
    bool cpuOk = false, clockOk = false;
    *cpu = parts.at(0).toDouble(&cpuOk);
    *clock = parts.at(1).toLongLong(&clockOk);
    if (tail)
        *tail = rest.mid(parts.at(0).size() + parts.at(1).size() + 2);
    return cpuOk && clockOk && *cpu >= 0;
}

} // namespace

ChildRun::ChildRun()
    : m_process(new ChildProcess)
    , m_charge(QThread::idealThreadCount())
{
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, this,
                     [this] { readLines(); });
    QObject::connect(m_process.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
                     this, [this] { childEnded(); });
    QObject::connect(m_process.get(), &QProcess::errorOccurred, this,
                     [this](QProcess::ProcessError e) {
                         if (e == QProcess::FailedToStart)
                             finish(Outcome::Fault, m_process->errorString());
                     });
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { cancel(); });
}

ChildRun::~ChildRun()
{
    stop();
}

void ChildRun::start(const QString &program, const QStringList &arguments, const Options &options)
{
    m_options = options;
    QString path = program;
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro_trial");
    m_deadlineMs = options.startMs;
    m_clock.start();
    m_process->start(path, arguments, QIODevice::ReadOnly);
    m_poll.start(PollMs);
}

void ChildRun::cancel()
{
    finish(Outcome::Cancelled, QString());
}

void ChildRun::finish(Outcome outcome, const QString &reason)
{
    if (m_outcome != Outcome::Running)
        return;
    m_outcome = outcome;
    m_reason = reason;
    stop();
    for (const std::function<void()> &call : qAsConst(done))
        call();
}

// Ends the child and waits for it, however long it takes to die: the
// process must not outlive this object, whose members its signals would
// otherwise reach half destroyed.
void ChildRun::stop()
{
    m_poll.stop();
    QObject::disconnect(m_process.get(), nullptr, this, nullptr);
    while (m_process->state() != QProcess::NotRunning) {
        ProcessTree::kill(pid_t(m_process->processId()));
        m_process->waitForFinished(1000);
    }
}

QString ChildRun::doing() const
{
    if (!m_step.isEmpty())
        return m_step;
    return m_action.caption.isEmpty() ? QStringLiteral("starting the check") : m_action.caption;
}

// Charges the work since the last sample: to the running action, up to the
// child's stamp when one is given, the rest to what follows it.
void ChildRun::sample(double stampCpu)
{
    const ProcessTree::Snapshot now = ProcessTree::snapshot(pid_t(m_process->processId()));
    if (now.usage.processes == 0)
        return;
    const double charge = m_charge.advance(now);
    const double total = now.usage.cpuSeconds;
    double before = 1;
    if (stampCpu >= 0 && total > m_lastTotal)
        before = std::clamp((stampCpu - m_lastTotal) / (total - m_lastTotal), 0.0, 1.0);
    if (m_inAction)
        m_action.charge += before * charge;
    m_carried = (1 - before) * charge;
    m_lastTotal = total;
    m_memory = now.usage.memoryBytes;
}

// Whether the running action's charge decides the run: a refusal that load
// cannot have caused is kept; one that it may have caused ends the run
// unchecked once the action is over.
bool ChildRun::judgeAction(qint64 nowNs, bool ended)
{
    if (!m_inAction || m_action.charge <= m_action.limit)
        return false;
    const double wall = double(nowNs - m_action.startNs) / 1e9;
    if (m_action.charge >= 2 * m_action.limit || wall <= OwnCoreWallShare * m_action.charge) {
        finish(Outcome::Refused,
               QStringLiteral("%1 took longer than %2 seconds")
                   .arg(m_action.caption, seconds(m_action.limit)));
        return true;
    }
    if (ended) {
        finish(Outcome::Unchecked, m_action.caption);
        return true;
    }
    return false;
}

void ChildRun::endAction(qint64 endNs)
{
    if (!m_inAction)
        return;
    if (m_options.actionEnded)
        m_options.actionEnded(m_action.caption, m_action.charge,
                              double(endNs - m_action.startNs) / 1e9);
    judgeAction(endNs, true);
    m_inAction = false;
}

// A line that is not the protocol's comes from something else in the child
// (a library writing to standard output), not from the file.
void ChildRun::protocolFault()
{
    finish(Outcome::Fault, QStringLiteral("the check was disturbed by output not its own"));
}

void ChildRun::beginAction(const QByteArray &rest)
{
    const int blank = rest.indexOf(' ');
    const QString id = QString::fromUtf8(rest.left(blank));
    double cpu = 0;
    qint64 clock = 0;
    QByteArray caption;
    if (blank < 0 || !m_options.limits.contains(id)
        || !readStamps(rest.mid(blank + 1), &cpu, &clock, &caption)) {
        protocolFault();
        return;
    }
    sample(cpu);
    endAction(clock);
    if (m_outcome != Outcome::Running)
        return;
    m_action = Action {QString::fromUtf8(caption).simplified(), m_options.limits.value(id),
                       m_carried, clock};
    m_carried = 0;
    m_inAction = true;
    m_step.clear();
    m_deadlineMs += qint64(m_action.limit * 1000);
}

void ChildRun::readLines()
{
    while (m_outcome == Outcome::Running && m_process->canReadLine()) {
        const QByteArray line = m_process->readLine(MaxLineBytes).trimmed();
        if (line.startsWith("action ")) {
            beginAction(line.mid(7));
        } else if (line.startsWith("step ")) {
            m_step = QString::fromUtf8(line.mid(5)).simplified();
        } else if (line.startsWith("accepted ")) {
            double cpu = 0;
            qint64 clock = 0;
            if (!readStamps(line.mid(9), &cpu, &clock, nullptr)) {
                protocolFault();
                return;
            }
            sample(cpu);
            endAction(clock);
            // Nothing is taken after the wall-clock limit.
            if (m_clock.elapsed() > m_deadlineMs)
                finish(Outcome::Unchecked, doing());
            else
                finish(Outcome::Accepted, QString());
        } else if (line.startsWith("refused ")) {
            finish(Outcome::Refused,
                   doing() + QStringLiteral(": ") + QString::fromUtf8(line.mid(8)));
        } else if (line.startsWith("trouble ")) {
            finish(Outcome::Fault, QString::fromUtf8(line.mid(8)));
        } else {
            protocolFault();
        }
    }
    if (m_outcome == Outcome::Running && m_process->bytesAvailable() > MaxLineBytes)
        protocolFault();
}

QString ChildRun::unexpectedEnd() const
{
    return QStringLiteral("%1 failed: the check ended unexpectedly").arg(doing());
}

// Only a crash during an action is the file's doing; a child that ends
// before its first action, or by a signal this side did not send, or
// without a word, says nothing of the file.
void ChildRun::childEnded()
{
    readLines();
    if (m_outcome != Outcome::Running)
        return;
    const bool crashed = m_process->exitStatus() == QProcess::CrashExit;
    // For a crash QProcess gives the signal as the exit code.
    const int signal = crashed ? m_process->exitCode() : 0;
    if (crashed && m_inAction && isCrashSignal(signal))
        finish(Outcome::Refused, unexpectedEnd());
    else if (!m_inAction)
        finish(Outcome::Fault, QStringLiteral("the check ended before it began"));
    else if (crashed)
        finish(Outcome::Fault, QStringLiteral("the check was ended from outside"));
    else
        finish(Outcome::Fault, QStringLiteral("the check ended without a word"));
}

void ChildRun::poll()
{
    if (m_outcome != Outcome::Running || m_process->state() != QProcess::Running)
        return;
    sample();
    if (m_memory > m_options.memoryBytes) {
        finish(Outcome::Refused,
               QStringLiteral("%1 took more than %2 MB of memory")
                   .arg(doing())
                   .arg(m_options.memoryBytes >> 20));
    } else if (judgeAction(TrialProtocol::clockNs(), false)) {
        return;
    } else if (m_clock.elapsed() > m_deadlineMs) {
        // Wall-clock time also counts the other work of a busy machine.
        finish(Outcome::Unchecked, doing());
    }
}

} // namespace FileTrial
