#include "filetrial/processorwait.h"

#include <QtTest>

#include <sched.h>
#include <unistd.h>

// Whether the watched work waited little for a processor while an action ran,
// from the kernel's counters: a stop is kept as the file's doing only where
// it did in every stretch up to the stop.
namespace {

// Where the load beside the work runs: other (niced) programs on its
// processors, the program's own threads, other programs outside its
// affinity, the hypervisor, the control group's quota (held back by others
// in the group), a quota of one processor that the work and that many loops
// in its group share.
enum class Beside { Others, Own, Outside, Steal, Throttled, Quota };
// The load beside all along, or only while the work's bursts run, or only
// between them.
enum class Phase { Steady, With, Between };
// The first of the work's threads is a page's: of the work process all
// along; of a process born after the action began; of one from before it,
// handed the work at pageMs, which waited 0.6 s before the action began; a
// thread born mid-action in a process from before.
enum class Page { Work, Born, Handed, HandedAfterWait, BornInOld };
// A thread of the work runnable at the stop whose wait the kernel has not
// added yet, and one asleep.
enum class Last { Counted, Waiting, Asleep };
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
    Phase phase = Phase::Steady;
    Page page = Page::Work;
    int pageMs = 0;
    // The load beside only before this (0: all along).
    int besideMs = 0;
    Last last = Last::Counted;
    // Readings this often.
    int lookMs = 100;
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
    double worked = 0, besides = 0, throttled = 0, group = 0;
    qint64 stalled = 0;
    QVector<FileTrial::WaitReading> taken;
    // The last step the thread waiting at the stop ran at.
    const int lastRun = (w.stopMs - w.burstMs) / 10;
    for (int step = 0; step <= w.stopMs / 10; ++step) {
        const bool burst = step > lastRun;
        const bool high = !w.bursts || step % 25 <= 10;
        const int wanting = high ? w.threads : 1;
        const bool loaded = w.phase == Phase::Steady || (w.phase == Phase::With) == high;
        const bool early = w.besideMs == 0 || step * 10 <= w.besideMs;
        const double load = burst ? w.cpus : loaded && early ? w.beside : 0;
        double each = StepNs
            * std::min(1.0,
                       std::max(0.0, w.cpus - (w.where == Beside::Outside ? 0 : load)) / wanting);
        if (w.where == Beside::Quota) {
            // The quota's processor shared evenly, the rest of the time held
            // back.
            each = StepNs / std::max(1.0, wanting + w.beside);
            throttled += step > 0 ? (wanting + w.beside) * (StepNs - each) : 0;
            group += step > 0 ? (wanting + w.beside) * each : 0;
        }
        for (int thread = 0; thread < wanting && step > 0; ++thread) {
            if (w.last != Last::Counted && thread == 0 && step > lastRun)
                continue;
            run[thread] += each;
            wait[thread] += StepNs - each;
        }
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
        const bool handed = w.page == Page::Handed || w.page == Page::HandedAfterWait;
        const double before = w.page == Page::HandedAfterWait ? 6e8 : 0;
        for (int thread = 0; thread < w.threads; ++thread) {
            const bool page = thread == 0 && w.page != Page::Work;
            // The page's process lists it from pageMs on, as the work's;
            // the one from before is read as the action begins.
            if (page && step * 10 < w.pageMs && !(handed && step == 0))
                continue;
            const bool asleep = (w.last == Last::Asleep && thread == 0 && step > lastRun)
                || thread >= (!w.bursts || step % 25 <= 10 ? w.threads : 1);
            reading.threads.append({100 + thread,
                                    number(run[thread] + (page ? before : 0)) + ' '
                                        + number(wait[thread] + (page ? before : 0)) + ' '
                                        + number(run[thread] / 1e6 + 7) + '\n',
                                    page && w.page == Page::Born, page ? 98 : 99,
                                    !page || step * 10 >= w.pageMs, asleep ? 'S' : 'R'});
        }
        if (w.page == Page::Born ? step * 10 >= w.pageMs : w.page != Page::Work)
            reading.program.append({98, 0, w.page == Page::Born});
        const bool own = w.where == Beside::Own;
        reading.program.append({99, qint64(worked + (own ? besides : 0)), false});
        const bool quota = w.where == Beside::Quota;
        // cpuN user nice system idle iowait irq softirq steal guest guest_nice
        const auto ticks = [&w, number, ticksPerNs](Beside where, double ns, int cpus) {
            return number(w.where == where ? ns * ticksPerNs / cpus : 0) + ' ';
        };
        for (int cpu = 0; cpu < w.cpus + 2; ++cpu)
            reading.processorTimes += "cpu" + QByteArray::number(cpu) + ' '
                + (cpu < w.cpus
                       ? number((worked + (own || quota ? besides : 0)) * ticksPerNs / w.cpus) + ' '
                           + ticks(Beside::Others, besides, w.cpus) + "0 100 0 0 0 "
                           + ticks(Beside::Steal, besides, w.cpus)
                       : "0 " + ticks(Beside::Outside, besides, 2) + "0 100 0 0 0 0 ")
                + "0 0\n";
        reading.groupStat = "nr_periods 9\nthrottled_usec "
            + ticks(Beside::Throttled, besides / 1000 / ticksPerNs, 1) + "\n";
        if (quota)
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
    void look_data();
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

    const auto page = [](Page page, double beside, int pageMs) {
        Work w {3, 1, beside};
        w.page = page;
        w.pageMs = pageMs;
        w.besideMs = pageMs;
        return w;
    };
    QTest::newRow("a 1-CPU quota spent by the work alone") << Work {4, 4, 0, Beside::Quota} << true;
    QTest::newRow("control: three loops in its group share the quota")
        << Work {4, 4, 3, Beside::Quota} << false;
    Work burstsBeside {4, 12, 1.2, Beside::Others, true};
    burstsBeside.lookMs = 20;
    QTest::newRow("bursts of its own beside one loop on 4 CPUs") << burstsBeside << true;
    burstsBeside.beside = 3.5;
    QTest::newRow("control: the same beside nearly 4 loops") << burstsBeside << false;
    Work outOfPhase {3, 6, 2, Beside::Others, true};
    outOfPhase.phase = Phase::Between;
    outOfPhase.lookMs = 20;
    QTest::newRow("bursty threads out of phase with the work's bursts") << outOfPhase << true;
    outOfPhase.phase = Phase::With;
    QTest::newRow("control: the same in phase") << outOfPhase << false;
    QTest::newRow("a page process born mid-action, waiting since")
        << page(Page::Born, 2.8, 300) << false;
    QTest::newRow("control: born mid-action, quiet") << page(Page::Born, 0, 300) << true;
    QTest::newRow("a page process from before, handed the work mid-action, waiting since the start")
        << page(Page::Handed, 2.8, 300) << false;
    QTest::newRow("control: its wait before the action")
        << page(Page::HandedAfterWait, 0, 300) << true;
    QTest::newRow("a thread born mid-action in a process from before, waiting since")
        << page(Page::BornInOld, 2.8, 300) << false;
    QTest::newRow("control: born mid-action in a process from before, quiet")
        << page(Page::BornInOld, 0, 300) << true;
    Work waiting {3, 1, 0, Beside::Others, false, 100};
    waiting.last = Last::Waiting;
    QTest::newRow("a wait in progress at the stop") << waiting << false;
    waiting.last = Last::Asleep;
    QTest::newRow("control: asleep at the stop") << waiting << true;
}

void TestProcessorWait::waited()
{
    QFETCH(Work, work);
    QFETCH(bool, little);
    QCOMPARE(FileTrial::ProcessorWait::waitedLittle(readings(work)), little);
}

void TestProcessorWait::look_data()
{
    QTest::addColumn<int>("walkMs");
    QTest::addColumn<double>("others");
    QTest::addColumn<bool>("little");
    QTest::newRow("a look whose walk takes long") << 400 << 0.2 << true;
    QTest::newRow("control: the same beside others on half its time") << 400 << 0.5 << false;
}

// The work's one thread shares its processor with other programs, which
// take that share of it once the fourth look's long walk is over, up to the
// stop a look later: the counters tell the moment they were read at.
void TestProcessorWait::look()
{
    QFETCH(int, walkMs);
    QFETCH(double, others);
    QFETCH(bool, little);
    // On one processor, so that the time it could have run is the span's.
    cpu_set_t all;
    cpu_set_t one;
    QVERIFY(sched_getaffinity(0, sizeof(all), &all) == 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&one) == 0; ++cpu) {
        if (CPU_ISSET(cpu, &all))
            CPU_SET(cpu, &one);
    }
    QVERIFY(sched_setaffinity(0, sizeof(one), &one) == 0);
    auto now = std::make_shared<qint64>(0);
    auto walk = std::make_shared<qint64>(0);
    const QString thread = QStringLiteral("/proc/%1/task/%1/").arg(getpid());
    const long processors = sysconf(_SC_NPROCESSORS_CONF);
    FileTrial::ProcessorWait::setSource([=](const QString &path) {
        const auto number = [](double value) {
            return QByteArray::number(qint64(value));
        };
        if (path == QLatin1String("/proc/self/schedstat")) {
            *now += *walk;
            return QByteArray("1 0 1\n");
        }
        const double waited = std::max<qint64>(0, *now - 700000000) * others;
        if (path == thread + QLatin1String("schedstat"))
            return number(*now - waited) + ' ' + number(waited) + ' ' + number(*now / 1e6) + '\n';
        if (path == thread + QLatin1String("stat"))
            return QByteArray("1 (work) R 1\n");
        QByteArray text;
        const QByteArray ticks = number(waited * sysconf(_SC_CLK_TCK) / 1e9);
        for (long cpu = 0; path == QLatin1String("/proc/stat") && cpu < processors; ++cpu)
            text += "cpu" + QByteArray::number(qint64(cpu)) + " 0 " + ticks + " 0 0 0 0 0 0 0 0\n";
        return text;
    });
    FileTrial::ProcessorWait wait;
    for (int look = 0; look <= 4; ++look) {
        *walk = look == 3 ? qint64(walkMs) * 1000000 : 0;
        wait.add(FileTrial::ProcessorWait::read(
            {{getpid(), {false, FileTrial::ProcessorWait::Doing::MainThread, 0}}},
            [now] { return *now; },
            look == 0 ? FileTrial::ProcessorWait::Look::First
                      : FileTrial::ProcessorWait::Look::Full));
        *now += 100000000;
    }
    wait.end();
    sched_setaffinity(0, sizeof(all), &all);
    QCOMPARE(wait.waitedLittle(), little);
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
