/*
 * Tests the report export code through Qt Test: which page requests are allowed, the two ways
 * pictures are inlined, the picture cache, how readings are joined into one report, and the
 * writing of HTML and chart files, the section dialog and the early exits of the PDF export. There
 * are two inlining forms. The string form frames every picture and turns it into PNG. The stream
 * form keeps JPEG and passes through unchanged the data URIs that carry this program's mark.
 * initTestCase builds the shared picture files and data URIs, and each data function names them
 * with % placeholders that its test replaces before calling the code under test. RecordingExport
 * replaces the file dialog, the message boxes and the dialog loop, so no window waits for a user.
 * Readings gives each reading source its own document.
 */
#include "app/picturecache.h"
#include "app/reportaccess.h"
#include "app/reportexport.h"
#include "base/apppaths.h"
#include "engine/numerology.h"
#include "engine/reporttools.h"
#include "hostilepicture.h"
#include "layouts/boundedread.h"
#include "layouts/layoutfile.h"
#include "layouts/sectionmarkup.h"
#include "layouts/textpictures.h"
#include "testenvironment.h"
#include "tests/engine/readingfixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Saving single readings as HTML or the chart as a picture, picture
// inlining, the order of the joined PDF report and the section dialog. No
// page is loaded into the web engine here; the PDF job is tested in
// tst_pdfexport.

namespace {

const QString pngPrefix = QStringLiteral("data:image/png;base64,");

// Replaces every data URI payload by '#' and returns the payloads, so that
// whole outputs can be compared with a readable expectation.
QString maskPayloads(const QString &html, QStringList *payloads = nullptr)
{
    // Group 1 keeps the scheme and the picture type, and group 2 is the payload. The payload class
    // holds only the base64 alphabet and '=', so a match stops at the closing quote. Because of
    // the '*', a bare prefix with no payload still matches and yields an empty payload. The
    // expression is static, so it is compiled once for all calls.
    static const QRegularExpression uri(
        QStringLiteral("(data:image/[a-z]+;base64,)([A-Za-z0-9+/=]*)"));
    QString masked;
    int last = 0;
    auto it = uri.globalMatch(html);
    while (it.hasNext()) {
        const auto match = it.next();
        // Copies the text from the end of the previous payload up to the start of this one, then
        // puts '#' in place of the payload. For example, 'x data:image/png;base64,QUJD"' becomes
        // 'x data:image/png;base64,#"', and "QUJD" is added to the payloads.
        masked += html.mid(last, match.capturedStart(2) - last) + QLatin1Char('#');
        last = match.capturedEnd(2);
        if (payloads)
            *payloads << match.captured(2);
    }
    // Appends whatever follows the last payload. When there is no match at all, the input comes
    // back unchanged.
    return masked + html.mid(last);
}

// The format is forced to PNG, so a payload that is empty, is not a picture, or is in another
// format decodes to a null image of size (0, 0). The rows use that size for "no picture".
QImage decodePng(const QString &payload)
{
    return QImage::fromData(QByteArray::fromBase64(payload.toLatin1()), "PNG");
}

// Lets Qt detect the format from the bytes, for payloads that may be JPEG as well as PNG.
QImage decodePicture(const QString &payload)
{
    return QImage::fromData(QByteArray::fromBase64(payload.toLatin1()));
}

// The test picture as a data URI of the given format; made, as this
// program writes its own pictures.
QString dataUri(const QImage &picture, const char *format, const QString &type, bool made = false)
{
    // Encodes the picture into memory rather than into a file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    // When made is set, the encoded bytes go through TextPictures::marked before base64. The rows
    // treat that form as written by this program.
    return QStringLiteral("data:") + type + QStringLiteral(";base64,")
        + QString::fromLatin1((made ? TextPictures::marked(bytes) : bytes).toBase64());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that is missing or cannot be opened reads as an empty array. The picture cache rows
    // rely on this to state what a removed file should give.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A path that no one, root included, can create: its parent is a file.
QString unwritablePath(const QTemporaryDir &dir, const QString &name)
{
    // Creates an ordinary file and returns a path beneath it. Nothing can be created under a
    // regular file, whatever the permissions, so writing to the returned path must fail. Calling
    // this again truncates the file and writes it afresh.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
    return blocker + QLatin1Char('/') + name;
}

// Pictures are inlined only from the program's and the user's folders.
QString userPictureFolder()
{
    // The user's folder must exist before QTemporaryDir can create a folder from this template
    // inside it.
    QDir().mkpath(getUserFolder());
    // QTemporaryDir replaces the trailing XXXXXX with random characters, so each run gets its own
    // folder inside the user's folder.
    return getUserFolder() + QStringLiteral("/pictures-XXXXXX");
}

// A reading document of exactly the given length that names its source.
QString documentOfLength(const QString &name, int length)
{
    // The opening "<html><body>" has 12 characters and the closing "</body></html>" has 14. The
    // dots pad the start out to length - 14, so the result is exactly length characters long.
    QString doc = QStringLiteral("<html><body>") + name + QStringLiteral(" ");
    // For "NUM" with length 150, the start "<html><body>NUM " is 16 characters and is padded to
    // 136, and the close brings the total to 150. leftJustified does not truncate, so any length
    // below the start plus 14 (30 for a three-letter name) comes out longer than asked.
    return doc.leftJustified(length - 14, QLatin1Char('.')) + QStringLiteral("</body></html>");
}

// Overrides the export's file dialog, message box and dialog loop. The tests run without windows
// and check afterwards what would have been shown and answered.
class RecordingExport : public CReportExport
{
public:
    using CReportExport::CReportExport;

    // This is what every file dialog returns. An empty answer stands for a cancelled dialog.
    QString answer;
    QStringList captions;
    QStringList filters;
    // Each box is recorded as "title|text", so a test can check how the message begins.
    QStringList criticals;
    int dialogsRun = 0;
    // When this is not set, every dialog counts as accepted. When it is set, the function's return
    // value becomes the dialog's result.
    std::function<int(QDialog *)> onDialog;

    QString getSaveFileName(const QString &caption, const QString &filter) override
    {
        captions << caption;
        filters << filter;
        return answer;
    }
    void showCritical(QWidget *, const QString &title, const QString &text) override
    {
        criticals << title + QLatin1Char('|') + text;
    }
    int execDialog(QDialog *dialog) override
    {
        ++dialogsRun;
        return onDialog ? onDialog(dialog) : int(QDialog::Accepted);
    }
};

// One reading object per source, each with its own document.
struct Readings
{
    // Each source has its own object, so a test can give one source a document and leave the
    // others empty, as if that reading had not been run.
    CReportTools numerology, psychoMatrix, compatibility, celebrities, pet, nameAdvisor;

    CReportExport::Sources sources() const
    {
        CReportExport::Sources s;
        s.numerology = &numerology;
        s.psychoMatrix = &psychoMatrix;
        s.compatibility = &compatibility;
        s.celebrities = &celebrities;
        s.pet = &pet;
        s.nameAdvisor = &nameAdvisor;
        return s;
    }
    CReportTools *byName(const QString &name)
    {
        // The order of the names matches the order of the array. Only these six names may be
        // passed, because an unknown name would give index -1.
        static const QStringList names {"NUM", "PM", "COMP", "CEL", "PET", "ADV"};
        CReportTools *all[]
            = {&numerology, &psychoMatrix, &compatibility, &celebrities, &pet, &nameAdvisor};
        return all[names.indexOf(name)];
    }
};

CReportExport::SectionFlags flagsFrom(const QString &ticked)
{
    CReportExport::SectionFlags flags {};
    // Each row's string holds one character per section, in section order, and '1' ticks that
    // section. For example, "01010" ticks only the second and fourth sections.
    for (int i = 0; i < CReportExport::SectionCount; ++i)
        flags[i] = ticked.at(i) == QLatin1Char('1');
    return flags;
}

} // namespace

class tst_ReportExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pageRequests_data();
    void pageRequests();
    void stringForm_data();
    void stringForm();
    void stringFormFramesThePicture();
    void pictureCache_data();
    void pictureCache();
    void streamForm_data();
    void streamForm();
    void savedReadingMatchesGolden();

    void joinedOrder_data();
    void joinedOrder();
    void sectionThreshold_data();
    void sectionThreshold();
    void joinedReportCarriesEveryPicture();
    void chartParagraph_data();
    void chartParagraph();

    void writeReportHtml_data();
    void writeReportHtml();
    void exportHtml_data();
    void exportHtml();
    void exportChart_data();
    void exportChart();

    void askReportsList_data();
    void askReportsList();
    void pdfExportStopsEarly_data();
    void pdfExportStopsEarly();
    void hostileLayoutSavesNoMarkup();

private:
    // Created inside the user's folder, so the pictures saved here count as the user's and may be
    // inlined.
    QTemporaryDir m_dir {userPictureFolder()};
    // Created in the system's temporary folder, outside every folder that pictures may be inlined
    // from.
    QTemporaryDir m_outside;
    QString m_png; // 8 x 6, blue top-left quarter on red
    QString m_outsidePng; // the same, outside the folders pictures may come from
    QString m_jpg;
    QString m_bmp;
    QString m_text;
    QString m_svg; // an SVG at a picture place that names the picture outside
    QString m_ampersand; // a picture whose name needs a character reference
    QString m_pngUri; // the picture as data: URIs
    QString m_jpgUri;
    QString m_madePngUri; // as this program writes them
    QString m_madeJpgUri;
    QString m_svgUri;
    QString m_hugeUri; // a PNG declaring 100000 x 100000 pixels
    QString m_settledUri; // the picture as a shared layout's texts were settled with it
};

void tst_ReportExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // An 8 by 6 picture: red, with a blue block of 4 by 3 pixels at the top left. The tests later
    // check pixel (0, 0) for blue and (7, 5) for red.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixelColor(x, y, QColor(20, 20, 160));
    m_png = m_dir.filePath(QStringLiteral("picture.png"));
    // The suffix is in capitals, so the rows can check that the file kind is recognised whatever
    // the case.
    m_jpg = m_dir.filePath(QStringLiteral("photo.JPG"));
    m_bmp = m_dir.filePath(QStringLiteral("drawing.bmp"));
    QVERIFY(picture.save(m_png, "PNG"));
    QVERIFY(picture.save(m_jpg, "JPG"));
    QVERIFY(picture.save(m_bmp, "BMP"));
    m_outsidePng = m_outside.filePath(QStringLiteral("private.png"));
    QVERIFY(picture.save(m_outsidePng, "PNG"));
    m_text = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile text(m_text);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    m_ampersand = m_dir.filePath(QStringLiteral("A&B.png"));
    QVERIFY(picture.save(m_ampersand, "PNG"));

    // Builds an SVG whose image element points to the picture outside the allowed folders. Drawn
    // as it stands, it would pull that file into the report.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" "
                           "height=\"6\"><image width=\"8\" height=\"6\" xlink:href=\""
        + QUrl::fromLocalFile(m_outsidePng).toEncoded() + "\"/></svg>";
    m_svg = m_dir.filePath(QStringLiteral("drawing.svg"));
    QFile svgFile(m_svg);
    QVERIFY(svgFile.open(QIODevice::WriteOnly) && svgFile.write(svg) == svg.size());
    svgFile.close();
    // The engine would draw it, private picture and all.
    QCOMPARE(QImage(m_svg).size(), QSize(8, 6));
    // The raw SVG as a data URI, without the program's mark.
    m_svgUri = QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svg.toBase64());

    m_pngUri = dataUri(picture, "PNG", QStringLiteral("image/png"));
    m_jpgUri = dataUri(picture, "JPG", QStringLiteral("image/jpeg"));
    m_madePngUri = dataUri(picture, "PNG", QStringLiteral("image/png"), true);
    m_madeJpgUri = dataUri(picture, "JPG", QStringLiteral("image/jpeg"), true);
    // A 1 by 1 PNG is rewritten by HostilePicture::declareSize so that it declares 100000 by
    // 100000 pixels. The rows expect such a payload never to be decoded.
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray dotBytes;
    QBuffer dotBuffer(&dotBytes);
    dotBuffer.open(QIODevice::WriteOnly);
    dot.save(&dotBuffer, "PNG");
    const QByteArray huge = HostilePicture::declareSize(dotBytes, 100000, 100000);
    QVERIFY(!huge.isEmpty());
    m_hugeUri = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(huge.toBase64());

    // Runs a BMP data URI through SectionMarkup::filter with a budget that records the shown
    // pictures. The single picture source left in the filtered markup is what a shared layout's
    // text holds once settled, and the stream form must keep it byte for byte.
    SectionMarkup::ShownPictures shown;
    BoundedRead::ReadBudget budget;
    budget.shownPictures = &shown;
    QString settled;
    QVERIFY(SectionMarkup::filter(
        "<img src=\"" + dataUri(picture, "BMP", QStringLiteral("image/bmp")) + "\">", &settled,
        &budget));
    QVector<SectionMarkup::PictureSource> sources;
    QVERIFY(SectionMarkup::pictureSources(settled, &sources) && sources.size() == 1);
    m_settledUri = sources.first().value;
}

// %R the resources folder, %U a folder inside the user's folder, %O one
// outside both; "file://" + an absolute path gives three slashes.
void tst_ReportExport::pageRequests_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("allowed");
    // Resource types are stored as int, so that the data column stays a plain type. The test casts
    // them back.
    const int page = QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    const int frame = QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
    const int picture = QWebEngineUrlRequestInfo::ResourceTypeImage;
    const int style = QWebEngineUrlRequestInfo::ResourceTypeStylesheet;

    // A base64 PNG in a data URI is allowed as an image. An SVG given as data, and any data URI
    // loaded as a frame, are refused.
    QTest::newRow("picture as data") << "data:image/png;base64,AAAA" << picture << true;
    QTest::newRow("vector picture as data") << "data:image/svg+xml,<svg/>" << picture << false;
    QTest::newRow("frame as data") << "data:text/html,x" << frame << false;
    QTest::newRow("shipped picture, four slashes")
        << "file:///%R/images/doc/res01.jpg" << picture << true;
    // Files in the user's folder may be shown as pictures. A missing file and a link that leads
    // outside that folder are both refused.
    QTest::newRow("user's picture") << "file://%U/picture.png" << picture << true;
    // The page would decode the picture whole, and a file of the user's
    // folder may have changed since the layout naming it was read.
    QTest::newRow("user's picture far over a layout's pictures")
        << "file://%U/huge.png" << picture << false;
    QTest::newRow("user's picture missing") << "file://%U/p.png" << picture << false;
    QTest::newRow("link out") << "file://%U/link.png" << picture << false;
    QTest::newRow("remote picture") << "https://example.org/p.png" << picture << false;
    // Style sheets and pages are allowed only from the guide's folder under the resources. A guide
    // page is allowed as the main page, but not inside a frame.
    QTest::newRow("guide style sheet") << "file://%R/images/manual/guide.css" << style << true;
    QTest::newRow("user's style sheet") << "file://%U/x.css" << style << false;
    QTest::newRow("guide page") << "file://%R/images/manual/index.html" << page << true;
    QTest::newRow("guide page in a frame")
        << "file://%R/images/manual/index.html" << frame << false;
    QTest::newRow("page elsewhere") << "file://%O/report.html" << page << false;
    // Allowed only because the test registers this exact file with allowPageFile just before
    // asking.
    QTest::newRow("the job's own page") << "file://%O/job.html" << page << true;
}

void tst_ReportExport::pageRequests()
{
    QFETCH(QString, url);
    QFETCH(int, type);
    QFETCH(bool, allowed);
    // The link is created on the first row. On later rows it already exists, link fails, and the
    // symlink check accepts it instead.
    QVERIFY(QFile::link(m_outsidePng, m_dir.filePath(QStringLiteral("link.png")))
            || QFileInfo(m_dir.filePath(QStringLiteral("link.png"))).isSymLink());
    const QString job = m_outside.filePath(QStringLiteral("job.html"));
    QString resources = getResourcesPath();
    // The rows put their own '/' after %R, so the last character of the resources path is dropped
    // before it is joined.
    resources.chop(1);
    url.replace("%R", resources).replace("%U", m_dir.path()).replace("%O", m_outside.path());
    // Writes the picture that declares a huge size into the user's folder on every row, so the
    // "huge.png" row points at a file that exists and is refused for its declared size alone.
    QFile huge(m_dir.filePath(QStringLiteral("huge.png")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.write(QByteArray::fromBase64(m_hugeUri.mid(m_hugeUri.indexOf(',') + 1).toLatin1()))
            > 0);
    huge.close();

    // The job's page is allowed only while registered. After forgetPageFile the same file is
    // refused as a main page, so allowing a page does not outlive the job.
    ReportAccess::allowPageFile(job);
    QCOMPARE(ReportAccess::isAllowed(QUrl(url), QWebEngineUrlRequestInfo::ResourceType(type)),
             allowed);
    ReportAccess::forgetPageFile(job);
    QVERIFY(!ReportAccess::isAllowed(QUrl::fromLocalFile(job),
                                     QWebEngineUrlRequestInfo::ResourceTypeMainFrame));
}

// %P png, %J jpg, %M a missing file, %O a png outside the user's folder, %D
// the same reached from inside it by ".."; "file:///" is put in front by the
// rows.
void tst_ReportExport::stringForm_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<QSize>>("pictures");

    // The attributes after the source must come out exactly as they went in, in both the first row
    // and the expected output.
    const QString tail = QStringLiteral("\" style=\"margin-left: 15px;\" align=\"right\" />text");
    // In the string form every inlined picture gains hspace="50" followed by three spaces before
    // src. A file picture is framed to 28 by 6, which is the 8 by 6 picture plus 20 columns.
    QTest::newRow("builder reference")
        << "<h2><img src=\"file:///%P" + tail + "</h2>"
        << "<h2><img hspace=\"50\"   src=\"data:image/png;base64,#" + tail + "</h2>"
        << QList<QSize> {QSize(28, 6)};
    QTest::newRow("scheme in capitals")
        << "<img src=\"FILE:///%P\">"
        << "<img hspace=\"50\"   src=\"data:image/png;base64,#\">" << QList<QSize> {QSize(28, 6)};
    QTest::newRow("jpeg becomes png")
        << "<img src=\"file:///%J\">"
        << "<img hspace=\"50\"   src=\"data:image/png;base64,#\">" << QList<QSize> {QSize(28, 6)};
    QTest::newRow("plain path") << "<img src=\"%P\">"
                                << "<img hspace=\"50\"   src=\"data:image/png;base64,#\">"
                                << QList<QSize> {QSize(28, 6)};
    // A picture that cannot be read leaves the bare data prefix with an empty payload. decodePng
    // turns that into a null image of size (0, 0).
    QTest::newRow("missing file gives the bare prefix")
        << "a<img src=\"file:///%M\" alt=\"x\">b"
        << "a<img hspace=\"50\"   src=\"data:image/png;base64,#\" alt=\"x\">b"
        << QList<QSize> {QSize(0, 0)};
    QTest::newRow("picture from elsewhere reads as missing")
        << "<img src=\"file:///%O\"><img src=\"file:///%D\">"
        << "<img hspace=\"50\"   src=\"data:image/png;base64,#\">"
           "<img hspace=\"50\"   src=\"data:image/png;base64,#\">"
        << QList<QSize> {QSize(0, 0), QSize(0, 0)};
    // A data URI that carries this program's mark stays as written, without hspace or a frame, and
    // decodes at its own 8 by 6.
    QTest::newRow("builder's own data uri, drawn as it is")
        << "<img src = \"%K\" />"
        << "<img src = \"data:image/png;base64,#\" />" << QList<QSize> {QSize(8, 6)};
    QTest::newRow("data uri not made here is left out")
        << "<img src = \"%I\" />"
        << "<img src = \"data:image/png;base64,#\" />" << QList<QSize> {QSize(0, 0)};
    QTest::newRow("data uri that is no picture reads as missing")
        << "<img src = \"data:image/png;base64,AAAA\" />"
        << "<img src = \"data:image/png;base64,#\" />" << QList<QSize> {QSize(0, 0)};
    QTest::newRow("remote picture reads as missing")
        << "<IMG  SRC = \"http://127.0.0.1:1/p.png\">"
        << "<img hspace=\"50\"   src=\"data:image/png;base64,#\">" << QList<QSize> {QSize(0, 0)};
    // A source with no closing quote drops everything from the tag onward and keeps only the text
    // before it.
    QTest::newRow("unclosed reference is dropped") << "before<img src=\"file:///%P"
                                                   << "before" << QList<QSize> {};
    QTest::newRow("two pictures, text between kept")
        << "<img src=\"file:///%P\"/>mid \"quoted\"<img src=\"file:///%J\"/>end"
        << "<img hspace=\"50\"   src=\"data:image/png;base64,#\"/>mid \"quoted\""
           "<img hspace=\"50\"   src=\"data:image/png;base64,#\"/>end"
        << QList<QSize> {QSize(28, 6), QSize(28, 6)};
    QTest::newRow("source behind other attributes")
        << "<img alt=\"a\" width=8 src=\"file:///%P\">"
        << "<img hspace=\"50\"   alt=\"a\" width=8 src=\"data:image/png;base64,#\">"
        << QList<QSize> {QSize(28, 6)};
    // A single-quoted source is also read, and an "image" tag comes out as "img".
    QTest::newRow("source in single quotes, picture as image")
        << "<image src='file:///%P'/>"
        << "<img hspace=\"50\"   src=\"data:image/png;base64,#\"/>" << QList<QSize> {QSize(28, 6)};
    // The "<img" inside the quoted title value is part of the attribute, so the markup must pass
    // through untouched.
    QTest::newRow("a tag in a value is text")
        << "<p title=\"<img src='x.png'>\">t</p>"
        << "<p title=\"<img src='x.png'>\">t</p>" << QList<QSize> {};
    QTest::newRow("no pictures") << "<p>plain</p>"
                                 << "<p>plain</p>" << QList<QSize> {};
    QTest::newRow("empty") << ""
                           << "" << QList<QSize> {};
}

void tst_ReportExport::stringForm()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QFETCH(QList<QSize>, pictures);
    // Places the files and data URIs that initTestCase built. %M names a file in the user's folder
    // that is never created.
    html.replace("%I", m_pngUri)
        .replace("%K", m_madePngUri)
        .replace("%P", m_png)
        .replace("%J", m_jpg)
        .replace("%M", m_dir.filePath("missing.png"));
    // %D joins the user's folder with the relative path from it to the outside picture. That path
    // contains "..", so it reaches the outside file through the allowed folder and must still read
    // as missing.
    html.replace("%O", m_outsidePng)
        .replace("%D", m_dir.filePath(QDir(m_dir.path()).relativeFilePath(m_outsidePng)));

    // The output starts with a marker, so the test can check that embedImagesToHtml appends to the
    // string rather than replacing it.
    QString out = QStringLiteral("kept:");
    embedImagesToHtml(html, out);
    QVERIFY(out.startsWith("kept:"));
    // No file reference of any case may be left once the pictures are inlined.
    QVERIFY(!out.contains("file:", Qt::CaseInsensitive));
    QStringList payloads;
    // The marker's five characters are skipped, and the remaining output is compared with every
    // payload masked.
    QCOMPARE(maskPayloads(out.mid(5), &payloads), expected);
    QCOMPARE(payloads.size(), pictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
        // Each payload must decode to the size its row lists. (0, 0) stands for an empty or
        // undecodable payload.
        QCOMPARE(decodePng(payloads.at(i)).size(), pictures.at(i));
    }
}

void tst_ReportExport::stringFormFramesThePicture()
{
    QString out;
    embedImagesToHtml("<img src=\"file:///" + m_png + "\">", out);
    QStringList payloads;
    maskPayloads(out, &payloads);
    QCOMPARE(payloads.size(), 1);
    // The frame is 20 white columns, 0 to 19, on the left. The picture follows from column 20, so
    // its blue top-left pixel lands at (20, 0) and its red bottom-right pixel at (27, 5).
    const QImage framed = decodePng(payloads.first());
    QCOMPARE(framed.size(), QSize(28, 6));
    // 20 white pixels on the left, then the picture unchanged.
    for (int y = 0; y < 6; ++y)
        QCOMPARE(framed.pixelColor(19, y), QColor(Qt::white));
    QCOMPARE(framed.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(framed.pixelColor(20, 0), QColor(20, 20, 160));
    QCOMPARE(framed.pixelColor(27, 5), QColor(200, 30, 30));
}

void tst_ReportExport::pictureCache_data()
{
    QTest::addColumn<QString>("between"); // what happens to the file between two uses
    // The number of times the encoder should have run after the two uses.
    QTest::addColumn<int>("encodings");
    QTest::newRow("unchanged") << "" << 1;
    QTest::newRow("rewritten") << "rewrite" << 2;
    QTest::newRow("missing") << "remove" << 2;
    QTest::newRow("carried data, the same again") << "same data" << 1;
    QTest::newRow("carried data, other data") << "other data" << 2;
}

// A picture is read and encoded once while its file stays as it was, or
// while a document carries the same data.
void tst_ReportExport::pictureCache()
{
    QFETCH(QString, between);
    QFETCH(int, encodings);
    // Static, so the encoder lambda can count without a capture. It is reset to 0 on every row.
    static int encoded;
    encoded = 0;
    CPictureCache cache([](const QString &path) {
        ++encoded;
        return path.startsWith(QLatin1String("data:")) ? path.toUpper()
                                                       : QString::fromLatin1(readAll(path));
    });
    // The rows whose name ends in "data" exercise getByContent. The same data given twice must be
    // encoded once, and different data must be encoded again.
    if (between.endsWith(QLatin1String("data"))) {
        const QString first = QStringLiteral("data:image/png;base64,AAAA");
        const QString second = between == QLatin1String("same data")
            ? first
            : QStringLiteral("data:image/png;base64,AAAB");
        QCOMPARE(cache.getByContent(first), first.toUpper());
        QCOMPARE(cache.getByContent(second), second.toUpper());
        QCOMPARE(encoded, encodings);
        return;
    }
    const QString path = m_dir.filePath(QStringLiteral("cached.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("first") == 5);
    file.close();
    // The first use reads and encodes the file once.
    QCOMPARE(cache.get(path), QStringLiteral("first"));
    if (between == QLatin1String("rewrite")) {
        // Same size, only the modification time tells.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("later") == 5);
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The modification time is moved 60 seconds ahead. The rewrite happens within the same
        // second, and the time is the only thing that can tell the cache the file changed.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
        file.close();
    } else if (between == QLatin1String("remove")) {
        // After removal, the second use must read the file again. readAll then gives an empty
        // result, which is what the cache must return.
        QVERIFY(file.remove());
    }
    QCOMPARE(cache.get(path), QString::fromLatin1(readAll(path)));
    QCOMPARE(encoded, encodings);
    // Every row uses the same path, so the file is removed at the end of each row.
    file.remove();
}

// %P png, %J jpg, %B bmp, %S an SVG naming a picture elsewhere, %T a text
// file, %M a missing file, %O a picture elsewhere, %A a name with '&'; %I,
// %G, %V and %H data URIs of a png, a jpeg, the SVG and a picture too large
// to decode, %Z the picture as a shared layout's texts were settled with it.
void tst_ReportExport::streamForm_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QSize>("picture"); // of the one payload; (0, 0): empty

    // Unlike the string form, the stream form adds no hspace and no frame. Pictures keep their 8
    // by 6 size.
    QTest::newRow("png file") << "<h2><img src=\"file:///%P\" align=\"right\" />LP</h2>"
                              << "<h2><img src=\"data:image/png;base64,#\" align=\"right\" "
                                 "/>LP</h2>"
                              << QSize(8, 6);
    // A JPEG file stays a JPEG even with its suffix in capitals, while BMP and the other kinds are
    // encoded as PNG.
    QTest::newRow("JPG in capitals stays a jpeg")
        << "<img src=\"file:///%J\">"
        << "<img src=\"data:image/jpeg;base64,#\">" << QSize(8, 6);
    QTest::newRow("other picture kinds become png")
        << "<img src=\"file:///%B\">"
        << "<img src=\"data:image/png;base64,#\">" << QSize(8, 6);
    // The file name is written with "&amp;", so the stream form must resolve the character
    // reference before opening the file.
    QTest::newRow("name written with a reference")
        << "<img src=\"file://%A\">"
        << "<img src=\"data:image/png;base64,#\">" << QSize(8, 6);
    // Made here: its bytes as they are.
    QTest::newRow("settled data uri") << "<img src=\"%Z\">"
                                      << "<img src=\"data:image/png;base64,#\">" << QSize(8, 6);
    QTest::newRow("made jpeg data uri") << "<img src=\"%E\">"
                                        << "<img src=\"data:image/jpeg;base64,#\">" << QSize(8, 6);
    // Not known as made here: left out, never decoded.
    QTest::newRow("png data uri not made here")
        << "<img src=\"%I\">"
        << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
    QTest::newRow("jpeg data uri not made here")
        << "<img src=\"%G\">"
        << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
    // Changing one byte of a marked picture breaks the mark, so the picture counts as not made
    // here.
    QTest::newRow("made picture with a byte changed")
        << "<img src=\"%X\">"
        << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
    QTest::newRow("missing file") << "<img src=\"file:///%M\">x"
                                  << "<img src=\"data:image/png;base64,#\">x" << QSize(0, 0);
    QTest::newRow("file that is no picture")
        << "<img src=\"file:///%T\">"
        << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
    // SVG is never inlined, whether from a file or from data. Neither is a data URI that declares
    // a size too large to decode.
    QTest::newRow("svg file") << "<img src=\"file:///%S\">"
                              << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
    QTest::newRow("svg data uri") << "<img src=\"%V\">"
                                  << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
    QTest::newRow("data uri too large to decode")
        << "<img src=\"%H\">"
        << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
    QTest::newRow("data uri that is no picture")
        << "<img src = \"data:image/png;base64,AAAA\" />"
        << "<img src = \"data:image/png;base64,#\" />" << QSize(0, 0);
    QTest::newRow("picture elsewhere") << "<img src=\"file:///%O\">"
                                       << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
    QTest::newRow("remote picture") << "<img src=\"https://127.0.0.1:1/p.png\">"
                                    << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
    // An invalid QSize marks the one row that expects no payload at all.
    QTest::newRow("unclosed reference drops the rest") << "x<img src=\"%P<p>y</p>"
                                                       << "x" << QSize();
    // An unquoted source is read up to the closing '>' and is written back in double quotes.
    QTest::newRow("unquoted source behind another attribute")
        << "<img width=\"8\" src=%K>"
        << "<img width=\"8\" src=\"data:image/png;base64,#\">" << QSize(8, 6);
    // A file URL with a relative path, taken against the current folder, is refused.
    QTest::newRow("relative file URL") << "<img src=\"file:%L\">"
                                       << "<img src=\"data:image/png;base64,#\">" << QSize(0, 0);
}

void tst_ReportExport::streamForm()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QFETCH(QSize, picture);
    // Copied, because QString::replace changes the string in place and the member must stay as it
    // is.
    QString ampersand = m_ampersand;
    html.replace("%P", m_png)
        .replace("%J", m_jpg)
        .replace("%B", m_bmp)
        .replace("%S", m_svg)
        .replace("%T", m_text)
        .replace("%M", m_dir.filePath("missing.png"))
        .replace("%O", m_outsidePng)
        .replace("%A", ampersand.replace("&", "&amp;"))
        .replace("%I", m_pngUri)
        .replace("%G", m_jpgUri)
        .replace("%V", m_svgUri)
        .replace("%H", m_hugeUri)
        .replace("%Z", m_settledUri)
        .replace("%K", m_madePngUri)
        .replace("%E", m_madeJpgUri)
        .replace("%L", QDir::current().relativeFilePath(m_png));
    // The last pixel's data, where the mark's digest no longer holds.
    QString changed = m_madePngUri;
    // Flips one base64 character, 20 from the end, to 'A' or 'B', whichever it is not, so the
    // payload always differs from the marked one.
    changed[changed.size() - 20] = changed.at(changed.size() - 20) == 'A' ? 'B' : 'A';
    html.replace("%X", changed);

    QString out;
    QTextStream stream(&out);
    embedImagesToHtml(html, stream);
    stream.flush();
    // When the input holds one of the marked URIs in quotes, the output must equal the input
    // exactly, so those bytes pass through unchanged.
    for (const QString &made : {m_settledUri, m_madePngUri, m_madeJpgUri}) {
        if (html.contains(QStringLiteral("\"%1\"").arg(made)))
            QCOMPARE(out, html);
    }
    QStringList payloads;
    QCOMPARE(maskPayloads(out, &payloads), expected);
    // Only the unclosed-reference row uses an invalid size. QSize(0, 0) counts as valid, so the
    // rows that expect an empty payload still go on to the checks below.
    if (!picture.isValid()) {
        QVERIFY(payloads.isEmpty());
        return;
    }
    // An unreadable picture still leaves one empty payload. It decodes to a null image of size (0,
    // 0), which matches the row, and the test stops there.
    QCOMPARE(payloads.size(), 1);
    // Decoded and encoded again: the picture, not the bytes it came in.
    const QImage decoded = decodePicture(payloads.first());
    QCOMPARE(decoded.size(), picture);
    if (decoded.isNull())
        return;
    // The red, green and blue differences are added and must stay below 60. This allows for JPEG
    // loss and still tells blue from red: the two colours differ by 180 in red alone.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue())
            < 60;
    };
    QVERIFY(near(decoded.pixelColor(0, 0), QColor(20, 20, 160)));
    QVERIFY(near(decoded.pixelColor(7, 5), QColor(200, 30, 30)));
}

// A reading as the builder writes it, saved as HTML: every picture travels
// inside the file, non-ASCII text is UTF-8, the line-height style is added.
// The pictures are compared by what they show, not by their bytes, which
// another version of an encoder may write differently.
void tst_ReportExport::savedReadingMatchesGolden()
{
    // The test data folder holds the reading, its two pictures and the expected output.
    const QString data = TestEnvironment::dataPath(QStringLiteral("app/export"));
    QString reading = QString::fromUtf8(readAll(data + QStringLiteral("/reading.html")));
    QVERIFY(!reading.isEmpty());
    // The pictures are copied into a folder under the user's folder, where inlining may read them.
    // %DATA% in the reading is then pointed at that folder.
    const QString pictures = m_dir.filePath(QStringLiteral("golden"));
    QVERIFY(QDir().mkpath(pictures));
    for (const char *name : {"picture.png", "photo.JPG"})
        QVERIFY(QFile::copy(data + QLatin1Char('/') + QLatin1String(name),
                            pictures + QLatin1Char('/') + QLatin1String(name)));
    reading.replace(QStringLiteral("%DATA%"), pictures);
    // The section's picture as the builder writes it now, with this program's mark.
    const QRegularExpressionMatch png
        = QRegularExpression(QStringLiteral("data:image/png;base64,([^\"]+)")).match(reading);
    QVERIFY(png.hasMatch());
    const QByteArray marked
        = TextPictures::marked(QByteArray::fromBase64(png.captured(1).toLatin1()));
    reading.replace(png.capturedStart(1), png.capturedLength(1),
                    QString::fromLatin1(marked.toBase64()));

    const QString target = m_dir.filePath(QStringLiteral("golden-out.html"));
    QString error;
    QVERIFY2(CReportExport::writeReportHtml(reading, target, &error), qPrintable(error));
    const QByteArray written = readAll(target);
    const QString goldenPath = data + QStringLiteral("/expected-reading.html");
    // Set LUMARO_UPDATE_GOLDEN=1 to rewrite the golden file after a deliberate
    // change.
    if (qEnvironmentVariableIntValue("LUMARO_UPDATE_GOLDEN") == 1) {
        QFile golden(goldenPath);
        QVERIFY(golden.open(QIODevice::WriteOnly) && golden.write(written) == written.size());
    }
    const QByteArray golden = readAll(goldenPath);
    QVERIFY(!golden.isEmpty());
    QStringList writtenPictures;
    QStringList goldenPictures;
    // The two texts must match apart from their payloads. Each picture pair is then compared by
    // size and by the colour of its centre pixel, not byte for byte.
    QCOMPARE(maskPayloads(QString::fromUtf8(written), &writtenPictures),
             maskPayloads(QString::fromUtf8(golden), &goldenPictures));
    QCOMPARE(writtenPictures.size(), goldenPictures.size());
    for (int i = 0; i < writtenPictures.size(); ++i) {
        const QImage shown = decodePicture(writtenPictures.at(i));
        const QImage expected = decodePicture(goldenPictures.at(i));
        QCOMPARE(shown.size(), expected.size());
        if (!shown.isNull())
            QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2).name(),
                     expected.pixelColor(expected.width() / 2, expected.height() / 2).name());
    }
    // Checks that the saved file contains no reference to "file:" at all.
    QVERIFY(!written.contains("file:"));
}

void tst_ReportExport::joinedOrder_data()
{
    QTest::addColumn<QStringList>("present"); // readings that were run
    QTest::addColumn<QString>("ticked"); // Numerology, Psycho, Comp, Cel, Chart
    QTest::addColumn<QString>("expected");

    const QStringList all {"NUM", "PM", "COMP", "CEL", "PET", "ADV"};
    // The order is fixed: numerology, psycho matrix, compatibility, celebrities, pet, name
    // advisor, then the chart. A page break follows every reading, but not the chart.
    QTest::newRow("everything") << all << "11111"
                                << "NUM BR PM BR COMP BR CEL BR PET BR ADV BR CHART";
    QTest::newRow("only the chart, no pet or advisor")
        << QStringList {"NUM", "PM", "COMP", "CEL"} << "00001"
        << "CHART";
    QTest::newRow("chart unticked ends with a page break") << QStringList {"NUM", "CEL"} << "11110"
                                                           << "NUM BR CEL BR";
    // The pet and advisor readings have no box of their own, so they join whenever they were run.
    QTest::newRow("pet and advisor whatever is ticked") << all << "00000"
                                                        << "PET BR ADV BR";
    QTest::newRow("readings not run drop out") << QStringList {"COMP", "ADV"} << "11111"
                                               << "COMP BR ADV BR CHART";
    QTest::newRow("unticked readings skipped") << all << "01010"
                                               << "PM BR CEL BR PET BR ADV BR";
    QTest::newRow("nothing at all") << QStringList {} << "00000"
                                    << "";
}

void tst_ReportExport::joinedOrder()
{
    QFETCH(QStringList, present);
    QFETCH(QString, ticked);
    QFETCH(QString, expected);

    Readings readings;
    // Each document is 150 characters long, above the shortest length that sectionThreshold shows
    // is kept, and it carries its name so the test can find it again.
    for (const QString &name : present)
        readings.byName(name)->reportHtml = documentOfLength(name, 150);
    // The same canvas is passed to chartParagraph again below, so the paragraph inside the joined
    // report can be found and replaced by exact text.
    QImage canvas(120, 80, QImage::Format_ARGB32);
    canvas.fill(Qt::black);

    QString report = CReportExport::joinReports(readings.sources(), flagsFrom(ticked), canvas);
    // Each part of the report is replaced by a token, so the result reads as a list. For example,
    // NUM and CEL with the chart unticked give "NUM BR CEL BR" once trimmed.
    for (const QString &name : present)
        report.replace(documentOfLength(name, 150), name + QLatin1Char(' '));
    report.replace(QStringLiteral("<p style=\"page-break-after: always;  \"></p>"),
                   QStringLiteral("BR "));
    report.replace(CReportExport::chartParagraph(canvas), QStringLiteral("CHART"));
    QCOMPARE(report.trimmed(), expected);
}

void tst_ReportExport::sectionThreshold_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("included");

    // A reading needs at least 100 characters to join the report: 99 is left out and 100 is kept.
    // The rows show this for numerology, pet and advisor alike.
    QTest::newRow("numerology 99") << "NUM" << 99 << false;
    QTest::newRow("numerology 100") << "NUM" << 100 << true;
    QTest::newRow("pet 99") << "PET" << 99 << false;
    QTest::newRow("pet 100") << "PET" << 100 << true;
    QTest::newRow("advisor 100") << "ADV" << 100 << true;
    QTest::newRow("empty") << "CEL" << 0 << false;
}

void tst_ReportExport::sectionThreshold()
{
    QFETCH(QString, reading);
    QFETCH(int, length);
    QFETCH(bool, included);

    Readings readings;
    // Length 0 uses an empty string, because documentOfLength can never produce fewer than its
    // start and close.
    const QString doc = length ? documentOfLength(reading, length) : QString();
    QCOMPARE(doc.size(), length);
    readings.byName(reading)->reportHtml = doc;
    const QString report
        = CReportExport::joinReports(readings.sources(), flagsFrom("11110"), QImage());
    // The document names its source, so finding the name tells whether that reading was joined.
    QCOMPARE(report.contains(reading), included);
}

// The page that prints the PDF loads nothing but itself.
void tst_ReportExport::joinedReportCarriesEveryPicture()
{
    Readings readings;
    // Every one of the six documents ends with a file picture from the user's folder.
    for (const QString name : {"NUM", "PM", "COMP", "CEL", "PET", "ADV"})
        readings.byName(name)->reportHtml
            = documentOfLength(name, 150) + QStringLiteral("<img src=\"file:///%1\">").arg(m_png);
    const QString report
        = CReportExport::joinReports(readings.sources(), flagsFrom("11110"), QImage());
    QStringList payloads;
    maskPayloads(report, &payloads);
    // All six pictures must arrive inlined and framed at 28 by 6, as in the string form.
    QCOMPARE(payloads.size(), 6);
    for (const QString &payload : payloads)
        QCOMPARE(decodePng(payload).size(), QSize(28, 6));
    QVERIFY(!report.contains(QLatin1String("file:")));
}

void tst_ReportExport::chartParagraph_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("shown");

    // The rows expect the shown size to fit 600 by 800 while keeping the aspect ratio, enlarging
    // small charts too. 1200 by 800 scales by 0.5 to 600 by 400, 300 by 1600 by 0.5 to 150 by 800,
    // and 300 by 200 by 2 to 600 by 400.
    QTest::newRow("wide") << QSize(1200, 800) << QSize(600, 400);
    QTest::newRow("tall") << QSize(300, 1600) << QSize(150, 800);
    QTest::newRow("small is enlarged") << QSize(300, 200) << QSize(600, 400);
    QTest::newRow("exact") << QSize(600, 800) << QSize(600, 800);
}

void tst_ReportExport::chartParagraph()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, shown);

    QImage image(canvas, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStringList payloads;
    // Masking the single payload lets the whole paragraph be compared as text, with only the width
    // and height varying per row.
    const QString paragraph = maskPayloads(CReportExport::chartParagraph(image), &payloads);
    QCOMPARE(paragraph,
             QStringLiteral("<p style=\"text-align: center;\" ><img align=\"middle\" "
                            "vertical-align=\"middle\" width=\"%1\" height=\"%2\" "
                            "src=\"data:image/png;base64,#\"></p>")
                 .arg(shown.width())
                 .arg(shown.height()));
    // Stored at full resolution, shown at the fitted size.
    QCOMPARE(decodePng(payloads.first()).size(), canvas);
}

void tst_ReportExport::writeReportHtml_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");

    const QString style
        = QStringLiteral("<style type=\"text/css\"> body table { line-height: 20px;  }</style>");
    // The style goes in before each lower-case "</head>". The "</HEAD>" in capitals gets none, so
    // the row expects the style twice.
    QTest::newRow("style before every </head>")
        << "<head></head>x<HEAD></HEAD></head>"
        << "<head>" + style + "</head>x<HEAD></HEAD>" + style + "</head>";
    QTest::newRow("non-ASCII text as UTF-8")
        << QStringLiteral("Ω ü ß \u4e2d") << QStringLiteral("Ω ü ß \u4e2d");
    QTest::newRow("empty reading") << ""
                                   << "";
    // 200000 copies of a 13-character line, with its CRLF endings kept, which is 2.6 million
    // characters. The row expects them written whole and unchanged.
    const QString large = QString(QStringLiteral("<p>line</p>\r\n")).repeated(200000);
    QTest::newRow("large reading is written whole") << large << large;
}

void tst_ReportExport::writeReportHtml()
{
    QFETCH(QString, document);
    QFETCH(QString, expected);

    const QString target = m_dir.filePath(QStringLiteral("reading.html"));
    // The target is first filled with 3000000 bytes, more than any row writes. A write that did
    // not replace the old contents would leave bytes behind and fail the comparison.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(3000000, 'o'));
    old.close();

    QString error;
    QVERIFY2(CReportExport::writeReportHtml(document, target, &error), qPrintable(error));
    QCOMPARE(readAll(target), expected.toUtf8());
}

void tst_ReportExport::exportHtml_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written"); // file name in the folder, empty: none
    QTest::addColumn<QString>("reading");

    // The page index picks the reading to save. Page 7 saves the numerology reading, page 8 is the
    // guide and writes nothing, and any suffix other than .html or .htm gets ".html" added.
    QTest::newRow("numerology") << 0 << "a.html"
                                << "a.html"
                                << "NUM";
    QTest::newRow("forecast shows the numerology reading") << 7 << "b.htm"
                                                           << "b.htm"
                                                           << "NUM";
    QTest::newRow("psycho matrix") << 1 << "c.html"
                                   << "c.html"
                                   << "PM";
    QTest::newRow("compatibility") << 2 << "d.html"
                                   << "d.html"
                                   << "COMP";
    QTest::newRow("celebrities") << 3 << "e.html"
                                 << "e.html"
                                 << "CEL";
    QTest::newRow("pet") << 4 << "f.html"
                         << "f.html"
                         << "PET";
    QTest::newRow("name advisor") << 6 << "g.html"
                                  << "g.html"
                                  << "ADV";
    QTest::newRow("suffix added") << 0 << "report"
                                  << "report.html"
                                  << "NUM";
    QTest::newRow("guide writes nothing") << 8 << "guide"
                                          << ""
                                          << "";
    QTest::newRow("cancelled") << 0 << ""
                               << ""
                               << "";
    // "*" stands for a target under a regular file, which cannot be created.
    QTest::newRow("unwritable target reported") << 2 << "*"
                                                << ""
                                                << "";
}

void tst_ReportExport::exportHtml()
{
    QFETCH(int, page);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QString, reading);

    QTemporaryDir dir;
    Readings readings;
    // Each reading holds its own name followed by a file picture, so the saved file shows which
    // reading was written and whether its picture was inlined.
    for (const QString name : {"NUM", "PM", "COMP", "CEL", "PET", "ADV"})
        readings.byName(name)->reportHtml = "<html><head></head><body>" + QString(name)
            + "<img src=\"file:///" + m_png + "\"/></body></html>";

    RecordingExport exporter(nullptr);
    exporter.setSources(readings.sources());
    const bool unwritable = answer == QLatin1String("*");
    // An empty answer is kept empty, which the export treats as a cancelled dialog.
    if (unwritable)
        exporter.answer = unwritablePath(dir, "report.html");
    else
        exporter.answer = answer.isEmpty() ? QString() : dir.filePath(answer);
    exporter.exportHtml(page);

    // Every row asks for a file once, including the guide page and the cancelled dialog.
    QCOMPARE(exporter.captions, QStringList {"Save to HTML"});
    QCOMPARE(exporter.filters, QStringList {"HTML Files (*.html)"});
    QCOMPARE(exporter.criticals.size(), unwritable ? 1 : 0);
    if (unwritable)
        QVERIFY(exporter.criticals.first().startsWith("Error|Cannot save the report to"));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    if (written.isEmpty()) {
        // Only the blocker file that unwritablePath created may be left in the folder when nothing
        // is written.
        QVERIFY(files.isEmpty() || files == QStringList {"blocker"});
        return;
    }
    QCOMPARE(files, QStringList {written});
    const QString html = QString::fromUtf8(readAll(dir.filePath(written)));
    // The picture must follow the reading's name directly, already as a PNG data URI.
    QVERIFY(html.contains("<body>" + reading + "<img src=\"data:image/png;base64,"));
    QVERIFY(html.contains("line-height: 20px"));
    QVERIFY(!html.contains("file:"));
}

void tst_ReportExport::exportChart_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<bool>("hasChart");

    QTest::newRow("png") << "chart.png"
                         << "chart.png" << QByteArray("\x89PNG\r\n", 6) << true;
    QTest::newRow("suffix added") << "chart"
                                  << "chart.png" << QByteArray("\x89PNG\r\n", 6) << true;
    QTest::newRow("jpeg by suffix") << "chart.jpg"
                                    << "chart.jpg" << QByteArray("\xff\xd8\xff", 3) << true;
    QTest::newRow("jpeg in capitals") << "Chart.JPEG"
                                      << "Chart.JPEG" << QByteArray("\xff\xd8\xff", 3) << true;
    QTest::newRow("another suffix gets png")
        << "chart.num"
        << "chart.num.png" << QByteArray("\x89PNG\r\n", 6) << true;
    QTest::newRow("unwritable target reported") << "*"
                                                << "" << QByteArray() << true;
    QTest::newRow("no chart reported") << "chart.png"
                                       << "" << QByteArray() << false;
}

void tst_ReportExport::exportChart()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    QFETCH(bool, hasChart);

    QTemporaryDir dir;
    // Opaque, as the chart canvas is, and tall enough for the PNG encoder
    // to split it.
    QImage chart(320, 1450, QImage::Format_RGB32);
    chart.fill(Qt::white);
    {
        // A dark blue block from (40, 60) to (140, 140) and an outlined ellipse that begins at y
        // 300. The JPEG checks below sample one point inside the block and one on the plain white
        // above the ellipse.
        QPainter painter(&chart);
        painter.fillRect(40, 60, 100, 80, Qt::darkBlue);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::darkRed, 7));
        painter.drawEllipse(20, 300, 280, 1100);
    }
    RecordingExport exporter(nullptr);
    int rendered = 0;
    bool busyWhileDrawing = false;
    // This replaces the export's chart hook. It counts the calls, records whether the wait cursor
    // is set while it runs, and writes either the chart or an empty image, which stands for a
    // missing chart.
    exporter.saveChart = [&](const QString &fileName, QString *error) {
        ++rendered;
        busyWhileDrawing = QGuiApplication::overrideCursor()
            && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return CReportExport::writeChartImage(hasChart ? chart : QImage(), fileName, error);
    };
    // "*" again gives a target under a regular file.
    exporter.answer = answer == "*" ? unwritablePath(dir, "chart.png") : dir.filePath(answer);
    exporter.exportHtml(CReportExport::PageChart);

    QCOMPARE(exporter.captions, QStringList {"Save to PNG"});
    QCOMPARE(exporter.filters, QStringList {"PNG Files (*.png)"});
    // The chart is drawn once even when writing it then fails.
    QCOMPARE(rendered, 1);
    // Busy while it draws and writes, and not left so, also on failure.
    QVERIFY(busyWhileDrawing);
    QVERIFY(!QGuiApplication::overrideCursor());
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    if (written.isEmpty()) {
        QCOMPARE(exporter.criticals.size(), 1);
        QVERIFY(exporter.criticals.first().startsWith("Error|"));
        // A failed save must leave no file under the chosen name.
        QVERIFY(!files.contains(QFileInfo(exporter.answer).fileName()));
        return;
    }
    QVERIFY(exporter.criticals.isEmpty());
    QCOMPARE(files, QStringList {written});
    const QByteArray bytes = readAll(dir.filePath(written));
    QVERIFY(bytes.startsWith(magic));
    const QImage back = QImage::fromData(bytes);
    QCOMPARE(back.size(), chart.size());
    // PNG is lossless, so the image read back must equal the drawn one pixel for pixel once both
    // are in the same format.
    if (magic.startsWith("\x89PNG")) {
        // Every pixel as drawn.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), chart);
        return;
    }
    // JPEG is lossy, so only regions are checked: (90, 100) lies in the dark blue block and (250,
    // 200) on white above the ellipse.
    QVERIFY(qGray(back.pixel(90, 100)) < 80);
    QVERIFY(qGray(back.pixel(250, 200)) > 200);
}

void tst_ReportExport::askReportsList_data()
{
    QTest::addColumn<bool>("chaldean");
    QTest::addColumn<QString>("untick");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("flags");

    // The untick string lists box indexes, first box 0. The flags are what sectionFlags must hold
    // afterwards, even when the dialog is closed rather than accepted.
    QTest::newRow("western, all") << false << "" << true << "11111";
    QTest::newRow("chaldean, chart off") << true << "4" << true << "11110";
    QTest::newRow("some off") << false << "13" << true << "10101";
    QTest::newRow("closed still takes the boxes") << false << "02" << false << "01011";
}

void tst_ReportExport::askReportsList()
{
    QFETCH(bool, chaldean);
    QFETCH(QString, untick);
    QFETCH(bool, accept);
    QFETCH(QString, flags);

    RecordingExport exporter(nullptr);
    QStringList captions;
    QList<QRect> geometries;
    QString styleSheet;
    QSize size;
    QString title;
    // Records the dialog's size, title, style sheet and boxes. It refuses if any box starts
    // unticked, unticks the listed boxes, and then either closes the dialog or clicks its only
    // button.
    exporter.onDialog = [&](QDialog *dialog) {
        size = dialog->size();
        title = dialog->windowTitle();
        styleSheet = dialog->styleSheet();
        const auto boxes = dialog->findChildren<QCheckBox *>();
        for (QCheckBox *box : boxes) {
            captions << box->text();
            geometries << box->geometry();
            if (!box->isChecked())
                return int(QDialog::Rejected);
        }
        for (const QChar index : untick)
            boxes.at(index.digitValue())->setChecked(false);
        if (!accept)
            return int(QDialog::Rejected);
        const auto buttons = dialog->findChildren<QPushButton *>();
        // The dialog must have exactly one push button, captioned "Ok". Its click must set the
        // result that the dialog then returns.
        if (buttons.size() != 1 || buttons.first()->text() != "Ok")
            return int(QDialog::Rejected);
        buttons.first()->click();
        return dialog->result();
    };

    QCOMPARE(exporter.askReportsList(chaldean, "QDialog { background: #123456; }"), accept);
    // The dialog is run once per call.
    QCOMPARE(exporter.dialogsRun, 1);
    QCOMPARE(exporter.sectionFlags(), flagsFrom(flags));
    QCOMPARE(size.height(), 215);
    // A title bar keeps some 120 pixels for the frame's icon and buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    QVERIFY(!title.isEmpty());
    QVERIFY(size.width() >= QFontMetrics(bold).horizontalAdvance(title) + 120);
    QCOMPARE(styleSheet, QString("QDialog { background: #123456; }"));
    QCOMPARE(captions,
             (QStringList {chaldean ? " Chaldean Numerology" : " Western Numerology",
                           " Psychomatrix", " Compatibility", " Celebrities", " Graphic Chart"}));
    // The first box sits at (10, 10) and the last at (10, 130). Every box is 200 by 25.
    QCOMPARE(geometries.first(), QRect(10, 10, 200, 25));
    QCOMPARE(geometries.last(), QRect(10, 130, 200, 25));

    // The next dialog starts with every box ticked again.
    exporter.onDialog = [&](QDialog *dialog) {
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            if (!box->isChecked())
                return int(QDialog::Rejected);
        return int(QDialog::Accepted);
    };
    // Called without a style sheet, using the parameter's default.
    QVERIFY(exporter.askReportsList(false));
    QCOMPARE(exporter.sectionFlags(), flagsFrom("11111"));
}

// The ways "Save All Reports to PDF" ends before a PDF job starts.
void tst_ReportExport::pdfExportStopsEarly_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("fileDialogs");
    QTest::addColumn<QString>("critical"); // how the one box begins; empty: none

    // Closing the sections dialog ends before any file dialog. Cancelling the file dialog ends
    // with no message box.
    QTest::newRow("sections dialog closed") << false << "x.pdf" << 0 << QString();
    QTest::newRow("file dialog cancelled") << true << "" << 1 << QString();
    // The joined report cannot be written for the engine to load.
    QTest::newRow("no temporary folder")
        << true << "x.pdf" << 1 << "Error|Cannot write the report for the PDF:";
}

void tst_ReportExport::pdfExportStopsEarly()
{
    QFETCH(bool, accept);
    QFETCH(QString, answer);
    QFETCH(int, fileDialogs);
    QFETCH(QString, critical);

    QTemporaryDir dir, elsewhere;
    // TMPDIR is saved first. For the row that expects a message, it points at the blocker file, so
    // no temporary file can be created for the joined report.
    const QByteArray tmp = qgetenv("TMPDIR");
    if (!critical.isEmpty()) // a file, not a folder
        qputenv("TMPDIR", QFile::encodeName(QFileInfo(unwritablePath(elsewhere, "x")).path()));
    Readings readings;
    readings.numerology.reportHtml = documentOfLength("NUM", 300);
    RecordingExport exporter(nullptr);
    exporter.setSources(readings.sources());
    // Chart rendering always fails here, so the test does not depend on a chart being drawn.
    exporter.renderChart = [](QImage *, QString *) {
        return false;
    };
    exporter.onDialog = [&](QDialog *) {
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    exporter.answer = answer.isEmpty() ? QString() : dir.filePath(answer);
    exporter.exportPdfAll(false);
    // TMPDIR is restored before any check, because a failing QCOMPARE returns at once and would
    // otherwise leave it changed.
    tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp);

    QCOMPARE(exporter.captions.size(), fileDialogs);
    if (fileDialogs)
        QCOMPARE(exporter.filters.first(), QString("PDF Files (*.pdf)"));
    QCOMPARE(exporter.criticals.size(), critical.isEmpty() ? 0 : 1);
    // value(0) gives an empty string when there is no message, and every string starts with the
    // empty string, so this check holds for the rows that expect none.
    QVERIFY(exporter.criticals.value(0).startsWith(critical));
    QVERIFY(!QApplication::overrideCursor()); // the busy cursor ends with the job
    QVERIFY(!exporter.reportInProgress());
    QVERIFY(!exporter.currentJob());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A shared layout with markup in its font names, titles and text: the saved
// report holds none of it that a browser would run or embed.
void tst_ReportExport::hostileLayoutSavesNoMarkup()
{
    // The reading is computed from a stored layout whose names, titles and text carry markup.
    QVERIFY(ReadingTest::loadMarkerDatabase());
    QFile file(TestEnvironment::dataPath(QStringLiteral("layouts/hostile.zqnr")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<reportSetting> layouts {reportSetting()};
    QVERIFY(readReportSetting(&file, &layouts[0]));
    CNumerology reading;
    reading.preloadRes(m_dir.path() + QLatin1Char('/'));
    // The shared layout is handed to the calculation in a one-item list, and the reading's
    // pictures come from the user's folder.
    QVERIFY(reading.calculate("ANN LEE SMITH", "ANN", {}, {}, false, QDate(1980, 3, 5),
                              QDate(2026, 3, 15), &layouts, 1, 0, false));

    const QString target = m_dir.filePath(QStringLiteral("hostile.html"));
    QString error;
    QVERIFY2(CReportExport::writeReportHtml(reading.reportHtml, target, &error), qPrintable(error));
    const QString saved = QString::fromUtf8(readAll(target));
    // The markup in a section title must be saved as character references, so it shows as text.
    QVERIFY(saved.contains(QLatin1String("Life path &lt;frame&gt; notes")));
    QVERIFY(saved.contains(QLatin1String("Seven ")));
    // No markup that a browser would act on may remain in the saved file, and the file must not
    // name "secret.txt".
    QCOMPARE(ReadingTest::activeMarkup(saved), QString());
    QVERIFY(!saved.contains(QLatin1String("secret.txt")));
}

int main(int argc, char *argv[])
{
    // This attribute must be set before the application object is created, as Qt requires.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_ReportExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportexport.moc"
