// What the chart template reader promises about any bytes it is given,
// shared by the template harnesses: a refused file is reported and leaves the
// document as it was; a loaded one holds only values within the reader's
// bounds, so that drawing and editing can trust it.

#pragma once

#include "designer/calcnumcontainer.h"
#include "designer/lnrstream.h"
#include "designer/repage.h"
#include "designer/repageitem.h"
#include "designer/reportdocument.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "fuzz/harness.h"
#include "layouts/boundedread.h"

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// libFuzzer's own byte mutation; absent (null) in the replay build, which
// never mutates.
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize)
    __attribute__((weak));

namespace LnrContract {

using harness::check;
using harness::fail;

// A calculated person, so that placeholders and tables draw real text.
struct Person
{
    CNumerology person;
    CNumerology partner;
    CNumerologyPMatrix personMatrix;
    CNumerologyPMatrix partnerMatrix;
    calcNumContainer container;

    Person()
    {
        // The container gets the addresses of the four members above, so it points into this
        // object; only the person and its matrix are calculated below, and the partner pair stays
        // as constructed.
        container = {&person, &partner, &personMatrix, &partnerMatrix};
        const QDate birth(1984, 1, 5);
        person.calculate(QStringLiteral("John Kevin Smith"), QStringLiteral("John Smith"),
                         QVector<int>(), QVector<int>(), false, birth, QDate(2026, 3, 1), nullptr,
                         0, 0, true);
        personMatrix.calculate(QStringLiteral("John Kevin Smith"), birth, nullptr, 0);
    }
};

// Wraps the bytes in a read-only buffer and returns what the document's reader returns; callers
// take only zero as success.
inline int load(CReportDocument &doc, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream s(&buffer);
    return doc.load(s);
}

// Writes doc through the program's own writer into a fresh byte array, so two saves can be
// compared to tell whether the document changed; a nonzero result from the writer fails the check
// at once.
inline QByteArray save(CReportDocument &doc)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    check(doc.save(s) == 0, "a loaded template cannot be saved");
    return bytes;
}

// Only the two sides are bounded here, each against MaxPictureSide; the pixel budget spent while
// reading is not checked.
inline void checkPicture(const TemplatePicture &image)
{
    check(image.width() <= BoundedRead::MaxPictureSide
              && image.height() <= BoundedRead::MaxPictureSide,
          "a picture above the side limit");
}

// Why an item breaks the reader's bounds, or null: the bounds the reader
// refuses a record beyond, and those it brings loaded values into.
inline const char *itemFault(const CREPageItem *item)
{
    // The reader's own limit check runs first, so its reason is the one reported when both it and
    // a range below fail.
    if (const char *fault = item->limitFault())
        return fault;
    // Written as a negated range so that a NaN angle, for which both comparisons are false, is
    // reported as out of range too.
    if (!(item->angle >= 0 && item->angle <= 360))
        return "an angle out of range";
    if (!(item->penWidth >= 0 && item->penWidth <= TemplateLimits::MaxPenWidth))
        return "a pen width out of range";
    // A font whose size was set in points reports a pixel size of -1 and so fails here.
    if (item->font.pixelSize() < 1 || item->font.pixelSize() > TemplateLimits::MaxFontPixels)
        return "a font size out of range";
    // The range stops at DashDotDotLine, so CustomDashLine and any larger number are refused.
    if (item->penStyle < Qt::NoPen || item->penStyle > Qt::DashDotDotLine)
        return "a pen style out of range";
    return nullptr;
}

// fail stops at the first field fault; the item's picture is checked only after its fields pass.
inline void checkItem(const CREPageItem *item)
{
    if (const char *fault = itemFault(item))
        fail(fault);
    checkPicture(item->image);
}

// The state of a loaded document, checked in full.
inline void checkLoaded(const CReportDocument &doc)
{
    check(!doc.pageLists.isEmpty() && !doc.pageLists.first()->isEmpty(), "no page loaded");
    // After a successful load, the first page of the first list must be the current one.
    check(doc.currentPage == doc.pageLists.first()->first(), "the first page is not current");
    check(doc.loadError().isEmpty(), "an error left from a successful load");
    // Blocks count toward the page bound along with the pages of every list: 2 blocks and lists of
    // 3 and 4 pages give 9.
    int pages = doc.blocks.size();
    // Blocks go first, then every listed page, so the per-page checks below cover both kinds.
    QList<const CREPage *> all(doc.blocks.begin(), doc.blocks.end());
    for (const QList<CREPage *> *list : doc.pageLists) {
        pages += list->size();
        for (const CREPage *page : *list)
            all.append(page);
    }
    check(pages <= TemplateLimits::MaxPages, "more pages than the bound");
    // References draw their block's thumbnail.
    for (const CREPage *block : doc.blocks)
        check(block->thumbnail && !block->thumbnail->isNull(), "a block without a thumbnail");
    for (const CREPage *page : qAsConst(all)) {
        check(page->width >= 1 && page->width <= TemplateLimits::MaxSide && page->height >= 1
                  && page->height <= TemplateLimits::MaxSide,
              "a page side out of range");
        check(page->items.size() <= TemplateLimits::MaxItems, "more items than the bound");
        // -1 is the lowest repeat count accepted, MaxRepeat the highest.
        check(page->repeatCount >= -1 && page->repeatCount <= TemplateLimits::MaxRepeat,
              "a repeat count out of range");
        checkPicture(page->pageBackground.image);
        for (const CREPageItem *item : page->items) {
            checkItem(item);
            // Only a frame's content item is followed, one level deep.
            if (item->inner) {
                check(item->inner->outer == item, "a content item not linked to its frame");
                checkItem(item->inner);
                // A reference placed on a block page is not checked for its link; elsewhere its
                // block must be found in blocks at the stored blockIndex. The const_cast only fits
                // the page pointer to contains.
                if (item->inner->type == CREPageItem::BlockReference
                    && !doc.blocks.contains(const_cast<CREPage *>(page))) {
                    const int index = doc.blocks.indexOf(item->inner->blockPage);
                    check(index >= 0 && index == item->inner->blockIndex,
                          "a block reference not linked to its block");
                }
            }
        }
    }
}

// A refused file leaves the document exactly as it was.
inline void checkRefused(CReportDocument &doc, const QByteArray &before, const CREPage *current)
{
    check(!doc.loadError().isEmpty(), "a refused file without a reason");
    check(doc.currentPage == current, "a refused file changed the current page");
    // Compares the writer's whole output with the bytes saved before the load, so any change a
    // refused load left behind shows up.
    check(save(doc) == before, "a refused file changed the document");
}

// Loads the bytes into doc and checks the reader's promise either way; true
// when the template was taken.
inline bool loadChecked(CReportDocument &doc, const QByteArray &bytes)
{
    // Both are taken before loading, since the load may change the document even when it refuses
    // the file.
    const QByteArray before = save(doc);
    const CREPage *current = doc.currentPage;
    if (load(doc, bytes) != 0) {
        checkRefused(doc, before, current);
        return false;
    }
    checkLoaded(doc);
    return true;
}

// Random bytes rarely keep a template stream readable, so most mutations
// go through the model: a loaded template gets one field of one page or item
// set to an extreme value and is written again by the program's own writer.
// The writer draws the first page as its preview, so items there only get
// values the reader accepts; anything drawing then breaks is a real fault.
inline size_t mutate(uint8_t *data, size_t size, size_t maxSize, unsigned seed)
{
    // Seeded from the caller, so the same input and seed always give the same mutation.
    QRandomGenerator random(seed);
    // Plain byte mutation; where the weak symbol is null the input is left as it is and its size
    // returned.
    const auto bytesOnly = [&]() {
        return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
    };
    // One call in five mutates the raw bytes, so paths that fail early in the stream still get
    // inputs.
    if (random.bounded(5) == 0)
        return bytesOnly();
    CReportDocument doc(nullptr, nullptr);
    // Bytes the reader refuses cannot be changed through the model, so they are mutated as bytes.
    if (load(doc, QByteArray(reinterpret_cast<const char *>(data), int(size))) != 0)
        return bytesOnly();

    // Signed zeros, tiny and huge magnitudes, infinity, NaN, and the reader's own limits with
    // their negatives.
    static const double extremes[] = {0,
                                      -0.0,
                                      1,
                                      -1,
                                      0.5,
                                      1e-300,
                                      1e300,
                                      -1e300,
                                      std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      TemplateLimits::MaxSide,
                                      -TemplateLimits::MaxSide,
                                      TemplateLimits::MaxScale,
                                      -TemplateLimits::MaxScale,
                                      TemplateLimits::MaxPenWidth,
                                      2147483647.0,
                                      -2147483648.0,
                                      1e-9,
                                      359.99,
                                      4096};
    // One draw in four is a random magnitude: generateDouble is in [0, 1) and the exponent runs
    // from -3 to 11, so 0.75 with exponent 11 gives 0.25 × 10^11 = 2.5e10.
    const auto value = [&]() {
        if (random.bounded(4) == 0)
            return (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-3, 12));
        return extremes[random.bounded(int(sizeof extremes / sizeof *extremes))];
    };
    // One draw in three is a raw 32-bit value; the rest come from the table, which includes
    // MaxIndex and the value just past it.
    const auto integer = [&]() {
        static const int ints[] = {0,
                                   1,
                                   -1,
                                   2,
                                   5,
                                   8,
                                   15,
                                   16,
                                   255,
                                   256,
                                   2147483647,
                                   -2147483647 - 1,
                                   TemplateLimits::MaxIndex,
                                   TemplateLimits::MaxIndex + 1};
        return random.bounded(3) == 0 ? int(random.generate())
                                      : ints[random.bounded(int(sizeof ints / sizeof *ints))];
    };

    // The pick below expects a loaded document to hold at least one page.
    QList<CREPage *> pages(doc.blocks.begin(), doc.blocks.end());
    for (const QList<CREPage *> *list : qAsConst(doc.pageLists))
        pages += *list;
    CREPage *page = pages.at(random.bounded(pages.size()));
    // Only the first page of the first list is drawn by the writer as its preview.
    const bool preview = page == doc.pageLists.first()->first();
    // Frames and their content items are both candidates for mutation.
    QList<CREPageItem *> items;
    for (CREPageItem *item : qAsConst(page->items)) {
        items << item;
        if (item->inner)
            items << item->inner;
    }
    // A page field is changed when the page has no items, and otherwise one time in six.
    if (items.isEmpty() || random.bounded(6) == 0) {
        switch (random.bounded(4)) {
        case 0:
            page->width = value();
            break;
        case 1:
            page->height = value();
            break;
        case 2:
            page->repeatCount = integer();
            break;
        default:
            // The integer is cut to its low byte, so -1 becomes 255.
            page->pageBackground.mode = quint8(integer());
            break;
        }
    } else {
        CREPageItem *item = items.at(random.bounded(items.size()));
        // The old values are kept so that an item on the preview page can be put back.
        const QTransform t = item->transform;
        // The nine elements in row order, matching QTransform's nine-argument constructor below.
        qreal m[9]
            = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
        const double keptAngle = item->angle;
        const QSizeF keptSize = item->boundSize;
        const double keptPen = item->penWidth;
        // Cases 0 and 1 both change the transform, giving it two chances in twelve.
        switch (random.bounded(12)) {
        case 0:
        case 1:
            m[random.bounded(9)] = value();
            item->transform = QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
            break;
        case 2:
            item->angle = value();
            break;
        case 3:
            item->boundSize = QSizeF(value(), value());
            break;
        case 4:
            item->penWidth = value();
            // Styles 0 to 7 are drawn, so 6 and 7 fall past DashDotDotLine, which itemFault
            // refuses.
            item->penStyle = random.bounded(8);
            break;
        case 5:
            item->type = random.bounded(17);
            break;
        case 6:
            item->blockIndex = integer();
            break;
        case 7:
            item->order = integer();
            break;
        case 8:
            // qMax keeps the size passed to setPixelSize at 1 or above.
            item->font.setPixelSize(qMax(1, integer()));
            break;
        case 9:
            item->alignment = integer();
            item->fitMode = integer();
            break;
        case 10:
            // Kinds -1 to 11, with a text of 1 to 3999 copies of one digit.
            item->barcodeKind = random.bounded(-1, 12);
            item->text = QString(random.bounded(1, 4000), QLatin1Char('0' + random.bounded(10)));
            break;
        default: {
            static const char *const keys[] = {"Name",
                                               "Psychomatrix",
                                               "Planes of Expression",
                                               "Personal numbers calendar",
                                               "Main Features",
                                               "Life Cycles",
                                               "Bridges",
                                               "#full_name",
                                               "#birthdate"};
            item->key = QLatin1String(keys[random.bounded(9)]);
            break;
        }
        }
        // On the preview page an item that itemFault refuses gets its transform, angle, size and
        // pen width back and fixed defaults for style, block index, order and font size, and its
        // text is cut to MaxSymbolText, so drawing the preview only meets values the reader
        // accepts.
        if (preview && itemFault(item)) {
            item->transform = t;
            item->angle = keptAngle;
            item->boundSize = keptSize;
            item->penWidth = keptPen;
            item->penStyle = Qt::SolidLine;
            item->blockIndex = 0;
            item->order = 0;
            item->font.setPixelSize(11);
            item->text.truncate(TemplateLimits::MaxSymbolText);
        }
    }
    // A preview page with a side out of range, NaN included, is set to 200 by 100.
    if (preview
        && !(page->width >= 1 && page->width <= TemplateLimits::MaxSide && page->height >= 1
             && page->height <= TemplateLimits::MaxSide)) {
        page->width = 200;
        page->height = 100;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    // When writing fails or the result would not fit in maxSize, the input is mutated as bytes
    // instead.
    if (doc.save(s) != 0 || size_t(bytes.size()) > maxSize)
        return bytesOnly();
    // The new template replaces the input in place, and its length becomes the mutated size.
    std::memcpy(data, bytes.constData(), size_t(bytes.size()));
    return size_t(bytes.size());
}

} // namespace LnrContract
