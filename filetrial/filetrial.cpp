#include "filetrial/filetrial.h"

#include "base/apppaths.h"
#include "filetrial/cpucharge.h"
#include "filetrial/processtree.h"
#include "filetrial/trialcache.h"
#include "filetrial/trialprotocol.h"
#include "filetrial/usewatch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <cerrno>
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

QString seconds(double value)
{
    return QString::number(value, 'g', 3);
}

// One trial: runs the child and watches it until it gives its verdict or a
// limit passes. The reasons name the action, not the file.
class Run : public QObject
{
public:
    // Unchecked: the machine was too busy to tell. Fault: the machine or the
    // child failed the check, not the file (it could not start, was killed
    // from outside, was disturbed, or could not write). Cancelled: the user
    // or the program's end stopped it.
    enum class Outcome { Running, Accepted, Refused, Unchecked, Fault, Cancelled };

    Run(const QString &path, Kind kind, const Options &options, const QStringList &extra = {})
        : m_options(options)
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

        QString program = options.program;
        if (program.isEmpty())
            program = QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro_trial");
        m_deadlineMs = options.startMs;
        m_clock.start();
        m_process->start(program, options.arguments + QStringList {kindName(kind), path} + extra,
                         QIODevice::ReadOnly);
        m_poll.start(PollMs);
    }
    ~Run() override { stop(); }

    // Ends the check at once; nothing is learnt of the file.
    void cancel() { finish(Outcome::Cancelled, QString()); }

    Outcome outcome() const { return m_outcome; }
    // Whether the verdict is the file's and not the machine's.
    bool lasting() const { return m_outcome == Outcome::Accepted || m_outcome == Outcome::Refused; }
    QString reason() const { return m_reason; }
    // Called once, with the verdict, for everyone waiting on this trial.
    QVector<std::function<void()>> done;

private:
    struct Action
    {
        QString caption;
        double limit = 0;
        double charge = 0;
        qint64 startNs = 0;
    };

    void finish(Outcome outcome, const QString &reason)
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
    // process must not outlive this object, whose members its signals
    // would otherwise reach half destroyed.
    void stop()
    {
        m_poll.stop();
        QObject::disconnect(m_process.get(), nullptr, this, nullptr);
        while (m_process->state() != QProcess::NotRunning) {
            const pid_t pid = pid_t(m_process->processId());
            ProcessTree::kill(pid);
            if (m_process->waitForFinished(50))
                break;
            // Several children ending at once can leave QProcess without
            // word of one that is gone all the same; its object would wait
            // for it again when destroyed, so it is kept aside instead.
            if (::kill(pid, 0) != 0 && errno == ESRCH) {
                m_process->disconnect();
                unheardOf().push_back(std::move(m_process));
                m_process = std::make_unique<ChildProcess>();
                break;
            }
        }
    }

    QString doing() const
    {
        if (!m_step.isEmpty())
            return m_step;
        return m_action.caption.isEmpty() ? QStringLiteral("starting the check") : m_action.caption;
    }

    // Charges the work since the last sample: to the running action, up to
    // the child's stamp when one is given, the rest to what follows it. The
    // charge is time the work took, so it is split at the stamp's moment.
    void sample(qint64 stampClock = -1)
    {
        const ProcessTree::Snapshot now = ProcessTree::snapshot(pid_t(m_process->processId()));
        if (now.usage.processes == 0)
            return;
        const double charge = m_charge.advance(now);
        double before = 1;
        if (stampClock >= 0 && m_lastClock > 0 && now.clockNs > m_lastClock)
            before = std::clamp(
                double(stampClock - m_lastClock) / double(now.clockNs - m_lastClock), 0.0, 1.0);
        if (m_inAction)
            m_action.charge += before * charge;
        m_carried = (1 - before) * charge;
        m_lastClock = now.clockNs;
        m_memory = now.usage.memoryBytes;
    }

    // Whether the running action's charge decides the trial: a refusal that
    // load cannot have caused is kept; one that it may have caused ends
    // the trial unchecked once the action is over.
    bool judgeAction(qint64 nowNs, bool ended)
    {
        if (!m_inAction || m_action.charge <= m_action.limit)
            return false;
        const double wall = double(nowNs - m_action.startNs) / 1e9;
        if (overLimitLasts(m_action.charge, m_action.limit, wall)) {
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

    void endAction(qint64 endNs)
    {
        if (!m_inAction)
            return;
        if (m_options.actionEnded)
            m_options.actionEnded(m_action.caption, m_action.charge,
                                  double(endNs - m_action.startNs) / 1e9);
        judgeAction(endNs, true);
        m_inAction = false;
    }

    // "<cpu> <clock>" at the front of rest; false when they are not there.
    static bool readStamps(const QByteArray &rest, double *cpu, qint64 *clock, QByteArray *tail)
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

    // A line that is not the protocol's comes from something else in the
    // child (a library writing to standard output), not from the file.
    void protocolFault()
    {
        finish(Outcome::Fault, QStringLiteral("the check was disturbed by output not its own"));
    }

    void beginAction(const QByteArray &rest)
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

    void readLines()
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

    QString unexpectedEnd() const
    {
        return QStringLiteral("%1 failed: the check ended unexpectedly").arg(doing());
    }

    // Only a crash during an action is the file's doing; a child that ends
    // before its first action, or by a signal this side did not send, or
    // without a word, says nothing of the file.
    void childEnded()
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

    static bool isCrashSignal(int signal)
    {
        return signal == SIGSEGV || signal == SIGABRT || signal == SIGBUS || signal == SIGFPE
            || signal == SIGILL;
    }

    void poll()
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

    Options m_options;
    std::unique_ptr<ChildProcess> m_process = std::make_unique<ChildProcess>();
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

// How many children share a trial's independent actions: a template's
// board and designer, a layout's texts in the section editor.
int partsFor(Kind kind, const Options &options)
{
    if (options.parts > 0)
        return options.parts;
    // Stand-ins of the child play one child each.
    if (!options.program.isEmpty())
        return 1;
    if (kind == Kind::Template)
        return 2;
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

// The largest size the screen gives the main window, as the child draws the
// board at it; none without a screen.
QStringList screenArguments()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    if (!screen)
        return {};
    const QSize size = screen->availableGeometry().size();
    return {QStringLiteral("--screen"),
            QStringLiteral("%1x%2").arg(size.width()).arg(size.height())};
}

// A trial of one file in as many children as it has parts, side by side.
// The file is taken when every part takes it; the first part that ends
// otherwise decides, and the others are ended.
class Trial : public QObject
{
public:
    Trial(const QString &path, Kind kind, const Options &options)
    {
        const int parts = partsFor(kind, options);
        QStringList common;
        if (options.program.isEmpty() || options.parts > 0)
            common = screenArguments();
        for (int part = 0; part < parts; ++part) {
            QStringList extra = common;
            if (parts > 1)
                extra << QStringLiteral("--part") << QStringLiteral("%1/%2").arg(part).arg(parts);
            m_runs.push_back(std::make_unique<Run>(path, kind, options, extra));
        }
        for (const std::unique_ptr<Run> &run : m_runs) {
            Run *one = run.get();
            one->done.append([this, one] { partEnded(one); });
            // A child that could not start ends its run at once.
            if (one->outcome() != Run::Outcome::Running)
                partEnded(one);
        }
    }

    Run::Outcome outcome() const { return m_outcome; }
    QString reason() const { return m_reason; }
    bool lasting() const
    {
        return m_outcome == Run::Outcome::Accepted || m_outcome == Run::Outcome::Refused;
    }
    void cancel()
    {
        for (const std::unique_ptr<Run> &run : m_runs)
            run->cancel();
    }
    // Called once, with the verdict, for everyone waiting on this trial.
    QVector<std::function<void()>> done;

private:
    void partEnded(Run *run)
    {
        if (m_outcome != Run::Outcome::Running)
            return;
        if (run->outcome() == Run::Outcome::Accepted) {
            for (const std::unique_ptr<Run> &other : m_runs)
                if (other->outcome() != Run::Outcome::Accepted)
                    return;
        }
        m_outcome = run->outcome();
        m_reason = run->reason();
        for (const std::unique_ptr<Run> &other : m_runs)
            other->cancel();
        for (const std::function<void()> &call : qAsConst(done))
            call();
    }

    std::vector<std::unique_ptr<Run>> m_runs;
    Run::Outcome m_outcome = Run::Outcome::Running;
    QString m_reason;
};

// Trials under way, by content: a second caller waits for the first one's
// verdict instead of starting another child.
QHash<QByteArray, Trial *> &running()
{
    static QHash<QByteArray, Trial *> trials;
    return trials;
}

// Contents the machine was too busy to check in this run: they stay unused
// until the next start.
QSet<QByteArray> &uncheckedThisRun()
{
    static QSet<QByteArray> digests;
    return digests;
}

// The digests of the chart templates the program ships, read once: start-up
// copies them into the user folder, where they are known by their content.
const QSet<QByteArray> &shippedTemplateDigests()
{
    static const QSet<QByteArray> digests = [] {
        QSet<QByteArray> found;
        const QDir shipped(getResourcesPath() + QStringLiteral("images/templates"));
        for (const QFileInfo &info : shipped.entryInfoList(QDir::Files)) {
            const SharedFile file = readShared(info.filePath(), Kind::Template);
            if (file.isValid())
                found.insert(file.digest);
        }
        return found;
    }();
    return digests;
}

QString uncheckedReason(const QString &name)
{
    return QStringLiteral("%1 could not be checked now: the computer was too busy to finish the "
                          "check. The choice before stays; the file is checked again when the "
                          "program next starts.")
        .arg(name);
}

QString faultReason(const QString &name, QString why)
{
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return QStringLiteral("%1 could not be checked now: %2. The choice before stays; the file is "
                          "checked again when it is next used.")
        .arg(name, why);
}

// What the callers of a trial learn of its end. A refusal is the file's; the
// machine's faults and a cancel say nothing of it and are not kept, while a
// machine too busy to tell leaves the file unused for this run.
Verdict verdictOf(Run::Outcome outcome, const QString &reason, const QString &name,
                  const QByteArray &digest)
{
    Verdict verdict;
    switch (outcome) {
    case Run::Outcome::Accepted:
        verdict.accepted = true;
        break;
    case Run::Outcome::Refused:
        verdict.reason = name + QStringLiteral(": ") + reason;
        break;
    case Run::Outcome::Fault:
        verdict.reason = faultReason(name, reason);
        verdict.unchecked = true;
        break;
    case Run::Outcome::Running:
    case Run::Outcome::Cancelled:
        verdict.unchecked = true;
        verdict.cancelled = true;
        break;
    case Run::Outcome::Unchecked:
        verdict.reason = uncheckedReason(name);
        verdict.unchecked = true;
        uncheckedThisRun().insert(digest);
        break;
    }
    return verdict;
}

// The window that says a file is being checked, sized to its title and its
// text, with the Cancel that ends the check; none without widgets.
QProgressDialog *checkingWindow(const QString &name)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QString title = QStringLiteral("Lumaro Numerology");
    auto *progress
        = new QProgressDialog(QStringLiteral("Checking %1…").arg(name), QStringLiteral("Cancel"), 0,
                              0, QApplication::activeWindow());
    progress->setWindowTitle(title);
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    // The title bar's font is the window system's; the title wants room for
    // its buttons besides.
    const QFontMetrics titleFont(QApplication::font("QMdiSubWindowTitleBar"));
    const int titleWidth = titleFont.horizontalAdvance(title) + 160;
    const QRect screen = QApplication::desktop()->availableGeometry(progress);
    progress->setMinimumWidth(
        std::min(std::max(progress->sizeHint().width(), titleWidth), screen.width() * 4 / 5));
    progress->setValue(0);
    progress->show();
    return progress;
}

} // namespace

QHash<QString, double> defaultLimits()
{
    using namespace TrialProtocol::Action;
    return {{QLatin1String(Calculate), 3},  {QLatin1String(Pdf), 10},
            {QLatin1String(Board), 1},      {QLatin1String(Export), 2},
            {QLatin1String(Designer), 2},   {QLatin1String(EditorOpen), 1},
            {QLatin1String(EditorKey), 0.3}};
}

Options &defaultOptions()
{
    static Options options;
    return options;
}

bool isShipped(const SharedFile &file)
{
    return isInsideFolder(file.path, getResourcesPath())
        || (file.kind == Kind::Template && shippedTemplateDigests().contains(file.digest));
}

Standing standing(const SharedFile &file, QString *reason)
{
    if (!file.isValid())
        return Standing::Untried;
    if (isShipped(file))
        return Standing::Shipped;
    if (TrialCache::isOwn(file.digest))
        return Standing::Own;
    if (uncheckedThisRun().contains(file.digest)) {
        if (reason)
            *reason = uncheckedReason(file.quotedName());
        return Standing::Unchecked;
    }
    TrialCache::Entry kept;
    if (!TrialCache::find(file.digest, &kept))
        return Standing::Untried;
    if (!kept.accepted && reason)
        *reason = file.quotedName() + QStringLiteral(": ") + kept.reason;
    return kept.accepted ? Standing::Accepted : Standing::Refused;
}

void recordOwn(Kind kind, const QByteArray &bytes)
{
    TrialCache::storeOwn(contentDigest(kind, bytes));
}

void carryStanding(const SharedFile &from, const QByteArray &bytes)
{
    const QByteArray digest = contentDigest(from.kind, bytes);
    if (!from.isValid() || digest == from.digest)
        return;
    if (TrialCache::isOwn(from.digest)) {
        TrialCache::storeOwn(digest);
        return;
    }
    TrialCache::Entry kept;
    if (TrialCache::find(from.digest, &kept))
        TrialCache::store(digest, kept);
}

Verdict tryFile(const QString &path, Kind kind, const Options &options)
{
    QString error;
    const SharedFile file = readShared(path, kind, &error);
    if (!file.isValid())
        return Verdict {false, error, false, false, false};
    return tryFile(file, options);
}

Verdict tryFile(const SharedFile &file, const Options &options)
{
    if (!options.runTrials)
        return Verdict {true, QString(), true, false, false};
    if (!file.isValid())
        return Verdict {false, QStringLiteral("%1 could not be read.").arg(file.quotedName()),
                        false, false, false};
    const QString name = file.quotedName();
    if (options.shippedUntried && (isShipped(file) || TrialCache::isOwn(file.digest)))
        return Verdict {true, QString(), true, false, false};
    if (uncheckedThisRun().contains(file.digest))
        return Verdict {false, uncheckedReason(name), true, true, false};
    TrialCache::Entry kept;
    if (options.useCache && TrialCache::find(file.digest, &kept))
        return Verdict {kept.accepted,
                        kept.accepted ? QString() : name + QStringLiteral(": ") + kept.reason, true,
                        false, false};

    // Shows that the file is being checked, and keeps the other windows from
    // taking input meanwhile: the caller waits for the verdict, or cancels.
    QPointer<QProgressDialog> progress = checkingWindow(name);
    QMetaObject::Connection cancelling;
    const auto closeProgress = [&] {
        QObject::disconnect(cancelling);
        if (progress)
            progress->close();
    };

    QEventLoop loop;
    if (QPointer<Trial> earlier = running().value(file.digest)) {
        Run::Outcome outcome = Run::Outcome::Cancelled;
        QString reason;
        earlier->done.append([&] {
            outcome = earlier->outcome();
            reason = earlier->reason();
            loop.quit();
        });
        if (progress)
            cancelling = QObject::connect(progress, &QProgressDialog::canceled, [earlier] {
                if (earlier)
                    earlier->cancel();
            });
        loop.exec();
        closeProgress();
        return verdictOf(outcome, reason, name, file.digest);
    }

    // The child reads a private copy of exactly the bytes the window read,
    // under the file's own name.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QFileInfo(file.path).fileName());
    {
        QSaveFile out(copy);
        if (!folder.isValid() || !out.open(QIODevice::WriteOnly)
            || out.write(file.bytes) != file.bytes.size() || !out.commit()) {
            closeProgress();
            return verdictOf(Run::Outcome::Fault,
                             QStringLiteral("there is no room for a copy of it in the temporary "
                                            "folder"),
                             name, file.digest);
        }
    }

    Trial run(copy, file.kind, options);
    run.done.append([&loop] { loop.quit(); });
    if (progress)
        cancelling = QObject::connect(progress, &QProgressDialog::canceled, &run,
                                      [&run] { run.cancel(); });
    running().insert(file.digest, &run);
    if (run.outcome() == Run::Outcome::Running)
        loop.exec();
    // The loop ends with the run unless the program is quitting.
    if (run.outcome() == Run::Outcome::Running)
        run.cancel();
    running().remove(file.digest);
    closeProgress();

    const Verdict verdict = verdictOf(run.outcome(), run.reason(), name, file.digest);
    if (options.useCache && run.lasting())
        TrialCache::store(file.digest, TrialCache::Entry {verdict.accepted, run.reason()});
    return verdict;
}

} // namespace FileTrial
