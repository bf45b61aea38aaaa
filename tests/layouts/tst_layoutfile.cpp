/*
 * Round-trips report layouts through the layout file writer and reader, checking exact bytes
 * against hex tables and golden files, and checking what the reader does with old, damaged,
 * oversized or markup-laden files. Most tests build a reportSetting, turn it into bytes with
 * writtenBytes, read it back with readBack and compare the result with settingDifference or
 * itemDifference. Damage tests patch words of smallSetting()'s bytes at the SmallOffset positions,
 * or flip bits in and truncate a golden file, and hand each result to soundOutcome. Limit tests
 * pair LayoutLimits::storeProblem, the writer's check, with the reader's refusal sentence, so both
 * sides must agree on each layout.
 */
#include "layouts/boundedread.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutlimits.h"
#include "layouts/layoutpictures.h"
#include "layouts/sectionmarkup.h"

#include "heavylayouts.h"
#include "hostilepicture.h"
#include "layoutfixtures.h"
#include "layouttestutil.h"
#include "quieterrors.h"
#include "testenvironment.h"

#include <QBuffer>
#include <QDataStream>
#include <QRandomGenerator>
#include <QtEndian>

#include <QtTest>

using namespace LayoutTest;

// Registers reportSetting with the meta-type system so it can be a QTest data column, as
// goldenFiles_data uses it.
Q_DECLARE_METATYPE(reportSetting)

namespace {

// Set LUMARO_UPDATE_GOLDEN=1 to rewrite the golden files after a deliberate
// format change; check the new bytes by hand before committing them.
bool updateGolden()
{
    // Only the value 1 turns rewriting on; unset, 0 or any other number leaves the golden files as
    // they are.
    return qEnvironmentVariableIntValue("LUMARO_UPDATE_GOLDEN") == 1;
}

QString golden(const QString &name)
{
    // Golden files live under layouts/ in the test data directory, e.g. golden("custom.zqnr")
    // names layouts/custom.zqnr there.
    return TestEnvironment::dataPath(QStringLiteral("layouts/") + name);
}

QByteArray writtenBytes(const reportSetting &setting)
{
    // An empty result stands for the writer's refusal, so callers test isEmpty() instead of a
    // separate flag.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeReportSetting(&buffer, setting))
        return QByteArray();
    return bytes;
}

bool readBack(const QByteArray &bytes, reportSetting *setting, bool decodePictures = true)
{
    // setData gives the buffer its own copy of bytes, so callers may pass a temporary.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No reason string is asked for; decodePictures false leaves pictures pending for
    // LayoutPictures::decode, as pictureLimit checks.
    return readReportSetting(&buffer, setting, nullptr, decodePictures);
}

// One item with one entry in each list and the title "T", as in the small
// file of the damage tests.
repItem smallItem()
{
    // Each per-entry list holds exactly one entry, so the three lists have the same length; the
    // text is a null QString, which smallItemHex stores as the null-string length word.
    repItem item;
    item.type = 3;
    item.texts = QStringList {QString()};
    item.images = QList<QImage> {QImage()};
    item.useStdText = QList<bool> {true};
    item.title = QStringLiteral("T");
    return item;
}

// The bytes of smallItem(), checked field by field against the format.
const char smallItemHex[]
    = "00000003" // type
      "ffffffff" // name: null string
      "00000000" // kind
      // header font: family "Arial", point size -1.0 (a pixel font), pixel size 18,
      // style hint 5 (any), strategy 1, 0, weight 75, bits 0x10 (kerning),
      // stretch 0, extended bits 1 (ignore pitch), letter and word spacing 0
      "0000000a 0041 0072 0069 0061 006c"
      "bff0000000000000"
      "00000012"
      "0501004b10"
      "0000"
      "01"
      "0000000000000000"
      // content font: the same with pixel size 16 and weight 50
      "0000000a 0041 0072 0069 0061 006c"
      "bff0000000000000"
      "00000010"
      "0501003210"
      "0000"
      "01"
      "0000000000000000"
      "01ffff0000000000000000" // header colour: spec RGB, alpha, red, green, blue, pad
      "01ffff0000000000000000" // content colour
      "01" // default style
      "00000001ffffffff" // texts: one null string
      "0000000100000000" // images: one null image
      "0000000101" // standard-text flags: one true
      "000000020054" // title "T"
      "00000000"; // options: none

// The spaces only group the hex tables by field and are dropped before decoding.
QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// The damage tests' file: kind 0 holds smallItem(), flags {"UPDATE1": "TRUE"}.
reportSetting smallSetting()
{
    // items is indexed by section kind; appending to RKNumerology gives that kind the single item
    // whose count word sits at KindZeroCount.
    reportSetting setting;
    setting.items[RKNumerology].append(smallItem());
    setting.flags.insert(QStringLiteral("UPDATE1"), QStringLiteral("TRUE"));
    return setting;
}

// A shared layout made to put markup into every report: its titles, its
// custom text and, in the file, its font families (written here as Arial)
// hold markup.
const QString hostileFamily = QStringLiteral(
    "Arial;\"><iframe src=\"file:///tmp/secret.txt\"></iframe><script>alert(1)</script>"
    "<img src=x onerror=alert(2)><b title=\"");

reportSetting hostileSetting(const QString &family, const QString &text)
{
    // heading starts from smallItem(), so custom and pet, copied from it, carry the same fonts and
    // the family given here; hostileFile later swaps that family for hostileFamily in the bytes.
    repItem heading = smallItem();
    heading.type = 0;
    heading.defaultStyle = false;
    heading.headerFont.setFamily(family);
    heading.contentFont.setFamily(family);
    heading.title = QStringLiteral("Life path <frame> notes");
    // custom turns its standard text off, so its single text is the one the reader filters;
    // heading keeps smallItem()'s null text with the flag on.
    repItem custom = heading;
    custom.type = 35;
    custom.title = QStringLiteral("Love & <Base> numbers");
    custom.texts = QStringList {text};
    custom.useStdText = QList<bool> {false};
    repItem pet = heading;
    // pet goes into the RKPet list so the file holds items of two kinds; the RKNumerology list is
    // replaced, dropping smallSetting()'s own item.
    pet.kind = RKPet;
    pet.title = QStringLiteral("<script>alert(10)</script> & pets");
    reportSetting setting = smallSetting();
    setting.items[RKNumerology] = {heading, custom};
    setting.items[RKPet] << pet;
    // A second flag joins smallSetting()'s UPDATE1, so the flags map holds two entries.
    setting.flags.insert(QStringLiteral("UPDATE2"), QStringLiteral("TRUE"));
    return setting;
}

// A string as the file holds it.
QByteArray stringBytes(const QString &text)
{
    QByteArray bytes;
    // Uses the file's stream version so the bytes equal those the writer emits for the same
    // string, which lets hostileFile find every stored family by plain byte replacement.
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(LayoutStreamVersion);
    stream << text;
    return bytes;
}

// Offsets of the counts and lengths in the bytes of smallSetting().
enum SmallOffset {
    // Byte offsets in writtenBytes(smallSetting()); hugeCounts and colorSpecs first check the
    // value found there, so a format change fails on that check instead of patching the wrong
    // byte. KindZeroCount, 8, follows the four-byte magic and four-byte version, as headerAndFlags
    // shows, and FlagsCount sits four bytes after KindFourCount. The two colour offsets point at
    // single spec bytes, not words.
    KindZeroCount = 8,
    NameLength = 16,
    FamilyLength = 24,
    HeaderColorSpec = 108,
    ContentColorSpec = 119,
    TextCount = 131,
    ImageCount = 139,
    FlagCount = 147,
    TitleLength = 152,
    OptionCount = 158,
    KindOneCount = 162,
    KindFourCount = 174,
    FlagsCount = 178,
};

quint32 wordAt(const QByteArray &bytes, int offset)
{
    // Reads four bytes at offset as a big-endian word, the byte order QDataStream uses by default;
    // offset must leave four bytes in bytes.
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

void setWordAt(QByteArray *bytes, int offset, quint32 value)
{
    // Writes value big-endian over the four bytes at offset; the size of bytes stays the same.
    qToBigEndian(value, bytes->data() + offset);
}

// The bytes the flags map takes at the end of a file.
int flagsSize(const QMap<QString, QString> &flags)
{
    // Writing the map alone gives its length, which olderAndNewerFiles chops off and
    // truncatedFiles uses to find where the map starts, the flags being the last thing in a file.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(LayoutStreamVersion);
    stream << flags;
    return bytes.size();
}

// What the reader may make of damaged bytes: a refusal that leaves the
// caller's layout as it was, or a layout the writer stores again, within
// every limit of a file.
bool soundOutcome(const QByteArray &bytes, bool *readable = nullptr)
{
    // read starts with a marker flag, so a caller's layout that differs from the default one is
    // what a refusal must leave alone.
    reportSetting read;
    read.flags.insert(QStringLiteral("kept"), QStringLiteral("1"));
    const QByteArray before = writtenBytes(read);
    const bool taken = readBack(bytes, &read);
    if (readable)
        *readable = taken;
    // Taken: the writer must store the layout again, an empty result meaning it refused. Refused:
    // read must write exactly the bytes captured before reading, so any field the reader changed
    // before failing shows up here.
    return taken ? !writtenBytes(read).isEmpty() : writtenBytes(read) == before;
}

} // namespace

// QtTest runs the private slots in the order declared here, and each _data slot feeds the slot of
// the same name without the suffix.
class TestLayoutFile : public QObject
{
    Q_OBJECT

private slots:
    void itemBytes();
    void headerAndFlags();
    void goldenFiles_data();
    void goldenFiles();
    void goldenWithPicture();
    void fetchingMarkupDropped_data();
    void fetchingMarkupDropped();
    void fontFamilies_data();
    void fontFamilies();
    void hostileFile();
    void olderAndNewerFiles_data();
    void olderAndNewerFiles();
    void listsHoldWhatTheFileHolds();
    void setsTheStreamVersion();
    void truncatedFiles();
    void hugeCounts_data();
    void hugeCounts();
    void colorSpecs_data();
    void colorSpecs();
    void pictureLimit_data();
    void pictureLimit();
    void markupLimit_data();
    void markupLimit();
    void heavyLayouts_data();
    void heavyLayouts();
    void boundedLayouts_data();
    void boundedLayouts();
    void layoutSizes_data();
    void layoutSizes();
    void largeTitleAndPageBreaksKept();
    void bitFlips();
    void randomDamage();
};

// Writes smallItem() and compares every byte with smallItemHex, then reads the same buffer back
// and requires no field difference.
void TestLayoutFile::itemBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(LayoutStreamVersion);
    writeRepItem(out, smallItem());
    // Comparing the hex forms makes a mismatch print both byte sequences readably.
    QCOMPARE(bytes.toHex(), hexBytes(smallItemHex).toHex());

    // Closing and reopening read-only rewinds the buffer to the start of the bytes just written.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(LayoutStreamVersion);
    repItem item;
    // The reader is told version 2, the version whose items carry options, as olderAndNewerFiles
    // relies on.
    QVERIFY(readRepItem(in, &item, 2));
    const QString diff = itemDifference(item, smallItem());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestLayoutFile::headerAndFlags()
{
    reportSetting setting;
    setting.flags.insert(QStringLiteral("UPDATE1"), QStringLiteral("TRUE"));
    setting.flags.insert(QStringLiteral("UPDATE2"), QStringLiteral("FALSE"));
    // An empty setting gives the magic, version 2, five zero item counts and the flags map; each
    // string is its length in bytes then UTF-16 code units, e.g. 0000000e is 14 bytes for the
    // seven characters of UPDATE2.
    const QByteArray expected = hexBytes("4c4e5250" // "LNRP"
                                         "00000002" // version
                                         "00000000 00000000 00000000 00000000 00000000"
                                         "00000002" // flags: greatest key first
                                         "0000000e 0055 0050 0044 0041 0054 0045 0032"
                                         "0000000a 0046 0041 004c 0053 0045"
                                         "0000000e 0055 0050 0044 0041 0054 0045 0031"
                                         "00000008 0054 0052 0055 0045");
    // The empty setting with two flags must write exactly these bytes.
    QCOMPARE(writtenBytes(setting).toHex(), expected.toHex());

    reportSetting read;
    // Read back, the bytes give the same map, whatever order the writer used.
    QVERIFY(readBack(expected, &read));
    QCOMPARE(read.flags, setting.flags);
}

void TestLayoutFile::goldenFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<reportSetting>("setting");

    reportSetting defaults;
    // initialDefSetting fills in the default layout, whose bytes the golden file pins.
    initialDefSetting(&defaults);
    QTest::newRow("default layout") << "default.zqnr" << defaults;
    QTest::newRow("custom") << "custom.zqnr" << LayoutFixture::customSetting(false);
}

void TestLayoutFile::goldenFiles()
{
    QFETCH(QString, file);
    QFETCH(reportSetting, setting);

    const QByteArray bytes = writtenBytes(setting);
    QVERIFY(!bytes.isEmpty());
    // With LUMARO_UPDATE_GOLDEN=1 the golden file is overwritten first, so the comparison below
    // then passes by construction.
    if (updateGolden())
        QVERIFY(writeBytes(golden(file), bytes));
    const QByteArray stored = readBytes(golden(file));
    QVERIFY2(!stored.isEmpty(), qPrintable(golden(file)));
    // Sizes are compared first so a length change reports both sizes rather than a bare mismatch.
    QCOMPARE(bytes.size(), stored.size());
    QVERIFY2(bytes == stored, "the written bytes differ from the golden file");

    reportSetting read;
    QVERIFY(readBack(stored, &read));
    // The reader filters texts, so the expectation is the setting with its texts run through the
    // same filter.
    const QString diff = settingDifference(read, withFilteredTexts(setting));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestLayoutFile::goldenWithPicture()
{
    // The picture is stored as PNG, whose compressed bytes depend on the
    // library version, so this golden file is only read, never compared.
    const reportSetting setting = LayoutFixture::customSetting(true);
    // Rewritten only on request, as in goldenFiles; there is no byte comparison here.
    if (updateGolden())
        QVERIFY(writeBytes(golden(QStringLiteral("custom-picture.zqnr")), writtenBytes(setting)));

    reportSetting read;
    QVERIFY(readBack(readBytes(golden(QStringLiteral("custom-picture.zqnr"))), &read));
    QString diff = settingDifference(read, withFilteredTexts(setting));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Pixel (4, 2) checks that a half-transparent blue comes through PNG storage exactly, alpha
    // included.
    QCOMPARE(read.items[RKNumerology].first().images.first().pixel(4, 2), qRgba(0, 0, 255, 128));

    reportSetting again;
    // Writing the read layout and reading it again must give the same setting, so nothing is lost
    // on a second save.
    QVERIFY(readBack(writtenBytes(read), &again));
    diff = settingDifference(again, withFilteredTexts(setting));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestLayoutFile::fetchingMarkupDropped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The first row passes unchanged, showing the filter keeps ordinary formatting and links.
    QTest::newRow("a fragment") << "<b>Seven</b> <a href=\"https://example.org/\">is</a>"
                                << "<b>Seven</b> <a href=\"https://example.org/\">is</a>";
    QTest::newRow("scripts and loading style blocks, also unclosed")
        << "<iframe/title=\"a>b\" src=x></IFRAME >a<style>p { background: url(x.png) }</style>"
           "<style>@import 'x.css';</style><SCRIPT>document.write('<iframe>')"
        << "a";
    QTest::newRow("a removal joins no new tag")
        << "<<iframe></iframe>iframe src=\"file:///x\"><ifr<embed>ame src=x>"
        << "&lt;iframe src=&quot;file:///x&quot;&gt;ame src=x&gt;";
    QTest::newRow("markup inside a tag, a name beginning with '='")
        << "<a title=\"<iframe src=x>\" href onclick=1 =javascript:x>7</a><scr<p>ipt>"
        << "<a>7</a>ipt&gt;";
}

// A shared layout's texts come without markup that embeds, fetches or runs
// script, and read the same once written again; titles are plain text and
// come back as typed.
void TestLayoutFile::fetchingMarkupDropped()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The same string goes into a text and the title, showing that only texts are filtered.
    reportSetting setting = smallSetting();
    setting.items[RKNumerology][0].texts = QStringList {text};
    setting.items[RKNumerology][0].title = text;
    reportSetting read;
    QVERIFY(readBack(writtenBytes(setting), &read));
    QCOMPARE(read.items[RKNumerology][0].texts, QStringList {expected});
    QCOMPARE(read.items[RKNumerology][0].title, text);
    // A second round trip keeps the filtered text as it was, so filtering the filter's own output
    // changes nothing.
    reportSetting again;
    QVERIFY(readBack(writtenBytes(read), &again));
    QCOMPARE(again.items[RKNumerology][0].texts, QStringList {expected});
    QCOMPARE(again.items[RKNumerology][0].title, text);
}

void TestLayoutFile::fontFamilies_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("kept");

    // Real names: blanks, digits, punctuation, letters and marks of any script.
    const QString names = QStringLiteral("Arial|DejaVu Sans Mono|Helvetica [Cronyx]|M+ 1p|Bodoni* "
                                         "06|Black & White|\u5fae\u8f6f\u96c5\u9ed1|\u092e\u0902"
                                         "\u0917\u0932|\U0001d509raktur");
    // Each accepted name becomes a row named by itself, so a failure shows which name broke.
    for (const QString &name : names.split(QLatin1Char('|')))
        QTest::newRow(qPrintable(name)) << name << true;
    // Refused names carry quotes, angle brackets, braces, a backslash, a semicolon, a line break,
    // a tab, a zero-width space or a line separator.
    const QString refused = QStringLiteral("Arial;|a'b|a\"b|a`b|a<b|a>b|a{b}|a\\b|Arial\n|a\tb|"
                                           "Ari\u200bal|Ari\u2028al");
    for (const QString &name : refused.split(QLatin1Char('|')))
        QTest::newRow(qPrintable(name)) << name << false;
    QTest::newRow("markup") << hostileFamily << false;
    // A lone high surrogate is not a whole character and is refused as well.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << false;
}

// A family that no font has is stored as none, the report's own font.
void TestLayoutFile::fontFamilies()
{
    QFETCH(QString, family);
    QFETCH(bool, kept);

    // The limits check and the reader agree: a name isFontFamilyName refuses is read back as an
    // empty family.
    QCOMPARE(LayoutLimits::isFontFamilyName(family), kept);
    reportSetting setting = smallSetting();
    setting.items[RKNumerology][0].headerFont.setFamily(family);
    reportSetting read;
    QVERIFY(readBack(writtenBytes(setting), &read));
    QCOMPARE(read.items[RKNumerology][0].headerFont.family(), kept ? family : QString());
    // Only the header font was changed, so the content font keeps smallItem()'s family, showing
    // the refusal touches that one font alone.
    QCOMPARE(read.items[RKNumerology][0].contentFont.family(), QStringLiteral("Arial"));
}

// What another program could have written: the reader refuses the families,
// keeps the titles as they are and filters the text; saved again, the layout
// loads back as it was read.
void TestLayoutFile::hostileFile()
{
    // Written with a plain family so the writer stores it; the markup family is put in afterwards
    // at byte level.
    QByteArray bytes = writtenBytes(hostileSetting(
        QStringLiteral("Arial"),
        QStringLiteral("<html><body><!-- md --><br><p>Seven <img src=x onerror=alert(3)><a "
                       "href=\"jav&#x61;script:alert(4)\" onmouseover='alert(5)'>link</a><script>"
                       "alert(6)</script><iframe src=\"file:///tmp/secret.txt\"></iframe><svg/"
                       "onload=alert(7)><scr<p>ipt>alert(8)</script><<p>iframe src=x><ponmouseover="
                       "alert(9)>end</p></body></html>")));
    // Replaces every stored copy of the plain family, in both fonts of each of the three items,
    // with hostileFamily.
    bytes.replace(stringBytes(QStringLiteral("Arial")), stringBytes(hostileFamily));
    if (updateGolden())
        QVERIFY(writeBytes(golden(QStringLiteral("hostile.zqnr")), bytes));
    // The result is pinned as a golden file so the reader is tested on fixed bytes.
    QVERIFY(readBytes(golden(QStringLiteral("hostile.zqnr"))) == bytes);

    // The same as the editor's document of what a browser would show.
    const reportSetting expected
        = hostileSetting(QString(),
                         SectionMarkup::filtered(QStringLiteral(
                             "<body><p>Seven <a>link</a></p><p>iframe src=x&gt;end</p></body>")));
    // expected holds empty families and the filtered text, while the titles stay as hostileSetting
    // wrote them.
    reportSetting read;
    QVERIFY(readBack(bytes, &read));
    QString diff = settingDifference(read, expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    reportSetting again;
    // Saved and read again, the layout does not change, so the filtered result is stable.
    QVERIFY(readBack(writtenBytes(read), &again));
    diff = settingDifference(again, expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestLayoutFile::olderAndNewerFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("withFlags");

    const reportSetting setting = LayoutFixture::customSetting(false);
    // oldFormatFile builds version 1 bytes for the setting, with or without the trailing flags
    // map.
    const QByteArray version1 = LayoutFixture::oldFormatFile(setting, 1, true);
    const QByteArray noFlags = LayoutFixture::oldFormatFile(setting, 1, false);
    if (updateGolden()) {
        writeBytes(golden(QStringLiteral("version1.zqnr")), version1);
        writeBytes(golden(QStringLiteral("version1-noflags.zqnr")), noFlags);
    }
    // Version 0 is the version 1 golden file with its version word, the second word, set to 0.
    QByteArray version0 = readBytes(golden(QStringLiteral("version1.zqnr")));
    setWordAt(&version0, 4, 0);
    QByteArray version3 = writtenBytes(setting);
    // A current file claiming version 3, newer than the reader knows, which it refuses.
    setWordAt(&version3, 4, 3);
    QByteArray otherMagic = writtenBytes(setting);
    // Changing the fourth byte of the magic makes the bytes another kind of file.
    otherMagic[3] = 'Q';
    QByteArray version2NoFlags = writtenBytes(setting);
    // Chopping the flags map leaves a whole version 2 file without flags, which is still readable.
    version2NoFlags.chop(flagsSize(setting.flags));

    QTest::newRow("version 1") << readBytes(golden(QStringLiteral("version1.zqnr"))) << true
                               << true;
    QTest::newRow("version 1 without flags")
        << readBytes(golden(QStringLiteral("version1-noflags.zqnr"))) << true << false;
    QTest::newRow("version 0") << version0 << true << true;
    QTest::newRow("version 2 without flags") << version2NoFlags << true << false;
    QTest::newRow("version 3") << version3 << false << false;
    QTest::newRow("other magic") << otherMagic << false << false;
    QTest::newRow("empty file") << QByteArray() << false << false;
    QTest::newRow("magic only") << hexBytes("4c4e5250") << false << false;
}

void TestLayoutFile::olderAndNewerFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(bool, withFlags);

    // A readable row must have bytes, so a missing golden file cannot pass as an empty one.
    QVERIFY(!bytes.isEmpty() || !readable);
    reportSetting read;
    QCOMPARE(readBack(bytes, &read), readable);
    if (!readable)
        return;

    // Old files have no item options; everything else is as written.
    reportSetting expected = LayoutFixture::customSetting(false);
    // The version word picks the expectation: before version 2, the first item's options are
    // absent.
    if (wordAt(bytes, 4) < 2)
        expected.items[RKNumerology].first().options.clear();
    if (!withFlags)
        expected.flags.clear();
    const QString diff = settingDifference(read, withFilteredTexts(expected));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // Written back, it is a version 2 file.
    const QByteArray rewritten = writtenBytes(read);
    // Whatever version was read, the writer writes version 2.
    QCOMPARE(wordAt(rewritten, 4), 2u);
}

void TestLayoutFile::listsHoldWhatTheFileHolds()
{
    const reportSetting custom = LayoutFixture::customSetting(false);
    reportSetting read;
    QVERIFY(readBack(readBytes(golden(QStringLiteral("custom.zqnr"))), &read));
    // Lists have the lengths the file gives: three texts with the middle one null, 256 in the
    // love-compatibility item and none at all in the celebrities item.
    QCOMPARE(read.items[RKNumerology].first().texts.size(), 3);
    QCOMPARE(read.items[RKNumerology].first().useStdText, (QList<bool> {false, true, false}));
    QVERIFY(read.items[RKNumerology].first().texts.at(1).isNull());
    QCOMPARE(read.items[RKLoveCompatibility].first().texts.size(), 256);
    QCOMPARE(read.items[RKCelebrities].first().texts.size(), 0);
    QCOMPARE(read.items[RKCelebrities].first().images.size(), 0);
    QCOMPARE(read.items[RKCelebrities].first().useStdText.size(), 0);

    // loadSet appends to what the list holds.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    saveSet(&out, &custom.items[RKNumerology]);
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    // list starts with the one item of custom's celebrities list, so a load that cleared it would
    // leave one item, not two.
    QList<repItem> list = custom.items[RKCelebrities];
    QVERIFY(loadSet(&in, &list, 2));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(1).title, QStringLiteral("My Planes"));
}

void TestLayoutFile::setsTheStreamVersion()
{
    // A stream of another version writes and reads the same bytes.
    const reportSetting custom = LayoutFixture::customSetting(false);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    // The stream is set to another version on purpose; saveSet must switch it to version 12 and
    // leave it there.
    out.setVersion(QDataStream::Qt_5_15);
    saveSet(&out, &custom.items[RKNumerology]);
    QCOMPARE(out.version(), 12);

    const QByteArray file = readBytes(golden(QStringLiteral("custom.zqnr")));
    // After the 8 bytes of magic and version, the golden file must begin with exactly these bytes.
    QCOMPARE(bytes.toHex(), file.mid(8, bytes.size()).toHex());

    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_5_15);
    QList<repItem> list;
    // Read with the same stream setting, the header font comes back equal.
    QVERIFY(loadSet(&in, &list, 2));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().headerFont, custom.items[RKNumerology].first().headerFont);
}

void TestLayoutFile::truncatedFiles()
{
    const QByteArray bytes = readBytes(golden(QStringLiteral("custom-picture.zqnr")));
    QVERIFY(!bytes.isEmpty());
    reportSetting full;
    QVERIFY(readBack(bytes, &full));
    // The flags map is last, so flagsStart is where a file without flags would end.
    const int flagsStart = bytes.size() - flagsSize(full.flags);

    QList<int> accepted;
    {
        QuietErrors quiet;
        // Every proper prefix, from zero bytes to one short of the whole file, is read and must
        // give a sound outcome.
        for (int length = 0; length < bytes.size(); ++length) {
            bool readable = false;
            // The length is the failure message, naming the prefix that broke.
            QVERIFY2(soundOutcome(bytes.left(length), &readable), QByteArray::number(length));
            if (readable)
                accepted.append(length);
        }
    }
    // The only shorter file that is whole is the one without the flags map.
    QCOMPARE(accepted, QList<int> {flagsStart});
}

void TestLayoutFile::hugeCounts_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("expectedWord");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<bool>("decided"); // false: read or refused, the outcome is sound

    // Each field carries its offset, the word writtenBytes(smallSetting()) holds there and whether
    // it is a string length.
    const struct
    {
        const char *name;
        int offset;
        quint32 word;
        bool string;
    } fields[] = {
        {"item count", KindZeroCount, 1, false},
        {"name length", NameLength, 0xffffffff, true},
        {"font family length", FamilyLength, 10, true},
        {"text count", TextCount, 1, false},
        {"image count", ImageCount, 1, false},
        {"flag count", FlagCount, 1, false},
        {"title length", TitleLength, 2, true},
        {"option count", OptionCount, 0, false},
        {"kind 1 count", KindOneCount, 0, false},
        {"kind 4 count", KindFourCount, 0, false},
        {"flags count", FlagsCount, 1, false},
    };
    // Values near 4 GiB, near 2 GiB and merely large probe overflowing sizes and huge allocations;
    // 11 fields times 5 values give 55 rows.
    const quint32 values[] = {0xffffffff, 0xfffffffe, 0x7fffffff, 0x10000000, 0x1000};
    for (const auto &field : fields) {
        for (quint32 value : values) {
            // 0xffffffff is the length of a null string: the file then reads on
            // from the wrong place, which may or may not make sense of it.
            const bool decided = !(field.string && value == 0xffffffff);
            // Row names join the field and the value in hex, e.g. "title length 7fffffff".
            QTest::addRow("%s %08x", field.name, value)
                << field.offset << field.word << value << decided;
        }
    }
}

void TestLayoutFile::hugeCounts()
{
    QFETCH(int, offset);
    QFETCH(quint32, expectedWord);
    QFETCH(quint32, value);
    QFETCH(bool, decided);

    QByteArray bytes = writtenBytes(smallSetting());
    // The offset must still hold the expected word before it is patched.
    QCOMPARE(wordAt(bytes, offset), expectedWord);
    setWordAt(&bytes, offset, value);

    bool readable = false;
    QVERIFY(soundOutcome(bytes, &readable));
    // Decided rows must be refused: a file of smallSetting()'s size holds nowhere near that many
    // entries or bytes.
    if (decided)
        QVERIFY(!readable);
}

void TestLayoutFile::colorSpecs_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("spec"); // the stored byte, signed
    QTest::addColumn<bool>("readable");

    const struct
    {
        const char *name;
        int offset;
    } fields[] = {{"header", HeaderColorSpec}, {"content", ContentColorSpec}};
    for (const auto &field : fields) {
        // Specs 0, 2 and 5 are QColor::Invalid, QColor::Hsv and QColor::ExtendedRgb, which the
        // reader takes; 6 and above and negative bytes are none of QColor's specs.
        QTest::addRow("%s invalid", field.name) << field.offset << 0 << true;
        QTest::addRow("%s hsv", field.name) << field.offset << 2 << true;
        QTest::addRow("%s extended rgb", field.name) << field.offset << 5 << true;
        QTest::addRow("%s 6", field.name) << field.offset << 6 << false;
        QTest::addRow("%s 127", field.name) << field.offset << 127 << false;
        QTest::addRow("%s -1", field.name) << field.offset << -1 << false;
        QTest::addRow("%s -128", field.name) << field.offset << -128 << false;
    }
}

void TestLayoutFile::colorSpecs()
{
    QFETCH(int, offset);
    QFETCH(int, spec);
    QFETCH(bool, readable);

    QByteArray bytes = writtenBytes(smallSetting());
    // The byte must be QColor::Rgb, 1, before patching, so the offset still points at a spec.
    QCOMPARE(int(bytes.at(offset)), int(QColor::Rgb));
    // char(spec) stores a negative value as its two's complement byte, e.g. -1 as 0xff, and
    // bytes.at reads it back signed.
    bytes[offset] = char(spec);
    reportSetting read;
    QCOMPARE(readBack(bytes, &read), readable);
    if (readable) {
        const repItem &item = read.items[RKNumerology].first();
        const QColor &color = offset == HeaderColorSpec ? item.headerColor : item.contentColor;
        // A spec that is taken is kept as stored rather than converted to RGB.
        QCOMPARE(int(color.spec()), spec);
    }
}

void TestLayoutFile::bitFlips()
{
    const QByteArray bytes = readBytes(golden(QStringLiteral("custom-picture.zqnr")));
    QVERIFY(!bytes.isEmpty());

    QuietErrors quiet;
    int readable = 0;
    for (int bit = 0; bit < bytes.size() * 8; ++bit) {
        QByteArray damaged = bytes;
        // bit / 8 picks the byte and bit % 8 the bit within it, e.g. bit 13 flips bit 5 of byte 1.
        damaged[bit / 8] = char(damaged.at(bit / 8) ^ (1 << (bit % 8)));
        bool taken = false;
        QVERIFY2(soundOutcome(damaged, &taken), QByteArray::number(bit));
        // Counts the flips that still read, for the check that some flips are refused.
        readable += taken;
    }
    // Flips in the magic, the version and the counts make a file unreadable.
    QVERIFY(readable < bytes.size() * 8);
}

void TestLayoutFile::randomDamage()
{
    const QByteArray bytes = readBytes(golden(QStringLiteral("custom-picture.zqnr")));
    QVERIFY(!bytes.isEmpty());
    // A fixed seed makes the rounds the same on every run, so a failing round number can be
    // replayed.
    QRandomGenerator random(20261209);

    QuietErrors quiet;
    // Each round damages a fresh copy of the same golden bytes.
    for (int round = 0; round < 3000; ++round)
        QVERIFY2(soundOutcome(randomlyDamaged(bytes, &random)), QByteArray::number(round));
}

void TestLayoutFile::pictureLimit_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("extraSide"); // one more picture, 0 none
    QTest::addColumn<bool>("fits");

    // Gray pictures: read back they take a byte a pixel.
    QTest::newRow("one full-size picture") << 4096 << 1 << 0 << false;
    // 460 x 460 gray pictures take 211,600 bytes each, 8,464,000 for 40; a single 1 x 1 picture
    // more must take the layout past the limit.
    QTest::newRow("40 Celebrities pictures") << 460 << 40 << 0 << true;
    QTest::newRow("and one pixel more") << 460 << 40 << 1 << false;
    QTest::newRow("200 of the other sections' pictures") << 126 << 200 << 0 << true;
}

// What the writer refuses to store is what the reader refuses to open.
void TestLayoutFile::pictureLimit()
{
    QFETCH(int, side);
    QFETCH(int, count);
    QFETCH(int, extraSide);
    QFETCH(bool, fits);

    QImage picture(side, side, QImage::Format_Grayscale8);
    picture.fill(90);
    reportSetting setting;
    addItemSet(&setting.items[RKNumerology], RKNumerology, 1, QString());
    addItemSet(&setting.items[RKCelebrities], RKCelebrities, 1, QString());
    QList<QImage> *sections[]
        = {&setting.items[RKNumerology][0].images, &setting.items[RKCelebrities][0].images};
    // Pictures alternate between the two sections: i % 2 picks the section and i / 2 the entry, so
    // 40 pictures fill entries 0 to 19 of each.
    for (int i = 0; i < count; ++i)
        (*sections[i % 2])[i / 2] = picture;
    // The extra picture goes into a new RKPet item, so the limit counts across all kinds.
    if (extraSide) {
        QImage extra(extraSide, extraSide, QImage::Format_Grayscale8);
        extra.fill(0);
        setting.items[RKPet] << repItem();
        setting.items[RKPet].last().images = {extra};
    }
    // The writer's check and the reader must agree on each row.
    QCOMPARE(LayoutLimits::storeProblem(setting).isEmpty(), fits);

    reportSetting read;
    const QByteArray bytes = writtenBytes(setting);
    QCOMPARE(readBack(bytes, &read), fits);
    // Read with its pictures put off, a file is taken or refused the same,
    // counts the same, saves back to the same bytes and decodes to the same.
    reportSetting deferred;
    // Putting pictures off must not change whether the file is taken.
    QCOMPARE(readBack(bytes, &deferred, false), fits);
    if (!fits) {
        // The const_cast only hands QBuffer its pointer; it is opened read-only.
        QBuffer buffer(const_cast<QByteArray *>(&bytes));
        QString why;
        QVERIFY(buffer.open(QIODevice::ReadOnly) && !readReportSetting(&buffer, &read, &why));
        // The sentence names the number of pictures, the extra one included.
        QCOMPARE(why, LayoutLimits::picturesRefusal(count + (extraSide ? 1 : 0)));
        return;
    }
    QCOMPARE(LayoutLimits::picturePixels(read), LayoutLimits::picturePixels(setting));
    // Put off, the pictures are pending and stay null, yet count the same pixels, pass the save's
    // check and write back identical bytes.
    QVERIFY(LayoutPictures::pending(deferred));
    QVERIFY(deferred.items[RKNumerology][0].images[0].isNull());
    QCOMPARE(LayoutLimits::picturePixels(deferred), LayoutLimits::picturePixels(setting));
    QVERIFY(LayoutLimits::storeProblem(deferred).isEmpty());
    QCOMPARE(writtenBytes(deferred), bytes);
    // Decoding clears the pending state and gives the same images as the eager read.
    LayoutPictures::decode(&deferred);
    QVERIFY(!LayoutPictures::pending(deferred));
    for (int kind : {int(RKNumerology), int(RKCelebrities)})
        QCOMPARE(deferred.items[kind][0].images, read.items[kind][0].images);
}

void TestLayoutFile::markupLimit_data()
{
    QTest::addColumn<int>("texts");
    QTest::addColumn<int>("tags");
    QTest::addColumn<bool>("fits");

    // A text's parse counts the square of its tags (these hold no
    // attributes) against the file's work.
    const int most = SectionMarkup::MaxTextTags;
    // perFile texts of 1000 tags each reach perFile x 1000 tags, the most a file takes for whole
    // thousands.
    const int perFile = int(SectionMarkup::MaxLayoutTags / 1000);
    QTest::newRow("a text at the limit") << 1 << most << true;
    QTest::newRow("a text beyond it") << 1 << most + 1 << false;
    QTest::newRow("a file at the limit") << perFile << 1000 << true;
    QTest::newRow("a file beyond it") << perFile + 1 << 1000 << false;
    // Twice perFile texts of 501 tags hold perFile x 1002 tags, past the file's count, while their
    // work, 2 x 501 squared = 502,002 per pair, stays under the 1,000,000 of one 1000-tag text.
    QTest::newRow("a file beyond its tags, not its work") << perFile * 2 << 501 << false;
    // 14188 and 14189 bracket the file's work for four texts, four times the square of the tags in
    // each.
    QTest::newRow("four texts at the file's work") << 4 << 14188 << true;
    QTest::newRow("four texts beyond it") << 4 << 14189 << false;
}

// The parser's work is bounded for each text and each file; the writer
// refuses what the reader would.
void TestLayoutFile::markupLimit()
{
    QFETCH(int, texts);
    QFETCH(int, tags);
    QFETCH(bool, fits);

    reportSetting setting = smallSetting();
    repItem &item = setting.items[RKNumerology][0];
    item.texts.clear();
    item.useStdText.clear();
    for (int i = 0; i < texts; ++i) {
        // "<br />" is one tag with no attributes, so repeated(tags) gives a text of exactly that
        // many tags.
        item.texts << QStringLiteral("<br />").repeated(tags);
        item.useStdText << false;
    }
    // The writer's check and the reader must agree, and a text that fits reads back unchanged.
    QCOMPARE(LayoutLimits::storeProblem(setting).isEmpty(), fits);
    reportSetting read;
    QCOMPARE(readBack(writtenBytes(setting), &read), fits);
    if (fits)
        QCOMPARE(read.items[RKNumerology][0].texts, item.texts);
}

namespace {

// count sections of types in turn, with text in their first entries.
QByteArray sectionsFile(int count, const QList<int> &types, int entries, const QString &text)
{
    // Entries 0 to entries - 1 get text with the standard text off; with entries 0 the item
    // carries no text.
    repItem item;
    for (int entry = 0; entry < entries; ++entry) {
        item.texts[entry] = text;
        item.useStdText[entry] = false;
    }
    QByteArray sections;
    QDataStream out(&sections, QIODevice::WriteOnly);
    out.setVersion(LayoutStreamVersion);
    // One item per type, so sections holds types.size() items.
    for (int type : types) {
        item.type = quint32(type);
        writeRepItem(out, item);
    }
    // An empty setting's bytes give the header, the other kinds' zero counts and the empty flags
    // map to splice around the items.
    const QByteArray empty = writtenBytes(reportSetting());
    QByteArray counted(4, '\0');
    qToBigEndian(quint32(count), counted.data());
    // The first 8 bytes are magic and version, the new word replaces the first kind's count at
    // bytes 8 to 11, and the rest of the empty file follows the items. The items repeat count /
    // types.size() times, e.g. 36 with 12 types gives 3 rounds of 12, so count must be a multiple
    // of types.size() for the word to match the items.
    return empty.left(8) + counted + sections.repeated(count / int(types.size())) + empty.mid(12);
}

} // namespace

void TestLayoutFile::boundedLayouts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal"); // empty: read, its readings within the limits
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    // A 40 x 40 PNG, made animated and placed as a data URL in a section text.
    QImage(40, 40, QImage::Format_RGB32).save(&pngBuffer, "PNG");
    // Two frames; boundedLayouts checks that the text read back keeps the picture without the acTL
    // chunk.
    const QString moving = QString::fromLatin1(HostilePicture::animated(png, 2).toBase64());
    const QString sections = LayoutLimits::sectionsRefusal();
    // 600 and more header sections are refused with the sections sentence; the 100-section row
    // passes that limit but not the reading's page limit.
    QTest::newRow("600 header sections") << sectionsFile(600, {0}, 0, QString()) << sections;
    QTest::newRow("2,500 header sections") << sectionsFile(2500, {0}, 0, QString()) << sections;
    QTest::newRow("60,000 header sections") << sectionsFile(60000, {0}, 0, QString()) << sections;
    QTest::newRow("100 header sections")
        << sectionsFile(100, {0}, 0, QString())
        << QStringLiteral("its reading \"Numerology\" can run to some 5440 pages, more than the "
                          "3050 a reading can hold.");
    QTest::newRow("an animated picture") << sectionsFile(
        1, {1}, 2,
        QStringLiteral("<p>Pictured <img src=\"data:image/png;base64,%1\"></p>").arg(moving))
                                         << QString();
    QTest::newRow("4,000 short lines in each of 12 months")
        << sectionsFile(1, {17}, 10, QStringLiteral("A short line.<br>").repeated(4000))
        << QString();
    // Whether the editor takes a key in them is the trial's to find.
    QTest::newRow("40 texts past the editor's estimate") << HeavyLayout::fileBytes(
        HeavyLayout::withTexts(QVector<QString>(40, HeavyLayout::pastEditor()).toList()))
                                                         << QString();
    QTest::newRow("36 sections of 2 pages for each number")
        << sectionsFile(36, {0, 1, 2, 3, 5, 7, 8, 10, 12, 16, 17, 19}, 12,
                        QStringLiteral("<p>%1</p>").arg(QString(550, 'x')).repeated(20))
        << QString();
}

// A layout's sections and readings are bounded when read; its pictures are still.
void TestLayoutFile::boundedLayouts()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    reportSetting read;
    QString problem;
    // false puts pictures off; the reason stays empty when the file is read and holds the row's
    // sentence when refused.
    QCOMPARE(readReportSetting(&buffer, &read, &problem, false), refusal.isEmpty());
    QCOMPARE(problem, refusal);
    if (!refusal.isEmpty())
        return;
    QVERIFY(LayoutLimits::widestReadingLength(read, RKNumerology)
            <= LayoutLimits::MaxReadingLength);
    // value() gives an empty item and text when a list is short, so the check runs on rows without
    // a second text.
    const QString text = read.items[RKNumerology].value(0).texts.value(1);
    // at is just past "base64,"; when the text holds none, indexOf gives -1 and at is 6, which the
    // at > 7 test rejects.
    const int at = text.indexOf(QLatin1String("base64,")) + 7;
    const QString data = text.mid(at, text.indexOf(QLatin1Char('"'), at) - at);
    // Texts without the picture pass; one with it must still carry data whose PNG bytes lack the
    // acTL chunk, the animation control chunk.
    QVERIFY(!text.contains(QLatin1String("Pictured "))
            || (at > 7 && !QByteArray::fromBase64(data.toLatin1()).contains("acTL")));
}

void TestLayoutFile::heavyLayouts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("problem"); // empty: read with every text as written

    const QString attributes
        = QStringLiteral("one of its texts holds a tag with more attributes than a layout file "
                         "can take.");
    const QString formatting
        = QStringLiteral("one of its texts holds more formatting than a layout file can take.");
    // Problems line up with HeavyLayout::cases() by position, and the size check fails if a case
    // is added without its problem.
    const QString problems[] = {attributes, attributes, formatting, formatting, QString()};
    const QVector<HeavyLayout::Case> cases = HeavyLayout::cases();
    QCOMPARE(cases.size(), int(std::size(problems)));
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << cases.at(i).texts << problems[i];
}

// Layouts that make the markup parser work hard are refused with the
// reader's reason, the one the save gives; a large layout of the editor's
// pages reads with every text as the editor stored it.
void TestLayoutFile::heavyLayouts()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, problem);

    const reportSetting setting = HeavyLayout::withTexts(texts);
    QCOMPARE(LayoutLimits::storeProblem(setting), problem);
    QBuffer buffer;
    buffer.setData(HeavyLayout::fileBytes(setting));
    buffer.open(QIODevice::ReadOnly);
    reportSetting read;
    // A name and a reason set beforehand show that a refusal leaves the caller's layout as it was
    // and a success leaves the reason untouched.
    read.name = QStringLiteral("caller's");
    QString why = QStringLiteral("unset");
    QCOMPARE(readReportSetting(&buffer, &read, &why), problem.isEmpty());
    if (!problem.isEmpty()) {
        QCOMPARE(why, problem);
        QCOMPARE(read.name, QStringLiteral("caller's"));
        QVERIFY(read.items[RKNumerology].isEmpty());
        return;
    }
    QCOMPARE(why, QStringLiteral("unset"));
    QStringList readTexts;
    for (const repItem &item : qAsConst(read.items[RKNumerology]))
        readTexts << item.texts.mid(0, texts.size() - readTexts.size());
    QCOMPARE(readTexts, texts);
}

namespace {

// The layouts the size tests build.
enum SizeShape {
    Numerologist,
    NumerologistAndPlainTexts,
    TitleAtLimit,
    TitleBeyond,
    FamilyBeyond,
    OptionBeyond,
    FlagBeyond,
    PlainTextBeyond,
    PlainTextPagesBeyond,
    NumerologistWithThreePages,
    ThirtyPageEssay,
};

reportSetting sizedLayout(int shape)
{
    // Built on first use and kept for every later row.
    static const reportSetting numerologist = HeavyLayout::numerologistLayout();
    reportSetting setting = smallSetting();
    repItem &item = setting.items[RKNumerology][0];
    // atLimit is MaxNameLength characters and beyond one more; titles, families, option values and
    // flag keys are held to the same length.
    const QString atLimit(LayoutLimits::MaxNameLength, QLatin1Char('n'));
    const QString beyond = atLimit + QLatin1Char('n');
    switch (shape) {
    case Numerologist:
        return numerologist;
    case NumerologistAndPlainTexts: {
        // Plain texts take the file past its length: the pages' own length
        // counted, the rest in texts without markup.
        setting = numerologist;
        BoundedRead::ReadBudget budget;
        QString filtered;
        for (const repItem &section : qAsConst(setting.items[RKNumerology])) {
            for (const QString &text : section.texts)
                SectionMarkup::filter(text, &filtered, &budget);
        }
        // What the numerologist's texts leave of the parsed length, plus one, is spread over plain
        // texts, so the file passes its length by a single character.
        qint64 left = budget.parsedLengthLeft + 1;
        repItem plain;
        plain.type = 36;
        for (int entry = 0; left > 0; ++entry) {
            // No text exceeds MaxTextLength, so only their sum is too long.
            const int length = int(qMin<qint64>(left, SectionMarkup::MaxTextLength));
            plain.texts[entry] = QString(length, QLatin1Char('p'));
            left -= length;
        }
        setting.items[RKPet] << plain;
        return setting;
    }
    case TitleAtLimit:
        item.title = atLimit;
        return setting;
    case TitleBeyond:
        item.title = beyond;
        return setting;
    case FamilyBeyond:
        item.contentFont.setFamily(beyond);
        return setting;
    case OptionBeyond:
        item.options.insert(QStringLiteral("hide-image"), beyond);
        return setting;
    case FlagBeyond:
        setting.flags.insert(beyond, QStringLiteral("TRUE"));
        return setting;
    case PlainTextBeyond:
        // One character over, which the save reports as 1 page.
        item.texts[0] = QString(SectionMarkup::MaxTextLength + 1, QLatin1Char('p'));
        return setting;
    case PlainTextPagesBeyond:
        // Two pages and one character over MaxTextLength, which the save reports as 3 pages.
        item.texts[0]
            = QString(SectionMarkup::MaxTextLength + 2 * SectionMarkup::StoredPageLength + 1,
                      QLatin1Char('p'));
        return setting;
    case ThirtyPageEssay:
        item.texts[0] = HeavyLayout::essay(30);
        return setting;
    case NumerologistWithThreePages:
        setting = numerologist;
        setting.items[RKNumerology][0].texts[1] = HeavyLayout::essay(3);
        return setting;
    }
    return setting;
}

} // namespace

void TestLayoutFile::layoutSizes_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("problem"); // the reader's; empty: read as written
    QTest::addColumn<QString>("saved"); // the save's

    // Reader and save give the same sentence for names and for the whole file's text length; for
    // one overlong text the save names the section instead.
    const QString names = LayoutLimits::nameRefusal();
    const QString texts = SectionMarkup::textsTooLong();
    QTest::newRow("a page for each number of each section")
        << int(Numerologist) << QString() << QString();
    QTest::newRow("and three pages for one number")
        << int(NumerologistWithThreePages) << QString() << QString();
    QTest::newRow("an essay of 30 pages in one text")
        << int(ThirtyPageEssay) << QString() << QString();
    QTest::newRow("and plain texts just past the file's length")
        << int(NumerologistAndPlainTexts) << texts << texts;
    QTest::newRow("a title of the longest length") << int(TitleAtLimit) << QString() << QString();
    QTest::newRow("a title beyond it") << int(TitleBeyond) << names << names;
    QTest::newRow("a font family beyond it") << int(FamilyBeyond) << names << names;
    QTest::newRow("an option beyond it") << int(OptionBeyond) << names << names;
    QTest::newRow("a flag beyond it") << int(FlagBeyond) << names << names;
    // The save names the section and the excess in the editor's pages.
    QTest::newRow("a text without markup beyond its length")
        << int(PlainTextBeyond) << SectionMarkup::textTooLong()
        << "the text of \"T\" is 1 page longer than a section text can be.";
    QTest::newRow("a text three pages beyond it")
        << int(PlainTextPagesBeyond) << SectionMarkup::textTooLong()
        << "the text of \"T\" is 3 pages longer than a section text can be.";
}

// A layout as large as a numerologist makes it reads and saves; one past
// the bounds of one file is refused, at read and at save, with the sentence
// that names what is too much.
void TestLayoutFile::layoutSizes()
{
    QFETCH(int, shape);
    QFETCH(QString, problem);
    QFETCH(QString, saved);

    const reportSetting setting = sizedLayout(shape);
    // storeProblem gives the save's sentence, empty when the layout fits.
    QCOMPARE(LayoutLimits::storeProblem(setting), saved);
    QBuffer buffer;
    buffer.setData(HeavyLayout::fileBytes(setting));
    buffer.open(QIODevice::ReadOnly);
    reportSetting read;
    QString why;
    QCOMPARE(readReportSetting(&buffer, &read, &why), problem.isEmpty());
    QCOMPARE(why, problem);
    // Read as written: the read layout writes the same bytes as the layout it came from.
    if (problem.isEmpty())
        QCOMPARE(writtenBytes(read), writtenBytes(setting));
}

// A title larger and more page breaks than a text once kept are saved and
// read back as the editor wrote them.
void TestLayoutFile::largeTitleAndPageBreaksKept()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat title;
    // The size includes EditorSizeOffset, which is also handed to storedCustomText; the stored
    // text then holds 96pt once, as checked below.
    title.setFontPointSize(96 + EditorSizeOffset);
    cursor.insertText(QStringLiteral("Seven"), title);
    // Pages 2 to 16 each begin with an always-before break, 15 breaks in all.
    for (int page = 2; page <= 16; ++page) {
        QTextBlockFormat block;
        block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(block, QTextCharFormat());
        cursor.insertText(QStringLiteral("Page %1").arg(page));
    }
    reportSetting setting = smallSetting();
    const QString stored = storedCustomText(document.toHtml("UTF-8"), EditorSizeOffset);
    setting.items[RKNumerology][0].texts[0] = stored;
    QVERIFY(LayoutLimits::storeProblem(setting).isEmpty());
    reportSetting read;
    QVERIFY(readBack(writtenBytes(setting), &read));
    // The stored text comes back unfiltered, character for character.
    QCOMPARE(read.items[RKNumerology][0].texts[0], stored);
    QCOMPARE(int(stored.count(QLatin1String("font-size:96pt;"))), 1);
    QCOMPARE(int(stored.count(QLatin1String("page-break-before:always;"))), 15);
}

// Supplies main with a QCoreApplication and runs every slot in order.
QTEST_GUILESS_MAIN(TestLayoutFile)
#include "tst_layoutfile.moc"
