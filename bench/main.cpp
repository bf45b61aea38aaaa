// Speed figures of the program on this machine: each measured several times
// and printed as median, fastest and slowest. Run on a real X display (the
// report views and pop-ups are shown), e.g. under xvfb-run. Like the tests it
// runs in a temporary home folder (tests/support). Nothing here passes or
// fails; the figures are for people comparing builds and machines.
//
// Run plainly it prints the headline figures first, in a process nothing
// else has run in yet, then the groups of figures that keep the whole run
// within some five minutes. Arguments pick figures by a part of their names
// ("pdf", "qr", "watch"), from every group, the long ones too; the headline
// figures still come first.

#include "app/myqwebengineview.h"
#include "app/pdfexport.h"
#include "app/reportexport.h"
#include "app/startup.h"
#include "app/updatecheck.h"
#include "app/zqnum.h"
#include "base/apppaths.h"
#include "damagebench.h"
#include "designer/reportdocument.h"
#include "engine/numerology.h"
#include "engine/readingsdb.h"
#include "engine/texttables.h"
#include "exportbench.h"
#include "filetrial/filetrial.h"
#include "filetrial/processtree.h"
#include "filetrial/trialcache.h"
#include "layoutbench.h"
#include "layouts/defaultlayout.h"
#include "layouts/layoutfile.h"
#include "reportmanager/layoutmanagerdlg.h"
#include "reportmanager/texteditor.h"
#include "style/appstyle.h"
#include "style/infodlg.h"
#include "symbols/qrencode.h"
#include "templatebench.h"
#include "testenvironment.h"
#include "tests/designer/hostiletemplates.h"
#include "trialbench.h"
#include "watchbench.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <qrencode.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

// Milliseconds of each run; the bench stops waiting for a web view after
// this long and says so.
constexpr int kHangGuardMs = 120000;

// A typical chart caption: 52 characters of mixed text.
const char kQrText[] = "Lumaro Numerology: Life Path 7, Destiny 11, Soul 22.";

struct Figure
{
    double median = 0, fastest = 0, slowest = 0;
};

Figure summarise(std::vector<double> times)
{
    Figure f;
    if (times.empty())
        return f;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    f.median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    f.fastest = times.front();
    f.slowest = times.back();
    return f;
}

void print(const char *name, const Figure &f, int runs, const char *unit = "ms")
{
    std::printf("%-52s median %9.2f %s   fastest %9.2f   slowest %9.2f   (%d runs)\n", name,
                f.median, unit, f.fastest, f.slowest, runs);
    std::fflush(stdout);
}

// The figures asked for on the command line (parts of their names); none
// for the plain run.
QStringList s_wanted;

bool named(const QString &name)
{
    return std::any_of(s_wanted.begin(), s_wanted.end(), [&name](const QString &part) {
        return name.contains(part, Qt::CaseInsensitive);
    });
}

// The headline figures are in every plain run.
bool wanted(const char *name)
{
    return s_wanted.isEmpty() || named(QString::fromUtf8(name));
}

using Wanted = std::function<bool(const QString &)>;

// The rows of the groups run: all in the plain run, otherwise those named.
bool wantedRow(const QString &name)
{
    return s_wanted.isEmpty() || named(name);
}

// What the window would have said in a message box: no one is there to
// close one, and the figure it ends tells it.
QString s_told;

void tell(QWidget *, const QString &, const QString &text)
{
    s_told = text.simplified();
}

// Runs step `runs` times; step returns false when a run failed, which ends
// the figure with a note instead of a number made of failures.
void measure(const char *name, int runs, const std::function<bool()> &step)
{
    if (!wanted(name))
        return;
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        s_told.clear();
        timer.start();
        if (!step()) {
            std::printf("%-52s failed in run %d%s%s\n", name, i + 1, s_told.isEmpty() ? "" : ": ",
                        qPrintable(s_told));
            std::fflush(stdout);
            return;
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    print(name, summarise(times), runs);
}

// The dialog seam of the main window: help pop-ups are shown until their
// page has loaded; the PDF's section list is accepted as it stands.
bool s_lastPopupLoaded = false;

int benchDialog(QDialog *dialog)
{
    auto *view = dialog->findChild<MyQWebEngineView *>();
    if (!view)
        return QDialog::Accepted;
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    dialog->show();
    s_lastPopupLoaded = loaded.wait(kHangGuardMs) && loaded.constLast().value(0).toBool();
    return QDialog::Rejected;
}

QString s_pdfPath;

QString answerPdfPath(bool, const QString &, const QString &, const QString &)
{
    return s_pdfPath;
}

bool openNothing(const QUrl &)
{
    return true;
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
    w->m_Settings.hideStartDialog = true;
    w->resize(1100, 760);
    w->show();
    (void)QTest::qWaitForWindowExposed(w.get(), kHangGuardMs);
    // A person with a partner: every reading and the compatibility.
    w->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    w->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    w->m_BirthDate->setDate(QDate(1981, 6, 14));
    w->m_PartnerFullName->setText(QStringLiteral("Clara Rose Dunmore"));
    w->m_PartnerShortName->setText(QStringLiteral("Clara Dunmore"));
    w->m_PartnerBirthDate->setDate(QDate(1979, 9, 23));
    w->OnUpdateListReport();
    return w;
}

// From the command to the last report view that has loaded its reading.
bool calculationShown(CZQNum *w)
{
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (MyQWebEngineView *view :
         {w->m_NumerologyView, w->m_PMatrixView, w->m_CelView, w->m_PetView, w->m_CompView})
        spies.push_back(std::make_unique<QSignalSpy>(view, &QWebEngineView::loadFinished));
    w->OnCalcNum();
    return TestEnvironment::waitUntil(
        [&] {
            return std::all_of(spies.begin(), spies.end(), [](const auto &spy) {
                return !spy->isEmpty() && spy->constLast().value(0).toBool();
            });
        },
        kHangGuardMs);
}

void benchQr()
{
    CQR_Encode probe;
    QRcode *theirsProbe = QRcode_encodeString(kQrText, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!probe.EncodeData(CQR_Encode::LevelM, 0, true, -1, kQrText) || !theirsProbe) {
        std::printf("QR encode failed\n");
        QRcode_free(theirsProbe);
        return;
    }
    // Both pick the smallest version, so both do the same amount of work.
    std::printf("QR of %d characters at level M: %d modules here, %d in libqrencode\n",
                int(sizeof(kQrText)) - 1, probe.m_symbolSize, theirsProbe->width);
    QRcode_free(theirsProbe);

    // Rounds of each encoder take turns, so other work on the machine slows
    // both alike instead of whichever happens to run at a busy moment.
    constexpr int rounds = 40;
    constexpr int perRound = 200;
    std::vector<double> ours, theirs;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        for (int i = 0; i < perRound; ++i) {
            // One object per symbol, on the heap, as the page designer does it.
            std::unique_ptr<CQR_Encode> qr(new CQR_Encode);
            qr->EncodeData(CQR_Encode::LevelM, 0, true, -1, kQrText);
        }
        ours.push_back(timer.nsecsElapsed() / 1e3 / perRound);
        timer.start();
        for (int i = 0; i < perRound; ++i)
            QRcode_free(QRcode_encodeString(kQrText, 0, QR_ECLEVEL_M, QR_MODE_8, 1));
        theirs.push_back(timer.nsecsElapsed() / 1e3 / perRound);
    }
    const Figure a = summarise(ours), b = summarise(theirs);
    print("QR encode, CQR_Encode, per symbol", a, rounds, "us");
    print("QR encode, libqrencode, per symbol", b, rounds, "us");
    std::printf("%-52s %.2f (medians)\n", "QR encode, CQR_Encode / libqrencode",
                a.median / b.median);
}

// The figures users see first: the readings, the window from Calculate to
// every view shown, the chart drawn and exported, the PDF of all, a help
// pop-up and the QR symbol.
void benchHeadline()
{
    measure("readings database load", 20, [] {
        resetTextTables();
        return loadReadingsDatabase(readingsDatabasePath());
    });

    CNumerology numerology;
    numerology.preloadRes(getImagesPath());
    measure("one engine calculation (with its reading)", 50, [&numerology] {
        return numerology.calculate(QStringLiteral("MARY ELIZABETH ANN WILLIAMSON"),
                                    QStringLiteral("MARY ANN"), {}, {}, false, QDate(1985, 12, 29),
                                    QDate(2026, 3, 15), nullptr, 0, 0, false);
    });

    auto w = makeWindow();
    const char *calculation = "calculation command until every report view loaded";
    if (!wanted(calculation))
        calculationShown(w.get()); // the figures below need a reading
    measure(calculation, 7, [&w] { return calculationShown(w.get()); });

    measure("chart render at 636 x 900", 20,
            [&w] { return !w->getChart(QSize(636, 900)).isNull(); });

    QTemporaryDir out;
    // The Graphic Chart's PNG export as the user runs it, from the name
    // given in the file dialog to the file written: the template's kept
    // verdict looked up, the chart drawn at full size and encoded.
    const QString photo = writePhotoTemplate(getUserFolder());
    w->OnUpdateListReport();
    for (const QString &chart :
         {QStringLiteral("Compatibility Card"), QFileInfo(photo).completeBaseName()}) {
        const QByteArray name = QStringLiteral("chart PNG export command, %1").arg(chart).toUtf8();
        if (!wanted(name.constData()))
            continue;
        const int index = w->m_ChartList->findText(chart);
        if (index < 0) {
            std::printf("%-52s no such template\n", name.constData());
            continue;
        }
        // The window would say so in a message box.
        const FileTrial::Verdict verdict = FileTrial::tryFile(
            w->m_ChartList->itemData(index).toString(), FileTrial::Kind::Template);
        if (!verdict.accepted) {
            std::printf("%-52s refused: %s\n", name.constData(),
                        qPrintable(verdict.reason.simplified()));
            continue;
        }
        // Chosen, it is drawn on the Graphic Chart page.
        w->m_ChartList->setCurrentIndex(index);
        w->m_CurrentPage = MainWindowLayout::PageChart;
        s_pdfPath = out.filePath(QStringLiteral("chart.png"));
        measure(name.constData(), 7, [&w] {
            QFile::remove(s_pdfPath);
            w->OnExportHTML();
            return QFileInfo(s_pdfPath).size() > 0;
        });
    }

    s_pdfPath = out.filePath(QStringLiteral("joined.pdf"));
    measure("joined PDF of a person with a partner", 5, [&w] {
        QFile::remove(s_pdfPath);
        w->OnExportPDFAll();
        return TestEnvironment::waitUntil([&w] { return !w->m_Export->reportInProgress(); },
                                          kHangGuardMs)
            && QFile::exists(s_pdfPath);
    });

    // The part of the PDF that is ours: the readings joined into one page
    // with every picture inline, before the web engine gets it.
    CReportExport::SectionFlags all;
    all.fill(true);
    measure("joining the readings for the PDF", 7, [&w, &all] {
        QImage canvas;
        return w->m_Export->renderChart(&canvas, nullptr)
            && !CReportExport::joinReports(w->m_Export->sources(), all, canvas).isEmpty();
    });

    int row = 0;
    measure("help pop-up opened until its page loaded", 7, [&w, &row] {
        s_lastPopupLoaded = false;
        w->MFitemCliked(row++ % 6);
        return s_lastPopupLoaded;
    });
    w.reset();

    if (wanted("QR encode"))
        benchQr();
}

// The user folder as it was before the figures: what a group of them leaves
// there (a shared layout it chose, a template) goes before the next, whose
// window would list it, try it and read it.
class UserFolder
{
public:
    UserFolder()
        : m_kept(QDir(getUserFolder()).entryList(QDir::Files | QDir::Hidden))
    {
    }
    void restore() const
    {
        QDir folder(getUserFolder());
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (!m_kept.contains(name))
                folder.remove(name);
        }
    }

private:
    const QStringList m_kept;
};

} // namespace

// The longest the window's thread stayed still while it lived: the widest
// gap between two ticks of a 10 ms timer, up to the moment asked.
class StillProbe
{
public:
    StillProbe()
    {
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { longest(); });
        m_ticks.start(10);
        m_sinceTick.start();
    }
    double longest()
    {
        m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6);
        m_sinceTick.start();
        return m_longest;
    }

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

// The largest the program's processes (this one and all below it) took
// together while it lived, looked at every tenth of a second.
class TreePeak
{
public:
    TreePeak()
    {
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { look(); });
        m_ticks.start(100);
        look();
    }
    double megabytes()
    {
        look();
        return m_peak / 1048576.0;
    }

private:
    void look()
    {
        m_peak = std::max(m_peak, ProcessTree::residentBytes(ProcessTree::members(getpid())));
    }

    QTimer m_ticks;
    qint64 m_peak = 0;
};

// The window's start-up, twice in one home, with a shared template of
// pictures of noise (seven of 4096 x 4096, some 470 MB; three, some 201
// MB) first in the list, and the template chosen again from the list: the
// window's longest stillness, the tree's peak, and what the board or the
// box said.
void benchLargeTemplate(const Wanted &wanted)
{
    for (const int pictures : {7, 3}) {
        const QString name = QStringLiteral("shared template, %1 pictures of noise").arg(pictures);
        if (!wanted(name))
            continue;
        const QString path = getUserFolder() + QStringLiteral("/A large %1.lnr").arg(pictures);
        {
            CReportDocument doc(nullptr, nullptr);
            HostileTemplates::reset(doc);
            CREPage *page = doc.addPage(QSizeF(840, 1188), QStringLiteral("Noise"));
            quint32 state = 2463534242U + quint32(pictures);
            for (int i = 0; i < pictures; ++i) {
                QImage noise(4096, 4096, QImage::Format_ARGB32);
                auto *pixel = reinterpret_cast<quint32 *>(noise.bits());
                for (qint64 p = 0; p < qint64(4096) * 4096; ++p) {
                    state ^= state << 13;
                    state ^= state >> 17;
                    state ^= state << 5;
                    pixel[p] = state;
                }
                HostileTemplates::place(page, CREPageItem::Image, 20 + i * 10, 20 + i * 10, 400,
                                        400)
                    ->image
                    = noise;
            }
            if (!doc.saveToFile(path)) {
                std::printf("%-52s could not be written\n", qPrintable(name));
                continue;
            }
        }
        // What writing it took is given back, so that the peaks below are
        // the window's.
        malloc_trim(0);
        const double before
            = ProcessTree::residentBytes(ProcessTree::members(getpid())) / 1048576.0;
        QDir(TrialCache::folder()).removeRecursively();
        static QString told;
        told.clear();
        const auto box
            = std::exchange(CNumerology::s_criticalMessage,
                            [](QWidget *, const QString &, const QString &text) { told = text; });
        std::vector<double> still;
        std::vector<double> peaks;
        QString said;
        for (int start = 0; start < 3; ++start) {
            TreePeak peak;
            StillProbe probe;
            CUpdateCheck::setAskFunction([](const QString &, const QString &) { return false; });
            CZQNum window;
            window.m_StartTimer->stop();
            window.resize(1100, 760);
            window.show();
            // The start-up's end, which draws the first template listed.
            window.OnFinishedSU();
            window.setMode(MainWindowLayout::PageChart);
            if (start < 2) {
                said = window.m_ChartBoard->m_Message.isEmpty() ? QStringLiteral("drawn")
                                                                : window.m_ChartBoard->m_Message;
            } else {
                const int chosen = window.m_ChartList->findText(QFileInfo(path).completeBaseName());
                window.m_ChartList->setCurrentIndex(window.m_ChartList->count() - 1);
                probe.longest();
                window.m_ChartList->setCurrentIndex(chosen);
                said = told.isEmpty() ? QStringLiteral("drawn") : told;
            }
            QApplication::processEvents();
            still.push_back(probe.longest());
            peaks.push_back(peak.megabytes());
            std::printf("%-52s %s: longest still %.0f ms, tree peak %.0f MB; %s\n",
                        qPrintable(name), start < 2 ? "start-up" : "chosen", still.back(),
                        peaks.back(), qPrintable(said.simplified().left(160)));
        }
        CNumerology::s_criticalMessage = box;
        QStringList kept = QDir(TrialCache::folder()).entryList(QDir::Files);
        againstLimit(name + QStringLiteral(", longest still"), still, 1000,
                     QStringLiteral("%1 MB file, tree %2 MB before, peak %3 MB at most, kept: %4")
                         .arg(QFileInfo(path).size() >> 20)
                         .arg(before, 0, 'f', 0)
                         .arg(*std::max_element(peaks.cbegin(), peaks.cend()), 0, 'f', 0)
                         .arg(kept.join(QLatin1Char(' '))));
        QFile::remove(path);
    }
}

// The window's start-up beside twenty large shared layouts: the folder is
// read on a worker, so the window's thread is never still for long; the
// figure is the longest gap between two ticks of a 10 ms timer from the
// window's making until the list is full, the making included, and the
// program's size once it is.
void benchLargeFolder(const Wanted &wanted)
{
    const QString name = QStringLiteral("shared folder, 20 large layouts: start-up");
    if (!wanted(name))
        return;
    const QString folder = getUserFolder();
    QStringList written;
    const QString prose
        = QStringLiteral("<p>%1</p>")
              .arg(QStringLiteral("A long reading of the numbers. ").repeated(12900));
    const QString dot = QStringLiteral("<p><img "
                                       "src=\"data:image/"
                                       "png;base64,"
                                       "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP"
                                       "8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\" /></p>");
    for (int i = 0; i < 20; ++i) {
        reportSetting setting;
        initialDefSetting(&setting);
        setting.name = QStringLiteral("Large %1").arg(i);
        // Spread over the readings, each of which stays within its bound.
        int sections = 0;
        for (QList<repItem> &items : setting.items) {
            int ofKind = 0;
            for (repItem &item : items) {
                if (sections == 30 || ofKind == 8 || item.texts.size() < 100)
                    continue;
                ++ofKind;
                item.texts[99] = prose + dot + QString::number(i);
                item.useStdText[99] = false;
                ++sections;
            }
        }
        QSaveFile file(folder + QLatin1Char('/') + setting.name + QStringLiteral(".zqnr"));
        if (file.open(QIODevice::WriteOnly) && writeReportSetting(&file, setting) && file.commit())
            written << file.fileName();
    }
    // The user's own small layout, last in the folder's order.
    QString own;
    {
        reportSetting setting;
        initialDefSetting(&setting);
        setting.name = QStringLiteral("zz own");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QSaveFile file(folder + QLatin1Char('/') + setting.name + QStringLiteral(".zqnr"));
        if (buffer.open(QIODevice::WriteOnly) && writeReportSetting(&buffer, setting)
            && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
            && file.commit()) {
            FileTrial::recordOwn(FileTrial::Kind::Layout, bytes);
            own = file.fileName();
        }
    }
    std::vector<double> still;
    std::vector<double> listed;
    std::vector<double> ownListed;
    double pss = 0;
    for (int run = 0; run < 3; ++run) {
        StillProbe probe;
        QElapsedTimer timer;
        timer.start();
        CUpdateCheck::setAskFunction([](const QString &, const QString &) { return false; });
        CZQNum window;
        window.m_StartTimer->stop();
        (void)QTest::qWaitFor(
            [&] { return window.m_NumerologistCombo->findText(QStringLiteral("zz own")) > 0; },
            kHangGuardMs);
        ownListed.push_back(timer.nsecsElapsed() / 1e6);
        (void)QTest::qWaitFor([&] { return window.layoutFolderReady(); }, kHangGuardMs);
        listed.push_back(timer.nsecsElapsed() / 1e6);
        still.push_back(probe.longest());
        pss = ProcessTree::proportionalBytes(QVector<pid_t> {getpid()}) / 1048576.0;
    }
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    againstLimit(name + QStringLiteral(", longest still"), still, 1000,
                 QStringLiteral("%1 files, own small one listed after %2 ms, list full after %3 "
                                "ms, PSS %4 MB")
                     .arg(written.size())
                     .arg(median(ownListed), 0, 'f', 0)
                     .arg(median(listed), 0, 'f', 0)
                     .arg(pss, 0, 'f', 0));
    QFile::remove(own);

    // The Report Manager beside eight of them: its list read on a worker,
    // its Ok with nothing changed.
    for (int i = 8; i < written.size(); ++i)
        QFile::remove(written.at(i));
    CAppStyle style(getImagesPath());
    // First in a home the program never ran in: no digest remembered, no
    // file tried, each run in a data folder of its own. The window has read
    // the folder, its list on the built-in layout, when the manager opens on
    // that: the list shows the first file, which is checked before its texts
    // are shown. Timed until every layout is in the list, and until the
    // list is ready, that check done.
    std::vector<double> freshFilled;
    std::vector<double> freshReady;
    // A check that could not be finished on a busy machine says so in a box.
    static int freshBoxes = 0;
    const CInfoDlgWin::MessageBoxHandler boxes = CInfoDlgWin::setMessageBoxHandler(
        [](CInfoDlgWin::MessageKind, const QString &, const QString &, QWidget *) {
            ++freshBoxes;
            return 0;
        });
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir fresh;
        qputenv("XDG_DATA_HOME", fresh.path().toLocal8Bit());
        CUpdateCheck::setAskFunction([](const QString &, const QString &) { return false; });
        CZQNum window;
        window.m_StartTimer->stop();
        (void)QTest::qWaitFor([&] { return window.layoutFolderReady(); }, kHangGuardMs);
        QElapsedTimer timer;
        timer.start();
        CLayoutManagerDlgWin manager(&style, window.m_NumerologistCombo->currentText(), nullptr);
        QTimer filled;
        QObject::connect(&filled, &QTimer::timeout, [&] {
            if (manager.content->settingsList->count() < 8)
                return;
            freshFilled.push_back(timer.nsecsElapsed() / 1e6);
            filled.stop();
        });
        filled.start(5);
        manager.show();
        (void)QTest::qWaitFor([&] { return !manager.content->isListing(); }, kHangGuardMs);
        freshReady.push_back(timer.nsecsElapsed() / 1e6);
    }
    qputenv("XDG_DATA_HOME", dataHome);
    CInfoDlgWin::setMessageBoxHandler(boxes);

    // Tried and taken before, as the other Report Manager rows have them:
    // what is timed is the list and the Ok, not the check.
    for (int i = 0; i < 8 && i < written.size(); ++i) {
        const FileTrial::SharedFile shared
            = FileTrial::readShared(written.at(i), FileTrial::Kind::Layout);
        TrialCache::store(shared.digest, TrialCache::Entry {true, QString()});
    }
    std::vector<double> opened;
    std::vector<double> oks;
    std::vector<double> managerStill;
    std::vector<double> okStill;
    double managerPss = 0;
    for (int run = 0; run < 3; ++run) {
        StillProbe probe;
        QElapsedTimer timer;
        timer.start();
        CLayoutManagerDlgWin manager(&style, QStringLiteral("Large 0"), nullptr);
        manager.show();
        (void)QTest::qWaitFor([&] { return !manager.content->isListing(); }, kHangGuardMs);
        opened.push_back(timer.nsecsElapsed() / 1e6);
        managerStill.push_back(probe.longest());
        managerPss = ProcessTree::proportionalBytes(QVector<pid_t> {getpid()}) / 1048576.0;
        StillProbe okProbe;
        timer.start();
        manager.content->OnOk();
        QApplication::processEvents();
        oks.push_back(timer.nsecsElapsed() / 1e6);
        okStill.push_back(okProbe.longest());
    }
    const QString manager = QStringLiteral("shared folder, 8 large layouts: Report Manager");
    const QString eight = QStringLiteral("8 layouts");
    if (!freshFilled.empty() && freshFilled.size() == freshReady.size()) {
        std::sort(freshReady.begin(), freshReady.end());
        againstLimit(manager + QStringLiteral(" listed in a fresh home"), freshFilled, 2000,
                     QStringLiteral("8 layouts, the first checked and ready after %1 ms, %2 "
                                    "boxes")
                         .arg(freshReady[freshReady.size() / 2], 0, 'f', 0)
                         .arg(freshBoxes));
    }
    againstLimit(manager + QStringLiteral(" listed"), opened, 2000,
                 QStringLiteral("8 layouts, PSS %1 MB once listed").arg(managerPss, 0, 'f', 0));
    againstLimit(manager + QStringLiteral(", longest still while listing"), managerStill, 1000,
                 eight);
    againstLimit(manager + QStringLiteral(" Ok, nothing changed"), oks, 0, eight);
    againstLimit(manager + QStringLiteral(" Ok, longest still"), okStill, 1000, eight);
    for (const QString &path : qAsConst(written))
        QFile::remove(path);

    // The section editor opening one of their long texts: its document is
    // made on a worker, and laid out where it is shown as it is shown.
    std::vector<double> editorOpened;
    std::vector<double> editorStill;
    // The editor lists the entries that have standard texts.
    if (!loadReadingsDatabase(readingsDatabasePath()))
        return;
    for (int run = 0; run < 3; ++run) {
        reportSetting setting;
        initialDefSetting(&setting);
        std::unique_ptr<CTextEditor> editor;
        StillProbe probe;
        QElapsedTimer timer;
        // The first section with standard texts of its own (the life path).
        for (repItem &item : setting.items[RKNumerology]) {
            item.texts[1] = prose + dot + QString::number(run);
            item.useStdText[1] = false;
            probe.longest();
            timer.start();
            editor = CLayoutManagerDlg::openTextEditor(&style, &item, nullptr, false);
            if (editor && editor->entryCombo->findData(1) >= 0)
                break;
            editor.reset();
        }
        if (!editor)
            break;
        editor->show();
        editor->entryCombo->setCurrentIndex(editor->entryCombo->findData(1));
        QApplication::processEvents();
        editorOpened.push_back(timer.nsecsElapsed() / 1e6);
        // Until it is laid out whole, in steps.
        (void)QTest::qWaitFor([&] { return false; }, 3000);
        editorStill.push_back(probe.longest());
    }
    const QString editor
        = QStringLiteral("shared folder, section editor, a 400,000-character text");
    if (editorOpened.empty()) {
        std::printf("%-52s no section with texts\n", qPrintable(editor));
        return;
    }
    againstLimit(editor + QStringLiteral(": shown"), editorOpened, 1000, QStringLiteral("shown"));
    againstLimit(editor + QStringLiteral(", longest still"), editorStill, 1000,
                 QStringLiteral("laid out in steps"));
}

int main(int argc, char **argv)
{
    if (argc == 3 && !std::strcmp(argv[1], "--template-child")) {
        QApplication app(argc, argv);
        return templateBenchChild(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 3 && !std::strcmp(argv[1], "--trial-spin"))
        trialSpinChild(QString::fromLatin1(argv[2]));
    if (argc == 3 && !std::strcmp(argv[1], "--template-renders")) {
        QApplication app(argc, argv);
        return writeTemplateRenders(QString::fromLocal8Bit(argv[2]));
    }
    Startup::prepareWebEngine();
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");

    QApplication app(argc, argv);
    QElapsedTimer run;
    run.start();
    s_wanted = app.arguments().mid(1);
    const QString problem = Startup::webEngineProblem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    if (!QDir().mkpath(getUserFolder()))
        return 1;
    Startup::copyMissingTemplates(getResourcesPath() + QStringLiteral("images/templates"),
                                  getUserFolder());
    const UserFolder userFolder;
    CZQNum::execDialog = benchDialog;
    CZQNum::askFileName = answerPdfPath;
    GenPDFfromHTML::urlOpener = openNothing;
    CNumerology::s_criticalMessage = tell;
    CReportExport::criticalBox = tell;

    // First, before any other work has filled the process's memory and
    // caches or left web engine processes behind.
    benchHeadline();
    userFolder.restore();

    // The groups after it, each with whether the plain run has it: with the
    // headline figures some three and a half minutes on a quiet machine of
    // eight cores, within five. The templates, the trials, the bounds and
    // the watch take minutes each and run when a part of a row's name is
    // given.
    const struct
    {
        bool inPlainRun;
        std::function<void(const Wanted &)> run;
    } groups[] = {
        {true, benchChartExport},
        {true, benchLayoutFiles},
        {true, benchLayoutPictures},
        {true, benchLayoutSizes},
        {true, benchSectionTexts},
        {true, benchDamagedFiles},
        {true, benchHeaderSections},
        {true, benchLayoutWork},
        {true,
         [](const Wanted &wanted) {
             benchStartupWithLayouts(wanted, [] {
                 CUpdateCheck::setAskFunction(
                     [](const QString &, const QString &) { return false; });
                 CZQNum window;
                 window.m_StartTimer->stop();
                 // Made means listed: the folder is read on a worker.
                 (void)QTest::qWaitFor([&] { return window.layoutFolderReady(); }, kHangGuardMs);
             });
         }},
        {false, benchTemplates},
        {false, benchTrials},
        {false, benchAtBounds},
        {false, benchWatch},
        {false, benchLargeFolder},
        {false, benchLargeTemplate},
        {false,
         [](const Wanted &wanted) {
             benchSharedFolder(wanted, [] {
                 CUpdateCheck::setAskFunction(
                     [](const QString &, const QString &) { return false; });
                 CZQNum window;
                 window.m_StartTimer->stop();
                 // Made means listed: the folder is read on a worker.
                 (void)QTest::qWaitFor([&] { return window.layoutFolderReady(); }, kHangGuardMs);
             });
         }},
    };
    for (const auto &group : groups) {
        // Not even prepared: some groups build their files for a minute.
        if (s_wanted.isEmpty() && !group.inPlainRun)
            continue;
        group.run(wantedRow);
        userFolder.restore();
    }
    std::printf("whole run: %.0f s\n", run.elapsed() / 1000.0);
    return 0;
}
