// Each window action's wait against its stop, side by side, in one run. The
// actions run as the user runs them, a window with a person and a partner,
// the layout chosen in its list; the trial of the layouts is left out (its
// figures are the trial's benchmark's).

#include "watchbench.h"

#include "app/reportexport.h"
#include "app/updatecheck.h"
#include "app/zqnum.h"
#include "base/apppaths.h"
#include "busyloops.h"
#include "engine/numerology.h"
#include "filetrial/filetrial.h"
#include "filetrial/usewatch.h"
#include "testenvironment.h"
#include "tests/app/sharedfiles.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int GuardMs = 180000;

QStringList s_told;

void record(QWidget *, const QString &, const QString &text)
{
    s_told << text;
}

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::unique_ptr<CZQNum> makeWindow()
{
    CUpdateCheck::setAskFunction([](const QString &, const QString &) { return false; });
    auto w = std::make_unique<CZQNum>();
    // The layouts folder is read on a worker: the rows choose from its list.
    if (!QTest::qWaitFor([&] { return w->layoutFolderReady(); }, 60000))
        qWarning("The layouts folder was not read in a minute.");
    w->m_StartTimer->stop();
    w->m_UpdateCheck->setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
    w->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    w->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    w->m_PartnerFullName->setText(QStringLiteral("Clara Rose Dunmore"));
    w->m_PartnerShortName->setText(QStringLiteral("Clara Dunmore"));
    return w;
}

// One action's wait, and the watch's moment of stop when it stopped it.
struct Outcome
{
    double waitSeconds = -1;
    bool stopped = false;
    bool busy = false;
};

QString column(const Outcome &outcome, double limit)
{
    if (outcome.waitSeconds < 0)
        return QStringLiteral("did not end");
    if (!outcome.stopped)
        return QStringLiteral("wait %1 s  (limit %2 s)")
            .arg(outcome.waitSeconds, 6, 'f', 2)
            .arg(limit, 4, 'f', 1);
    return QStringLiteral("stop %1 s  (limit %2 s%3)")
        .arg(outcome.waitSeconds, 6, 'f', 2)
        .arg(limit, 4, 'f', 1)
        .arg(outcome.busy ? QStringLiteral(", busy") : QString());
}

// Waits for the watch's end or the stop's message.
Outcome timed(const QElapsedTimer &clock, const std::function<bool()> &ended,
              const std::function<const FileTrial::UseWatch *()> &watch)
{
    Outcome outcome;
    if (!TestEnvironment::waitUntil([&] { return ended() || !s_told.isEmpty(); }, GuardMs))
        return outcome;
    outcome.waitSeconds = clock.nsecsElapsed() / 1e9;
    const FileTrial::UseWatch *w = watch();
    outcome.stopped = !s_told.isEmpty() || (w && w->isStopped());
    outcome.busy = w && w->machineWasBusy();
    // The stop is told once the window's thread is free: not in the next
    // action's figures.
    if (outcome.stopped)
        TestEnvironment::waitUntil([] { return !s_told.isEmpty(); }, GuardMs);
    return outcome;
}

void benchActions(const SharedFiles::File &file, const QString &label)
{
    const QString path = QDir(getUserFolder()).filePath(QStringLiteral("Watched.zqnr"));
    if (!file.write(path)) {
        std::printf("%-60s not written\n", qPrintable(label));
        return;
    }
    const auto limits = FileTrial::defaultOptions().limits;
    auto w = makeWindow();
    w->m_NumerologistCombo->setCurrentIndex(
        w->m_NumerologistCombo->findText(QStringLiteral("Watched")));
    // What the check said, where it did not take the file.
    for (const QString &told : qAsConst(s_told))
        std::printf("%-60s checked: %s\n", qPrintable(label), qPrintable(told));
    s_told.clear();
    QElapsedTimer clock;
    clock.start();
    w->OnCalcNum();
    const Outcome calculate = timed(
        clock, [&] { return !w->m_ReadingWatch || w->m_ReadingWatch->isFinished(); },
        [&] { return w->m_ReadingWatch.data(); });
    std::printf("%-60s Calculate    %s\n", qPrintable(label),
                qPrintable(column(calculate, limits.value(QStringLiteral("calculate")))));
    for (const QString &told : qAsConst(s_told))
        std::printf("%-60s   told: %s\n", "", qPrintable(told));

    QTemporaryDir out;
    s_told.clear();
    clock.restart();
    w->m_Export->generateReport(out.filePath(QStringLiteral("all.pdf")));
    const Outcome pdf = timed(
        clock, [&] { return !w->m_Export->reportInProgress(); },
        [&] { return w->m_Export->pdfWatch(); });
    std::printf("%-60s PDF / Print  %s\n", qPrintable(label),
                qPrintable(column(pdf, limits.value(QStringLiteral("pdf")))));

    clock.restart();
    const bool saved = CReportExport::writeReportHtml(w->m_Person->reportHtml,
                                                      out.filePath(QStringLiteral("one.html")));
    std::printf("%-60s Save Report  %s\n", qPrintable(label),
                saved ? qPrintable(QStringLiteral("wait %1 s  (in the window, never stopped)")
                                       .arg(clock.nsecsElapsed() / 1e9, 6, 'f', 2))
                      : "not written");
    std::fflush(stdout);
}

void benchWatchCost(const std::function<bool(const QString &)> &wanted)
{
    if (wanted(QStringLiteral("watch share of a core"))) {
        constexpr int ms = 5000;
        double start = processCpuSeconds();
        QTest::qWait(ms);
        const double idle = processCpuSeconds() - start;
        FileTrial::UseWatch watch(QStringLiteral("calculating the readings"), 600);
        start = processCpuSeconds();
        QTest::qWait(ms);
        const double watched = processCpuSeconds() - start;
        watch.finish();
        std::printf("%-60s %6.2f %% of a core (%.3f s of CPU in %d s, %.3f s without)\n",
                    "watch share of a core while it watches", (watched - idle) * 100 * 1000 / ms,
                    watched, ms / 1000, idle);
    }
    if (wanted(QStringLiteral("watch look"))) {
        // Every thread of the program is read at each look: the work's are
        // charged, the others told apart from other programs.
        FileTrial::WorkReader reader;
        std::vector<double> times;
        int threads = 0;
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer timer;
            timer.start();
            threads = reader.read({}, true, false).wait.threads.size();
            times.push_back(timer.nsecsElapsed() / 1e6);
            QTest::qWait(20);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-60s median %.3f ms   slowest %.3f ms   (%d threads, 50 looks)\n",
                    "watch look at the work's threads and processors", times[times.size() / 2],
                    times.back(), threads);
    }
    if (wanted(QStringLiteral("watch deleted"))) {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            auto *watch = new FileTrial::UseWatch(QStringLiteral("calculating the readings"), 600);
            QTest::qWait(120);
            QElapsedTimer timer;
            timer.start();
            delete watch;
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-60s median %.3f ms   slowest %.3f ms   (20 runs)\n",
                    "watch deleted while it watches", times[times.size() / 2], times.back());
    }
    std::fflush(stdout);
}

} // namespace

void benchWatch(const std::function<bool(const QString &)> &wanted)
{
    const auto told = CNumerology::s_criticalMessage;
    const auto boxed = CReportExport::criticalBox;
    CNumerology::s_criticalMessage = record;
    CReportExport::criticalBox = record;
    const bool trials = FileTrial::defaultOptions().runTrials;
    FileTrial::defaultOptions().runTrials = false;

    // Essays that keep Calculate past a limit of its own on a few quiet
    // processors: a stop there is the file's, however the work's threads
    // come in bursts.
    QVector<SharedFiles::File> files = SharedFiles::layouts();
    files.append(
        {"the months layout, ten sections of 40-page essays",
         false,
         [](const QString &path) {
             return SharedFiles::writeLayout(
                 SharedFiles::sections(QVector<QString>(10, HeavyLayout::essay(40)).toList()),
                 path);
         },
         QString(),
         {{QStringLiteral("calculate"), 0.4}},
         true});
    for (const SharedFiles::File &file : qAsConst(files)) {
        const QString label = QStringLiteral("watch ") + QLatin1String(file.name);
        if (!wanted(label))
            continue;
        // A file refused where it is used is checked first, as at its first
        // use: the check prepares its pictures.
        FileTrial::defaultOptions().runTrials = file.watched;
        // The months layout passes a Calculate limit of its own: a stop
        // judged over its stretches, quiet or not.
        const auto limits = FileTrial::defaultOptions().limits;
        if (file.refusal.isEmpty() && file.watched)
            FileTrial::defaultOptions().limits.insert(file.limits);
        benchActions(file, label);
        FileTrial::defaultOptions().limits = limits;
        if (file.accepted) {
            const BusyLoops loops;
            benchActions(file, label + QStringLiteral(", 8 busy loops"));
        }
    }
    FileTrial::defaultOptions().runTrials = false;
    benchWatchCost(wanted);

    FileTrial::defaultOptions().runTrials = trials;
    CNumerology::s_criticalMessage = told;
    CReportExport::criticalBox = boxed;
}
