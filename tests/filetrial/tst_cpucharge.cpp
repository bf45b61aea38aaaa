#include "filetrial/cpucharge.h"

#include <QtTest>

// The charge of work from snapshots of a tree's threads: parallel work
// counts as long as it takes on the machine's cores, work in sequence as
// all of it.
class TestCpuCharge : public QObject
{
    Q_OBJECT

private slots:
    void charge_data();
    void charge();
};

namespace {

// "pid:tid=ms,tid=ms;pid:..." with each process's own time the sum of its
// threads' unless given as "pid+ms:".
ProcessTree::Snapshot parse(const QString &text)
{
    ProcessTree::Snapshot snapshot;
    for (const QString &process : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString head = process.section(QLatin1Char(':'), 0, 0);
        const pid_t pid = pid_t(head.section(QLatin1Char('+'), 0, 0).toInt());
        ProcessTree::Snapshot::Process &entry = snapshot.processes[pid];
        qint64 sum = 0;
        for (const QString &thread :
             process.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const qint64 ns = thread.section(QLatin1Char('='), 1).toLongLong() * 1000000;
            entry.threadNs.insert(pid_t(thread.section(QLatin1Char('='), 0, 0).toInt()), ns);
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

    QTest::newRow("one thread") << 8 << QStringList {"1:1=100", "1:1=1100"} << 1000;
    QTest::newRow("strips on every core")
        << 8 << QStringList {"1:1=0,2=0,3=0,4=0", "1:1=500,2=480,3=500,4=490"} << 500;
    QTest::newRow("more threads than cores")
        << 2 << QStringList {"1:1=0,2=0,3=0,4=0", "1:1=500,2=500,3=500,4=500"} << 1000;
    QTest::newRow("work handed on between snapshots")
        << 8 << QStringList {"1:1=0,2=0", "1:1=300,2=0", "1:1=300,2=300"} << 600;
    QTest::newRow("processes one after another")
        << 8 << QStringList {"1:1=0;2:5=0", "1:1=300;2:5=400"} << 700;
    QTest::newRow("a process started between snapshots")
        << 8 << QStringList {"1:1=0", "1:1=100;7:7=250"} << 350;
    QTest::newRow("a thread started between snapshots")
        << 8 << QStringList {"1:1=100", "1:1=100,9=400"} << 400;
    QTest::newRow("threads that ended count spread over the cores")
        << 4 << QStringList {"1+0:1=0", "1+2000:1=100"} << 500;
    QTest::newRow("nothing before the first snapshot") << 8 << QStringList {"1:1=5000"} << 0;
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
