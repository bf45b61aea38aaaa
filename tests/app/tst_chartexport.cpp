// The chart's PNG export and the PDF's chart, drawn in a child: the file the
// user gets is the chart the page draws, pixel for pixel, and a template that
// passes the export's limit is stopped and told, the chart before it stays,
// and the stop is kept as a trial's verdict is; the program's own templates
// are drawn in the window.

#include "app/chartchild.h"
#include "app/reportexport.h"
#include "app/updatecheck.h"
#include "app/zqnum.h"
#include "base/apppaths.h"
#include "designer/reportcreator.h"
#include "designer/reportdocument.h"
#include "designer/reportpe.h"
#include "engine/numerology.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "filetrial/trialprotocol.h"
#include "simulatedload.h"
#include "standintrial.h"
#include "style/infodlg.h"
#include "testenvironment.h"
#include "tests/designer/hostiletemplates.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

QStringList seen;
QString fileAnswer;

QString inUserFolder(const QString &name)
{
    return getUserFolder() + QLatin1Char('/') + name;
}

// A name as long as the name box keeps.
QString longName()
{
    return QStringLiteral("Maximiliana Theodora ").repeated(14).left(299).trimmed();
}

std::unique_ptr<CZQNum> makeWindow(const QString &fullName, bool partner, bool chaldean,
                                   const QDate &forecast = QDate::currentDate())
{
    auto w = std::make_unique<CZQNum>();
    // The layouts folder is read on a worker: the tests choose from its list.
    if (!QTest::qWaitFor([&] { return w->layoutFolderReady(); }, 60000))
        qWarning("The layouts folder was not read in a minute.");
    w->m_UpdateCheck->setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
    // Left running, the start-up's timer would open its start page in
    // whatever loop a row waits in.
    w->m_StartTimer->stop();
    w->resize(1100, 760);
    w->m_Chaldean->setChecked(chaldean);
    w->m_FullName->setText(fullName);
    w->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    w->m_BirthDate->setDate(QDate(1975, 2, 28));
    w->m_ForecastDate->setDate(forecast);
    if (partner) {
        w->m_PartnerFullName->setText(QStringLiteral("Clara Rose Dunmore"));
        w->m_PartnerShortName->setText(QStringLiteral("Clara Dunmore"));
        w->m_PartnerBirthDate->setDate(QDate(1979, 9, 23));
    }
    w->OnCalcNum();
    w->OnUpdateListReport();
    w->setMode(MainWindowLayout::PageChart);
    return w;
}

// A template of many fields that show the person's full name.
QByteArray namedFields(const QString &path, int fields)
{
    CReportDocument doc(nullptr, nullptr);
    CREPage *page = HostileTemplates::a4Page(doc, QStringLiteral("Names"));
    for (int i = 0; i < fields; ++i) {
        CREPageItem *field = HostileTemplates::place(
            page, CREPageItem::Placeholder, 10 + (i % 4) * 200.0, 10 + (i / 4) * 20.0, 190, 18);
        field->key = QStringLiteral("#full_name");
        field->isVariable = true;
    }
    doc.name = QStringLiteral("Names");
    QByteArray written;
    return doc.saveToFile(path, nullptr, &written) ? written : QByteArray();
}

void choose(CZQNum *w, const QString &name)
{
    w->m_ChartList->setCurrentIndex(w->m_ChartList->findText(name));
}

// Whether two drawings of a chart are the same picture, pixel for pixel.
bool samePicture(const QImage &a, const QImage &b)
{
    return !a.isNull()
        && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Every limit the window's exports take, and the child's wall-clock start:
// what the rows set is restored however they end.
struct Limits
{
    Limits(double export_, double pdf)
        : m_trial(FileTrial::defaultOptions())
        , m_child(ChartChild::defaultOptions())
    {
        using namespace TrialProtocol::Action;
        FileTrial::defaultOptions().limits[QLatin1String(Export)] = export_;
        FileTrial::defaultOptions().limits[QLatin1String(Pdf)] = pdf;
        // A busy machine stretches the child's start many times.
        ChartChild::defaultOptions().startMs = 600000;
    }
    ~Limits()
    {
        FileTrial::defaultOptions() = m_trial;
        ChartChild::defaultOptions() = m_child;
    }
    FileTrial::Options m_trial;
    ChartChild::Options m_child;
};

} // namespace

class TestChartExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void peopleFile_data();
    void peopleFile();
    void sameChart_data();
    void sameChart();
    void stopped_data();
    void stopped();
    void pdfStopNamesItsTemplate();
};

void TestChartExport::initTestCase()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    CZQNum::askFileName = [](bool, const QString &, const QString &, const QString &) {
        return fileAnswer;
    };
    CInfoDlgWin::setMessageBoxHandler(
        [](CInfoDlgWin::MessageKind, const QString &title, const QString &text, QWidget *) {
            seen << title + QLatin1Char('|') + text;
            return 0;
        });
    CReportExport::criticalBox = [](QWidget *, const QString &title, const QString &text) {
        seen << title + QLatin1Char('|') + text;
    };
    CNumerology::s_criticalMessage = [](QWidget *, const QString &title, const QString &text) {
        seen << title + QLatin1Char('|') + text;
    };
}

void TestChartExport::init()
{
    seen.clear();
    QDir(TrialCache::folder()).removeRecursively();
    QDir(getUserFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(getUserFolder()));
    for (const char *name : {"Name Card.lnr", "Numerology Card.lnr", "Compatibility Card.lnr"})
        QVERIFY(QFile::copy(getImagesPath() + "templates/" + name, inUserFolder(QString(name))));
}

void TestChartExport::peopleFile_data()
{
    QTest::addColumn<QByteArray>("change"); // "from=to" on the encoded file, or empty
    QTest::addColumn<bool>("partner");
    QTest::addColumn<bool>("read");
    QTest::newRow("a person and a partner") << QByteArray() << true << true;
    QTest::newRow("a person alone") << QByteArray() << false << true;
    QTest::newRow("another header") << QByteArray("people 1=people 2") << true << false;
    QTest::newRow("a field twice")
        << QByteArray("person.vowels 1=person.vowels 1\nperson.vowels 1") << false << false;
    QTest::newRow("a date that is none") << QByteArray("1975-02-28=1975-02-31") << false << false;
    QTest::newRow("a field missing") << QByteArray("person.master 0\n=") << false << false;
    QTest::newRow("a partner without a person") << QByteArray("person.=someone.") << true << false;
    QTest::newRow("a flag that is no flag") << QByteArray("flags 1=flags 7") << false << false;
    QTest::newRow("overrides that are no numbers")
        << QByteArray("Overrides -=Overrides x") << false << false;
    QTest::newRow("a name beyond any box")
        << QByteArray("person.short Oliver=person.short " + QByteArray(1200, 'O')) << false
        << false;
    QTest::newRow("a file beyond its bound")
        << QByteArray("person.short Oliver=person.short Oliver" + QByteArray(70000, 'r')) << false
        << false;
}

// The people file carries what the engines were given, and nothing else is
// read for it.
void TestChartExport::peopleFile()
{
    QFETCH(QByteArray, change);
    QFETCH(bool, partner);
    QFETCH(bool, read);
    ChartChild::People people;
    people.calcFlags = {1, 0, 1, 1, 0, 1};
    people.hasPerson = true;
    people.person.fullName = longName();
    people.person.shortName = QStringLiteral("Oliver Whitfield");
    people.person.fullOverrides = {1, -1, 7};
    people.person.birth = QDate(1975, 2, 28);
    people.person.forecast = QDate(2026, 3, 1);
    people.person.chaldean = true;
    people.person.vowels = 1;
    people.person.matrixBirth = QDate(1975, 2, 28);
    if (partner) {
        people.hasPartner = true;
        people.partner.fullName = QStringLiteral("Clara Rose Dunmore");
        people.partner.shortName = QStringLiteral("Clara Dunmore");
        people.partner.birth = QDate(1979, 9, 23);
        people.partner.forecast = QDate(2026, 3, 1);
    }
    QByteArray bytes = ChartChild::encodePeople(people);
    if (!change.isEmpty()) {
        const int equals = change.indexOf('=');
        QVERIFY(bytes.contains(change.left(equals)));
        bytes.replace(change.left(equals), change.mid(equals + 1));
    }
    ChartChild::People back;
    QCOMPARE(ChartChild::decodePeople(bytes, &back), read);
    if (!read)
        return;
    QCOMPARE(ChartChild::encodePeople(back), bytes);
    QCOMPARE(back.person.fullName, people.person.fullName);
    QCOMPARE(back.person.fullOverrides, people.person.fullOverrides);
    QCOMPARE(back.hasPartner, partner);
    QCOMPARE(back.calcFlags, people.calcFlags);
}

void TestChartExport::sameChart_data()
{
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("partner");
    QTest::addColumn<bool>("chaldean");
    QTest::addColumn<QDate>("forecast");
    // The cards show numbers of the forecast day and the day they are
    // drawn; the days cover master numbers, month and year ends and a leap
    // day, whatever the day the suite runs.
    const QDate today = QDate::currentDate();
    QTest::newRow("a card, a person and a partner, today")
        << "Compatibility Card"
        << "Oliver James Whitfield" << true << false << today;
    QTest::newRow("a card, the longest name, Chaldean, today")
        << "Name Card" << longName() << false << true << today;
    QTest::newRow("a card of numbers, today") << "Numerology Card"
                                              << "Oliver James Whitfield" << true << true << today;
    QTest::newRow("a card of numbers, a day of eleven")
        << "Numerology Card"
        << "Eleanor Margaret Whitfield" << false << false << QDate(2026, 12, 11);
    QTest::newRow("a card of numbers, a day of twenty-two")
        << "Numerology Card" << longName() << true << false << QDate(2027, 4, 22);
    QTest::newRow("a card of numbers, a year's last day")
        << "Numerology Card"
        << "Clara Rose Dunmore" << true << true << QDate(2026, 12, 31);
    QTest::newRow("a card of numbers, a leap day")
        << "Numerology Card"
        << "Oliver James Whitfield" << false << true << QDate(2028, 2, 29);
    QTest::newRow("a card of names, a new year")
        << "Name Card"
        << "Eleanor Margaret Whitfield" << true << false << QDate(2027, 1, 1);
}

// What the child writes and draws for the PDF is what the page draws itself
// for the same people, pixel for pixel, after the page has drawn other
// charts and other names.
void TestChartExport::sameChart()
{
    QFETCH(QString, chart);
    QFETCH(QString, name);
    QFETCH(bool, partner);
    QFETCH(bool, chaldean);
    QFETCH(QDate, forecast);
    const Limits generous(60, 60);
    QTemporaryDir dir;
    auto w = makeWindow(name, partner, chaldean, forecast);
    choose(w.get(), "Compatibility Card");
    choose(w.get(), chart);

    fileAnswer = dir.filePath("chart.png");
    w->m_Export->exportHtml(CReportExport::PageChart);
    QCOMPARE(seen, QStringList());
    const QImage exported(fileAnswer);
    const QImage drawn = w->getChart(ChartSource::exportSize());
    QVERIFY(!drawn.isNull());
    QVERIFY(samePicture(exported, drawn));

    QImage canvas;
    QString error;
    QVERIFY(w->m_Export->renderChart(&canvas, &error));
    QVERIFY(samePicture(canvas, w->getChart(ChartSource::pdfSize())));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"chart.png"});
}

void TestChartExport::stopped_data()
{
    // shared, own or shipped; or shared or own, then saved in the designer
    QTest::addColumn<QString>("standing");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<double>("limit");
    QTest::addColumn<bool>("quiet");
    // A fifth or less of what the names cost there; the shipped row's below
    // what any chart's export costs.
    QTest::newRow("shared, PNG") << "shared" << false << 0.2 << true;
    QTest::newRow("shared, PDF") << "shared" << true << 0.005 << true;
    QTest::newRow("shared, PNG, busy") << "shared" << false << 0.2 << false;
    QTest::newRow("the user's own, PNG") << "own" << false << 0.2 << true;
    QTest::newRow("the user's own, PDF") << "own" << true << 0.005 << true;
    QTest::newRow("shipped, PNG") << "shipped" << false << 0.01 << true;
    QTest::newRow("shared, saved unchanged in the designer, PNG")
        << "designer, unchanged" << false << 0.2 << true;
    QTest::newRow("shared, changed in the designer, PNG")
        << "designer, changed" << false << 0.2 << true;
    QTest::newRow("the user's own, changed in the designer, PNG")
        << "own, designer, changed" << false << 0.2 << true;
}

// A template whose export passes the limit is stopped with one message that
// names the file and the action, the user's file stays as it was, and the
// page returns to the chart chosen before. A shared template's stop on a
// quiet machine is kept: chosen again it is refused at once; on a busy one
// it is only told. The program's own are never stopped.
void TestChartExport::stopped()
{
    QFETCH(QString, standing);
    QFETCH(bool, pdf);
    QFETCH(double, limit);
    QFETCH(bool, quiet);
    const Limits small(limit, limit);
    const StandInTrial standIn(QStringLiteral("echo accepted"));
    const SimulatedLoad load(quiet);
    QString file = QStringLiteral("Names.lnr");
    QByteArray bytes;
    if (standing == QLatin1String("shipped")) {
        file = QStringLiteral("Numerology Card.lnr");
        QFile shipped(inUserFolder(file));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        bytes = shipped.readAll();
    } else {
        bytes = namedFields(inUserFolder(file), 600);
        QVERIFY(!bytes.isEmpty());
        if (standing.startsWith(QLatin1String("own")))
            FileTrial::recordOwn(FileTrial::Kind::Template, bytes);
    }
    if (standing.contains(QLatin1String("designer"))) {
        // Opened in the designer (checked as it opens) and saved there.
        calcNumContainer people;
        CReportCreatorWin designer(&people, nullptr, nullptr, 1);
        QVERIFY(designer.loadTemplate(inUserFolder(file)));
        if (standing.endsWith(QLatin1String("changed"))) {
            designer.creator->editor->currentPage->items.first()->move(1, 1);
            designer.creator->setModified();
        }
        designer.creator->OnOk();
        QFile saved(inUserFolder(file));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        bytes = saved.readAll();
    }
    const QByteArray digest = FileTrial::contentDigest(FileTrial::Kind::Template, bytes);
    const QString base = QFileInfo(file).completeBaseName();
    // Changed or not, a template from elsewhere stays shared.
    const bool shared = standing == QLatin1String("shared") || standing.startsWith("designer");

    QTemporaryDir dir;
    auto w = makeWindow(longName(), true, false);
    choose(w.get(), "Name Card");
    const QImage before = w->m_ChartBoard->m_Image;
    QVERIFY(!before.isNull());
    choose(w.get(), base);
    QCOMPARE(w->m_ChartList->currentText(), base);
    QCOMPARE(seen, QStringList());

    fileAnswer = dir.filePath("chart.png");
    QFile previous(fileAnswer);
    QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write("the chart before") > 0);
    previous.close();
    const QString action = pdf ? "drawing the chart of the PDF" : "exporting the chart as PNG";
    const QString message = "\"" + file + "\": " + action
        + (quiet ? QString(" took longer than %1 seconds.").arg(limit)
                 : QString(" could not be finished now: the computer is busy. Nothing was kept; "
                           "the file is checked again when it is next used."));
    const QString question = "Question|\"chart.png\" already exists.\r\nDo you want to replace it?";
    if (pdf) {
        QImage canvas;
        QString error;
        QCOMPARE(w->m_Export->renderChart(&canvas, &error), !shared);
        QCOMPARE(canvas.isNull(), shared);
        // The PDF names it once it is written without the chart.
        QCOMPARE(error, shared ? message : QString());
    } else {
        w->m_Export->exportHtml(CReportExport::PageChart);
        QCOMPARE(seen,
                 shared ? QStringList({question, "Error|" + message}) : QStringList {question});
    }
    QFile after(fileAnswer);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll() == "the chart before", shared || pdf);
    if (!shared)
        return;

    // The chart chosen before is back for the next action.
    QCOMPARE(w->m_ChartList->currentText(), QString("Name Card"));
    QCOMPARE(w->m_ChartBoard->m_Image, before);

    // The check before took it; only a stop on a quiet machine changes that.
    TrialCache::Entry kept;
    QVERIFY(TrialCache::find(digest, &kept));
    QCOMPARE(kept.accepted, !quiet);
    seen.clear();
    choose(w.get(), base);
    if (quiet) {
        QCOMPARE(kept.reason,
                 QString("%1 took longer than %2 seconds").arg(action, QString::number(limit)));
        QCOMPARE(seen, QStringList {"Warning|\"" + file + "\": " + kept.reason});
        QCOMPARE(w->m_ChartList->currentText(), QString("Name Card"));
    } else {
        // Told, not kept: the user can choose it again.
        QCOMPARE(seen, QStringList());
        QCOMPARE(w->m_ChartList->currentText(), base);
        QVERIFY(!w->m_ChartBoard->m_Image.isNull());
    }
}

// The PDF's watch stops while its chart is drawn, by then the window has gone
// back to the template chosen before: the stop names the template the PDF
// drew.
void TestChartExport::pdfStopNamesItsTemplate()
{
    const Limits small(2, 0.2);
    const StandInTrial standIn(QStringLiteral("echo accepted"));
    const SimulatedLoad quiet(true);
    QVERIFY(!namedFields(inUserFolder(QStringLiteral("Names.lnr")), 8).isEmpty());
    auto w = makeWindow(longName(), true, false);
    choose(w.get(), "Names");
    w->m_Export->renderChart = [&w](QImage *, QString *) {
        choose(w.get(), "Name Card");
        (void)QTest::qWaitFor([&] { return w->m_Export->pdfWatch()->isStopped(); }, 60000);
        return false;
    };
    QTemporaryDir dir;
    w->m_Export->generateReport(dir.filePath(QStringLiteral("all.pdf")));
    QTRY_VERIFY(!seen.isEmpty());
    QVERIFY2(seen.first().contains("\"Names.lnr\": printing the readings to PDF"),
             qPrintable(seen.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestChartExport)
#include "tst_chartexport.moc"
