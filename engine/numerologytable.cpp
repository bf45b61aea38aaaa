/*
 * Works out a person's personal year, month and day numbers and writes the HTML summary and tables
 * at the head of a numerology reading. getCalculateHeaderC turns stored results into one line per
 * shown value. calculateGenTable appends the name letter tables, the planes grid, the personal
 * numbers calendar and the essence and transits grid through addPlain. Both take the section type
 * ids of the layout and write only the parts that some id among them asks for.
 * emphasizeMasterNumbers sets master numbers in bold; the caller applies it to the summary, and
 * calculateGenTable applies it to its name tables alone.
 */
#include "engine/numerology.h"

#include "engine/globsettings.h"
#include "engine/layoutreading.h"

#include <QStringList>

namespace {

const QLatin1String crlf("\r\n");
// Opens a body row in the small type used by every table here.
const QLatin1String rowStart("<tr style=\"font-size: 12px; line-height: 1.2;\" >");
// Closes a table with an empty spacer row.
const QLatin1String tableClose("<tr><td comment=\"st_ttd\"><p></p></td></tr></table>");

// True when types holds at least one of ids; an empty ids list gives false.
bool showsAny(const QList<int> &types, std::initializer_list<int> ids)
{
    for (int id : ids) {
        if (types.contains(id))
            return true;
    }
    return false;
}

// Label "Birthday " and value "15" give "Birthday 15<br />" followed by a line break.
void addLine(QString &lines, const char *label, const QString &value)
{
    lines += QLatin1String(label) + value + QLatin1String("<br />") + crlf;
}

void plainCell(QString &html, const QString &content)
{
    html += QLatin1String("<td comment=\"st_ttd\">") + content + QLatin1String("</td>");
}

void boldCell(QString &html, const QString &content)
{
    html += QLatin1String("<td comment=\"st_ttd\"><b>") + content + QLatin1String("</b></td>");
}

} // namespace

// The three numbers chain: the month number builds on the year number, and the day number on the
// month number. Each step adds the reduced calendar part and reduces again with downToDigit.
// m_dayMonthDigit carries the birth part and must be set before any of the three is called.
int CNumerology::personalYear(int year) const
{
    return downToDigit(m_dayMonthDigit + downToDigit(year));
}

int CNumerology::personalMonth(const QDate &date) const
{
    return downToDigit(personalYear(date.year()) + downToDigit(date.month()));
}

int CNumerology::personalDay(const QDate &date) const
{
    return downToDigit(personalMonth(date) + downToDigit(date.day()));
}

// Tries 11, 22 and so on up to 99 in turn, wrapping every occurrence in bold, including
// occurrences inside longer numbers. "1122" gets both pairs bold, while "111" gets only its first
// two ones. The inserted tags hold no digits, so a later pass cannot match inside them, but digits
// in markup, attributes or years are matched like any others.
QString CNumerology::emphasizeMasterNumbers(const QString &html)
{
    QString result = html;
    for (int n = 11; n <= 99; n += 11) {
        const QString number = QString::number(n);
        result.replace(number, QLatin1String("<b>") + number + QLatin1String("</b>"));
    }
    return result;
}

// Returns nothing for an empty types list. Lines come in the fixed order below, whatever the order
// of types. karmicCounts is read up to index 19, and pinnacles and pinnacleDigits up to four
// entries each.
QString CNumerology::getCalculateHeaderC(const int *karmicCounts, const int *pinnacles,
                                         const int *pinnacleDigits, bool chaldean,
                                         const QList<int> &types) const
{
    QString lines;
    if (types.isEmpty())
        return lines;
    auto shows = [&types](std::initializer_list<int> ids) {
        return showsAny(types, ids);
    };

    if (shows({1}))
        addLine(lines, "Life path number ", m_results[RLifePath]);
    if (shows({2}))
        addLine(lines, "Birthday ", m_results[RBirthday]);
    // Ids 22 and 23 are the karmic debt sections. Only the debts 13, 14, 16 and 19 with a nonzero
    // count are listed, and no line is written when none has one.
    if (shows({22, 23})) {
        QStringList debts;
        for (int debt : {13, 14, 16, 19}) {
            if (karmicCounts[debt] != 0)
                debts << QString::number(debt);
        }
        if (!debts.isEmpty())
            addLine(lines, "Karmic Debts ", debts.join(QStringLiteral(", ")));
    }
    if (shows({3}))
        addLine(lines, "Expression number ", m_results[RExpression]);
    if (shows({4}))
        addLine(lines, "Minor Expression number ", m_results[RMinorExpression]);
    if (shows({5}))
        addLine(lines, "Heart Desire number ", m_results[RHeartDesire]);
    if (shows({6}))
        addLine(lines, "Minor Heart Desire number ", m_results[RMinorHeartDesire]);
    // Only Chaldean readings show the compound number, and only from 10 up.
    if (shows({25}) && chaldean && m_compoundNumber >= 10)
        addLine(lines, "Compound number ", QString::number(m_compoundNumber));
    if (shows({7}))
        addLine(lines, "Personality number ", m_results[RPersonality]);
    if (shows({21}))
        addLine(lines, "Minor personality number ", m_results[RMinorPersonality]);
    if (shows({8}))
        addLine(lines, "Maturity number ", m_results[RMaturity]);
    if (shows({9}))
        addLine(lines, "Rational Thought number ", m_results[RRationalThought]);
    if (shows({10}))
        addLine(lines, "Karmic Lessons numbers ", m_results[RKarmicLessons]);
    if (shows({11}))
        addLine(lines, "Balance number ", m_results[RBalance]);
    if (shows({12}))
        addLine(lines, "Hidden Passion number ", m_results[RHiddenPassion]);
    if (shows({13}))
        addLine(lines, "Subconscious Confidence number ", m_results[RSubconsciousConfidence]);
    // The age spans serve both the pinnacles (14) and the challenges (15).
    if (shows({14, 15}))
        addLine(lines, "Age span periods for challenges and pinnacles ", m_results[RAgeSpans]);
    if (shows({15})) {
        QStringList challenges;
        for (int c : m_challenges)
            challenges << QString::number(c);
        addLine(lines, "Challenge numbers: ", challenges.join(QStringLiteral(", ")));
    }
    // A pinnacle whose digit differs from its full value shows both; for example, digit 4 and
    // value 13 give "4/13".
    if (shows({14})) {
        QStringList texts;
        for (int i = 0; i < 4; ++i) {
            QString text = QString::number(pinnacleDigits[i]);
            if (pinnacleDigits[i] != pinnacles[i])
                text += QLatin1Char('/') + QString::number(pinnacles[i]);
            texts << text;
        }
        addLine(lines, "Pinnacle numbers: ", texts.join(QStringLiteral(", ")));
    }
    // The life path periods go with the life path and with both cycle sections.
    if (shows({1, 14, 15})) {
        addLine(lines, "Life Path periods ", m_results[RLifePathPeriods]);
        addLine(lines, "Time span of Life Path periods ", m_results[RPeriodSpans]);
    }
    if (shows({31}))
        addLine(lines, "Life Path - Expression Bridge number ", m_results[RBridgeLPE]);
    if (shows({33}))
        addLine(lines, "Heart's Desire - Personality Bridge number ", m_results[RBridgeHDP]);
    return lines;
}

// The name tables and planes grid are built into one string and written first, then the calendar
// and the cycles grid into another. Ids 3, 4, 5 and 7 ask for the name tables, 26 to 30 for the
// planes, 16 to 18 for the calendar, and 19 and 20 for the cycles.
void CNumerology::calculateGenTable(const QList<int> &types)
{
    auto shows = [&types](std::initializer_list<int> ids) {
        return showsAny(types, ids);
    };

    // Name tables and planes grid: the parts that show name numbers, and the
    // only ones whose masters are set in bold (elsewhere the same digit pairs
    // occur in colours, years and picture data).
    QString names;
    if (shows({3, 4, 5, 7})) {
        // K and V stand for 11 and 22 in the Pythagorean system unless those
        // are reduced; Chaldean values have no master letters.
        const bool masterLetters = m_calcMode != 1 && !m_GlobSettings[GSReduceMasterLetters];
        // Writes one cell per slot of a digit line, and the letter at the same position of the
        // name decides that cell, so the line and the name must line up. Slots past the name's end
        // are plain. A K or V cell is bold and, with master letters, shows 11 or 22 instead of the
        // line's digit. The last cell holds the row's total.
        auto letterRow = [&](const QString &line, const QString &name, const QString &last) {
            names += rowStart;
            for (int i = 0; i < line.size(); ++i) {
                const QChar c = i < name.size() ? name.at(i).toUpper() : QChar();
                const QString own(line.at(i));
                if (c == QLatin1Char('V'))
                    boldCell(names, masterLetters ? QStringLiteral("22") : own);
                else if (c == QLatin1Char('K'))
                    boldCell(names, masterLetters ? QStringLiteral("11") : own);
                else
                    plainCell(names, own);
            }
            plainCell(names, last);
            names += QLatin1String("</tr>") + crlf;
        };
        // The letters themselves, with K and V in bold so that they line up with the master cells
        // of the rows above and below.
        auto nameRow = [&](const QString &name, const QString &last) {
            names += rowStart;
            for (const QChar ch : name) {
                const QChar c = ch.toUpper();
                if (c == QLatin1Char('K') || c == QLatin1Char('V'))
                    boldCell(names, QString(ch));
                else
                    plainCell(names, QString(ch));
            }
            plainCell(names, last);
            names += QLatin1String("</tr>") + crlf;
        };
        const QLatin1String namesClose(
            "<tr><td comment=\"st_ttd\"><p></p></td></tr></table><p></p>");

        names += QLatin1String("<table class=maindoc border=\"0\" comment=\"st_fs\" "
                               "cellspacing=\"3\" >"
                               "<table class=maindoc border=\"0\" cellspacing=\"3\" >");
        names
            += QLatin1String("<tr><td colspan=\"__fullname__\"><b>Full name</b></td></tr>") + crlf;
        // Vowel digits over the name over consonant digits; the three rows are closed by the heart
        // desire, expression and personality totals.
        letterRow(m_nameLines[NLFullVowels], m_fullName, m_nameLines[NLHeartDesire]);
        nameRow(m_fullName, m_nameLines[NLExpression]);
        letterRow(m_nameLines[NLFullConsonants], m_fullName, m_nameLines[NLPersonality]);
        names += namesClose + crlf;

        names += QLatin1String(
            "<table class=maindoc border=\"0\" comment=\"st_fs\" cellspacing=\"3\">");
        names += QLatin1String("<tr><td colspan=\"__shortname__\"><b>Short name</b></td></tr>")
            + crlf;
        letterRow(m_nameLines[NLShortVowels], m_shortName, m_nameLines[NLMinorHeartDesire]);
        nameRow(m_shortName, m_nameLines[NLMinorExpression]);
        letterRow(m_nameLines[NLShortConsonants], m_shortName, m_nameLines[NLMinorPersonality]);
        names += namesClose + crlf;
    }

    if (shows({26, 27, 28, 29, 30})) {
        // m_planeTexts is read row by row, five to a row: four cells and then the row total
        // (entries 4, 9 and 14). The four column totals follow at 15 to 18.
        const QString columnHeads[4] = {
            QLatin1String("Mental<br />") + m_planeTexts[15],
            QLatin1String("Physical<br />") + m_planeTexts[16],
            QLatin1String("Emotional<br />") + m_planeTexts[17],
            QLatin1String("Intuitive<br />") + m_planeTexts[18],
        };
        const QString rowHeads[3] = {
            QLatin1String("Creative<br />") + m_planeTexts[4],
            QLatin1String("Dual<br />") + m_planeTexts[9],
            QLatin1String("Grounded<br />") + m_planeTexts[14],
        };
        names += QLatin1String("<div style=\"page-break-inside:avoid; page-break-after:auto\">"
                               "<table class=maindoc border=\"0\" comment=\"st_fs\" "
                               "cellspacing=\"3\">");
        names
            += QLatin1String("<tr><td  colspan=\"5\"><b>Planes of expression</b></td></tr>") + crlf;
        // Row 0 holds the column heads and column 0 the row heads. Cell (r, c) reads
        // m_planeTexts[5 * (r - 1) + (c - 1)]; for example, row 2, column 3 reads entry 7.
        for (int r = 0; r < 4; ++r) {
            names += rowStart;
            for (int c = 0; c < 5; ++c) {
                if (r == 0 && c == 0) {
                    names += QLatin1String("<td comment=\"st_ttd\" width=\"75\"> </td>");
                } else if (r == 0) {
                    names
                        += QLatin1String("<td comment=\"st_ttd\" width=\"90\" align=\"center\"><b>")
                        + columnHeads[c - 1] + QLatin1String("</b></td>");
                } else if (c == 0) {
                    names += QLatin1String("<td comment=\"st_ttd\" align=\"center\"><b>")
                        + rowHeads[r - 1] + QLatin1String("</b></td>");
                } else {
                    names += QLatin1String("<td comment=\"st_ttd\" align=\"center\">")
                        + m_planeTexts[5 * (r - 1) + (c - 1)] + QLatin1String("</td>");
                }
            }
            names += QLatin1String("</tr>") + crlf;
        }
        names += QLatin1String("<tr><td comment=\"st_ttd\"><p></p></td></tr></table></div>") + crlf;
    }
    // The name tables' headings span one column per letter plus the
    // breakdown column. Put into this table alone: the reading built so far
    // holds the tables of earlier header sections, filled in already, and
    // going over it again for every header would grow with their square.
    // After the masters are emphasised, which would take a span of 22 for one.
    QString tables = emphasizeMasterNumbers(names);
    // A short name of 9 characters gives a span of 10.
    tables.replace(QLatin1String("__shortname__"), QString::number(m_shortName.size() + 1));
    tables.replace(QLatin1String("__fullname__"), QString::number(m_fullName.size() + 1));
    addPlain(tables);

    QString html;
    // Each row has twelve columns counted from m_forecastDate: consecutive years, months and days,
    // each with its personal number in brackets.
    if (shows({16, 17, 18})) {
        const QDate &f = m_forecastDate;
        html += QLatin1String("<table class=maindoc border=\"0\" comment=\"st_fs\" "
                              "cellspacing=\"3\">"
                              "<tr><td colspan=\"13\" align=\"left\"><b>Personal numbers "
                              "calendar</b></td></tr>")
            + crlf;
        html += rowStart + QLatin1String("<td comment=\"st_ttd\"  width=\"50\"><b>Years</b></td>");
        for (int k = 0; k < 12; ++k) {
            const int year = f.year() + k;
            html += QLatin1String("<td comment=\"st_ttd\" width=\"35\" align=\"center\">")
                + QString::number(year) + QLatin1String("<br/>(")
                + QString::number(personalYear(year)) + QLatin1String(")</td>");
        }
        html += QLatin1String("</tr>") + crlf;
        html += rowStart + QLatin1String("<td comment=\"st_ttd\"><b>Months</b></td>");
        for (int k = 0; k < 12; ++k) {
            const QDate d = f.addMonths(k);
            html += QLatin1String("<td comment=\"st_ttd\" style='white-space: pre-wrap; ' "
                                  "align=\"center\">")
                + monthAbbreviation(d.month()) + QLatin1String("\n(")
                + QString::number(personalMonth(d)) + QLatin1String(")</td>");
        }
        html += QLatin1String("</tr>") + crlf;
        html += rowStart + QLatin1String("<td comment=\"st_ttd\"><b>Days</b></td>");
        for (int k = 0; k < 12; ++k) {
            const QDate d = f.addDays(k);
            html += QLatin1String("<td comment=\"st_ttd\" width=\"60\" style='white-space: "
                                  "pre-wrap; ' align=\"center\">")
                + QString::number(d.day()) + QLatin1String("\n(") + QString::number(personalDay(d))
                + QLatin1String(")</td>");
        }
        html += QLatin1String("</tr>") + crlf;
        html += tableClose + crlf;
    }

    // Covers ages 0 to 99 in four blocks of 25 columns. Each block holds the age, the two-digit
    // year, the three transit letters and two essence numbers.
    if (shows({19, 20})) {
        // The transit letter at an age, or a blank cell where the transit string ends earlier.
        auto transitAt = [](const QString &transit, int age) {
            return age < transit.size() ? QString(transit.at(age)) : QStringLiteral(" ");
        };
        const QLatin1String ageCell(
            "<td comment=\"st_ttd\" width=\"15\" align=\"center\" style=''>");
        const QLatin1String cellEnd("</td>");
        const QLatin1String wideLabel("><td comment=\"st_ttd\"  width='45'><b>");
        const QLatin1String label("><td comment=\"st_ttd\" width='45'><b>");
        const QLatin1String labelEnd("</b></td>");
        const int birthYear = m_birthDate.year();

        html += QLatin1String("<table class=maindoc  border=\"0\" cellspacing=\"3\" "
                              "comment=\"st_fs\">"
                              "<tr><td colspan=\"101\" align=\"left\"><b>Essence and Transits "
                              "Cycles</b></td></tr>")
            + crlf;
        // The row tag is left open: each row head begins with ">" to close it, and the empty head
        // of the unlabelled essence row does the same.
        const QLatin1String rowOpen("<tr style=\"font-size: 12px; line-height: 1.2;\" ");
        for (int block = 0; block < 4; ++block) {
            const int first = 25 * block;
            auto row = [&](const QString &head, auto content) {
                html += rowOpen + head;
                for (int a = first; a < first + 25; ++a)
                    html += ageCell + content(a) + cellEnd;
                html += QLatin1String("</tr>") + crlf;
            };
            row(wideLabel + QLatin1String("Age") + labelEnd,
                [](int a) { return QString::number(a); });
            row(wideLabel + QLatin1String("Year") + labelEnd,
                [birthYear](int a) { return QString::number(qAbs((birthYear + a) % 100)); });
            row(label + QLatin1String("Physical") + labelEnd,
                [&](int a) { return transitAt(m_transitPhysical, a); });
            row(label + QLatin1String("Mental") + labelEnd,
                [&](int a) { return transitAt(m_transitMental, a); });
            row(label + QLatin1String("Spiritual") + labelEnd,
                [&](int a) { return transitAt(m_transitSpiritual, a); });
            // The unlabelled row shows m_essence from index 0, and the Essence row shows the
            // series stored from index 128. The personal reading's essence section shows these two
            // as its second and first number.
            row(QLatin1String("><td comment=\"st_ttd\"></td>"),
                [this](int a) { return QString::number(m_essence[a]); });
            row(label + QLatin1String("Essence") + labelEnd,
                [this](int a) { return QString::number(m_essence[128 + a]); });
            html += QLatin1String("<tr><td comment=\"st_ttd\" colspan=\"101\" "
                                  "align=\"left\"><br /></td></tr>")
                + crlf;
        }
        html += tableClose + crlf;
    }
    addPlain(html);
}
