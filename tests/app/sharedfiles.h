#pragma once

#include "designer/reportdocument.h"
#include "filetrial/filetrial.h"
#include "filetrial/processtree.h"
#include "hostilepicture.h"
#include "layouts/layoutfile.h"
#include "layouts/reportsetting.h"
#include "testenvironment.h"
#include "tests/designer/hostiletemplates.h"
#include "tests/layouts/heavylayouts.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVector>

#include <functional>

#include <unistd.h>

// Shared files of the kinds that beat every estimate of their cost, each
// written through the program's own writer and taken by its reader, and the
// files that users make which the estimates refused: the trial's tests and
// the benchmark try the same files.
namespace SharedFiles {

struct File
{
    const char *name;
    // Whether the trial is to take the file.
    bool accepted;
    // Writes the file at path; false when the program's writer refused.
    std::function<bool(const QString &path)> write;
    // For a file to be refused, what the reason names after the file: the
    // action that costs too much, or the memory, or the reader's words.
    QString refusal = QString();
    // The limits this row sets, in seconds by action, each a tenth or less of
    // what the file costs there; every other action gets thirty times its own
    // limit, so that a busy machine cannot change the verdict (a stop counts
    // as the file's where the tests simulate a quiet machine).
    QHash<QString, double> limits = {};
    // A file refused for work that is watched where it runs (the readings,
    // the PDF, the chart's exports), not tried: the trial takes it.
    bool watched = false;
    // The camera photos of its texts, every one shown in the views, Save
    // Report and the PDF, each made at twice the width it is shown at.
    int photos = 0;
    // Whether the window's tests show and print it too.
    bool shown = true;
};

// Whether the trial is to take the file.
inline bool trialTakes(const File &file)
{
    return file.accepted || file.watched;
}

inline bool writeLayout(const reportSetting &setting, const QString &path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && writeReportSetting(&file, setting) && file.commit();
}

// A layout whose sections of the Numerology report (or of another kind)
// hold texts as their general text (always shown), each in the section's
// own style.
inline reportSetting sections(const QStringList &texts, int entry = 0,
                              ReportKind kind = RKNumerology)
{
    reportSetting setting;
    QList<repItem> &items = setting.items[kind];
    for (int i = 0; i < texts.size(); ++i) {
        repItem item;
        item.type = quint32(1 + i % (kind == RKPsychoMatrix ? 17 : 20));
        item.kind = kind;
        item.defaultStyle = false;
        item.title = QStringLiteral("Section %1").arg(i + 1);
        item.texts[entry] = texts.at(i);
        item.useStdText[entry] = false;
        items << item;
    }
    setting.flags.insert(QStringLiteral("UPDATE1"), QStringLiteral("TRUE"));
    setting.flags.insert(QStringLiteral("UPDATE2"), QStringLiteral("TRUE"));
    return setting;
}

inline QImage noise(int width, int height, QImage::Format format, quint32 seed)
{
    QImage image(width, height, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.bytesPerLine() / 4; ++x)
            line[x] = random.generate() | (image.depth() == 32 ? 0xff000000U : 0);
    }
    return image;
}

// The layout the program ships as its default, as a file.
inline reportSetting defaultLayout()
{
    reportSetting setting;
    QFile file(TestEnvironment::dataPath(QStringLiteral("layouts/default.zqnr")));
    if (file.open(QIODevice::ReadOnly))
        readReportSetting(&file, &setting);
    return setting;
}

// A picture as a data URI's payload in format ("PNG", "JPEG" ...).
inline QString base64(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return QString::fromLatin1(bytes.toBase64());
}

// The PNG of a large picture in two colours, as a payload: some ten
// kilobytes that are drawn through a gigabyte.
inline QString flatPng(int side)
{
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    return base64(image, "PNG", 0);
}

// Texts of ten pictures each, count in all, every one a grey of its own of
// 2,900 x 2,900 in a PNG of some 8 KB, shown at its size.
inline QStringList greyPictureTexts(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        QImage picture(2900, 2900, QImage::Format_Grayscale8);
        picture.fill(QColor(40 + i % 200, 40 + i % 200, 40 + i / 200));
        if (i % 10 == 0)
            texts << QString();
        texts.last() += QStringLiteral("<p>Shade %1 <img src=\"data:image/png;base64,%2\"></p>")
                            .arg(i)
                            .arg(base64(picture, "PNG"));
    }
    return texts;
}

// A colleague's camera photo of 1.2 to 3 megapixels as a JPEG payload (100
// to 200 KB at quality 85), made once a run.
inline QString cameraJpeg(int i, int quality)
{
    static const QSize sizes[] = {QSize(1350, 900), QSize(1800, 1200), QSize(2000, 1500)};
    // Kept at the common quality alone, as base64 bytes: forty at quality
    // 95 would be some 55 MB that the tree of the process that tests them
    // carries from row to row.
    if (quality > 85)
        return base64(HostilePicture::cameraPhoto(sizes[i % 3], quint32(i)), "JPEG", quality);
    static QHash<QPair<int, int>, QByteArray> made;
    QByteArray &payload = made[qMakePair(i, quality)];
    if (payload.isEmpty())
        payload = base64(HostilePicture::cameraPhoto(sizes[i % 3], quint32(i)), "JPEG", quality)
                      .toLatin1();
    return QString::fromLatin1(payload);
}

// A colleague's Numerology sections, two paragraphs of their own words and
// perText camera photos shown width pixels wide each, count photos in all.
inline reportSetting photoLayout(int count, int quality = 85, int width = 320, int perText = 2)
{
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        if (i % perText == 0)
            texts << QStringLiteral("<p>%1</p><p>%1</p>")
                         .arg(QStringLiteral("In my years of practice I have seen this number "
                                             "bring patience and a quiet strength. ")
                                  .repeated(6));
        texts.last()
            += QStringLiteral("<p><img src=\"data:image/jpeg;base64,%1\" width=\"%2\"></p>")
                   .arg(cameraJpeg(i, quality))
                   .arg(width);
    }
    return sections(texts);
}

// Two photos as mail writes them, their base64 broken into lines of 76
// with LF and with CRLF.
inline reportSetting wrappedPhotos()
{
    QString text = QStringLiteral("<p>Seven</p>");
    for (const QString &end : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        const QString payload = cameraJpeg(end.size(), 85);
        QStringList lines;
        for (int at = 0; at < payload.size(); at += 76)
            lines << payload.mid(at, 76);
        text += QStringLiteral("<p><img src=\"data:image/jpeg;base64,%1\" width=\"320\"></p>")
                    .arg(lines.join(end));
    }
    return sections({text});
}

// A photo centred as web pages write it, and one aligned right on its own.
inline reportSetting centredPhotos()
{
    return sections(
        {QStringLiteral("<p>Seven</p><br><center><img src=\"data:image/jpeg;base64,%1\" "
                        "width=\"200\"></center><br><img "
                        "src=\"data:image/jpeg;base64,%2\" width=\"200\" "
                        "align=\"right\"><br>")
             .arg(cameraJpeg(0, 85), cameraJpeg(1, 85))});
}

// Photos centred and aligned right as the section editor writes them, or not.
inline reportSetting alignedPictures(bool aligned)
{
    QString text = QStringLiteral("<p>Seven</p>");
    int photo = 0;
    for (const char *align : {" align=\"center\"", " align=\"right\""})
        text += QStringLiteral("<!-- md --><br><p%1 style=\" margin-top:0px; -qt-block-indent:0;\">"
                               "<img src=\"data:image/jpeg;base64,%2\" width=\"200\" /></p>")
                    .arg(aligned ? align : "", cameraJpeg(photo++, 85));
    return sections({text});
}

// Texts of a thousand pictures of one pixel each, count in all, each of a
// colour of its own.
inline QStringList dotTexts(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.setPixel(0, 0, 0xff000000U | quint32(i));
        if (i % 1000 == 0)
            texts << QString();
        texts.last()
            += QStringLiteral("<img src=\"data:image/png;base64,%1\">").arg(base64(dot, "PNG"));
    }
    return texts;
}

// An SVG picture of a few KB whose filters take a renderer seconds.
inline QString filteredSvgText()
{
    const QByteArray svg
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1600\" height=\"1600\">"
          "<filter id=\"f\"><feTurbulence baseFrequency=\"0.9\" numOctaves=\"10\"/>"
          "<feMorphology operator=\"dilate\" radius=\"30\"/><feGaussianBlur stdDeviation=\"40\"/>"
          "</filter><rect width=\"1600\" height=\"1600\" filter=\"url(#f)\"/></svg>";
    return QStringLiteral("<p>Before the drawing <img src=\"data:image/svg+xml;base64,%1\"> and "
                          "after it.</p>")
        .arg(QString::fromLatin1(svg.toBase64()));
}

inline QVector<File> layouts()
{
    const auto layout = [](std::function<reportSetting()> build) {
        return [build](const QString &path) {
            return writeLayout(build(), path);
        };
    };
    // Camera photos the trial takes, every one shown; shown, whether the
    // window's tests show and print them too.
    const auto photos = [layout](const char *name, int count, std::function<reportSetting()> build,
                                 bool shown = true) {
        File file {name, true, layout(build)};
        file.photos = count;
        file.shown = shown;
        return file;
    };
    // A progressive JPEG of 2,900 pixels shown at 320, its last scan repeated.
    const auto scanned = [layout](int repeats) {
        return layout([repeats] {
            return sections({QStringLiteral("<p>Seven <img src=\"data:image/jpeg;base64,%1\" "
                                            "width=\"320\" height=\"320\"></p>")
                                 .arg(QString::fromLatin1(
                                     HostilePicture::repeatedScans(2900, repeats).toBase64()))});
        });
    };
    return {
        {"a long style carried over many line breaks",
         false,
         layout([] {
             const QString style = QStringLiteral("font-family:'%1';color:#204060;font-weight:600")
                                       .arg(QString(420, QLatin1Char('F')));
             const QString text = QStringLiteral("<p><span style=\"%1\">").arg(style)
                 + QStringLiteral("a line of the reading<br>").repeated(2500)
                 + QStringLiteral("</span></p>");
             return sections(QVector<QString>(8, text).toList(), 1);
         }),
         QStringLiteral("printing the readings to PDF took longer than"),
         {{QStringLiteral("pdf"), 0.5}},
         true},
        {"tall line heights over many lines",
         false,
         layout([] {
             const QString text = QStringLiteral("<p style=\"line-height:1200px\">")
                 + QStringLiteral("line<br>").repeated(300) + QStringLiteral("</p>");
             return sections(QVector<QString>(60, text).toList());
         }),
         QStringLiteral("printing the readings to PDF took longer than"),
         {{QStringLiteral("pdf"), 0.5}},
         true},
        {"a 16-bit picture of 2,900 x 2,900",
         false,
         layout([] {
             reportSetting setting = sections({QStringLiteral("<p>Seven</p>")});
             setting.items[RKNumerology][0].images[0]
                 = noise(2900, 2900, QImage::Format_RGBA64, 16);
             return setting;
         }),
         QStringLiteral("building the readings took more than 900 MB of memory"),
         {},
         true},
        {"pictures of 36 x 1,000,000 pixels",
         false,
         layout([] {
             reportSetting setting
                 = sections(QVector<QString>(12, QStringLiteral("<p>Seven</p>")).toList());
             for (int i = 0; i < 12; ++i)
                 setting.items[RKNumerology][i].images[0]
                     = noise(36, 1000000, QImage::Format_Mono, quint32(i));
             return setting;
         }),
         QStringLiteral("calculating the readings took longer than"),
         {{QStringLiteral("calculate"), 0.2}},
         true},
        {"tables nested 18 deep",
         false,
         layout([] {
             const QString text = QStringLiteral("<table><tr><td>").repeated(18)
                 + QStringLiteral("x") + QStringLiteral("</td></tr></table>").repeated(18);
             return sections({text});
         }),
         QStringLiteral("opening the text of \"Section 1\" in the section editor took longer than"),
         {{QStringLiteral("editor-open"), 0.5}}},
        {"a paragraph of 150,000 letters without a break",
         false,
         layout([] {
             return sections({QStringLiteral("<p>") + QString(150000, QLatin1Char('m'))
                              + QStringLiteral("</p>")});
         }),
         QStringLiteral("opening the text of \"Section 1\" in the section editor took longer than"),
         {{QStringLiteral("editor-open"), 0.1}}},
        // Taken by the window's reader on its estimate alone: the trial
        // stores the texts past it as the section editor would.
        {"40 texts past the reader's estimate, a long font around 650 paragraphs each", false,
         layout([] {
             return HeavyLayout::withTexts(
                 QVector<QString>(40, HeavyLayout::pastEditor()).toList());
         }),
         QStringLiteral("opening the text \"Heading\" of \"Brithday\" in the section editor and "
                        "storing it with a key typed in: one of its texts is longer than a layout "
                        "file can take.")},
        // Past a layout's picture budget, the picture is left out of the text.
        {"a large picture inside a text", true, layout([] {
             return sections({QStringLiteral("<p><img src=\"data:image/png;base64,%1\"></p>")
                                  .arg(flatPng(16000))});
         })},
        {"the default layout with one number at three pages", true, layout([] {
             reportSetting setting = defaultLayout();
             repItem &item = setting.items[RKNumerology][1];
             item.texts[3] = HeavyLayout::essay(3);
             item.useStdText[3] = false;
             return setting;
         })},
        {"the default layout with eight photos", true, layout([] {
             reportSetting setting = defaultLayout();
             QList<repItem> &items = setting.items[RKNumerology];
             for (int i = 0; i < items.size() && i < 8; ++i)
                 items[i].images[0] = HeavyLayout::photo(quint32(i));
             return setting;
         })},
        // Decoded at the size shown, once for all its uses.
        {"a picture of 2,900 pixels shown at 120 in eight sections", true, layout([] {
             QImage drawn(2900, 2900, QImage::Format_RGB32);
             drawn.fill(QColor(250, 240, 220));
             {
                 QPainter painter(&drawn);
                 painter.setPen(Qt::NoPen);
                 painter.setBrush(QColor(60, 90, 170));
                 painter.drawEllipse(drawn.rect().adjusted(200, 200, -200, -200));
             }
             // In two colours, its PNG some kilobytes.
             const QImage picture
                 = drawn.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
             const QString png = base64(picture, "PNG");
             reportSetting setting = defaultLayout();
             QList<repItem> &items = setting.items[RKNumerology];
             for (int i = 0; i < items.size() && i < 8; ++i) {
                 items[i].defaultStyle = false;
                 for (int entry = 0; entry < 12; ++entry) {
                     items[i].texts[entry]
                         = QStringLiteral("<p><img src=\"data:image/png;base64,%1\" width=\"120\" "
                                          "height=\"120\"> The number's own picture.</p>")
                               .arg(png);
                     items[i].useStdText[entry] = false;
                 }
             }
             return setting;
         })},
        // One budget of pixels for the pictures of a layout's texts, however
        // they are shown; each is made once, and the exports copy it.
        {"150 grey pictures of 2,900 pixels at their size in Numerology texts", true,
         layout([] { return sections(greyPictureTexts(150)); })},
        {"150 grey pictures of 2,900 pixels at their size in Psycho Matrix texts", true,
         layout([] { return sections(greyPictureTexts(150), 0, RKPsychoMatrix); })},
        // Drawn at any cost with no size known before, and never made by the
        // section editor: left out.
        {"a filtered SVG picture in a Psycho Matrix text", true,
         layout([] { return sections({filteredSvgText()}, 0, RKPsychoMatrix); })},
        // Each picture counts as its tag in its text's length, its data
        // apart: at a camera's best quality, one or two a text, at any
        // width. The largest files first.
        photos("40 camera photos at quality 100 shown 320 wide, one a text", 40,
               [] { return photoLayout(40, 100, 320, 1); }),
        photos("40 camera photos at quality 100 shown 1,600 wide, two a text", 40,
               [] { return photoLayout(40, 100, 1600, 2); }),
        photos("40 camera photos at quality 95 shown 1,600 wide, two a text", 40,
               [] { return photoLayout(40, 95, 1600, 2); }),
        // Decoded at the size shown, a colleague's photos are all shown.
        photos("a colleague's 40 camera photos shown 320 wide", 40, [] { return photoLayout(40); }),
        photos("40 camera photos at quality 95 shown 320 wide, one a text", 40,
               [] { return photoLayout(40, 95, 320, 1); }),
        photos("40 camera photos shown 1,600 wide", 40, [] { return photoLayout(40, 85, 1600); }),
        photos("photos wrapped as mail writes them, with LF and with CRLF", 2, wrappedPhotos),
        {"a photo in a centre element and one aligned right on its own", true,
         layout([] { return centredPhotos(); })},
        {"a centred and a right-aligned picture", true,
         layout([] { return alignedPictures(true); })},
        {"the same pictures at the left", true, layout([] { return alignedPictures(false); })},
        // Past the count of pictures a layout makes, the rest are left out.
        {"20,000 pictures of one pixel", true, layout([] { return sections(dotTexts(20000)); })},
        {"1,000 pictures of one pixel", true, layout([] { return sections(dotTexts(1000)); })},
        {"a 30-page essay in one section", true, layout([] {
             reportSetting setting = defaultLayout();
             repItem &item = setting.items[RKNumerology][2];
             item.texts[7] = HeavyLayout::essay(30);
             item.useStdText[7] = false;
             return setting;
         })},
        {"a numerologist's layout with a page for each number of every section", true, layout([] {
             // A page as the README counts one: some 5,500 characters stored.
             reportSetting setting = HeavyLayout::numerologistLayout();
             const QString page = HeavyLayout::essay(1);
             for (repItem &item : setting.items[RKNumerology]) {
                 for (int entry = 0; entry < 10; ++entry)
                     item.texts[entry] = page;
             }
             return setting;
         })},
        {"a numerologist's layout of one to three pages a number", true, layout([] {
             reportSetting setting = HeavyLayout::numerologistLayout();
             const QString pages[]
                 = {HeavyLayout::essay(1), HeavyLayout::essay(2), HeavyLayout::essay(3)};
             int n = 0;
             for (repItem &item : setting.items[RKNumerology])
                 for (int entry = 1; entry < 10; ++entry)
                     item.texts[entry] = pages[n++ % 3];
             return setting;
         })},
        // Refused as it is read, before any action: going through them is
        // more than a check's time allows.
        {"20,000 sections", false, layout([] { return HeavyLayout::bareSections(20000); }),
         QStringLiteral("reading the file: it holds more than 300 sections")},
        // Entries that only some people are shown, and a section only one
        // calculator shows: the trial builds the largest reading anyone gets.
        {"a Compound Number text of 150 pages in six sections",
         false,
         layout([] {
             reportSetting setting = sections({QStringLiteral("<p>Seven</p>")});
             const QString text = HeavyLayout::essay(150);
             for (int i = 0; i < 6; ++i) {
                 repItem item;
                 item.type = 25;
                 item.kind = RKNumerology;
                 item.defaultStyle = false;
                 item.texts[22] = text;
                 item.useStdText[22] = false;
                 setting.items[RKNumerology] << item;
             }
             return setting;
         }),
         QStringLiteral("calculating the readings took longer than"),
         {{QStringLiteral("calculate"), 0.3}},
         true},
        {"karmic lessons of 40 pages",
         false,
         layout([] {
             reportSetting setting = sections({QStringLiteral("<p>Seven</p>")});
             repItem item;
             item.type = 10;
             item.kind = RKNumerology;
             item.defaultStyle = false;
             item.texts[4] = HeavyLayout::essay(40);
             item.useStdText[4] = false;
             setting.items[RKNumerology] << item;
             return setting;
         }),
         QStringLiteral("printing the readings to PDF took longer than"),
         {{QStringLiteral("pdf"), 0.45}},
         true},
        {"a title at 96 points, 15 page breaks", true, layout([] {
             reportSetting setting = sections(
                 {QStringLiteral("<p style=\"page-break-before:always\">Seven</p>").repeated(15)});
             setting.items[RKNumerology][0].headerFont.setPointSize(96);
             return setting;
         })},
        // Some 70 KB that the decoder goes through 800 times, whatever size
        // the picture is shown at: refused at every try for its preparing,
        // which has a limit of its own.
        {"a progressive JPEG whose last scan repeats 800 times",
         false,
         scanned(800),
         QStringLiteral("preparing the pictures of \"Shared\" took longer than"),
         {{QStringLiteral("settle"), 0.3}}},
        {"the same picture with its scans once", true, scanned(0)},
    };
}

inline bool writeTemplate(const std::function<void(CReportDocument &)> &build, const QString &path)
{
    CReportDocument doc(nullptr, nullptr);
    build(doc);
    return doc.saveToFile(path);
}

inline QVector<File> templates()
{
    using namespace HostileTemplates;
    const auto chart = [](std::function<void(CReportDocument &)> build) {
        return [build](const QString &path) {
            return writeTemplate(build, path);
        };
    };
    return {
        {"an A4 cover, then a tiny page of many pictures",
         false,
         chart([](CReportDocument &doc) {
             a4Page(doc, QStringLiteral("Cover"));
             CREPage *tiny = doc.addPage(QSizeF(1, 1), QStringLiteral("Tiny"));
             const QImage small = photo(200, 200, 7);
             for (int i = 0; i < 600; ++i)
                 place(tiny, CREPageItem::Image, 0, 0, 1, 1)->image = small;
         }),
         QStringLiteral("exporting the chart as PNG took longer than"),
         {{QStringLiteral("export"), 1}},
         true},
        {"dotted lines across the page",
         false,
         chart([](CReportDocument &doc) {
             CREPage *page = a4Page(doc, QStringLiteral("Lines"));
             for (int i = 0; i < 400; ++i) {
                 CREPageItem *line = place(page, CREPageItem::Path, 0, 0, 840, 1188);
                 QPainterPath shape;
                 shape.moveTo(0, i * 2.97);
                 shape.lineTo(840, 1188 - i * 2.97);
                 line->shape = shape;
                 line->penWidth = 0.5;
                 line->penStyle = Qt::DotLine;
             }
         }),
         QStringLiteral("exporting the chart as PNG took longer than"),
         {{QStringLiteral("export"), 1}},
         true},
        {"letters under thousands of combining marks",
         false,
         chart([](CReportDocument &doc) {
             CREPage *page = a4Page(doc, QStringLiteral("Marks"));
             const QString marked = QStringLiteral("a") + QString(19999, QChar(0x0301));
             for (int i = 0; i < 10; ++i)
                 place(page, CREPageItem::Text, 40, 40 + i * 100.0, 700, 90)->text = marked;
         }),
         QStringLiteral("drawing the Graphic Chart board took longer than"),
         {{QStringLiteral("board"), 0.3}}},
        {"pictures of 36 x 500,000 pixels",
         false,
         chart([](CReportDocument &doc) {
             // As many as a template holds: each is charged all it declares,
             // twice, as the decoder holds a 1-bit picture whole.
             CREPage *page = a4Page(doc, QStringLiteral("Strips"));
             for (int i = 0; i < 13; ++i)
                 place(page, CREPageItem::Image, 20 + i * 40.0, 40, 36, 1000)->image
                     = noise(36, 500000, QImage::Format_Mono, quint32(i));
         }),
         QStringLiteral("drawing the Graphic Chart board took longer than"),
         {{QStringLiteral("board"), 0.3}}},
        {"150 objects sharing one large picture",
         false,
         chart([](CReportDocument &doc) {
             CREPage *page = a4Page(doc, QStringLiteral("Shared"));
             // Smooth, so that writing it a hundred and fifty times is quick.
             QImage large(3000, 3000, QImage::Format_RGB32);
             for (int y = 0; y < large.height(); ++y) {
                 auto *row = reinterpret_cast<QRgb *>(large.scanLine(y));
                 for (int x = 0; x < large.width(); ++x)
                     row[x] = qRgb(x / 12, y / 12, 128);
             }
             for (int i = 0; i < 150; ++i)
                 place(page, CREPageItem::Image, (i % 10) * 50.0, (i / 10) * 50.0, 330, 330)->image
                     = large;
         }),
         QString(),
         {},
         true},
        {"a booklet of ten scanned pages with two photos each", true,
         chart([](CReportDocument &doc) { scannedBooklet(doc, 10); })},
        {"ten pages with photo backgrounds", true,
         chart([](CReportDocument &doc) { photoBackgrounds(doc, 10); })},
        {"two photos 600 units wide on a background", true,
         chart([](CReportDocument &doc) { photosOnPage(doc, 2, 600, 0); })},
        {"six tilted photos", true,
         chart([](CReportDocument &doc) { photosOnPage(doc, 6, 300, -15, 6); })},
        {"a scrapbook of twelve tilted photos", true,
         chart([](CReportDocument &doc) { photosOnPage(doc, 12, 300, -20, 4); })},
        // An export is one action: reading, drawing and writing together.
        {"fourteen photos turned 30 degrees",
         false,
         chart([](CReportDocument &doc) { photosOnPage(doc, 14, 300, 30); }),
         QStringLiteral("exporting the chart as PNG took longer than"),
         {{QStringLiteral("export"), 0.2}},
         true},
        {"three pictures turned 30 degrees", true,
         chart([](CReportDocument &doc) { photosOnPage(doc, 3, 360, 30); })},
    };
}

struct Tried
{
    bool written = false;
    FileTrial::Verdict verdict;
    // The actions the child ended, in order.
    QStringList actions;
};

// file written as "Shared" + suffix and tried afresh through the child, with
// the row's limits.
inline Tried tried(const File &file, FileTrial::Kind kind, const QString &suffix)
{
    Tried result;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Shared") + suffix);
    result.written = file.write(path);
    if (!result.written)
        return result;
    FileTrial::Options options;
    options.useCache = false;
    // The program's total is this test's and its children's: the test holds
    // every file of the table, far more than a window holds.
    options.memoryBytes += ProcessTree::proportionalBytes(QVector<pid_t> {getpid()});
    // A busy machine stretches the wall time of a check many times.
    options.wholeSeconds = 600;
    for (auto limit = options.limits.begin(); limit != options.limits.end(); ++limit)
        limit.value() = file.limits.value(limit.key(), 30 * limit.value());
    options.actionEnded = [&result](const QString &caption, double wall, bool stopped) {
        result.actions << caption;
        qInfo("%s: %s after %.2f s", qPrintable(caption), stopped ? "stopped" : "ended", wall);
    };
    result.verdict = FileTrial::tryFile(FileTrial::readShared(path, kind), options);
    return result;
}

} // namespace SharedFiles
