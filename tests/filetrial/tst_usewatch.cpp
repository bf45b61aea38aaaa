#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "filetrial/usewatch.h"
#include "processwork.h"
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
// the action's charge or memory passes its limit, work this process does
// counts too, and what the user is told and what is kept follow whose file
// drove the work.
namespace {

// A process standing in for a page's render process.
pid_t startWorker(const char *mode)
{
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

bool running(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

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
    void initTestCase() { QDir(TrialCache::folder()).removeRecursively(); }

    void stops_data();
    void stops();
    void workInThisProcess();
    void lateProcessEndedAtOnce();
    void chargedElsewhere();
    void lasting_data();
    void lasting();
    void messages_data();
    void messages();
};

// Each worker far from the limit that decides it.
void TestUseWatch::stops_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("reason");
    QTest::newRow("time") << QByteArray("spin")
                          << "printing the readings to PDF took longer than 0.3 seconds";
    QTest::newRow("memory") << QByteArray("grow")
                            << "printing the readings to PDF took more than 128 MB of memory";
    QTest::newRow("within its limits") << QByteArray("sleep") << QString();
}

void TestUseWatch::stops()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, reason);
    const pid_t worker = startWorker(mode.constData());
    FileTrial::UseWatch watch(QStringLiteral("printing the readings to PDF"), 0.3,
                              qint64(128) << 20);
    QSignalSpy stopped(&watch, &FileTrial::UseWatch::stopped);
    watch.addProcess(worker);
    if (reason.isEmpty()) {
        // A sleeping worker costs nothing: the action ends on its own.
        QTest::qWait(300);
        watch.finish();
        QVERIFY(!watch.isStopped());
        QVERIFY(watch.reason().isEmpty());
        QVERIFY(running(worker));
        endWorker(worker);
        return;
    }
    QVERIFY(stopped.wait(TestEnvironment::WaitMs));
    QCOMPARE(stopped.count(), 1);
    QVERIFY(watch.isStopped() && watch.isFinished());
    QCOMPARE(watch.reason(), reason);
    QVERIFY(ProcessWork::ends(worker));
    // Stopped at its limit: the charge went no further than a sample past it.
    if (mode == "spin")
        QVERIFY2(watch.charge() < 0.3 + 1, qPrintable(QString::number(watch.charge())));
}

// The program's own threads count against the same limit; the stop is told
// once the window's thread is free to hear it.
void TestUseWatch::workInThisProcess()
{
    FileTrial::UseWatch watch(QStringLiteral("calculating the readings"), 0.2);
    QSignalSpy stopped(&watch, &FileTrial::UseWatch::stopped);
    ProcessWork::burn(1.0);
    QVERIFY(watch.isStopped());
    QVERIFY(stopped.isEmpty());
    QVERIFY(stopped.wait(TestEnvironment::WaitMs));
    QCOMPARE(watch.reason(),
             QStringLiteral("calculating the readings took longer than 0.2 seconds"));
}

// A render process that starts after the stop belongs to the stopped work.
void TestUseWatch::lateProcessEndedAtOnce()
{
    FileTrial::UseWatch watch(QStringLiteral("calculating the readings"), 0.1);
    ProcessWork::burn(0.5);
    QVERIFY(TestEnvironment::waitUntil([&watch] { return watch.isStopped(); }));
    const pid_t worker = startWorker("sleep");
    watch.addProcess(worker);
    QVERIFY(ProcessWork::ends(worker));
}

// One action, two watches: what a child already charged (the chart of the
// PDF) counts against the same limit as what follows (its printing).
void TestUseWatch::chargedElsewhere()
{
    FileTrial::UseWatch watch(QStringLiteral("printing the readings to PDF"), 1.0);
    watch.addCharge(0.9);
    QCOMPARE(watch.charge(), 0.9);
    QVERIFY(!watch.isStopped());
    ProcessWork::burn(0.5);
    QVERIFY(TestEnvironment::waitUntil([&watch] { return watch.isStopped(); }));
    QCOMPARE(watch.reason(),
             QStringLiteral("printing the readings to PDF took longer than 1 second"));
}

void TestUseWatch::lasting_data()
{
    QTest::addColumn<double>("charge");
    QTest::addColumn<double>("wall");
    QTest::addColumn<bool>("lasts");
    QTest::newRow("a core of its own") << 3.1 << 3.5 << true;
    QTest::newRow("waited for cores") << 3.1 << 9.0 << false;
    QTest::newRow("twice the limit however long") << 6.0 << 60.0 << true;
}

void TestUseWatch::lasting()
{
    QFETCH(double, charge);
    QFETCH(double, wall);
    QFETCH(bool, lasts);
    QCOMPARE(FileTrial::overLimitLasts(charge, 3, wall), lasts);
}

void TestUseWatch::messages_data()
{
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("kept");
    QTest::newRow("shared") << "shared"
                            << " The choice before is used instead." << true;
    QTest::newRow("the user's own") << "own"
                                    << " The layout before is used for now; shorten this one's "
                                       "texts in the Report Manager to use it."
                                    << false;
    QTest::newRow("no file") << "none" << QString() << false;
}

void TestUseWatch::messages()
{
    QFETCH(QString, standing);
    QFETCH(QString, tail);
    QFETCH(bool, kept);
    const QByteArray bytes = "layout " + standing.toUtf8();
    FileTrial::SharedFile file;
    if (standing != QLatin1String("none"))
        file = FileTrial::fromBytes(QStringLiteral("/somewhere/Heavy.zqnr"),
                                    FileTrial::Kind::Layout, bytes);
    if (standing == QLatin1String("own"))
        FileTrial::recordOwn(FileTrial::Kind::Layout, bytes);
    const QString reason = QStringLiteral("calculating the readings took longer than 3 seconds");
    const QString message = FileTrial::stopMessage(file, reason);
    if (file.isValid()) {
        QVERIFY2(message.startsWith(QStringLiteral("\"Heavy.zqnr\": ") + reason
                                    + QStringLiteral(", and was stopped.") + tail),
                 qPrintable(message));
    } else {
        QCOMPARE(message,
                 QStringLiteral("Calculating the readings took longer than 3 seconds, and was "
                                "stopped."));
    }
    TrialCache::Entry entry;
    QCOMPARE(file.isValid() && TrialCache::find(file.digest, &entry), kept);
    if (kept) {
        QCOMPARE(entry.reason, reason);
        QCOMPARE(FileTrial::standing(file), FileTrial::Standing::Refused);
    }
}

QTEST_GUILESS_MAIN(TestUseWatch)
#include "tst_usewatch.moc"
