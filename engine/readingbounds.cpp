#include "engine/readingbounds.h"

#include "engine/numerology.h"

#include <algorithm>
#include <atomic>

namespace {

struct Bound
{
    int most = 0;
    QList<int> widest; // for sections whose count varies
};

// The sections of the personal reading (itemNames()[RKNumerology]).
Bound numerologyBound(int type)
{
    switch (type) {
    case 1: // Life Path
    case 2: // Birthday
    case 3: // Expression
    case 4: // Minor Expression
    case 5: // Heart Desire
    case 6: // Minor Heart Desire
    case 7: // Personality
    case 8: // Maturity
    case 9: // Rational Thought
    case 11: // Balance
    case 13: // Subconscious Confidence
    case 31: // Bridge LP-E
    case 32: // Bridge LP+E
    case 33: // Bridge HD-P
    case 34: // Bridge HD+P
        // The text of the person's number; a name without it has no reading.
        return {1, {}};
    case 20: // Essence
        // The number at the age; the widest reading takes an age it shows.
        return {1, {}};
    case 10: // Karmic Lessons
        // The digits 1 to 9 that the name's letters miss: a name must hold
        // a letter of some value, so eight at most ("JA" misses 2 to 9).
        return {8, {2, 3, 4, 5, 6, 7, 8, 9}};
    case 12: // Hidden Passion
        // The digits that occur most often, ties all shown: all nine when
        // each occurs equally often ("ABCDEFGHI").
        return {9, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    case 14: // Pinnacles
    case 15: // Challenges
        // One row for each of the four life cycles.
        return {4, {}};
    case 16: // Personal Year
    case 18: // Personal Day
        // The forecast year or day and the eight after it.
        return {9, {}};
    case 17: // Personal Month
        // The forecast month and the eleven after it.
        return {12, {}};
    case 19: // Transits
        // The physical, mental and spiritual letters at the age; a part of
        // the name that is missing has none.
        return {3, {1, 1, 1}};
    case 21: // Minor Personality
        // Shown only where it differs from the personality number.
        return {1, {1}};
    case 22: // Karmic Debts
        // 13, 14, 16 and 19, each once, met while reducing the date or a
        // name total.
        return {4, {13, 14, 16, 19}};
    case 25: // Compound
        // The unreduced Chaldean name total from 10 to 99; the Pythagorean
        // calculator shows none.
        return {1, {10}};
    case 27: // PE Physical
    case 28: // PE Mental
    case 29: // PE Emotional
    case 30: // PE Intuitive
        // The plane's number, left out where the name has no letter of it.
        return {1, {1}};
    default:
        // Header, Karmic Debt, Compatible, Planes of Expression (a general
        // text alone), Custom Text and ids the reading does not know.
        return {};
    }
}

// Psycho-matrix sections 1 to 17: the text of the count or line value.
Bound psychoMatrixBound(int type)
{
    return type >= 1 && type <= 17 ? Bound {1, {}} : Bound {};
}

Bound compatibilityBound(int type)
{
    switch (type) {
    case 1: // Life Path: the pair of life-path digits
    case 3: // Name: the pair of expression digits
    case 7: // Detailed Birthday: the pair of birth-day digits
        // A number outside 1 to 9 makes no pair and leaves the entry out.
        return {1, {11}};
    case 2: // Birthday: the code of the two birth days
        return {1, {1}};
    case 5: // Family
    case 6: // Carnal Interests
    case 8: // Character
    case 9: // Energy
    case 10: // Final
        return {1, {}};
    default:
        // Header, Psycho-matrix (a general text alone), Custom Text.
        return {};
    }
}

Bound celebrityBound(int type)
{
    // Everyone in the database who shares the person's number.
    const QList<int> group = CNumerology::largestCelebrityGroup(type);
    return {int(group.size()), group};
}

Bound petBound(int type)
{
    // Pet number and Day Forecast.
    return type == 1 || type == 2 ? Bound {1, {}} : Bound {};
}

Bound bound(ReportKind kind, int type)
{
    switch (kind) {
    case RKNumerology:
        return numerologyBound(type);
    case RKPsychoMatrix:
        return psychoMatrixBound(type);
    case RKLoveCompatibility:
        return compatibilityBound(type);
    case RKCelebrities:
        return celebrityBound(type);
    case RKPet:
        return petBound(type);
    }
    return {};
}

// The numbers 1 to last.
QList<int> upTo(int last)
{
    QList<int> numbers;
    for (int n = 1; n <= last; ++n)
        numbers << n;
    return numbers;
}

// What a total reduced to its base can be: a digit, or a master number
// under either master-numbers mode (11 to 99 under the wider one).
QList<int> baseNumbers()
{
    QList<int> numbers = upTo(9);
    for (int n = 11; n <= 99; n += 11)
        numbers << n;
    return numbers;
}

// 10 x the larger digit + the smaller (or the other way round when
// smallFirst), for digits from first to last: the code of a pair.
QList<int> pairCodes(int first, int last, bool smallFirst, int offset = 0)
{
    QList<int> codes;
    for (int a = first; a <= last; ++a) {
        for (int b = first; b <= last; ++b) {
            if (smallFirst ? a <= b : a >= b)
                codes << 10 * (a + offset) + b + offset;
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

QList<int> numerologyReach(int type)
{
    switch (type) {
    case 1: // Life Path
    case 3: // Expression
    case 4: // Minor Expression
    case 5: // Heart Desire
    case 6: // Minor Heart Desire
    case 7: // Personality
    case 8: // Maturity
    case 21: // Minor Personality (none, 0, is the general entry)
    case 27: // PE Physical
    case 28: // PE Mental
    case 29: // PE Emotional
    case 30: // PE Intuitive
        return baseNumbers();
    case 2: // Birthday
        return upTo(31);
    case 9: // Rational Thought: reduced to a digit
    case 10: // Karmic Lessons: the digits missed
    case 11: // Balance: reduced to a digit (none, 0, is the general entry)
    case 12: // Hidden Passion: the digits met most
    case 13: // Subconscious Confidence: how many digits are met
    case 14: // Pinnacles: each reduced to a digit
    case 15: // Challenges: 0 to 8, each text one entry on
    case 16: // Personal Year
    case 17: // Personal Month
    case 18: // Personal Day (each reduced to a digit)
    case 31: // Bridge LP-E: 0 to 8, one entry on
    case 33: // Bridge HD-P
        return upTo(9);
    case 19: // Transits: the letter, A to Z
        return upTo(26);
    case 20: {
        // Essence: three letters of at most 22 (V kept as a master
        // number) reduced to base, 16 and 19 kept.
        QList<int> numbers = upTo(9);
        numbers << 11 << 16 << 19 << 22 << 33 << 44 << 55 << 66;
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    case 22: // Karmic Debts
        return {13, 14, 16, 19};
    case 25: { // Compound: the unreduced Chaldean total
        QList<int> numbers;
        for (int n = 10; n <= 99; ++n)
            numbers << n;
        return numbers;
    }
    case 32: // Bridge LP+E
    case 34: // Bridge HD+P: the larger digit, then the smaller
        return pairCodes(1, 9, false);
    default:
        return {};
    }
}

QList<int> compatibilityReach(int type)
{
    switch (type) {
    case 1: // Life Path
    case 3: // Name
    case 7: // Detailed Birthday: the smaller digit, then the larger
        return pairCodes(1, 9, true);
    case 2: // Birthday: the two birth days reduced to a digit
        return upTo(9);
    case 5: // Family
        return {1};
    case 6: // Carnal Interests
        return {2};
    case 8: // Character
    case 9: // Energy: two counts of 0 to 6, each one on
        return pairCodes(0, 6, true, 1);
    case 10: // Final
        return {3};
    default:
        return {};
    }
}

QList<int> reach(ReportKind kind, int type)
{
    switch (kind) {
    case RKNumerology:
        return numerologyReach(type);
    case RKPsychoMatrix:
        // The text of a count or line value: 0 to 5 each one on, 6 and more
        // the seventh.
        return type >= 1 && type <= 17 ? upTo(7) : QList<int> {};
    case RKLoveCompatibility:
        return compatibilityReach(type);
    case RKCelebrities:
        return CNumerology::reachableCelebrities(type);
    case RKPet:
        // The pet number and the day's code, each reduced to a digit.
        return type == 1 || type == 2 ? upTo(9) : QList<int> {};
    }
    return {};
}

std::atomic<int> widestScopes {0};

} // namespace

namespace ReadingBounds {

int maxEntries(ReportKind kind, int type)
{
    return bound(kind, type).most;
}

QList<int> widestEntries(ReportKind kind, int type)
{
    return bound(kind, type).widest;
}

QList<int> reachableEntries(ReportKind kind, int type)
{
    return reach(kind, type);
}

bool hasGeneralEntry(ReportKind kind, int type)
{
    return !(kind == RKCelebrities && type >= 1 && type <= 3);
}

reportSetting longestTexts(const reportSetting &layout)
{
    reportSetting longest = layout;
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        for (repItem &item : longest.items[kind]) {
            const int first = hasGeneralEntry(ReportKind(kind), int(item.type)) ? 1 : 0;
            // As CReportTools::addPar reads an entry: its own text where the
            // entry does not take the standard one.
            QString text;
            const int stored = std::min(item.texts.size(), item.useStdText.size());
            for (int entry : reach(ReportKind(kind), int(item.type))) {
                if (entry >= first && entry < stored && !item.useStdText.at(entry)
                    && item.texts.at(entry).size() > text.size())
                    text = item.texts.at(entry);
            }
            if (text.isEmpty())
                continue;
            const int entries = std::max(
                {int(repItem::EntryCount), int(item.texts.size()), int(item.useStdText.size())});
            while (item.texts.size() < entries)
                item.texts.append(QString());
            while (item.useStdText.size() < entries)
                item.useStdText.append(true);
            for (int entry = first; entry < entries; ++entry) {
                item.texts[entry] = text;
                item.useStdText[entry] = false;
            }
        }
    }
    return longest;
}

Widest::Widest()
{
    ++widestScopes;
}

Widest::~Widest()
{
    --widestScopes;
}

bool Widest::active()
{
    return widestScopes > 0;
}

} // namespace ReadingBounds
