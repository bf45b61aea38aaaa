#include "filetrial/processorwait.h"

#include <QtTest>

#include <unistd.h>

// Whether the watched work waited little for a processor while an action ran,
// from the kernel's counters: a stop is kept as the file's doing only where
// it did in every stretch up to the stop.
namespace {

// Where the load beside the work runs: other (niced) programs on its
// processors, the program's own threads, other programs outside its
// affinity, the hypervisor, the control group's quota.
enum class Beside { Others, Own, Outside, Steal, Throttled };
// Who counts: each thread and processor, the pressure file, or the pressure
// file beside schedstat files of zeros.
enum class Counters { Threads, Pressure, Zeros };

// The processors the work may use, its threads (each wanting one all along,
// or all of them in the first 100 ms of each quarter second and one the
// rest: bursts), the processors' worth the load beside takes, for how long
// before the stop other work takes them all, and who counts. Two processors
// outside the affinity. Read every tenth of a second and at the stop.
struct Work
{
    int cpus = 3;
    int threads = 1;
    double beside = 0;
    Beside where = Beside::Others;
    bool bursts = false;
    int burstMs = 0;
    int stopMs = 1050;
    Counters counters = Counters::Threads;
};

QVector<FileTrial::WaitReading> readings(const Work &w)
{
    const auto number = [](double value) {
        return QByteArray::number(qint64(value));
    };
    constexpr qint64 StepNs = 10000000;
    const double ticksPerNs = double(sysconf(_SC_CLK_TCK)) / 1e9;
    QVector<double> run(w.threads), wait(w.threads);
    // The work's processor time, the load's beside it, the pressure's stalls.
    double worked = 0, besides = 0;
    qint64 stalled = 0;
    QVector<FileTrial::WaitReading> taken;
    for (int step = 0; step <= w.stopMs / 10; ++step) {
        const bool burst = step > (w.stopMs - w.burstMs) / 10;
        const int wanting = w.bursts && step % 25 > 10 ? 1 : w.threads;
        const double load = burst ? w.cpus : w.beside;
        const double each = StepNs
            * std::min(1.0,
                       std::max(0.0, w.cpus - (w.where == Beside::Outside ? 0 : load)) / wanting);
        for (int thread = 0; thread < wanting && step > 0; ++thread) {
            run[thread] += each;
            wait[thread] += StepNs - each;
        }
        worked += step > 0 ? each * wanting : 0;
        besides += step > 0 ? StepNs * load : 0;
        stalled += step > 0 && each < StepNs ? StepNs / 1000 : 0;
        if (step % 10 != 0 && step != w.stopMs / 10)
            continue;
        const QByteArray pressure = "some avg10=1.00 avg60=0.50 avg300=0.10 total="
            + QByteArray::number(stalled) + "\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n";
        if (w.counters == Counters::Zeros) {
            FileTrial::ProcessorWait::setSource([pressure](const QString &path) {
                return path.endsWith(QLatin1String("schedstat")) ? QByteArray("0 0 0\n") : pressure;
            });
            taken << FileTrial::ProcessorWait::read({{getpid(), {}}}, step * StepNs);
            FileTrial::ProcessorWait::setSource({});
            continue;
        }
        FileTrial::WaitReading reading;
        reading.nowNs = step * StepNs;
        for (int cpu = 0; cpu < w.cpus; ++cpu)
            reading.processors << cpu;
        reading.counted = w.counters == Counters::Pressure
            ? FileTrial::WaitReading::Counted::Pressure
            : FileTrial::WaitReading::Counted::Threads;
        reading.pressure = pressure;
        for (int thread = 0; thread < w.threads; ++thread)
            reading.threads.append(
                {100 + thread, number(run[thread]) + ' ' + number(wait[thread]) + " 7\n", false});
        const bool own = w.where == Beside::Own;
        reading.program.append({99, qint64(worked + (own ? besides : 0)), false});
        // cpuN user nice system idle iowait irq softirq steal guest guest_nice
        const auto ticks = [&w, number, ticksPerNs](Beside where, double ns, int cpus) {
            return number(w.where == where ? ns * ticksPerNs / cpus : 0) + ' ';
        };
        for (int cpu = 0; cpu < w.cpus + 2; ++cpu)
            reading.processorTimes += "cpu" + QByteArray::number(cpu) + ' '
                + (cpu < w.cpus ? number((worked + (own ? besides : 0)) * ticksPerNs / w.cpus) + ' '
                           + ticks(Beside::Others, besides, w.cpus) + "0 100 0 0 0 "
                           + ticks(Beside::Steal, besides, w.cpus)
                                : "0 " + ticks(Beside::Outside, besides, 2) + "0 100 0 0 0 0 ")
                + "0 0\n";
        reading.groupStat = "nr_periods 9\nthrottled_usec "
            + ticks(Beside::Throttled, besides / 1000 / ticksPerNs, 1) + "\n";
        taken << reading;
    }
    return taken;
}

} // namespace

Q_DECLARE_METATYPE(Work)

class TestProcessorWait : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { FileTrial::ProcessorWait::setSource({}); }
    void waited_data();
    void waited();
    void unreadable();
    void theKernelsOwn();
};

void TestProcessorWait::waited_data()
{
    QTest::addColumn<Work>("work");
    QTest::addColumn<bool>("little");
    QTest::newRow("control: other work on half its processors") << Work {3, 1, 1.5} << true;
    QTest::newRow("a quota that others in its group take half of") << Work {8, 1, 7.5} << false;
    QTest::newRow("one processor, a fifth of it waited for") << Work {1, 1, 0.2} << true;
    QTest::newRow("one processor, three tenths of it waited for") << Work {1, 1, 0.3} << false;
    QTest::newRow("its own threads outnumber its processors") << Work {8, 20, 0} << true;
    QTest::newRow("the same threads beside other work on three processors")
        << Work {8, 20, 3} << false;
    QTest::newRow("a burst of waiting just before the stop")
        << Work {3, 1, 0, Beside::Others, false, 100} << false;
    QTest::newRow("a burst in the last 50 ms, judged with the stretch before")
        << Work {3, 1, 0, Beside::Others, false, 30, 930} << true;
    QTest::newRow("the work's own bursts, the processors idle between")
        << Work {3, 6, 0, Beside::Others, true} << true;
    QTest::newRow("control: the same bursts beside other work on one processor")
        << Work {3, 6, 1, Beside::Others, true} << false;
    QTest::newRow("its own threads contend evenly on two processors") << Work {2, 3} << true;
    QTest::newRow("control: the same beside other work on one of them") << Work {2, 3, 1} << false;
    QTest::newRow("others ran only outside its processors")
        << Work {3, 4, 2, Beside::Outside} << true;
    QTest::newRow("control: inside them") << Work {3, 4, 2} << false;
    QTest::newRow("the program's own threads beside the work")
        << Work {3, 2, 2, Beside::Own} << true;
    QTest::newRow("control: other programs on its processors") << Work {3, 2, 2} << false;
    QTest::newRow("steal") << Work {3, 1, 2.5, Beside::Steal} << false;
    QTest::newRow("control: a little steal") << Work {3, 1, 1, Beside::Steal} << true;
    QTest::newRow("throttled") << Work {3, 1, 2.5, Beside::Throttled} << false;
    QTest::newRow("control: a little throttled") << Work {3, 1, 1, Beside::Throttled} << true;
    QTest::newRow("pressure only: waited")
        << Work {3, 1, 2.9, Beside::Others, false, 0, 1050, Counters::Pressure} << false;
    QTest::newRow("control: pressure only, little")
        << Work {3, 1, 1.5, Beside::Others, false, 0, 1050, Counters::Pressure} << true;
    QTest::newRow("schedstat of zeros: the pressure waited")
        << Work {3, 1, 2.9, Beside::Others, false, 0, 1050, Counters::Zeros} << false;
    QTest::newRow("control: schedstat of zeros, the pressure little")
        << Work {3, 1, 1.5, Beside::Others, false, 0, 1050, Counters::Zeros} << true;
}

void TestProcessorWait::waited()
{
    QFETCH(Work, work);
    QFETCH(bool, little);
    QCOMPARE(FileTrial::ProcessorWait::waitedLittle(readings(work)), little);
}

// Counters that cannot be read, or whose clock goes back, leave nothing to
// keep; a thread that ends or starts meanwhile does not.
void TestProcessorWait::unreadable()
{
    QVector<FileTrial::WaitReading> taken = readings(Work {3, 2});
    taken[5].threads.removeLast();
    taken[6].threads[1].id = 300;
    QVERIFY(FileTrial::ProcessorWait::waitedLittle(taken));
    QVector<FileTrial::WaitReading> back = taken;
    std::swap(back[3], back[4]);
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle(back));
    taken[7].threads[0].schedstat = "twelve";
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle(taken));
    taken = readings(Work {3, 1, 0, Beside::Others, false, 0, 1050, Counters::Pressure});
    taken[4].counted = FileTrial::WaitReading::Counted::Nothing;
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle(taken));
}

// The kernel's own counters read; a stop with no time measured before it
// keeps nothing.
void TestProcessorWait::theKernelsOwn()
{
    const FileTrial::WaitReading now = FileTrial::ProcessorWait::read({{getpid(), {}}}, 1);
    QVERIFY(!now.processors.isEmpty());
    if (now.counted == FileTrial::WaitReading::Counted::Threads)
        QVERIFY(!now.threads.isEmpty() && !now.processorTimes.isEmpty());
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle({now, now}));
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle({}));
}

QTEST_GUILESS_MAIN(TestProcessorWait)
#include "tst_processorwait.moc"
