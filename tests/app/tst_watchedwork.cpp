#include "app/pdfexport.h"
#include "app/reportexport.h"
#include "app/startup.h"
#include "app/updatecheck.h"
#include "app/zqnum.h"
#include "base/apppaths.h"
#include "engine/numerology.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "layouts/layoutfile.h"
#include "sharedfiles.h"
#include "testenvironment.h"
#include "tests/layouts/heavylayouts.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSaveFile>
#include <QtTest>

#include <functional>
#include <memory>

// The work a layout drives in the web engine is watched where the user does
// it: Calculate and the PDF of all are stopped at their limits whoever the
// person is, the user is told once, the layout before is used next, and a
// shared layout is recorded as refused (the user's own never is). Each
// hostile row runs with a limit a tenth or less of what it costs, so that a
// busy machine gives the same outcome; the realistic rows run with the
// program's own limits.
namespace {

QStringList told;

void tell(QWidget *, const QString &, const QString &text)
{
    told << text;
}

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
    // The person's full name; a plain one when empty.
    QString fullName;
};

} // namespace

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
        CReportExport::criticalBox = tell;
        GenPDFfromHTML::urlOpener = noOpening;
    }
    void cleanupTestCase() { FileTrial::defaultOptions() = m_options; }
    void init()
    {
        told.clear();
        QDir(TrialCache::folder()).removeRecursively();
        QDir(getUserFolder()).removeRecursively();
        QDir().mkpath(getUserFolder());
        FileTrial::defaultOptions().limits = m_options.limits;
    }

    void stopped_data();
    void stopped();
    void realistic_data();
    void realistic();
};

void TestWatchedWork::stopped_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("own");

    QTest::newRow("page breaks in the personal cycles, Calculate")
        << "calculate" << 0.3 << 0 << false;
    QTest::newRow("a decoy entry over heavy prose, the PDF") << "pdf" << 0.5 << 1 << false;
    QTest::newRow("a long name in many Header sections, Calculate")
        << "calculate" << 0.2 << 2 << false;
    QTest::newRow("the user's own layout, Calculate") << "calculate" << 0.3 << 0 << true;
}

void TestWatchedWork::stopped()
{
    QFETCH(QString, action);
    QFETCH(double, limit);
    QFETCH(int, row);
    QFETCH(bool, own);
    static QVector<Row> rows;
    if (rows.isEmpty()) {
        const QString breaks
            = QStringLiteral("<p style=\"page-break-before:always\">x</p>").repeated(1000);
        const QString prose = HeavyLayout::essay(60);
        rows = {
            {[breaks] {
                 return entries({PersonalYear, PersonalMonth, PersonalDay}, 1, 12, breaks);
             },
             QString()},
            {[prose] {
                 reportSetting setting = entries({PersonalMonth}, 1, 12, prose);
                 repItem &item = setting.items[RKNumerology][0];
                 item.texts[200] = prose + QStringLiteral("<p>longer</p>");
                 item.useStdText[200] = false;
                 return setting;
             },
             QString()},
            {[] {
                 // The name sections make every Header show the name tables.
                 QList<int> headers {3, 4, 5, 7};
                 for (int i = 0; i < 40; ++i)
                     headers << Header;
                 // The Header's own way of showing the person.
                 reportSetting setting = entries(headers, 1, 0, QString());
                 for (repItem &item : setting.items[RKNumerology])
                     item.defaultStyle = true;
                 return setting;
             },
             QStringLiteral("Oliver James Whitfield ").repeated(14).left(299)},
        };
    }
    const Row &hostile = rows.at(row);
    const QString path = QDir(getUserFolder()).filePath(QStringLiteral("Shared.zqnr"));
    reportSetting layout = hostile.layout();
    layout.name = QStringLiteral("Shared");
    QVERIFY(SharedFiles::writeLayout(layout, path));
    const FileTrial::SharedFile file = FileTrial::readShared(path, FileTrial::Kind::Layout);
    if (own)
        FileTrial::recordOwn(FileTrial::Kind::Layout, file.bytes);

    // The other actions far from their limits.
    for (double &each : FileTrial::defaultOptions().limits)
        each = 600;
    FileTrial::defaultOptions().limits[action] = limit;

    auto window = makeWindow();
    window->m_FullName->setText(
        hostile.fullName.isEmpty() ? QStringLiteral("Oliver James Whitfield") : hostile.fullName);
    window->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    window->m_NumerologistCombo->setCurrentIndex(
        window->m_NumerologistCombo->findText(QStringLiteral("Shared")));
    QVERIFY(window->m_NumerologistCombo->currentIndex() > 0);
    window->OnCalcNum();
    QVERIFY(window->m_ReadingWatch);
    const FileTrial::UseWatch *watch = window->m_ReadingWatch;
    if (action == QLatin1String("pdf")) {
        QVERIFY(TestEnvironment::waitUntil([&] { return window->m_ReadingWatch->isFinished(); }));
        QVERIFY(told.isEmpty());
        QTemporaryDir folder;
        window->m_Export->generateReport(folder.filePath(QStringLiteral("all.pdf")));
        watch = window->m_Export->pdfWatch();
        QVERIFY(watch);
    }
    QVERIFY(TestEnvironment::waitUntil([&] { return !told.isEmpty() || watch->isFinished(); }));
    QVERIFY(TestEnvironment::waitUntil([&] { return !told.isEmpty() || !watch->isStopped(); }));
    QVERIFY2(!told.isEmpty(),
             qPrintable(QStringLiteral("not stopped: charged %1 s in %2 s")
                            .arg(watch->charge())
                            .arg(watch->wallSeconds())));
    const QString caption = action == QLatin1String("pdf")
        ? QStringLiteral("printing the readings to PDF")
        : QStringLiteral("calculating the readings");
    const QString expected = QStringLiteral("\"Shared.zqnr\": %1 took longer than %2 seconds, and "
                                            "was stopped.")
                                 .arg(caption, QString::number(limit));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(expected), qPrintable(told.first()));
    // Stopped at its limit, however long the work would have gone on.
    QVERIFY2(watch->charge() < limit + 1, qPrintable(QString::number(watch->charge())));
    // The layout before (here the built-in one) is used for the next action.
    QCOMPARE(window->m_NumerologistCombo->currentIndex(), 0);
    QCOMPARE(window->layoutIndex(), 0);
    // Kept for a shared file only: a watch stops nothing the load can have
    // made.
    QCOMPARE(FileTrial::standing(file),
             own ? FileTrial::Standing::Own : FileTrial::Standing::Refused);
    if (own)
        QVERIFY(told.first().contains(QLatin1String("Report Manager")));
    if (action == QLatin1String("pdf"))
        QVERIFY(!window->m_Export->reportInProgress());
}

// Layouts users make are shown and printed within the program's own limits,
// on a quiet machine and on a busy one.
void TestWatchedWork::realistic_data()
{
    QTest::addColumn<int>("index");
    const QVector<SharedFiles::File> files = SharedFiles::layouts();
    for (int i = 0; i < files.size(); ++i) {
        if (files.at(i).accepted)
            QTest::newRow(files.at(i).name) << i;
    }
}

void TestWatchedWork::realistic()
{
    QFETCH(int, index);
    const SharedFiles::File file = SharedFiles::layouts().at(index);
    const QString path = QDir(getUserFolder()).filePath(QStringLiteral("Shared.zqnr"));
    QVERIFY(file.write(path));

    auto window = makeWindow();
    window->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    window->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    window->m_PartnerFullName->setText(QStringLiteral("Emma Rose Kvist"));
    window->m_PartnerShortName->setText(QStringLiteral("Emma Kvist"));
    window->m_NumerologistCombo->setCurrentIndex(
        window->m_NumerologistCombo->findText(QStringLiteral("Shared")));
    QVERIFY(window->m_NumerologistCombo->currentIndex() > 0);
    window->OnCalcNum();
    QVERIFY(TestEnvironment::waitUntil([&] { return window->m_ReadingWatch->isFinished(); }));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("all.pdf"));
    window->m_Export->generateReport(pdf);
    QVERIFY(TestEnvironment::waitUntil([&] { return !window->m_Export->reportInProgress(); }));
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
    QVERIFY(!window->m_ReadingWatch->isStopped());
    QVERIFY(!window->m_Export->pdfWatch()->isStopped());
    QVERIFY(QFileInfo(pdf).size() > 0);
    qInfo("Calculate %.2f s charged in %.2f s, the PDF %.2f s in %.2f s",
          window->m_ReadingWatch->charge(), window->m_ReadingWatch->wallSeconds(),
          window->m_Export->pdfWatch()->charge(), window->m_Export->pdfWatch()->wallSeconds());
    QCOMPARE(window->m_NumerologistCombo->currentIndex(),
             window->m_NumerologistCombo->findText(QStringLiteral("Shared")));
}

QTEST_MAIN(TestWatchedWork)
#include "tst_watchedwork.moc"
