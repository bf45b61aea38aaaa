/*
 * Tests the celebrities report of CNumerology, where calculateCel derives life path and expression
 * numbers from a name and birth date, matches them against the global numerCel slot arrays and
 * writes HTML into reportHtml. The marker database is loaded once before all tests, and global
 * settings are reset before each one, so rows that write m_GlobSettings do not affect later tests.
 * Layout tests build reportSetting lists with FurtherFixture helpers and pass a layout number that
 * selects which list entry drives the document. Most checks find fragments of HTML in a required
 * order or count how often a fragment occurs.
 */
#include "engine/globsettings.h"
#include "engine/numerology.h"

#include "furtherfixture.h"

#include <QScopeGuard>
#include <QtTest>

using namespace FurtherFixture;

// Column type for the list of section type numbers in layoutSections_data.
typedef QList<int> Ints;

namespace {

// Shared birth date: month 11, day 2+9 = 11 and year 1+9+7+5 = 22 give the life path text
// 11+11+22=44=8.
const QDate birth(1975, 11, 29);

// Always uses the non-Chaldean mode and passes 0 as the last argument, where numbers passes 1.
bool celebrities(CNumerology &engine, const QString &name, const QDate &date,
                 QList<reportSetting> *layouts = nullptr, int layoutNo = 0)
{
    return engine.calculateCel(name, date, false, layouts, layoutNo, 0);
}

// The pieces must occur in this order.
void expectInOrder(const QString &html, const QStringList &pieces)
{
    // Each search starts just past the previous match, so pieces must appear in sequence without
    // overlapping; a miss returns -1, fails the check and prints the missing piece.
    int at = 0;
    for (const QString &piece : pieces) {
        const int found = html.indexOf(piece, at);
        QVERIFY2(found >= at, qPrintable(piece));
        at = found + piece.size();
    }
}

QImage blueSquare()
{
    // Two by two picture used as a layout item's own image; the report embeds it as data:image/png
    // instead of linking a .jpg.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

} // namespace

class tst_CelebrityReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadMarkerDatabase()); }
    void init() { resetGlobSettings(); }

    void numbers_data();
    void numbers();
    void fixedReading();
    void onlyFilledSlotsBelow200();
    void noMatch();
    void layoutChoice_data();
    void layoutChoice();
    void layoutSections_data();
    void layoutSections();
    void layoutHeader();
    void layoutPhotos_data();
    void layoutPhotos();
};

// Each settings string sets one global option per character, so it must be at least
// GlobSettingsCount long for the loop in numbers.
void tst_CelebrityReading::numbers_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("chaldean");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("lifePath");
    QTest::addColumn<QString>("lifePathText");
    QTest::addColumn<int>("expression");
    QTest::addColumn<QString>("expressionText");

    // ANN = 1+5+5 = 11 stays a master and LEE = 3+5+5 = 13 becomes 4, so 11+4 = 15 gives 6/15 in
    // every row.
    QTest::newRow("method 1, 44 is no master here")
        << "100110"
        << "Ann Lee" << false << birth << 8 << "11+11+22=44=8" << 6 << "6/15";
    // Method 2 adds day, month and year first: 29+11+1975 = 2015, and 2+0+1+5 = 8.
    QTest::newRow("only method 2") << "010110"
                                   << "Ann Lee" << false << birth << 8 << "2015=8" << 6 << "6/15";
    QTest::newRow("no method set counts as method 1")
        << "000110"
        << "Ann Lee" << false << birth << 8 << "11+11+22=44=8" << 6 << "6/15";
    // The option "Down to digit every word" does not change the expression.
    QTest::newRow("words always reduced")
        << "100000"
        << "Ann Lee" << false << birth << 8 << "11+11+22=44=8" << 6 << "6/15";
    // Chaldean: A1 N5 N5 = 11, L3 E5 E5 = 13 reduced to 4.
    QTest::newRow("chaldean") << "100110"
                              << "Ann Lee" << true << birth << 8 << "11+11+22=44=8" << 6 << "6/15";
    // With both methods set, 31+8+9980 = 10019 sums to 1+0+0+1+9 = 11, which is kept as a master
    // and wins over method 1.
    QTest::newRow("master of 31 + 8 + 9980 = 10019 wins")
        << "110110"
        << "Ann Lee" << false << QDate(9980, 8, 31) << 11 << "10019=11" << 6 << "6/15";
}

void tst_CelebrityReading::numbers()
{
    QFETCH(QString, settings);
    QFETCH(QString, name);
    QFETCH(bool, chaldean);
    QFETCH(QDate, birth);
    // Character i set to '1' turns global setting i on; any other character turns it off.
    for (int i = 0; i < GlobSettingsCount; ++i)
        m_GlobSettings[i] = settings.at(i) == QLatin1Char('1');

    CNumerology engine;
    QVERIFY(engine.calculateCel(name, birth, chaldean, nullptr, 0, 1));
    // Mode 1 is recorded for Chaldean and 0 otherwise.
    QCOMPARE(engine.m_calcMode, chaldean ? 1 : 0);
    // The stored full name is upper-cased.
    QCOMPARE(engine.m_fullName, name.toUpper());
    QCOMPARE(engine.m_birthDate, birth);
    QTEST(engine.m_lifePath, "lifePath");
    QTEST(engine.m_results[CNumerology::RLifePath], "lifePathText");
    QTEST(engine.m_expression, "expression");
    QTEST(engine.m_results[CNumerology::RExpression], "expressionText");
}

void tst_CelebrityReading::fixedReading()
{
    CNumerology engine;
    // The resource prefix set here becomes the folder of every photo path in the report.
    engine.preloadRes(QStringLiteral("/doc2/"));
    QVERIFY(celebrities(engine, QStringLiteral("Ann Lee"), birth));
    const QString &html = engine.reportHtml;
    // %1 is the slot number padded to three digits and %2 is the name with the birth date.
    const QString photo = QStringLiteral("<img src=\"file:////doc2/%1.jpg\" style=\"margin-left: "
                                         "15px;\" align=\"right\" /><font style=\" "
                                         "color:#000000;\">%2</font></h2>");
    expectInOrder(html,
                  {"<title>Lumaro Numerology Celebrities Report</title>",
                   "Celebrities Report for</font></h2>", "ANN LEE, Nov 29 1975</font></h2>",
                   ">Date Number 11+11+22=44=8<br />Name Number 6/15</p>",
                   "Celebrities with same Life Path</font></h2>\r\n</td></tr></table>",
                   // Life path 8: slots 0, 2 and 150.
                   photo.arg("000", "Star Zero, 11/29/1960"), "cel0-lifepath",
                   photo.arg("002", "Star Two, 4/3/1980"), "cel2-lifepath",
                   photo.arg("150", "Star Hundred Fifty, 8/12/1944"), "cel150-lifepath",
                   "   ><br /></p>",
                   // Birth day 29: slot 0; slot 1 has no birth-day number.
                   "Celebrities with same Birth day</font></h2>",
                   photo.arg("000", "Star Zero, 11/29/1960"), "cel0-birthday", "   ><br /></p>",
                   // Expression 6: slots 1 and 2, slot 2 a second time.
                   "Celebrities with same Expression number</font></h2>",
                   photo.arg("001", "Star One, 1/29/1970"), "cel1-expression",
                   photo.arg("002", "Star Two, 4/3/1980"), "cel2-expression", "</body></html>"});
    // Slot 1 has no birth-day number, so it must not appear under the birth-day chapter.
    QVERIFY(!html.contains(QLatin1String("cel1-birthday")));
    QCOMPARE(occurrences(html, QLatin1String("Celebrities with same")), 3);
    // Three life-path photos, one birth-day photo and two expression photos give six images.
    QCOMPARE(occurrences(html, QLatin1String("<img")), 6);
}

void tst_CelebrityReading::onlyFilledSlotsBelow200()
{
    // A slot beyond the database's 200 and a slot without a name never show,
    // whatever numbers they hold.
    const auto restore = qScopeGuard([] {
        numerCelILP[200] = numerCelIEXPR[200] = numerCelBDT[200] = numerCelIDAY[200] = 0;
        numerCelName[200].clear();
        numerCelILP[5] = numerCelIEXPR[5] = 0;
        numerCelLP[5].clear();
    });
    numerCelILP[200] = 8;
    numerCelIEXPR[200] = 6;
    numerCelName[200] = QStringLiteral("Beyond Range");
    // Packs day 29 in the low byte, month 11 in the next one and year 1950 from bit 16, matching
    // the birth day of 29.
    numerCelBDT[200] = 29 + 11 * 256 + 1950 * 65536;
    numerCelIDAY[200] = 29;
    numerCelILP[5] = 8;
    numerCelIEXPR[5] = 6;
    // Slot 5 gets life-path text and matching numbers but no name.
    numerCelLP[5] = QStringLiteral("nameless-slot");

    CNumerology engine;
    QVERIFY(celebrities(engine, QStringLiteral("Ann Lee"), birth));
    QVERIFY(!engine.reportHtml.contains(QLatin1String("Beyond Range")));
    QVERIFY(!engine.reportHtml.contains(QLatin1String("200.jpg")));
    QVERIFY(!engine.reportHtml.contains(QLatin1String("nameless-slot")));
    QVERIFY(!engine.reportHtml.contains(QLatin1String("005.jpg")));

    // The life path, birth day and expression sections in a custom layout must filter slots the
    // same way as the built-in report.
    QList<reportSetting> layouts {layout(RKCelebrities, {1, 2, 3})};
    QVERIFY(celebrities(engine, QStringLiteral("Ann Lee"), birth, &layouts, 1));
    QVERIFY(!engine.reportHtml.contains(QLatin1String("Beyond Range")));
    QVERIFY(!engine.reportHtml.contains(QLatin1String("nameless-slot")));
    // The same six photos as the built-in report, with no extra one from slot 200 or slot 5.
    QCOMPARE(occurrences(engine.reportHtml, QLatin1String(".jpg")), 6);
}

void tst_CelebrityReading::noMatch()
{
    // A name worth nothing and an invalid date give life path and expression
    // 0, the numbers of every slot the database never filled.
    CNumerology engine;
    // Apostrophes carry no letter value, and an invalid date yields life path 0.
    QVERIFY(celebrities(engine, QStringLiteral("''"), QDate()));
    QCOMPARE(engine.m_lifePath, 0);
    QCOMPARE(engine.m_expression, 0);
    QVERIFY(!engine.reportHtml.contains(QLatin1String("<img")));
    // Only one chapter heading survives when no slot matches.
    QCOMPARE(occurrences(engine.reportHtml, QLatin1String("Celebrities with same")), 1);

    // Life path 4, birth day 1, expression 8: nobody. The document keeps the
    // first chapter and the two separators.
    QVERIFY(celebrities(engine, QStringLiteral("Z"), QDate(2000, 1, 1)));
    QVERIFY(!engine.reportHtml.contains(QLatin1String("<img")));
    QCOMPARE(occurrences(engine.reportHtml, QLatin1String("Celebrities with same")), 1);
    // Each empty chapter that is skipped still leaves its separator, so two appear.
    QCOMPARE(occurrences(engine.reportHtml, QLatin1String("   ><br /></p>")), 2);
}

// Layout numbers 1 to the list size pick an entry; 0, negative numbers and numbers past the end
// fall back to the built-in report with its longer title.
void tst_CelebrityReading::layoutChoice_data()
{
    QTest::addColumn<int>("layoutNo");
    QTest::addColumn<QString>("title");
    QTest::newRow("default") << 0 << "Lumaro Numerology Celebrities Report";
    QTest::newRow("negative") << -1 << "Lumaro Numerology Celebrities Report";
    QTest::newRow("beyond the list") << 3 << "Lumaro Numerology Celebrities Report";
    QTest::newRow("last") << 2 << "Celebrities Report";
}

void tst_CelebrityReading::layoutChoice()
{
    QFETCH(int, layoutNo);
    QFETCH(QString, title);
    // The first layout lists only the life path and the second lists no sections.
    QList<reportSetting> layouts {layout(RKCelebrities, {1}), layout(RKCelebrities, {})};
    CNumerology engine;
    QVERIFY(celebrities(engine, QStringLiteral("Ann Lee"), birth, &layouts, layoutNo));
    QVERIFY(
        engine.reportHtml.contains(QLatin1String("<title>") + title + QLatin1String("</title>")));
    // A layout with no sections yields the bare document with only its title.
    if (layoutNo == 2)
        QCOMPARE(engine.reportHtml, emptyDocument(title));
}

// Section types used here: 0 header, 1 life path, 2 birth day, 3 expression, 4 custom text; other
// numbers produce nothing.
void tst_CelebrityReading::layoutSections_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<Ints>("types");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("unknown types")
        << "Ann Lee" << birth << Ints {5, 99} << QStringList() << QStringList();
    // Sections are written in list order, so the header follows the expression chapter.
    QTest::newRow("header last") << "Ann Lee" << birth << Ints {3, 0}
                                 << QStringList {"Celebrities with same Expression number",
                                                 "cel1-expression",
                                                 "cel2-expression",
                                                 "   ><br /></p>",
                                                 "Celebrities Report for",
                                                 "ANN LEE, Nov 29 1975",
                                                 "Date Number 11+11+22=44=8<br />Name Number 6/15"}
                                 << QStringList {"Life Path"};
    // Repeating a type writes the chapter twice, and the ordered search finds the second copy
    // after the first.
    QTest::newRow("life path twice")
        << "Ann Lee" << birth << Ints {1, 1}
        << QStringList {"cel0-lifepath", "cel150-lifepath", "cel0-lifepath", "cel150-lifepath"}
        << QStringList {"Celebrities Report for"};
    // Layout headings end with a space; when nobody matches, the birth-day and expression chapters
    // disappear entirely.
    QTest::newRow("no match: life path heading only")
        << "Z" << QDate(2000, 1, 1) << Ints {1, 2, 3}
        << QStringList {"Celebrities with same Life Path </font></h2>\r\n</td></tr></table>"}
        << QStringList {"Birth day", "Expression number", "<br /></p>", "<img"};
    QTest::newRow("custom text") << "Ann Lee" << birth << Ints {4}
                                 << QStringList {"Custom Text </font>", "Your custom text here"}
                                 << QStringList {"cel0"};
}

void tst_CelebrityReading::layoutSections()
{
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QFETCH(Ints, types);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    QList<reportSetting> layouts {layout(RKCelebrities, types)};
    CNumerology engine;
    QVERIFY(celebrities(engine, name, date, &layouts, 1));
    // An empty present list marks the rows where every type is unknown, so the whole document must
    // be empty.
    if (present.isEmpty()) {
        QCOMPARE(engine.reportHtml, emptyDocument(QStringLiteral("Celebrities Report")));
        return;
    }
    expectInOrder(engine.reportHtml, present);
    for (const QString &piece : absent)
        QVERIFY2(!engine.reportHtml.contains(piece), qPrintable(piece));
}

void tst_CelebrityReading::layoutHeader()
{
    // Items are indexed in list order: 0 is the header, 1 the birth day and 2 the custom text; the
    // last argument is false, so each item's own style is used.
    QList<reportSetting> layouts {layout(RKCelebrities, {0, 2, 4}, false)};
    repItem &header = layouts[0].items[RKCelebrities][0];
    header.headerColor = QColor(0x12, 0x34, 0x56);
    header.contentColor = QColor(0x65, 0x43, 0x21);
    repItem &days = layouts[0].items[RKCelebrities][1];
    days.headerColor = QColor(0x00, 0x80, 0x00);
    // Turning off the standard text replaces the item's text with texts[0], so the birth-day entry
    // line disappears.
    days.useStdText[0] = false;
    days.texts[0] = customHtml(QStringLiteral("about star zero"));
    repItem &custom = layouts[0].items[RKCelebrities][2];
    custom.useStdText[0] = false;
    custom.texts[0] = customHtml(QStringLiteral("my words"));

    CNumerology engine;
    QVERIFY(celebrities(engine, QStringLiteral("Ann Lee"), birth, &layouts, 1));
    expectInOrder(engine.reportHtml,
                  {"color:#123456;\">My title 0</font></h2>",
                   "color:#654321;\">ANN LEE, Nov 29 1975</font></h2>",
                   "color:#654321;\">Date Number 11+11+22=44=8<br />Name Number 6/15</font></p>",
                   "My title 2 </font></h2>", "color:#008000;\">Star Zero, 11/29/1960</font></h2>",
                   "about star zero", "My title 4 </font>", "my words"});
    // The custom text replaces the standard birth-day entry, and no default report heading is
    // written.
    QVERIFY(!engine.reportHtml.contains(QLatin1String("cel0-birthday")));
    QVERIFY(!engine.reportHtml.contains(QLatin1String("Celebrities Report for")));
}

void tst_CelebrityReading::layoutPhotos_data()
{
    QTest::addColumn<QString>("hideAll");
    QTest::addColumn<bool>("defaultStyle");
    QTest::addColumn<QString>("hideImage");
    QTest::addColumn<bool>("ownImage");
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("embedded");

    // Life path 8 lists three celebrities.
    QTest::newRow("shown") << QString() << true << QString() << false << 3 << 0;
    // Only the exact value TRUE hides photos; the lower-case row still shows all three.
    QTest::newRow("layout hides") << "TRUE" << true << QString() << false << 0 << 0;
    QTest::newRow("lower-case flag") << "true" << true << QString() << false << 3 << 0;
    // With the default style, an item's hide-image option is ignored.
    QTest::newRow("default look ignores hide-image")
        << QString() << true << "TRUE" << false << 3 << 0;
    QTest::newRow("own style hides") << QString() << false << "TRUE" << false << 0 << 0;
    // The user's own picture of a celebrity replaces the database photo and
    // stays when the layout hides the photos.
    QTest::newRow("own picture replaces the photo")
        << QString() << false << QString() << true << 2 << 1;
    QTest::newRow("own picture stays when hidden")
        << "TRUE" << false << QString() << true << 0 << 1;
}

void tst_CelebrityReading::layoutPhotos()
{
    QFETCH(QString, hideAll);
    QFETCH(bool, defaultStyle);
    QFETCH(QString, hideImage);
    QFETCH(bool, ownImage);
    QFETCH(int, photos);
    QFETCH(int, embedded);

    reportSetting setting = layout(RKCelebrities, {1}, defaultStyle);
    repItem &item = setting.items[RKCelebrities][0];
    // A null string leaves the flag or option unset, which is different from setting it to an
    // empty value.
    if (!hideAll.isNull())
        setting.flags.insert(QStringLiteral("RTCelebrities-hide-images"), hideAll);
    if (!hideImage.isNull())
        item.options.insert(QStringLiteral("hide-image"), hideImage);
    // Key 2 of the item's images replaces one database photo with the embedded picture, and the
    // hide flags do not remove it.
    if (ownImage)
        item.images[2] = blueSquare();
    QList<reportSetting> layouts {setting};

    CNumerology engine;
    QVERIFY(celebrities(engine, QStringLiteral("Ann Lee"), birth, &layouts, 1));
    // Counts linked database photos, while the next check counts embedded pictures.
    QCOMPARE(occurrences(engine.reportHtml, QLatin1String(".jpg")), photos);
    QCOMPARE(occurrences(engine.reportHtml, QLatin1String("data:image/png")), embedded);
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(tst_CelebrityReading)
#include "tst_celebrityreading.moc"
