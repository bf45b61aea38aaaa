#include "trialbench.h"

#include "busyloops.h"

#include "base/apppaths.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "filetrial/trialprotocol.h"
#include "tests/app/sharedfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Action
{
    QString caption;
    double wall = 0;
    bool stopped = false;
};

struct Tried
{
    FileTrial::Verdict verdict;
    double ms = 0;
    QVector<Action> actions;
};

Tried tryOnce(const QString &path, FileTrial::Kind kind, bool cached)
{
    Tried tried;
    FileTrial::Options options = FileTrial::defaultOptions();
    options.shippedUntried = false;
    options.useCache = cached;
    options.actionEnded = [&tried](const QString &caption, double wall, bool stopped) {
        tried.actions.append({caption, wall, stopped});
    };
    QElapsedTimer timer;
    timer.start();
    tried.verdict = FileTrial::tryFile(FileTrial::readShared(path, kind), options);
    tried.ms = timer.nsecsElapsed() / 1e6;
    return tried;
}

QString outcome(const FileTrial::Verdict &verdict)
{
    if (verdict.accepted)
        return QStringLiteral("accepted");
    return verdict.unchecked ? QStringLiteral("not checked now") : QStringLiteral("refused");
}

// The whole check's wall time and verdict; the longest actions, each with
// its wait against its limit, and for a stop the moment it came against the
// limit + 1 s it must come by. All of them beside those of the quiet run
// when given.
void printRow(const QString &name, const Tried &tried, const Tried *quiet = nullptr)
{
    std::printf("%-60s %9.1f ms  %s", qPrintable(name), tried.ms,
                qPrintable(outcome(tried.verdict)));
    if (quiet)
        std::printf("  (quiet: %.1f ms, %s)", quiet->ms, qPrintable(outcome(quiet->verdict)));
    std::printf("\n");
    if (!tried.verdict.accepted)
        std::printf("    %s\n", qPrintable(tried.verdict.reason));
    double wall = 0;
    double longest = 0;
    const Action *slowest = nullptr;
    for (const Action &action : tried.actions) {
        wall += action.wall;
        if (action.stopped) {
            std::printf("    stopped after %.2f s: %s\n", action.wall, qPrintable(action.caption));
        } else if (action.wall > longest) {
            longest = action.wall;
            slowest = &action;
        }
    }
    if (slowest)
        std::printf("    longest action that ended: %.3f s, %s\n", slowest->wall,
                    qPrintable(slowest->caption));
    if (!tried.actions.isEmpty())
        std::printf("    %d actions, %.2f s of wall time in them, %.2f s around them\n",
                    int(tried.actions.size()), wall, tried.ms / 1000 - wall);
    std::fflush(stdout);
}

// Tried afresh, then from the kept verdict, and when busyToo afresh once
// more beside eight busy loops, where its verdict must not change.
void benchFile(const QString &name, const QString &path, FileTrial::Kind kind, bool busyToo,
               const std::function<bool(const QString &)> &wanted)
{
    if (!wanted(name))
        return;
    QDir(TrialCache::folder()).removeRecursively();
    const Tried quiet = tryOnce(path, kind, true);
    printRow(name, quiet);
    printRow(name + QStringLiteral(", kept verdict"), tryOnce(path, kind, true));
    if (!busyToo)
        return;
    Tried busy;
    {
        const BusyLoops loops;
        busy = tryOnce(path, kind, false);
    }
    printRow(name + QStringLiteral(", beside 8 busy loops"), busy, &quiet);
    // A check the load left undecided keeps nothing; another verdict would
    // be the load's.
    if (!busy.verdict.unchecked && outcome(busy.verdict) != outcome(quiet.verdict))
        std::printf("    THE VERDICT CHANGED WITH THE LOAD\n");
}

// Each action's limit beside the moment a stand-in that never ends it is
// stopped, with the stop's bound: the limit + 1 s. Where the stand-in's
// spinning waits little for a processor, the stop is kept as a refusal;
// beside work that keeps it waiting, nothing is kept.
void benchStops(const std::function<bool(const QString &)> &wanted)
{
    const QString name = QStringLiteral("trial stops of each action");
    if (!wanted(name))
        return;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Stopped.lnr"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("stopped") < 0)
        return;
    file.close();
    std::printf("%s\n", qPrintable(name));
    const QHash<QString, double> limits = FileTrial::defaultLimits();
    for (auto limit = limits.cbegin(); limit != limits.cend(); ++limit) {
        FileTrial::Options options = FileTrial::defaultOptions();
        options.useCache = false;
        // The action's own limit stops it, not the whole check's.
        options.wholeSeconds = 60;
        options.program = QCoreApplication::applicationFilePath();
        options.arguments = QStringList {QStringLiteral("--trial-spin"), limit.key()};
        double stoppedAfter = -1;
        options.actionEnded = [&stoppedAfter](const QString &, double wall, bool stopped) {
            if (stopped)
                stoppedAfter = wall;
        };
        QElapsedTimer timer;
        timer.start();
        const FileTrial::Verdict verdict
            = FileTrial::tryFile(FileTrial::readShared(path, FileTrial::Kind::Template), options);
        std::printf("    %-12s limit %5.2f s, stopped after %5.2f s (by %5.2f s), %s\n",
                    qPrintable(limit.key()), limit.value(), stoppedAfter, limit.value() + 1,
                    qPrintable(outcome(verdict)));
    }
    std::fflush(stdout);
}

} // namespace

void trialSpinChild(const QString &action)
{
    const QByteArray id = action.toLatin1();
    TrialProtocol::beginAction(id.constData(), QStringLiteral("spinning"));
    volatile unsigned long long n = 0;
    for (;;)
        ++n;
}

void benchTrials(const std::function<bool(const QString &)> &wanted)
{
    benchStops(wanted);
    QTemporaryDir folder;
    const QString shipped = getResourcesPath() + QStringLiteral("images/templates");
    for (const QFileInfo &file : QDir(shipped).entryInfoList({QStringLiteral("*.lnr")}))
        benchFile(QStringLiteral("trial template ") + file.completeBaseName(), file.filePath(),
                  FileTrial::Kind::Template, false, wanted);

    // The files users make are tried once more beside busy loops: their
    // verdicts must not change with the load.
    const auto benchShared = [&](const QVector<SharedFiles::File> &files, FileTrial::Kind kind,
                                 const char *kindName, const char *suffix) {
        for (const SharedFiles::File &file : files) {
            const QString name = QStringLiteral("trial %1 %2").arg(kindName, file.name);
            // The files to be refused are the trial tests' own; here the
            // files users make, with the program's limits.
            if (!file.accepted || !wanted(name))
                continue;
            const QString path = folder.filePath(QStringLiteral("Shared") + suffix);
            if (!file.write(path)) {
                std::printf("%-60s not written\n", qPrintable(name));
                continue;
            }
            benchFile(name, path, kind, true, wanted);
        }
    };
    benchShared(SharedFiles::layouts(), FileTrial::Kind::Layout, "layout", ".zqnr");
    benchShared(SharedFiles::templates(), FileTrial::Kind::Template, "template", ".lnr");
}
