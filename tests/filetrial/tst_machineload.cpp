#include "filetrial/machineload.h"

#include <QtTest>

// Whether other work left the watched work its share of the processors the
// program may use, from the kernel's counters: a stop is kept as the file's
// doing only where it did in every stretch up to the stop.
namespace {

using Cpus = QVector<int>;

// A machine of eight processors, tick by tick until the stop.
struct Machine
{
    Cpus allowed;
    // Processors that other work keeps busy, at normal or idle priority.
    Cpus others;
    Cpus niced;
    // How many of its processors the watched work keeps busy.
    int ownCpus = 0;
    // The group's quota in cores (0: none) and what others there take of it.
    double quota = 0;
    double groupOthers = 0;
    // Other work on every processor of the program for the last ticks.
    int burst = 0;
    int stop = 105;
};

QVector<FileTrial::LoadReading> readings(const Machine &m)
{
    QVector<qint64> working(8), nice(8), idle(8);
    qint64 own = 0;
    double group = 0;
    QVector<FileTrial::LoadReading> taken;
    for (int tick = 0; tick <= m.stop; ++tick) {
        if (tick > 0) {
            int ownLeft = m.ownCpus;
            for (int cpu = 0; cpu < 8; ++cpu) {
                const bool burst = tick > m.stop - m.burst && m.allowed.contains(cpu);
                if (burst || m.others.contains(cpu)) {
                    ++working[cpu];
                } else if (ownLeft > 0 && m.allowed.contains(cpu)) {
                    --ownLeft;
                    ++working[cpu];
                    ++own;
                    group += 1;
                } else {
                    ++(m.niced.contains(cpu) ? nice : idle)[cpu];
                }
            }
            group += m.groupOthers;
        }
        if (tick % 10 != 0 && tick != m.stop)
            continue;
        FileTrial::LoadReading reading;
        reading.kernel.cpus = m.allowed;
        reading.kernel.stat = "cpu  1 2 3 4 5 6 7 8\n";
        for (int cpu = 0; cpu < 8; ++cpu)
            reading.kernel.stat += QStringLiteral("cpu%1 %2 %3 0 %4 0 0 0 0 0 0\n")
                                       .arg(cpu)
                                       .arg(working[cpu])
                                       .arg(nice[cpu])
                                       .arg(idle[cpu])
                                       .toLatin1();
        if (m.quota > 0) {
            reading.kernel.cpuMax = QByteArray::number(qint64(m.quota * 100000)) + " 100000";
            reading.kernel.cpuStat
                = "usage_usec " + QByteArray::number(qint64(group * 10000)) + "\nnr_throttled 0\n";
        }
        reading.ownTicks = own;
        taken << reading;
    }
    return taken;
}

} // namespace

Q_DECLARE_METATYPE(Machine)

class TestMachineLoad : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { FileTrial::MachineLoad::setSource({}); }
    void spare_data();
    void spare();
    void unreadable();
    void theKernelsOwn();
};

void TestMachineLoad::spare_data()
{
    QTest::addColumn<Machine>("machine");
    QTest::addColumn<bool>("spare");
    const Cpus three {0, 1, 2};
    const Cpus all {0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("pinned beside other work on its processors")
        << Machine {three, three, {}, 0} << false;
    QTest::newRow("control: pinned, other work on the processors it may not use")
        << Machine {three, {3, 4, 5, 6, 7}, {}, 1} << true;
    QTest::newRow("a quota that others in its group take up")
        << Machine {all, {}, {}, 1, 2, 1.8} << false;
    QTest::newRow("control: a quota the work fills itself")
        << Machine {all, {}, {}, 2, 2, 0} << true;
    QTest::newRow("a file that fills every processor by itself")
        << Machine {all, {}, {}, 8} << true;
    QTest::newRow("control: other work fills every processor")
        << Machine {all, all, {}, 0} << false;
    QTest::newRow("other work on more than half its processors")
        << Machine {all, {0, 1, 2, 3, 4}, {}, 3} << false;
    QTest::newRow("control: other work on less than half")
        << Machine {all, {0, 1, 2}, {}, 5} << true;
    QTest::newRow("niced work on every processor beside") << Machine {three, {}, all, 1} << true;
    QTest::newRow("control: the same work at normal priority")
        << Machine {three, all, {}, 0} << false;
    QTest::newRow("a burst of other work just before the stop")
        << Machine {three, {}, {}, 1, 0, 0, 15} << false;
    QTest::newRow("control: the same work without it") << Machine {three, {}, {}, 1} << true;
    QTest::newRow("a burst in the last twentieth of a second, judged with the stretch before")
        << Machine {three, {}, {}, 1, 0, 0, 3, 93} << true;
}

void TestMachineLoad::spare()
{
    QFETCH(Machine, machine);
    QFETCH(bool, spare);
    QCOMPARE(FileTrial::MachineLoad::hadSpareCore(readings(machine)), spare);
}

// Counters that cannot be read, or that go back, leave nothing to keep.
void TestMachineLoad::unreadable()
{
    QVector<FileTrial::LoadReading> taken = readings(Machine {{0, 1, 2}, {}, {}, 1});
    QVERIFY(FileTrial::MachineLoad::hadSpareCore(taken));
    std::swap(taken[3], taken[4]);
    QVERIFY(!FileTrial::MachineLoad::hadSpareCore(taken));
    for (FileTrial::LoadReading &reading : taken)
        reading.kernel.cpus = {9};
    QVERIFY(!FileTrial::MachineLoad::hadSpareCore(taken));
}

// The kernel's own texts read; a stop with no time measured before it keeps
// nothing.
void TestMachineLoad::theKernelsOwn()
{
    const FileTrial::LoadReading now {FileTrial::MachineLoad::read(), 0};
    QVERIFY(!now.kernel.cpus.isEmpty());
    QVERIFY(!FileTrial::MachineLoad::hadSpareCore({now, now}));
    QVERIFY(!FileTrial::MachineLoad::hadSpareCore({}));
}

QTEST_GUILESS_MAIN(TestMachineLoad)
#include "tst_machineload.moc"
