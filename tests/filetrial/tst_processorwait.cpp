#include "filetrial/processorwait.h"

#include <QtTest>

#include <unistd.h>

// Whether the watched work waited little for a processor while an action ran,
// from the kernel's counters: a stop is kept as the file's doing only where
// it did in every stretch up to the stop.
namespace {

// Where the load beside the work runs: other (niced) programs on its
// processors, the program's own threads, other programs outside its
// affinity, the hypervisor, the control group's quota (held back by others
// in the group), one processor's quota shared by the work and as many loops.
enum class Beside { Others, Own, Outside, Steal, Throttled, Quota };
// The load beside only during the work's bursts, or between them; the first
// thread a page's from edgeMs on (the load only before), its process born
// since the action began or from before; or runnable but not run for the last
// burstMs (the kernel telling since when, or not), or asleep; or the waits
// told every 50 ms, as the threads run again.
enum class Edge { None, With, Between, Born, BornInOld, Waiting, WaitStart, Asleep, Late };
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
    int lookMs = 100;
    Edge edge = Edge::None;
    int edgeMs = 0;
};

QVector<FileTrial::WaitReading> readings(const Work &w)
{
    const auto number = [](double value) {
        return QByteArray::number(qint64(value));
    };
    constexpr qint64 StepNs = 10000000;
    const double ticksPerNs = double(sysconf(_SC_CLK_TCK)) / 1e9;
    QVector<double> run(w.threads), wait(w.threads), told(w.threads);
    // The work's processor time, the load's beside it, the pressure's stalls.
    double worked = 0, besides = 0, throttled = 0, group = 0;
    qint64 stalled = 0;
    QVector<FileTrial::WaitReading> taken;
    const bool page = w.edge == Edge::Born || w.edge == Edge::BornInOld;
    for (int step = 0; step <= w.stopMs / 10; ++step) {
        const bool burst = step > (w.stopMs - w.burstMs) / 10;
        const bool high = !w.bursts || step % 25 <= 10;
        const int wanting = high ? w.threads : 1;
        const bool loaded = (w.edge == Edge::With ? high : w.edge != Edge::Between || !high)
            && (!page || step * 10 <= w.edgeMs);
        const double load = burst ? w.cpus : loaded ? w.beside : 0;
        double each = StepNs
            * std::min(1.0,
                       std::max(0.0, w.cpus - (w.where == Beside::Outside ? 0 : load)) / wanting);
        if (w.where == Beside::Quota) {
            each = StepNs / std::max(1.0, wanting + w.beside);
            throttled += step > 0 ? (wanting + w.beside) * (StepNs - each) : 0;
            group += step > 0 ? (wanting + w.beside) * each : 0;
        }
        for (int thread = burst && w.edge >= Edge::Waiting; thread < wanting && step > 0;
             ++thread) {
            run[thread] += each;
            wait[thread] += StepNs - each;
        }
        if (w.edge != Edge::Late || step % 5 == 0)
            told = wait;
        worked += step > 0 ? each * wanting : 0;
        besides += step > 0 ? (w.where == Beside::Quota ? each * w.beside : StepNs * load) : 0;
        stalled += step > 0 && each < StepNs ? StepNs / 1000 : 0;
        if (step % (w.lookMs / 10) != 0 && step != w.stopMs / 10)
            continue;
        const QByteArray pressure = "some avg10=1.00 avg60=0.50 avg300=0.10 total="
            + QByteArray::number(stalled) + "\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n";
        if (w.counters == Counters::Zeros) {
            FileTrial::ProcessorWait::setSource([pressure](const QString &path) {
                return path.endsWith(QLatin1String("schedstat")) ? QByteArray("0 0 0\n") : pressure;
            });
            taken << FileTrial::ProcessorWait::read({{getpid(), {}}},
                                                    [step] { return step * StepNs; });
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
        const qint64 since = burst ? (step - (w.stopMs - w.burstMs) / 10) * StepNs : 0;
        for (int thread = 0; thread < w.threads; ++thread) {
            const bool first = thread == 0 && page;
            const bool asleep = thread >= wanting || (w.edge == Edge::Asleep && burst);
            if (!first || step * 10 >= w.edgeMs)
                reading.threads.append({100 + thread,
                                        number(run[thread]) + ' ' + number(told[thread]) + ' '
                                            + number(run[thread] / 1e6) + '\n',
                                        first && w.edge == Edge::Born, first ? 98 : 99, true,
                                        asleep ? 'S' : 'R',
                                        w.edge == Edge::WaitStart ? since : -1});
        }
        if (w.edge == Edge::BornInOld || (w.edge == Edge::Born && step * 10 >= w.edgeMs))
            reading.program.append({98, 0, w.edge == Edge::Born});
        const bool own = w.where == Beside::Own;
        reading.program.append({99, qint64(worked + (own ? besides : 0)), false});
        // cpuN user nice system idle iowait irq softirq steal guest guest_nice
        const auto ticks = [&w, number, ticksPerNs](Beside where, double ns, int cpus) {
            return number(w.where == where ? ns * ticksPerNs / cpus : 0) + ' ';
        };
        for (int cpu = 0; cpu < w.cpus + 2; ++cpu)
            reading.processorTimes += "cpu" + QByteArray::number(cpu) + ' '
                + (cpu < w.cpus ? number((worked + (own || w.where == Beside::Quota ? besides : 0))
                                         * ticksPerNs / w.cpus)
                           + ' ' + ticks(Beside::Others, besides, w.cpus) + "0 100 0 0 0 "
                           + ticks(Beside::Steal, besides, w.cpus)
                                : "0 " + ticks(Beside::Outside, besides, 2) + "0 100 0 0 0 0 ")
                + "0 0\n";
        reading.groupStat = "nr_periods 9\nthrottled_usec "
            + ticks(Beside::Throttled, besides / 1000 / ticksPerNs, 1) + "\n";
        if (w.where == Beside::Quota)
            reading.groupStat = "usage_usec " + number(group / 1000) + "\nthrottled_usec "
                + number(throttled / 1000) + "\n";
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
    void look();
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
    QTest::newRow("a 1-CPU quota spent by the work alone") << Work {4, 4, 0, Beside::Quota} << true;
    QTest::newRow("control: shared with 3 loops") << Work {4, 4, 3, Beside::Quota} << false;
    constexpr Beside O = Beside::Others;
    constexpr Counters T = Counters::Threads;
    QTest::newRow("bursts of its own beside one loop on 4 CPUs")
        << Work {4, 12, 1.2, O, true, 0, 1050, T, 20} << true;
    QTest::newRow("control: 3.5 loops") << Work {4, 12, 3.5, O, true, 0, 1050, T, 20} << false;
    QTest::newRow("bursty threads out of phase with the work's bursts")
        << Work {3, 6, 2, O, true, 0, 1050, T, 20, Edge::Between} << true;
    QTest::newRow("control: with") << Work {3, 6, 2, O, true, 0, 1050, T, 20, Edge::With} << false;
    for (const Edge edge : {Edge::Born, Edge::BornInOld}) {
        const char *name = edge == Edge::Born ? "a page process born mid-action"
                                              : "a thread born mid-action in a process from before";
        QTest::addRow("%s, waiting since", name)
            << Work {3, 1, 2.8, O, false, 0, 1050, T, 100, edge, 300} << false;
        QTest::addRow("control: %s, quiet", name)
            << Work {3, 1, 0, O, false, 0, 1050, T, 100, edge, 300} << true;
    }
    QTest::newRow("a wait in progress at the stop")
        << Work {3, 1, 0, O, false, 100, 1050, T, 100, Edge::Waiting} << false;
    QTest::newRow("a wait in progress at the stop, since the kernel's start")
        << Work {3, 1, 0, O, false, 40, 1050, T, 100, Edge::WaitStart} << false;
    QTest::newRow("waits told as the threads run again, beside 2 loops")
        << Work {4, 12, 2, O, false, 0, 1050, T, 20, Edge::Late} << false;
    QTest::newRow("control: told late, no loops")
        << Work {4, 12, 0, O, false, 0, 1050, T, 20, Edge::Late} << true;
    QTest::newRow("control: asleep at the stop")
        << Work {3, 1, 0, O, false, 100, 1050, T, 100, Edge::Asleep} << true;
}

void TestProcessorWait::waited()
{
    QFETCH(Work, work);
    QFETCH(bool, little);
    QCOMPARE(FileTrial::ProcessorWait::waitedLittle(readings(work)), little);
}

// Others take a fifth (half) of the work's time after the fourth look's walk
// of 400 ms, up to the stop a look later: the file's (not).
void TestProcessorWait::look()
{
    for (const double others : {0.2, 0.5}) {
        auto now = std::make_shared<qint64>(0);
        FileTrial::ProcessorWait::setSource([=](const QString &path) {
            const qint64 waited = std::max<qint64>(0, *now - 700000000) * others;
            if (path == QLatin1String("/proc/self/schedstat")) {
                *now += *now == 300000000 ? 400000000 : 0;
                return QByteArray("1 0 1\n");
            }
            QByteArray text = path.endsWith(QLatin1String("stat")) ? "1 (work) R 1\n" : "";
            if (path.endsWith(QLatin1String("schedstat")))
                text = QByteArray::number(*now - waited) + ' ' + QByteArray::number(waited) + ' '
                    + QByteArray::number(*now / 1000000) + '\n';
            for (long cpu = 0; path == QLatin1String("/proc/stat") && cpu < CPU_SETSIZE; ++cpu)
                text += "cpu" + QByteArray::number(qint64(cpu)) + " 0 "
                    + QByteArray::number(waited * sysconf(_SC_CLK_TCK) / 1000000000)
                    + " 0 0 0 0 0 0 0 0\n";
            return text;
        });
        FileTrial::ProcessorWait wait;
        for (int look = 0; look <= 4; ++look, *now += 100000000)
            wait.add(FileTrial::ProcessorWait::read(
                {{getpid(), {false, FileTrial::ProcessorWait::Doing::MainThread, 0}}},
                [now] { return *now; },
                look ? FileTrial::ProcessorWait::Look::Full
                     : FileTrial::ProcessorWait::Look::First));
        wait.end();
        QCOMPARE(wait.waitedLittle(), others < 0.25);
    }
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
    const FileTrial::WaitReading now
        = FileTrial::ProcessorWait::read({{getpid(), {}}}, [] { return qint64(1); });
    QVERIFY(!now.processors.isEmpty());
    if (now.counted == FileTrial::WaitReading::Counted::Threads)
        QVERIFY(!now.threads.isEmpty() && !now.processorTimes.isEmpty());
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle({now, now}));
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle({}));
}

QTEST_GUILESS_MAIN(TestProcessorWait)
#include "tst_processorwait.moc"
