/*
 * Tests CReportTools, which collects report HTML in its reportHtml string and can hold one file
 * picture in pendingImage until a heading, paragraph or chapter step writes it, replaces it or
 * drops it. Each test builds the builder with a null argument and calls its add methods. It then
 * compares reportHtml, or the string a method returns, with expected fragments written with "\n"
 * and converted to CR LF by L. Most slots come in pairs: a _data slot fills a table of rows and
 * the slot of the same name fetches one row at a time. Clearing reportHtml between steps keeps the
 * builder's other state, including the held picture.
 */
#include "engine/reporttools.h"
#include "layouts/reportsetting.h"
#include "layouts/textpictures.h"

#include "tests/support/testenvironment.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

Q_DECLARE_METATYPE(QFont)

namespace {

// Expected fragments are written with "\n"; the builder ends lines with CR LF.
QString L(const QString &text)
{
    // The copy is needed because replace works in place and the argument is const; "a\nb\n"
    // becomes "a\r\nb\r\n".
    QString s = text;
    return s.replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

// Opening tag that startChap writes: a full-width table that a chapter's heading and paragraphs
// sit in.
const QString chapOpen = "<table class=maindoc border=\"0\" width=100%><tr><td>\n";
// Closes a chapter table or one piece of a split paragraph. The first piece of a paragraph has no
// opener of its own, because it continues the table the caller already opened.
const QString tableEnd = "</td></tr></table>\n";
// Opens each piece after the first in a split paragraph; unlike chapOpen it sets no width.
const QString pieceOpen = "<table class=maindoc border=\"0\"><tr><td>\n";
// A piece table inside a marked paragraph: its cell is marked as well.
const QString markedPieceOpen = "<table class=maindoc border=\"0\"><tr><td comment=\"st_fs\"   >\n";
// Opening tag of the paragraph that addPar writes for plain text and item text. It has three
// spaces before the bracket, and the same attribute text is inserted into the lowercase p and td
// tags inside it.
const QString marked = "<p comment=\"st_fs\"   >";
// Ending shared by every picture tag after its source: right-aligned, with a left margin.
// pictureFragments checks that it is 45 characters long.
const QString imgClose = "\" style=\"margin-left: 15px;\" align=\"right\" />";

// Uses a pixel size because the builder writes font-size only for pixel sizes; a font sized in
// points gets no font-size at all.
QFont pixelFont(const QString &family, int pixels, int weight = QFont::Normal)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A 4 by 4 ARGB32 image. It survives a PNG round trip and compares equal to itself once converted
// back to the same format.
QImage redSquare()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

QString embeddedTag(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The program marks the pictures it makes, for the exports to copy.
    return "<img src = \"data:image/png;base64,"
        + QString::fromLatin1(TextPictures::marked(png).toBase64()) + imgClose;
}

// A custom text as the layout manager's editor stores it.
QString editorHtml(const QStringList &paragraphs)
{
    // Each paragraph is preceded by the "<!-- md --><br>" marker. delHtmlHeaderTags looks for this
    // marker after the body tag, as bodyContent shows.
    QString html = "<!DOCTYPE HTML><html><head><style type=\"text/css\">p { margin: 0 }</style>"
                   "</head><body style=\" font-size:13pt;\">";
    for (const QString &p : paragraphs)
        html += "<!-- md --><br><p>" + p + "</p>";
    return html + "</body></html>";
}

// An item whose entry lists may be shorter than the program makes them, as a
// layout file can hold.
repItem itemWithEntries(int kind, int type, int texts, int images, int flags)
{
    // mid(0, n) keeps at most the first n entries. A count at or above a list's size leaves the
    // list unchanged, and 0 empties it.
    repItem item;
    item.kind = kind;
    item.type = type;
    item.texts = item.texts.mid(0, texts);
    item.images = item.images.mid(0, images);
    item.useStdText = item.useStdText.mid(0, flags);
    return item;
}

// Font tag written around an item's standard text when the item keeps its default content font and
// colour, 16 px Arial in black. Unlike heading tags, it has a space before the closing bracket.
const QString itemFontOpen = "<font style=\"font-size: 16px; face:'Arial'; color:#000000;\" >";

} // namespace

// Slots are grouped by the builder feature they exercise. Each slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class tst_ReportTools : public QObject
{
    Q_OBJECT

private slots:
    void documentHead();
    void startDocDiscardsContent();
    void endDocRewritesBoldOnly();

    void heldBackPictures();
    void pictureFragments();

    void fontTags_data();
    void fontTags();

    void markedParagraph_data();
    void markedParagraph();

    void splitParagraph_data();
    void splitParagraph();

    void itemParagraph_data();
    void itemParagraph();

    void standItemDefaultStyle();
    void standItemEntryShift_data();
    void standItemEntryShift();
    void standItemPicture_data();
    void standItemPicture();
    void standItemOpenForCaller();

    void bodyContent_data();
    void bodyContent();

    void tabParagraph();
};

// The title holds an ampersand, so the golden file also fixes how the document head writes it.
void tst_ReportTools::documentHead()
{
    // The golden file must open, or the comparison below would run against an empty string and
    // fail for the wrong reason.
    QFile golden(TestEnvironment::dataPath("engine/report-empty.html"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    CReportTools tools(nullptr);
    tools.startDoc("Life & Path");
    tools.endDoc();
    QCOMPARE(tools.reportHtml, QString::fromUtf8(golden.readAll()));
}

// A second startDoc must give exactly the output of a fresh builder, so all earlier content is
// thrown away.
void tst_ReportTools::startDocDiscardsContent()
{
    CReportTools fresh(nullptr);
    fresh.startDoc("T");
    CReportTools used(nullptr);
    used.startDoc("old");
    used.addPlain("<p>old</p>");
    used.addImage("kept.png");
    // This restart resets reportHtml but leaves the held picture in place, as the check below
    // shows.
    used.startDoc("T");
    QCOMPARE(used.reportHtml, fresh.reportHtml);
    QVERIFY(!used.pendingImage.isEmpty());
}

// The builder never received startDoc, so reportHtml starts as the text of addPlain. addPlain
// appends that text verbatim, adding no line end.
void tst_ReportTools::endDocRewritesBoldOnly()
{
    CReportTools tools(nullptr);
    tools.addPlain(
        "<span style=\"font-weight:600\">a</span><span style=\"font-weight: 600\">b</span>"
        "<span style=\"FONT-WEIGHT:600\">c</span>");
    // endDoc drops this held picture without writing it: the expected output has no img tag.
    tools.addImage("x.png");
    tools.endDoc();
    // Only the exact lowercase form without a space, "font-weight:600", becomes bold. The spaced
    // form and the uppercase form pass through unchanged, and endDoc appends the closing body and
    // html tags.
    QCOMPARE(tools.reportHtml,
             L("<span style=\"font-weight:bold\">a</span><span style=\"font-weight: 600\">b</span>"
               "<span style=\"FONT-WEIGHT:600\">c</span></body></html>\n"));
    QVERIFY(tools.pendingImage.isEmpty());
}

void tst_ReportTools::heldBackPictures()
{
    const QFont plain = pixelFont("Arial", 18);
    const QString head
        = "<font style=\"font-size: 18px; face:'Arial'; color:#000000;\">H</font></h2>\n";

    CReportTools tools(nullptr);
    tools.preloadRes("/res/doc/");
    const QString second = "<img src=\"file:////res/doc/second.png" + imgClose;

    // Only the last of two pictures is written, by a heading without image.
    tools.addImage("first.png");
    tools.addImage("second.png");
    tools.addHead("H", Qt::black, plain, QImage());
    QCOMPARE(tools.reportHtml, L("<h2>" + second + head));
    QVERIFY(tools.pendingImage.isEmpty());

    // A heading with an image replaces a held-back file picture.
    tools.reportHtml.clear();
    tools.addImage("second.png");
    tools.addHead("H", Qt::black, plain, redSquare());
    QCOMPARE(tools.reportHtml, L("<h2>" + embeddedTag(redSquare()) + head));

    // A heading without words is not written; its picture goes to the next
    // paragraph.
    tools.reportHtml.clear();
    // A heading of only whitespace writes nothing but keeps its picture. The two-argument addPar
    // then puts that picture at the start of its marked paragraph.
    tools.addHead(" ", Qt::black, plain, redSquare());
    QVERIFY(tools.reportHtml.isEmpty());
    tools.addPar("P", QImage());
    QVERIFY(tools.reportHtml.startsWith("<p comment=\"st_fs\"   >" + embeddedTag(redSquare())));

    // startChap(false) keeps the picture for the section's heading.
    tools.reportHtml.clear();
    tools.addImage("second.png");
    // startChap(false) writes chapOpen and keeps the held picture. The styled addPar below then
    // places it in its unmarked paragraph.
    tools.startChap(false);
    tools.addPar("P", Qt::black, plain, QImage());
    QCOMPARE(tools.reportHtml,
             L(chapOpen + "<p>" + second
               + "<font style=\"font-size: 18px; face:'Arial'; color:#000000;\">P</font></p>\n"));

    // A styled paragraph with an image of its own also replaces a held-back one.
    tools.reportHtml.clear();
    tools.addImage("second.png");
    tools.addPar("P", Qt::black, plain, redSquare());
    QCOMPARE(tools.reportHtml,
             L("<p>" + embeddedTag(redSquare())
               + "<font style=\"font-size: 18px; face:'Arial'; color:#000000;\">P</font></p>\n"));
    QVERIFY(tools.pendingImage.isEmpty());

    // startChap(true), endChap and the paragraphs drop or use it up.
    tools.addImage("second.png");
    tools.startChap(true);
    QVERIFY(tools.pendingImage.isEmpty());
    tools.addImage("second.png");
    tools.endChap();
    QVERIFY(tools.pendingImage.isEmpty());
    tools.addImage("second.png");
    tools.addTabPar("t");
    QVERIFY(tools.pendingImage.isEmpty());
}

void tst_ReportTools::pictureFragments()
{
    CReportTools tools(nullptr);
    tools.addImage("a.png");
    QVERIFY(tools.pendingImage.startsWith("<img src=\"file:///a.png\""));
    // The file prefix is 18 characters and the closing part 45; the test checks both lengths as
    // well as the tag text.
    QCOMPARE(QString("<img src=\"file:///").size(), 18);
    QCOMPARE(imgClose.size(), 45);
    QVERIFY(tools.pendingImage.endsWith(imgClose));
    QVERIFY(tools.reportHtml.isEmpty());

    // The embedded picture decodes back to the image.
    tools.addPar("", redSquare());
    const QString html = tools.reportHtml;
    const QString prefix = "<img src = \"data:image/png;base64,";
    QCOMPARE(prefix.size(), 34);
    // The picture comes after the paragraph's opening tag, so a prefix that is found puts from
    // beyond 34. A missing prefix gives -1 + 34 = 33 and fails the check below.
    const int from = html.indexOf(prefix) + prefix.size();
    const int to = html.indexOf(imgClose);
    QVERIFY(from > prefix.size() && to > from);
    QImage decoded;
    QVERIFY(
        decoded.loadFromData(QByteArray::fromBase64(html.mid(from, to - from).toLatin1()), "PNG"));
    // The decoded PNG may load in a different format, so it is converted to ARGB32 before the
    // comparison with the original.
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), redSquare());
}

// Each row gives the expected markup for a heading and for an item's text. fontTags derives the
// styled-paragraph form from the heading by swapping h2 for p.
void tst_ReportTools::fontTags_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("heading"); // addHead of "x"
    QTest::addColumn<QString>("item"); // addPar of "x" with an item of that content font

    // Heading font tags have no space before ">", while item font tags have one.
    QTest::newRow("18 px Arial")
        << pixelFont("Arial", 18) << QColor(Qt::black)
        << "<h2><font style=\"font-size: 18px; face:'Arial'; color:#000000;\">x</font></h2>"
        << "<font style=\"font-size: 18px; face:'Arial'; color:#000000;\" >x</font>";
    // A size in points leaves out font-size entirely instead of converting it to pixels.
    QFont points("Arial");
    points.setPointSize(14);
    QTest::newRow("points have no size")
        << points << QColor(Qt::black)
        << "<h2><font style=\" face:'Arial'; color:#000000;\">x</font></h2>"
        << "<font style=\" face:'Arial'; color:#000000;\" >x</font>";
    // An empty family leaves out face; with a point size as well, only the colour is left.
    QFont noFamily;
    noFamily.setFamily(QString());
    noFamily.setPointSize(12);
    QTest::newRow("no family, no size")
        << noFamily << QColor(Qt::black) << "<h2><font style=\" color:#000000;\">x</font></h2>"
        << "<font style=\" color:#000000;\" >x</font>";
    QTest::newRow("colour in lower case")
        << pixelFont("Georgia", 9) << QColor(0x1a, 0x2b, 0xc3)
        << "<h2><font style=\"font-size: 9px; face:'Georgia'; color:#1a2bc3;\">x</font></h2>"
        << "<font style=\"font-size: 9px; face:'Georgia'; color:#1a2bc3;\" >x</font>";
    // Weight 75 with underline and italic: headings wrap the text in u, then i, but never in b,
    // while item text is also wrapped in b.
    QFont styled = pixelFont("Arial", 16, 75);
    styled.setUnderline(true);
    styled.setItalic(true);
    QTest::newRow("bold underlined italic")
        << styled << QColor(Qt::black)
        << "<h2><u><i><font style=\"font-size: 16px; "
           "face:'Arial'; color:#000000;\">x</font></i></u></h2>"
        << "<b><u><i><font style=\"font-size: 16px; "
           "face:'Arial'; color:#000000;\" >x</font></i></u></b>";
    QFont oblique = pixelFont("Arial", 16);
    oblique.setStyle(QFont::StyleOblique);
    QTest::newRow("oblique counts as italic")
        << oblique << QColor(Qt::black)
        << "<h2><i><font style=\"font-size: 16px; face:'Arial'; color:#000000;\">x</font></i></h2>"
        << "<i><font style=\"font-size: 16px; face:'Arial'; color:#000000;\" >x</font></i>";
    // Rows at weight 57 and 58 show the bold threshold for item text: 57 gets no b tag and 58
    // does.
    QTest::newRow("weight 57 not bold")
        << pixelFont("Arial", 16, 57) << QColor(Qt::black)
        << "<h2><font style=\"font-size: 16px; face:'Arial'; color:#000000;\">x</font></h2>"
        << "<font style=\"font-size: 16px; face:'Arial'; color:#000000;\" >x</font>";
    // A family that holds quote and angle-bracket characters is dropped completely, leaving only
    // the size and colour.
    QTest::newRow("a family no font has is left out")
        << pixelFont("Arial;\"><script>x</script><b title=\"", 9) << QColor(Qt::black)
        << "<h2><font style=\"font-size: 9px; color:#000000;\">x</font></h2>"
        << "<font style=\"font-size: 9px; color:#000000;\" >x</font>";
    QTest::newRow("a family with & is escaped")
        << pixelFont("Black & White", 9) << QColor(Qt::black)
        << "<h2><font style=\"font-size: 9px; face:'Black &amp; White'; "
           "color:#000000;\">x</font></h2>"
        << "<font style=\"font-size: 9px; face:'Black &amp; White'; color:#000000;\" >x</font>";
    QTest::newRow("a comment opener stays inside the quotes")
        << pixelFont("x/* c", 9) << QColor(Qt::red)
        << "<h2><font style=\"font-size: 9px; face:'x/* c'; color:#ff0000;\">x</font></h2>"
        << "<font style=\"font-size: 9px; face:'x/* c'; color:#ff0000;\" >x</font>";
    QTest::newRow("weight 58 bold")
        << pixelFont("Arial", 16, 58) << QColor(Qt::black)
        << "<h2><font style=\"font-size: 16px; face:'Arial'; color:#000000;\">x</font></h2>"
        << "<b><font style=\"font-size: 16px; face:'Arial'; color:#000000;\" >x</font></b>";
}

// One row runs through all three forms: a heading, a paragraph with an explicit font, and a
// paragraph taking its style from an item.
void tst_ReportTools::fontTags()
{
    QFETCH(QFont, font);
    QFETCH(QColor, color);
    QFETCH(QString, heading);
    QFETCH(QString, item);

    CReportTools tools(nullptr);
    // A heading and a styled paragraph share the same font markup and end with a single line
    // break.
    tools.addHead("x", color, font, QImage());
    QCOMPARE(tools.reportHtml, L(heading + "\n"));

    tools.reportHtml.clear();
    tools.addPar("x", color, font, QImage());
    QString paragraph = heading;
    paragraph.replace("<h2>", "<p>").replace("</h2>", "</p>");
    QCOMPARE(tools.reportHtml, L(paragraph + "\n"));

    // A default item at entry 3 falls back to the standard text "x", written in the item's content
    // font and colour.
    repItem layout;
    layout.contentFont = font;
    layout.contentColor = color;
    tools.reportHtml.clear();
    tools.addPar("x", &layout, 3);
    // The item paragraph is one piece: the piece closes with tableEnd and then the marked
    // paragraph closes.
    QCOMPARE(tools.reportHtml, L(marked + item + tableEnd + "</p>\n"));
}

void tst_ReportTools::markedParagraph_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("held"); // a file picture held back
    QTest::addColumn<QString>("expected");

    // Empty text with nothing held writes nothing at all, not even an empty paragraph.
    QTest::newRow("nothing") << "" << false << "";
    QTest::newRow("picture alone")
        << "" << true << marked + "<img src=\"file:///a.png" + imgClose + "</p>\n";
    QTest::newRow("one paragraph element")
        << "<p>x</p>" << false << marked + marked + "x</p></p>\n";
    // The marker goes only into lowercase p and td tags whose name ends at a space, "/" or ">".
    // For example, "<td class=c>" becomes "<td" plus the marker plus " class=c>", which gives four
    // spaces. "<ponmouseover" and "<tdx" stay unchanged.
    QTest::newRow("cells and paragraphs, not longer names")
        << "<pre><td class=c>y</td><p/><ponmouseover=x><tdx>" << false
        << marked
            + "<pre><td comment=\"st_fs\"    class=c>y</td><p comment=\"st_fs\"   "
              "/><ponmouseover=x>"
              "<tdx></p>\n";
    QTest::newRow("upper case untouched") << "<P>z" << false << marked + "<P>z</p>\n";
}

// The two-argument addPar writes no piece tables: its output is just the marked paragraph and a
// line end. It always uses up a held picture.
void tst_ReportTools::markedParagraph()
{
    QFETCH(QString, text);
    QFETCH(bool, held);
    QFETCH(QString, expected);
    CReportTools tools(nullptr);
    if (held)
        tools.addImage("a.png");
    tools.addPar(text, QImage());
    QCOMPARE(tools.reportHtml, L(expected));
    QVERIFY(tools.pendingImage.isEmpty());
}

// addSplitParagraph cuts text at line breaks and paragraph ends into table pieces. It wraps each
// piece in open and close, joins pieces with tableEnd plus a new piece opener, and ends with
// tableEnd.
void tst_ReportTools::splitParagraph_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("expected");

    // Empty text gives an empty string, without even the open and close tags.
    QTest::newRow("empty") << ""
                           << "<b>"
                           << "</b>"
                           << "";
    QTest::newRow("two words") << "one<br />two"
                               << "<b>"
                               << "</b>"
                               << "<b>one</b>" + tableEnd + pieceOpen + "<b>two</b>" + tableEnd;
    // Every br form and every paragraph end cuts the text, and the p tags themselves disappear.
    // The final closing tag therefore leaves an empty last piece: a | b | c | empty.
    QTest::newRow("paragraphs and break forms") << "<p>a</p><p>b<br/>c</p>"
                                                << ""
                                                << ""
                                                << "a" + tableEnd + pieceOpen + "b" + tableEnd
            + pieceOpen + "c" + tableEnd + pieceOpen + tableEnd;
    QTest::newRow("trailing break gives an empty piece") << "a<br>"
                                                         << ""
                                                         << ""
                                                         << "a" + tableEnd + pieceOpen + tableEnd;
    // A span still open at a cut is closed at the end of the piece and opened again in the next
    // piece. Only spans that are still open are carried over.
    QTest::newRow("span across pieces") << "<span style=\"x\">a<br>b<br>c</span>d<br>e"
                                        << ""
                                        << ""
                                        << "<span style=\"x\">a</span>" + tableEnd + pieceOpen
            + "<span style=\"x\">b</span>" + tableEnd + pieceOpen + "<span style=\"x\">c</span>d"
            + tableEnd + pieceOpen + "e" + tableEnd;
    // A closing tag at the start of a piece still gets its carried opener in front of it, which
    // gives "<span id=1></span>b".
    QTest::newRow("closing tag at piece start") << "<span id=1>a<br></span>b<br>c"
                                                << ""
                                                << ""
                                                << "<span id=1>a</span>" + tableEnd + pieceOpen
            + "<span id=1></span>b" + tableEnd + pieceOpen + "c" + tableEnd;
    QTest::newRow("last opening span is carried") << "<span id=1>a</span><span id=2>b<br>c"
                                                  << ""
                                                  << ""
                                                  << "<span id=1>a</span><span id=2>b</span>"
            + tableEnd + pieceOpen + "<span id=2>c</span>" + tableEnd;
    // After the p tags are removed, a bare "<" before text is written as "&lt;". The text contains
    // no paragraph end, so it stays one piece.
    QTest::newRow("a removed paragraph tag joins no tag") << "<<p>script>x</<p><p>iframe>"
                                                          << ""
                                                          << ""
                                                          << "&lt;script>x&lt;/iframe>" + tableEnd;
    // What would have to be opened again in every piece, beyond what a
    // layout may carry over, keeps the pieces joined at their line breaks.
    const QString longSpan = "<span style=\"" + QString(600, 'x') + "\">";
    // With the 600-character span open, the break inside it does not cut. The first cut comes only
    // after the span closes, so the result is "a<br>b</span>" and then "c".
    QTest::newRow("long span joins its pieces")
        << longSpan + "a<br>b</span><br>c"
        << ""
        << "" << longSpan + "a<br>b</span>" + tableEnd + pieceOpen + "c" + tableEnd;
    const QString longFont = "<font style=\"" + QString(600, 'y') + "\">";
    // When the opener itself is this long, the text is never cut: each paragraph end becomes
    // "<br>", so "<p>a</p><p>b</p>" turns into "a<br>b<br>" within one piece.
    QTest::newRow("long font tag keeps the text whole")
        << "<p>a</p><p>b</p>" << longFont << "</font>" << longFont + "a<br>b<br></font>" + tableEnd;
    QTest::newRow("closed span carries nothing")
        << "<span>a</span><br>b"
        << ""
        << ""
        << "<span>a</span>" + tableEnd + pieceOpen + "b" + tableEnd;

    // A table or a list stays whole in the piece it starts in.
    QTest::newRow("nested lists in any case")
        << "<UL><li>a<ol type=\"a\"><li>b<br>c</li></ol><br></li></UL ><br>d"
        << "<i>"
        << "</i>"
        << "<i><UL><li>a<ol type=\"a\"><li>b<br>c</li></ol><br></li></UL ></i>" + tableEnd
            + pieceOpen + "<i>d</i>" + tableEnd;
    // The table stays whole inside the piece it starts in. The outer span is carried across cuts,
    // but the span inside the table cell is not.
    QTest::newRow("span around a table")
        << "<span style=\"x\">a<br><table><tr><td><span>in</span></td></tr></table>b<br>c</span>"
        << ""
        << ""
        << "<span style=\"x\">a</span>" + tableEnd + pieceOpen
            + "<span style=\"x\"><table><tr><td><span>in</span></td></tr></table>b</span>"
            + tableEnd + pieceOpen + "<span style=\"x\">c</span>" + tableEnd;
    // A table that is never closed keeps everything after it in one piece, and its paragraph tags
    // are left as they are.
    QTest::newRow("table left open runs to the end")
        << "a<br><table><tr><td>b<br>c<p>d</p>"
        << ""
        << ""
        << "a" + tableEnd + pieceOpen + "<table><tr><td>b<br>c<p>d</p>" + tableEnd;
    QTest::newRow("stray end tags and other names cut as before")
        << "</ul>a<br><tablex>b<br>c</tablex></table><br>d"
        << ""
        << ""
        << "</ul>a" + tableEnd + pieceOpen + "<tablex>b" + tableEnd + pieceOpen
            + "c</tablex></table>" + tableEnd + pieceOpen + "d" + tableEnd;
    // Tag text inside attribute quotes or a comment does not count as an open table or list. The
    // span with that title is carried over whole.
    QTest::newRow("tags in quotes and comments")
        << "<span title=\"<table>\">a<br>b</span><!-- <ul> --><br>c"
        << ""
        << ""
        << "<span title=\"<table>\">a</span>" + tableEnd + pieceOpen
            + "<span title=\"<table>\">b</span><!-- <ul> -->" + tableEnd + pieceOpen + "c"
            + tableEnd;
    // A ">" inside single quotes does not end the tag, so the table still counts as open until its
    // closing tag.
    QTest::newRow("quoted end of tag")
        << "<table title='a>b'><tr><td>x<br>y</td></tr></table>"
        << ""
        << ""
        << "<table title='a>b'><tr><td>x<br>y</td></tr></table>" + tableEnd;
    // An unterminated comment does not stop the break after it from cutting, and the table inside
    // it is not counted as open. A trailing "<br" without ">" stays as text.
    QTest::newRow("unfinished markup") << "<!--<table><br>a<br"
                                       << ""
                                       << ""
                                       << "<!--<table>" + tableEnd + pieceOpen + "a<br" + tableEnd;
    QTest::newRow("unfinished table tag")
        << "a<br><table title=\"x"
        << ""
        << ""
        << "a" + tableEnd + pieceOpen + "<table title=\"x" + tableEnd;
    // A piece that aligns something is as wide as the column; a centre left
    // open is opened again in the pieces it covers.
    const QString widePiece = "<table class=maindoc border=\"0\" width=\"100%\"><tr><td>\n";
    // Pieces holding a centre element or a right-aligned image open with the full-width table. A
    // centre left open at a cut is opened again in the next piece.
    QTest::newRow("centred across pieces")
        << "a<br><center><img src=x><br><img src=y></center><br>b"
        << ""
        << ""
        << "a" + tableEnd + widePiece + "<center><img src=x>" + tableEnd + widePiece
            + "<center><img src=y></center>" + tableEnd + pieceOpen + "b" + tableEnd;
    QTest::newRow("a picture aligned right")
        << "a<br><img src=x align=\"right\">"
        << ""
        << ""
        << "a" + tableEnd + widePiece + "<img src=x align=\"right\">" + tableEnd;
    // 20000 list items that are never closed keep the whole text in one piece, so the final break
    // does not cut.
    const QString deep = QString("<ul><li>").repeated(20000) + "x<br>y";
    QTest::newRow("deep nesting") << deep << ""
                                  << "" << deep + tableEnd;
}

void tst_ReportTools::splitParagraph()
{
    QFETCH(QString, text);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(QString, expected);
    CReportTools tools(nullptr);
    // The split result is only returned; reportHtml stays empty.
    QCOMPARE(tools.addSplitParagraph(text, open, close), L(expected));
    QVERIFY(tools.reportHtml.isEmpty());
}

void tst_ReportTools::itemParagraph_data()
{
    QTest::addColumn<int>("texts"); // entries in each list of the item
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("useStd"); // flag at the entry, where it exists
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Standard text goes inside the item font tag, while custom editor text is written without it.
    // The editor's marker between paragraphs survives as a piece of its own, and the final
    // paragraph end leaves an empty piece.
    const QString wrapped = marked + itemFontOpen + "std</font>" + tableEnd + "</p>\n";
    const QString customText = editorHtml({"mine", "more"});
    const QString customOut = marked + "mine" + tableEnd + markedPieceOpen + "<!-- md -->"
        + tableEnd + markedPieceOpen + "more" + tableEnd + markedPieceOpen + tableEnd + "</p>\n";

    QTest::newRow("standard text in content font") << 256 << 256 << 256 << 5 << true << ""
                                                   << "std" << wrapped;
    QTest::newRow("standard text with breaks") << 256 << 256 << 256 << 5 << true << ""
                                               << "a<br />b"
                                               << marked + itemFontOpen + "a</font>" + tableEnd
            + markedPieceOpen + itemFontOpen + "b</font>" + tableEnd + "</p>\n";
    QTest::newRow("custom text replaces")
        << 256 << 256 << 256 << 5 << false << customText << "std" << customOut;
    // With nothing to write, the builder writes only tableEnd and no paragraph.
    QTest::newRow("empty custom text closes chapter") << 256 << 256 << 256 << 5 << false << ""
                                                      << "std" << tableEnd;
    QTest::newRow("empty standard text closes chapter") << 256 << 256 << 256 << 5 << true << ""
                                                        << "" << tableEnd;

    // Items from a layout file may hold fewer entries in any list.
    QTest::newRow("no entries at all") << 0 << 0 << 0 << 5 << false << ""
                                       << "std" << wrapped;
    QTest::newRow("flag missing reads as set")
        << 256 << 256 << 3 << 5 << false << customText << "std" << wrapped;
    QTest::newRow("text missing reads as null") << 3 << 256 << 256 << 5 << false << ""
                                                << "std" << tableEnd;
    QTest::newRow("images need not reach the entry")
        << 256 << 0 << 256 << 5 << false << customText << "std" << customOut;
    // Entries outside the lists, at 300 or -1, behave like a missing flag, so the standard text is
    // used.
    QTest::newRow("entry past 256")
        << 256 << 256 << 256 << 300 << false << customText << "std" << wrapped;
    QTest::newRow("negative entry")
        << 256 << 256 << 256 << -1 << false << customText << "std" << wrapped;
}

void tst_ReportTools::itemParagraph()
{
    QFETCH(int, texts);
    QFETCH(int, images);
    QFETCH(int, flags);
    QFETCH(int, entry);
    QFETCH(bool, useStd);
    QFETCH(QString, custom);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    repItem item = itemWithEntries(RKNumerology, 1, texts, images, flags);
    // The guards set only entries that exist. Out-of-range entries leave the item as
    // itemWithEntries made it.
    if (entry >= 0 && entry < item.texts.size())
        item.texts[entry] = custom;
    if (entry >= 0 && entry < item.useStdText.size())
        item.useStdText[entry] = useStd;

    CReportTools tools(nullptr);
    tools.addPar(text, &item, entry);
    QCOMPARE(tools.reportHtml, L(expected));
}

void tst_ReportTools::standItemDefaultStyle()
{
    // In default style the item's title and image are ignored. The heading is the name, a space
    // and the number, with only a colour in its font tag.
    repItem item;
    item.title = "Ignored";
    // The image is set only so that the test shows default style leaving it out.
    item.images[0] = redSquare();
    const QString head = "<h2><font style=\" color:#000000;\">Life Path 7</font></h2>\n";

    CReportTools tools(nullptr);
    tools.addStandItem("Life Path", "7", "<p>gen</p>", "spec<br />more", 7, &item, false);
    // The general text's closing tag and the joining break leave an empty piece.
    QCOMPARE(tools.reportHtml,
             L(chapOpen + head + marked + "gen" + tableEnd + markedPieceOpen + tableEnd
               + markedPieceOpen + "spec" + tableEnd + markedPieceOpen + "more" + tableEnd
               + "</p>\n" + tableEnd));

    tools.reportHtml.clear();
    // Even with no text, two tableEnd tags are written: one where the paragraph would close and
    // one closing the chapter.
    tools.addStandItem("Life Path", "7", "", "", 7, &item, false);
    QCOMPARE(tools.reportHtml, L(chapOpen + head + tableEnd + tableEnd));

    // A picture held back by the caller lands in the heading.
    tools.reportHtml.clear();
    tools.addImage("lp.png");
    tools.addStandItem("Life Path", "7", "", "s", 7, &item, false);
    QCOMPARE(tools.reportHtml,
             L(chapOpen + "<h2><img src=\"file:///lp.png" + imgClose
               + "<font style=\" color:#000000;\">Life Path 7</font></h2>\n" + marked + "s"
               + tableEnd + "</p>\n" + tableEnd));
}

void tst_ReportTools::standItemEntryShift_data()
{
    // Each row gives a kind and a type, plus the entry where addStandItem, called with number 0,
    // reads the custom text. For kind 0, types 15, 31 and 33 read entry 1; the other rows read
    // entry 0.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("customEntry"); // where the custom text is found

    QTest::newRow("challenges") << 0 << 15 << 1;
    QTest::newRow("bridge LP-E") << 0 << 31 << 1;
    QTest::newRow("bridge HD-P") << 0 << 33 << 1;
    QTest::newRow("bridge LP+E") << 0 << 32 << 0;
    QTest::newRow("life path") << 0 << 1 << 0;
    QTest::newRow("psycho-matrix type 15") << 1 << 15 << 0;
}

void tst_ReportTools::standItemEntryShift()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(int, customEntry);

    repItem item = itemWithEntries(kind, type, 256, 256, 256);
    // Outside default style, the heading uses the item's title and header font. Its weight of 75
    // still adds no b tag.
    item.defaultStyle = false;
    item.title = "Challenge";
    item.headerFont = pixelFont("Arial", 18, 75);
    item.texts[customEntry] = editorHtml({"custom"});
    item.useStdText[customEntry] = false;

    CReportTools tools(nullptr);
    tools.addStandItem("ignored", "0", "", "standard", 0, &item, false);
    QCOMPARE(tools.reportHtml,
             L(chapOpen
               + "<h2><font style=\"font-size: 18px; face:'Arial'; color:#000000;\">Challenge "
                 "0</font></h2>\n"
               + marked + "custom" + tableEnd + markedPieceOpen + tableEnd + "</p>\n" + tableEnd));
}

void tst_ReportTools::standItemPicture_data()
{
    // The picture is shown unless the report hides all pictures, the hide-image option is exactly
    // "TRUE", or the item has no images. "true" in lowercase does not hide it.
    QTest::addColumn<int>("images");
    QTest::addColumn<bool>("hideAll");
    QTest::addColumn<QString>("hideOption"); // empty = no option
    QTest::addColumn<bool>("shown");

    QTest::newRow("shown") << 256 << false << "" << true;
    QTest::newRow("option FALSE") << 256 << false << "FALSE" << true;
    QTest::newRow("option lower-case true") << 256 << false << "true" << true;
    QTest::newRow("option TRUE") << 256 << false << "TRUE" << false;
    QTest::newRow("report hides all") << 256 << true << "" << false;
    QTest::newRow("no images") << 0 << false << "" << false;
    QTest::newRow("one image") << 1 << false << "" << true;
}

void tst_ReportTools::standItemPicture()
{
    QFETCH(int, images);
    QFETCH(bool, hideAll);
    QFETCH(QString, hideOption);
    QFETCH(bool, shown);

    repItem item = itemWithEntries(RKNumerology, 1, 256, images, 256);
    item.defaultStyle = false;
    if (images > 0)
        item.images[0] = redSquare();
    if (!hideOption.isEmpty())
        item.options.insert("hide-image", hideOption);

    CReportTools tools(nullptr);
    tools.addImage("held.png");
    tools.addStandItem("t", "1", "", "s", 1, &item, hideAll);
    // When the item's picture is not shown, the file picture held beforehand appears in the
    // heading instead.
    const QString picture
        = shown ? embeddedTag(redSquare()) : "<img src=\"file:///held.png" + imgClose;
    QVERIFY(tools.reportHtml.startsWith(L(chapOpen + "<h2>" + picture + "<font")));
}

void tst_ReportTools::standItemOpenForCaller()
{
    repItem item;
    item.defaultStyle = false;
    item.title = "Pinnacles";
    const QString head = "<h2><font style=\"font-size: 18px; face:'Arial'; "
                         "color:#000000;\">Pinnacles 3</font></h2>\n";

    CReportTools tools(nullptr);
    // A number of -1 writes the chapter opening and the heading and leaves the chapter open. An
    // item left at its defaults, apart from defaultStyle, writes its heading in 18 px Arial and
    // its text in the item font.
    tools.addStandItem("x", "3", "", "s", -1, &item, false);
    QCOMPARE(tools.reportHtml, L(chapOpen + head));

    // With a general text: its paragraph, then the chapter stays for the caller.
    tools.reportHtml.clear();
    tools.addStandItem("x", "3", "g", "s", -1, &item, false);
    QCOMPARE(
        tools.reportHtml,
        L(chapOpen + head + marked + itemFontOpen + "g</font>" + tableEnd + "</p>\n" + tableEnd));

    // With an entry: general, a fresh chapter, then the number's text.
    tools.reportHtml.clear();
    tools.addStandItem("x", "3", "g", "s", 3, &item, false);
    QCOMPARE(tools.reportHtml,
             L(chapOpen + head + marked + itemFontOpen + "g</font>" + tableEnd + "</p>\n" + tableEnd
               + chapOpen + marked + itemFontOpen + "s</font>" + tableEnd + "</p>\n" + tableEnd));
}

// delHtmlHeaderTags returns the text between the opening body tag and "</body>", starting after
// the first marker that follows the body tag. Input lacking either body tag comes back unchanged,
// and the match is case-sensitive.
void tst_ReportTools::bodyContent_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain text") << "just text"
                                << "just text";
    QTest::newRow("no closing body") << "<body>x"
                                     << "<body>x";
    QTest::newRow("no opening body") << "x</body>"
                                     << "x</body>";
    QTest::newRow("marker after body")
        << "<html><body a=1><!-- md --><br><p>x</p><!-- md --><br><p>y</p></body></html>"
        << "<p>x</p><!-- md --><br><p>y</p>";
    QTest::newRow("no marker") << "<html><body a=1><p>x</p></body></html>"
                               << "<p>x</p>";
    QTest::newRow("marker only before body") << "<head><!-- md --><br></head><body><p>x</p></body>"
                                             << "<p>x</p>";
    QTest::newRow("case-sensitive") << "<BODY>x</BODY>"
                                    << "<BODY>x</BODY>";
}

void tst_ReportTools::bodyContent()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    CReportTools tools(nullptr);
    QCOMPARE(tools.delHtmlHeaderTags(html), expected);
}

// addTabPar writes a two-cell table inside a span: the held picture goes in the first cell and the
// text in the second. Nothing follows the closing span, not even a line end.
void tst_ReportTools::tabParagraph()
{
    CReportTools tools(nullptr);
    tools.addImage("a.png");
    tools.addTabPar("text");
    QCOMPARE(tools.reportHtml,
             L("<span class=maindoc><table class=maindoc border=\"0\" cellspacing=\"0\"><tr>"
               "<td valign=\"top\"><p><img src=\"file:///a.png"
               + imgClose
               + "</p></td>\n<td valign=\"top\"><p>text</p></td>\n</tr></table></span>"));
}

// QTEST_MAIN supplies main. When Qt GUI is linked, it creates a GUI application object, which the
// font and image use in these tests relies on.
QTEST_MAIN(tst_ReportTools)
#include "tst_reporttools.moc"
