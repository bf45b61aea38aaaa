#include "trialbench.h"

#include "base/apppaths.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "tests/app/sharedfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Tried
{
    FileTrial::Verdict verdict;
    double ms = 0;
    // Each action's caption, charge and wall-clock time.
    QStringList actions;
};

Tried tryOnce(const QString &path, FileTrial::Kind kind, bool cached)
{
    Tried tried;
    FileTrial::Options options = FileTrial::defaultOptions();
    options.shippedUntried = false;
    options.useCache = cached;
    options.actionEnded = [&tried](const QString &caption, double cpu, double wall) {
        tried.actions << QStringLiteral("%1: %2 s charged, %3 s of wall-clock time")
                             .arg(caption)
                             .arg(cpu, 0, 'f', 2)
                             .arg(wall, 0, 'f', 2);
    };
    QElapsedTimer timer;
    timer.start();
    tried.verdict = FileTrial::tryFile(FileTrial::readShared(path, kind), options);
    tried.ms = timer.nsecsElapsed() / 1e6;
    return tried;
}

// Eight loops on the machine's cores while a trial runs beside them.
class BusyLoops
{
public:
    BusyLoops()
    {
        for (int i = 0; i < 8; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long long n = 0;
                for (;;)
                    ++n;
            }
            if (pid > 0)
                m_pids << pid;
        }
    }
    ~BusyLoops()
    {
        for (const pid_t pid : qAsConst(m_pids)) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    QVector<pid_t> m_pids;
};

QString outcome(const FileTrial::Verdict &verdict)
{
    if (verdict.accepted)
        return QStringLiteral("accepted");
    return verdict.unchecked ? QStringLiteral("not checked now") : QStringLiteral("refused");
}

void printRow(const QString &name, const Tried &tried)
{
    std::printf("%-60s %9.1f ms  %s\n", qPrintable(name), tried.ms,
                qPrintable(outcome(tried.verdict)));
    if (!tried.verdict.accepted)
        std::printf("    %s\n", qPrintable(tried.verdict.reason));
    for (const QString &action : tried.actions)
        std::printf("    %s\n", qPrintable(action));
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
    printRow(name + QStringLiteral(", beside 8 busy loops"), busy);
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

    // The files tried once more beside busy loops: the largest of each kind
    // that users make, whose verdicts the load must not change.
    const QStringList besideLoad {
        QStringLiteral("a booklet of ten scanned pages with two photos each"),
        QStringLiteral("the default layout with eight photos")};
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
            benchFile(name, path, kind, besideLoad.contains(QLatin1String(file.name)), wanted);
        }
    };
    benchShared(SharedFiles::layouts(), FileTrial::Kind::Layout, "layout", ".zqnr");
    benchShared(SharedFiles::templates(), FileTrial::Kind::Template, "template", ".lnr");
}
