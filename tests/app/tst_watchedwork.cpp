#include "app/myqwebengineview.h"
#include "app/pagewatch.h"
#include "app/pdfexport.h"
#include "app/reportexport.h"
#include "app/startup.h"
#include "app/updatecheck.h"
#include "app/zqnum.h"
#include "base/apppaths.h"
#include "engine/numerology.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "filetrial/usewatch.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutfolder.h"
#include "sharedfiles.h"
#include "simulatedload.h"
#include "testenvironment.h"
#include "tests/layouts/heavylayouts.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSaveFile>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

#include <functional>
#include <memory>

#include <signal.h>

// The work a shared layout drives in the web engine is watched where the
// user does it: Calculate and the PDF of all are stopped at their limits
// whoever the person is, the user is told once, the choice before is used for
// everything that follows, and the layout is recorded as refused only where
// the machine had a core to spare. The user's own layout is never watched.
// Each hostile row runs with a limit a tenth or less of what it costs, and the
// machine's load is simulated, so that a busy machine gives the same outcome.
namespace {

QStringList told;
// The pictures a layout leaves out, said apart as it is first used.
QStringList leftOut;

void tell(QWidget *, const QString &, const QString &text)
{
    (text.startsWith(QLatin1String("In the section ")) ? leftOut : told) << text;
}

// Where Save Report writes.
QString savedReport;

bool noOpening(const QUrl &)
{
    return true;
}

bool neverAsk(const QString &, const QString &)
{
    return false;
}

std::unique_ptr<CZQNum> makeWindow()
{
    auto window = std::make_unique<CZQNum>();
    // The layouts folder is read on a worker: the tests choose from its list.
    if (!QTest::qWaitFor([&] { return window->layoutFolderReady(); }, 60000))
        qWarning("The layouts folder was not read in a minute.");
    window->m_UpdateCheck->setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
    window->m_StartTimer->stop();
    return window;
}

// Sections of one type, each entry from first to last holding text.
reportSetting entries(const QList<int> &types, int first, int last, const QString &text)
{
    reportSetting setting;
    for (int type : types) {
        repItem item;
        item.type = quint32(type);
        item.kind = RKNumerology;
        item.defaultStyle = false;
        for (int entry = first; entry <= last; ++entry) {
            item.texts[entry] = text;
            item.useStdText[entry] = false;
        }
        setting.items[RKNumerology] << item;
    }
    setting.flags.insert(QStringLiteral("UPDATE1"), QStringLiteral("TRUE"));
    setting.flags.insert(QStringLiteral("UPDATE2"), QStringLiteral("TRUE"));
    return setting;
}

enum { Header = 0, PersonalYear = 16, PersonalMonth = 17, PersonalDay = 18 };

struct Row
{
    std::function<reportSetting()> layout;
    // Text the layout puts in the person's reading.
    QString marker;
};

// Whether a view comes to show text: asked again every tenth of a second, as
// a renderer that was ended never answers.
bool comesToShow(QWebEngineView *view, const QString &text)
{
    auto shown = std::make_shared<bool>(false);
    auto asked = std::make_shared<QElapsedTimer>();
    return TestEnvironment::waitUntil([=] {
        if (!asked->isValid() || asked->elapsed() > 100) {
            asked->start();
            view->page()->toPlainText(
                [=](const QString &plain) { *shown = *shown || plain.contains(text); });
        }
        return *shown;
    });
}

// What a shown reading does wrong with its pictures: a page wider than the
// view, a picture aligned in its text that is not so across the page.
QString misplacedPictures(QWebEngineView *view)
{
    auto answer = std::make_shared<QVariant>();
    view->page()->runJavaScript(QStringLiteral(R"((function() {
        var page = document.documentElement, body = document.body.getBoundingClientRect();
        var wrong = page.scrollWidth > page.clientWidth ? ['page ' + page.scrollWidth] : [];
        for (var i = 0, at, block, align; i < document.images.length; ++i) {
            at = document.images[i].getBoundingClientRect();
            block = document.images[i].closest('[align=center], [align=right], center');
            align = block && block.localName == 'center' ? 'center' : block && block.align;
            if (document.images[i].align == 'right') block = document.images[i], align = 'right';
            if (block && Math.abs(align == 'center' ? at.left + at.right - body.left
                    - body.right : 2 * (body.right - at.right)) > 32) wrong.push(align);
        } return wrong.join(' ');
    })())"),
                                QWebEngineScript::ApplicationWorld,
                                [answer](const QVariant &v) { *answer = v; });
    return TestEnvironment::waitUntil([answer] { return answer->isValid(); }) ? answer->toString()
                                                                              : "no answer";
}

// The JPEG pictures of the page given a width, and of those the ones
// decoded at least twice as wide as shown.
QPair<int, int> viewPhotos(QWebEngineView *view)
{
    auto answer = std::make_shared<QVariant>();
    view->page()->runJavaScript(
        QStringLiteral("(function () { var p = Array.from(document.images).filter(function (i) "
                       "{ return i.complete && /^data:image\\/jpeg/.test(i.src) && "
                       "i.hasAttribute('width'); }); return p.length + ' ' + p.filter(function "
                       "(i) { return i.naturalWidth >= 2 * i.getBoundingClientRect().width; })"
                       ".length; })()"),
        QWebEngineScript::ApplicationWorld, [answer](const QVariant &v) { *answer = v; });
    if (!TestEnvironment::waitUntil([answer] { return answer->isValid(); }))
        return {-1, -1};
    const QStringList counts = answer->toString().split(' ');
    return {counts.value(0).toInt(), counts.value(1).toInt()};
}

// The JPEG pictures of a PDF at least 640 pixels wide, twice the widest
// shown: the photos as they print, at 192 pixels an inch or more.
int sharpPdfPhotos(const QString &pdf)
{
    QProcess lister;
    lister.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    static const QRegularExpression photo(
        QStringLiteral("^ *\\d+ +\\d+ +image +(\\d{3,}) .* jpeg "),
        QRegularExpression::MultilineOption);
    int count = 0;
    for (auto it = photo.globalMatch(lister.waitForFinished(60000) ? lister.readAll() : "");
         it.hasNext();)
        count += it.next().captured(1).toInt() >= 640;
    return count;
}

} // namespace

// Holds a page's render process still from the moment the window makes its
// next watch on, so that the drawing that watch times lasts past its limit
// however fast the machine draws; let go when done with.
class HoldOnNextWatch : public QObject
{
public:
    HoldOnNextWatch(QWidget *window, QWebEnginePage *page)
        : m_page(page)
    {
        window->installEventFilter(this);
    }
    ~HoldOnNextWatch() override
    {
        if (m_held > 0)
            ::kill(m_held, SIGCONT);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && m_held == 0 && m_page->renderProcessPid() > 0) {
            m_held = pid_t(m_page->renderProcessPid());
            ::kill(m_held, SIGSTOP);
        }
        return false;
    }

private:
    QWebEnginePage *m_page;
    pid_t m_held = 0;
};

class TestWatchedWork : public QObject
{
    Q_OBJECT

private:
    FileTrial::Options m_options;

private slots:
    void initTestCase()
    {
        m_options = FileTrial::defaultOptions();
        // Which layouts the trial takes is its own tests' matter.
        FileTrial::defaultOptions().runTrials = false;
        Startup::askAgreement = [] {
            return true;
        };
        CUpdateCheck::setAskFunction(neverAsk);
        CNumerology::s_criticalMessage = tell;
        CNumerology::s_informationMessage = tell;
        CReportExport::criticalBox = tell;
        CZQNum::askFileName = [](bool, const QString &, const QString &, const QString &) {
            return savedReport;
        };
        GenPDFfromHTML::urlOpener = noOpening;
        // The start page, the one dialog of a finished start-up.
        CZQNum::execDialog = [](QDialog *) {
            return int(QDialog::Rejected);
        };
        qRegisterMetaType<QWebEnginePage::RenderProcessTerminationStatus>();
    }
    void cleanupTestCase() { FileTrial::defaultOptions() = m_options; }
    void init()
    {
        told.clear();
        leftOut.clear();
        // The program's tree is this process: what a row before freed is
        // not this row's.
        releaseFreedMemory();
        QDir(TrialCache::folder()).removeRecursively();
        QDir(getUserFolder()).removeRecursively();
        QDir().mkpath(getUserFolder());
        FileTrial::defaultOptions().limits = m_options.limits;
    }

    void stopped_data();
    void stopped();
    void realistic_data();
    void realistic();
    void pdfStoppedTellsOnce_data();
    void pdfStoppedTellsOnce();
    void shownWithoutElementFirst();
};

void TestWatchedWork::stopped_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("standing");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("pet");

    QTest::newRow("page breaks in the personal cycles, Calculate")
        << "calculate" << 0.3 << 0 << "shared" << true << false;
    QTest::newRow("page breaks, Calculate on a busy machine")
        << "calculate" << 0.3 << 0 << "shared" << false << false;
    QTest::newRow("page breaks, Calculate and the pet's Calculate after it")
        << "calculate" << 0.3 << 0 << "shared" << true << true;
    QTest::newRow("a decoy entry over heavy prose, the PDF")
        << "pdf" << 0.5 << 1 << "shared" << true << false;
    QTest::newRow("large pictures on a page turned to after Calculate")
        << "show" << 0.03 << 2 << "shared" << true << false;
    QTest::newRow("control: page breaks in the user's own layout")
        << "calculate" << 0.3 << 0 << "own" << true << false;
}

void TestWatchedWork::stopped()
{
    QFETCH(QString, action);
    QFETCH(double, limit);
    QFETCH(int, row);
    QFETCH(QString, standing);
    QFETCH(bool, quiet);
    QFETCH(bool, pet);
    const SimulatedLoad load(quiet);
    static QVector<Row> rows;
    if (rows.isEmpty()) {
        const QString breaks
            = QStringLiteral("<p style=\"page-break-before:always\">x</p>").repeated(1000);
        const QString prose = HeavyLayout::essay(60);
        rows = {
            {[breaks] {
                 return entries({PersonalYear, PersonalMonth, PersonalDay}, 1, 12, breaks);
             },
             QStringLiteral("page-break-before")},
            {[prose] {
                 reportSetting setting = entries({PersonalMonth}, 1, 12, prose);
                 repItem &item = setting.items[RKNumerology][0];
                 item.texts[200] = prose + QStringLiteral("<p>longer</p>");
                 item.useStdText[200] = false;
                 return setting;
             },
             QStringLiteral("shapes a life")},
            {[] {
                 // Some 42 million pixels that the engine decodes as the
                 // page is first drawn.
                 QString pictures;
                 for (int i = 0; i < 5; ++i) {
                     QImage picture(2900, 2900, QImage::Format_Indexed8);
                     picture.setColorTable({qRgb(250, 240, 220), qRgb(40 * i, 90, 170)});
                     picture.fill(0);
                     for (int y = 0; y < picture.height(); y += 3 + i)
                         std::fill_n(picture.scanLine(y), picture.width(), uchar(1));
                     pictures += QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                                     .arg(SharedFiles::base64(picture, "PNG"));
                 }
                 return SharedFiles::sections(
                     {QStringLiteral("<p>Pictured pages %1</p>").arg(pictures)});
             },
             QStringLiteral("Pictured pages")},
        };
    }
    const Row &hostile = rows.at(row);
    const QString path = QDir(getUserFolder()).filePath(QStringLiteral("Shared.zqnr"));
    reportSetting layout = hostile.layout();
    layout.name = QStringLiteral("Shared");
    QVERIFY(SharedFiles::writeLayout(layout, path));
    const FileTrial::SharedFile file = FileTrial::readShared(path, FileTrial::Kind::Layout);
    const bool own = standing == QLatin1String("own");
    if (own)
        FileTrial::recordOwn(FileTrial::Kind::Layout, file.bytes);

    reportSetting good = entries({PersonalYear}, 1, 12, QStringLiteral("<p>A good year.</p>"));
    good.name = QStringLiteral("Good");
    QVERIFY(SharedFiles::writeLayout(good,
                                     QDir(getUserFolder()).filePath(QStringLiteral("Good.zqnr"))));

    // The other actions far from their limits.
    for (double &each : FileTrial::defaultOptions().limits)
        each = 600;
    FileTrial::defaultOptions().limits[action] = limit;

    auto window = makeWindow();
    const QList<MyQWebEngineView *> views {window->m_NumerologyView, window->m_PMatrixView,
                                           window->m_CelView, window->m_PetView,
                                           window->m_CompView};
    QVector<std::shared_ptr<QSignalSpy>> ended, loads;
    for (MyQWebEngineView *view : views) {
        ended << std::make_shared<QSignalSpy>(view->page(),
                                              &QWebEnginePage::renderProcessTerminated);
        loads << std::make_shared<QSignalSpy>(view->page(), &QWebEnginePage::loadStarted);
    }
    const bool show = action == QLatin1String("show");
    if (show) {
        // Calculate on another page: the reading is drawn when turned to.
        window->OnFinishedSU();
        window->resize(1300, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestEnvironment::WaitMs));
        window->setMode(MainWindowLayout::PageCelebrities);
    }
    window->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    window->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    window->m_PetName->setText(QStringLiteral("Biscuit"));
    window->m_NumerologistCombo->setCurrentIndex(
        window->m_NumerologistCombo->findText(QStringLiteral("Shared")));
    const int shared = window->m_NumerologistCombo->currentIndex();
    QVERIFY(shared > 0);
    window->OnCalcNum();
    if (own) {
        // Never watched: it runs to its end, however long that takes.
        QVERIFY(!window->m_ReadingWatch);
        QTest::qWait(1500);
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
        QCOMPARE(window->m_NumerologistCombo->currentIndex(), shared);
        QCOMPARE(FileTrial::standing(file), FileTrial::Standing::Own);
        return;
    }
    QVERIFY(window->m_ReadingWatch);
    QPointer<FileTrial::UseWatch> watch = window->m_ReadingWatch;
    if (pet)
        window->OnCalcPetNum();
    QString html;
    if (action == QLatin1String("pdf")) {
        QVERIFY(TestEnvironment::waitUntil([&] { return watch->isFinished(); }));
        QVERIFY(told.isEmpty());
        QTemporaryDir folder;
        window->m_Export->generateReport(folder.filePath(QStringLiteral("all.pdf")));
        watch = window->m_Export->pdfWatch();
        QVERIFY(watch);
        if (window->m_Export->currentJob())
            html = window->m_Export->currentJob()->htmlPath();
        QVERIFY(TestEnvironment::waitUntil([&] { return !told.isEmpty(); }));
        QVERIFY(!window->m_Export->reportInProgress());
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("all.pdf"))));
    }
    std::unique_ptr<HoldOnNextWatch> hold;
    if (show) {
        QVERIFY(TestEnvironment::waitUntil([&] { return watch->isFinished(); }));
        QVERIFY(!watch->isStopped());
        hold = std::make_unique<HoldOnNextWatch>(window.get(), window->m_NumerologyView->page());
        window->setMode(MainWindowLayout::PageNumerology);
        QVERIFY(TestEnvironment::waitUntil([&] { return !window->m_ShowWatch.isNull(); }));
        watch = window->m_ShowWatch;
    }
    // Choosing the layout calculated too: both actions are stopped, and the
    // user is told once.
    QVERIFY(TestEnvironment::waitUntil([&] { return watch && watch->isStopped(); }));
    QVERIFY(TestEnvironment::waitUntil([&] { return !told.isEmpty(); }));
    QTest::qWait(100);
    QCOMPARE(told.size(), 1);
    const QString caption = action == QLatin1String("pdf")
        ? QStringLiteral("printing the readings to PDF")
        : show ? QStringLiteral("showing the reading")
               : QStringLiteral("calculating the readings");
    const QString expected = quiet
        ? QStringLiteral("\"Shared.zqnr\": %1 took longer than %2 seconds, and was stopped.")
              .arg(caption, QString::number(limit))
        : QStringLiteral("\"Shared.zqnr\": %1 could not be finished now because the computer is "
                         "busy, and was stopped.")
              .arg(caption);
    QVERIFY2(told.first().startsWith(expected), qPrintable(told.first()));
    // The readings the layout drove leave nothing behind.
    QVERIFY(html.isEmpty() || !QFileInfo::exists(html));
    // Kept where the machine had a core to spare, and only there.
    QCOMPARE(FileTrial::standing(file),
             quiet ? FileTrial::Standing::Refused : FileTrial::Standing::Untried);
    // The choice before (here the built-in layout) for what follows: the
    // reading that Save Report, the PDF and Print take is its.
    QCOMPARE(window->m_NumerologistCombo->currentIndex(), 0);
    QCOMPARE(window->layoutIndex(), 0);
    QVERIFY(!window->m_Person->reportHtml.isEmpty());
    QVERIFY(!window->m_Person->reportHtml.contains(hostile.marker));
    if (show)
        QVERIFY(comesToShow(window->m_NumerologyView, QStringLiteral("This reading was stopped")));
    if (action == QLatin1String("calculate")) {
        // Each view's renderer was found and ended (where the reading began
        // to load before the stop), and the stop page stays.
        for (int i = 0; i < views.size(); ++i) {
            if (pet && views.at(i) == window->m_PetView)
                continue;
            QVERIFY(comesToShow(views.at(i), QStringLiteral("This reading was stopped")));
            QVERIFY2(loads.at(i)->count() < 2 || !ended.at(i)->isEmpty(),
                     qPrintable(QString::number(i)));
        }
        // The PDF of all prints the choice before's reading: no wait to
        // stop, and nothing more to tell.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("all.pdf"));
        QTest::qWait(100);
        const int toldOfStops = told.size();
        window->m_Export->generateReport(pdf);
        QVERIFY(!window->m_Export->pdfWatch());
        QVERIFY(TestEnvironment::waitUntil([&] { return !window->m_Export->reportInProgress(); }));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QTest::qWait(100);
        QCOMPARE(told.size(), toldOfStops);
    }
    const int toldBefore = told.size();
    // A good shared layout chosen next works as it did: nothing of the stop
    // reaches it.
    for (double &each : FileTrial::defaultOptions().limits)
        each = 600;
    window->m_NumerologistCombo->setCurrentIndex(
        window->m_NumerologistCombo->findText(QStringLiteral("Good")));
    QVERIFY(window->m_NumerologistCombo->currentIndex() > 0);
    window->OnCalcNum();
    QVERIFY(window->m_ReadingWatch);
    QVERIFY(TestEnvironment::waitUntil([&] { return window->m_ReadingWatch->isFinished(); }));
    QVERIFY(!window->m_ReadingWatch->isStopped());
    QVERIFY(comesToShow(window->m_NumerologyView, QStringLiteral("A good year.")));
    QTest::qWait(300);
    QCOMPARE(told.size(), toldBefore);
}

// Layouts users make are shown and printed under the watch as they are
// without it.
void TestWatchedWork::realistic_data()
{
    QTest::addColumn<int>("index");
    // This process is the program's tree: what the rows before leave in it
    // (the tests' own photos, the caches) counts against a row. CTest runs
    // the photo layouts ("photos") apart from the others ("others"), the
    // largest first.
    const QString rows = qEnvironmentVariable("LUMARO_WATCHED_ROWS");
    const QVector<SharedFiles::File> files = SharedFiles::layouts();
    for (int i = 0; i < files.size(); ++i) {
        const bool photos = files.at(i).photos > 0;
        if (files.at(i).accepted && files.at(i).shown
            && !(photos && rows == QLatin1String("others"))
            && !(!photos && rows == QLatin1String("photos")))
            QTest::newRow(files.at(i).name) << i;
    }
}

void TestWatchedWork::realistic()
{
    QFETCH(int, index);
    // What these take is the benchmark's matter: here the watch is to leave
    // their readings and their PDF as they would be without it.
    for (double &each : FileTrial::defaultOptions().limits)
        each = 600;
    const SharedFiles::File file = SharedFiles::layouts().at(index);
    const QString path = QDir(getUserFolder()).filePath(QStringLiteral("Shared.zqnr"));
    QVERIFY(file.write(path));

    auto window = makeWindow();
    // Shown past the splash, so that the reading's pictures are drawn, as
    // the watch waits for.
    window->OnFinishedSU();
    window->resize(1300, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestEnvironment::WaitMs));
    window->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    window->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    window->m_PartnerFullName->setText(QStringLiteral("Emma Rose Kvist"));
    window->m_PartnerShortName->setText(QStringLiteral("Emma Kvist"));
    window->m_NumerologistCombo->setCurrentIndex(
        window->m_NumerologistCombo->findText(QStringLiteral("Shared")));
    QVERIFY(window->m_NumerologistCombo->currentIndex() > 0);
    window->OnCalcNum();
    QVERIFY(TestEnvironment::waitUntil([&] { return window->m_ReadingWatch->isFinished(); }));
    // With LUMARO_SHOTS set the window is kept there for a look.
    const QString shots = qEnvironmentVariable("LUMARO_SHOTS");
    if (!shots.isEmpty() && QDir().mkpath(shots)) {
        // Once the window's panels have come to rest.
        QTest::qWait(1500);
        window->grab().save(shots + QStringLiteral("/watched-%1.png").arg(index));
        window->OnCtrlButPMatr();
        QTest::qWait(1500);
        window->grab().save(shots + QStringLiteral("/watched-%1-matrix.png").arg(index));
    }
    const QString misplaced = misplacedPictures(window->m_NumerologyView);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("all.pdf"));
    window->m_Export->generateReport(pdf);
    QVERIFY(TestEnvironment::waitUntil([&] { return !window->m_Export->reportInProgress(); }));
    // Pictures a layout leaves out are said, once; nothing else is.
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
    QVERIFY(leftOut.size() <= 1);
    QVERIFY(!window->m_ReadingWatch->isStopped());
    QVERIFY(window->m_Export->pdfWatch() && !window->m_Export->pdfWatch()->isStopped());
    QVERIFY(QFileInfo(pdf).size() > 0);
    if (file.photos > 0) {
        // The photos of the sections the reading shows (the trial's tests
        // count that none is left out), each made at twice the width shown,
        // in the view, in Save Report and in the PDF alike.
        const QPair<int, int> photos = viewPhotos(window->m_NumerologyView);
        QCOMPARE(photos.second, photos.first);
        QVERIFY2(photos.first >= file.photos - 2, qPrintable(QString::number(photos.first)));
        savedReport = folder.filePath(QStringLiteral("reading.html"));
        window->m_Export->exportHtml(CReportExport::PageNumerology);
        QFile saved(savedReport);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        static const QRegularExpression photo(
            QStringLiteral("<img src=\"data:image/jpeg;base64,[^\"]*\"[^>]* width=\"[0-9]+\""));
        QCOMPARE(int(QString::fromUtf8(saved.readAll()).count(photo)), photos.first);
        QCOMPARE(sharpPdfPhotos(pdf), photos.first);
    }
    QCOMPARE(window->m_NumerologistCombo->currentIndex(),
             window->m_NumerologistCombo->findText(QStringLiteral("Shared")));
}

// Holds back the queued calls to an object, counting them: here the news of
// a watch's stop, which its thread posts once it has ended the render process.
struct HoldCalls : QObject
{
    int held = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::MetaCall && ++held;
    }
};

// The watch ends the page's render process as it loads the readings or
// prints them; the job's failure and the stop then reach the export in
// either order, and the user is told of the stop alone.
void TestWatchedWork::pdfStoppedTellsOnce_data()
{
    QTest::addColumn<bool>("printing"); // else the render process ends in the load
    QTest::addColumn<bool>("jobFirst");

    QTest::newRow("ended in the load, the job's end first") << false << true;
    QTest::newRow("ended in the load, the stop first") << false << false;
    QTest::newRow("ended in printing, the job's end first") << true << true;
    QTest::newRow("ended in printing, the stop first") << true << false;
}

void TestWatchedWork::pdfStoppedTellsOnce()
{
    QFETCH(bool, printing);
    QFETCH(bool, jobFirst);
    for (double &each : FileTrial::defaultOptions().limits)
        each = 600;
    FileTrial::defaultOptions().limits[QStringLiteral("pdf")] = 0.3;
    reportSetting layout = entries({PersonalYear}, 1, 12, QStringLiteral("<p>A year.</p>"));
    layout.name = QStringLiteral("Shared");
    QVERIFY(SharedFiles::writeLayout(layout, getUserFolder() + QStringLiteral("/Shared.zqnr")));
    auto window = makeWindow();
    window->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    window->m_NumerologistCombo->setCurrentIndex(1);
    QVERIFY(TestEnvironment::waitUntil([&] { return window->m_ReadingWatch->isFinished(); }));
    // The watch stands still until the render process is held where the row
    // ends it: as the load starts, or once the page prints.
    CReportExport *exporter = window->m_Export;
    const auto watchPdf = exporter->watchPdf;
    exporter->watchPdf = [&] {
        FileTrial::UseWatch *watch = watchPdf();
        watch->setPaused(true);
        return watch;
    };
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("all.pdf"));
    exporter->generateReport(pdf);
    const QPointer<FileTrial::UseWatch> watch = exporter->pdfWatch();
    GenPDFfromHTML *job = exporter->currentJob();
    QVERIFY(watch && job);
    QWebEnginePage *page = job->page();
    // A render process not started yet (id 0) is held as it starts: a stop
    // sent to 0 would stop this whole process group.
    auto wanted = std::make_shared<bool>(false);
    const auto hold = [watch, page, wanted] {
        *wanted = page->renderProcessPid() <= 0;
        if (*wanted)
            return;
        ::kill(pid_t(page->renderProcessPid()), SIGSTOP);
        watch->setPaused(false);
    };
    connect(page, &QWebEnginePage::renderProcessPidChanged, watch, [hold, wanted] {
        if (*wanted)
            hold();
    });
    QSignalSpy loads(page, &QWebEnginePage::loadFinished);
    if (printing)
        connect(page, &QWebEnginePage::loadFinished, watch, hold);
    else
        connect(page, &QWebEnginePage::loadStarted, watch, hold);
    // The stop and the job's end are held, to be let go in the row's order.
    HoldCalls stop;
    watch->installEventFilter(&stop);
    QVERIFY(disconnect(job, &GenPDFfromHTML::finished, exporter, nullptr));
    QSignalSpy ended(job, &GenPDFfromHTML::finished);
    QVERIFY(TestEnvironment::waitUntil([&] { return stop.held > 0 && !ended.isEmpty(); }));
    QCOMPARE(ended.first().first().toBool(), false);
    QCOMPARE(!loads.isEmpty() && loads.first().first().toBool(), printing);
    watch->removeEventFilter(&stop);
    connect(job, &GenPDFfromHTML::finished, exporter, &CReportExport::OnBgTaskFinished);
    if (jobFirst)
        emit job->finished(false);
    emit watch->stopped();
    if (!jobFirst)
        emit job->finished(false);
    QTest::qWait(100);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith("\"Shared.zqnr\": printing the readings to PDF"),
             qPrintable(told.first()));
    QVERIFY(leftOut.isEmpty());
    QVERIFY(!exporter->reportInProgress());
    QVERIFY(!QFileInfo::exists(pdf));
}

// A page whose document has no element when its load ends (a script took
// it away; a document being replaced has none yet) is asked again until it
// has one, its pictures decoded then: the watch finishes.
void TestWatchedWork::shownWithoutElementFirst()
{
    QWebEngineView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, TestEnvironment::WaitMs));
    FileTrial::UseWatch watch(QStringLiteral("showing the page"), 600);
    PageWatch::watchPages(&watch, {view.page()});
    PageWatch::finishWhenShown(&watch, {&view});
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(QStringLiteral("<p>Seven</p><script>"
                                "window.element = document.removeChild(document.documentElement);"
                                "</script>"));
    QVERIFY(loaded.wait(TestEnvironment::WaitMs));
    view.page()->runJavaScript(QStringLiteral("document.appendChild(window.element);"),
                               QWebEngineScript::MainWorld);
    QVERIFY(TestEnvironment::waitUntil([&] { return watch.isFinished(); }));
    QVERIFY(!watch.isStopped());
}

QTEST_MAIN(TestWatchedWork)
#include "tst_watchedwork.moc"
