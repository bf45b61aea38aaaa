/*
 * Tests a watch that ends the processes handed to it once an action's wait, or the memory of this
 * process's tree, passes its limit. Forked children stand in for render processes that sleep, spin
 * or grow, and SimulatedLoad makes the machine look quiet or busy. stops checks the reason each
 * case gives, that stopped is emitted once, and whether the worker survives. Two more tests cover
 * a process added after the stop and a watch deleted before its limit. messages checks the text
 * built from a file's standing and whether the trial cache keeps the stop.
 */
#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "filetrial/usewatch.h"
#include "processwork.h"
#include "simulatedload.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Work watched where it is done: processes handed to a watch are ended when
// the action's wait or the memory of this process's tree passes its limit,
// whatever the processes do meanwhile; what the user is told and what is kept
// follow whose file drove the work and whether the machine had a core to
// spare.
namespace {

// A process standing in for a page's render process.
pid_t startWorker(const char *mode)
{
    // The parent gets the child's pid, or -1 if fork fails, and returns at once. Only the child
    // (0) goes on to the mode's work. Any mode other than "spin" or "grow", such as "sleep", waits
    // in pause(), and the loop pauses again after any signal that does not end it.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (qstrcmp(mode, "spin") == 0)
        ProcessWork::spinForever();
    if (qstrcmp(mode, "grow") == 0)
        ProcessWork::growForever();
    for (;;)
        pause();
}

// False when /proc has no entry for the pid, as after it is reaped, or when its state field, just
// after the parenthesised name, is Z. A killed but unreaped child therefore already counts as not
// running.
bool running(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

// waitpid blocks until the killed child is reaped, so it leaves no zombie behind.
void endWorker(pid_t pid)
{
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

class TestUseWatch : public QObject
{
    Q_OBJECT

private slots:
    // Clears the cache folder so that the kept check in messages sees only entries this run
    // writes.
    void initTestCase() { QDir(TrialCache::folder()).removeRecursively(); }

    void stops_data();
    void stops();
    void lateProcessEndedAtOnce();
    void deletedWatchStopsNothing();
    void messages_data();
    void messages();
};

// A renderer that waits on others costs the user as much as one that
// computes: the wait is what is bounded.
void TestUseWatch::stops_data()
{
    // In handling, "" gives the worker to watch and "other" to a second watch. "removed" adds and
    // then removes it, "window" makes this process hold 160 MB, and "paused" pauses watch. An
    // empty reason means watch must not stop.
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<double>("limit");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QString>("reason");
    const QString late
        = QStringLiteral("printing the readings to PDF took longer than 0.3 seconds");
    QTest::newRow("blocked renderer, quiet machine")
        << QByteArray("sleep") << 0.3 << true << "" << late;
    QTest::newRow("busy renderer, quiet machine")
        << QByteArray("spin") << 0.3 << true << "" << late;
    QTest::newRow("blocked renderer, busy machine")
        << QByteArray("sleep") << 0.3 << false << ""
        << "printing the readings to PDF could not be finished now because the computer is busy";
    // The limit of 600 seconds leaves only the memory limit to stop the growing worker, on its own
    // watch of 128 MB.
    QTest::newRow("memory") << QByteArray("grow") << 600.0 << true << ""
                            << "printing the readings to PDF took more than 128 MB of memory";
    const QString notItsOwn = QStringLiteral("printing the readings to PDF could not be finished "
                                             "now because the program as a whole took more "
                                             "than 128 MB of memory");
    // The worker only sleeps, but this process's 160 MB vector takes the tree past 128 MB, so the
    // program as a whole is blamed.
    QTest::newRow("memory the window took")
        << QByteArray("sleep") << 600.0 << true << "window" << notItsOwn;
    QTest::newRow("memory another action's renderer took")
        << QByteArray("grow") << 600.0 << true << "other" << notItsOwn;
    QTest::newRow("renderer gone over to another action")
        << QByteArray("sleep") << 0.3 << true << "removed" << late;
    // Expects no stop, although 0.3 s passes well within the 800 ms wait below.
    QTest::newRow("paused past its limit")
        << QByteArray("sleep") << 0.3 << true << "paused" << QString();
    QTest::newRow("control: finished within its limit")
        << QByteArray("spin") << 600.0 << true << "" << QString();
}

void TestUseWatch::stops()
{
    QFETCH(QByteArray, mode);
    QFETCH(double, limit);
    QFETCH(bool, quiet);
    QFETCH(QString, handling);
    QFETCH(QString, reason);
    const QString notItsOwn = QStringLiteral("printing the readings to PDF could not be finished "
                                             "now because the program as a whole took more "
                                             "than 128 MB of memory");
    // Held for the whole row; quiet false makes the machine look busy to the watch.
    const SimulatedLoad load(quiet);
    const pid_t worker = startWorker(mode.constData());
    // The limit is in seconds; the memory limit is 128 << 20 = 134,217,728 bytes.
    FileTrial::UseWatch watch(QStringLiteral("printing the readings to PDF"), limit,
                              qint64(128) << 20);
    QSignalSpy stopped(&watch, &FileTrial::UseWatch::stopped);
    // At 600 s and 4 GB this watch does not stop in these rows, but a worker it holds still adds
    // to the tree's memory that watch sees.
    FileTrial::UseWatch other(QStringLiteral("calculating the readings"), 600, qint64(4) << 30);
    (handling == QLatin1String("other") ? other : watch).addProcess(worker);
    if (handling == QLatin1String("removed"))
        watch.removeProcess(worker);
    // 160 << 20 = 167,772,160 bytes, filled with 1 so its pages are written and count as memory in
    // use.
    std::vector<char> window;
    if (handling == QLatin1String("window"))
        window.assign(size_t(160) << 20, 1);
    if (handling == QLatin1String("paused"))
        watch.setPaused(true);
    // Rows expecting no stop wait 800 ms, past the paused row's 0.3 s, and then finish. The watch
    // must then be neither stopped nor signalled, and the worker must still run.
    if (reason.isEmpty()) {
        QTest::qWait(800);
        watch.finish();
        QVERIFY(!watch.isStopped());
        QVERIFY(watch.reason().isEmpty());
        QVERIFY(stopped.isEmpty());
        QVERIFY(running(worker));
        endWorker(worker);
        return;
    }
    QVERIFY(stopped.wait(TestEnvironment::WaitMs));
    QCOMPARE(stopped.count(), 1);
    QVERIFY(watch.isStopped() && watch.isFinished());
    QCOMPARE(watch.reason(), reason);
    // The watch reports a busy machine when the load is simulated busy, or when the memory was the
    // program's as a whole rather than the worker's own.
    QCOMPARE(watch.machineWasBusy(), !quiet || reason == notItsOwn);
    // A worker that is not under this watch, whether removed or held by other, must outlive its
    // stop.
    if (handling == QLatin1String("removed") || handling == QLatin1String("other")) {
        QVERIFY(running(worker));
        endWorker(worker);
        return;
    }
    // Ended before the stop is told: the next action starts without it.
    QVERIFY(!running(worker));
    QVERIFY(ProcessWork::ends(worker));
}

// A render process that starts after the stop belongs to the stopped work.
void TestUseWatch::lateProcessEndedAtOnce()
{
    // 0.1 s limit and no memory limit given; the watch is waited on until it stops before any
    // process is added.
    FileTrial::UseWatch watch(QStringLiteral("calculating the readings"), 0.1);
    QVERIFY(TestEnvironment::waitUntil([&watch] { return watch.isStopped(); }));
    const pid_t worker = startWorker("sleep");
    // Added to a watch that has already stopped.
    watch.addProcess(worker);
    QVERIFY(ProcessWork::ends(worker));
}

// A watch deleted while it waits (its action dropped with its window) ends
// nothing later, and tells nothing.
void TestUseWatch::deletedWatchStopsNothing()
{
    const pid_t worker = startWorker("sleep");
    auto *watch = new FileTrial::UseWatch(QStringLiteral("calculating the readings"), 0.2);
    watch->addProcess(worker);
    // Deleted before its 0.2 s limit. The 700 ms wait below goes past that limit, so anything
    // still due then would have ended the worker.
    delete watch;
    QTest::qWait(700);
    QVERIFY(running(worker));
    endWorker(worker);
}

void TestUseWatch::messages_data()
{
    // standing is "shared", "own" or "none". tail is the text expected after "and was stopped.",
    // and kept says whether the trial cache holds an entry afterwards.
    QTest::addColumn<QString>("standing");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("kept");
    QTest::newRow("shared") << "shared" << false << " The choice before is used instead." << true;
    QTest::newRow("shared, busy machine")
        << "shared" << true
        << " The choice before is used for now; the file is checked again when it is chosen "
           "next."
        << false;
    QTest::newRow("the user's own") << "own" << false
                                    << " The layout before is used for now; shorten this one's "
                                       "texts in the Report Manager to use it."
                                    << false;
    QTest::newRow("no file") << "none" << false << QString() << false;
}

void TestUseWatch::messages()
{
    QFETCH(QString, standing);
    QFETCH(bool, busy);
    QFETCH(QString, tail);
    QFETCH(bool, kept);
    // Each row's bytes differ, such as "layout shared busy" against "layout shared", so no row
    // finds an entry another row left in the cache.
    const QByteArray bytes = "layout " + standing.toUtf8() + (busy ? " busy" : "");
    FileTrial::SharedFile file;
    if (standing != QLatin1String("none"))
        file = FileTrial::fromBytes(QStringLiteral("/somewhere/Heavy.zqnr"),
                                    FileTrial::Kind::Layout, bytes);
    // Recorded as the user's own, so isWatched below must be false for it.
    if (standing == QLatin1String("own"))
        FileTrial::recordOwn(FileTrial::Kind::Layout, bytes);
    QCOMPARE(FileTrial::isWatched(file), standing == QLatin1String("shared"));
    const QString reason = QStringLiteral("calculating the readings took longer than 3 seconds");
    const QString message = FileTrial::stopMessage(file, reason, busy);
    // With no file the message has no name and no tail; the reason alone is given, with a capital
    // first letter.
    if (file.isValid()) {
        QCOMPARE(message,
                 QStringLiteral("\"Heavy.zqnr\": ") + reason + QStringLiteral(", and was stopped.")
                     + tail);
    } else {
        QCOMPARE(message,
                 QStringLiteral("Calculating the readings took longer than 3 seconds, and was "
                                "stopped."));
    }
    TrialCache::Entry entry;
    // Only the shared row on a quiet machine keeps the stop. There the entry holds the reason and
    // the file stands refused; a busy machine's stop is not kept against the file.
    QCOMPARE(file.isValid() && TrialCache::find(file.digest, &entry), kept);
    if (kept) {
        QCOMPARE(entry.reason, reason);
        QCOMPARE(FileTrial::standing(file), FileTrial::Standing::Refused);
    }
}

QTEST_GUILESS_MAIN(TestUseWatch)
#include "tst_usewatch.moc"
