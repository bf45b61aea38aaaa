#include "filetrial/childrun.h"

#include "filetrial/processtree.h"
#include "filetrial/trialprotocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <algorithm>
#include <mutex>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileTrial {

namespace {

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

constexpr char FolderPrefix[] = "lumaro_trial-";

// This process as a check's folder names it: its id, its start and its view
// of process ids ("<pid>.<start>.<namespace>").
QString owner(pid_t pid)
{
    ProcessTree::Process process;
    struct stat ids = {};
    if (!ProcessTree::read(pid, &process) || stat("/proc/self/ns/pid", &ids) != 0)
        return QString();
    return QStringLiteral("%1.%2.%3").arg(pid).arg(process.startTicks).arg(ids.st_ino);
}

} // namespace

std::unique_ptr<QTemporaryDir> checkFolder()
{
    static std::once_flag removed;
    std::call_once(removed, removeLeftFolders);
    return std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/')
                                           + QLatin1String(FolderPrefix) + owner(getpid())
                                           + QStringLiteral("-XXXXXX"));
}

void removeLeftFolders()
{
    const QStringList self = owner(getpid()).split(QLatin1Char('.'));
    if (self.size() != 3)
        return;
    const QString prefix = QLatin1String(FolderPrefix);
    const QFileInfoList folders = QDir(QDir::tempPath())
                                      .entryInfoList({prefix + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
        // "<prefix><pid>.<start>.<namespace>-XXXXXX"
        const QString named = folder.fileName().mid(prefix.size()).section(QLatin1Char('-'), 0, 0);
        const QStringList parts = named.split(QLatin1Char('.'));
        bool ok = false;
        const pid_t pid = pid_t(parts.value(0).toLong(&ok));
        if (parts.size() != 3 || !ok || pid <= 0 || parts.at(2) != self.at(2)
            || folder.ownerId() != geteuid())
            continue;
        ProcessTree::Process process;
        if (owner(pid) != named || (ProcessTree::read(pid, &process) && process.ended))
            QDir(folder.filePath()).removeRecursively();
    }
}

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
    // Whatever the child and the processes it starts put in the temporary
    // folder goes with this side's folder, however they end.
    m_folder = checkFolder();
    if (!m_folder->isValid()) {
        finish(Outcome::Fault, QStringLiteral("there is no temporary folder to work in"));
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_folder->path());
    m_process->setProcessEnvironment(environment);
    m_reader.emplace(m_options.memoryBytes);
    const qint64 now = TrialProtocol::clockNs();
    m_lastStampNs = now;
    m_endSeenNs = 0;
    m_whole.emplace(QStringLiteral("the check"), m_options.wholeSeconds, m_options.memoryBytes,
                    now);
    m_process->start(child, arguments, QIODevice::ReadOnly);
    // The wait from the run's start.
    m_whole->judge(look());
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
    if (m_folder)
        m_folder->remove();
}

QString ChildRun::doing() const
{
    if (!m_step.isEmpty())
        return m_step;
    return m_action ? m_action->caption() : QStringLiteral("starting the check");
}

WorkSample ChildRun::look()
{
    QVector<pid_t> roots;
    for (const ChildRun *run : qAsConst(m_fellows) + QVector<const ChildRun *> {this}) {
        if (run->m_process->state() != QProcess::NotRunning)
            roots << pid_t(run->m_process->processId());
    }
    m_lastLook = m_reader->read(roots, false, false);
    return m_lastLook;
}

void ChildRun::stopped(const ActionJudge &judge, const QString &reason)
{
    // The work ends first.
    stop();
    if (judge.stop() == ActionJudge::Stop::Memory) {
        if (judge.fileCaused())
            finish(Outcome::Refused, ActionJudge::memoryReason(doing(), judge.memoryLimit()));
        else
            finish(Outcome::Fault,
                   judge.programMemoryReason() + QStringLiteral(" while ") + doing());
        return;
    }
    finish(judge.fileCaused() ? Outcome::Refused : Outcome::Unchecked, reason);
}

bool ChildRun::endAction(qint64 endNs)
{
    if (!m_inAction)
        return true;
    const bool over = m_action->end(endNs, look());
    if (m_options.actionEnded)
        m_options.actionEnded(m_action->caption(), m_action->seconds(endNs), over);
    if (over) {
        stopped(*m_action, m_action->reason());
        return false;
    }
    m_inAction = false;
    return true;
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
    if (!endAction(clock))
        return;
    const QByteArray caption = rest.mid(parts.at(0).size() + parts.at(1).size() + 2);
    m_action.emplace(QString::fromUtf8(caption).simplified(), m_options.limits.value(id), 0, clock);
    m_inAction = true;
    m_begun = true;
    m_step.clear();
    // The wait from the last look before the child's stamp on:
    // lines are read late, an action may have run its course by now.
    m_action->judge(m_lastLook);
    if (m_action->judge(look()))
        stopped(*m_action, m_action->reason());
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
            if (!endAction(clock))
                return;
        } else if (line.startsWith("step ")) {
            m_step = QString::fromUtf8(line.mid(5)).simplified();
        } else if (line == "accepted" || line.startsWith("accepted ")) {
            // The whole check is timed by this side's clock: its wait is
            // the user's, however late the line is read.
            if (!endAction(TrialProtocol::clockNs()))
                return;
            const qint64 now = TrialProtocol::clockNs();
            if (m_whole->end(now, look()))
                stopped(*m_whole, wholeReason());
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

QString ChildRun::wholeReason() const
{
    return TrialProtocol::tookLonger(QStringLiteral("the check"), m_options.wholeSeconds)
        + QStringLiteral(" (it was %1)").arg(doing());
}

void ChildRun::poll()
{
    if (m_outcome != Outcome::Running || m_process->state() != QProcess::Running)
        return;
    // A child that has ended but whose end is not yet heard of did its
    // work up to its end: the time since is the window's, and its end
    // says how it went. Its end is waited for a second at most, as it may
    // never be heard of.
    ProcessTree::Process root;
    if (!ProcessTree::read(pid_t(m_process->processId()), &root) || root.ended) {
        const qint64 now = TrialProtocol::clockNs();
        if (m_endSeenNs == 0)
            m_endSeenNs = now;
        if (now - m_endSeenNs < 1000000000)
            return;
    }
    // Stamps that came since count before the clock is read.
    readLines();
    if (m_outcome != Outcome::Running)
        return;
    const WorkSample sample = look();
    // Memory first: it is the run's whatever the action; then the action's
    // own limit, which names it, before the whole run's.
    const bool whole = m_whole->judge(sample);
    if (whole && m_whole->stop() == ActionJudge::Stop::Memory)
        stopped(*m_whole, QString());
    else if (m_inAction && m_action->judge(sample)) {
        if (m_options.actionEnded)
            m_options.actionEnded(m_action->caption(), m_action->seconds(sample.nowNs), true);
        stopped(*m_action, m_action->reason());
    } else if (whole)
        stopped(*m_whole, wholeReason());
}

} // namespace FileTrial
