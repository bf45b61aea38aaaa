#include "filetrial/childrun.h"

#include "filetrial/processtree.h"
#include "filetrial/trialprotocol.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace FileTrial {

namespace {

// A stop comes within a poll of its limit, and the machine's counters are
// read as often as MachineLoad wants them.
constexpr int PollMs = 100;
// The shortest span over which MachineLoad tells a busy machine, with a
// margin for the kernel's ticks.
constexpr qint64 MinLoadSpanNs = 300000000;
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
    m_startNs = TrialProtocol::clockNs();
    m_lastStampNs = m_startNs;
    m_wholeLoad.emplace();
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

void ChildRun::stopped(MachineLoad &load, qint64 sinceNs, const QString &reason)
{
    // The work ends first. The machine's counters tell of a stretch of a
    // quarter of a second at the least: a stop that came sooner is judged
    // once that much has passed.
    stop();
    const qint64 shortNs = MinLoadSpanNs - (TrialProtocol::clockNs() - sinceNs);
    if (shortNs > 0)
        QThread::usleep(static_cast<unsigned long>(shortNs / 1000));
    load.sample();
    finish(load.hadSpareCore() ? Outcome::Refused : Outcome::Unchecked, reason);
}

bool ChildRun::judgeAction(qint64 nowNs)
{
    if (!m_inAction)
        return false;
    const double wall = double(nowNs - m_action.startNs) / 1e9;
    const bool over = wall > m_action.limit;
    if (over) {
        if (m_options.actionEnded)
            m_options.actionEnded(m_action.caption, wall, true);
        stopped(*m_actionLoad, m_actionLoadNs,
                TrialProtocol::tookLonger(m_action.caption, m_action.limit));
    }
    return over;
}

bool ChildRun::judgeWhole(qint64 nowNs)
{
    const double whole = m_options.wholeSeconds;
    if (double(nowNs - m_startNs) / 1e9 <= whole)
        return false;
    stopped(*m_wholeLoad, m_startNs,
            TrialProtocol::tookLonger(QStringLiteral("the check"), whole)
                + QStringLiteral(" (it was %1)").arg(doing()));
    return true;
}

void ChildRun::endAction(qint64 endNs)
{
    if (!m_inAction)
        return;
    m_actionLoad->sample();
    if (judgeAction(endNs))
        return;
    if (m_options.actionEnded)
        m_options.actionEnded(m_action.caption, double(endNs - m_action.startNs) / 1e9, false);
    m_inAction = false;
}

bool ChildRun::readClock(const QByteArray &text, qint64 *clock) const
{
    bool ok = false;
    // A stamp outside the time since the one before counts as its nearest
    // bound: an action never costs less than the wait since that stamp.
    *clock = std::clamp(text.toLongLong(&ok), m_lastStampNs, TrialProtocol::clockNs());
    return ok;
}

void ChildRun::protocolFault()
{
    finish(Outcome::Fault, QStringLiteral("the check was disturbed by output not its own"));
}

void ChildRun::beginAction(const QByteArray &rest)
{
    const QList<QByteArray> parts = rest.split(' ');
    const QString id = QString::fromUtf8(parts.value(0));
    qint64 clock = 0;
    if (parts.size() < 3 || !m_options.limits.contains(id) || !readClock(parts.at(1), &clock)) {
        protocolFault();
        return;
    }
    m_lastStampNs = clock;
    // An action begun without the one before ended ends it.
    endAction(clock);
    if (m_outcome != Outcome::Running)
        return;
    const QByteArray caption = rest.mid(parts.at(0).size() + parts.at(1).size() + 2);
    m_action = Action {QString::fromUtf8(caption).simplified(), m_options.limits.value(id), clock};
    m_actionLoad.emplace();
    m_actionLoadNs = TrialProtocol::clockNs();
    m_inAction = true;
    m_begun = true;
    m_step.clear();
}

void ChildRun::readLines()
{
    while (m_outcome == Outcome::Running && m_process->canReadLine()) {
        const QByteArray line = m_process->readLine(MaxLineBytes).trimmed();
        qint64 clock = 0;
        if (line.startsWith("action ")) {
            beginAction(line.mid(7));
        } else if (line.startsWith("end ")) {
            if (!m_inAction || !readClock(line.mid(4), &clock)) {
                protocolFault();
                return;
            }
            m_lastStampNs = clock;
            endAction(clock);
        } else if (line.startsWith("step ")) {
            m_step = QString::fromUtf8(line.mid(5)).simplified();
        } else if (line == "accepted" || line.startsWith("accepted ")) {
            // The whole check is timed by this side's clock: its wait is
            // the user's, however late the line is read.
            endAction(TrialProtocol::clockNs());
            m_wholeLoad->sample();
            if (m_outcome == Outcome::Running && !judgeWhole(TrialProtocol::clockNs()))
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
    if (crashed && m_begun && isCrashSignal(signal))
        finish(Outcome::Refused, unexpectedEnd());
    else if (!m_begun)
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
    // Stamps that came since count before the clock is read.
    readLines();
    if (m_outcome != Outcome::Running)
        return;
    m_wholeLoad->sample();
    if (m_inAction)
        m_actionLoad->sample();
    const qint64 memory
        = ProcessTree::memoryBytes(pid_t(m_process->processId()), m_options.memoryBytes);
    const qint64 now = TrialProtocol::clockNs();
    if (memory > m_options.memoryBytes) {
        finish(Outcome::Refused,
               QStringLiteral("%1 took more than %2 MB of memory")
                   .arg(doing())
                   .arg(m_options.memoryBytes >> 20));
    } else if (!judgeAction(now)) {
        judgeWhole(now);
    }
}

} // namespace FileTrial
