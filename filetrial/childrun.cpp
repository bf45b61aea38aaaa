#include "filetrial/childrun.h"

#include "filetrial/processtree.h"
#include "filetrial/trialprotocol.h"
#include "filetrial/usewatch.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace FileTrial {

namespace {

constexpr int PollMs = 50;
// The child says what it does in short lines; a longer one is not the child.
constexpr qint64 MaxLineBytes = 65536;

// The child runs in a process group of its own, so that it and the web
// engine processes it starts can be ended together, and dies with the
// thread that started it: a trial never outlives the program.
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

// Child processes that ended without QProcess hearing of it, kept for the
// rest of the run.
std::vector<std::unique_ptr<QProcess>> &unheardOf()
{
    static std::vector<std::unique_ptr<QProcess>> processes;
    return processes;
}

} // namespace

ChildRun::ChildRun()
    : m_process(std::make_unique<ChildProcess>())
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
    const QString child = program.isEmpty()
        ? QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro_trial")
        : program;
    m_deadlineMs = options.startMs;
    m_clock.start();
    m_process->start(child, arguments, QIODevice::ReadOnly);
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

void ChildRun::stop()
{
    m_poll.stop();
    QObject::disconnect(m_process.get(), nullptr, this, nullptr);
    while (m_process->state() != QProcess::NotRunning) {
        // Several children ending at once can leave QProcess without word
        // of one that was reaped all the same, and its process id may be
        // another's by now: only a child of this process is ended. The
        // QProcess would wait for it again when destroyed, so it is kept
        // aside instead.
        const pid_t pid = pid_t(m_process->processId());
        if (!ProcessTree::isChild(pid)) {
            m_process->disconnect();
            unheardOf().push_back(std::move(m_process));
            m_process = std::make_unique<ChildProcess>();
            break;
        }
        ProcessTree::kill(pid);
        m_process->waitForFinished(50);
    }
}

QString ChildRun::doing() const
{
    if (!m_step.isEmpty())
        return m_step;
    return m_action.caption.isEmpty() ? QStringLiteral("starting the check") : m_action.caption;
}

void ChildRun::sample(qint64 stampClock)
{
    const ProcessTree::Snapshot now = ProcessTree::snapshot(pid_t(m_process->processId()));
    if (now.usage.processes == 0)
        return;
    const double charge = m_charge.advance(now);
    double before = 1;
    if (stampClock >= 0 && m_lastClock > 0 && now.clockNs > m_lastClock)
        before = std::clamp(double(stampClock - m_lastClock) / double(now.clockNs - m_lastClock),
                            0.0, 1.0);
    if (m_inAction)
        m_action.charge += before * charge;
    m_carried = (1 - before) * charge;
    m_lastClock = now.clockNs;
    m_memory = now.usage.memoryBytes;
}

bool ChildRun::judgeAction(qint64 nowNs, bool ended)
{
    if (!m_inAction || m_action.charge <= m_action.limit)
        return false;
    const double wall = double(nowNs - m_action.startNs) / 1e9;
    if (overLimitLasts(m_action.charge, m_action.limit, wall)) {
        finish(Outcome::Refused, TrialProtocol::tookLonger(m_action.caption, m_action.limit));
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

bool ChildRun::readStamps(const QByteArray &rest, double *cpu, qint64 *clock, QByteArray *tail)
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
    sample(clock);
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
            sample(clock);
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

bool ChildRun::isCrashSignal(int signal)
{
    return signal == SIGSEGV || signal == SIGABRT || signal == SIGBUS || signal == SIGFPE
        || signal == SIGILL;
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
