/*
 * Tests that SectionMarkup keeps the rich-text markup the editor writes, drops or clamps
 * everything else, and refuses texts whose parse or output would pass its limits. Most rows pair
 * an input with its expected output, and fragments filters each output again to show the result is
 * stable. Other slots check the editor's full document form, the attribute bound against gumbo's
 * own parse, where picture sources sit in a text, relative picture files, the count of pictures
 * left out, and golden texts whose look, measured by textLook, must survive filtering. The helpers
 * build an editor text through QTextDocument and read and write UTF-8 files.
 */
#include "base/apppaths.h"
#include "layoutfixtures.h"
#include "layouts/boundedread.h"
#include "layouts/defaultlayout.h"
#include "layouts/markupclamps.h"
#include "layouts/sectionmarkup.h"
#include "layouts/sectiontext.h"
#include "testenvironment.h"
#include "textlook.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <gumbo.h>

// Section texts from shared layouts keep only the markup the editor writes.
class TestSectionMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs each private slot as a test; a slot ending in _data fills the rows that its
    // partner of the same name fetches.
    void fragments_data();
    void fragments();
    void editorDocument();
    void refused_data();
    void refused();
    void attributeBound_data();
    void attributeBound();
    void relativePictureFiles_data();
    void relativePictureFiles();
    void pictureSources_data();
    void pictureSources();
    void picturesNotShownNamed_data();
    void picturesNotShownNamed();
    void goldenLayoutsKeepTheirLook();
    void editorTextGolden();
};

namespace {

// The name is resolved under the layouts folder of the test data, so golden files live beside the
// other layout fixtures.
QString golden(const QString &name)
{
    return TestEnvironment::dataPath(QStringLiteral("layouts/") + name);
}

// A text with every format the editor makes, as it stores it.
QString editorText()
{
    // One document is built run by run with a single cursor, so each insert lands after the last.
    // It ends with an inline picture, and its HTML passes through withParagraphMarkers before it
    // is returned.
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    cursor.insertText(QStringLiteral("Plain, "));
    format.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("bold, "), format);
    // The format is not reset here, so this run is bold, italic and underlined at once.
    format.setFontItalic(true);
    format.setFontUnderline(true);
    cursor.insertText(QStringLiteral("all three, "), format);
    // The format is reset so the serif run carries none of the bold, italic or underline before
    // it.
    format = QTextCharFormat();
    format.setFontFamily(QStringLiteral("DejaVu Serif"));
    format.setFontPointSize(10.5);
    format.setForeground(QColor(200, 20, 30));
    format.setBackground(QColor(250, 250, 200));
    cursor.insertText(QStringLiteral("serif in colour"), format);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The empty character format keeps the colours of the serif run out of the new centred block.
    cursor.insertBlock(centred, QTextCharFormat());
    format = QTextCharFormat();
    format.setAnchor(true);
    format.setAnchorHref(QStringLiteral("https://example.org/a?b=1&c=2"));
    cursor.insertText(QStringLiteral("a link"), format);
    // The explicit empty format ends the anchor, and the '&' and '<' in this run must come out
    // escaped in the HTML.
    cursor.insertText(QStringLiteral(" & a < b"), QTextCharFormat());
    cursor.insertList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("first"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second"));
    // This block would otherwise stay in the disc list, so it is removed from any list it is in,
    // and the table that follows starts outside the list.
    cursor.insertBlock(QTextBlockFormat());
    if (QTextList *list = cursor.currentList())
        list->remove(cursor.block());
    // Only the first of the four cells gets text, so three empty cells are written too.
    QTextTable *table = cursor.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));
    // The cursor leaves the table for the document's end before the picture goes in, so the
    // picture follows the table.
    cursor.movePosition(QTextCursor::End);
    QTextImageFormat picture;
    // The picture is an inline data URL with PNG type, a form the filter keeps.
    picture.setName(QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
    picture.setWidth(20);
    cursor.insertImage(picture);
    return withParagraphMarkers(document.toHtml("UTF-8"));
}

QString readText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty string, and editorTextGolden fails on that
    // emptiness.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    // A write counts as done only when every UTF-8 byte reached the file.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

void TestSectionMarkup::fragments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // These two pictures lie in the resources folder and in the user's folder, places the filter
    // accepts. The space in the user picture's name is left unencoded.
    const QString picture = QDir(getResourcesPath()).filePath(QStringLiteral("images/a.png"));
    const QString userPicture = QDir(getUserFolder()).filePath(QStringLiteral("my pic.png"));

    // A lone '>' in plain text is written back as it stands, not as a reference.
    QTest::newRow("plain text stays") << "Seven > six"
                                      << "Seven > six";
    // Only the list's style changes: "margin-left: 0px;" is rewritten as " margin-left:0px;", the
    // leading blank and "name:value;" form the filter writes for every style.
    QTest::newRow("the editor's markup stays")
        << "<p align=\"center\" style=\" margin-top:0px; -qt-block-indent:0;\"><span style=\" "
           "font-family:'Times New Roman'; font-size:12pt; font-weight:600; color:#ff0000;\">"
           "Bold</span> <b>b</b><i>i</i><u>u</u><br />next</p><ul style=\"margin-left: 0px;\">"
           "<li>one</li></ul><table border=\"1\" cellspacing=\"2\"><tbody><tr><td width=\"50%\" "
           "colspan=\"2\">cell</td></tr></tbody></table><a href=\"https://example.org/?a=1&amp;"
           "b=2\">web</a> <a href=\"mailto:x@example.org\">mail</a>"
        << "<p align=\"center\" style=\" margin-top:0px; -qt-block-indent:0;\"><span style=\" "
           "font-family:'Times New Roman'; font-size:12pt; font-weight:600; color:#ff0000;\">"
           "Bold</span> <b>b</b><i>i</i><u>u</u><br />next</p><ul style=\" margin-left:0px;\">"
           "<li>one</li></ul><table border=\"1\" cellspacing=\"2\"><tbody><tr><td width=\"50%\" "
           "colspan=\"2\">cell</td></tr></tbody></table><a href=\"https://example.org/?a=1&amp;"
           "b=2\">web</a> <a href=\"mailto:x@example.org\">mail</a>";
    // Unquoted and single-quoted values come back double-quoted, with '"', '<' and '>' written as
    // references. The picture is closed with " />", href is written before name, and the
    // upper-case scheme stays.
    QTest::newRow("every value quoted and escaped") << "a & b<img src=" + picture
            + " alt='a\"b<c>' width=10><a name=x\"y href=HTTP://e.org/>l</a>"
                                                    << "a &amp; b<img src=\"" + picture
            + "\" alt=\"a&quot;b&lt;c&gt;\" width=\"10\" /><a "
              "href=\"HTTP://e.org/\" name=\"x&quot;y\">l</a>";
    // Three pictures are kept: the user-folder path, the file URL into the resources folder and
    // the PNG data URL. Web addresses, files outside those folders, scheme-relative and relative
    // names, SVG data in any spelling, and a path climbing out with ".." lose the whole picture
    // tag.
    QTest::newRow("pictures only from report places")
        << "<img src=\"" + userPicture + "\"><img src=\"file://" + picture
            + "\"><img src=\"data:image/png;base64,AAAA\"><img alt=\"\" src=\"http://h/x.png\">"
              "<img src=\"file:///etc/hostname\"><img src=\"//h/x.png\"><img src=\"x.png\">"
              "<img src=\"data:image/svg+xml;base64,PHN2Zy8+\"><img src=\" DATA:Image/SVG%2BXML "
              ";utf8,<svg/>\"><img src=\""
            + picture + "/../../../../etc/passwd\">"
        << "<img src=\"" + userPicture + "\" /><img src=\"file://" + picture
            + "\" /><img src=\"data:image/png;base64,AAAA\" />";
    // An anchor whose address goes keeps its element and text. A tab or newline reference inside
    // the scheme does not let "javascript" or "http" through, and onclick and target go even when
    // the address stays.
    QTest::newRow("links keep web and mail only")
        << "<a href=\"javascript:alert(1)\">a</a><a href=\"jav&#x09;ascript:x\">b</a><a "
           "href=\"file:///etc/passwd\">c</a><a href=\"#top\">d</a><a href=\"http://e.org/\" "
           "onclick=\"x()\" target=\"_top\">e</a><a href=\"ht&#10;tp://e.org/\">f</a>"
        << "<a>a</a><a>b</a><a>c</a><a>d</a><a href=\"http://e.org/\">e</a><a>f</a>";
    // These elements go with their text ("v", "a" and "o" vanish). The table and cell lose
    // background, the picture loses srcset, and the parser's implied tbody is written out.
    QTest::newRow("fetching elements and attributes go")
        << "<video poster=\"http://h/p.png\"><source src=\"http://h/v\">v</video><audio "
           "src=\"http://h/a\">a</audio><input type=image src=\"http://h/i\"><table "
           "background=\"http://h/t.png\"><tr><td background=\"http://h/c.png\">t</td></tr>"
           "</table><img src=\""
            + picture
            + "\" srcset=\"http://h/1x.png 1x\"><svg><image "
              "href=\"http://h/s.png\"/><animate attributeName=\"href\" values=\"0;javascript:x\"/>"
              "</svg><iframe src=\"http://h/\"></iframe><object data=\"http://h/\">o</object>"
              "<embed src=\"http://h/\"><link rel=stylesheet href=\"http://h/c.css\"><base "
              "href=\"http://h/\"><meta http-equiv=refresh content=\"0;url=http://h/\">"
        << "<table><tbody><tr><td>t</td></tr></tbody></table><img src=\"" + picture + "\" />";
    // Declarations are judged one by one: url(), expression(), !important and backslash escapes
    // drop only their own declaration. A comment opener ends the list, so margin-left keeps "1px"
    // and font-weight is lost. A name spelled with references leaves the paragraph without style,
    // and upper-case names are written in lower case while their values keep their case.
    QTest::newRow("style values that could load or escape")
        << "<span style=\"background-image:url(http://h/x.png); color:red; "
           "background-color:rgb(1,2,3); width:expression(alert(1)); font-size:12pt !important; "
           "color:\\72 ed; margin-left:1px/*; font-weight:600\">s</span><p "
           "style=\"&#x62;ackground:&#x75;rl(http://h/)\">p</p><span style=\"COLOR:Blue\">c</span>"
        << "<span style=\" color:red; background-color:rgb(1,2,3); margin-left:1px;\">s</span>"
           "<p>p</p><span "
           "style=\" color:Blue;\">c</span>";
    QTest::newRow("font families as quoted strings or not at all")
        << "<span style=\"font-family:'x/* c'; color:#00ff00\">a</span><span "
           "style=\"font-family:x/* c; color:#00ff00\">a</span><span "
           "style=\"font-family:Arial, 'DejaVu Sans',serif\">b</span><span "
           "style='font-family:\"a;b\"; color:red'>c</span><span style=\"font-family:'a\\'b'\">d"
           "</span>"
        << "<span style=\" font-family:'x/* c'; color:#00ff00;\">a</span><span style=\" "
           "font-family:'x';\">a</span><span style=\" "
           "font-family:'Arial', 'DejaVu Sans', 'serif';\">b</span><span style=\" "
           "color:red;\">c</span><span>d</span>";
    // These elements go with everything inside them, so only the "a" before them and the "b" after
    // the button make "ab". The div keeps its text but not the handler.
    QTest::newRow("blocks and handlers go, their text too")
        << "<p>a<script>alert(1)</script><style>*{}</style><textarea>t</textarea><title>x"
           "</title><select><option>o</select><button>b</button>b</p><div onmouseover=x>d</div>"
        << "<p>ab</p><div>d</div>";
    // font, blockquote and an unknown element are unwrapped to their text, while center is kept.
    QTest::newRow("other elements leave their text")
        << "<font color=red>f</font><center>c</center><blockquote>q</blockquote><x-y>z</x-y>"
        << "f<center>c</center>qz";
    // An attribute value open at the end drops the whole unfinished tag, and the paragraph is
    // closed.
    QTest::newRow("open constructs are closed") << "<p>Hello <a href='#"
                                                << "<p>Hello </p>";
    // Everything after the open comment belongs to it and is dropped.
    QTest::newRow("an open comment takes the rest") << "a<!-- b <p>c</p>"
                                                    << "a";
    // The text of an open textarea, including the "</p>" inside it, goes with the element.
    QTest::newRow("raw text left open") << "a<textarea>b</p>"
                                        << "a";
    // Tag and attribute names come back in lower case. The character reference is decoded before
    // the scheme is judged, so the anchor loses href, and the web picture goes.
    QTest::newRow("mixed case and references")
        << "<IMG SRC=\"http://h/x.png\"><A HREF=\"&#106;avascript:x\">a</A><P "
           "StYlE=\"color:BLUE\">p</P>"
        << "<a>a</a><p style=\" color:BLUE;\">p</p>";
    // An HTML parser ignores one newline straight after <pre>, so the two newlines come back
    // through a parse only when the writer adds one in front of the text.
    QTest::newRow("a line break behind pre stays") << "<pre>\n\nx</pre>"
                                                   << "<pre>\n\nx</pre>";
    QTest::newRow("markers stand before paragraphs only") << "a<!-- md --><br>b<p>x</p>"
                                                          << "ab<!-- md --><br><p>x</p>";
    // Rebuilt markup that the parser nests otherwise is rebuilt again until
    // it reads as written.
    QTest::newRow("a heading moved out of a table and a heading")
        << "<h3><a><table><h2><a>x"
        << "<h3><a></a></h3><h2><a></a><a>x</a></h2><table></table>";
    QTest::newRow("settled after four passes")
        << "<b><h3><form></table><a><h3><dd><br><i><table></ul><i><a><template>"
        << "<b><h3><a></a></h3><h3><a><br /><i><i></i></i></a><i><i><a></a></i><table></table>"
           "</i></h3></b>";
    QTest::newRow("headings in a list before a table")
        << "<h1><a><p><dl><table>\n<h1><em><a><h1><frameset><select><select>"
        << "<h1><a><p></p></a></h1><h1><a><em></em></a><em><a><h1></h1></a></em></h1><table>\n"
           "</table>";
    // The dd goes, and the newline behind it stays as text.
    QTest::newRow("a blank left by a dropped element") << "<dd>\n"
                                                       << "\n";
    // What costs the editor, the view and the PDF more than the text's
    // length is held to what the editor makes.
    QTest::newRow("font sizes and line heights held")
        << "<span style=\"font-size:1000000px; line-height:50\">a</span><p "
           "style=\"font-size:1001pt\">b</p><p style=\"font-size:96pt; line-height:150%\">c</p><p "
           "style=\"font-size:300%\">d</p><p style=\"font-size:14in\">e</p>"
        << "<span style=\" font-size:1333.33px; line-height:10;\">a</span><p style=\" "
           "font-size:1000pt;\">b</p><p style=\" font-size:96pt; line-height:150%;\">c</p><p "
           "style=\" font-size:100%;\">d</p><p style=\" font-size:13.8889in;\">e</p>";
    // Every length is held to 1200 px or its match: -5000px becomes -1200px, 200% becomes 100%,
    // 100em becomes 75em, block indent 1000 becomes 20, table border 5000 and cellpadding 999999
    // become 100, and widths 999999 and 1200.5 become 1200. The td's 150% becomes 100%, and the 80
    // and 12px already within bounds stay.
    QTest::newRow("lengths held to about a page")
        << "<p style=\"height:30000000px; margin-top:-5000px; margin-left:200%; text-indent:100em; "
           "border-top:5000px solid red; -qt-block-indent:1000; margin-bottom:12px\">x</p><table "
           "border=5000 cellpadding=999999 width=999999><tr><td width=150% height=80>c</td></tr>"
           "</table><img src=\"data:image/png;base64,AAAA\" width=999999 height=1200.5>"
        << "<p style=\" height:1200px; margin-top:-1200px; margin-left:100%; text-indent:75em; "
           "border-top:1200px solid red; -qt-block-indent:20; margin-bottom:12px;\">x</p><table "
           "border=\"100\" width=\"1200\" "
           "cellpadding=\"100\"><tbody><tr><td width=\"100%\" height=\"80\">c</td></tr></tbody>"
           "</table><img src=\"data:image/png;base64,AAAA\" width=\"1200\" height=\"1200\" />";
    // 81 paragraphs of 1,224 pixels fit the text's heights, the 82nd's
    // height does not, a line height of 24 does.
    QTest::newRow("heights beyond about ninety pages go")
        << QString("<p style=\"height:1200px; line-height:150%\">x</p>").repeated(90)
        << QString("<p style=\" height:1200px; line-height:150%;\">x</p>").repeated(81)
            + QString("<p style=\" line-height:150%;\">x</p>").repeated(9);
    // An exponent, the vw unit and the number "1..2" each drop their declaration; the plain 5px
    // margin stays.
    QTest::newRow("numbers no value holds go")
        << "<p style=\"height:1e9px; width:10vw; margin-top:5px; font-size:1..2pt\">x</p>"
        << "<p style=\" margin-top:5px;\">x</p>";
    // With MaxPageBreaks + 2 breaks, the last two paragraphs lose their style and are written as
    // bare <p>. page-break-after:auto is not counted and stays.
    QTest::newRow("page breaks beyond the thousandth go")
        << QString("<p style=\"page-break-before:always\">x</p>")
                .repeated(MarkupClamps::MaxPageBreaks + 2)
            + "<p style=\"page-break-after:auto\">y</p>"
        << QString("<p style=\" page-break-before:always;\">x</p>")
                .repeated(MarkupClamps::MaxPageBreaks)
            + QString("<p>x</p>").repeated(2) + "<p style=\" page-break-after:auto;\">y</p>";
    // Spans are held to the table they are in: colspan 999999 becomes 20, rowspan 999999 becomes 2
    // because the first table has two rows, and rowspan 0 and colspan -3 become 1. In the second
    // table every span fits and stays, except rowspan 0, which becomes 1.
    QTest::newRow("spans held to the table")
        << "<table><tr><td colspan=999999 rowspan=999999>a</td><td rowspan=0>b</td></tr><tr><td "
           "colspan=-3>c</td></tr></table><table><tr><td colspan=\"4\">h</td></tr><tr><td "
           "colspan=\"2\">a</td><td colspan=\"2\">b</td></tr><tr><td rowspan=\"2\">x</td><td>y</td>"
           "</tr><tr><td rowspan=\"0\">z</td></tr></table>"
        << "<table><tbody><tr><td colspan=\"20\" rowspan=\"2\">a</td><td rowspan=\"1\">b</td>"
           "</tr><tr><td colspan=\"1\">c</td></tr></tbody></table><table><tbody><tr><td "
           "colspan=\"4\">h</td></tr><tr><td colspan=\"2\">a</td><td colspan=\"2\">b</td></tr>"
           "<tr><td rowspan=\"2\">x</td><td>y</td></tr><tr><td rowspan=\"1\">z</td></tr></tbody>"
           "</table>";
    // A word of exactly MaxWordLength letters is the longest run the filter leaves unbroken.
    const QString word(MarkupClamps::MaxWordLength, QLatin1Char('a'));
    // A zero-width space is the break the filter puts inside a longer word.
    const QChar wordBreak(0x200b);
    // Parsed as its tag, the data put back wherever the parse leaves it.
    const QString data = "data:image/png;base64," + QString(400, QLatin1Char('A'));
    // Inside the img tag the data URL stays as written. The same characters in text are escaped,
    // their quotes written as &quot;.
    QTest::newRow("a picture's data, and the same in a text")
        << "<p>x <img src=\"" + data + "\" width=\"9\"> y src=\"" + data + "\"</p>"
        << "<p>x <img src=\"" + data + "\" width=\"9\" /> y src=&quot;" + data + "&quot;</p>";
    // A picture counts as its tag in the text's length, whatever its data.
    const QString longData = data + QString(SectionMarkup::MaxTextLength, 'A');
    // The picture's data alone is longer than MaxTextLength, yet the text is kept whole.
    QTest::newRow("a picture longer than a text kept")
        << "<p>x<img src=\"" + longData + "\"></p>"
        << "<p>x<img src=\"" + longData + "\" /></p>";
    // As mail and saved web pages break it, read as a page reads it.
    const QString lines = data.left(76) + "\n" + data.mid(76, 76) + "\n" + data.mid(152);
    // These lines are 76 characters long, split by CRLF, with a blank before the last line. The
    // filter joins them back into the one data URL.
    const QString crlf = data.left(76) + "\r\n" + data.mid(76, 76) + "\r\n " + data.mid(152);
    QTest::newRow("data broken into lines") << "<img src=\"" + lines + "\">"
                                            << "<img src=\"" + data + "\" />";
    QTest::newRow("data broken into lines with CRLF and blanks")
        << "<p><img src=\"" + crlf + "\" width=9></p>"
        << "<p><img src=\"" + data + "\" width=\"9\" /></p>";
    // The newline here is a character reference in a single-quoted value, and it is dropped after
    // decoding just as a literal one is.
    QTest::newRow("data with line references in single quotes")
        << "<img src='" + data.left(100) + "&#10;" + data.mid(100) + "'>"
        << "<img src=\"" + data + "\" />";
    // Aligned as written.
    QTest::newRow("centred and pictures aligned")
        << "<center><img src=\"" + data + "\" align=RIGHT width=9></center><img src=\"" + data
            + "\" align=left><img src=\"" + data + "\" align=middle>"
        << "<center><img src=\"" + data + "\" align=\"RIGHT\" width=\"9\" /></center><img src=\""
            + data + "\" align=\"left\" /><img src=\"" + data + "\" />";
    // The open anchor is reopened in the second paragraph with the same name. Only the first copy
    // keeps the data; the copy's src=&quot;&quot; shows it emptied.
    QTest::newRow("data the parser copies into every paragraph come back once")
        << "<p><a name='x src=\"" + data + "\"'>1</p><p>2</p>"
        << "<p><a name=\"x src=&quot;" + data
            + "&quot;\">1</a></p><p><a name=\"x src=&quot;&quot;\">2</a></p>";
    // A break goes in after each MaxWordLength letters of one run, so two words' worth plus "a" is
    // split twice, and the word after the blank is left alone.
    QTest::newRow("long words broken")
        << word + word + "a " + word << word + wordBreak + word + wordBreak + "a " + word;
    // The letter count runs across elements and paragraphs. 1500 letters before the bold leave
    // room for 500 in it, and the bold's last 1500 leave room for 500 in the next paragraph. This
    // also shows MaxWordLength to be 2000.
    QTest::newRow("long words broken across elements")
        << "<p>" + word.left(1500) + "<b>" + word + "</b></p><p>" + word + "</p>"
        << "<p>" + word.left(1500) + "<b>" + word.left(500) + wordBreak + word.left(1500)
            + "</b></p><p>" + word.left(500) + wordBreak + word.left(1500) + "</p>";
}

void TestSectionMarkup::fragments()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // Each row must pass, match its expected text, and filter to itself again, so every expected
    // string is also the filter's stable form.
    QString out;
    QVERIFY(SectionMarkup::filter(text, &out));
    QCOMPARE(out, expected);
    QString again;
    QVERIFY(SectionMarkup::filter(out, &again));
    QCOMPARE(again, out);
}

// The editor's document keeps its form: head, body style, a marker before
// every paragraph and one behind the body tag when the text starts with
// another block.
void TestSectionMarkup::editorDocument()
{
    // This is the head the rich-text engine writes for a UTF-8 document. The filter writes the
    // same head in front of every full document.
    const QString head = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
        "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n<html><head><meta name=\"qrichtext\" "
        "content=\"1\" /><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" "
        "/><style type=\"text/css\">\np, li { white-space: pre-wrap; }\n</style></head>");
    const QString marker = QLatin1String(ParagraphMarker);
    const QString stored = head + "<body style=\" font-family:'Arial'; font-size:12pt;\">\n"
        + marker + "<p style=\" margin-top:0px;\">one</p>\n" + marker
        + "<pre>two</pre></body></html>";
    // A stored editor document with its markers comes back unchanged, character for character.
    QCOMPARE(SectionMarkup::filtered(stored), stored);

    // The title, script and onload go, the foreign head is replaced by the editor's, bgcolor
    // stays, and a marker goes in before each top-level block.
    QCOMPARE(SectionMarkup::filtered(
                 "<html><head><title>t</title><script>x</script></head><body onload=x "
                 "bgcolor=\"#ffffff\"><ul><li>a</li></ul><p>b</p></body></html>"),
             head + "<body bgcolor=\"#ffffff\">" + marker + "<ul><li>a</li></ul>" + marker
                 + "<p>b</p></body></html>");
}

void TestSectionMarkup::refused_data()
{
    QTest::addColumn<QString>("text");

    // The parse is refused at one tag past MaxTextTags.
    QTest::newRow("too many tags") << QString("<b>").repeated(SectionMarkup::MaxTextTags + 1);
    // Each paragraph makes the parser open again every formatting element
    // still listed: thousands of copies of thousands of elements.
    QString copies = QStringLiteral("<p>");
    // 3000 nested bold elements, then 3000 paragraph pairs, so the parser would reopen all of them
    // in each new paragraph.
    for (int i = 0; i < 3000; ++i)
        copies += QStringLiteral("<b id=%1>").arg(i);
    copies += QStringLiteral("</p><p>x").repeated(3000);
    QTest::newRow("nesting beyond the parser's memory") << copies;
    // Implied table parts would take the result past the limit.
    QTest::newRow("too many tags once written")
        << QString("<td>").repeated(SectionMarkup::MaxTextTags / 2).prepend("<table>");
    QString attributes;
    // The loop runs from 0 to MaxTagAttributes inclusive, one attribute past the limit.
    for (int i = 0; i <= SectionMarkup::MaxTagAttributes; ++i)
        attributes += QStringLiteral(" a%1").arg(i);
    QTest::newRow("a tag with too many attributes") << "<p" + attributes + ">x</p>";
    // The attribute count must read past the '>' inside the quoted title to find the surplus.
    QTest::newRow("behind a quoted '>'") << "<p title=\">\"" + attributes + ">x</p>";
    QString half;
    // Each body tag gets MaxTagAttributes / 2 + 1 attributes, the second with names changed from a
    // to b so none repeat. The parser gathers both onto one body element, one over its limit.
    for (int i = 0; i <= SectionMarkup::MaxTagAttributes / 2; ++i)
        half += QStringLiteral(" a%1").arg(i);
    QTest::newRow("gathered on the body")
        << "<body" + half + "><body" + QString(half).replace('a', 'b') + ">";
    // MaxTextLength letters plus a three-character tag are one text too long.
    QTest::newRow("a text too long")
        << QString(SectionMarkup::MaxTextLength, QLatin1Char('a')) + "<b>";
    // The squares of tags and attributes, one text's share of the file's.
    QString grid = QStringLiteral("<table>");
    // 77 rows of 13 cells, 1001 cells in one table.
    for (int row = 0; row < 77; ++row)
        grid += "<tr>" + QString("<td>x").repeated(13);
    QTest::newRow("tables beyond the grid a text may lay out") << grid;
    // The tag count stays under MaxTextTags, one attribute each, and the text is still refused.
    QTest::newRow("too much work for one text")
        << QString("<b title=t>").repeated(SectionMarkup::MaxTextTags / 2 + 1);
}

void TestSectionMarkup::refused()
{
    QFETCH(QString, text);
    // The sentinel shows that a refusal leaves the caller's string untouched.
    QString out = QStringLiteral("untouched");
    QVERIFY(!SectionMarkup::filter(text, &out));
    QCOMPARE(out, QStringLiteral("untouched"));
}

namespace {

// The most attributes of one element and of all together, as gumbo parses
// html.
QPair<int, int> parsedAttributes(const QString &html)
{
    const QByteArray utf8 = html.toUtf8();
    GumboOutput *output = gumbo_parse(utf8.constData());
    int most = 0;
    int total = 0;
    // The tree is walked with an explicit stack instead of recursion, so deep nesting cannot
    // exhaust the call stack.
    QVector<const GumboNode *> pending {output->document};
    while (!pending.isEmpty()) {
        const GumboNode *node = pending.takeLast();
        // Only element and template nodes carry attributes; text, comment and other nodes add
        // nothing.
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            most = std::max(most, int(node->v.element.attributes.length));
            total += int(node->v.element.attributes.length);
        }
        // Only the document, element and template nodes have children, and every other node ends
        // its branch.
        const GumboVector *children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
            : node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE
            ? &node->v.element.children
            : nullptr;
        for (unsigned i = 0; children && i < children->length; ++i)
            pending << static_cast<const GumboNode *>(children->data[i]);
    }
    // The tree is freed with the default options, the same ones gumbo_parse uses.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return {most, total};
}

} // namespace

void TestSectionMarkup::attributeBound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("perElement");
    QTest::addColumn<int>("total");

    // Each row gives the bound expected exactly; the test also checks it is never below gumbo's
    // counts.
    QTest::newRow("plain text") << "a > b" << 0 << 0;
    QTest::newRow("the editor's tags")
        << "<p align=\"center\" style=\" margin-top:0px;\"><span style=\"a:b\">x</span></p>" << 2
        << 3;
    // Quoted '<' and '>' do not end the tag, so a, b and c count as three.
    QTest::newRow("quoted values hold '<' and '>'") << "<p a=\"x>y<z\" b c>" << 3 << 3;
    QTest::newRow("a closing quote ends an attribute") << "<p a=\"1\"b='2'c>" << 3 << 3;
    QTest::newRow("slashes separate") << "<p/a/b/c/>" << 3 << 3;
    // An '=' opening a name belongs to it, so "=a" is one attribute and "=b" becomes its value:
    // one in all.
    QTest::newRow("an equals sign begins a name") << "<p =a =b>" << 1 << 1;
    // Attributes on an end tag are counted, though the parsed tree holds none of them.
    QTest::newRow("end tags") << "</p a b>" << 2 << 2;
    QTest::newRow("tags in comments counted too") << "<!-- <p a b c> -->" << 3 << 3;
    // An open quote in a script does not hide the tags after it.
    QTest::newRow("a script's text read as tags")
        << "<script><a x=\"</script><p a b c d>" << 4 << 5;
    // html and body are counted as one element because the parser gathers all their attributes: 1
    // + 2 + 1 = 4.
    QTest::newRow("html and body gather their tags'") << "<html a><body b c><body d>" << 4 << 4;
    QTest::newRow("a tag cut off by the end") << "<p a b" << 2 << 2;
}

// The bound never falls below what the parser gathers.
void TestSectionMarkup::attributeBound()
{
    QFETCH(QString, text);
    QFETCH(int, perElement);
    QFETCH(int, total);

    // The bound is computed from the text alone, before any parse.
    const SectionMarkup::AttributeBound bound = SectionMarkup::attributeBound(text);
    QCOMPARE(bound.perElement, perElement);
    QCOMPARE(bound.total, qint64(total));
    const QPair<int, int> parsed = parsedAttributes(text);
    QVERIFY(parsed.first <= bound.perElement);
    QVERIFY(parsed.second <= bound.total);
}

void TestSectionMarkup::relativePictureFiles_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("shown");

    QTest::newRow("relative file URL") << "file:pic.png" << false;
    QTest::newRow("relative with dot") << "file:./pic.png" << false;
    QTest::newRow("relative name") << "pic.png" << false;
    QTest::newRow("absolute file URL") << "file://%U/pic.png" << true;
    QTest::newRow("absolute path") << "%U/pic.png" << true;
}

// A relative file name names no picture, even from a working folder inside
// the user's folder.
void TestSectionMarkup::relativePictureFiles()
{
    QFETCH(QString, reference);
    QFETCH(bool, shown);

    // A real pic.png is made in the user's folder, so a relative name could resolve to it from
    // there.
    const QString folder = getUserFolder();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeText(folder + QStringLiteral("/pic.png"), QStringLiteral("x")));
    // The working folder is saved and then set to the user's folder, so a relative name would
    // resolve there if it were resolved at all.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    reference.replace(QLatin1String("%U"), folder);
    const bool allowed = isPictureUrl(pictureReferenceUrl(reference));
    const QString kept = SectionMarkup::filtered("<img src=\"" + reference + "\">");
    // The working folder is restored before any comparison, because a failing QCOMPARE returns
    // from the test and would leave it changed.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(allowed, shown);
    // The picture is the whole text, so a refused picture leaves the filtered text empty.
    QCOMPARE(kept.isEmpty(), !shown);
}

void TestSectionMarkup::pictureSources_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("values"); // as read, then as written
    QTest::addColumn<bool>("closed");

    QTest::newRow("the builder's tag")
        << "<img src=\"a.png\" />" << QStringList {"a.png", "\"a.png\""} << true;
    QTest::newRow("source behind other attributes, in capitals")
        << "<p><IMG alt='x' SRC='b&amp;c.png'>" << QStringList {"b&c.png", "'b&amp;c.png'"} << true;
    QTest::newRow("an image tag is a picture")
        << "<image src=c.png>" << QStringList {"c.png", "c.png"} << true;
    QTest::newRow("the first of two sources")
        << "<img src=\"a\" src=\"b\">" << QStringList {"a", "\"a\""} << true;
    // Offsets count UTF-16 code units; the leading characters take one, one and two units, so a
    // byte or code-point offset would miss the tag.
    QTest::newRow("after characters beyond one code unit")
        << QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80<img src=\"d\xc3\xa9\">")
        << QStringList {QString::fromUtf8("d\xc3\xa9"), QString::fromUtf8("\"d\xc3\xa9\"")} << true;
    // A value open at the end runs to the text's end, and the tag is marked as not closed.
    QTest::newRow("a tag cut off") << "x<img src=\"e" << QStringList {"e", "\"e"} << false;
    QTest::newRow("no value") << "<img src>" << QStringList {} << true;
    // An img inside an attribute value or a script's text is not a tag and gives no source.
    QTest::newRow("inside a value") << "<p title=\"<img src=x>\">" << QStringList {} << true;
    QTest::newRow("inside a script") << "<script><img src=x></script>" << QStringList {} << true;
}

void TestSectionMarkup::pictureSources()
{
    QFETCH(QString, html);
    QFETCH(QStringList, values);
    QFETCH(bool, closed);

    QVector<SectionMarkup::PictureSource> sources;
    QVERIFY(SectionMarkup::pictureSources(html, &sources));
    // Each source takes two list entries, its read value and its raw slice, so an empty list means
    // no source.
    QCOMPARE(sources.size(), values.size() / 2);
    if (sources.isEmpty())
        return;
    const SectionMarkup::PictureSource &source = sources.first();
    QCOMPARE(source.value, values.at(0));
    // The value range covers the quotes as written, and the read value has its references decoded.
    QCOMPARE(html.mid(source.valueStart, source.valueEnd - source.valueStart), values.at(1));
    QCOMPARE(html.at(source.tagStart), QLatin1Char('<'));
    // sourceStart points at the attribute name in any case.
    QCOMPARE(html.mid(source.sourceStart, 3).toLower(), QStringLiteral("src"));
    QVERIFY(source.attributesStart <= source.sourceStart);
    QCOMPARE(source.closed, closed);
}

// Pictures in forms texts do not keep are named among those left out, each
// once; a picture shown is not.
void TestSectionMarkup::picturesNotShownNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("named");

    const QString data = "data:image/png;base64," + QString(400, QLatin1Char('A'));
    QTest::newRow("control: a picture") << "<p><img src=\"" + data + "\"></p>" << 0;
    QTest::newRow("control: a colour") << "<p style=\"background-color:red\">x</p>" << 0;
    QTest::newRow("a style's background")
        << "<p style=\"background-image: URL('" + data + "')\">x</p>" << 1;
    QTest::newRow("srcset alone") << "<img srcset=\"" + data + " 2x\">" << 1;
    QTest::newRow("srcset beside a source")
        << "<img src=\"" + data + "\" srcset=\"" + data + " 2x\">" << 0;
    QTest::newRow("an SVG drawing's pictures")
        << "<svg><g><image href=\"" + data + "\"/></g><image xlink:href=\"" + data + "\"/></svg>"
        << 2;
    QTest::newRow("a picture button") << "<input type=IMAGE src=\"" + data + "\">" << 1;
    QTest::newRow("a text field") << "<input type=text value=\"" + data + "\">" << 0;
    QTest::newRow("an object") << "<object data=\"" + data + "\"></object>" << 1;
    QTest::newRow("a table's background")
        << "<table background=\"" + data + "\"><tr><td background=x.png>c</td></tr></table>" << 2;
}

void TestSectionMarkup::picturesNotShownNamed()
{
    QFETCH(QString, text);
    QFETCH(int, named);

    // The budget carries a map from reason to count, which the filter fills with each picture it
    // leaves out.
    QHash<int, int> leftOut;
    BoundedRead::ReadBudget budget;
    budget.leftOut = &leftOut;
    QString out;
    QVERIFY(SectionMarkup::filter(text, &out, &budget));
    QCOMPARE(leftOut.value(int(TextPictures::LeftOut::NotShown)), named);
    // No reason other than NotShown may appear, and none at all when nothing is named.
    QCOMPARE(leftOut.size(), named > 0 ? 1 : 0);
    // The sentence takes the singular wording for one picture and the plural for more; for zero
    // neither wording may appear.
    const QString sentence = TextPictures::leftOutSentence("S", "L", leftOut);
    QCOMPARE(sentence.contains(named == 1 ? "1 picture is left out: it is given in a form"
                                          : "pictures are left out: they are given in forms"),
             named > 0);
}

// The custom texts of the layouts the golden files hold look the same in the
// editor after the filter as they did before.
void TestSectionMarkup::goldenLayoutsKeepTheirLook()
{
    reportSetting defaults;
    initialDefSetting(&defaults);
    int texts = 0;
    // The defaults and the custom fixture are both walked, through every section's items and each
    // of their texts.
    for (const reportSetting &setting : {defaults, LayoutFixture::customSetting(false)}) {
        for (const QList<repItem> &items : setting.items) {
            for (const repItem &item : items) {
                for (const QString &text : item.texts) {
                    if (text.isEmpty())
                        continue;
                    ++texts;
                    QCOMPARE(textLook(SectionMarkup::filtered(text)), textLook(text));
                }
            }
        }
    }
    // At least one text must have been compared, or the loops would pass without checking
    // anything.
    QVERIFY(texts > 0);
}

// What the editor stores is its own fixed point, looks as the rich-text
// engine wrote it, and is written as the golden file holds it.
void TestSectionMarkup::editorTextGolden()
{
    const QString written = golden(QStringLiteral("editor-text.html"));
    const QString filtered = golden(QStringLiteral("editor-text-filtered.html"));
    // With LUMARO_UPDATE_GOLDEN set to 1, both files are rewritten, the filtered one from the
    // written one as read back, and the checks below then run on the new files.
    if (qEnvironmentVariableIntValue("LUMARO_UPDATE_GOLDEN") == 1) {
        QVERIFY(writeText(written, editorText()));
        QVERIFY(writeText(filtered, SectionMarkup::filtered(readText(written))));
    }
    const QString text = readText(written);
    const QString expected = readText(filtered);
    // A missing or unreadable golden file reads as empty and fails here.
    QVERIFY(!text.isEmpty() && !expected.isEmpty());
    QCOMPARE(SectionMarkup::filtered(text), expected);
    QCOMPARE(SectionMarkup::filtered(expected), expected);
    // The filtered golden text must look in the editor as the engine's own text did.
    QCOMPARE(textLook(expected), textLook(text));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(TestSectionMarkup)
#include "tst_sectionmarkup.moc"
