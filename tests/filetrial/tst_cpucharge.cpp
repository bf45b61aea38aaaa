/*
 * Tests CpuCharge, which turns a series of ProcessTree snapshots into seconds charged to a process
 * tree, one interval per call to advance. The table rows write snapshots in a compact text, turn
 * each into a snapshot with parse, and feed them in order to one CpuCharge, so each call builds on
 * the ones before. recordedPrint loads two recordings of the same print, one from a quiet machine
 * and one from a busy one. It prorates each sample's charge over the print's span and checks that
 * both charges come out close to the quiet wall time.
 */
#include "filetrial/cpucharge.h"
#include "testenvironment.h"

#include <QtTest>

// The charge of a tree's work from snapshots of its threads: the time its
// user would wait on a quiet machine, whatever else the machine does.
class TestCpuCharge : public QObject
{
    Q_OBJECT

private slots:
    void charge_data();
    void charge();
    void recordedPrint();
};

namespace {

// "<clock> pid:tid=run/wait,tid=run;pid:..." in milliseconds, a thread's wait
// absent where the kernel gives none, and each process's own time the sum of
// its threads' unless given as "pid+ms:".
ProcessTree::Snapshot parse(const QString &text)
{
    ProcessTree::Snapshot snapshot;
    // The clock is the text before the first space, in milliseconds, stored in nanoseconds: "1000
    // 1:1=..." gives a clockNs of 1e9.
    snapshot.clockNs = text.section(QLatin1Char(' '), 0, 0).toLongLong() * 1000000;
    const QString processes = text.section(QLatin1Char(' '), 1);
    for (const QString &process : processes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString head = process.section(QLatin1Char(':'), 0, 0);
        // The pid is the head before any '+', so "1+300" gives pid 1.
        const pid_t pid = pid_t(head.section(QLatin1Char('+'), 0, 0).toInt());
        // operator[] creates the entry, so a pid written twice in one text adds its threads to the
        // same entry.
        ProcessTree::Snapshot::Process &entry = snapshot.processes[pid];
        qint64 sum = 0;
        for (const QString &thread :
             process.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const pid_t tid = pid_t(thread.section(QLatin1Char('='), 0, 0).toInt());
            const QString times = thread.section(QLatin1Char('='), 1);
            const qint64 ns = times.section(QLatin1Char('/'), 0, 0).toLongLong() * 1000000;
            entry.threadNs.insert(tid, ns);
            // A wait is stored only when a '/' is written, so "1:1=200" leaves threadWaitNs empty,
            // as the row without waits needs.
            if (times.contains(QLatin1Char('/')))
                entry.threadWaitNs.insert(
                    tid, times.section(QLatin1Char('/'), 1).toLongLong() * 1000000);
            sum += ns;
        }
        // An explicit "+ms" overrides the threads' sum: "1+300:1=0/0" gives ownNs 300 ms while
        // every thread stays at 0.
        entry.ownNs = head.contains(QLatin1Char('+'))
            ? head.section(QLatin1Char('+'), 1).toLongLong() * 1000000
            : sum;
    }
    return snapshot;
}

// A recording of the trial's child up to its print of a reading
// (bench/chargerecorder.h gives the format).
struct Recording
{
    // The span of the "a pdf" line, turned from microseconds to nanoseconds; load requires endNs >
    // startNs.
    qint64 startNs = 0;
    qint64 endNs = 0;
    int cores = 0;
    QVector<ProcessTree::Snapshot> samples;
};

// Fails on a file it cannot open, on any unknown line, on a "p" before the first "s", and on a "t"
// with no "p" in the current sample.
bool load(const QString &path, Recording *recording)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Each thread's times so far: the file gives what they added.
    QHash<pid_t, QPair<qint64, qint64>> threads;
    // Points into the current sample's hash; it is cleared at each "s" and set again by each "p".
    ProcessTree::Snapshot::Process *process = nullptr;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        // Turns a microsecond field into nanoseconds; a missing field gives 0.
        const auto us = [&fields](int at) {
            return fields.value(at).toLongLong() * 1000;
        };
        const QByteArray kind = fields.value(0);
        if (kind == "a") {
            if (fields.value(1) == "pdf") {
                recording->startNs = us(2);
                recording->endNs = us(3);
            }
        } else if (kind == "c") {
            recording->cores = fields.value(1).toInt();
        } else if (kind == "s") {
            recording->samples.append(ProcessTree::Snapshot());
            recording->samples.last().clockNs = us(1);
            process = nullptr;
        } else if (kind == "p" && !recording->samples.isEmpty()) {
            // Threads that added nothing keep their times.
            const pid_t pid = pid_t(fields.value(1).toInt());
            const int count = recording->samples.size();
            ProcessTree::Snapshot::Process carried;
            // The current sample is last, so count - 2 is the one before: threads not listed in
            // this sample carry their earlier totals forward.
            if (count > 1)
                carried = recording->samples.at(count - 2).processes.value(pid);
            // Unlike thread times, the process's own time is written whole, not as an increment.
            carried.ownNs = us(2);
            process = &(recording->samples.last().processes[pid] = carried);
        } else if (kind == "t" && process) {
            const pid_t tid = pid_t(fields.value(1).toInt());
            // Keyed by tid across all processes; each "t" line adds its run and wait to the
            // running totals.
            QPair<qint64, qint64> &times = threads[tid];
            times.first += us(2);
            times.second += us(3);
            process->threadNs.insert(tid, times.first);
            process->threadWaitNs.insert(tid, times.second);
        } else {
            return false;
        }
    }
    // Needs at least three samples, a positive core count and a non-empty print span.
    return recording->cores > 0 && recording->samples.size() > 2
        && recording->endNs > recording->startNs;
}

// The print's charge as the watcher takes it: the samples' intervals within
// the print, and the share by time of those it began or ended in.
double printCharge(const Recording &recording)
{
    CpuCharge charge(recording.cores);
    double total = 0;
    qint64 lastNs = 0;
    for (const ProcessTree::Snapshot &sample : recording.samples) {
        // Every sample is advanced, including those outside the print, so CpuCharge's state
        // follows the whole recording.
        const double charged = charge.advance(sample);
        // The overlap of the interval [lastNs, clockNs] with the print: an interval from 100 to
        // 200 ms charged 0.1 s, with the print starting at 150 ms, adds 0.1 × 50 / 100 = 0.05 s.
        const qint64 from = std::max(lastNs, recording.startNs);
        const qint64 to = std::min(sample.clockNs, recording.endNs);
        // The clockNs > lastNs test skips a sample that repeats the previous clock, which would
        // otherwise divide by zero.
        if (to > from && sample.clockNs > lastNs)
            total += charged * double(to - from) / double(sample.clockNs - lastNs);
        lastNs = sample.clockNs;
    }
    return total;
}

} // namespace

void TestCpuCharge::charge_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<QStringList>("snapshots");
    QTest::addColumn<int>("chargedMs");

    // Single-interval rows: 1100 − 100 = 1000 ms of running gives 1000; in the next row 700 ms
    // running with 300 ms waiting gives 700.
    QTest::newRow("one thread on its core")
        << 8 << QStringList {"0 1:1=100/0", "1000 1:1=1100/0"} << 1000;
    QTest::newRow("its waits for a core are taken off")
        << 8 << QStringList {"0 1:1=0/0", "1000 1:1=700/300"} << 700;
    // Process 1 runs 300 ms in the first interval and process 2 runs 300 ms in the second, so 300
    // + 300 = 600.
    QTest::newRow("work handed on: each thread's waits are taken off")
        << 8
        << QStringList {"0 1:1=0/0;2:5=0/0", "500 1:1=300/200;2:5=0/0",
                        "1000 1:1=300/200;2:5=300/200"}
        << 600;
    QTest::newRow("a wait counts by the share in which no other thread ran")
        << 8 << QStringList {"0 1:1=0/0,2=0/0", "1000 1:1=500/100,2=200/300"} << 770;
    QTest::newRow("a wait while another thread worked throughout is not taken off")
        << 8 << QStringList {"0 1:1=0/0,2=0/0", "1000 1:1=1000/0,2=400/600"} << 1000;
    QTest::newRow("a pool's waits count as its busiest thread's")
        << 8
        << QStringList {"0 1:1=0/0,2=0/0,3=0/0,4=0/0",
                        "1000 1:1=600/400,2=600/400,3=550/450,4=600/400"}
        << 600;
    QTest::newRow("waits for its own threads on too few cores count")
        << 2
        << QStringList {"0 1:1=0/0,2=0/0,3=0/0,4=0/0",
                        "1000 1:1=500/500,2=500/500,3=500/500,4=500/500"}
        << 1000;
    QTest::newRow("only waiting for a core is not charged")
        << 8 << QStringList {"0 1:1=0/0", "1000 1:1=0/1000"} << 0;
    // These three rows give a wait only in a snapshot after the one where it happened, to test
    // which later intervals it is taken from.
    QTest::newRow("a wait told late is taken off the intervals after")
        << 8 << QStringList {"0 1:1=0/0", "100 1:1=10/0", "200 1:1=20/150", "300 1:1=30/150"}
        << 150;
    QTest::newRow("a wait told late is taken off the next interval only")
        << 8 << QStringList {"0 1:1=0/0", "100 1:1=0/200", "200 1:1=100/200", "300 1:1=150/200"}
        << 200;
    QTest::newRow("a wait told late is not taken off an interval not charged twice")
        << 8 << QStringList {"0 1:1=0/0", "100 1:1=0/0", "200 1:1=50/150"} << 50;
    QTest::newRow("a tree that works now and then is charged the gaps")
        << 8 << QStringList {"0 1:1=0/0", "1000 1:1=100/0", "2000 1:1=100/0"} << 1000;
    QTest::newRow("threads that ended while the rest slept count what they ran")
        << 4 << QStringList {"0 1+0:1=0/0", "1000 1+300:1=0/0"} << 300;
    QTest::newRow("a process started between snapshots")
        << 8 << QStringList {"0 1:1=0/0", "1000 1:1=0/0;7:7=250/750"} << 250;
    QTest::newRow("a thread started between snapshots")
        << 8 << QStringList {"0 1:1=100/0", "1000 1:1=100/0,9=400/0"} << 1000;
    QTest::newRow("without waits, wall-clock time while the tree works")
        << 8 << QStringList {"0 1:1=0", "1000 1:1=200"} << 1000;
    // A lone snapshot has no interval before it, so even 5000 ms of recorded running charges 0.
    QTest::newRow("nothing before the first snapshot") << 8 << QStringList {"0 1:1=5000/20"} << 0;
}

void TestCpuCharge::charge()
{
    QFETCH(int, cores);
    QFETCH(QStringList, snapshots);
    QFETCH(int, chargedMs);
    // A fresh CpuCharge for each row, so no state leaks between rows.
    CpuCharge charge(cores);
    double total = 0;
    for (const QString &snapshot : qAsConst(snapshots))
        total += charge.advance(parse(snapshot));
    // advance returns seconds; the total is rounded to whole milliseconds, so 0.7704 s matches
    // 770.
    QCOMPARE(qRound(total * 1000), chargedMs);
}

// The web engine printing a long reading, recorded by lumaro_bench
// --record-charge: on a quiet machine the charge is the user's wait, and
// beside eight busy loops it stays the quiet one.
void TestCpuCharge::recordedPrint()
{
    Recording quiet, busy;
    QVERIFY(load(TestEnvironment::dataPath(QStringLiteral("filetrial/pdf-quiet.txt")), &quiet));
    QVERIFY(load(TestEnvironment::dataPath(QStringLiteral("filetrial/pdf-busy.txt")), &busy));
    const double quietWall = double(quiet.endNs - quiet.startNs) / 1e9;
    const double busyWall = double(busy.endNs - busy.startNs) / 1e9;
    // The recordings are what they claim: the loops held the print back.
    QVERIFY2(busyWall > 1.5 * quietWall, qPrintable(QString::number(busyWall)));
    const double quietCharge = printCharge(quiet);
    const double busyCharge = printCharge(busy);
    const QString figures = QStringLiteral("quiet %1 s charged for %2 s, busy %3 s for %4 s")
                                .arg(quietCharge)
                                .arg(quietWall)
                                .arg(busyCharge)
                                .arg(busyWall);
    // The quiet charge must lie within 10% of the quiet wall time: 2 s allows 1.8 to 2.2 s.
    QVERIFY2(qAbs(quietCharge - quietWall) <= 0.10 * quietWall, qPrintable(figures));
    // The busy charge is compared with the quiet charge, not with its own longer wall time.
    QVERIFY2(qAbs(busyCharge - quietCharge) <= 0.15 * quietCharge, qPrintable(figures));
}

// No QApplication is created; these tests use no event loop or widgets.
QTEST_APPLESS_MAIN(TestCpuCharge)
#include "tst_cpucharge.moc"
