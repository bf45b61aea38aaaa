#include "filetrial/machineload.h"

#include <QtTest>

// The machine's load read from the kernel's counters: a stop is kept as the
// file's doing only where a core stood idle in every stretch of the work.
namespace {

QByteArray statLine(qint64 busy, qint64 idle)
{
    return "cpu  " + QByteArray::number(busy) + " 0 0 " + QByteArray::number(idle)
        + " 0 0 0 0 0 0\ncpu0 1 2 3 4\n";
}

} // namespace

class TestMachineLoad : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { FileTrial::MachineLoad::setSource({}); }
    void parse_data();
    void parse();
    void spare_data();
    void spare();
    void theKernelsOwn();
};

void TestMachineLoad::parse_data()
{
    QTest::addColumn<QByteArray>("stat");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("idle");
    QTest::addColumn<qint64>("total");
    QTest::newRow("a kernel's line")
        << QByteArray("cpu  10 2 3 400 5 6 7 8 9 10\n") << true << qint64(405) << qint64(441);
    QTest::newRow("an old kernel's four fields")
        << QByteArray("cpu 10 20 30 40\n") << true << qint64(40) << qint64(100);
    QTest::newRow("a core's line first")
        << QByteArray("cpu0 1 2 3 4\n") << false << qint64(0) << qint64(0);
    QTest::newRow("too few fields") << QByteArray("cpu 1 2 3\n") << false << qint64(0) << qint64(0);
    QTest::newRow("no number") << QByteArray("cpu 1 2 x 4\n") << false << qint64(0) << qint64(0);
    QTest::newRow("a negative count")
        << QByteArray("cpu 1 2 -3 4\n") << false << qint64(0) << qint64(0);
    QTest::newRow("nothing") << QByteArray() << false << qint64(0) << qint64(0);
}

void TestMachineLoad::parse()
{
    QFETCH(QByteArray, stat);
    QFETCH(bool, read);
    QFETCH(qint64, idle);
    QFETCH(qint64, total);
    qint64 idleRead = 0;
    qint64 totalRead = 0;
    QCOMPARE(FileTrial::MachineLoad::parse(stat, &idleRead, &totalRead), read);
    if (read) {
        QCOMPARE(idleRead, idle);
        QCOMPARE(totalRead, total);
    }
}

void TestMachineLoad::spare_data()
{
    // Counters the kernel gives at each sample, as (busy, idle) ticks of the
    // whole machine; the first is read as the measure starts.
    QTest::addColumn<QVector<QPair<qint64, qint64>>>("counters");
    QTest::addColumn<bool>("spare");
    const qint64 c = QThread::idealThreadCount() > 0 ? QThread::idealThreadCount() : 1;
    // A stretch is a quarter of a second of every core.
    const qint64 s = 25 * c;
    using Counters = QVector<QPair<qint64, qint64>>;
    QTest::newRow("a core idle throughout")
        << Counters {{0, 0}, {s - 25, 25}, {2 * s - 50, 50}} << true;
    QTest::newRow("half a core idle") << Counters {{0, 0}, {s - 13, 13}} << true;
    QTest::newRow("no core idle") << Counters {{0, 0}, {s, 0}, {2 * s, 0}} << false;
    QTest::newRow("busy for one stretch only")
        << Counters {{0, 0}, {s - 25, 25}, {2 * s - 25, 25}, {3 * s - 50, 50}} << false;
    QTest::newRow("a short busy moment inside a quiet stretch")
        << Counters {{0, 0}, {s / 2, 0}, {s - 25, 25}} << true;
    QTest::newRow("counters that go back") << Counters {{100, 100}, {50, 50}} << false;
    QTest::newRow("no time passed") << Counters {{0, 0}, {0, 0}} << true;
}

void TestMachineLoad::spare()
{
    using Counters = QVector<QPair<qint64, qint64>>;
    QFETCH(Counters, counters);
    QFETCH(bool, spare);
    int next = 0;
    FileTrial::MachineLoad::setSource([&] {
        const QPair<qint64, qint64> now = counters.at(qMin(next, counters.size() - 1));
        return statLine(now.first, now.second);
    });
    FileTrial::MachineLoad load;
    for (next = 1; next < counters.size(); ++next)
        load.sample();
    QCOMPARE(load.hadSpareCore(), spare);
}

// The kernel's own counters are read: measuring over an instant never finds
// a stretch, so the machine counts as having had a core to spare.
void TestMachineLoad::theKernelsOwn()
{
    FileTrial::MachineLoad load;
    load.sample();
    QVERIFY(load.hadSpareCore());
}

QTEST_GUILESS_MAIN(TestMachineLoad)
#include "tst_machineload.moc"
