#include "filetrial/filetrial.h"

#include "base/apppaths.h"
#include "filetrial/childrun.h"
#include "filetrial/knowndigests.h"
#include "filetrial/trialcache.h"
#include "filetrial/trialprotocol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace FileTrial {

namespace {

// How long work may keep the user waiting before a window says so: about
// a glance, so that an ordinary layout never flashes one.
constexpr int WaitingWindowMs = 400;

// How many children share a trial's independent actions: a template's
// board and designer.
int partsFor(Kind kind, const Options &options)
{
    if (options.parts > 0)
        return options.parts;
    // Stand-ins of the child play one child each.
    if (!options.program.isEmpty())
        return 1;
    // A layout's editor is opened on a few of its texts: more children would
    // each read the whole file again for a share of little.
    return kind == Kind::Template ? 2 : 1;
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
            if (options.settleOnly)
                extra << QStringLiteral("--only") << QLatin1String(TrialProtocol::Action::Settle);
            auto run = std::make_unique<ChildRun>();
            run->start(options.program,
                       options.arguments + QStringList {kindName(kind), path} + extra, options);
            m_runs.push_back(std::move(run));
        }
        // The parts do the same file's work: each one's memory is the
        // others' too.
        for (const std::unique_ptr<ChildRun> &run : m_runs) {
            for (const std::unique_ptr<ChildRun> &other : m_runs) {
                if (other != run)
                    run->addFellow(other.get());
            }
        }
        for (const std::unique_ptr<ChildRun> &run : m_runs) {
            ChildRun *one = run.get();
            one->done.append([this, one] { partEnded(one); });
            // A child that could not start ends its run at once.
            if (one->outcome() != ChildRun::Outcome::Running)
                partEnded(one);
        }
    }

    ChildRun::Outcome outcome() const { return m_outcome; }
    QString reason() const { return m_reason; }
    bool lasting() const
    {
        return m_outcome == ChildRun::Outcome::Accepted || m_outcome == ChildRun::Outcome::Refused;
    }
    void cancel()
    {
        for (const std::unique_ptr<ChildRun> &run : m_runs)
            run->cancel();
    }
    // Called once, with the verdict, for everyone waiting on this trial.
    QVector<std::function<void()>> done;

private:
    void partEnded(ChildRun *run)
    {
        if (m_outcome != ChildRun::Outcome::Running)
            return;
        if (run->outcome() == ChildRun::Outcome::Accepted) {
            for (const std::unique_ptr<ChildRun> &other : m_runs)
                if (other->outcome() != ChildRun::Outcome::Accepted)
                    return;
        }
        m_outcome = run->outcome();
        m_reason = run->reason();
        for (const std::unique_ptr<ChildRun> &other : m_runs)
            other->cancel();
        for (const std::function<void()> &call : qAsConst(done))
            call();
    }

    std::vector<std::unique_ptr<ChildRun>> m_runs;
    ChildRun::Outcome m_outcome = ChildRun::Outcome::Running;
    QString m_reason;
};

// Trials under way, by content: a second caller waits for the first one's
// verdict instead of starting another child.
QHash<QByteArray, Trial *> &running()
{
    static QHash<QByteArray, Trial *> trials;
    return trials;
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
                          "check. The choice before stays; the file is checked again when it is "
                          "next used.")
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

// What the callers of a trial learn of its end. A refusal is the file's; a
// busy machine, the machine's faults and a cancel say nothing of it and are
// not kept.
Verdict verdictOf(ChildRun::Outcome outcome, const QString &reason, const QString &name)
{
    Verdict verdict;
    switch (outcome) {
    case ChildRun::Outcome::Accepted:
        verdict.accepted = true;
        break;
    case ChildRun::Outcome::Refused:
        verdict.reason = name + QStringLiteral(": ") + reason;
        break;
    case ChildRun::Outcome::Fault:
        verdict.reason = faultReason(name, reason);
        verdict.unchecked = true;
        break;
    case ChildRun::Outcome::Running:
    case ChildRun::Outcome::Cancelled:
        verdict.unchecked = true;
        verdict.cancelled = true;
        break;
    case ChildRun::Outcome::Unchecked:
        verdict.reason = uncheckedReason(name);
        verdict.unchecked = true;
        break;
    }
    return verdict;
}

} // namespace

QProgressDialog *waitingWindow(const QString &text, bool cancellable)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QString title = QStringLiteral("Lumaro Numerology");
    auto *progress
        = new QProgressDialog(text, QStringLiteral("Cancel"), 0, 0, QApplication::activeWindow());
    if (!cancellable)
        progress->setCancelButton(nullptr);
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

bool waitForWorker(const std::function<void()> &work, const QString &waitText, bool cancellable)
{
    struct State
    {
        bool done = false;
        QEventLoop *loop = nullptr;
    };
    auto state = std::make_shared<State>();
    QEventLoop loop;
    state->loop = &loop;
    QThreadPool::globalInstance()->start([work, state] {
        work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state] {
                state->done = true;
                if (state->loop)
                    state->loop->quit();
            },
            Qt::QueuedConnection);
    });
    bool cancelled = false;
    QPointer<QProgressDialog> window;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, [&] {
        window = waitingWindow(waitText, cancellable);
        if (window && cancellable)
            QObject::connect(window, &QProgressDialog::canceled, &loop, [&] {
                cancelled = true;
                loop.quit();
            });
    });
    later.start(WaitingWindowMs);
    if (!state->done)
        loop.exec(QEventLoop::AllEvents);
    state->loop = nullptr;
    later.stop();
    if (window) {
        window->disconnect(&loop);
        window->close();
    }
    return !cancelled && state->done;
}

QHash<QString, double> defaultLimits()
{
    using namespace TrialProtocol::Action;
    return {{QLatin1String(Calculate), 3},  {QLatin1String(Show), 3},
            {QLatin1String(Pdf), 10},       {QLatin1String(Board), 1},
            {QLatin1String(Export), 2},     {QLatin1String(Designer), 2},
            {QLatin1String(EditorOpen), 1}, {QLatin1String(EditorKey), 0.3},
            {QLatin1String(Settle), 2}};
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

namespace {

// Tries exactly the bytes of file, held in copy where a private copy of them
// was made already, else written to one here.
Verdict judge(const SharedFile &file, const QString &givenCopy, const Options &options)
{
    if (!options.runTrials)
        return Verdict {true, QString(), true, false, false};
    if (!file.isValid())
        return Verdict {false, QStringLiteral("%1 could not be read.").arg(file.quotedName()),
                        false, false, false};
    const QString name = file.quotedName();
    if (options.shippedUntried && (isShipped(file) || TrialCache::isOwn(file.digest)))
        return Verdict {true, QString(), true, false, false};
    TrialCache::Entry kept;
    if (options.useCache && !options.settleOnly && TrialCache::find(file.digest, &kept))
        return Verdict {kept.accepted,
                        kept.accepted ? QString() : name + QStringLiteral(": ") + kept.reason, true,
                        false, false};

    // Bytes let go once judged (a prepared form lost since is made again
    // from them) are read again, and tried only as what was judged: the
    // file is the truth, and a changed one is no verdict's. A private copy
    // already made holds them.
    if (givenCopy.isEmpty() && file.bytes.isEmpty()
        && contentDigest(file.kind, QByteArray()) != file.digest) {
        SharedFile again;
        const SharedFile letGo = file;
        const bool read
            = waitForWorker<SharedFile>([letGo] { return readShared(letGo.path, letGo.kind); },
                                        &again, QStringLiteral("Reading %1…").arg(name));
        if (!read)
            return Verdict {false, QString(), false, true, true};
        if (again.digest != file.digest)
            return Verdict {false,
                            name
                                + QStringLiteral(": the file was changed or removed since it "
                                                 "was read; it is checked again when next used."),
                            false, true, false};
        return tryFile(again, options);
    }
    // Shows that the file is being checked, and keeps the other windows from
    // taking input meanwhile: the caller waits for the verdict, or cancels.
    QPointer<QProgressDialog> progress = waitingWindow(
        options.settleOnly ? QStringLiteral("Preparing the pictures of %1…").arg(name)
                           : QStringLiteral("Checking %1…").arg(name));
    QMetaObject::Connection cancelling;
    const auto closeProgress = [&] {
        QObject::disconnect(cancelling);
        if (progress)
            progress->close();
    };

    QEventLoop loop;
    // A whole check prepares the texts too; a preparation alone says
    // nothing of the rest.
    const QByteArray runKey
        = options.settleOnly ? file.digest + QByteArrayLiteral(" settle") : file.digest;
    if (QPointer<Trial> earlier = running().value(runKey)) {
        ChildRun::Outcome outcome = ChildRun::Outcome::Cancelled;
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
        return verdictOf(outcome, reason, name);
    }

    // The child reads a private copy of exactly the bytes the window read,
    // under the file's own name.
    std::unique_ptr<QTemporaryDir> folder;
    QString copy = givenCopy;
    if (copy.isEmpty()) {
        folder = checkFolder();
        copy = folder->filePath(QFileInfo(file.path).fileName());
        QSaveFile out(copy);
        if (!folder->isValid() || !out.open(QIODevice::WriteOnly)
            || out.write(file.bytes) != file.bytes.size() || !out.commit()) {
            closeProgress();
            return verdictOf(ChildRun::Outcome::Fault,
                             QStringLiteral("there is no room for a copy of it in the temporary "
                                            "folder"),
                             name);
        }
    }

    Trial run(copy, file.kind, options);
    run.done.append([&loop] { loop.quit(); });
    if (progress)
        cancelling = QObject::connect(progress, &QProgressDialog::canceled, &run,
                                      [&run] { run.cancel(); });
    running().insert(runKey, &run);
    if (run.outcome() == ChildRun::Outcome::Running)
        loop.exec();
    // The loop ends with the run unless the program is quitting.
    if (run.outcome() == ChildRun::Outcome::Running)
        run.cancel();
    running().remove(runKey);
    closeProgress();

    const Verdict verdict = verdictOf(run.outcome(), run.reason(), name);
    // A preparation alone that ends well says nothing of the rest of the
    // check; one that refuses, what the file's own bytes did.
    if (options.useCache && run.lasting() && !(options.settleOnly && verdict.accepted))
        TrialCache::store(file.digest, TrialCache::Entry {verdict.accepted, run.reason()});
    return verdict;
}

} // namespace

Verdict tryFile(const SharedFile &file, const Options &options)
{
    return judge(file, QString(), options);
}

CheckedCopy tryShared(const QString &path, Kind kind, const Options &options)
{
    CheckedCopy checked;
    const QFileInfo info(path);
    const QString name = QStringLiteral("\"%1\"").arg(info.fileName());
    // A template its check could not hold is refused by its size, as the
    // file's doing, unless it is the program's own or was judged before:
    // known by a digest taken a piece at a time (or remembered for the file
    // as it stands, reading nothing), the refusal kept for that content.
    const qint64 bound = options.largestTemplateBytes;
    if (options.runTrials && kind == Kind::Template && info.isFile() && info.size() > bound) {
        SharedFile known;
        if (!waitForWorker<SharedFile>(
                [path, kind] {
                    SharedFile digested = digestRemembered(path, kind);
                    storeRememberedDigests();
                    return digested;
                },
                &known, QStringLiteral("Reading %1").arg(name))) {
            checked.verdict = Verdict {false, QString(), false, true, true};
            return checked;
        }
        const Standing standing = FileTrial::standing(known, &checked.verdict.reason);
        if (standing == Standing::Refused)
            return checked;
        const bool own = options.shippedUntried
            && (standing == Standing::Shipped || standing == Standing::Own);
        if (!own && standing != Standing::Accepted) {
            const QString reason = QStringLiteral("it is larger than %1 MB, more than its check "
                                                  "can read within the memory the program may "
                                                  "take.")
                                       .arg(bound >> 20);
            if (known.isValid() && options.useCache)
                TrialCache::store(known.digest, TrialCache::Entry {false, reason});
            checked.verdict.reason = name + QStringLiteral(": ") + reason;
            return checked;
        }
    }
    // Where every file is taken as it is (the check's own child), the file
    // itself is what is read, on the caller's thread as the window would.
    if (!options.runTrials) {
        checked.file = digestShared(path, kind);
        checked.file.size = info.size();
        checked.file.modified = info.lastModified();
        checked.verdict = judge(checked.file, path, options);
        checked.copy = path;
        if (!checked.file.isValid())
            checked.verdict = Verdict {false, QStringLiteral("%1 could not be read.").arg(name),
                                       false, true, false};
        return checked;
    }
    auto folder = std::shared_ptr<QTemporaryDir>(checkFolder());
    const QString copy = folder->filePath(info.fileName());
    struct Copied
    {
        SharedFile file;
        QString error;
    };
    const auto copying = [path, kind, copy] {
        Copied made;
        made.file = copyShared(path, kind, copy, &made.error);
        return made;
    };
    Copied copied;
    if (!folder->isValid()) {
        copied.error = faultReason(name,
                                   QStringLiteral("there is no room for a copy of it in the "
                                                  "temporary folder"));
    } else if (info.size() <= ReadHereBytes) {
        copied = copying();
    } else if (!waitForWorker<Copied>(copying, &copied, QStringLiteral("Reading %1").arg(name))) {
        checked.verdict.unchecked = true;
        checked.verdict.cancelled = true;
        return checked;
    }
    // Nothing was learnt of the content: it is read again when next used.
    if (!copied.file.isValid()) {
        checked.verdict.reason = copied.error;
        checked.verdict.unchecked = true;
        return checked;
    }
    checked.file = copied.file;
    checked.verdict = judge(checked.file, copy, options);
    checked.copy = copy;
    checked.folder = std::move(folder);
    return checked;
}

} // namespace FileTrial
