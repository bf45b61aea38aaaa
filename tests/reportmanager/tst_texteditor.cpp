/*
 * Qt Test suite for the section text editor CTextEditor and its picture dialog CImagePreview,
 * driven through their widgets and slots. Before each test, init resets the fixture's section
 * lists: one null text, one null image and one true "standard" flag per entry, plus a 256-slot
 * table of standard texts. makeEditor hands the editor pointers to those lists. Its work copies
 * (workTexts, workStdFlags, workImages) take every edit, while the section lists change only
 * through OnOk. ManagerScript's onDialog answers the modal picture dialog, and its messages list
 * is checked where the editor refuses a key.
 */
#include "managerscript.h"

#include "engine/reporttools.h"
#include "hostilepicture.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutlimits.h"
#include "layouts/reportsetting.h"
#include "layouts/sectionmarkup.h"
#include "layouts/sectiontext.h"
#include "reportmanager/imagepreview.h"
#include "reportmanager/texteditor.h"
#include "style/appstyle.h"
#include "testenvironment.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

using namespace ManagerScript;

// The section text editor: what it shows, what it stores for the report
// builder, and the picture dialog behind its "Image" button.
class TestTextEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startsFromStandardText();
    void keystrokeStoresCustomText();
    void pasteDropsFetchingMarkup();
    void emptyTextClearsCustomText();
    void defaultSettingKeepsCustomText();
    void fontSizesShiftedForEditing_data();
    void fontSizesShiftedForEditing();
    void sizesPrintAsShown_data();
    void sizesPrintAsShown();
    void keyPastTheLengthRefused();
    void readTextsTakeAKey_data();
    void readTextsTakeAKey();
    void switchingEntriesStoresNothing();
    void okWritesCancelDiscards();
    void entryLists_data();
    void entryLists();
    void keysDoNotCloseIt();
    void geometry();
    void pictures_data();
    void pictures();
    void picturesOnlyFromReportPlaces_data();
    void picturesOnlyFromReportPlaces();
    void picturesWithinTheBudget_data();
    void picturesWithinTheBudget();

private:
    // Keeps one editor at a time in m_editor; folderPictures defaults to true and is passed on
    // unchanged, so only picturesWithinTheBudget shows a layout that is not the user's own.
    CTextEditor *makeEditor(int kind, int type, bool folderPictures = true);

    // Built once per run; each editor borrows the raw pointer, so the style must outlive every
    // editor made here.
    std::unique_ptr<CAppStyle> m_style;
    // Standard texts by entry index; makeEditor passes the array together with its length of 256.
    QString m_table[256];
    // Stands for the section's stored texts; a null string means no custom text has been saved for
    // that entry.
    QStringList m_texts;
    QList<QImage> m_images;
    // True means the entry prints its standard text; the editor writes this list only on Ok.
    QList<bool> m_flags;
    // Owned here: deleted by cleanup and by makeEditor before it builds the next one.
    CTextEditor *m_editor = nullptr;
};

void TestTextEditor::initTestCase()
{
    m_style = std::make_unique<CAppStyle>(getImagesPath());
    // install() runs once for the whole suite; reset() in init runs before every test.
    install();
}

void TestTextEditor::init()
{
    reset();
    // The member array outlives each test, so texts written by an earlier test must be wiped
    // before the four standard ones are set.
    for (QString &text : m_table)
        text.clear();
    m_table[0] = QStringLiteral("<p>The heading text.</p>");
    m_table[1] = QStringLiteral("<p>Standard text of one.</p>");
    m_table[2] = QStringLiteral("<p>Standard text of two.</p>");
    m_table[3] = QStringLiteral("<p>Standard text of three.</p>");
    m_texts = QStringList();
    m_images.clear();
    m_flags.clear();
    // One slot per entry up to repItem::EntryCount, so the editor may index any entry;
    // okWritesCancelDiscards checks that Ok keeps this count.
    for (int i = 0; i < repItem::EntryCount; ++i) {
        m_texts << QString();
        m_images << QImage();
        m_flags << true;
    }
}

void TestTextEditor::cleanup()
{
    // Deleting here keeps a shown editor from one test from staying open into the next.
    delete m_editor;
    m_editor = nullptr;
}

CTextEditor *TestTextEditor::makeEditor(int kind, int type, bool folderPictures)
{
    // Frees the previous editor, so a test that builds two in a row, as okWritesCancelDiscards
    // does, leaks nothing.
    delete m_editor;
    m_editor = new CTextEditor(m_style.get(), &m_texts, &m_images, &m_flags, m_table, kind, type,
                               nullptr, 256, folderPictures);
    return m_editor;
}

void TestTextEditor::startsFromStandardText()
{
    // The editor opens on entry 0, "Heading"; choosing entry 1 shows its standard text, and merely
    // showing it stores nothing (workTexts stays null). sizeOffset 4 is the shift the font size
    // rows rely on: 14 shows as 18.
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Text Editor"));
    QCOMPARE(editor->entryCombo->currentText(), QStringLiteral("Heading"));
    editor->entryCombo->setCurrentIndex(1);
    QCOMPARE(editor->currentEntry(), 1);
    QCOMPARE(editor->textEdit->toPlainText(), QStringLiteral("Standard text of one."));
    QVERIFY(editor->defaultCheck->isChecked());
    QVERIFY(editor->workTexts.at(1).isNull());
    QCOMPARE(editor->sizeOffset, 4);
}

void TestTextEditor::keystrokeStoresCustomText()
{
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    editor->entryCombo->setCurrentIndex(1);
    editor->show();
    // Return at the end adds a second paragraph after the loaded one, so the stored form must hold
    // two "<p" and each must carry the "<!-- md --><br>" marker before it.
    editor->textEdit->moveCursor(QTextCursor::End);
    QTest::keyClick(editor->textEdit, Qt::Key_Return);
    QTest::keyClicks(editor->textEdit, "Mine");
    QVERIFY(editor->isVisible());
    QVERIFY(!editor->defaultCheck->isChecked());
    QCOMPARE(editor->workStdFlags.at(1), false);
    const QString stored = editor->workTexts.at(1);
    QVERIFY(stored.contains(QLatin1String("Standard text of one.")));
    QVERIFY(stored.contains(QLatin1String("Mine")));
    // Exactly two: the standard paragraph that was copied in and the new one holding "Mine".
    QCOMPARE(stored.count(QLatin1String("<p")), 2);
    QCOMPARE(stored.count(QLatin1String("<!-- md --><br><p")), 2);
    // The body part the report builder takes starts at the first paragraph.
    const int body = stored.indexOf(QLatin1String("<body"));
    QVERIFY(body >= 0);
    QVERIFY(stored.indexOf(QLatin1String("<!-- md --><br>"), body) > body);
    // Nothing reaches the section before Ok.
    QVERIFY(m_texts.at(1).isNull());
    QCOMPARE(m_flags.at(1), true);
}

// Pasted rich text keeps its formatting but not what a frame or an object
// would show.
void TestTextEditor::pasteDropsFetchingMarkup()
{
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    editor->entryCombo->setCurrentIndex(1);
    // Clearing first makes the plain text after the paste consist of the pasted part alone.
    editor->textEdit->clear();
    // The clipboard takes ownership of the mime data given to setMimeData, so it is not deleted
    // here.
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p><b>Seven</b></p><iframe src=\"file:///etc/passwd\">"
                                 "INSIDE</iframe><object data=\"x\">Fallback</object>"));
    QGuiApplication::clipboard()->setMimeData(mime);
    editor->textEdit->paste();
    // Only the bold word survives as text; the iframe's inner text and the object's fallback text
    // are both dropped.
    QCOMPARE(editor->textEdit->toPlainText(), QStringLiteral("Seven"));
    QVERIFY(editor->workTexts.at(1).contains(QLatin1String("font-weight:600")));
}

void TestTextEditor::emptyTextClearsCustomText()
{
    // A custom text on entry 2 of a pet section, so the check box starts unchecked.
    m_texts[2] = QStringLiteral("<html><body><!-- md --><br><p>Old</p></body></html>");
    m_flags[2] = false;
    CTextEditor *editor = makeEditor(RKPet, 1);
    editor->entryCombo->setCurrentIndex(2);
    QCOMPARE(editor->textEdit->toPlainText(), QStringLiteral("Old"));
    QVERIFY(!editor->defaultCheck->isChecked());
    editor->textEdit->selectAll();
    QTest::keyClick(editor->textEdit, Qt::Key_Delete);
    // Deleting everything leaves a null custom text, yet the flag stays false: an empty custom
    // text, not a return to the standard one.
    QVERIFY(editor->workTexts.at(2).isNull());
    QVERIFY(!editor->defaultCheck->isChecked());
    QCOMPARE(editor->workStdFlags.at(2), false);
}

void TestTextEditor::defaultSettingKeepsCustomText()
{
    m_texts[3] = QStringLiteral("<html><body><!-- md --><br><p>Own three</p></body></html>");
    m_flags[3] = false;
    CTextEditor *editor = makeEditor(RKNumerology, 5);
    editor->entryCombo->setCurrentIndex(3);
    // Checking "default" flips only the flag; the custom text stays byte for byte, so unchecking
    // again can bring it back.
    editor->defaultCheck->setChecked(true);
    QCOMPARE(editor->workStdFlags.at(3), true);
    QCOMPARE(editor->workTexts.at(3), m_texts.at(3));
    // Unchecking stores again from the document, so the text is rebuilt with the marker rather
    // than compared for equality with the old one.
    editor->defaultCheck->setChecked(false);
    QCOMPARE(editor->workStdFlags.at(3), false);
    QVERIFY(editor->workTexts.at(3).contains(QLatin1String("<!-- md --><br><p")));
    QVERIFY(editor->workTexts.at(3).contains(QLatin1String("Own three")));
}

void TestTextEditor::fontSizesShiftedForEditing_data()
{
    // size is the stored point size, shown is what the editor's document holds (size plus the
    // offset of 4), and box is what the size box reads.
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("box");

    QTest::newRow("14 points") << "14"
                               << "18"
                               << "14";
    QTest::newRow("8 points") << "8"
                              << "12"
                              << "8";
    // A fractional size shifts the same way: 10.5 stored, 14.5 in the document, 10.5 in the box.
    QTest::newRow("fraction") << "10.5"
                              << "14.5"
                              << "10.5";
}

void TestTextEditor::fontSizesShiftedForEditing()
{
    QFETCH(QString, size);
    QFETCH(QString, shown);
    QFETCH(QString, box);
    m_texts[1] = QStringLiteral("<html><body><!-- md --><br><p><span style=\" font-size:%1pt;\">"
                                "Sized</span></p></body></html>")
                     .arg(size);
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    editor->entryCombo->setCurrentIndex(1);
    const QString html = editor->textEdit->toHtml();
    QVERIFY2(html.contains(QStringLiteral("font-size:%1pt;").arg(shown)), qPrintable(html));
    QTextCursor cursor = editor->textEdit->textCursor();
    // Position 2 lies inside "Sized", so the size box reports that span's format.
    cursor.setPosition(2);
    editor->textEdit->setTextCursor(cursor);
    if (!box.isNull())
        QCOMPARE(editor->sizeCombo->currentText(), box);
    // Storing again must take the offset back off, so the stored span returns to the original
    // size.
    editor->editText();
    const QString stored = editor->workTexts.at(1);
    QVERIFY2(stored.contains(QStringLiteral("font-size:%1pt;\">Sized").arg(size)),
             qPrintable(stored));
}

namespace {

// The sizes the report prints a stored text's characters at, in order of
// first use: what the builder takes of it, read where text without a size of
// its own is at the report's 12 points.
QString printedSizes(const QString &stored)
{
    QTextDocument printed;
    // Arial 12 as the document default gives text with no size of its own the 12 points the report
    // uses.
    printed.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    // delHtmlHeaderTags cuts the stored form down before it is laid out, so whatever it cuts
    // cannot affect the sizes read here.
    printed.setHtml(CReportTools().delHtmlHeaderTags(stored));
    QStringList sizes;
    for (QTextBlock block = printed.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString size = QString::number(it.fragment().charFormat().font().pointSizeF());
            // Whitespace-only fragments are skipped and each size is listed once, in order of
            // first use; "Fourteen plain" under old14 gives "14,12".
            if (!it.fragment().text().trimmed().isEmpty() && !sizes.contains(size))
                sizes << size;
        }
    return sizes.join(QLatin1Char(','));
}

} // namespace

// What the size box shows at a text is what the report prints it at, however
// the size came: typed, pasted, left to the report, or stored long ago.
void TestTextEditor::sizesPrintAsShown_data()
{
    QTest::addColumn<QString>("stored"); // null: the standard text
    QTest::addColumn<QString>("action"); // "type", "size <n>" or "paste <html>"
    QTest::addColumn<QString>("box"); // at the edited text
    QTest::addColumn<QString>("printed");

    // The report prints nothing of a stored body tag, its size included.
    const QString old14 = QStringLiteral(
        "<html><body style=\" font-family:'Arial'; font-size:9pt;\"><!-- md --><br>"
        "<p><span style=\" font-size:14pt;\">Fourteen</span> plain</p></body></html>");
    QTest::newRow("typed 10.5") << QString() << "size 10.5"
                                << "10.5"
                                << "10.5";
    QTest::newRow("typed 96") << QString() << "size 96"
                              << "96"
                              << "96";
    // A typed 5000 is held to 1000 in both the box and the print.
    QTest::newRow("typed beyond the largest a layout keeps") << QString() << "size 5000"
                                                             << "1000"
                                                             << "1000";
    QTest::newRow("unsized text edited") << QString() << "type"
                                         << "12"
                                         << "12";
    // Only the pasted word takes the new size; the old 14-point span and the unsized text print as
    // before, giving the three sizes in order.
    QTest::newRow("pasted pixels keep the rest")
        << old14 << "paste <span style=\"font-size:13px\">Small</span>"
        << "5.75"
        << "14,12,5.75";
    // The old body's 9pt is ignored, so "plain" prints at the report's 12.
    QTest::newRow("old 14 and unsized text") << old14 << "type"
                                             << "14"
                                             << "14,12";
    QTest::newRow("old 12") << "<html><body><!-- md --><br><p><span style=\" font-size:12pt;\">"
                               "Twelve</span></p></body></html>"
                            << "type"
                            << "12"
                            << "12";
    // Neither the body's 16pt nor the spans are shifted on load or on save: 18 and 10.5 print as
    // stored.
    QTest::newRow("old fraction, unshifted sizes")
        << "<html><body style=\" font-size:16pt;\"><!-- md --><br><p><span style=\" "
           "font-size:18pt;\">Eighteen</span><span style=\" font-size:10.5pt;\">x</span></p>"
           "</body></html>"
        << "type"
        << "18"
        << "18,10.5";
}

void TestTextEditor::sizesPrintAsShown()
{
    QFETCH(QString, stored);
    QFETCH(QString, action);
    QFETCH(QString, box);
    QFETCH(QString, printed);
    m_texts[1] = stored;
    // A null stored text marks the row as standard text, so the flag is set true only then.
    m_flags[1] = stored.isNull();
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    editor->entryCombo->setCurrentIndex(1);
    QTextCursor cursor = editor->textEdit->textCursor();
    // An old text that is only edited prints as it did.
    if (!stored.isNull() && action == QLatin1String("type"))
        QCOMPARE(printedSizes(stored), printed);
    if (action.startsWith(QLatin1String("size "))) {
        // Select everything, then type the size into the box's line edit and confirm with Return.
        editor->textEdit->selectAll();
        editor->sizeCombo->lineEdit()->clear();
        QTest::keyClicks(editor->sizeCombo->lineEdit(), action.mid(5));
        QTest::keyClick(editor->sizeCombo->lineEdit(), Qt::Key_Return);
        // Afterwards the cursor is put at position 2 so the box reads the size of the text that
        // was just changed.
        cursor.setPosition(2);
    } else if (action.startsWith(QLatin1String("paste "))) {
        cursor.movePosition(QTextCursor::End);
        editor->textEdit->setTextCursor(cursor);
        auto *mime = new QMimeData;
        mime->setHtml(action.mid(6));
        QGuiApplication::clipboard()->setMimeData(mime);
        editor->textEdit->paste();
        // End then Left puts the cursor before the last pasted character, inside the pasted span.
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left);
    } else {
        // One typed character at position 2 is enough to make the editor store the text.
        cursor.setPosition(2);
        editor->textEdit->setTextCursor(cursor);
        QTest::keyClicks(editor->textEdit, "x");
    }
    // The box follows the format at the cursor, so the cursor is placed before it is read.
    editor->textEdit->setTextCursor(cursor);
    QCOMPARE(editor->sizeCombo->currentText(), box);
    QCOMPARE(printedSizes(editor->workTexts.at(1)), printed);
}

// Typed keys that take the stored form past the longest a layout keeps
// are taken back one by one, each with the message; those before stay.
void TestTextEditor::keyPastTheLengthRefused()
{
    const QString words = QStringLiteral("abcdefghi ");
    // Builds the stored form the editor would make from plain text, with the same font and size
    // offset, so lengths can be worked out ahead of time.
    const auto storedOf = [](const QString &plain) {
        // In the editor's font, which its document names.
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("Arial"), 16));
        document.setPlainText(plain);
        return storedCustomText(document.toHtml("UTF-8"), EditorSizeOffset);
    };
    // A paragraph whose stored form is 20 characters short of the limit.
    const int overhead = storedOf(words).size() - words.size();
    const int length = SectionMarkup::MaxTextLength - overhead - 20;
    // Fills exactly length characters: with 10-character words and a length of 1234, 124 repeats
    // give 1240 characters, and left keeps 1234.
    m_texts[1] = storedOf(words.repeated(length / words.size() + 1).left(length));
    QCOMPARE(m_texts.at(1).size(), SectionMarkup::MaxTextLength - 20);
    m_flags[1] = false;
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    // These two names go into the refusal message checked below.
    editor->layoutName = QStringLiteral("My layout");
    editor->sectionName = QStringLiteral("Life Path");
    editor->entryCombo->setCurrentIndex(1);
    const QString loaded = editor->textEdit->toPlainText();
    editor->textEdit->moveCursor(QTextCursor::End);
    // 22 keys against a budget of 20: the first 20 are kept, and each of the last two is refused
    // with its own message.
    QTest::keyClicks(editor->textEdit, QString(22, QLatin1Char('x')));
    QCOMPARE(editor->textEdit->toPlainText(), loaded + QString(20, QLatin1Char('x')));
    QCOMPARE(editor->workTexts.at(1).size(), SectionMarkup::MaxTextLength);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.first().text,
             QStringLiteral("The text of \"Life Path\" in the layout \"My layout\" would be 1 "
                            "page longer than a section text can be."));
    // Undo takes back the last key taken.
    editor->textEdit->undo();
    // After undo the editor holds 19 of the 20 x's that were kept.
    QCOMPARE(editor->textEdit->toPlainText(), loaded + QString(19, QLatin1Char('x')));
}

void TestTextEditor::readTextsTakeAKey_data()
{
    QTest::addColumn<QString>("text");
    // read is what editorTakesKey is expected to return for the text once it has been
    // round-tripped through the layout file.
    QTest::addColumn<bool>("read");
    const QString line = QStringLiteral("A short line of the Life Path, number seven.");
    // The same line repeated 4000 times, once as separate paragraphs and once split by <br> into
    // one block, gives the two expected answers.
    QTest::newRow("4,000 short paragraphs")
        << QStringLiteral("<p>%1</p>").arg(line).repeated(4000) << false;
    QTest::newRow("4,000 short lines") << (line + QStringLiteral("<br>")).repeated(4000) << true;
}

// A text that the trial finds takes a key in the editor takes one there.
void TestTextEditor::readTextsTakeAKey()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    reportSetting layout;
    layout.items[RKNumerology] << repItem();
    layout.items[RKNumerology][0].texts[1] = text;
    QBuffer buffer;
    // A round trip through the writer and reader, so the editor sees the text in the form a layout
    // file hands back.
    QVERIFY(buffer.open(QIODevice::ReadWrite) && writeReportSetting(&buffer, layout));
    buffer.seek(0);
    QVERIFY(readReportSetting(&buffer, &layout));
    // The reader takes both on its estimate; the trial refuses the other.
    QCOMPARE(editorTakesKey(layout.items[RKNumerology][0].texts[1]), read);
    if (!read)
        return;
    m_texts[1] = layout.items[RKNumerology][0].texts[1];
    m_flags[1] = false;
    makeEditor(RKNumerology, 1)->entryCombo->setCurrentIndex(1);
    // A key pressed on a text that editorTakesKey accepts must not raise a message.
    QTest::keyClick(m_editor->textEdit, Qt::Key_Z);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).text));
}

void TestTextEditor::switchingEntriesStoresNothing()
{
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    // Visiting each entry in turn and coming back to 0 shows each one without storing it.
    for (int i = 0; i < editor->entryCombo->count(); ++i)
        editor->entryCombo->setCurrentIndex(i);
    editor->entryCombo->setCurrentIndex(0);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(editor->workTexts.at(i).isNull());
        QVERIFY(editor->workStdFlags.at(i));
    }
    // Formatting is typing too.
    editor->textEdit->selectAll();
    editor->boldButton->setChecked(true);
    // The button's state is set and then its slot is called directly, which stores the bold text
    // for entry 0.
    editor->OnTextBold();
    QVERIFY(!editor->workTexts.at(0).isNull());
    // The size slot gets the size as it appears in the box; the stored form holds the same 14pt.
    editor->OnTextSize(QStringLiteral("14"));
    QVERIFY(editor->workTexts.at(0).contains(QLatin1String("font-size:14pt;")));
}

void TestTextEditor::okWritesCancelDiscards()
{
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    editor->entryCombo->setCurrentIndex(2);
    editor->textEdit->setPlainText(QStringLiteral("Two of mine"));
    // Cancel drops the typed text: the section keeps its null text and true flag.
    editor->OnCancel();
    QVERIFY(m_texts.at(2).isNull());
    QCOMPARE(m_flags.at(2), true);

    editor = makeEditor(RKNumerology, 1);
    editor->entryCombo->setCurrentIndex(2);
    editor->textEdit->setPlainText(QStringLiteral("Two of mine"));
    // A fresh editor, since the first has handled Cancel; Ok copies the text and a false flag back
    // and keeps the list length.
    editor->OnOk();
    QVERIFY(m_texts.at(2).contains(QLatin1String("Two of mine")));
    QCOMPARE(m_flags.at(2), false);
    QCOMPARE(m_texts.size(), repItem::EntryCount);
}

void TestTextEditor::entryLists_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    // Item texts joined with "|"; an empty string means the combo lists nothing.
    QTest::addColumn<QString>("labels");
    QTest::addColumn<int>("firstEntry");

    // This row lists only "Heading", yet the expected current entry is 1.
    QTest::newRow("love family") << 2 << 5 << "Heading" << 1;
    QTest::newRow("challenges") << 0 << 15 << "Heading|0|1|2" << 0;
    QTest::newRow("psycho matrix") << 1 << 3 << "Heading|1|2|3" << 0;
    QTest::newRow("love psycho-matrix") << 2 << 4 << "" << 0;
}

void TestTextEditor::entryLists()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(QString, labels);
    QFETCH(int, firstEntry);
    // firstEntry is the entry the editor is on right after it is built, before any selection.
    CTextEditor *editor = makeEditor(kind, type);
    QStringList found;
    for (int i = 0; i < editor->entryCombo->count(); ++i)
        found << editor->entryCombo->itemText(i);
    QCOMPARE(found.join(QLatin1Char('|')), labels);
    QCOMPARE(editor->currentEntry(), firstEntry);
    if (labels.isEmpty()) {
        // Nothing listed: typing still goes to entry 0.
        QVERIFY(editor->textEdit->toPlainText().isEmpty());
        editor->textEdit->setPlainText(QStringLiteral("zero"));
        QVERIFY(editor->workTexts.at(0).contains(QLatin1String("zero")));
    }
}

void TestTextEditor::keysDoNotCloseIt()
{
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor, TestEnvironment::WaitMs));
    // None of these keys may close the editor; each is sent to the window and visibility is
    // checked after every one.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(editor, key);
        QVERIFY(editor->isVisible());
    }
}

void TestTextEditor::geometry()
{
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    editor->show();
    QCOMPARE(editor->minimumSize(), QSize(800, 600));
    // Asking for a size below the minimum leaves 800x600, so the layout checks below use that
    // size.
    editor->resize(400, 300);
    QCOMPARE(editor->size(), QSize(800, 600));
    QCOMPARE(editor->textEdit->geometry(), QRect(10, 50, 780, 500));
    QCOMPARE(editor->cancelButton->pos(), QPoint(310, 570));
    QCOMPARE(editor->okButton->pos(), QPoint(410, 570));

    QImage slot;
    // An empty picture slot, so the preview label shows "Default".
    CImagePreview preview(m_style.get(), &slot, RKNumerology, nullptr);
    preview.show();
    QCOMPARE(preview.size(), QSize(400, 320));
    QCOMPARE(preview.previewLabel->pos(), QPoint(137, 67));
    QCOMPARE(preview.openButton->pos(), QPoint(160, 213));
    QCOMPARE(preview.cancelButton->pos(), QPoint(60, 290));
    QCOMPARE(preview.okButton->pos(), QPoint(160, 290));
    QCOMPARE(preview.defaultButton->pos(), QPoint(260, 290));
    QCOMPARE(preview.previewLabel->text(), QStringLiteral("Default"));
}

namespace {

// Filled for each data row; openPicture returns it to the open-file handler, which is given a
// plain function rather than a closure.
QString pictureFile;
// Set from inside the dialog callback, which captures nothing, and read after the click returns.
QString labelAfterDefault;
QString openPicture(QWidget *, const QString &, const QString &)
{
    return pictureFile;
}

} // namespace

void TestTextEditor::pictures_data()
{
    QTest::addColumn<int>("kind");
    // loaded is the size of the file written (an invalid size writes no file), kept is the size
    // the editor's work image ends up with, and slot is the image index the picture goes to.
    QTest::addColumn<QSize>("loaded");
    QTest::addColumn<QSize>("kept");
    QTest::addColumn<int>("slot");

    // 300x200 shrinks to 126x84 and keeps its 3:2 shape; for a pet, 20x40 grows to 63x126 and
    // keeps 1:2; for celebrities, 920x460 halves to 460x230.
    QTest::newRow("numerology, large") << 0 << QSize(300, 200) << QSize(126, 84) << 0;
    QTest::newRow("pet, small is enlarged") << 4 << QSize(20, 40) << QSize(63, 126) << 0;
    QTest::newRow("celebrities, fits") << 3 << QSize(300, 200) << QSize(300, 200) << 2;
    QTest::newRow("celebrities, too wide") << 3 << QSize(920, 460) << QSize(460, 230) << 2;
    QTest::newRow("unreadable file") << 0 << QSize() << QSize(0, 0) << 0;
}

void TestTextEditor::pictures()
{
    QFETCH(int, kind);
    QFETCH(QSize, loaded);
    QFETCH(QSize, kept);
    QFETCH(int, slot);

    QTemporaryDir dir;
    pictureFile = dir.filePath(QStringLiteral("picture.png"));
    // With no file written, opening fails and the slot gets a null image, whose size is 0x0.
    if (loaded.isValid()) {
        QImage image(loaded, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(pictureFile));
    }
    LayoutDialogs::setOpenFileHandler(openPicture);
    // A section image in slot 0 that must still be 5x5 after the dialog, as nothing is written
    // back without Ok.
    m_images[0] = QImage(5, 5, QImage::Format_RGB32);

    CTextEditor *editor = makeEditor(kind, 1);
    editor->entryCombo->setCurrentIndex(2);
    // Opens the file through the handler and accepts; any other dialog is turned down.
    onDialog = [](QDialog *dialog) {
        auto *preview = qobject_cast<CImagePreview *>(dialog);
        if (!preview)
            return int(QDialog::Rejected);
        preview->openButton->click();
        preview->okButton->click();
        return int(QDialog::Accepted);
    };
    editor->imageButton->click();
    QCOMPARE(editor->workImages.at(slot).size(), kept);
    // The section list keeps its original image: 5x5 in slot 0 and null in slot 2.
    QCOMPARE(m_images.at(slot).size(), slot == 0 ? QSize(5, 5) : QSize(0, 0));

    // "Default" and Ok take the picture away; Cancel keeps it.
    onDialog = [](QDialog *dialog) {
        auto *preview = qobject_cast<CImagePreview *>(dialog);
        preview->defaultButton->click();
        labelAfterDefault = preview->previewLabel->text();
        preview->cancelButton->click();
        return int(QDialog::Rejected);
    };
    editor->imageButton->click();
    QCOMPARE(labelAfterDefault, QStringLiteral("Default"));
    // Cancel after Default leaves the work image as it was.
    QCOMPARE(editor->workImages.at(slot).size(), kept);
    onDialog = [](QDialog *dialog) {
        auto *preview = qobject_cast<CImagePreview *>(dialog);
        preview->defaultButton->click();
        preview->okButton->click();
        return int(QDialog::Accepted);
    };
    editor->imageButton->click();
    // Default followed by Ok empties the slot in the work images.
    QVERIFY(editor->workImages.at(slot).isNull());
}

// A section text, stored or pasted, shows pictures only from where report
// pages may load them; any other shows as missing, and the text stays.
void TestTextEditor::picturesOnlyFromReportPlaces_data()
{
    // %P a private folder (also the working folder), %U the user's folder,
    // %R the resources folder, %D a data URI; all hold a red picture.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("paste");
    // shown is whether the red picture appears; paste chooses between pasting the markup and
    // loading it as stored custom text.
    QTest::addColumn<bool>("shown");

    QTest::newRow("private, file URL") << "file://%P/red.png" << false << false;
    QTest::newRow("private, pasted") << "file://%P/red.png" << true << false;
    QTest::newRow("private, bare path") << "%P/red.png" << false << false;
    QTest::newRow("private, relative path") << "red.png" << false << false;
    // %2E%2E climbs to the user folder's parent, where a red picture waits; it must not be shown.
    QTest::newRow("escape from the user folder") << "%U/%2E%2E/red.png" << true << false;
    QTest::newRow("user folder, pasted path") << "%U/red.png" << true << true;
    QTest::newRow("resources folder") << "file://%R" << false << true;
    QTest::newRow("data URI") << "%D" << false << true;
}

void TestTextEditor::picturesOnlyFromReportPlaces()
{
    QFETCH(QString, source);
    QFETCH(bool, paste);
    QFETCH(bool, shown);
    // 40x30 red, so a shown picture accounts for exactly 1200 fully red pixels.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QTemporaryDir elsewhere;
    const QString user = getUserFolder();
    QTemporaryFile shipped(getResourcesPath() + QStringLiteral("XXXXXX.png"));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(QDir().mkpath(user) && shipped.open() && buffer.open(QIODevice::WriteOnly));
    // Red pictures in the private folder, in the user folder's parent and in the user folder
    // itself.
    for (const QString &path :
         {elsewhere.filePath("red.png"), user + "/../red.png", user + "/red.png"})
        QVERIFY(red.save(path));
    // One copy in a temporary file inside the resources folder and one in memory for the data URI.
    QVERIFY(red.save(&shipped, "PNG") && red.save(&buffer, "PNG"));
    shipped.close();
    source.replace("%P", elsewhere.path()).replace("%U", user).replace("%R", shipped.fileName());
    source.replace("%D", "data:image/png;base64," + png.toBase64());
    const QString text = QStringLiteral("<p>Before <img src=\"%1\" /> after</p>").arg(source);
    // Pasting rows start from the standard text and paste the markup; the other rows store it as
    // custom text with a false flag.
    m_texts[1] = paste ? QString() : "<html><body><!-- md --><br>" + text + "</body></html>";
    m_flags[1] = paste;
    const QString previous = QDir::currentPath();
    // The private folder becomes the working folder, so the relative "red.png" would resolve
    // there; it is restored once the viewport has been grabbed.
    QDir::setCurrent(elsewhere.path());
    CTextEditor *editor = makeEditor(RKNumerology, 1);
    editor->entryCombo->setCurrentIndex(1);
    if (paste) {
        editor->textEdit->clear();
        auto *mime = new QMimeData;
        mime->setHtml(text);
        QGuiApplication::clipboard()->setMimeData(mime);
        editor->textEdit->paste();
    }
    const QImage drawn = editor->textEdit->viewport()->grab().toImage();
    QDir::setCurrent(previous);
    int redPixels = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            redPixels += drawn.pixel(x, y) == qRgb(255, 0, 0);
    QCOMPARE(redPixels, shown ? red.width() * red.height() : 0);
    // Whether or not the picture shows, the text on both sides of it remains.
    QVERIFY(editor->textEdit->toPlainText().startsWith(QLatin1String("Before ")));
    QVERIFY(editor->textEdit->toPlainText().endsWith(QLatin1String(" after")));
    // A pasted picture that may not be shown is not stored either.
    QCOMPARE(editor->workTexts.at(1).contains(QLatin1String("<img src=")), shown || !paste);
}

namespace {

// A grey picture of that size as PNG: a few kilobytes that decode to
// megabytes.
QByteArray greyPng(int width, int height)
{
    // An even grey compresses to a small file whatever the size, so the huge picture is cheap to
    // write.
    QImage grey(width, height, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    grey.save(&buffer, "PNG");
    return png;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The pictures of one text are decoded only as far as a layout's pictures
// may go together, judged by their headers before anything is decoded; the
// others show as placeholders and the text stays as it was. A layout that is
// not the user's own shows none of the user's folder, as its readings show
// none, and keeps naming them through any edit.
void TestTextEditor::picturesWithinTheBudget_data()
{
    // %U the user's folder, %O a folder outside it; %S a data URI of the
    // small picture, %H one of the huge picture, %L one declaring 100000 x
    // 100000. Each picture's decoded size in text order, an invalid size for
    // a placeholder.
    QTest::addColumn<QString>("sources");
    // own is passed to the editor as folderPictures; swapped replaces small.png on disk after the
    // first display.
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("swapped");
    // One entry per picture in text order; an invalid QSize marks a placeholder.
    QTest::addColumn<QList<QSize>>("decoded");
    const QSize none;
    const QSize small(40, 30);
    const QSize wide(3000, 2000);
    QTest::newRow("within the budget") << "%U/small.png" << true << false << QList<QSize> {small};
    QTest::newRow("far over the budget") << "%U/huge.png" << true << false << QList<QSize> {none};
    QTest::newRow("far over the budget, as data") << "%H" << true << false << QList<QSize> {none};
    QTest::newRow("declared far over, as data") << "%L" << true << false << QList<QSize> {none};
    // The first wide picture decodes; the second would take the pair past the budget and becomes a
    // placeholder; the small one after them still decodes.
    QTest::newRow("over the budget together") << "%U/wide.png %U/wide2.png %U/small.png" << true
                                              << false << QList<QSize> {wide, none, small};
    // The editor keeps what it decoded; the file is not read again.
    QTest::newRow("swapped for a huge one on disk after it was shown")
        << "%U/small.png" << true << true << QList<QSize> {small};
    QTest::newRow("name escaping the folder")
        << "%U/../small.png" << true << false << QList<QSize> {none};
    QTest::newRow("absolute path elsewhere")
        << "%O/small.png" << true << false << QList<QSize> {none};
    QTest::newRow("missing picture") << "%U/missing.png" << true << false << QList<QSize> {none};
    // A layout that is not the user's own: the user-folder picture shows as a placeholder while
    // the data URI decodes.
    QTest::newRow("user's folder, a shared layout's")
        << "%U/small.png %S" << false << false << QList<QSize> {none, small};
}

void TestTextEditor::picturesWithinTheBudget()
{
    QFETCH(QString, sources);
    QFETCH(bool, own);
    QFETCH(bool, swapped);
    QFETCH(QList<QSize>, decoded);
    const QString user = getUserFolder();
    QTemporaryDir outside;
    const QByteArray small = greyPng(40, 30);
    const QByteArray huge = greyPng(5000, 5000);
    const QByteArray wide = greyPng(3000, 2000);
    // Checks the numbers the rows rely on: the huge picture alone exceeds twice the budget, and
    // two wide ones together exceed it.
    QVERIFY(qint64(5000) * 5000 > 2 * LayoutLimits::MaxPicturePixels);
    QVERIFY(2 * qint64(3000) * 2000 > LayoutLimits::MaxPicturePixels);
    QVERIFY(QDir().mkpath(user));
    for (const QString &path :
         {user + "/small.png", user + "/../small.png", outside.filePath("small.png")})
        QVERIFY(writeFile(path, small));
    QVERIFY(writeFile(user + "/huge.png", huge) && writeFile(user + "/wide.png", wide)
            && writeFile(user + "/wide2.png", wide));
    // Removed so that a file left by an earlier run cannot satisfy the "missing" row.
    QFile::remove(user + "/missing.png");
    // A 1x1 PNG whose header claims 100000x100000; the empty check confirms it was built.
    const QByteArray lying = HostilePicture::declareSize(greyPng(1, 1), 100000, 100000);
    QVERIFY(!lying.isEmpty());
    // Each name is rewritten in place, so the list ends up holding the exact URLs that are later
    // looked up in the document.
    QStringList names = sources.split(QLatin1Char(' '));
    QString text = QStringLiteral("<p>Before ");
    for (QString &name : names) {
        name.replace("%U", user).replace("%O", outside.path());
        name.replace("%S", "data:image/png;base64," + small.toBase64());
        name.replace("%H", "data:image/png;base64," + huge.toBase64());
        name.replace("%L", "data:image/png;base64," + lying.toBase64());
        text += QStringLiteral("<img src=\"%1\" />").arg(name);
    }
    text += QStringLiteral(" after</p>");
    m_texts[1] = "<html><body><!-- md --><br>" + text + "</body></html>";
    m_flags[1] = false;

    CTextEditor *editor = makeEditor(RKNumerology, 1, own);
    editor->entryCombo->setCurrentIndex(1);
    if (swapped) {
        // The grab makes the editor decode; small.png is then overwritten with the huge picture,
        // and moving away and back must reuse what was decoded.
        editor->textEdit->viewport()->grab();
        QVERIFY(writeFile(user + "/small.png", huge));
        editor->entryCombo->setCurrentIndex(0);
        editor->entryCombo->setCurrentIndex(1);
    }
    editor->textEdit->viewport()->grab();
    QList<QSize> shown;
    for (const QString &name : qAsConst(names))
        shown << ManagerScript::shownPicture(editor->textEdit->document(), QUrl(name));
    QCOMPARE(shown, decoded);
    // Every picture, decoded or placeholder, takes one object replacement character in the plain
    // text.
    QCOMPARE(editor->textEdit->toPlainText().count(QChar::ObjectReplacementCharacter),
             decoded.size());
    // Showing alone stores nothing new: the work text still equals the stored one.
    QCOMPARE(editor->workTexts.at(1), m_texts.at(1));

    if (own)
        return;
    // Typing in a shared layout stores a new text, and it must still name every picture in its
    // HTML-escaped form.
    QTest::keyClicks(editor->textEdit, QStringLiteral("x"));
    QVERIFY(editor->workTexts.at(1) != m_texts.at(1));
    for (const QString &name : qAsConst(names))
        QVERIFY(editor->workTexts.at(1).contains(name.toHtmlEscaped()));
}

// QTEST_MAIN creates the application object the widgets need and runs each slot with each of its
// data rows.
QTEST_MAIN(TestTextEditor)
#include "tst_texteditor.moc"
