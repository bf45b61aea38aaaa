// The celebrity reading of a CNumerology engine object: the celebrities of
// the readings database who share the person's life path, birth day or
// expression number.

#include "engine/layoutreading.h"
#include "engine/numerology.h"
#include "engine/texttables.h"

#include <algorithm>
#include <functional>

namespace {

// The database fills at most the first 200 slots.
constexpr int ScannedSlots = qMin(200, kCelebritySlots);

// The values 1 to 3 double as the item types of a celebrity layout in calculateCelDynamic and as
// the row, less one, that matchSection picks. forEachCelebrityGroup ignores any other value.
enum Match { SameLifePath = 1, SameBirthDay = 2, SameExpression = 3 };

// Pairs a section's heading with its table of celebrity texts, which is indexed by slot like the
// other celebrity tables.
struct MatchSection
{
    const char *heading;
    const QString *texts;
};

// Callers pass only 1 to 3. The sections are built once, on the first call, and returned by
// reference.
const MatchSection &matchSection(int match)
{
    static const MatchSection sections[3] = {
        {"Celebrities with same Life Path", numerCelLP},
        {"Celebrities with same Birth day", numerCelBD},
        {"Celebrities with same Expression number", numerCelExpr},
    };
    return sections[match - 1];
}

// A slot that the database never filled has no name; its zero numbers would
// otherwise match a person whose number is 0 too.
bool sharesNumber(int match, int slot, int number)
{
    if (numerCelName[slot].isEmpty())
        return false;
    switch (match) {
    case SameLifePath:
        return numerCelILP[slot] == number;
    case SameBirthDay:
        // The low byte of the packed birth date holds the day, as celebrityHeading reads it. A
        // slot also needs a positive day of its own to match.
        return (numerCelBDT[slot] & 0xFF) == number && numerCelIDAY[slot] > 0;
    case SameExpression:
        return numerCelIEXPR[slot] == number;
    default:
        return false;
    }
}

// Any match other than the first two gives the expression number, so SameExpression falls to the
// default.
int personNumber(const CNumerology &person, int match)
{
    switch (match) {
    case SameLifePath:
        return person.m_lifePath;
    case SameBirthDay:
        return person.m_birthDate.day();
    default:
        return person.m_expression;
    }
}

// The slots, in order, of the celebrities who share number.
QList<int> sharingSlots(int match, int number)
{
    // Slots are scanned in ascending order up to ScannedSlots, so the list comes out sorted and
    // holds no duplicates.
    QList<int> sharing;
    for (int slot = 0; slot < ScannedSlots; ++slot) {
        if (sharesNumber(match, slot, number))
            sharing << slot;
    }
    return sharing;
}

// The packed date is read as month in bits 8 to 15, day in bits 0 to 7 and year in bits 16 and up.
// For example, (1980 << 16) | (7 << 8) | 14 gives "name, 7/14/1980".
QString celebrityHeading(int slot)
{
    const int packed = numerCelBDT[slot];
    return numerCelName[slot] + QLatin1String(", ") + QString::number((packed >> 8) & 0xFF)
        + QLatin1Char('/') + QString::number(packed & 0xFF) + QLatin1Char('/')
        + QString::number((packed >> 16) & 0xFFFF);
}

QString photoFile(int slot)
{
    // The slot is padded to three digits, so slot 7 gives "007.jpg" and slot 123 gives "123.jpg".
    return QStringLiteral("%1").arg(slot, 3, 10, QLatin1Char('0')) + QLatin1String(".jpg");
}

QString personHeading(const QString &name, const QDate &date)
{
    // Unlike the numeric form in celebrityHeading, the person's date reads as month abbreviation,
    // day and year, separated by spaces.
    return name + QLatin1String(", ") + monthAbbreviation(date.month()) + QLatin1Char(' ')
        + QString::number(date.day()) + QLatin1Char(' ') + QString::number(date.year());
}

} // namespace

namespace {

// The groups of celebrities who share one number that a person can have, one
// call of group for each number.
void forEachCelebrityGroup(int match, const std::function<void(const QList<int> &)> &group)
{
    // Any other match calls group never, which leaves largestCelebrityGroup and
    // reachableCelebrities empty.
    if (match < SameLifePath || match > SameExpression)
        return;
    // Only the numbers of the celebrities themselves can gather any; a
    // person's numbers are 1 and up, a birth day at most 31.
    QList<int> tried;
    // Numbers are tried in the order of the first slot that carries them, and each only once. A
    // number carried only by unnamed slots yields an empty group.
    for (int slot = 0; slot < ScannedSlots; ++slot) {
        const int number = match == SameLifePath ? numerCelILP[slot]
            : match == SameBirthDay              ? numerCelBDT[slot] & 0xFF
                                                 : numerCelIEXPR[slot];
        // Zero and negative numbers come from unfilled slots. Days above 31 cannot be a person's
        // birth day.
        if (number < 1 || (match == SameBirthDay && number > 31) || tried.contains(number))
            continue;
        tried << number;
        group(sharingSlots(match, number));
    }
}

} // namespace

// Only a strictly larger group replaces the one kept, so on a tie the group whose number appears
// first in slot order wins. The result is empty when there are no groups.
QList<int> CNumerology::largestCelebrityGroup(int match)
{
    QList<int> largest;
    forEachCelebrityGroup(match, [&largest](const QList<int> &sharing) {
        if (sharing.size() > largest.size())
            largest = sharing;
    });
    return largest;
}

// Each slot has one number per match, so the groups are disjoint. The sorted result lists each
// slot that matches some possible number exactly once.
QList<int> CNumerology::reachableCelebrities(int match)
{
    QList<int> reachable;
    forEachCelebrityGroup(match, [&reachable](const QList<int> &sharing) { reachable << sharing; });
    std::sort(reachable.begin(), reachable.end());
    return reachable;
}

bool CNumerology::calculateCel(const QString &fullName, const QDate &birth, bool chaldean,
                               QList<reportSetting> *layouts, int layoutNo, int vowelMode)
{
    Q_UNUSED(vowelMode);
    // The layout index is looked up before any state is reset. The numbers below are computed on
    // both paths, because calculateCelDynamic reads m_results and m_lifePath.
    const int layoutIndex = CLayoutReading::layoutIndex(layouts, layoutNo);
    m_calcMode = chaldean ? 1 : 0;
    m_fullName = fullName.toUpper();
    resetData();
    m_birthDate = birth;

    // Life path by the calculator's ways; a master number found by any of
    // them wins over a plain one. A date without one matches nobody.
    const LifePathChoice choice = chooseLifePath(birth);
    m_lifePath = 0;
    QString lifePathText = QStringLiteral("-");
    // With no chosen way, the life path stays 0 and its text stays "-".
    if (choice.way >= 0) {
        m_lifePath = *choice.values[choice.way];
        const int raw = choice.sums[choice.way];
        lifePathText = QString::number(raw);
        // For this way the text shows the three reduced parts before the raw sum, as in
        // "d+m+y=raw".
        if (choice.way == LifePathChoice::ReducedParts) {
            lifePathText = QString::number(downToBase(birth.day())) + QLatin1Char('+')
                + QString::number(downToBase(birth.month())) + QLatin1Char('+')
                + QString::number(downToBase(birth.year())) + QLatin1Char('=') + lifePathText;
        }
        // When reduction changed the value, the text ends with "=value".
        if (raw != m_lifePath)
            lifePathText += QLatin1Char('=') + QString::number(m_lifePath);
    }
    m_results[RLifePath] = lifePathText;

    // Expression: every word reduced, whatever the calculator says.
    QList<int> words;
    calcNamesNumbers(m_fullName, words);
    int total = 0;
    for (int w : qAsConst(words))
        total += downToBase(w);
    // The text is the reduced expression, followed by "/total" when the total reduced to something
    // else.
    m_expression = downToBase(total);
    m_results[RExpression] = QString::number(m_expression);
    if (total != m_expression)
        m_results[RExpression] += QLatin1Char('/') + QString::number(total);

    if (layoutIndex >= 0)
        return calculateCelDynamic(birth, layouts, layoutIndex);

    const QFont font = CLayoutReading::defaultHeadingFont();
    auto head = [&](const QString &text) {
        addHead(text, Qt::black, font, QImage());
    };
    auto separator = [&] {
        startChap(true);
        addPar(QStringLiteral("<br />"), QImage());
        endChap();
    };

    // The opening chapter also carries the life-path heading. This is why the loop below prints a
    // heading only for the other two matches.
    startDoc(QStringLiteral("Lumaro Numerology Celebrities Report"));
    startChap(true);
    head(QStringLiteral("Celebrities Report for"));
    head(personHeading(m_fullName, birth));
    addPar(QLatin1String("Date Number ") + m_results[RLifePath]
               + QLatin1String("<br />Name Number ") + m_results[RExpression],
           QImage());
    addPar(QString(), QImage());
    head(QLatin1String(matchSection(SameLifePath).heading));
    endChap();

    for (int match = SameLifePath; match <= SameExpression; ++match) {
        const MatchSection &section = matchSection(match);
        bool first = true;
        // Birthday and expression headings appear only with their first celebrity, so a match
        // nobody shares leaves no heading. A separator follows the first two sections either way.
        for (int slot : sharingSlots(match, personNumber(*this, match))) {
            startChap(true);
            if (first && match != SameLifePath)
                head(QLatin1String(section.heading));
            first = false;
            addImage(photoFile(slot));
            head(celebrityHeading(slot));
            addPar(QLatin1String("<br />") + section.texts[slot], QImage());
            endChap();
        }
        if (match != SameExpression)
            separator();
    }
    endDoc();
    return true;
}

bool CNumerology::calculateCelDynamic(const QDate &birth, QList<reportSetting> *layouts, int index)
{
    CLayoutReading reading(*this, layouts->at(index), RKCelebrities);
    const QFont font = CLayoutReading::defaultHeadingFont();
    const QString numbers = QLatin1String("Date Number ") + m_results[RLifePath]
        + QLatin1String("<br />Name Number ") + m_results[RExpression];

    startDoc(QStringLiteral("Celebrities Report"));
    // Items are handled in layout order. Type 0 writes the title and the person's numbers, 1 to 3
    // write a match section, 4 writes custom text, and any other type is skipped.
    for (const repItem &item : reading.items()) {
        const int type = int(item.type);
        if (type == 0) {
            startChap(true);
            if (item.defaultStyle) {
                addHead(QStringLiteral("Celebrities Report for"), Qt::black, font, QImage());
                endChap();
                startChap(true);
                addHead(personHeading(m_fullName, birth), Qt::black, font, QImage());
                addPar(numbers, QImage());
            } else {
                addItemHead(item);
                endChap();
                startChap(true);
                addHead(personHeading(m_fullName, birth), item.contentColor, item.contentFont,
                        QImage());
                addPar(numbers, item.contentColor, item.contentFont, QImage());
            }
            endChap();
        } else if (type >= SameLifePath && type <= SameExpression) {
            const MatchSection &section = matchSection(type);
            const QString heading = QLatin1String(section.heading);
            // The life-path heading stands even when no one shares the
            // number; the other two come with their first celebrity.
            if (type == SameLifePath)
                addStandItem(heading, QString(), QString(), QString(), -1, &item, true);
            bool any = false;
            // The reading picks which of the sharing slots the item shows, and the loop keeps the
            // order it returns.
            const QList<int> shown
                = reading.entries(item, sharingSlots(type, personNumber(*this, type)));
            for (int slot : shown) {
                if (!any && type != SameLifePath)
                    addStandItem(heading, QString(), QString(), QString(), -1, &item, true);
                any = true;
                reading.queueSectionPicture(item, photoFile(slot));
                startChap(false);
                const QString text = QLatin1String("<br />") + section.texts[slot];
                reading.noteEntry(item, slot);
                if (item.defaultStyle) {
                    addHead(celebrityHeading(slot), Qt::black, font, QImage());
                    addPar(text, QImage());
                    endChap();
                } else {
                    addHead(celebrityHeading(slot), item.headerColor, item.headerFont,
                            item.images.value(slot));
                    addPar(text, &item, slot);
                }
            }
            // The closing break is written only after a section that showed at least one
            // celebrity.
            if (any) {
                startChap(true);
                addPar(QStringLiteral("<br />"), QImage());
                endChap();
            }
        } else if (type == 4) {
            reading.customText(item);
        }
    }
    endDoc();
    return true;
}
