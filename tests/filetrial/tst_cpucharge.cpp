#include "filetrial/cpucharge.h"

#include <QtTest>

// The charge of a tree's work from snapshots of its threads: the time its
// user would wait on a quiet machine, whatever else the machine does.
class TestCpuCharge : public QObject
{
    Q_OBJECT

private slots:
    void charge_data();
    void charge();
};

namespace {

// "<clock> pid:tid=run/wait,tid=run;pid:..." in milliseconds, a thread's wait
// absent where the kernel gives none, and each process's own time the sum of
// its threads' unless given as "pid+ms:".
ProcessTree::Snapshot parse(const QString &text)
{
    ProcessTree::Snapshot snapshot;
    snapshot.clockNs = text.section(QLatin1Char(' '), 0, 0).toLongLong() * 1000000;
    const QString processes = text.section(QLatin1Char(' '), 1);
    for (const QString &process : processes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString head = process.section(QLatin1Char(':'), 0, 0);
        const pid_t pid = pid_t(head.section(QLatin1Char('+'), 0, 0).toInt());
        ProcessTree::Snapshot::Process &entry = snapshot.processes[pid];
        qint64 sum = 0;
        for (const QString &thread :
             process.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const pid_t tid = pid_t(thread.section(QLatin1Char('='), 0, 0).toInt());
            const QString times = thread.section(QLatin1Char('='), 1);
            const qint64 ns = times.section(QLatin1Char('/'), 0, 0).toLongLong() * 1000000;
            entry.threadNs.insert(tid, ns);
            if (times.contains(QLatin1Char('/')))
                entry.threadWaitNs.insert(
                    tid, times.section(QLatin1Char('/'), 1).toLongLong() * 1000000);
            sum += ns;
        }
        entry.ownNs = head.contains(QLatin1Char('+'))
            ? head.section(QLatin1Char('+'), 1).toLongLong() * 1000000
            : sum;
    }
    return snapshot;
}

} // namespace

void TestCpuCharge::charge_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<QStringList>("snapshots");
    QTest::addColumn<int>("chargedMs");

    QTest::newRow("one thread on its core")
        << 8 << QStringList {"0 1:1=100/0", "1000 1:1=1100/0"} << 1000;
    QTest::newRow("its waits for a core are taken off")
        << 8 << QStringList {"0 1:1=0/0", "1000 1:1=700/300"} << 700;
    QTest::newRow("a pipeline's waits add up")
        << 8 << QStringList {"0 1:1=0/0,2=0/0;2:5=0/0", "1000 1:1=300/100,2=200/50;2:5=300/50"}
        << 800;
    QTest::newRow("waits at the same time take off no more than the busiest was off its core")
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
    QTest::newRow("a wait told late is taken off the intervals after")
        << 8 << QStringList {"0 1:1=0/0", "100 1:1=10/0", "200 1:1=20/150", "300 1:1=30/150"}
        << 150;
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
    QTest::newRow("nothing before the first snapshot") << 8 << QStringList {"0 1:1=5000/20"} << 0;
}

void TestCpuCharge::charge()
{
    QFETCH(int, cores);
    QFETCH(QStringList, snapshots);
    QFETCH(int, chargedMs);
    CpuCharge charge(cores);
    double total = 0;
    for (const QString &snapshot : qAsConst(snapshots))
        total += charge.advance(parse(snapshot));
    QCOMPARE(qRound(total * 1000), chargedMs);
}

QTEST_APPLESS_MAIN(TestCpuCharge)
#include "tst_cpucharge.moc"
