// The largest reading any person can get, with the shipped celebrities: a
// sweep of generated people, pets and partners under both calculators shows no
// section with more entries than ReadingBounds allows and some with exactly
// that many; under ReadingBounds::Widest every section shows that many,
// entries that the sweep's people get, each with the section's longest text.

#include "engine/compnumerology.h"
#include "engine/globsettings.h"
#include "engine/layoutreading.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "engine/readingbounds.h"
#include "engine/readingsdb.h"
#include "engine/texttables.h"
#include "layouts/defaultlayout.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <random>
#include <utility>

namespace {

using Section = QPair<int, int>; // report kind, section type

QString sectionName(const Section &section)
{
    return reportKindCaption(section.first) + QLatin1Char('/')
        + getItemName(section.first, section.second);
}

QList<Section> everySection()
{
    QList<Section> sections;
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        for (int type = 0; type < itemNames().at(kind).size(); ++type)
            sections << Section(kind, type);
    }
    return sections;
}

QString longestMark(const Section &section)
{
    return QStringLiteral("zqlongest-%1-%2-").arg(section.first).arg(section.second);
}

QString decoyMark(const Section &section)
{
    return QStringLiteral("zqdecoy-%1-%2-").arg(section.first).arg(section.second);
}

// Every section once, in its own style, with a general text, a short text
// and the longest (a mark naming the section) of its own in entries a
// person can reach, a longer decoy in one nobody reaches, and every other
// entry taken from the database: what longestTexts makes of it is the
// layout of every reading here.
reportSetting markedLayout()
{
    reportSetting layout;
    layout.name = QStringLiteral("bounds");
    for (const Section &section : everySection()) {
        repItem item;
        item.kind = section.first;
        item.type = quint32(section.second);
        item.defaultStyle = false;
        item.title = sectionName(section);
        item.texts[0] = QStringLiteral("<p>general</p>");
        item.useStdText[0] = false;
        const QList<int> reachable
            = ReadingBounds::reachableEntries(ReportKind(section.first), section.second);
        if (!reachable.isEmpty()) {
            item.texts[reachable.first()] = QStringLiteral("<p>short</p>");
            item.useStdText[reachable.first()] = false;
            item.texts[reachable.last()] = QStringLiteral("<p>") + longestMark(section)
                + QStringLiteral("padded to be the longest</p>");
            item.useStdText[reachable.last()] = false;
        }
        for (int entry = repItem::EntryCount - 1; entry > 0; --entry) {
            if (!reachable.contains(entry)) {
                item.texts[entry] = QStringLiteral("<p>") + decoyMark(section)
                    + QStringLiteral("padded to be longer than any reachable text</p>");
                item.useStdText[entry] = false;
                break;
            }
        }
        layout.items[section.first] << item;
    }
    return ReadingBounds::longestTexts(layout);
}

// The entries each section of one reading shows, as the readings tell them.
class EntryLog
{
public:
    EntryLog()
    {
        m_previous = CLayoutReading::setEntryObserver(
            [this](ReportKind kind, const repItem &item, int entry) {
                m_entries[Section(kind, int(item.type))] << entry;
            });
    }
    ~EntryLog() { CLayoutReading::setEntryObserver(m_previous); }
    EntryLog(const EntryLog &) = delete;
    EntryLog &operator=(const EntryLog &) = delete;

    QHash<Section, QList<int>> take() { return std::exchange(m_entries, {}); }

private:
    QHash<Section, QList<int>> m_entries;
    CLayoutReading::EntryObserver m_previous;
};

struct Person
{
    QString fullName;
    QString shortName;
    QDate birth;
    QDate forecast;
    QString petName;
    QDate petBirth;
};

QString describe(const Person &p)
{
    return QStringLiteral("%1 / %2, %3, forecast %4")
        .arg(p.fullName, p.shortName, p.birth.toString(Qt::ISODate),
             p.forecast.toString(Qt::ISODate));
}

// The calculator: which letter values, and the options of the settings.
struct Calculator
{
    QString name;
    bool chaldean = false;
    int vowelMode = 0;
    int masterNumbersMode = 0;
    bool flipped = false; // every option of m_GlobSettings set against its default

    void apply() const
    {
        resetGlobSettings();
        if (flipped) {
            for (unsigned char &option : m_GlobSettings)
                option = option ? 0 : 1;
        }
    }
};

const QList<Calculator> &calculators()
{
    static const QList<Calculator> all = {
        {QStringLiteral("Pythagorean"), false, 0, 0, false},
        {QStringLiteral("Chaldean"), true, 0, 0, false},
        {QStringLiteral("Pythagorean, other options"), false, 1, 1, true},
        {QStringLiteral("Chaldean, other options"), true, 1, 1, true},
    };
    return all;
}

void ignoreMessage(QWidget *, const QString &, const QString &) { }

// The readings the main window builds, for a person and the partner before.
class Readings
{
public:
    explicit Readings(const reportSetting &layout)
        : m_layouts {layout}
    {
    }

    // Builds every reading of person with the partner built before; each
    // reading's sections and their entries go to done, as kind, section
    // and entries, with the document.
    using Done = std::function<void(int kind, const QHash<Section, QList<int>> &entries,
                                    const QString &document)>;
    void build(const Calculator &calculator, const Person &person, const Done &done)
    {
        EntryLog log;
        const int at = m_partnerBuilt ? 1 - m_partnerSide : 0;
        CNumerology &numerology = m_numerology[at];
        CNumerologyPMatrix &matrix = m_matrix[at];
        numerology.setMasterNumbersMode(calculator.masterNumbersMode);
        if (!numerology.calculate(person.fullName, person.shortName, {}, {}, calculator.chaldean,
                                  person.birth, person.forecast, &m_layouts, 1,
                                  calculator.vowelMode, false))
            return;
        done(RKNumerology, log.take(), numerology.reportHtml);
        matrix.calculate(person.fullName, person.birth, &m_layouts, 1);
        done(RKPsychoMatrix, log.take(), matrix.reportHtml);
        m_celebrities.calculateCel(person.fullName, person.birth, calculator.chaldean, &m_layouts,
                                   1, calculator.vowelMode);
        done(RKCelebrities, log.take(), m_celebrities.reportHtml);
        if (m_pet.calculatePet(person.petName, QString(), person.petBirth, person.forecast, false,
                               &m_layouts, 1))
            done(RKPet, log.take(), m_pet.reportHtml);
        if (m_partnerBuilt) {
            const int partner = 1 - at;
            m_compatibility.calculate(&numerology, &m_numerology[partner], &matrix,
                                      &m_matrix[partner], &m_layouts, 1);
            done(RKLoveCompatibility, log.take(), m_compatibility.reportHtml);
        }
        m_partnerBuilt = true;
        m_partnerSide = at;
    }

private:
    QList<reportSetting> m_layouts;
    CNumerology m_numerology[2];
    CNumerologyPMatrix m_matrix[2];
    CNumerology m_celebrities;
    CNumerology m_pet;
    CCompNumerology m_compatibility;
    bool m_partnerBuilt = false;
    int m_partnerSide = 0;
};

// Names of varied letters and lengths, names of one letter repeated, names
// whose letters all share one digit, dates across 1900 to 2099 and dates of
// repeated digits, forecasts before the birth and past the hundredth year.
QList<Person> sweptPeople()
{
    std::mt19937 random(20260917);
    auto below = [&random](int n) {
        return int(random() % unsigned(n));
    };
    auto word = [&](int length) {
        QString w;
        for (int i = 0; i < length; ++i)
            w += QChar('A' + below(26));
        return w;
    };
    auto randomName = [&] {
        QStringList words;
        const int count = 1 + below(4);
        for (int i = 0; i < count; ++i)
            words << word(1 + below(9));
        return words.join(QLatin1Char(' '));
    };
    const QDate first(1900, 1, 1);
    const int days = int(first.daysTo(QDate(2099, 12, 31))) + 1;
    auto randomDate = [&] {
        return first.addDays(below(days));
    };

    QStringList names;
    for (int i = 0; i < 400; ++i)
        names << randomName();
    for (char c = 'A'; c <= 'Z'; ++c) {
        for (int length : {1, 2, 5, 9})
            names << QString(length, QLatin1Char(c));
        names << QString(4, QLatin1Char(c)) + QLatin1Char(' ') + QString(3, QLatin1Char(c));
    }
    names << QStringLiteral("JA") << QStringLiteral("SAS JASS") << QStringLiteral("ANNE NEW")
          << QStringLiteral("ABCDEFGHI") << QStringLiteral("ABCDEFGHI JKLMNOPQR STUVWXYZ")
          << QStringLiteral("MARY ANN LEE") << QStringLiteral("K V KV") << QStringLiteral("ZOE")
          << QStringLiteral("YVONNE WYATT");

    const QList<QDate> repeated = {
        {1998, 9, 9},   {1999, 9, 9}, {2000, 2, 20},  {1911, 11, 11}, {2022, 2, 22},
        {1999, 12, 29}, {1900, 1, 1}, {2099, 12, 31}, {1929, 9, 29},  {2000, 1, 4},
        {1988, 8, 8},   {1977, 7, 7}, {2011, 11, 11}, {1919, 9, 19},
    };

    QList<Person> people;
    // All four karmic debts: 19 in the day, 13 in the life path, 14 and 16
    // in name totals.
    people << Person {QStringLiteral("YUVKWMRQ P GE"),
                      QStringLiteral("YUVKWMRQ"),
                      QDate(2020, 9, 19),
                      QDate(2026, 1, 1),
                      QStringLiteral("REX"),
                      QDate(2021, 1, 1)};
    for (int i = 0; i < names.size(); ++i) {
        Person p;
        p.fullName = names.at(i);
        const QString firstWord = p.fullName.section(QLatin1Char(' '), 0, 0);
        p.shortName = i % 3 == 0 ? p.fullName : firstWord;
        p.birth = i % 4 == 0 ? repeated.at(below(repeated.size())) : randomDate();
        // Mostly within a life, now and then before it or past 99 years.
        p.forecast = p.birth.addDays(below(130 * 365) - 10 * 365);
        p.petName = word(1 + below(8));
        p.petBirth = randomDate();
        people << p;
    }
    return people;
}

// What the sweep's people got: per section the most entries of one reading,
// who got them, and every entry shown; the first reading found with more
// entries than allowed.
struct Sweep
{
    QHash<Section, int> most;
    QHash<Section, QString> mostBy;
    QHash<Section, QSet<int>> seen;
    QString excess;

    void add(const QList<repItem> &items, int kind, const QHash<Section, QList<int>> &entries,
             const QString &who)
    {
        for (const repItem &item : items) {
            const Section section(kind, int(item.type));
            const QList<int> shown = entries.value(section);
            const int allowed = ReadingBounds::maxEntries(ReportKind(kind), section.second);
            if (shown.size() > allowed && excess.isEmpty())
                excess = QStringLiteral("%1 shows %2 entries for %3")
                             .arg(sectionName(section))
                             .arg(shown.size())
                             .arg(who);
            if (shown.size() > most.value(section, 0)) {
                most[section] = int(shown.size());
                mostBy[section] = who;
            }
            for (int entry : shown)
                seen[section].insert(entry);
        }
    }
};

const Sweep &sweep()
{
    static const Sweep result = [] {
        Sweep s;
        const reportSetting layout = markedLayout();
        const QList<Person> people = sweptPeople();
        for (const Calculator &calculator : calculators()) {
            calculator.apply();
            Readings readings(layout);
            for (const Person &person : people) {
                const QString who = describe(person) + QStringLiteral(", ") + calculator.name;
                readings.build(
                    calculator, person,
                    [&](int kind, const QHash<Section, QList<int>> &entries, const QString &) {
                        s.add(layout.items[kind], kind, entries, who);
                    });
            }
        }
        resetGlobSettings();
        return s;
    }();
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Person)

class tst_ReadingBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { resetGlobSettings(); }

    void bounds_data();
    void bounds();
    void widest_data();
    void widest();
    void longestTexts_data();
    void longestTexts();
};

void tst_ReadingBounds::initTestCase()
{
    CNumerology::s_criticalMessage = &ignoreMessage;
    // The shipped celebrities, which decide how many a section can show; no
    // other text of the database changes a count.
    QFile source(QStringLiteral(LUMARO_SOURCE_DIR "/resources/db/600-celebrities.txt"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray database;
    QString error;
    QVERIFY2(encipherReadingsSource(QString::fromUtf8(source.readAll()), &database, &error),
             qPrintable(error));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("eng.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(database) == database.size());
    file.close();
    resetTextTables();
    QVERIFY(loadReadingsDatabase(file.fileName()));
    QVERIFY(CNumerology::largestCelebrityGroup(1).size() > 1);
}

void tst_ReadingBounds::bounds_data()
{
    QTest::addColumn<Section>("section");
    for (const Section &section : everySection())
        QTest::newRow(qPrintable(sectionName(section))) << section;
}

void tst_ReadingBounds::bounds()
{
    QFETCH(Section, section);
    const Sweep &s = sweep();
    QVERIFY2(s.excess.isEmpty(), qPrintable(s.excess));
    // Nobody is shown an entry the bound calls unreachable, but for the
    // general entry (Minor Personality shows it for a short name without
    // consonants).
    const QList<int> reachable
        = ReadingBounds::reachableEntries(ReportKind(section.first), section.second);
    const bool general = ReadingBounds::hasGeneralEntry(ReportKind(section.first), section.second);
    for (int entry : s.seen.value(section))
        QVERIFY2(reachable.contains(entry) || (general && entry == 0),
                 qPrintable(QString::number(entry)));
    // Someone gets every entry the bound allows: it is no guess on the safe
    // side.
    QVERIFY2(s.most.value(section, 0)
                 == ReadingBounds::maxEntries(ReportKind(section.first), section.second),
             qPrintable(QStringLiteral("at most %1, by %2")
                            .arg(s.most.value(section, 0))
                            .arg(s.mostBy.value(section))));
}

void tst_ReadingBounds::widest_data()
{
    QTest::addColumn<int>("calculator");
    QTest::addColumn<Person>("person");
    QTest::addColumn<Person>("partner");

    const QDate forecast(2026, 12, 9);
    const Person plain {
        QStringLiteral("MARY ANN LEE"), QStringLiteral("MARY"), QDate(1984, 7, 23), forecast,
        QStringLiteral("REX"),          QDate(2019, 3, 3)};
    const Person partner {
        QStringLiteral("JOHN PAUL SMITH"), QStringLiteral("JOHN"), QDate(1981, 2, 14), forecast,
        QStringLiteral("MITZI"),           QDate(2020, 5, 1)};
    // Every digit in the name: no lessons; no debt in the numbers.
    const Person everyDigit {QStringLiteral("ABCDEFGHI"), QStringLiteral("ABC"),
                             QDate(1998, 9, 9),           forecast,
                             QStringLiteral("FIDO"),      QDate(2021, 1, 1)};
    // One word: no mental or spiritual transit where missed ones stay out.
    const Person oneWord {QStringLiteral("ANNA"), QStringLiteral("ANNA"),
                          QDate(2000, 2, 20),     forecast,
                          QStringLiteral("TOM"),  QDate(2018, 8, 8)};
    Person unborn = plain;
    unborn.forecast = QDate(1970, 1, 1);
    Person old = partner;
    old.forecast = QDate(2099, 6, 1);
    // A compound number past 99 under every word reduced.
    const Person longName {
        QStringLiteral("MAXIMILIAN ALEXANDER BARTHOLOMEW FREDERICK WILHELM THEODOR VON "
                       "HOHENZOLLERN SIGMARINGEN"),
        QStringLiteral("MAX"),
        QDate(1911, 11, 11),
        forecast,
        QStringLiteral("BELLA"),
        QDate(2015, 6, 6)};

    const struct
    {
        const char *tag;
        Person person;
        Person partner;
    } rows[] = {
        {"plain", plain, partner},         {"every digit, no debt", everyDigit, plain},
        {"one word", oneWord, everyDigit}, {"forecast before the birth", unborn, oneWord},
        {"past a hundred", old, unborn},   {"long name", longName, plain},
    };
    for (int c = 0; c < calculators().size(); ++c) {
        for (const auto &row : rows) {
            QTest::addRow("%s, %s", qPrintable(calculators().at(c).name), row.tag)
                << c << row.person << row.partner;
        }
    }
}

void tst_ReadingBounds::widest()
{
    QFETCH(int, calculator);
    QFETCH(Person, person);
    QFETCH(Person, partner);
    const Sweep &s = sweep();
    const Calculator &calc = calculators().at(calculator);
    calc.apply();
    const reportSetting layout = markedLayout();
    Readings readings(layout);
    const ReadingBounds::Widest widest;
    int built = 0;
    QStringList problems;
    auto check = [&](int kind, const QHash<Section, QList<int>> &entries, const QString &document) {
        ++built;
        for (const repItem &item : layout.items[kind]) {
            const Section section(kind, int(item.type));
            const int most = ReadingBounds::maxEntries(ReportKind(kind), section.second);
            const QList<int> shown = entries.value(section);
            const QString name = sectionName(section);
            if (shown.size() != most)
                problems << QStringLiteral("%1: %2 of %3").arg(name).arg(shown.size()).arg(most);
            for (int entry : shown) {
                if (!s.seen.value(section).contains(entry))
                    problems << QStringLiteral("%1: nobody gets entry %2").arg(name).arg(entry);
            }
            // Each entry shown holds the section's longest text.
            const int longest = document.count(longestMark(section));
            if (document.contains(decoyMark(section)))
                problems << QStringLiteral("%1: an unreachable text is shown").arg(name);
            if (longest != most)
                problems << QStringLiteral("%1: %2 longest texts of %3")
                                .arg(name)
                                .arg(longest)
                                .arg(most);
        }
    };
    readings.build(calc, partner, [](int, const QHash<Section, QList<int>> &, const QString &) {});
    readings.build(calc, person, check);
    QCOMPARE(built, ReportKindCount);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void tst_ReadingBounds::longestTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stored"); // entries the item holds
    QTest::addColumn<QList<int>>("own"); // entries with texts of their own
    QTest::addColumn<QList<int>>("standard"); // of those, ones set to the standard text
    QTest::addColumn<int>("longest"); // the entry whose text all get; -1: none change
    QTest::addColumn<bool>("generalKept");

    typedef QList<int> Ints;
    QTest::newRow("entries beside the general")
        << int(RKNumerology) << 10 << int(repItem::EntryCount) << Ints {0, 2, 7} << Ints {} << 7
        << true;
    // The general text stands once whatever its length.
    QTest::newRow("general longest") << int(RKNumerology) << 1 << int(repItem::EntryCount)
                                     << Ints {2, 0} << Ints {} << 2 << true;
    QTest::newRow("general alone") << int(RKPsychoMatrix) << 3 << int(repItem::EntryCount)
                                   << Ints {0} << Ints {} << -1 << true;
    QTest::newRow("standard text kept back")
        << int(RKPet) << 1 << int(repItem::EntryCount) << Ints {1, 9} << Ints {9} << 1 << true;
    // Entry 0 of a celebrity section is the first celebrity's.
    QTest::newRow("celebrity") << int(RKCelebrities) << 2 << int(repItem::EntryCount) << Ints {5, 0}
                               << Ints {} << 0 << false;
    QTest::newRow("short item read from a file")
        << int(RKLoveCompatibility) << 1 << 12 << Ints {11} << Ints {} << 11 << true;
    // Entries nobody is shown choose nothing, however long their texts:
    // months reach 1 to 9, a life-path pair is never 10 or 21.
    QTest::newRow("decoy past the months") << int(RKNumerology) << 17 << int(repItem::EntryCount)
                                           << Ints {5, 12, 40} << Ints {} << 5 << true;
    QTest::newRow("decoy between the pairs")
        << int(RKLoveCompatibility) << 1 << int(repItem::EntryCount) << Ints {12, 10, 21} << Ints {}
        << 12 << true;
    QTest::newRow("only decoys") << int(RKPet) << 2 << int(repItem::EntryCount) << Ints {10, 200}
                                 << Ints {} << -1 << true;
}

void tst_ReadingBounds::longestTexts()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(int, stored);
    QFETCH(QList<int>, own);
    QFETCH(QList<int>, standard);
    QFETCH(int, longest);
    QFETCH(bool, generalKept);

    repItem item;
    item.kind = kind;
    item.type = quint32(type);
    item.texts = item.texts.mid(0, stored);
    item.useStdText = item.useStdText.mid(0, stored);
    // Later in own, longer.
    for (int i = 0; i < own.size(); ++i) {
        item.texts[own.at(i)] = QString(10 * (i + 1), QLatin1Char('a' + i));
        item.useStdText[own.at(i)] = standard.contains(own.at(i));
    }
    reportSetting layout;
    layout.items[kind] << item;

    const repItem result = ReadingBounds::longestTexts(layout).items[kind].first();
    if (longest < 0) {
        QCOMPARE(result.texts, item.texts);
        QCOMPARE(result.useStdText, item.useStdText);
        return;
    }
    QCOMPARE(result.texts.size(), int(repItem::EntryCount));
    QCOMPARE(result.useStdText.size(), int(repItem::EntryCount));
    const QString text = item.texts.at(longest);
    for (int entry = 0; entry < repItem::EntryCount; ++entry) {
        if (entry == 0 && generalKept) {
            QCOMPARE(result.texts.at(0), item.texts.at(0));
            QCOMPARE(result.useStdText.at(0), item.useStdText.at(0));
            continue;
        }
        QVERIFY2(result.texts.at(entry) == text && !result.useStdText.at(entry),
                 qPrintable(QString::number(entry)));
    }
}

QTEST_GUILESS_MAIN(tst_ReadingBounds)
#include "tst_readingbounds.moc"
