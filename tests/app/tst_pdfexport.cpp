/*
 * Tests the off-screen HTML-to-PDF job and the report exporter that feeds it. Each case runs the
 * job in the real web engine, then reads the result back with the pdfinfo, pdftotext, pdfimages
 * and pdftoppm tools. A free function, installed as the job's URL opener, records each PDF offered
 * to a viewer, and init resets that record and the viewer's answer before every case.
 * RecordingExport replaces the exporter's save prompt, dialogs and message boxes with fields that
 * cases set and read, so no window waits for a user. The web view cases check that page scripts do
 * not run and that a page reaches no local file except the program's shipped pictures.
 */
#include "app/myqwebengineview.h"
#include "app/pdfexport.h"
#include "app/reportexport.h"
#include "base/apppaths.h"
#include "engine/reporttools.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QtTest>

// The off-screen PDF job and the joined report printed through it. Each run
// loads a page into the web engine, so the cases are few and small.

namespace {

// Every URL passed to recordOpen since the last init, in order; cases compare it with the single
// PDF they expect to be opened.
QList<QUrl> s_opened;
// The answer recordOpen gives about whether a viewer took the file; toldWhereWritten sets it false
// to reach the path where the user is told where the PDF went.
bool s_viewerTakes = true;

// Installed as GenPDFfromHTML::urlOpener in initTestCase, so no real viewer starts during the
// tests.
bool recordOpen(const QUrl &url)
{
    s_opened << url;
    return s_viewerTakes;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, which fails the "%PDF" prefix checks
    // instead of raising an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Fails on an open error or a short write, so the QVERIFY around each call stops the case
    // before the job sees a partial file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What pdfinfo says about a PDF, e.g. "Pages" and "Page size".
QString pdfInfo(const QString &pdf, const QString &key)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    // A tool that fails to start or runs past 30 seconds gives an empty string, which then fails
    // the caller's comparison.
    if (!process.waitForFinished(30000))
        return QString();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The multiline option makes ^ and $ match at each output line, so for key "Pages" a line
    // "Pages:          3" captures "3" after the colon and spaces.
    const QRegularExpression line(QLatin1Char('^') + key + QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(out).captured(1).trimmed();
}

QString pdfText(const QString &pdf)
{
    QProcess process;
    // The "-" output name sends the text to standard output instead of a file.
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    return process.waitForFinished(30000) ? QString::fromUtf8(process.readAllStandardOutput())
                                          : QString();
}

// The pictures of a PDF, one "page num type width height ..." line each.
QString pdfPictures(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    return process.waitForFinished(30000) ? QString::fromLocal8Bit(process.readAllStandardOutput())
                                          : QString();
}

// One page of a PDF as a picture, at a low resolution.
QImage pdfPage(const QString &pdf, int page, const QString &folder)
{
    const QString stem = folder + QStringLiteral("/page");
    QProcess process;
    // Setting -f and -l to the same page renders one page, and -singlefile names the output
    // stem.png with no page suffix, which the return line relies on; 30 dpi keeps the image small.
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"),
                   QString::number(page), QStringLiteral("-l"), QString::number(page),
                   QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    if (!process.waitForFinished(30000))
        return QImage();
    return QImage(stem + QStringLiteral(".png"));
}

// Counts pixels whose grey level is below 100 on the 0 to 255 scale; joinedReportToPdf uses it to
// find the black chart rectangle on a rendered page.
int darkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

// Inherits the exporter's constructors and overrides its user-facing hooks, so every prompt gets a
// scripted answer and every message is stored for the case to check.
class RecordingExport : public CReportExport
{
public:
    using CReportExport::CReportExport;

    // Returned as the chosen save path for each export.
    QString answer;
    QStringList criticals;
    QStringList told; // information boxes and questions
    int dialogsRun = 0;

    QString getSaveFileName(const QString &, const QString &) override { return answer; }
    void showCritical(QWidget *, const QString &title, const QString &text) override
    {
        // Title and text are joined with "|" so one string comparison checks both, e.g.
        // "Error|Report generation in progress!".
        criticals << title + QLatin1Char('|') + text;
    }
    void showInformation(QWidget *, const QString &, const QString &text) override { told << text; }
    bool askQuestion(QWidget *, const QString &, const QString &text) override
    {
        told << text;
        // Every question is answered no.
        return false;
    }
    int execDialog(QDialog *) override
    {
        ++dialogsRun;
        // Counts the dialog and accepts it without showing anything.
        return QDialog::Accepted;
    }
};

} // namespace

class tst_PdfExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void job_data();
    void job();
    void joinedReportToPdf();
    void toldWhereWritten();
    void viewShowsTheLastDocument_data();
    void viewShowsTheLastDocument();
    void scriptsDoNotRun_data();
    void scriptsDoNotRun();
    void pageLoadsNoOtherFile();
};

void tst_PdfExport::initTestCase()
{
    // Installed before any case runs, so every job in this file reports to recordOpen; the
    // executable check fails early on a machine without the PDF tools instead of deep inside a
    // case.
    GenPDFfromHTML::urlOpener = &recordOpen;
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
             "poppler-utils (pdfinfo, pdftoppm) is needed; see scripts/install-deps.sh");
}

void tst_PdfExport::init()
{
    // Clears the shared state so each case sees only its own opens and starts with a viewer that
    // takes the file.
    s_opened.clear();
    s_viewerTakes = true;
}

void tst_PdfExport::job_data()
{
    QTest::addColumn<bool>("htmlExists");
    // For "unwritable", the target lies under a plain file named "file", so its folder cannot be
    // created.
    QTest::addColumn<QString>("target"); // "ok", "old" (replaces a file), "unwritable"
    QTest::addColumn<bool>("success");

    QTest::newRow("written and opened") << true << "ok" << true;
    QTest::newRow("replaces an older file") << true << "old" << true;
    QTest::newRow("missing html") << false << "ok" << false;
    QTest::newRow("unwritable folder") << true << "unwritable" << false;
}

void tst_PdfExport::job()
{
    QFETCH(bool, htmlExists);
    QFETCH(QString, target);
    QFETCH(bool, success);

    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("report.html"));
    if (htmlExists)
        QVERIFY(writeFile(html, "<html><body><h1>Life Path 7</h1><p>Seven.</p></body></html>"));
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // A 500000-byte file of 'x' already sits at the target; the success path later checks the file
    // starts with "%PDF", which shows it was replaced.
    if (target == QLatin1String("old"))
        QVERIFY(writeFile(pdf, QByteArray(500000, 'x')));
    if (target == QLatin1String("unwritable")) {
        QVERIFY(writeFile(dir.filePath(QStringLiteral("file")), "x"));
        pdf = dir.filePath(QStringLiteral("file/out.pdf"));
    }

    GenPDFfromHTML job(html, pdf);
    QSignalSpy finished(&job, &GenPDFfromHTML::finished);
    job.run();
    QVERIFY(finished.wait(60000));
    // A short wait lets a second, late finished signal be counted before the size is compared.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), success);
    // In every row, including the failures, the HTML input is gone after the job ends.
    QVERIFY(!QFile::exists(html));

    if (!success) {
        // A failed job offers nothing to a viewer and leaves no PDF at the target.
        QVERIFY(s_opened.isEmpty());
        QVERIFY(target == QLatin1String("old") || !QFile::exists(pdf));
        return;
    }
    QCOMPARE(s_opened, QList<QUrl> {QUrl::fromLocalFile(pdf)});
    QVERIFY(readAll(pdf).startsWith("%PDF"));
    // A one-paragraph page must come out as a single A4 page.
    QVERIFY(pdfInfo(pdf, QStringLiteral("Page size")).contains(QLatin1String("A4")));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QString("1"));
    // Only the finished PDF is left: no partial file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"out.pdf"});
}

// Two readings and the chart become three pages; the chart is drawn on the
// last one. While the job runs a second export is refused.
void tst_PdfExport::joinedReportToPdf()
{
    QTemporaryDir dir;
    // empty keeps its default reportHtml, so the two readings plus the chart give the three pages
    // checked below.
    CReportTools numerology, pet, empty;
    // Thirty repeats of the word give the reading real body text, and the img points to a test
    // picture through a file URL.
    numerology.reportHtml = QStringLiteral("<html><head><title>N</title></head><body>"
                                           "<h2>Life Path</h2><p>%1</p><img src=\"file:///")
                                .arg(QString(QStringLiteral("Seven ")).repeated(30))
        + TestEnvironment::dataPath(QStringLiteral("app/export/picture.png"))
        + QStringLiteral("\"/></body></html>");
    pet.reportHtml = QStringLiteral("<html><body><h2>Pet</h2><p>%1</p></body></html>")
                         .arg(QString(QStringLiteral("Loyal ")).repeated(30));
    CReportExport::Sources sources;
    sources.numerology = &numerology;
    sources.psychoMatrix = &empty;
    sources.pet = &pet;

    // The black 300 by 460 rectangle on a white 400 by 560 canvas is the mark that darkPixels
    // later looks for on page 3.
    QImage chart(400, 560, QImage::Format_ARGB32);
    chart.fill(Qt::white);
    {
        QPainter painter(&chart);
        painter.fillRect(50, 50, 300, 460, Qt::black);
    }

    RecordingExport exporter(nullptr);
    exporter.setSources(sources);
    int renders = 0;
    // Replaces chart drawing; renders shows that one export asks for the chart once.
    exporter.renderChart = [&](QImage *canvas, QString *) {
        ++renders;
        *canvas = chart;
        return true;
    };
    const QString pdf = dir.filePath(QStringLiteral("all"));
    exporter.answer = pdf;
    // The dialog runs once through execDialog, which accepts it, and the job is started but not
    // yet finished, so reportInProgress is still true for the checks below.
    exporter.exportPdfAll(false);
    QCOMPARE(exporter.dialogsRun, 1);
    QCOMPARE(renders, 1);
    QVERIFY(exporter.reportInProgress());
    QVERIFY(exporter.currentJob());
    const QString temporary = exporter.currentJob()->htmlPath();
    QVERIFY(QFileInfo(temporary).fileName().startsWith(QLatin1String("report")));
    QVERIFY(temporary.endsWith(QLatin1String(".html")));
    // The chosen name "all" has no suffix and the job writes to "all.pdf".
    QCOMPARE(exporter.currentJob()->pdfPath(), pdf + QStringLiteral(".pdf"));

    // A second request while the job runs is refused with a critical message before any dialog
    // opens, so dialogsRun stays 1.
    exporter.exportPdfAll(false);
    QCOMPARE(exporter.criticals, QStringList {"Error|Report generation in progress!"});
    QCOMPARE(exporter.dialogsRun, 1);

    QSignalSpy finished(exporter.currentJob(), &GenPDFfromHTML::finished);
    // The job reports through the event loop, which this wait runs.
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!exporter.reportInProgress());
    QVERIFY(!QFile::exists(temporary));
    QCOMPARE(s_opened, QList<QUrl> {QUrl::fromLocalFile(pdf + QStringLiteral(".pdf"))});

    const QString written = pdf + QStringLiteral(".pdf");
    QVERIFY(readAll(written).startsWith("%PDF"));
    QCOMPARE(pdfInfo(written, QStringLiteral("Pages")), QString("3"));
    // Renders page 3 into the temporary folder; a null image means pdftoppm failed or wrote no
    // file.
    const QImage last = pdfPage(written, 3, dir.path());
    QVERIFY(!last.isNull());
    QVERIFY2(darkPixels(last) > 1000, "the chart is missing from the last page");

    // Once the PDF is out, a new export is accepted again.
    exporter.answer.clear();
    exporter.exportPdfAll(false);
    QCOMPARE(exporter.dialogsRun, 2);
    // The third export opened the dialog again and added no critical message.
    QCOMPARE(exporter.criticals.size(), 1);
}

// A PDF that no viewer took is told of by its path.
void tst_PdfExport::toldWhereWritten()
{
    // The viewer refuses the file, so the exporter must tell the user the path instead.
    s_viewerTakes = false;
    QTemporaryDir dir;
    CReportTools numerology;
    numerology.reportHtml = QStringLiteral("<html><body><p>Seven</p></body></html>");
    CReportExport::Sources sources;
    sources.numerology = &numerology;
    RecordingExport exporter(nullptr);
    exporter.setSources(sources);
    const QString pdf = dir.filePath(QStringLiteral("read by nobody.pdf"));
    // The path is passed directly, so answer is never set in this case.
    exporter.generateReport(pdf);
    QSignalSpy finished(exporter.currentJob(), &GenPDFfromHTML::finished);
    QVERIFY(finished.wait(60000));
    QCOMPARE(s_opened, QList<QUrl> {QUrl::fromLocalFile(pdf)});
    // The message may arrive after the finished signal, so the check retries until it appears.
    QTRY_COMPARE(exporter.told.size(), 1);
    QVERIFY2(exporter.told.first().contains(pdf), qPrintable(exporter.told.first()));
    QVERIFY(exporter.criticals.isEmpty());
}

void tst_PdfExport::viewShowsTheLastDocument_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("shown");

    QTest::newRow("second replaces first") << "<html><body>first</body></html>"
                                           << "<html><body>second</body></html>"
                                           << "second";
    // Loading an empty second document must clear the first one and leave no text.
    QTest::newRow("empty document") << "<html><body>first</body></html>"
                                    << ""
                                    << "";
}

void tst_PdfExport::viewShowsTheLastDocument()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, shown);

    // Declared before the view: the view answers pending callbacks when it
    // is deleted.
    QString text = QStringLiteral("<pending>");
    MyQWebEngineView view;
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    // Two loads run back to back; an earlier load may end unsuccessfully, so only the last
    // loadFinished has to report success.
    view.setHtml(first, QUrl(QStringLiteral("file://localhost/")));
    view.setHtml(second, QUrl(QStringLiteral("file://localhost/")));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && loaded.last().first().toBool(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // toPlainText answers through a callback; each retry asks again and waits 50 ms for
            // that callback to fill text.
            view.page()->toPlainText([&text](const QString &t) { text = t; });
            QTest::qWait(50);
            return text.trimmed() == shown;
        }(),
        30000);
}

void tst_PdfExport::scriptsDoNotRun_data()
{
    // Section texts as a shared layout may hold them; each would replace the
    // page if it ran.
    QTest::addColumn<QString>("text");
    // Each row would replace the body with REWRITTEN if page script ran, once through an inline
    // script and once through an onerror handler on a picture that fails to load.
    QTest::newRow("script element")
        << "<p>Seven.</p><script>document.body.textContent = 'REWRITTEN';</script>";
    QTest::newRow("image error handler") << "<p>Seven.</p><img src=\"missing.png\" "
                                            "onerror=\"document.body.textContent = 'REWRITTEN'\">";
}

void tst_PdfExport::scriptsDoNotRun()
{
    QFETCH(QString, text);
    const QString html = QStringLiteral("<html><body><h1>Life Path 7</h1>") + text
        + QStringLiteral("</body></html>");

    QString shown = QStringLiteral("<pending>");
    MyQWebEngineView view;
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(html, QUrl(QStringLiteral("file://localhost/")));
    QVERIFY(loaded.wait(60000));
    // Gives any page script or error handler time to run before the text is read.
    QTest::qWait(200);
    view.page()->toPlainText([&shown](const QString &t) { shown = t; });
    QTRY_VERIFY_WITH_TIMEOUT(shown != QLatin1String("<pending>"), TestEnvironment::WaitMs);
    // simplified() turns the line breaks between heading and paragraph into single spaces.
    QCOMPARE(shown.simplified(), QStringLiteral("Life Path 7 Seven."));
    // A script that the program runs itself still runs, in its own world.
    QVariant title;
    // ApplicationWorld is kept apart from the page's main world, so this query runs while the
    // page's own scripts stay off.
    view.page()->runJavaScript(QStringLiteral("document.querySelector('h1').textContent"),
                               QWebEngineScript::ApplicationWorld,
                               [&title](const QVariant &result) { title = result; });
    QTRY_COMPARE_WITH_TIMEOUT(title.toString(), QStringLiteral("Life Path 7"),
                              TestEnvironment::WaitMs);

    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("report.html"));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(writeFile(page, html.toUtf8()));
    // The same HTML must also print through the PDF job without the rewritten text.
    GenPDFfromHTML job(page, pdf);
    QSignalSpy finished(&job, &GenPDFfromHTML::finished);
    job.run();
    QVERIFY(finished.wait(60000));
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(pdfText(pdf).simplified(), QStringLiteral("Life Path 7 Seven."));
}

// A shared layout's text naming a private file in every way a page can
// embed or fetch one: neither the view nor the PDF shows any of it, while a
// picture the program ships still shows.
void tst_PdfExport::pageLoadsNoOtherFile()
{
    QTemporaryDir outside;
    const QString secret = QStringLiteral("PRIVATE-NOTES-4711");
    const QString notes = QUrl::fromLocalFile(outside.filePath("notes.txt")).toString();
    QVERIFY(writeFile(outside.filePath("notes.txt"), secret.toLatin1()));
    QImage magenta(300, 300, QImage::Format_RGB32);
    magenta.fill(Qt::magenta);
    QVERIFY(magenta.save(outside.filePath("private.png")));
    // The shipped picture is 160 by 160 and the private one is 300 by 300, so picture sizes tell
    // them apart in the view and in the PDF.
    const QString shipped = getImagesPath() + QStringLiteral("doc/res01.jpg");
    QCOMPARE(QImage(shipped).size(), QSize(160, 160));
    const QString html
        = QStringLiteral("<html><body><h1>Life Path 7</h1><iframe src=\"%1\"></iframe>"
                         "<object data=\"%1\"></object><embed src=\"%1\"><img "
                         "src=\"file:///%2\"><img src=\"file:///%3\"></body></html>")
              .arg(notes, outside.filePath("private.png"), shipped);

    MyQWebEngineView view;
    view.resize(900, 700);
    view.show();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(html, QUrl(QStringLiteral("file://localhost/")));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 60000);
    QTest::qWait(500);
    // Find-in-page searches every frame and runs no script of the page.
    const auto found = [&view](const QString &text) {
        int result = -1;
        // result stays -1 until the callback converts the hit to 1 or 0; qWaitFor gives false if
        // no answer arrives within 30 seconds.
        view.page()->findText(text, {}, [&result](bool hit) { result = hit; });
        return QTest::qWaitFor([&result] { return result >= 0; }, 30000) && result == 1;
    };
    QVERIFY(found(QStringLiteral("Life Path")));
    QVERIFY(!found(secret));
    QString widths;
    view.page()->runJavaScript(QStringLiteral("Array.from(document.images).map(i => "
                                              "i.naturalWidth).join()"),
                               QWebEngineScript::ApplicationWorld,
                               [&widths](const QVariant &result) { widths = result.toString(); });
    // One width per img in document order: the private picture is refused and has natural width 0,
    // and the shipped one loads at 160.
    QTRY_COMPARE_WITH_TIMEOUT(widths, QStringLiteral("0,160"), 30000);

    const QString pdf = outside.filePath(QStringLiteral("out.pdf"));
    QVERIFY(writeFile(outside.filePath("report.html"), html.toUtf8()));
    GenPDFfromHTML job(outside.filePath("report.html"), pdf);
    QSignalSpy finished(&job, &GenPDFfromHTML::finished);
    job.run();
    QVERIFY(finished.wait(60000));
    QVERIFY(pdfText(pdf).contains(QLatin1String("Life Path 7")));
    QVERIFY(!pdfText(pdf).contains(secret));
    // The refused picture leaves only the engine's small broken-picture sign.
    const QString pictures = pdfPictures(pdf);
    // In pdfimages -list output the width and height columns follow each other, so " 160 +160 "
    // matches the shipped picture, and no entry may be 300 by 300.
    QVERIFY2(pictures.contains(QRegularExpression(" 160 +160 ")), qPrintable(pictures));
    QVERIFY2(!pictures.contains(QRegularExpression(" 300 +300 ")), qPrintable(pictures));
}

int main(int argc, char *argv[])
{
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A QApplication rather than a core application, because the cases create and show widgets.
    QApplication app(argc, argv);
    tst_PdfExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdfexport.moc"
