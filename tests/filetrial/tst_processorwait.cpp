#include "filetrial/processorwait.h"

#include <QtTest>

#include <unistd.h>

// Whether the watched work waited little for a processor while an action ran,
// from the kernel's counters: a stop is kept as the file's doing only where
// it did in every stretch up to the stop.
namespace {

// The processors the work may use, its threads (each wanting one all along),
// the processors' worth other work takes, for how long before the stop other
// work takes them all, and whether only a pressure file tells. Read every
// tenth of a second and at the stop.
struct Work
{
    int cpus = 3;
    int threads = 1;
    double others = 0;
    int burstMs = 0;
    int stopMs = 1050;
    bool pressure = false;
};

QVector<FileTrial::WaitReading> readings(const Work &w)
{
    constexpr qint64 StepNs = 10000000;
    double run = 0;
    double wait = 0;
    qint64 stalled = 0;
    QVector<FileTrial::WaitReading> taken;
    for (int step = 0; step <= w.stopMs / 10; ++step) {
        if (step > 0) {
            const bool burst = step > (w.stopMs - w.burstMs) / 10;
            const double free = burst ? 0 : std::max(0.0, w.cpus - w.others);
            const double each = StepNs * std::min(1.0, free / w.threads);
            run += each;
            wait += StepNs - each;
            stalled += each < StepNs ? StepNs / 1000 : 0;
        }
        if (step % 10 != 0 && step != w.stopMs / 10)
            continue;
        FileTrial::WaitReading reading;
        reading.nowNs = step * StepNs;
        reading.cpus = w.cpus;
        if (w.pressure) {
            reading.counted = FileTrial::WaitReading::Counted::Pressure;
            reading.pressure
                = "some avg10=1.00 avg60=0.50 avg300=0.10 total=" + QByteArray::number(stalled)
                + "\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n";
        }
        for (int thread = 0; thread < w.threads && !w.pressure; ++thread)
            reading.threads.append(
                {100 + thread,
                 QByteArray::number(qint64(run)) + ' ' + QByteArray::number(qint64(wait)) + " 7\n",
                 false});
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
    QTest::newRow("a burst of waiting just before the stop") << Work {3, 1, 0, 100} << false;
    QTest::newRow("a burst in the last 50 ms, judged with the stretch before")
        << Work {3, 1, 0, 30, 930} << true;
    QTest::newRow("pressure only: waited") << Work {3, 1, 2.9, 0, 1050, true} << false;
    QTest::newRow("control: pressure only, little") << Work {3, 1, 1.5, 0, 1050, true} << true;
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
    taken = readings(Work {3, 1, 0, 0, 1050, true});
    taken[4].counted = FileTrial::WaitReading::Counted::Nothing;
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle(taken));
}

// The kernel's own counters read; a stop with no time measured before it
// keeps nothing.
void TestProcessorWait::theKernelsOwn()
{
    const FileTrial::WaitReading now = FileTrial::ProcessorWait::read({{getpid(), false}}, 1);
    QVERIFY(now.cpus > 0);
    if (now.counted == FileTrial::WaitReading::Counted::Threads)
        QVERIFY(!now.threads.isEmpty());
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle({now, now}));
    QVERIFY(!FileTrial::ProcessorWait::waitedLittle({}));
}

QTEST_GUILESS_MAIN(TestProcessorWait)
#include "tst_processorwait.moc"
