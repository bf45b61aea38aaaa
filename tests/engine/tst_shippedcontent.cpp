// The shipped readings database and pictures, as the build lays them out in
// Resources/: every text a reading or a help pop-up reads is there, every
// celebrity record carries the numbers the celebrity reading computes for its
// name and date, the help pages state the letter values and worked examples
// the engine computes, and every picture a reading names exists.

#include "engine/globsettings.h"
#include "engine/numerology.h"
#include "engine/readingsdb.h"
#include "engine/texttables.h"
#include "layouts/sectionmarkup.h"
#include "textlook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

namespace {

using Entries = QList<int>;

// Takes the parent of the executable's folder, not the folder itself, and appends Resources/. For
// a binary in /build/bin the result is /build/Resources/, with a trailing slash so callers can
// append a file name directly.
QString resourcesPath()
{
    return QFileInfo(QCoreApplication::applicationDirPath()).path() + QStringLiteral("/Resources/");
}

// Both ends are included, so range(0, 9) yields ten entries. When from exceeds to, the result is
// empty.
Entries range(int from, int to)
{
    Entries list;
    for (int i = from; i <= to; ++i)
        list << i;
    return list;
}

// The core numbers: general text, 1 to 9, the master numbers and, for the
// extended master mode, 44 to 99.
Entries coreNumbers()
{
    // Gives 19 entries: ten from range(0, 9) and nine master numbers from 11 to 99.
    return range(0, 9) << 11 << 22 << 33 << 44 << 55 << 66 << 77 << 88 << 99;
}

// Pair codes of two digits lo..hi, smaller digit first (15 for 1 and 5).
Entries pairCodes(int lo, int hi)
{
    // Codes with equal digits are included, so pairCodes(1, 9) yields 45 codes (11 to 19, 22 to
    // 29, up to 99) and pairCodes(1, 7) yields 28.
    Entries list;
    for (int a = lo; a <= hi; ++a)
        for (int b = a; b <= hi; ++b)
            list << 10 * a + b;
    return list;
}

// Bridge detail codes: the larger digit first (51 for 1 and 5).
Entries detailCodes()
{
    // Like pairCodes(1, 9) this also yields 45 codes and keeps doubles such as 11 and 22, but each
    // code is written with the larger digit first.
    Entries list;
    for (int a = 1; a <= 9; ++a)
        for (int b = 1; b <= a; ++b)
            list << 10 * a + b;
    return list;
}

const QString *sectionTable(int section)
{
    // The map is built once on first call. Sections 1xx to 5xx map to reading tables, 700 to the
    // help texts and 900 to the introduction.
    static const QMap<int, const QString *> tables = {
        {101, numerLifePath},
        {102, numerBirthDate},
        {103, numerKarmDebts},
        {104, numerExpr},
        {105, numerExprM},
        {106, numerPersYear},
        {107, numerPersDate},
        {108, numerHeartDesire},
        {109, numerPersonality},
        {110, numerHiddenPassion},
        {111, numerMinorHeartDesire},
        {112, numerKarmicLessons},
        {113, numerSubconsConfid},
        {114, numerBalance},
        {115, numerChallenges},
        {116, numerPinnacles},
        {117, numerMaturity},
        {118, numerRationalThoughts},
        {119, numerTransit},
        {120, numerEssence},
        {121, numerDoubleDigitNumbers},
        {122, numerCompoundNumbers},
        {123, numerPlanesOfExpression},
        {124, numerPlanesOfExpressionP},
        {125, numerPlanesOfExpressionM},
        {126, numerPlanesOfExpressionE},
        {127, numerPlanesOfExpressionI},
        {128, numerBridgeLPE},
        {129, numerBridgeLPEDet},
        {130, numerBridgeHDP},
        {131, numerBridgeHDPDet},
        {201, numerPurposeful},
        {202, numerFamilyFormation},
        {203, numerStability},
        {204, numer1},
        {205, numer2},
        {206, numer3},
        {207, numer4},
        {208, numer5},
        {209, numer6},
        {210, numer7},
        {211, numer8},
        {212, numer9},
        {213, numerSelfAppraisal},
        {214, numerFinance},
        {215, numerTalent},
        {216, numerSpirituality},
        {217, numerSexualLife},
        {301, numerPetC},
        {302, numerPetDForecast},
        {401, numerSumComp},
        {402, numerDetComp},
        {403, numerNameComp},
        {404, numerLPComp},
        {405, numerPMCharacterComp},
        {406, numerPMEnergyComp},
        {501, numerNumInterp},
        {700, numerHelpers},
        {900, numerInfo},
    };
    // An unknown section gives nullptr, which both callers check with QVERIFY before indexing the
    // table.
    return tables.value(section, nullptr);
}

// A text counts when something other than markup and blanks is left (the
// compound numbers start as one space).
bool hasText(const QString &entry)
{
    // The pattern is static so it is compiled only once across all calls.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Works on a copy because remove() changes the string in place. For example "<p> </p>" is left
    // as " ", trims to empty, and so counts as no text.
    return !QString(entry).remove(tags).trimmed().isEmpty();
}

// The name as the calculation flow hands it to the engines: accents
// dropped, apostrophes removed, every other non-alphanumeric character a
// word break, words joined by one space.
QString preparedName(const QString &name)
{
    QString plain;
    // Normalization form D splits an accented letter into its base letter and a combining mark, so
    // "José" becomes "J o s e" plus an acute mark that the next test drops.
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        const QChar::Category category = c.category();
        // Apostrophes are removed rather than turned into breaks, so "O'Brien" stays one word,
        // "OBrien".
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || c == QLatin1Char('\''))
            continue;
        const ushort u = c.unicode();
        const bool keep
            = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        // Only ASCII letters and digits survive. Any other character, including letters that have
        // no ASCII base, becomes a space.
        plain += keep ? c : QChar(QLatin1Char(' '));
    }
    // Splitting with SkipEmptyParts collapses runs of breaks, so "Mary--Ann  Lee" becomes "Mary
    // Ann Lee" with no leading or trailing space.
    return plain.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

QString listed(const Entries &entries)
{
    // Formats failing entries for a message, for example {3, 7, 12} becomes "3, 7, 12".
    QStringList parts;
    for (int e : entries)
        parts << QString::number(e);
    return parts.join(QStringLiteral(", "));
}

// Only this many leading celebrity slots are counted, checked and given pictures. celebrityCount
// fails if any slot from here up to kCelebritySlots holds a name.
constexpr int kScannedCelebritySlots = 200;

// The "Calculating" piece of a help topic.
QString helpCalculating(int topic)
{
    // The help table keeps four entries per topic. Entry 4t is the heading and introduction, 4t+1
    // is "Calculating" and 4t+2 is "Interpretation", so topic 2 reads entry 9.
    return numerHelpers[4 * topic + 1];
}

} // namespace

// QtTest runs these slots in declaration order and fills each test from its _data slot.
// looksKeptAsCustomTexts reuses the rows of coverage_data.
class TestShippedContent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void coverage_data();
    void coverage();
    void celebrityCount();
    void celebrityRecords_data();
    void celebrityRecords();
    void helpLetterValues_data();
    void helpLetterValues();
    void helpWorkedExamples_data();
    void helpWorkedExamples();
    void pictures_data();
    void pictures();
    void looksKeptAsCustomTexts_data() { coverage_data(); }
    void looksKeptAsCustomTexts();
};

void TestShippedContent::initTestCase()
{
    // Tables and settings are reset before loading, so the database is loaded over the defaults
    // and no earlier state leaks into the test.
    resetTextTables();
    resetGlobSettings();
    const QString database = resourcesPath() + QStringLiteral("eng.dat");
    // If eng.dat cannot be read, the whole run fails here before any test reads a table.
    QVERIFY2(loadReadingsDatabase(database), qPrintable(database + " cannot be read"));
}

void TestShippedContent::coverage_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<Entries>("entries");

    const struct
    {
        int section;
        const char *topic;
        Entries entries;
    } rows[] = {
        {101, "life path", coreNumbers()},
        {102, "birthday", range(0, 31)},
        {103, "karmic debts", Entries {0, 13, 14, 16, 19}},
        {104, "expression", coreNumbers()},
        {105, "minor expression", coreNumbers()},
        {106, "personal year", range(0, 9)},
        {107, "personal month and day", range(0, 9)},
        {108, "heart's desire", coreNumbers()},
        {109, "personality", coreNumbers()},
        {110, "hidden passion", range(0, 9)},
        {111, "minor heart's desire", coreNumbers()},
        {112, "karmic lessons", range(0, 9)},
        {113, "subconscious confidence", range(0, 9)},
        {114, "balance", range(0, 9)},
        {115, "challenges", range(0, 9)}, // a challenge of c reads c + 1
        {116, "pinnacles", range(0, 9)},
        {117, "maturity", coreNumbers()},
        {118, "rational thought", range(0, 9)},
        {119, "transits", range(0, 26)},
        {120, "essence", range(0, 9) << 11 << 16 << 19 << 22 << 33},
        {121, "double-digit numbers", range(10, 99)},
        {122, "compound numbers", Entries {0} + range(10, 99)},
        {123, "planes of expression", Entries {0}},
        {124, "physical plane", coreNumbers()},
        {125, "mental plane", coreNumbers()},
        {126, "emotional plane", coreNumbers()},
        {127, "intuitive plane", coreNumbers()},
        {128, "bridge life path - expression", range(0, 9)},
        {129, "bridge life path - expression details", detailCodes()},
        {130, "bridge heart's desire - personality", range(0, 9)},
        {131, "bridge heart's desire - personality details", detailCodes()},
        {201, "purposeful", range(0, 7)},
        {202, "family formation", range(0, 7)},
        {203, "stability", range(0, 7)},
        {204, "character (1)", range(0, 7)},
        {205, "energy (2)", range(0, 7)},
        {206, "interest (3)", range(0, 7)},
        {207, "health (4)", range(0, 7)},
        {208, "intuition (5)", range(0, 7)},
        {209, "labour (6)", range(0, 7)},
        {210, "luck (7)", range(0, 7)},
        {211, "duty (8)", range(0, 7)},
        {212, "memory (9)", range(0, 7)},
        {213, "self appraisal", range(0, 7)},
        {214, "finance", range(0, 7)},
        {215, "talent", range(0, 7)},
        {216, "spirituality", range(0, 7)},
        {217, "sexual life", range(0, 7)},
        {301, "pet number", range(0, 9)},
        {302, "pet day forecast", range(1, 9)},
        {401, "compatibility scores", range(1, 9)},
        {402, "compatibility details and birthday pairs", range(0, 3) + pairCodes(1, 9)},
        {403, "name pairs", pairCodes(1, 9)},
        {404, "life path pairs", pairCodes(1, 9)},
        {405, "character codes", Entries {0} + pairCodes(1, 7)},
        {406, "energy codes", pairCodes(1, 7)},
        {501, "number interpretations", range(0, 9) << 11 << 22 << 33},
        {900, "introduction of the personal reading", Entries {0}},
    };
    // Each row is named "<section> <topic>", for example "101 life path".
    for (const auto &row : rows)
        QTest::addRow("%d %s", row.section, row.topic) << row.section << row.entries;

    // Help topics: heading and introduction, "Calculating", "Interpretation".
    const Entries topics = range(0, 15) + range(18, 35);
    for (int topic : topics) {
        // Every help row uses section 700. The 700 + topic / 10 part only shapes the row name, so
        // topic 12 is listed as "701 help topic 12".
        QTest::addRow("%d help topic %d", 700 + topic / 10, topic)
            << 700 << Entries {4 * topic, 4 * topic + 1, 4 * topic + 2};
    }
}

void TestShippedContent::coverage()
{
    QFETCH(int, section);
    QFETCH(Entries, entries);

    const QString *table = sectionTable(section);
    QVERIFY(table);
    Entries missing;
    // All gaps are collected before failing, so a single run reports every entry that has no text.
    for (int entry : entries) {
        if (!hasText(table[entry]))
            missing << entry;
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("no text for entries ") + listed(missing)));
}

void TestShippedContent::celebrityCount()
{
    // A slot counts as a record only by its name.
    int records = 0;
    for (int slot = 0; slot < kScannedCelebritySlots; ++slot) {
        if (!numerCelName[slot].isEmpty())
            ++records;
    }
    // At least 120 of the scanned slots must hold a name.
    QVERIFY2(records >= 120, qPrintable(QStringLiteral("%1 celebrity records").arg(records)));
    for (int slot = kScannedCelebritySlots; slot < kCelebritySlots; ++slot)
        QVERIFY2(numerCelName[slot].isEmpty(), "a record beyond the slots the reading scans");
}

void TestShippedContent::celebrityRecords_data()
{
    QTest::addColumn<int>("slot");
    for (int slot = 0; slot < kScannedCelebritySlots; ++slot) {
        // A slot with a text or a number but no name is a broken record too.
        const bool used = !numerCelName[slot].isEmpty() || numerCelILP[slot] != 0
            || numerCelBDT[slot] != 0 || !numerCelLP[slot].isEmpty();
        if (used)
            QTest::addRow("%03d %s", slot, qPrintable(numerCelName[slot])) << slot;
    }
}

void TestShippedContent::celebrityRecords()
{
    QFETCH(int, slot);

    QVERIFY(!numerCelName[slot].isEmpty());
    QVERIFY(!numerCelFName[slot].isEmpty());
    const int packed = numerCelBDT[slot];
    // The date is packed as year << 16 | month << 8 | day. For 29 December 1985 that is 1985 in
    // the high bits, 12 in the middle byte and 29 in the low byte.
    const QDate birth(packed >> 16, (packed >> 8) & 0xFF, packed & 0xFF);
    QVERIFY2(birth.isValid(), "birth date");

    CNumerology engine;
    // The stored name is first prepared in the same way as typed input, so accents and punctuation
    // do not change the computed numbers.
    engine.calculateCel(preparedName(numerCelName[slot]), birth, false, nullptr, 0, 0);
    // All three numbers are put into one string so a failing comparison shows stored and computed
    // values side by side. The birth day is taken from the unpacked date, not from the engine.
    const QString numbers = QStringLiteral("life path %1, birth day %2, expression %3")
                                .arg(engine.m_lifePath)
                                .arg(birth.day())
                                .arg(engine.m_expression);
    const QString stored = QStringLiteral("life path %1, birth day %2, expression %3")
                               .arg(numerCelILP[slot])
                               .arg(numerCelIDAY[slot])
                               .arg(numerCelIEXPR[slot]);
    QCOMPARE(stored, numbers);

    QVERIFY2(hasText(numerCelLP[slot]), "life path text");
    QVERIFY2(hasText(numerCelBD[slot]), "birth day text");
    QVERIFY2(hasText(numerCelExpr[slot]), "expression text");
}

// The letter tables of the Expression help, "A, J, S are 1; B, K, T are 2;
// ...", against the engine's letter values under the settings each table
// names.
void TestShippedContent::helpLetterValues_data()
{
    QTest::addColumn<QString>("lead");
    QTest::addColumn<bool>("chaldean");
    QTest::addColumn<bool>("reduceMasterLetters");
    QTest::addColumn<bool>("wholeAlphabet");

    QTest::newRow("Western, as at first") << "Every letter has a value: " << false << true << true;
    QTest::newRow("Western, master letters kept") << "untick it and " << false << false << false;
    QTest::newRow("Chaldean") << "their Chaldean values: " << true << true << true;
}

void TestShippedContent::helpLetterValues()
{
    QFETCH(QString, lead);
    QFETCH(bool, chaldean);
    QFETCH(bool, reduceMasterLetters);
    QFETCH(bool, wholeAlphabet);

    const QString text = helpCalculating(2);
    // The lead text locates the table inside the Expression help, which is topic 2.
    const int from = text.indexOf(lead);
    QVERIFY2(from >= 0, qPrintable(lead + QLatin1String("is not in the Expression help")));
    // The table runs from just after the lead to the first full stop.
    const QString table = text.mid(from + lead.size()).section(QLatin1Char('.'), 0, 0);

    CNumerology engine;
    // Mode 1 is the Chaldean letter system and mode 0 the Western one.
    engine.setCalcMode(chaldean ? 1 : 0);
    m_GlobSettings[GSReduceMasterLetters] = reduceMasterLetters ? 1 : 0;
    // The guard resets the global settings when the function leaves, including an early return
    // from a failed QVERIFY or QCOMPARE, so later tests see the defaults.
    const auto restore = qScopeGuard([] { resetGlobSettings(); });
    QString stated;
    static const QRegularExpression group(
        QStringLiteral("\\b([A-Z](?:, [A-Z])*(?: and [A-Z])?) (?:are|is|counts) (\\d+)"));
    for (auto it = group.globalMatch(table); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (const QChar letter : match.captured(1)) {
            // This skips the commas, spaces and the lowercase letters of "and" inside the captured
            // list.
            if (!letter.isUpper())
                continue;
            // A letter named in two groups fails the test.
            QVERIFY2(!stated.contains(letter), qPrintable(letter + QLatin1String(" twice")));
            stated += letter;
            const QString name = letter + QLatin1String(" = ");
            // Both sides carry the letter, so a mismatch reads, for example, "K = 2" against "K =
            // 11".
            QCOMPARE(name + match.captured(2),
                     name + QString::number(engine.letterToNumber(letter)));
        }
    }
    // An empty result means the pattern matched nothing, and the message prints the table text
    // that was searched.
    QVERIFY2(!stated.isEmpty(), qPrintable(table));
    // The "master letters kept" row sets wholeAlphabet to false and so checks only the letters it
    // names.
    if (wholeAlphabet)
        QCOMPARE(stated.size(), 26);
}

// Each worked example of a help page, the person JOHN SMITH (short name
// JOHN) born 29 December 1985 with the forecast date 7 March 2026, states the
// number the engine computes with the settings as they are at first.
void TestShippedContent::helpWorkedExamples_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("statement");

    CNumerology e;
    // One calculation feeds every row. A failing QVERIFY here stops the data function before any
    // rows are added.
    QVERIFY(e.calculate(QStringLiteral("JOHN SMITH"), QStringLiteral("JOHN"), {}, {}, false,
                        QDate(1985, 12, 29), QDate(2026, 3, 7), nullptr, 0, 0, true));
    const auto value = [&e](CNumerology::Result r) {
        // Keeps the part before the first slash, so a result of "7/25" yields "7".
        return e.m_results[r].section(QLatin1Char('/'), 0, 0); // without the unreduced total
    };
    const struct
    {
        int topic;
        const char *statement;
        QString number;
    } rows[] = {
        {0, "so the Life Path is %1.", QString::number(e.m_lifePath)},
        {1, "here %1, because", e.m_results[CNumerology::RBirthday]},
        {2, "so the Expression is %1.", QString::number(e.m_expression)},
        {2, "JOHN alone gives %1.", value(CNumerology::RMinorExpression)},
        {3, "so the Minor Expression is %1;", value(CNumerology::RMinorExpression)},
        {3, "so the Minor Heart's Desire is %1;", value(CNumerology::RMinorHeartDesire)},
        {3, "so the Minor Personality is %1.", value(CNumerology::RMinorPersonality)},
        {4, "so the Heart's Desire is %1.", value(CNumerology::RHeartDesire)},
        {5, "so the Balance is %1.", value(CNumerology::RBalance)},
        {6, "so the Personality is %1.", value(CNumerology::RPersonality)},
        {7, "the panel shows them as %1.", e.m_results[CNumerology::RKarmicLessons]},
        {8, "The Personal Year for 2026 is 5 + 1 = %1.", QString::number(e.personalYear(2026))},
        {9, "March (3) gives 6 + 3 = %1.", QString::number(e.personalMonth(QDate(2026, 3, 7)))},
        {9, "gives 9 + 7 = 16, reduced to %1.", QString::number(e.personalDay(QDate(2026, 3, 7)))},
        {10, "so the karmic debt %1 appears.", e.m_results[CNumerology::RKarmicDebts]},
        {11, "so the Maturity number is 1 + 8 = %1.", value(CNumerology::RMaturity)},
        {12, "the panel shows %1.", e.m_results[CNumerology::RHiddenPassion]},
        {13, "the Subconscious Confidence is %1.",
         e.m_results[CNumerology::RSubconsciousConfidence]},
        {14, "The panel shows them as %1;", e.m_results[CNumerology::RPinnacles]},
        {15, "The panel shows them as %1.", e.m_results[CNumerology::RChallenges]},
        {35, "here %1.", e.m_results[CNumerology::RRationalThought]},
    };
    for (const auto &row : rows) {
        // Each statement is the exact sentence expected in the help text, with the engine's number
        // filled in.
        const QString statement = QString::fromUtf8(row.statement).arg(row.number);
        QTest::addRow("topic %d: %s", row.topic, qPrintable(statement)) << row.topic << statement;
    }
}

void TestShippedContent::helpWorkedExamples()
{
    QFETCH(int, topic);
    QFETCH(QString, statement);

    // The check needs an exact substring match. On failure the whole "Calculating" text is printed
    // for comparison.
    QVERIFY2(helpCalculating(topic).contains(statement), qPrintable(helpCalculating(topic)));
}

void TestShippedContent::pictures_data()
{
    QTest::addColumn<QString>("path");
    for (int n = 1; n <= 39; ++n) {
        // The number is zero-padded to two digits, so 7 gives "res07.jpg".
        const QString name = QStringLiteral("res%1.jpg").arg(n, 2, 10, QLatin1Char('0'));
        QTest::newRow(qPrintable(QStringLiteral("images/doc/") + name))
            << QStringLiteral("images/doc/") + name;
        // Pictures 1 to 39 are expected under images/doc/, and pictures 1 to 32 also directly
        // under images/.
        if (n <= 32) // the help pop-ups read them from the images folder itself
            QTest::newRow(qPrintable(QStringLiteral("images/") + name))
                << QStringLiteral("images/") + name;
    }
    // Only scanned slots that hold a name need a picture.
    for (int slot = 0; slot < kScannedCelebritySlots; ++slot) {
        if (numerCelName[slot].isEmpty())
            continue;
        const QString name
            = QStringLiteral("images/doc2/%1.jpg").arg(slot, 3, 10, QLatin1Char('0'));
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestShippedContent::pictures()
{
    QFETCH(QString, path);
    // QImage stays null when the file is missing or cannot be decoded, and that one check covers
    // both cases.
    const QImage image(resourcesPath() + path);
    QVERIFY2(!image.isNull(), "missing or unreadable");
    // Each picture must be at least 100 pixels in both directions.
    QVERIFY(image.width() >= 100 && image.height() >= 100);
}

// Every shipped text, taken into the section editor and stored as a custom
// text, looks the same after the markup filter as the editor wrote it.
void TestShippedContent::looksKeptAsCustomTexts()
{
    QFETCH(int, section);
    QFETCH(Entries, entries);

    const QString *table = sectionTable(section);
    QVERIFY(table);
    for (int entry : entries) {
        // A fresh document for each entry keeps one text's formatting from carrying over into the
        // next.
        QTextDocument editor;
        // Text that looks like markup is loaded as HTML and anything else as plain text.
        if (Qt::mightBeRichText(table[entry]))
            editor.setHtml(table[entry]);
        else
            editor.setPlainText(table[entry]);
        // The editor's HTML output gets paragraph markers before filtering. The filtered result
        // must not be empty and must look the same as the unfiltered result.
        const QString written = withParagraphMarkers(editor.toHtml("UTF-8"));
        const QString filtered = SectionMarkup::filtered(written);
        QVERIFY2(!filtered.isEmpty(), qPrintable(QString::number(entry)));
        QCOMPARE(textLook(filtered), textLook(written));
    }
}

// Supplies main() and creates the application object that resourcesPath needs for the executable's
// folder.
QTEST_MAIN(TestShippedContent)
#include "tst_shippedcontent.moc"
