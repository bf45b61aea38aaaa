/*
 * Decides whether a layout setting stays within what a layout file may hold, and words each
 * refusal for the user. storeProblem is the main path: it charges the setting against one fresh
 * BoundedRead::ReadBudget and stops at the first refusal. For each kind and then each section it
 * charges the name and font families, filters every text through SectionMarkup::filter, checks the
 * pictures' declared sizes, and charges the title and options. It then charges the flags, runs
 * readingProblem and counts the picture pixels. Because the budget is shared across all of these,
 * changing the order changes which refusal comes first. widestReadingLength gives an upper
 * estimate of a reading's HTML size from the section texts, their rows and fixed markup
 * allowances.
 */
#include "layouts/layoutlimits.h"

#include "layouts/boundedread.h"
#include "layouts/defaultlayout.h"
#include "layouts/sectionmarkup.h"
#include "layouts/sectiontext.h"

#include <QImage>

#include <algorithm>

namespace LayoutLimits {

namespace {

// "at most about 237 pictures of 460 x 460"
QString capacity()
{
    // The product is widened to qint64 before multiplying. Integer division then rounds down to
    // whole large squares that fit in MaxPicturePixels.
    const qint64 large = qint64(LargePictureSide) * LargePictureSide;
    return QStringLiteral("(at most about %1 pictures of %2 x %2)")
        .arg(MaxPicturePixels / large)
        .arg(LargePictureSide);
}

// Takes a title's or a name's characters from the file's budget; the
// reader's reason when it is longer than one may be or the budget is spent.
QString chargedName(const QString &name, BoundedRead::ReadBudget *budget)
{
    // The per-name limit is checked before the budget, so an over-long name gets nameRefusal even
    // when the budget could hold it. The budget is reduced only on success, so a refused name
    // charges nothing.
    if (name.size() > MaxNameLength)
        return nameRefusal();
    if (name.size() > budget->parsedLengthLeft)
        return SectionMarkup::textsTooLong();
    budget->parsedLengthLeft -= name.size();
    return QString();
}

// Charges each key and then its value, in the map's key order. It stops at the first refusal, and
// the entries before it stay charged. An empty map returns an empty string.
QString chargedNames(const QMap<QString, QString> &map, BoundedRead::ReadBudget *budget)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QString problem = chargedName(it.key(), budget);
        if (problem.isEmpty())
            problem = chargedName(it.value(), budget);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

} // namespace

QString nameRefusal()
{
    return QStringLiteral("one of its titles or names is longer than a layout file can take.");
}

QString sectionName(const repItem &item)
{
    // Where the title is empty, the name comes from getItemName for the section's kind and type.
    return item.title.isEmpty() ? getItemName(item.kind, int(item.type)) : item.title;
}

namespace {

QString pagesText(int pages)
{
    // Uses the singular only for exactly one page. Zero and other counts take the plural.
    return pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages);
}

} // namespace

QString textTooLongRefusal(const QString &section, int pages)
{
    return QStringLiteral("the text of \"%1\" is %2 longer than a section text can be.")
        .arg(section, pagesText(pages));
}

QString editRefusal(const QString &layout, const QString &section, int pages)
{
    // A positive count gives the length sentence. Zero or less gives the sentence about formatting
    // and tables.
    if (pages > 0)
        return QStringLiteral("The text of \"%1\" in the layout \"%2\" would be %3 longer than "
                              "a section text can be.")
            .arg(section, layout, pagesText(pages));
    return QStringLiteral("The text of \"%1\" in the layout \"%2\" would hold more formatting "
                          "or larger tables than a section text can take.")
        .arg(section, layout);
}

qint64 picturePixels(const QImage &image)
{
    // A null picture counts zero pixels.
    if (image.isNull())
        return 0;
    // The reader decodes a picture larger than its side limit scaled down.
    QSize kept = image.size();
    // Only a picture larger than the side limit is scaled, keeping its aspect ratio. expandedTo
    // keeps each side at least 1, so a very thin picture still counts a pixel per side.
    if (kept.width() > BoundedRead::MaxPictureSide || kept.height() > BoundedRead::MaxPictureSide)
        kept = kept.scaled(BoundedRead::MaxPictureSide, BoundedRead::MaxPictureSide,
                           Qt::KeepAspectRatio)
                   .expandedTo(QSize(1, 1));
    // The product is taken in qint64, so two large sides cannot overflow int.
    return qint64(kept.width()) * kept.height();
}

qint64 picturePixels(const QList<QImage> &images)
{
    qint64 pixels = 0;
    for (const QImage &image : images)
        pixels += picturePixels(image);
    return pixels;
}

qint64 picturePixels(const reportSetting &setting)
{
    qint64 pixels = 0;
    for (const QList<repItem> &items : setting.items) {
        for (const repItem &item : items) {
            pixels += picturePixels(item.images);
            // An encoded picture counts only where the image at its index is null. value() returns
            // a null image past the list's end, so a picture already decoded is not counted twice.
            for (int i = 0; i < item.storedImages.size(); ++i) {
                if (item.images.value(i).isNull())
                    pixels += BoundedRead::storedImagePixels(item.storedImages.at(i));
            }
        }
    }
    return pixels;
}

QString storeProblem(const reportSetting &setting)
{
    // The texts are filtered as the reader filters them, in its order and
    // with its budget, so that what is stored is what it opens.
    BoundedRead::ReadBudget budget;
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        for (const repItem &item : setting.items[kind]) {
            QString problem = chargedName(item.name, &budget);
            if (problem.isEmpty())
                problem = chargedName(storedFont(item.headerFont).family(), &budget);
            if (problem.isEmpty())
                problem = chargedName(storedFont(item.contentFont).family(), &budget);
            if (!problem.isEmpty())
                return problem;
            // The filtered output is only a scratch buffer. What matters is the budget the filter
            // charges and the problem it reports.
            QString filtered;
            for (const QString &text : item.texts) {
                if (SectionMarkup::filter(text, &filtered, &budget, &problem))
                    continue;
                // A text too long is the one refusal the user meets in the
                // editor's own texts: it names the section and the excess.
                if (problem == SectionMarkup::textTooLong())
                    problem = textTooLongRefusal(
                        sectionName(item),
                        std::max(1, SectionMarkup::pagesBeyond(SectionMarkup::textLength(text))));
                return problem;
            }
            for (const QImage &image : item.images) {
                // Compares the picture's stored size, not a scaled one, against MaxDeclaredPixels.
                if (qint64(image.width()) * image.height() > BoundedRead::MaxDeclaredPixels)
                    return QStringLiteral("one of its pictures is too large.");
            }
            problem = chargedName(item.title, &budget);
            if (problem.isEmpty())
                problem = chargedNames(item.options, &budget);
            if (!problem.isEmpty())
                return problem;
        }
    }
    // The layout's flags are charged only after every section of every kind.
    QString problem = chargedNames(setting.flags, &budget);
    if (problem.isEmpty())
        problem = readingProblem(setting);
    if (!problem.isEmpty())
        return problem;
    // Pixels are checked last. Count -1 selects the wording that counts no pictures, and the line
    // break puts the capacity on its own line.
    if (picturePixels(setting) > MaxPicturePixels)
        return picturesRefusal(-1, QStringLiteral("\n"));
    return QString();
}

QString picturesRefusal(int count, const QString &gap)
{
    // Three wordings: a negative count, exactly one picture, or the given count.
    const QString pictures = count < 0 ? QStringLiteral("its pictures are")
        : count == 1                   ? QStringLiteral("its section picture is")
                                       : QStringLiteral("its %1 section pictures are").arg(count);
    // gap separates the sentence from the capacity in parentheses; the header's default is a
    // blank.
    return pictures + QStringLiteral(" more than one layout file can hold") + gap + capacity()
        + QLatin1Char('.');
}

int mostRows(ReportKind kind, int type)
{
    switch (kind) {
    // Unlisted Numerology types and every kind other than Numerology and Celebrities show one row.
    case RKNumerology:
        switch (type) {
        case 10: // Karmic Lessons
            return 8;
        case 12: // Hidden Passion
        case 16: // Personal Year
        case 18: // Personal Day
            return 9;
        case 14: // Pinnacles
        case 15: // Challenges
        case 22: // Karmic Debts
            return 4;
        case 17: // Personal Month
            return 12;
        case 19: // Transits
            return 3;
        default:
            return 1;
        }
    case RKCelebrities:
        return MaxCelebrityRows;
    default:
        return 1;
    }
}

namespace {

// What a text adds to a reading each time it is shown: itself with its
// pictures as their tags (the pictures a reading carries are bounded apart,
// see TextPictures::MaxLength), the mark the builder puts into a
// paragraph's or cell's tag, and the table and reopened tags of every line
// it is cut into.
qint64 shownLength(const QString &text)
{
    // Every '<' counts as a tag. Each "<br" or "</p" (lowercase only) counts as a line. Example:
    // "<p>a<br/>b</p>" has 14 characters, 3 tags and 2 lines; without a span it gives 14 + 20*3 +
    // 96*2 = 266.
    qint64 tags = 0;
    qint64 lines = 0;
    const QChar *c = text.constData();
    const QChar *end = c + text.size();
    for (; c != end; ++c) {
        if (*c != QLatin1Char('<'))
            continue;
        ++tags;
        // The guard keeps the two characters checked after '<' within the text.
        const qint64 left = end - c;
        if ((left >= 3 && c[1] == QLatin1Char('b') && c[2] == QLatin1Char('r'))
            || (left >= 3 && c[1] == QLatin1Char('/') && c[2] == QLatin1Char('p')))
            ++lines;
    }
    // A span anywhere in the text adds MaxReopenedLength to every line, not just the lines holding
    // it.
    const qint64 perLine
        = LineMarkupLength + (text.contains(QLatin1String("<span")) ? MaxReopenedLength : 0);
    // " comment=\"st_fs\"   " goes into every <p and <td tag.
    return text.size() - SectionMarkup::pictureDataLength(text) + 20 * tags + perLine * lines;
}

} // namespace

qint64 widestReadingLength(const reportSetting &setting, ReportKind kind)
{
    // One SectionMarkupLength for the reading itself, then one more per section.
    qint64 length = SectionMarkupLength;
    for (const repItem &item : setting.items[kind]) {
        length += SectionMarkupLength;
        if (item.type == 0)
            length += HeaderLength;
        const int rows = mostRows(kind, int(item.type));
        // The general text once, beside the rows; a row shows the longest
        // text the section holds, or under a celebrity section every
        // celebrity's own text once.
        qint64 general = 0;
        qint64 longest = 0;
        qint64 all = 0;
        for (int entry = 0; entry < item.texts.size(); ++entry) {
            const qint64 shown = shownLength(item.texts.at(entry));
            // Entry 0 is the general text, and it also takes part in the longest and the sum.
            if (entry == 0)
                general = shown;
            longest = std::max(longest, shown);
            all += shown;
        }
        // Example: a Numerology section of type 17 (12 rows), general 500 and longest 1000, adds
        // 16384 + 500 + 12*1000 + 12*(4096+16384) = 274644.
        const qint64 ownRows = kind == RKCelebrities ? all : rows * longest;
        length += general + ownRows + rows * (RowMarkupLength + StandardRowLength);
    }
    return length;
}

QList<TextPlace> textsBeyondEstimate(const reportSetting &setting)
{
    QList<TextPlace> places;
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        const QList<repItem> &items = setting.items[kind];
        for (int item = 0; item < items.size(); ++item) {
            const QStringList &texts = items.at(item).texts;
            for (int entry = 0; entry < texts.size(); ++entry) {
                // Places are collected in kind, section and entry order, so callers can index
                // setting.items with them directly.
                if (!editorEstimateTakes(texts.at(entry)))
                    places.append({kind, item, entry});
            }
        }
    }
    return places;
}

QString sectionsRefusal()
{
    return QStringLiteral("it holds more than %1 sections.").arg(MaxLayoutSections);
}

QString readingProblem(const reportSetting &setting)
{
    qint64 sections = 0;
    for (const QList<repItem> &items : setting.items)
        sections += items.size();
    // The section count is checked over all kinds together, before any reading length.
    if (sections > MaxLayoutSections)
        return sectionsRefusal();
    // Only the first kind over MaxReadingLength is reported. Its page count rounds up, while the
    // limit's page count rounds down.
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        const qint64 length = widestReadingLength(setting, ReportKind(kind));
        if (length > MaxReadingLength)
            return QStringLiteral("its reading \"%1\" can run to some %2 pages, more than the "
                                  "%3 a reading can hold.")
                .arg(reportKindCaption(kind))
                .arg((length + SectionMarkup::StoredPageLength - 1)
                     / SectionMarkup::StoredPageLength)
                .arg(MaxReadingLength / SectionMarkup::StoredPageLength);
    }
    return QString();
}

bool isFontFamilyName(const QString &family)
{
    static const QLatin1String markup("\"'`<>;\\{}");
    for (int i = 0; i < family.size(); ++i) {
        const QChar c = family.at(i);
        // A valid surrogate pair is skipped as one character, so only lone surrogates reach the
        // Other_Surrogate case. An empty family passes.
        if (c.isHighSurrogate() && i + 1 < family.size() && family.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
        if (markup.contains(c))
            return false;
    }
    return true;
}

QFont storedFont(const QFont &font)
{
    // An accepted family is kept as it is. Otherwise a copy with an empty family is returned, and
    // the other font properties are kept.
    if (isFontFamilyName(font.family()))
        return font;
    QFont stored = font;
    stored.setFamily(QString());
    return stored;
}

QString pictureRefusal()
{
    // The Report Manager's multi-line form, with the same capacity text as picturesRefusal.
    return QStringLiteral("This picture does not fit into the layout:\nits pictures would be more "
                          "than one layout file can hold\n")
        + capacity() + QStringLiteral(".\nRemove other pictures or choose a smaller one.");
}

} // namespace LayoutLimits
