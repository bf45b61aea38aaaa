/*
 * Checks the whole chart computation of CNumerology::calculate: life path and date numbers under
 * several settings, name numbers and their breakdown lines, karmic debts and lessons, planes, name
 * validation, transits, essence by age and the choice of report layout. A file-local hook replaces
 * CNumerology::s_criticalMessage so that messages are recorded instead of shown. init clears that
 * record and the global settings before each row. Most slots go through compute and then read
 * results back from public members such as m_results, m_nameLines and the transit strings.
 */
#include "engine/globsettings.h"
#include "engine/numerology.h"

#include <QtTest>

namespace {

// Keeps the title and text of the latest message sent through the hook and counts how many arrived
// since init.
struct Message
{
    QString title;
    QString text;
    int count = 0;
};

Message lastMessage;

void recordMessage(QWidget *, const QString &title, const QString &text)
{
    lastMessage.title = title;
    lastMessage.text = text;
    ++lastMessage.count;
}

// Every calculate call in this file gets this forecast date, and the forecast-year and
// personal-year checks depend on it.
const QDate forecastDate(2026, 3, 15);

// Computes only, as the live preview does.
bool compute(CNumerology &numerology, const QString &fullName, const QString &shortName,
             const QDate &birth, int vowMode = 0)
{
    // The arguments in order are: full and short name, their override vectors (empty here), the
    // Chaldean flag, birth and forecast dates, the report layouts with the chosen number, the
    // vowel mode and a final flag. With that flag true, the tests expect every number to be
    // computed but no report HTML and no name-check message.
    return numerology.calculate(fullName, shortName, QVector<int>(), QVector<int>(), false, birth,
                                forecastDate, nullptr, 0, vowMode, true);
}

void setSettings(const QString &bytes)
{
    // Character i of bytes sets m_GlobSettings[i]: '1' gives true, anything else false, so the
    // string needs at least GlobSettingsCount characters.
    for (int i = 0; i < GlobSettingsCount; ++i)
        m_GlobSettings[i] = bytes.at(i) == QLatin1Char('1');
}

} // namespace

class TestNumerology : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CNumerology::s_criticalMessage = recordMessage; }
    void init()
    {
        resetGlobSettings();
        lastMessage = Message();
    }

    void lifePath_data();
    void lifePath();
    void dateNumbers_data();
    void dateNumbers();
    void unsetLifePath();
    void nameBreakdown_data();
    void nameBreakdown();
    void nameNumbers();
    void karmicDebts_data();
    void karmicDebts();
    void lessonsAndPassion();
    void letterLines();
    void planes();
    void nameCheck_data();
    void nameCheck();
    void transits_data();
    void transits();
    void essence_data();
    void essence();
    void essenceByAge_data();
    void essenceByAge();
    void layoutChoice_data();
    void layoutChoice();
};

// text is the life path line in m_results[RLifePath]: a/b shows the reduced value a of the sum b,
// and each = adds one more reduction. As the rows show, byte 0 reduces day, month and year apart
// and adds them (29 gives 11, 12 gives 3, the year's 23 gives 5; 11 + 3 + 5 = 19, then 10, then
// 1). Byte 1 reduces the plain sum of day, month and year, and byte 2 the sum of all their digits.
void TestNumerology::lifePath_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("masterMode");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("lifePath");
    QTest::addColumn<QString>("text");

    QTest::newRow("default options")
        << "100110" << 0 << QDate(1985, 12, 29) << 1 << "11/11+3+5/23=19=1/10";
    // The plain sum of day, month and year, 2010, has digits summing to 3.
    QTest::newRow("only byte 1") << "010110" << 0 << QDate(1990, 5, 15) << 3 << "2010=3";
    QTest::newRow("no method byte falls back to 0")
        << "000110" << 0 << QDate(1985, 12, 29) << 1 << "11/11+3+5/23=19=1/10";
    QTest::newRow("master sum") << "100110" << 0 << QDate(1970, 1, 2) << 11 << "2+1+8/17=11";
    QTest::newRow("byte 0 wins over byte 1")
        << "110110" << 0 << QDate(1985, 11, 4) << 2 << "4+11+5/23=20=2";
    // 4 + 11 + 5 = 20 gives 2, but 13 + 11 + 1985 = 2009 gives the master 11.
    QTest::newRow("master of byte 1 replaces")
        << "110110" << 0 << QDate(1985, 11, 13) << 11 << "2009=11";
    // All digits: 2 + 9 + 1 + 2 + 1 + 9 + 8 + 5 = 37, then 10, then 1.
    QTest::newRow("only byte 2") << "001110" << 0 << QDate(1985, 12, 29) << 1 << "37=1/10";
    // Without byte 0 the plain sum comes before the sum of all digits.
    QTest::newRow("bytes 1 and 2") << "011110" << 0 << QDate(1985, 12, 29) << 1 << "2026=1/10";
    // 1 + 1 + 2 (1991) = 4, but 1 + 1 + 1 + 9 + 9 + 1 = 22.
    QTest::newRow("master of byte 2 replaces") << "101110" << 0 << QDate(1991, 1, 1) << 22 << "22";
    // 22 + 11 + 11 (2009) = 44.
    QTest::newRow("44 kept in mode 1")
        << "100110" << 1 << QDate(2009, 11, 22) << 44 << "22+11+11/11=44";
    QTest::newRow("44 reduced in mode 0")
        << "100110" << 0 << QDate(2009, 11, 22) << 8 << "22+11+11/11=44=8";

    // Near 9999 day + month + year has five digits, every one of which counts.
    const auto bothModes = [](const char *name, const char *settings, const QDate &birth,
                              int lifePath, const char *text) {
        // Adds each row once per master mode, so these sums are also checked to give the same
        // result in both modes.
        for (int mode : {0, 1})
            QTest::addRow("%s, mode %d", name, mode)
                << settings << mode << birth << lifePath << text;
    };
    // 30 + 12 + 9957 = 9999.
    bothModes("sum 9999", "010110", QDate(9957, 12, 30), 9, "9999=9/36");
    // 31 + 12 + 9957 = 10000; 4 + 3 + 3 (9957 gives 30) = 10; 3 + 1 + 1 + 2 + 30 = 37.
    const QDate past(9957, 12, 31);
    bothModes("sum 10000", "010110", past, 1, "10000=1");
    bothModes("sum 10000, bytes 0 and 1", "110110", past, 1, "4+3+3/30=10=1");
    bothModes("sum 10000, bytes 1 and 2", "011110", past, 1, "10000=1");
    // 31 + 8 + 9980 = 10019 gives 11, as 3 + 1 + 0 + 8 + 26 = 38 does; 4 + 8 + 8 = 20.
    const QDate master(9980, 8, 31);
    bothModes("sum 10019", "010110", master, 11, "10019=11");
    bothModes("sum 10019, bytes 0 and 1", "110110", master, 11, "10019=11");
    bothModes("sum 10019, only byte 0", "100110", master, 2, "4+8+8/26=20=2");
    bothModes("sum 10019, bytes 0 and 2", "101110", master, 11, "38=11");
    bothModes("sum 10019, all bytes", "111110", master, 11, "10019=11");
    // 31 + 12 + 9999 = 10042.
    bothModes("sum 10042", "010110", QDate(9999, 12, 31), 7, "10042=7");
}

// Besides the life path and its line, calculate must keep the birth date, the forecast date and
// the forecast year taken from it.
void TestNumerology::lifePath()
{
    QFETCH(QString, settings);
    QFETCH(int, masterMode);
    QFETCH(QDate, birth);
    QFETCH(int, lifePath);
    QFETCH(QString, text);

    setSettings(settings);
    CNumerology numerology;
    numerology.setMasterNumbersMode(masterMode);
    QVERIFY(compute(numerology, "ANN LEE", "ANN", birth));
    QCOMPARE(numerology.m_lifePath, lifePath);
    QCOMPARE(numerology.m_results[CNumerology::RLifePath], text);
    QCOMPARE(numerology.m_birthDate, birth);
    QCOMPARE(numerology.m_forecastDate, forecastDate);
    QCOMPARE(numerology.m_forecastYear, 2026);
}

// In these rows the first age span ends at 36 minus the single-digit life path: 35 for 1, 29 for
// 7, and for masters the reduced value, 34 for 11 and 32 for 22. Each later span ends 9 years on.
// Challenges are differences and pinnacles sums of the reduced month, day and year: for month 3,
// day 2 and year 5, |3 - 2| = 1 and 3 + 2 = 5.
void TestNumerology::dateNumbers_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("lifePath");
    // Birthday; challenges; pinnacles; personal year; periods; age spans; period spans.
    QTest::addColumn<QString>("texts");

    // Day 29 = 11 (2), month 3, year 1985 = 5; 2026 is a 1 year.
    QTest::newRow("life path 1") << QDate(1985, 12, 29) << 1
                                 << "29 (11);1, 3, 2, 2;5, 7, 3, 8;6;3, 2, 5;"
                                    "0-35-44-53-E;0-26,27-53,54-E";
    QTest::newRow("life path 7") << QDate(1994, 1, 1) << 7
                                 << "1;0, 4, 4, 4;2, 6, 8, 6;3;1, 1, 5;"
                                    "0-29-38-47-E;0-29,30-56,57-E";
    QTest::newRow("life path 11") << QDate(
        1970, 1, 2) << 11 << "2;1, 6, 5, 7;3, 1, 4, 9;4;1, 2, 8;0-34-43-52-E;0-25,26-52,53-E";
    // Day 9 and month 2 give the first pinnacle 11, written 2/11; the year's 11 enters the
    // challenges as 2, so |9 - 2| = 7.
    QTest::newRow("life path 22, master pinnacle") << QDate(2009, 2, 9) << 22
                                                   << "9;7, 7, 0, 0;2/11, 2, 4, 4;3;2, 9, 2;"
                                                      "0-32-41-50-E;0-23,24-59,60-E";
}

// texts is split on semicolons into seven fields in the order of the results array; the challenges
// field must also match m_challenges joined with commas.
void TestNumerology::dateNumbers()
{
    QFETCH(QDate, birth);
    QFETCH(int, lifePath);
    QFETCH(QString, texts);

    CNumerology numerology;
    QVERIFY(compute(numerology, "ANN LEE", "ANN", birth));
    QCOMPARE(numerology.m_lifePath, lifePath);
    const QStringList expected = texts.split(QLatin1Char(';'));
    const int results[]
        = {CNumerology::RBirthday,     CNumerology::RChallenges,      CNumerology::RPinnacles,
           CNumerology::RPersonalYear, CNumerology::RLifePathPeriods, CNumerology::RAgeSpans,
           CNumerology::RPeriodSpans};
    for (int i = 0; i < 7; ++i) {
        // An empty field in texts skips that comparison.
        if (!expected.at(i).isEmpty())
            QCOMPARE(numerology.m_results[results[i]], expected.at(i));
    }
    QStringList challenges;
    for (int c : numerology.m_challenges)
        challenges << QString::number(c);
    QCOMPARE(challenges.join(", "), expected.at(1));
}

void TestNumerology::unsetLifePath()
{
    // A year beyond the date boxes' 9999 has no life path: it stays unset and
    // no period table entry is looked up for it.
    setSettings("010110");
    CNumerology numerology;
    // The final false asks for the full run, so the report must be built even with the life path
    // unset.
    QVERIFY(numerology.calculate("ANN LEE", "ANN", {}, {}, false, QDate(10000, 1, 1), forecastDate,
                                 nullptr, 0, 0, false));
    QCOMPARE(numerology.m_lifePath, -1);
    QCOMPARE(numerology.m_results[CNumerology::RLifePath], QStringLiteral("-"));
    QVERIFY(numerology.m_results[CNumerology::RPeriodSpans].isEmpty());
    QVERIFY(!numerology.reportHtml.isEmpty());

    // Dates without a sensible year reduce to nothing instead of failing.
    resetGlobSettings();
    // An invalid date, a negative year and a year past 9999: only a life path from -1 to 99 and
    // full 128-entry transit strings are required.
    for (const QDate &birth : {QDate(), QDate(-500, 1, 1), QDate(12000, 6, 30)}) {
        QVERIFY(compute(numerology, "ANN LEE", "ANN", birth));
        QVERIFY(numerology.m_lifePath >= -1 && numerology.m_lifePath <= 99);
        QCOMPARE(numerology.m_transitPhysical.size(), 128);
    }
}

void TestNumerology::nameBreakdown_data()
{
    QTest::addColumn<bool>("reduceEveryWord");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expression");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("breakdown");

    // AI = 1 + 9, IID = 9 + 9 + 4.
    QTest::newRow("byte 3 set") << true << "AI IID" << 5 << "5/23"
                                << "=1/10+22=23=5";
    // With GSReduceEveryWord set, AI's 10 is reduced to 1 before totalling and IID's 22 is kept, 1
    // + 22 = 23; when it is cleared, the raw 10 + 22 = 32 is shown. Both end at 5, and the
    // breakdown line is the same either way.
    QTest::newRow("byte 3 clear") << false << "AI IID" << 5 << "5/32"
                                  << "=1/10+22=32=5";
    QTest::newRow("total is base") << true << "ANN" << 11 << "11"
                                   << "=11=11";
    // The empty part shows as 0 and LEE's 13 as 4/13: 11 + 0 + 4 = 15, then 6.
    QTest::newRow("empty part") << true << "ANN  LEE" << 6 << "6/15"
                                << "=11+0+4/13=15=6";
}

// Full and short name are equal, so the minor expression must match the expression in value and
// breakdown.
void TestNumerology::nameBreakdown()
{
    QFETCH(bool, reduceEveryWord);
    QFETCH(QString, name);
    QFETCH(int, expression);
    QFETCH(QString, text);
    QFETCH(QString, breakdown);

    m_GlobSettings[GSReduceEveryWord] = reduceEveryWord;
    CNumerology numerology;
    QVERIFY(compute(numerology, name, name, QDate(1985, 12, 29)));
    QCOMPARE(numerology.m_expression, expression);
    QCOMPARE(numerology.m_results[CNumerology::RExpression], text);
    QCOMPARE(numerology.m_nameLines[CNumerology::NLExpression], breakdown);
    QCOMPARE(numerology.m_results[CNumerology::RMinorExpression], text);
    QCOMPARE(numerology.m_nameLines[CNumerology::NLMinorExpression], breakdown);
}

void TestNumerology::nameNumbers()
{
    CNumerology numerology;
    QVERIFY(compute(numerology, "mary ann lee", "mary", QDate(1985, 12, 29)));
    QCOMPARE(numerology.m_fullName, QString("MARY ANN LEE"));
    QCOMPARE(numerology.m_shortName, QString("MARY"));
    // Vowels A Y | A | E E = 8 + 1 + 10(1), consonants M R | N N | L = 13(4) + 10(1) + 3.
    QCOMPARE(numerology.m_results[CNumerology::RHeartDesire], QString("1/10"));
    QCOMPARE(numerology.m_nameLines[CNumerology::NLHeartDesire], QString("=8+1+1/10=10=1"));
    QCOMPARE(numerology.m_results[CNumerology::RPersonality], QString("8"));
    QCOMPARE(numerology.m_nameLines[CNumerology::NLPersonality], QString("=4/13+1/10+3=8"));
    QCOMPARE(numerology.m_results[CNumerology::RMinorHeartDesire], QString("8"));
    // One word: reduced before it is totalled.
    QCOMPARE(numerology.m_results[CNumerology::RMinorPersonality], QString("4"));
    // 21(3) + 11 + 13(4).
    QCOMPARE(numerology.m_results[CNumerology::RExpression], QString("9/18"));
    QCOMPARE(numerology.m_compoundNumber, 18);
    // Maturity 9 + 1; rational thought day 11 + MARY 21; balance M A L 4 + 1 + 3.
    QCOMPARE(numerology.m_results[CNumerology::RMaturity], QString("1/10"));
    QCOMPARE(numerology.m_results[CNumerology::RRationalThought], QString("5/32"));
    QCOMPARE(numerology.m_results[CNumerology::RBalance], QString("8"));
    // Bridges: life path 1 and expression 9, heart's desire 1 and personality 8.
    QCOMPARE(numerology.m_results[CNumerology::RBridgeLPE], QString("8"));
    QCOMPARE(numerology.m_results[CNumerology::RBridgeHDP], QString("7"));

    // The same name with Y as a consonant through the overrides.
    QVERIFY(numerology.calculate("MARY ANN LEE", "MARY", {0, 0, 0, 2}, {0, 0, 0, 2}, false,
                                 QDate(1985, 12, 29), forecastDate, nullptr, 0, 0, true));
    // Code 2 at position 3 makes the Y of MARY a consonant: the short name's vowels are A alone,
    // 1, and its consonants M 4, R 9 and Y 7 sum to 20, reduced to 2.
    QCOMPARE(numerology.m_results[CNumerology::RMinorHeartDesire], QString("1"));
    QCOMPARE(numerology.m_results[CNumerology::RMinorPersonality], QString("2"));

    // Chaldean F is 8: 16 gives 7 where the Pythagorean 12 gives 3.
    QVERIFY(numerology.calculate("FF", "FF", {}, {}, true, QDate(1985, 12, 29), forecastDate,
                                 nullptr, 0, 0, true));
    // The Chaldean flag sets m_calcMode to 1, and the next call without it returns the same object
    // to 0.
    QCOMPARE(numerology.m_calcMode, 1);
    QCOMPARE(numerology.m_expression, 7);
    QVERIFY(compute(numerology, "FF", "FF", QDate(1985, 12, 29)));
    QCOMPARE(numerology.m_calcMode, 0);
    QCOMPARE(numerology.m_expression, 3);
}

void TestNumerology::karmicDebts_data()
{
    QTest::addColumn<QString>("names"); // full name | short name
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("debts");
    QTest::addColumn<QString>("settings");

    const QString defaults = "100110";
    QTest::newRow("none") << "ANN|ANN" << QDate(1970, 1, 2) << "-" << defaults;
    QTest::newRow("birth day 13") << "ANN|ANN" << QDate(1970, 1, 13) << "13" << defaults;
    QTest::newRow("birth day 14") << "ANN|ANN" << QDate(1970, 1, 14) << "14" << defaults;
    // By the byte 0 method, 11 + 3 + 5 = 19 is counted before it reduces to 1.
    QTest::newRow("life path sum 19") << "ANN|ANN" << QDate(1985, 12, 29) << "19" << defaults;
    // Words are reduced first: only the totals 4 + 9 and 5 + 9 are karmic.
    QTest::newRow("name totals 13 and 14")
        << "D I|E I" << QDate(1970, 1, 2) << "13, 14" << defaults;
    QTest::newRow("karmic word alone") << "LEE|LEE" << QDate(1970, 1, 2) << "-" << defaults;
    // The year 1945 passes 19 on its way to 1; it counts only when the master
    // 1948 = 22 of byte 1 replaces 2 + 1 + 1 = 4 and the date is reduced anew.
    QTest::newRow("year not counted") << "ANN|ANN" << QDate(1945, 1, 2) << "-" << defaults;
    QTest::newRow("master replacement counts the year") << "ANN|ANN" << QDate(1945, 1, 2) << "19"
                                                        << "110110";
}

void TestNumerology::karmicDebts()
{
    QFETCH(QString, names);
    QFETCH(QDate, birth);
    QFETCH(QString, debts);
    QFETCH(QString, settings);

    setSettings(settings);
    CNumerology numerology;
    QVERIFY(compute(numerology, names.section('|', 0, 0), names.section('|', 1), birth));
    QCOMPARE(numerology.m_results[CNumerology::RKarmicDebts], debts);
}

// The letter values of AAB S are 1, 1, 2 and 1. The digits 3 to 9 never occur and become the
// karmic lessons, 1 is the most frequent and is the hidden passion, and subconscious confidence is
// 9 minus the seven lessons, 2. ABCDEFGHI has each digit once, so there are no lessons, all nine
// tie as hidden passion and confidence is 9.
void TestNumerology::lessonsAndPassion()
{
    CNumerology numerology;
    QVERIFY(compute(numerology, "AAB S", "AAB", QDate(1985, 12, 29)));
    QCOMPARE(numerology.m_results[CNumerology::RKarmicLessons], QString("3, 4, 5, 6, 7, 8, 9"));
    QCOMPARE(numerology.m_results[CNumerology::RHiddenPassion], QString("1"));
    QCOMPARE(numerology.m_results[CNumerology::RSubconsciousConfidence], QString("2"));

    QVERIFY(compute(numerology, "ABCDEFGHI", "ABC", QDate(1985, 12, 29)));
    QCOMPARE(numerology.m_results[CNumerology::RKarmicLessons], QString("-"));
    QCOMPARE(numerology.m_results[CNumerology::RHiddenPassion],
             QString("1, 2, 3, 4, 5, 6, 7, 8, 9"));
    QCOMPARE(numerology.m_results[CNumerology::RSubconsciousConfidence], QString("9"));
}

// Each name line has one character per name position: the letter's value when it falls in that
// line, otherwise a blank. Code 1 at position 0 makes M a vowel; the first Y, after R, is a vowel
// and the second, after A, a consonant, so the consonant line holds only R, K and Y. K shows as 2
// although GSReduceMasterLetters is cleared.
void TestNumerology::letterLines()
{
    m_GlobSettings[GSReduceMasterLetters] = 0;
    CNumerology numerology;
    QVERIFY(numerology.calculate("MARY KAY", "RAY", {1}, {0, 0, 1}, false, QDate(1985, 12, 29),
                                 forecastDate, nullptr, 0, 0, true));
    QCOMPARE(numerology.m_nameLines[CNumerology::NLFullVowels], QString("41 7  1 "));
    QCOMPARE(numerology.m_nameLines[CNumerology::NLFullConsonants], QString("  9  2 7"));
    QCOMPARE(numerology.m_nameLines[CNumerology::NLShortVowels], QString(" 17"));
    QCOMPARE(numerology.m_nameLines[CNumerology::NLShortConsonants], QString("9  "));

    // Vowel mode 1 makes the Y of MARY a vowel; mode 5 marks no position a vowel.
    QVERIFY(compute(numerology, "MARY", "MARY", QDate(1985, 12, 29), 1));
    QCOMPARE(numerology.m_nameLines[CNumerology::NLFullVowels], QString(" 1 7"));
    QVERIFY(compute(numerology, "MARY", "MARY", QDate(1985, 12, 29), 5));
    QCOMPARE(numerology.m_nameLines[CNumerology::NLFullVowels], QString("    "));
}

void TestNumerology::planes()
{
    CNumerology numerology;
    QVERIFY(compute(numerology, "IIII AE A", "A", QDate(1985, 12, 29)));
    QCOMPARE(numerology.m_letterStats[0], 2);
    QCOMPARE(numerology.m_letterStats[2], 4);
    QCOMPARE(numerology.m_letterStats[128], 2);
    QCOMPARE(numerology.m_letterStats[128 + 8], 4);
    QCOMPARE(numerology.m_planeLetters[2], QString("I4"));
    // Cells, then the kind total (2 + 5 + 9 = 16) in column 4; plane totals
    // in row 3.
    const QString grid = "A2=2, 2|E1=5, 1|I4=9/36, 4||7/16, 7|||||0, 0|||||0, 0|"
                         "2, 2|5, 1|9, 4|0, 0|0, 0";
    // m_planeTexts is read as 20 strings, four rows of five. A cell gives the letter, its count, =
    // and the reduced value times count, then the letter count after the comma: I4=9/36, 4 is four
    // I's of 9. The first row's total reads 16 reduced to 7, over 2 + 1 + 4 = 7 letters.
    QCOMPARE(QStringList(numerology.m_planeTexts, numerology.m_planeTexts + 20).join('|'), grid);
}

// In these rows a set is rejected when the short name has no vowel, even one removed by code 2, or
// when the full name has no consonants or no letters at all; a short name without consonants still
// passes.
void TestNumerology::nameCheck_data()
{
    QTest::addColumn<QString>("names"); // full name | short name
    QTest::addColumn<QVector<int>>("shortOverrides");
    QTest::addColumn<bool>("passes");

    QTest::newRow("sound names") << "ANN LEE|ANN" << QVector<int>() << true;
    QTest::newRow("short name without vowels") << "ANN LEE|BRT" << QVector<int>() << false;
    QTest::newRow("vowel by override") << "ANN LEE|BRT" << QVector<int> {1} << true;
    QTest::newRow("only vowel made a consonant") << "ANN LEE|ANN" << QVector<int> {2} << false;
    QTest::newRow("full name without consonants") << "AE|ANN" << QVector<int>() << false;
    QTest::newRow("no letters") << "123 ''|ANN" << QVector<int>() << false;
    QTest::newRow("minor personality not checked") << "ANN LEE|AE" << QVector<int>() << true;
}

// With the final false, a rejected set makes calculate return false and send one message with an
// empty title and the fixed error text. It leaves reportHtml empty and the transit strings
// unfilled, yet m_lifePath is already 1 from the birth date. An accepted set sends nothing and
// builds the report.
void TestNumerology::nameCheck()
{
    QFETCH(QString, names);
    QFETCH(QVector<int>, shortOverrides);
    QFETCH(bool, passes);

    const QString fullName = names.section('|', 0, 0);
    const QString shortName = names.section('|', 1);
    CNumerology numerology;
    QCOMPARE(numerology.calculate(fullName, shortName, {}, shortOverrides, false,
                                  QDate(1985, 12, 29), forecastDate, nullptr, 0, 0, false),
             passes);
    QCOMPARE(lastMessage.count, passes ? 0 : 1);
    QCOMPARE(numerology.reportHtml.isEmpty(), !passes);
    if (!passes) {
        QCOMPARE(lastMessage.title, QString());
        QCOMPARE(lastMessage.text, QString("Error! Incorrect full or short name!"));
        QCOMPARE(numerology.m_lifePath, 1);
        QVERIFY(numerology.m_transitPhysical.isEmpty());
    }

    // The live preview computes every number and never complains.
    QVERIFY(numerology.calculate(fullName, shortName, {}, shortOverrides, false,
                                 QDate(1985, 12, 29), forecastDate, nullptr, 0, 0, true));
    // The count is what the first call left, so the preview adds no message.
    QCOMPARE(lastMessage.count, passes ? 0 : 1);
    QVERIFY(numerology.reportHtml.isEmpty());
    QCOMPARE(numerology.m_transitPhysical.size(), 128);
}

void TestNumerology::transits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("noMissedTransits");
    QTest::addColumn<QString>("starts"); // physical | mental | spiritual

    // Each letter stays for as many years as its value; blanks stand for a
    // missing name part.
    QTest::newRow("three parts") << "ABE CD F" << false << "ABBEEEEEA|CCCDDDDCCC|FFFFFF";
    // The first part drives the physical transit and the last the spiritual one, while the middle
    // parts are joined for the mental one: B for 2 years, then C for 3.
    QTest::newRow("middle names joined") << "A B C D" << false << "AAA|BBCCCBB|DDDD";
    QTest::newRow("one part") << "AB" << false << "ABBA|ABBA|ABBA";
    QTest::newRow("one part, byte 5") << "AB" << true << "ABBA|    |    ";
    // With two parts the last one fills both the mental and spiritual transits, unless
    // GSNoMissedTransits blanks the mental one.
    QTest::newRow("two parts") << "AB C" << false << "ABBA|CCCC|CCCC";
    QTest::newRow("two parts, byte 5") << "AB C" << true << "ABBA|    |CCCC";
    // A first part with no valued letter, or an empty one, fills the physical transit with X.
    QTest::newRow("first part without letters") << "12 C" << false << "XXXXXXXX|CCC|CCC";
    QTest::newRow("empty first part") << " C" << false << "XXXXXXXX|CCC|CCC";
    // The apostrophe is skipped: O for 6 years, then A for 1.
    QTest::newRow("apostrophe dropped") << "O'A C" << false << "OOOOOOA|CCC|CCC";
    // Letters without a value would never fill the string.
    QTest::newRow("letters without value")
        << QString::fromUtf8("ÄÖ Ñ B") << false << "XXXXXX|     |BBBB";
    // Letters without value are dropped from a part that has valued ones; a later part with none
    // leaves its transit blank rather than X.
    QTest::newRow("valued letters kept") << QString::fromUtf8("ÄB Ñ") << false << "BBBB|  |  ";
}

void TestNumerology::transits()
{
    QFETCH(QString, name);
    QFETCH(bool, noMissedTransits);
    QFETCH(QString, starts);

    m_GlobSettings[GSNoMissedTransits] = noMissedTransits;
    CNumerology numerology;
    QVERIFY(compute(numerology, name, "ANN", QDate(1985, 12, 29)));
    const QString transits[]
        = {numerology.m_transitPhysical, numerology.m_transitMental, numerology.m_transitSpiritual};
    for (int i = 0; i < 3; ++i) {
        const QString start = starts.section('|', i, i);
        QCOMPARE(transits[i].size(), 128);
        // Only the expected start is compared; position 99 must then be a blank exactly when that
        // start is one.
        QCOMPARE(transits[i].left(start.size()), start);
        // The reading looks at ages up to 99.
        QCOMPARE(transits[i].at(99) == ' ', start.startsWith(' '));
    }
}

void TestNumerology::essence_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("noMissedTransits");
    QTest::addColumn<int>("essence");
    QTest::addColumn<int>("reduced");

    QTest::newRow("one part, three values") << "B" << false << 6 << 6;
    QTest::newRow("one part, byte 5") << "B" << true << 2 << 2;
    QTest::newRow("16 kept") << "G I" << true << 16 << 16;
    QTest::newRow("19 kept") << "I I A" << false << 19 << 19;
    QTest::newRow("13 reduced") << "G F" << true << 13 << 4;
    QTest::newRow("14 reduced") << "E I" << true << 14 << 5;
    QTest::newRow("master kept") << "B I" << false << 20 << 2;
}

// With one letter per part every transit is constant, so the raw value in the first 128 entries
// and the reduced one from 128 on must match at each sampled age.
void TestNumerology::essence()
{
    QFETCH(QString, name);
    QFETCH(bool, noMissedTransits);
    QFETCH(int, essence);
    QFETCH(int, reduced);

    m_GlobSettings[GSNoMissedTransits] = noMissedTransits;
    CNumerology numerology;
    QVERIFY(compute(numerology, name, "ANN", QDate(1985, 12, 29)));
    for (int age : {0, 50, 99, 127}) {
        QCOMPARE(numerology.m_essence[age], essence);
        QCOMPARE(numerology.m_essence[128 + age], reduced);
    }
}

// letters are the physical, mental and spiritual letters at that age. At 98 = 12 * 8 + 2 they are
// B, C (98 = 14 * 7) and F, so 2 + 3 + 6 = 11 is kept; at 127 they are E, C and F, 14, reduced to
// 5. With Chaldean values F lasts 8 years, so FO shows O at 8 and, as 127 = 8 * 15 + 7, F again at
// 127.
void TestNumerology::essenceByAge_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("chaldean");
    QTest::addColumn<int>("age");
    QTest::addColumn<QString>("letters"); // physical, mental, spiritual
    QTest::addColumn<int>("essence");
    QTest::addColumn<int>("reduced");

    // ABBEEEEE repeats every 8 years, CCCDDDD every 7, F every year.
    QTest::newRow("age 0") << "ABE CD F" << false << 0 << "ACF" << 10 << 1;
    QTest::newRow("age 3") << "ABE CD F" << false << 3 << "EDF" << 15 << 6;
    QTest::newRow("age 7, 14 reduced") << "ABE CD F" << false << 7 << "ECF" << 14 << 5;
    QTest::newRow("age 98, master") << "ABE CD F" << false << 98 << "BCF" << 11 << 11;
    QTest::newRow("age 127") << "ABE CD F" << false << 127 << "ECF" << 14 << 5;
    // Chaldean F 8 and O 7 (Pythagorean 6 and 6) give the letters' stays.
    QTest::newRow("Chaldean age 7") << "F O" << true << 7 << "F O" << 15 << 6;
    QTest::newRow("Chaldean age 8") << "F O" << true << 8 << "F O" << 15 << 6;
    // FFFFFFFFOOOOOOO repeats every 15 years.
    QTest::newRow("Chaldean one part, age 8") << "FO" << true << 8 << "O  " << 7 << 7;
    QTest::newRow("Chaldean one part, age 127") << "FO" << true << 127 << "F  " << 8 << 8;
}

void TestNumerology::essenceByAge()
{
    QFETCH(QString, name);
    QFETCH(bool, chaldean);
    QFETCH(int, age);
    QFETCH(QString, letters);
    QFETCH(int, essence);
    QFETCH(int, reduced);

    // Set for every row, so a two-part name's mental transit and a one-part name's other two stay
    // blank.
    m_GlobSettings[GSNoMissedTransits] = 1;
    CNumerology numerology;
    QVERIFY(numerology.calculate(name, "ANN", {}, {}, chaldean, QDate(1985, 12, 29), forecastDate,
                                 nullptr, 0, 0, true));
    QCOMPARE(QString(numerology.m_transitPhysical.at(age)) + numerology.m_transitMental.at(age)
                 + numerology.m_transitSpiritual.at(age),
             letters);
    QCOMPARE(numerology.m_essence[age], essence);
    QCOMPARE(numerology.m_essence[128 + age], reduced);
}

// With two layouts, numbers 1 and 2 pick one and give the other title, while 0, -1 and 3 fall back
// to the default title.
void TestNumerology::layoutChoice_data()
{
    QTest::addColumn<int>("layoutNo");
    QTest::addColumn<QString>("title");

    QTest::newRow("0") << 0 << "Lumaro Numerology Report";
    QTest::newRow("-1") << -1 << "Lumaro Numerology Report";
    QTest::newRow("first") << 1 << "Numerology Report";
    QTest::newRow("count") << 2 << "Numerology Report";
    QTest::newRow("count + 1") << 3 << "Lumaro Numerology Report";
}

void TestNumerology::layoutChoice()
{
    QFETCH(int, layoutNo);
    QFETCH(QString, title);

    // Two default-constructed settings; the final false builds the report, whose title shows
    // whether one of them was used.
    QList<reportSetting> layouts {reportSetting(), reportSetting()};
    CNumerology numerology;
    QVERIFY(numerology.calculate("ANN LEE", "ANN", {}, {}, false, QDate(1985, 12, 29), forecastDate,
                                 &layouts, layoutNo, 0, false));
    QVERIFY(numerology.reportHtml.contains("<title>" + title + "</title>"));
}

QTEST_GUILESS_MAIN(TestNumerology)
#include "tst_numerology.moc"
