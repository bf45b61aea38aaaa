/*
 * Implements CLayoutReading, the helper that a by-layout reading builds around its CReportTools
 * document and one layout. It takes the items of one report kind and reads the report-wide
 * hide-images flag once, when it is constructed. It then turns each section into addHead,
 * addStandItem and addPar calls, opening and closing chapters around them. Entries are chosen
 * through ReadingBounds when the widest mode is active. Every entry a section shows goes to one
 * process-wide observer. Small free helpers for table lookups, month abbreviations and ages close
 * the file.
 */
#include "engine/layoutreading.h"

#include "engine/readingbounds.h"
#include "engine/reporttools.h"
#include "engine/texttables.h"
#include "layouts/layoutpictures.h"

#include <QImage>

namespace {

CLayoutReading::EntryObserver &entryObserver()
{
    // A function-local static, created on first use, so a single observer serves every reading and
    // kind and can be installed before any reading exists.
    static CLayoutReading::EntryObserver observer;
    return observer;
}

} // namespace

int CLayoutReading::layoutIndex(QList<reportSetting> *layouts, int layoutNo)
{
    // selectLayout returns null for a number it rejects, which gives -1. Otherwise decoding works
    // on the list's own element at layoutNo - 1, so the decoded pictures stay in the list; for
    // example, layoutNo 3 decodes (*layouts)[2] and returns 2.
    const reportSetting *layout = selectLayout(layouts, layoutNo);
    if (!layout)
        return -1;
    if (LayoutPictures::pending(*layout))
        LayoutPictures::decode(&(*layouts)[layoutNo - 1]);
    return layoutNo - 1;
}

CLayoutReading::CLayoutReading(CReportTools &doc, const reportSetting &layout, ReportKind kind)
    : m_doc(doc)
    , m_layout(layout)
    , m_kind(kind)
    , m_hideAll(isOptionSet(layout.flags, hideImagesKey(kind)))
{
}

QList<int> CLayoutReading::types() const
{
    QList<int> types;
    const QList<repItem> &list = items();
    types.reserve(list.size());
    for (const repItem &item : list)
        types << int(item.type);
    return types;
}

void CLayoutReading::blankParagraph()
{
    m_doc.addPar(QStringLiteral("<br />"), QImage());
}

void CLayoutReading::dropPicture()
{
    // Clearing it keeps a picture that was held back for one heading from being attached to the
    // next section's heading.
    m_doc.pendingImage.clear();
}

void CLayoutReading::queueSectionPicture(const repItem &item, const QString &fileName)
{
    // The report-wide flag wins over anything the item itself says.
    if (m_hideAll)
        return;
    // The item's own option counts only where the item is written in its own
    // style; the default look always carries the section's picture.
    if (item.defaultStyle || !isOptionSet(item.options, QStringLiteral("hide-image")))
        m_doc.addImage(fileName);
}

void CLayoutReading::heading(const repItem &item, const QString &defaultLabel)
{
    if (item.defaultStyle)
        m_doc.addHead(defaultLabel, Qt::black, defaultHeadingFont(), QImage());
    else
        m_doc.addItemHead(item);
}

void CLayoutReading::standItem(const repItem &item, const QString &title, const QString &suffix,
                               const QString &general, const QString &specific, int entry)
{
    // For example, entry 2 reports the mapped entry and writes the specific text; entry -1 or
    // EntryCount falls through to standHead, which writes no specific text.
    if (entry >= 0 && entry < repItem::EntryCount) {
        // The observer receives the entry that standItemEntry maps the index to, not the raw
        // index.
        noteEntry(item, CReportTools::standItemEntry(item, entry));
        m_doc.addStandItem(title, suffix, general, specific, entry, &item, m_hideAll);
        return;
    }
    standHead(item, title, suffix, general);
}

void CLayoutReading::standHead(const repItem &item, const QString &title, const QString &suffix,
                               const QString &general)
{
    m_doc.addStandItem(title, suffix, general, QString(), -1, &item, m_hideAll);
    // In its own style, a section without a general text would leave its
    // heading's chapter open around everything that follows.
    if (!item.defaultStyle && general.isEmpty())
        m_doc.endChap();
}

void CLayoutReading::row(const repItem &item, const QString &label, const QString &text, int entry)
{
    // A negative entry means the row belongs to no entry, so nothing is reported.
    if (entry >= 0)
        noteEntry(item, entry);
    // In the default look, label and text form one plain paragraph in a chapter of its own.
    if (item.defaultStyle) {
        m_doc.startChap(true);
        m_doc.addPar(label + text, QImage());
        m_doc.endChap();
        return;
    }
    // The label gets its own chapter in the item's content colour and font.
    if (!label.isEmpty()) {
        m_doc.startChap(true);
        m_doc.addPar(label, item.contentColor, item.contentFont, QImage());
        m_doc.endChap();
    }
    m_doc.startChap(true);
    // Closes its chapter itself.
    m_doc.addPar(text, &item, entry);
}

void CLayoutReading::customText(const repItem &item)
{
    m_doc.addStandItem(QStringLiteral("Custom Text"), QString(), numerCustomText[0], QString(), -1,
                       &item, m_hideAll);
    // The same rule as in standHead: in its own style, an empty general text leaves no other call
    // to close the chapter.
    if (!item.defaultStyle && numerCustomText[0].isEmpty())
        m_doc.endChap();
}

QList<int> CLayoutReading::entries(const repItem &item, const QList<int> &own) const
{
    // With widest off, or when own already holds the maximum, own is returned unchanged. For
    // example, with own = {5} and a maximum of 3 under Widest, the section's widest list replaces
    // own entirely.
    if (!widest() || own.size() >= ReadingBounds::maxEntries(m_kind, int(item.type)))
        return own;
    return ReadingBounds::widestEntries(m_kind, int(item.type));
}

int CLayoutReading::entry(const repItem &item, int own) const
{
    // -1 becomes an empty list; value(0, -1) turns an empty result back into -1.
    return entries(item, own < 0 ? QList<int>() : QList<int> {own}).value(0, -1);
}

bool CLayoutReading::widest()
{
    return ReadingBounds::Widest::active();
}

void CLayoutReading::noteEntry(const repItem &item, int entry) const
{
    // An empty std::function is skipped, because calling it would throw std::bad_function_call.
    if (entryObserver())
        entryObserver()(m_kind, item, entry);
}

CLayoutReading::EntryObserver CLayoutReading::setEntryObserver(EntryObserver observer)
{
    // Swapping through the by-value parameter installs the new observer and returns the previous
    // one, so a caller can restore it.
    std::swap(observer, entryObserver());
    return observer;
}

QFont CLayoutReading::defaultHeadingFont()
{
    QFont font;
    // The family is left empty, so only the 12-point size is fixed.
    font.setFamily(QString());
    font.setPointSize(12);
    return font;
}

QString CLayoutReading::fontOpen(const QFont &font, const QColor &color)
{
    return CReportTools::fontOpenTag(font, color, false);
}

QString CLayoutReading::fontClose(const QFont &font)
{
    return CReportTools::fontCloseTag(font, false);
}

QString tableEntry(const QString *table, int n, int size)
{
    // size defaults to 128; n = -1 or n = size gives an empty text instead of reading outside the
    // table.
    return n >= 0 && n < size ? table[n] : QString();
}

QString monthAbbreviation(int month)
{
    static const char *const names[12]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Month 1 maps to names[0], giving "Jan".
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

int ageInYears(const QDate &birth, const QDate &date)
{
    int age = date.year() - birth.year();
    // Birth 2000-06-15 and date 2024-06-14 give 24 at first; the month is the same and 14 < 15, so
    // the result is 23.
    if (date.month() < birth.month() || (date.month() == birth.month() && date.day() < birth.day()))
        --age;
    return age;
}
