/*
 * Data-driven checks of digit reduction and its counters, letter values in the Pythagorean and
 * Chaldean systems, the W and Y vowel rules, plane cells and per-word name sums. Each slot takes
 * one row at a time from its _data twin through QFETCH. It feeds the same input to several entry
 * points, such as CNumerology members, the static CNumberRules helpers and a CChartNumerology, and
 * compares each result with the row.
 */
#include "engine/chartnumerology.h"
#include "engine/globsettings.h"
#include "engine/numberrules.h"
#include "engine/numerology.h"

#include <QtTest>

// The counters holding a count, as "index:count" joined with ",".
static QString counted(const int *counters, int size)
{
    QStringList list;
    for (int i = 0; i < size; ++i) {
        // Only nonzero counters are listed, in ascending index order, so an all-zero array gives
        // an empty string and {0, 2, 0, 1} gives "1:2,3:1".
        if (counters[i])
            list << QStringLiteral("%1:%2").arg(i).arg(counters[i]);
    }
    return list.join(QLatin1Char(','));
}

class TestNumberRules : public QObject
{
    Q_OBJECT

private slots:
    // m_GlobSettings is global and letterValues writes to it, so the reset before every row keeps
    // one row's setting from reaching the next.
    void init() { resetGlobSettings(); }
    void reduction_data();
    void reduction();
    void reducedCopies_data();
    void reducedCopies();
    void letterValues_data();
    void letterValues();
    void vowelRules_data();
    void vowelRules();
    void planesCells();
    void nameSums_data();
    void nameSums();
};

// result is what downToBase returns, counts the nonzero counters it leaves as "index:count", and
// digit what downToDigit returns. The rows fix which steps are counted: 19 passes 10 and counts
// 19, 49 counts the 13 it passes, and 9999 passes 36 without counting it.
void TestNumberRules::reduction_data()
{
    QTest::addColumn<int>("masterMode");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<int>("digit");

    QTest::newRow("zero") << 0 << 0 << 0 << "" << 0;
    // Negative input gives 0 from downToBase with nothing counted, while downToDigit returns it
    // unchanged, in both modes.
    QTest::newRow("negative") << 1 << -7 << 0 << "" << -7;
    QTest::newRow("negative, mode 0") << 0 << -3 << 0 << "" << -3;
    QTest::newRow("10 is not base") << 0 << 10 << 1 << "1:1" << 1;
    // 1 + 0 + 0 + 1 + 9 = 11, a master that ends the reduction, while downToDigit goes on to 1 + 1
    // = 2.
    QTest::newRow("every digit of five") << 0 << 10019 << 11 << "11:1" << 2;
    QTest::newRow("9999 via 36") << 0 << 9999 << 9 << "9:1" << 9;
    QTest::newRow("19 via 10") << 0 << 19 << 1 << "1:1,19:1" << 1;
    QTest::newRow("49 via karmic 13") << 0 << 49 << 4 << "4:1,13:1" << 4;
    QTest::newRow("29 to 11") << 0 << 29 << 11 << "11:1" << 2;
    QTest::newRow("38 mode 0") << 0 << 38 << 11 << "11:1" << 2;
    QTest::newRow("38 mode 1") << 1 << 38 << 11 << "11:1" << 2;
    // Mode 0 reduces 44 to 8; mode 1, in the next rows, keeps 44 and 99 while their digits still
    // go to 8 and 9.
    QTest::newRow("44 mode 0") << 0 << 44 << 8 << "8:1" << 8;
    QTest::newRow("44 mode 1") << 1 << 44 << 44 << "44:1" << 8;
    QTest::newRow("99 mode 1") << 1 << 99 << 99 << "99:1" << 9;
}

// downToBase must fill the object's m_stats and a caller-supplied 128-entry array with the same
// counts. isBase must hold exactly when n is non-negative and reduces to itself, so 44 is a base
// only in mode 1, and clear() must zero m_stats again.
void TestNumberRules::reduction()
{
    QFETCH(int, masterMode);
    QFETCH(int, n);
    QFETCH(int, result);
    QFETCH(QString, counts);
    QFETCH(int, digit);

    CNumerology numerology;
    numerology.setMasterNumbersMode(masterMode);
    QCOMPARE(numerology.downToBase(n), result);
    QCOMPARE(counted(numerology.m_stats, 128), counts);
    int callers[128] = {};
    QCOMPARE(numerology.downToBase(n, callers), result);
    QCOMPARE(counted(callers, 128), counts);
    QCOMPARE(numerology.statDownToBase(n), result);
    QCOMPARE(CNumerology::downToDigit(n), digit);
    QCOMPARE(numerology.isBase(n), n >= 0 && n == result);
    numerology.clear();
    QCOMPARE(counted(numerology.m_stats, 128), QString());
}

// The static CNumberRules helpers and a CChartNumerology, built without a master mode, follow
// these rows. downOnce is a single digit-sum step, so 19 gives 10, 29 gives 11 and 10000 gives 1.
// Unlike the CNumerology zero row, the chart counts a zero result as "0:1".
void TestNumberRules::reducedCopies_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("downOnce");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<int>("digit");

    QTest::newRow("0 counted") << 0 << 0 << 0 << "0:1" << 0;
    // A negative value never reaches a base value by digit sums.
    QTest::newRow("negative") << -12 << -3 << 0 << "" << 0;
    // downOnce stops at 10 while the full reduction goes on to 1 and counts the starting 19.
    QTest::newRow("19") << 19 << 10 << 1 << "1:1,19:1" << 1;
    QTest::newRow("29 to 11") << 29 << 11 << 11 << "11:1" << 2;
    QTest::newRow("33") << 33 << 33 << 33 << "33:1" << 6;
    QTest::newRow("44 not master") << 44 << 8 << 8 << "8:1" << 8;
    QTest::newRow("10000") << 10000 << 1 << 1 << "1:1" << 1;
}

// The chart's counters are read through stat() for each index below StatCount and joined like
// counted(); mid(1) drops the leading comma, so no counts give an empty string. After clear() the
// counter at the result index must be 0 again.
void TestNumberRules::reducedCopies()
{
    QFETCH(int, n);
    QFETCH(int, downOnce);
    QFETCH(int, result);
    QFETCH(QString, counts);
    QFETCH(int, digit);

    QCOMPARE(CNumberRules::downOnce(n), downOnce);
    QCOMPARE(CNumberRules::statDownToBase(n), result);
    QCOMPARE(CNumberRules::downToDigit(n), digit);
    QCOMPARE(CNumberRules::isBase(n), n >= 0 && n == result);
    CChartNumerology chart;
    QCOMPARE(chart.downToBase(n), result);
    QString own;
    for (int i = 0; i < CNumberRules::StatCount; ++i)
        own += chart.stat(i) ? QStringLiteral(",%1:%2").arg(i).arg(chart.stat(i)) : QString();
    QCOMPARE(own.mid(1), counts);
    chart.clear();
    QCOMPARE(chart.stat(result), 0);
}

// values holds letterToNumber for each character in order; their sum is also checked against
// wordToNumber. byte4 is written to GSReduceMasterLetters before the object is built.
void TestNumberRules::letterValues_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("chaldean");
    QTest::addColumn<bool>("byte4");
    QTest::addColumn<int>("masterMode");
    QTest::addColumn<QList<int>>("values");

    const QString all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QTest::newRow("Pythagorean") << all << false << false << 0
                                 << QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9,  1, 11, 3, 4,
                                                5, 6, 7, 8, 9, 1, 2, 3, 22, 5, 6,  7, 8};
    QTest::newRow("masters in mode 1") << "KSV" << false << false << 1 << QList<int> {11, 1, 22};
    // With GSReduceMasterLetters set, K and V drop to 2 and 4 even in mode 1.
    QTest::newRow("byte 4") << "KSV" << false << true << 1 << QList<int> {2, 1, 4};
    QTest::newRow("Chaldean") << all << true << false << 0
                              << QList<int> {1, 2, 3, 4, 5, 8, 3, 5, 1, 1, 2, 3, 4,
                                             5, 7, 8, 1, 2, 3, 4, 6, 6, 6, 5, 1, 7};
    // The digit 7 keeps its value; lower-case k, the apostrophe, the blank and the two non-ASCII
    // letters give 0 in both systems.
    const QString others = QString::fromUtf8("7k' É\u0141");
    QTest::newRow("others") << others << false << false << 0 << QList<int> {7, 0, 0, 0, 0, 0};
    QTest::newRow("others, Chaldean")
        << others << true << false << 0 << QList<int> {7, 0, 0, 0, 0, 0};
}

void TestNumberRules::letterValues()
{
    QFETCH(QString, letters);
    QFETCH(bool, chaldean);
    QFETCH(bool, byte4);
    QFETCH(int, masterMode);
    QFETCH(QList<int>, values);

    m_GlobSettings[GSReduceMasterLetters] = byte4;
    CNumerology numerology;
    numerology.setCalcMode(chaldean ? 1 : 0);
    numerology.setMasterNumbersMode(masterMode);
    QList<int> actual;
    int sum = 0;
    for (const QChar c : letters) {
        actual << numerology.letterToNumber(c);
        sum += actual.last();
        if (chaldean)
            QCOMPARE(CNumerology::letterToNumberChaldean(c), actual.last());
    }
    QCOMPARE(actual, values);
    // wordToNumber returns the unreduced sum of the letter values: the Pythagorean alphabet row
    // expects 45 + 54 + 54 = 153.
    QCOMPARE(numerology.wordToNumber(letters), sum);
}

// isVow returns 1 where the letter counts as a vowel, -1 where it counts as a consonant and 0
// where it is not rated; english is mode 0, universal mode 1. Mode 1 rates every W in these rows a
// consonant and every Y a vowel.
void TestNumberRules::vowelRules_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("english");
    QTest::addColumn<int>("universal");

    QTest::newRow("W of WYATT, first") << "WYATT" << 0 << -1 << -1;
    QTest::newRow("Y of WYATT, after W") << "WYATT" << 1 << 1 << 1;
    QTest::newRow("W of ANDREW, last") << "ANDREW" << 5 << 1 << -1;
    QTest::newRow("W of EDWARD, before A") << "EDWARD" << 2 << -1 << -1;
    QTest::newRow("W of BOWL, before L") << "BOWL" << 2 << 1 << -1;
    QTest::newRow("W after a blank") << "A WIN" << 2 << -1 << -1;
    QTest::newRow("W of AWHILE, before H") << "AWHILE" << 1 << -1 << -1;
    QTest::newRow("Y of MARY, last after R") << "MARY" << 3 << 1 << 1;
    // Mode 0 rates Y a consonant in RAY, maya, AYYR and YOLANDA and a vowel in the other rows.
    QTest::newRow("Y of RAY, last after A") << "RAY" << 2 << -1 << 1;
    QTest::newRow("Y of YOLANDA, first") << "YOLANDA" << 0 << -1 << 1;
    QTest::newRow("Y of YVES, first") << "YVES" << 0 << 1 << 1;
    QTest::newRow("Y of LYNN, after L") << "LYNN" << 1 << 1 << 1;
    QTest::newRow("Y of maya, after a") << "maya" << 2 << -1 << 1;
    QTest::newRow("second Y of AYYR, after Y") << "AYYR" << 2 << -1 << 1;
    QTest::newRow("lone Y") << "Y" << 0 << 1 << 1;
    QTest::newRow("N") << "ANN" << 1 << -1 << -1;
    QTest::newRow("apostrophe") << "O'NEIL" << 1 << 0 << 0;
    QTest::newRow("Latin-1 letter") << QString::fromUtf8("ÉA") << 0 << 0 << 0;
    QTest::newRow("outside the word") << "ANN" << 3 << 0 << 0;
}

void TestNumberRules::vowelRules()
{
    QFETCH(QString, word);
    QFETCH(int, pos);
    QFETCH(int, english);
    QFETCH(int, universal);

    QCOMPARE(CNumerology::isVow(word, pos, 0), english);
    QCOMPARE(CNumerology::isVow(word, pos, 1), universal);
    // Mode 2 gives 0 for every row, vowels and consonants alike.
    QCOMPARE(CNumerology::isVow(word, pos, 2), 0);
}

// getPEIndex gives each letter its cell: A 0, E 1, I O R Z 2, K 3, H J N P 4, W 5, B S T X 6, F Q
// U Y 7, G L 8, D M 9, C V 11, so none of the 26 capitals gets 10. Lower-case a shares A's cell,
// while a digit, a blank and the two non-ASCII letters give -1.
void TestNumberRules::planesCells()
{
    const QString letters = QString::fromUtf8("AEIORZKHJNPWBSTXFQUYGLDMCVa1 É\u0141");
    const QList<int> cells {0, 1, 2, 2, 2, 2, 3, 4, 4,  4,  4, 5,  6,  6,  6, 6,
                            7, 7, 7, 7, 8, 8, 9, 9, 11, 11, 0, -1, -1, -1, -1};
    QList<int> actual;
    for (const QChar c : letters)
        actual << CNumerology::getPEIndex(c);
    QCOMPARE(actual, cells);
}

// words is the output of calcNamesNumbers: one unreduced sum per blank-separated part, so a double
// blank adds an empty part summing to 0 and outer blanks add one at each end. vowels and
// consonants come from calcNamesNumbersP with the vowel flag true and false. overrides are indexed
// by position in the whole name: 1 makes that character a vowel, 2 a consonant, and other codes or
// positions past the end change nothing.
void TestNumberRules::nameSums_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVector<int>>("overrides");
    QTest::addColumn<int>("vowMode");
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<QList<int>>("vowels");
    QTest::addColumn<QList<int>>("consonants");

    QTest::newRow("two spaces") << "ANN  LEE" << QVector<int>() << 0 << QList<int> {11, 0, 13}
                                << QList<int> {1, 0, 10} << QList<int> {10, 0, 3};
    QTest::newRow("outer spaces") << " ANN " << QVector<int>() << 0 << QList<int> {0, 11, 0}
                                  << QList<int> {0, 1, 0} << QList<int> {0, 10, 0};
    QTest::newRow("empty name") << "" << QVector<int>() << 0 << QList<int> {0} << QList<int> {0}
                                << QList<int> {0};
    // Code 1 at position 1 moves that N's 5 to the vowels, leaving 1 + 5 = 6 and 5.
    QTest::newRow("N as vowel") << "ANN LEE" << QVector<int> {0, 1} << 0 << QList<int> {11, 13}
                                << QList<int> {6, 10} << QList<int> {5, 3};
    // Positions run over the whole name, blanks and empty parts included.
    QTest::newRow("E after empty part as consonant")
        << "A  LEE" << QVector<int> {0, 0, 0, 0, 2} << 0 << QList<int> {1, 0, 13}
        << QList<int> {1, 0, 5} << QList<int> {0, 0, 8};
    QTest::newRow("codes past the end and other codes")
        << "ANN" << QVector<int> {7, -1, 3, 1, 1} << 0 << QList<int> {11} << QList<int> {1}
        << QList<int> {10};
    // calcNamesNumbers adds the digits 2 and 3 as they are; calcNamesNumbersP sorts them by their
    // codes, so A + 2 = 3 is vowels and 3 is consonants.
    QTest::newRow("digits only through a code")
        << "A2 3" << QVector<int> {0, 1, 0, 2} << 0 << QList<int> {3, 3} << QList<int> {3, 0}
        << QList<int> {0, 3};
    // R is 9 and Y is 7: mode 0 makes Y a consonant after A, so 9 + 7 = 16; mode 1, in the next
    // row, moves it to the vowels, 1 + 7 = 8.
    QTest::newRow("RAY english") << "RAY" << QVector<int>() << 0 << QList<int> {17}
                                 << QList<int> {1} << QList<int> {16};
    QTest::newRow("RAY universal")
        << "RAY" << QVector<int>() << 1 << QList<int> {17} << QList<int> {8} << QList<int> {9};
    QTest::newRow("unknown mode") << "ANN" << QVector<int>() << 2 << QList<int> {11}
                                  << QList<int> {0} << QList<int> {0};
}

void TestNumberRules::nameSums()
{
    QFETCH(QString, name);
    QFETCH(QVector<int>, overrides);
    QFETCH(int, vowMode);
    QFETCH(QList<int>, words);
    QFETCH(QList<int>, vowels);
    QFETCH(QList<int>, consonants);

    CNumerology numerology;
    // Starts non-empty so the check shows calcNamesNumbers appends to the list instead of
    // replacing it.
    QList<int> out {-1};
    numerology.calcNamesNumbers(name, out);
    QCOMPARE(out, QList<int> {-1} + words);
    out.clear();
    numerology.calcNamesNumbersP(name, out, true, overrides, vowMode);
    QCOMPARE(out, vowels);
    out.clear();
    numerology.calcNamesNumbersP(name, out, false, overrides, vowMode);
    QCOMPARE(out, consonants);
}

QTEST_GUILESS_MAIN(TestNumberRules)
#include "tst_numberrules.moc"
