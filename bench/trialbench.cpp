#include "trialbench.h"

#include "busyloops.h"

#include "base/apppaths.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "tests/app/sharedfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Action
{
    QString caption;
    double charge = 0;
    double wall = 0;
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
    options.actionEnded = [&tried](const QString &caption, double charge, double wall) {
        tried.actions.append({caption, charge, wall});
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

// How far a charge is from what it should be, in per cent.
double offBy(double charge, double expected)
{
    return expected > 0 ? 100 * (charge - expected) / expected : 0;
}

// Each action's charge and wall-clock time; beside busy loops also the
// charge of the same action on the quiet machine. Then how many actions are
// charged off: on the quiet machine by more than a tenth of their wall-clock
// time, beside the loops by more than 15 % of their quiet charge. Actions of
// a few sampling periods cannot be told that closely and are not counted.
void printRow(const QString &name, const Tried &tried, const Tried *quiet = nullptr)
{
    std::printf("%-60s %9.1f ms  %s\n", qPrintable(name), tried.ms,
                qPrintable(outcome(tried.verdict)));
    if (!tried.verdict.accepted)
        std::printf("    %s\n", qPrintable(tried.verdict.reason));
    constexpr double SettledSeconds = 0.25;
    int counted = 0, off = 0;
    double charged = 0, wall = 0;
    for (int i = 0; i < tried.actions.size(); ++i) {
        const Action &action = tried.actions.at(i);
        const Action *before
            = quiet && i < quiet->actions.size() && quiet->actions.at(i).caption == action.caption
            ? &quiet->actions.at(i)
            : nullptr;
        QString line = QStringLiteral("%1: %2 s charged, %3 s of wall-clock time")
                           .arg(action.caption)
                           .arg(action.charge, 0, 'f', 2)
                           .arg(action.wall, 0, 'f', 2);
        if (before)
            line += QStringLiteral("; quiet %1 s charged (%2 %)")
                        .arg(before->charge, 0, 'f', 2)
                        .arg(offBy(action.charge, before->charge), 0, 'f', 0);
        std::printf("    %s\n", qPrintable(line));
        charged += action.charge;
        wall += action.wall;
        const double expected = quiet ? (before ? before->charge : 0) : action.wall;
        if (expected >= SettledSeconds) {
            ++counted;
            if (qAbs(offBy(action.charge, expected)) > (quiet ? 15 : 10))
                ++off;
        }
    }
    if (!tried.actions.isEmpty())
        std::printf("    all actions: %.2f s charged, %.2f s of wall-clock time; %d of %d "
                    "actions of %.2f s or more charged off by more than %d %%\n",
                    charged, wall, off, counted, SettledSeconds, quiet ? 15 : 10);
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

} // namespace

void benchTrials(const std::function<bool(const QString &)> &wanted)
{
    QTemporaryDir folder;
    const QString shipped = getResourcesPath() + QStringLiteral("images/templates");
    for (const QFileInfo &file : QDir(shipped).entryInfoList({QStringLiteral("*.lnr")}))
        benchFile(QStringLiteral("trial template ") + file.completeBaseName(), file.filePath(),
                  FileTrial::Kind::Template, false, wanted);

    // The files users make are tried once more beside busy loops: their
    // verdicts and charges must not change with the load.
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
