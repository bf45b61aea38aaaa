/*
 * Holds a chart template, made of page lists and blocks (pages that other pages show through
 * reference items), and reads and writes it as one binary stream. Saving writes a header with a
 * preview drawn from the first page, then the grid settings, then every block, then every page
 * list; a reference is stored as its block's position among the blocks and turned back into a
 * pointer after reading. Loading reads into an emptied document and hands the old contents back if
 * the file is refused, so the document changes only on success. Limits on pages, objects,
 * references, text and picture pixels are checked both before writing and while reading.
 */
#include "designer/reportdocument.h"

#include "base/apppaths.h"
#include "designer/lnrstream.h"
#include "designer/repage.h"
#include "designer/repageitem.h"
#include "designer/style.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QSet>
#include <QSizeF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The length of Magic including its closing zero byte; the header writes and compares all of these
// bytes.
constexpr int MagicLength = 27;
// A page record holds at least its two sides and its item count.
constexpr qint64 MinPageBytes = 20;

// A grid step is a length on the page (steps of 1 or less draw no grid).
bool usableGridStep(double v)
{
    // A step of 0 passes, as does any step up to TemplateLimits::MaxSide; a negative, infinite or
    // NaN step fails, and the document is neither saved nor loaded with it.
    return std::isfinite(v) && v >= 0 && v <= TemplateLimits::MaxSide;
}

// Draws the items of a page without the people they read while it lives.
class PeopleAside
{
public:
    // Walks each top-level item and the chain of its inner items, keeping each one's container and
    // setting it to null for as long as this object lives.
    explicit PeopleAside(CREPage *page)
    {
        for (CREPageItem *frame : qAsConst(page->items)) {
            for (CREPageItem *item = frame; item; item = item->inner) {
                m_kept.append({item, item->container});
                item->container = nullptr;
            }
        }
    }
    // Puts back every container kept, so the page is whole again when the scope that drew it ends.
    ~PeopleAside()
    {
        for (const auto &kept : qAsConst(m_kept))
            kept.first->container = kept.second;
    }
    // Copying is refused so the containers are put back by exactly one destructor.
    PeopleAside(const PeopleAside &) = delete;
    PeopleAside &operator=(const PeopleAside &) = delete;

private:
    // Each item paired with the container it had before the constructor cleared it.
    QVector<QPair<CREPageItem *, calcNumContainer *>> m_kept;
};

} // namespace

const char CReportDocument::Magic[] = "VormaplexiduneReportFile->";
static_assert(sizeof(CReportDocument::Magic) == MagicLength, "magic with its zero byte");

// The style and draw mode are made here and owned by the document; newReport gives it a page from
// the start, so pageLists is never empty after construction.
CReportDocument::CReportDocument(calcNumContainer *container, CAppStyle *appStyle)
    : container(container)
    , style(new CStyle(appStyle))
    , drawMode(new CDrawMode)
    , appStyle(appStyle)
    , imagesFolder(getImagesPath())
{
    newReport();
}

CReportDocument::~CReportDocument()
{
    // The pages are freed before the style and draw mode they were built with.
    clear();
    delete style;
    delete drawMode;
}

void CReportDocument::newReport()
{
    // Everything held before is freed first, so the document holds exactly one list with one page
    // afterwards.
    clear();
    auto *page = new CREPage(container, style);
    page->name = QStringLiteral("Untitled");
    pageLists.append(new QList<CREPage *> {page});
    currentPage = page;
    name = QStringLiteral("New report");
    fileName = QStringLiteral("untitled.vxr");
    gridShown = 1;
    snapToGrid = 1;
    drawMode->showBoundaries = true;
    gridStepX = 10;
    gridStepY = 10;
    viewReset();
}

void CReportDocument::clear()
{
    // Cleared first so currentPage never points at a page freed below.
    currentPage = nullptr;
    for (QList<CREPage *> *list : qAsConst(pageLists)) {
        qDeleteAll(*list);
        delete list;
    }
    pageLists.clear();
    qDeleteAll(blocks);
    blocks.clear();
    // Identities start again at 1, so the first block keyed after a clear gets the key "1".
    m_nextIdentity = 1;
}

CREPage *CReportDocument::addPage(const QSizeF &size, const QString &pageName)
{
    // A new page always goes into the first list; that list is made here if there is none.
    if (pageLists.isEmpty())
        pageLists.append(new QList<CREPage *>);
    auto *page = new CREPage(container, style);
    page->width = size.width();
    page->height = size.height();
    page->name = pageName;
    pageLists.first()->append(page);
    return page;
}

CREPage *CReportDocument::addBlock(const QSizeF &size, const QString &pageName)
{
    auto *page = new CREPage(container, style);
    page->width = size.width();
    page->height = size.height();
    page->name = pageName;
    blocks.append(page);
    // Called only so that the block has its identity, and so its key, from the moment it exists.
    blockKey(page);
    return page;
}

// Breadth-first walk over the blocks reachable from block through reference items, the block
// itself included; reached grows while it is walked and contains() keeps each block once, so
// cycles end. Example: A shows B and the caller asks to place A on B: reached becomes {A, B}, B
// equals page, and the answer is true.
bool CReportDocument::placingRecurses(const CREPage *block, const CREPage *page) const
{
    if (!block || !page)
        return false;
    QList<const CREPage *> reached {block};
    for (int i = 0; i < reached.size(); ++i) {
        if (reached.at(i) == page)
            return true;
        for (const CREPageItem *item : reached.at(i)->items) {
            const CREPageItem *content = item->inner;
            if (content && content->type == CREPageItem::BlockReference && content->blockPage
                && !reached.contains(content->blockPage))
                reached.append(content->blockPage);
        }
    }
    return false;
}

// The identity is given on first use and kept after that, so a block's key stays the same until
// clear() or takeContents() resets the counter. Example: the first block asked for gets identity 1
// and key "1", the next one "2".
QString CReportDocument::blockKey(CREPage *block)
{
    if (!block)
        return QString();
    if (block->identity == 0)
        block->identity = m_nextIdentity++;
    return QString::number(block->identity);
}

// Gives each reference on the pages the position of its block in blocks, the number the file
// stores; a reference whose block is not among the blocks keeps its old index. Items inside blocks
// are not visited.
void CReportDocument::numberBlockReferences()
{
    for (const QList<CREPage *> *list : qAsConst(pageLists)) {
        for (const CREPage *page : *list) {
            for (CREPageItem *item : page->items) {
                CREPageItem *content = item->inner;
                if (!content || content->type != CREPageItem::BlockReference)
                    continue;
                const int index = blocks.indexOf(content->blockPage);
                if (index >= 0)
                    content->blockIndex = index;
            }
        }
    }
}

int CReportDocument::pageCount() const
{
    // Blocks count as pages here, so pages and blocks share TemplateLimits::MaxPages.
    int pages = blocks.size();
    for (const QList<CREPage *> *list : pageLists)
        pages += list->size();
    return pages;
}

// Blocks come first, then the pages of each list in order.
QVector<TemplatePicture> CReportDocument::pictures() const
{
    QVector<TemplatePicture> all;
    for (const CREPage *block : blocks)
        block->appendPictures(&all);
    for (const QList<CREPage *> *list : pageLists) {
        for (const CREPage *page : *list)
            page->appendPictures(&all);
    }
    return all;
}

void CReportDocument::Counts::add(const CREPage *page)
{
    // Objects are the top-level items of the page; a reference counts once as an object and once
    // as a reference.
    objects += page->items.size();
    for (const CREPageItem *item : page->items) {
        if (item->inner && item->inner->type == CREPageItem::BlockReference)
            ++references;
    }
}

CReportDocument::Counts CReportDocument::counts() const
{
    Counts c;
    for (const CREPage *block : blocks)
        c.add(block);
    for (const QList<CREPage *> *list : pageLists) {
        for (const CREPage *page : *list)
            c.add(page);
    }
    return c;
}

QString CReportDocument::countProblem(const Counts &counts)
{
    // References are checked first, so their message wins when both limits are passed; an empty
    // string means both are kept.
    if (counts.references > TemplateLimits::MaxReferences)
        return QStringLiteral("The template holds more than\r\n%1 block references.")
            .arg(TemplateLimits::MaxReferences);
    if (counts.objects > TemplateLimits::MaxTemplateItems)
        return QStringLiteral("The template holds more than %1 objects\r\non its pages and "
                              "blocks together.")
            .arg(TemplateLimits::MaxTemplateItems);
    return QString();
}

QString CReportDocument::roomProblem(bool reference) const
{
    // Counts as if one more object, and with reference one more reference, were already there, so
    // the answer says whether adding it still fits.
    Counts c = counts();
    ++c.objects;
    c.references += reference ? 1 : 0;
    return countProblem(c);
}

bool CReportDocument::roomForObject(const CREPage *page) const
{
    // The per-page limit uses "less than" so that the page holds at most MaxItems after the
    // addition.
    return page && page->items.size() < TemplateLimits::MaxItems && roomProblem(false).isEmpty();
}

bool CReportDocument::roomForPage() const
{
    // Strictly below the limit, so that adding one page or block reaches at most MaxPages.
    return pageCount() < TemplateLimits::MaxPages;
}

bool CReportDocument::roomForPicture(const TemplatePicture &picture,
                                     const TemplatePicture &replaced) const
{
    QVector<TemplatePicture> held = pictures();
    // Only the first picture with the replaced one's key is taken out, so a swap is not counted
    // twice; a null replaced picture takes nothing out.
    for (int i = 0; i < held.size() && !replaced.isNull(); ++i) {
        if (held.at(i).key() == replaced.key()) {
            held.removeAt(i);
            break;
        }
    }
    held.append(picture);
    return TemplateLimits::picturePixels(held) <= TemplateLimits::MaxPicturePixels;
}

// The message boxes do not wrap: lines are broken by hand.
QString CReportDocument::noRoomForPictureText()
{
    // The limit is shown in whole millions, rounded down by the integer division.
    return QStringLiteral("This picture does not fit into the template:\r\nthe pictures of a "
                          "template may have\r\n%1 million pixels together.\r\nRemove a "
                          "picture or use a smaller one.")
        .arg(TemplateLimits::MaxPicturePixels / 1000000);
}

QString CReportDocument::tooManyPixelsText()
{
    return QStringLiteral("The pictures of the template have more than\r\n%1 million "
                          "pixels together.\r\nRemove a picture or use a smaller one.")
        .arg(TemplateLimits::MaxPicturePixels / 1000000);
}

QString CReportDocument::pictureTooLargeText(const QSize &declared)
{
    // The side of a square picture at the pixel limit, rounded down; a limit of 4 000 000 pixels
    // would read 2000 x 2000.
    const qint64 side = qint64(std::sqrt(double(BoundedRead::MaxDeclaredPixels)));
    return QStringLiteral("A picture of the template is %1 x %2 pixels.\r\nA picture of a "
                          "template may have at most\r\n%3 million pixels (%4 x %4).\r\nUse a "
                          "smaller picture.")
        .arg(declared.width())
        .arg(declared.height())
        .arg(BoundedRead::MaxDeclaredPixels / 1000000)
        .arg(side);
}

QString CReportDocument::costlyPictureText(const QSize &declared, qint64 charge)
{
    // The charge is rounded up to whole millions: 2 000 001 shows as 3, so the figure shown is
    // never below the real one.
    return QStringLiteral("A picture of the template is %1 x %2 pixels:\r\ndecoding it costs as "
                          "much as %3 million pixels\r\n(16 bits a channel, interlacing, a "
                          "palette,\r\ngrey, 1 bit a pixel and texts cost more),\r\nand a "
                          "picture of a template may cost at most %4 million.\r\nSave it in colour "
                          "with 8 bits a channel, not interlaced,\r\nwithout texts, or use a "
                          "smaller picture.")
        .arg(declared.width())
        .arg(declared.height())
        .arg((charge + 999999) / 1000000)
        .arg(TemplateLimits::MaxPictureCharge / 1000000);
}

QString CReportDocument::overfullPictureText()
{
    return QStringLiteral("A picture of the template holds far more data\r\nthan its pixels "
                          "need.\r\nSave the picture again with a picture editor.");
}

QString CReportDocument::noRoomForPageText()
{
    return QStringLiteral("A chart template holds at most\r\n%1 pages and blocks together.")
        .arg(TemplateLimits::MaxPages);
}

QString CReportDocument::nameTooLongText()
{
    return QStringLiteral("The template's name holds more than %1 characters.")
        .arg(TemplateLimits::MaxText);
}

// Returns the first problem found, in this order: name, page count, grid step, each block's and
// page's own fault, picture pixels, then objects and references. The number of lists is checked
// too, because the reader refuses more lists than MaxPages.
QString CReportDocument::limitProblem() const
{
    if (name.size() > TemplateLimits::MaxText)
        return nameTooLongText();
    if (pageCount() > TemplateLimits::MaxPages || pageLists.size() > TemplateLimits::MaxPages)
        return noRoomForPageText();
    if (!usableGridStep(gridStepX) || !usableGridStep(gridStepY))
        return QStringLiteral("The grid step is larger than a template can hold.");
    for (const CREPage *block : blocks) {
        const QString fault = block->limitFault();
        if (!fault.isEmpty())
            return fault;
    }
    for (const QList<CREPage *> *list : pageLists) {
        for (const CREPage *page : *list) {
            const QString fault = page->limitFault();
            if (!fault.isEmpty())
                return fault;
        }
    }
    if (TemplateLimits::picturePixels(pictures()) > TemplateLimits::MaxPicturePixels)
        return tooManyPixelsText();
    return countProblem(counts());
}

int CReportDocument::save(QDataStream &s)
{
    // Set before anything is written so the encoding matches what load sets before reading.
    s.setVersion(LnrStream::StreamVersion);
    // Without a first page there is no preview, so nothing is written beyond the stream version.
    if (pageLists.isEmpty() || pageLists.first()->isEmpty())
        return -1;
    CREPage *first = pageLists.first()->first();
    // The preview shows the blocks that the first page references as they
    // are now, as a load of the file would draw them, not as they were when
    // their thumbnails were last made.
    QSet<CREPage *> shown;
    // Only blocks still held by the document are drawn, and the set draws each one once however
    // often the first page shows it.
    for (const CREPageItem *item : qAsConst(first->items)) {
        const CREPageItem *content = item->inner;
        if (content && content->type == CREPageItem::BlockReference && content->blockPage
            && blocks.contains(content->blockPage) && !shown.contains(content->blockPage)) {
            shown.insert(content->blockPage);
            content->blockPage->generateThumbnail(false, true);
        }
    }
    {
        // The preview a file carries shows the template, not the person the
        // document is being drawn for.
        const PeopleAside aside(first);
        // The preview is drawn and written while the containers are set aside; the scope ends
        // right after the header, which puts them back.
        first->generateThumbnail(true, true);
        // Header order: magic length, magic bytes, format version, name, a reserved 1, preview;
        // readBody reads it back in the same order.
        s << qint32(MagicLength);
        s.writeRawData(Magic, MagicLength);
        s << qint32(FormatVersion) << name << qint32(1) << *first->thumbnail;
    }
    // Drawn again with the containers back, so the thumbnail the page keeps is not the one made
    // for the file.
    first->generateThumbnail(false);
    // Kept alive for the rest of the writing, across every block and page saved below.
    const TemplatePicture::Saving saving(pictures());
    s << qint32(gridShown ? 1 : 0) << qint32(snapToGrid ? 1 : 0)
      << qint32(drawMode->showBoundaries ? 1 : 0) << gridStepX << gridStepY;
    // Must come before the blocks and pages are written, so each stored index matches the order in
    // which the blocks go out at 942.
    numberBlockReferences();
    s << qint32(blocks.size());
    for (const CREPage *block : qAsConst(blocks))
        block->save(s);
    s << qint32(pageLists.size());
    for (const QList<CREPage *> *list : qAsConst(pageLists)) {
        s << qint32(list->size());
        for (const CREPage *page : *list)
            page->save(s);
    }
    // A stream keeps its failure status until it is reset, so this one check catches a failed
    // write anywhere above.
    return s.status() == QDataStream::Ok ? 0 : -1;
}

int CReportDocument::load(QDataStream &s)
{
    s.setVersion(LnrStream::StreamVersion);
    m_loadError.clear();
    qint32 magicLength = 0;
    // The magic bytes themselves are compared below; a short or different stream is refused before
    // anything is changed.
    s >> magicLength; // not checked: only the bytes that follow identify the file
    char magic[MagicLength];
    if (s.readRawData(magic, MagicLength) != MagicLength
        || std::memcmp(magic, Magic, MagicLength) != 0) {
        m_loadError = QStringLiteral("The file is not a chart template.");
        return -1;
    }
    qint32 version = 0;
    s >> version;
    if (s.status() != QDataStream::Ok) {
        m_loadError = QStringLiteral("The chart template is damaged.");
        return -1;
    }
    // An older format is read with the version passed on, and readBody skips what that version
    // lacks.
    if (version > FormatVersion) {
        m_loadError = QStringLiteral("The chart template was made by a newer version.");
        return -1;
    }
    // The file is read beside what the document holds, which stays as it is
    // until the whole file has been read: a damaged file changes nothing.
    Contents previous = takeContents();
    if (!readBody(s, version)) {
        // Frees whatever was read before the failure; the old contents are put back only into an
        // empty document.
        clear();
        putContents(std::move(previous));
        if (m_loadError.isEmpty())
            m_loadError = QStringLiteral("The chart template is damaged.");
        return -1;
    }
    // The old pages are freed only once the new file has been read in full.
    deleteContents(previous);
    // readBody succeeds only with a non-empty first list, so this page exists.
    currentPage = pageLists.first()->first();
    // Files of version 257 and older get the fixed name "Pages" for their first page.
    if (version <= 257)
        currentPage->name = QStringLiteral("Pages");
    viewReset();
    return 0;
}

// Moves the lists and blocks out and leaves the document empty, with identities starting at 1 for
// the blocks about to be read; the Contents now owns those pages.
CReportDocument::Contents CReportDocument::takeContents()
{
    Contents c;
    c.name = name;
    c.gridShown = gridShown;
    c.snapToGrid = snapToGrid;
    c.showBoundaries = drawMode->showBoundaries;
    c.gridStepX = gridStepX;
    c.gridStepY = gridStepY;
    c.currentPage = currentPage;
    c.pageLists = pageLists;
    c.blocks = blocks;
    c.nextIdentity = m_nextIdentity;
    currentPage = nullptr;
    pageLists.clear();
    blocks.clear();
    m_nextIdentity = 1;
    return c;
}

void CReportDocument::putContents(Contents &&c)
{
    // Takes back the pointers it was given; load clears the document first so nothing read is left
    // behind.
    name = c.name;
    gridShown = c.gridShown;
    snapToGrid = c.snapToGrid;
    drawMode->showBoundaries = c.showBoundaries;
    gridStepX = c.gridStepX;
    gridStepY = c.gridStepY;
    currentPage = c.currentPage;
    pageLists = c.pageLists;
    blocks = c.blocks;
    m_nextIdentity = c.nextIdentity;
}

// Frees the pages and lists a Contents owns and empties it, so a second call frees nothing.
void CReportDocument::deleteContents(Contents &c)
{
    for (QList<CREPage *> *list : qAsConst(c.pageLists)) {
        qDeleteAll(*list);
        delete list;
    }
    qDeleteAll(c.blocks);
    c.pageLists.clear();
    c.blocks.clear();
    c.currentPage = nullptr;
}

bool CReportDocument::readBody(QDataStream &s, int version)
{
    // The picture reader spends the whole budget on a picture it cannot hold.
    const auto pictureRefused = [this](const TemplatePicture::Reading &reading) {
        if (reading.oversize.isValid() && m_loadError.isEmpty())
            m_loadError = pictureTooLargeText(reading.oversize);
        if (reading.budget.pixelsLeft < 0 && m_loadError.isEmpty())
            m_loadError = tooManyPixelsText();
        if (reading.overfull && m_loadError.isEmpty())
            m_loadError = overfullPictureText();
        if (reading.costly.isValid() && m_loadError.isEmpty())
            m_loadError = costlyPictureText(reading.costly, reading.costlyCharge);
        return false;
    };
    TemplatePicture::Reading reading;
    reading.budget.pixelsLeft = TemplateLimits::MaxPicturePixels;
    // Counted as the pages are read, so that a file of a great many objects
    // or references is refused before all of it has been read.
    Counts read;
    // Counts grow with every page read, so a refusal comes as soon as the sum passes a limit. It
    // assigns m_loadError each time, leaving it empty while within limits.
    const auto tooMany = [&](const CREPage *page) {
        read.add(page);
        m_loadError = countProblem(read);
        return !m_loadError.isEmpty();
    };
    qint32 reserved = 0;
    QString templateName;
    // A name longer than the stream layer allows is refused with the name message.
    if (!LnrStream::readString(s, templateName)) {
        m_loadError = nameTooLongText();
        return false;
    }
    s >> reserved;
    // The preview is only for other programs' file lists: it is checked
    // and passed over, and takes nothing from the pages' budget.
    TemplatePicture preview;
    // Read without a budget, so the preview's pixels are not charged to the pages' pictures.
    if (s.status() != QDataStream::Ok || !TemplatePicture::read(s, &preview, nullptr))
        return false;
    // Grid settings exist from version 257 and the boundary flag from 262; for older files these
    // keep the values the document had before loading.
    if (version >= 257) {
        qint32 grid = 0;
        qint32 snap = 0;
        s >> grid >> snap;
        gridShown = grid != 0 ? 1 : 0;
        snapToGrid = snap != 0 ? 1 : 0;
        if (version >= 262) {
            qint32 boundaries = 0;
            s >> boundaries;
            drawMode->showBoundaries = boundaries != 0;
        }
        s >> gridStepX >> gridStepY;
        if (!usableGridStep(gridStepX) || !usableGridStep(gridStepY))
            return false;
    }
    if (s.status() != QDataStream::Ok)
        return false;
    name = templateName;
    int pages = 0;
    // Blocks are stored from version 258 on; pages starts with their count, so page lists may hold
    // only what the blocks leave of MaxPages. Example: with 3 blocks a list may hold at most
    // MaxPages minus 3 pages.
    if (version >= 258) {
        qint32 count = 0;
        s >> count;
        // The page message is given only for a count read cleanly; a broken stream keeps the
        // general damage message.
        if (s.status() == QDataStream::Ok && count > TemplateLimits::MaxPages)
            m_loadError = noRoomForPageText();
        // The count is also passed to LnrStream::countFits with the smallest page record size,
        // before any page is allocated.
        if (s.status() != QDataStream::Ok || count > TemplateLimits::MaxPages
            || !LnrStream::countFits(s, count, MinPageBytes))
            return false;
        for (qint32 i = 0; i < count; ++i) {
            auto *block = new CREPage(container, style);
            // Appended before loading so clear() frees it if reading it fails.
            blocks.append(block);
            if (!block->load(s, version, &reading, &m_loadError))
                return pictureRefused(reading);
            if (tooMany(block))
                return false;
            // Blocks are keyed in file order, the first read getting key "1", as takeContents
            // reset the counter.
            blockKey(block);
        }
        pages = count;
    }
    qint32 listCount = 0;
    s >> listCount;
    if (s.status() != QDataStream::Ok || listCount > TemplateLimits::MaxPages
        || !LnrStream::countFits(s, listCount, 4))
        return false;
    for (qint32 i = 0; i < listCount; ++i) {
        auto *list = new QList<CREPage *>;
        pageLists.append(list);
        qint32 count = 0;
        s >> count;
        if (s.status() == QDataStream::Ok && count > TemplateLimits::MaxPages - pages)
            m_loadError = noRoomForPageText();
        if (s.status() != QDataStream::Ok || count > TemplateLimits::MaxPages - pages
            || !LnrStream::countFits(s, count, MinPageBytes))
            return false;
        // Keeps the running total of pages and blocks, so every later list is limited by what is
        // left.
        pages += count;
        for (qint32 j = 0; j < count; ++j) {
            auto *page = new CREPage(container, style);
            list->append(page);
            if (!page->load(s, version, &reading, &m_loadError))
                return pictureRefused(reading);
            if (tooMany(page))
                return false;
        }
    }
    // Set only after every page is read, just before the reading of pictures is finished.
    reading.decodeAhead = decodePicturesAhead;
    if (!TemplatePicture::finishReading(&reading))
        return pictureRefused(reading);
    // A template without a page has nothing to show or edit.
    if (pageLists.isEmpty() || pageLists.first()->isEmpty())
        return false;
    // Must run before the thumbnails below, which reach each block through the pointer set here.
    relinkBlockReferences();
    // References draw their block's thumbnail. Nothing shows a page's own
    // (saving makes the preview afresh): drawing every page here would
    // decode every picture of the file, the bulk of a booklet's reading.
    for (CREPage *block : qAsConst(blocks))
        block->generateThumbnail(false);
    for (const QList<CREPage *> *list : qAsConst(pageLists)) {
        for (CREPage *page : *list) {
            for (CREPageItem *item : qAsConst(page->items)) {
                if (item->inner && item->inner->type == CREPageItem::BlockReference)
                    item->inner->blockImage = item->inner->blockPage->thumbnail;
            }
        }
    }
    return true;
}

// Turns the stored block positions into pointers and keys for the references on each page. Items
// are visited from the end so that taking one out does not shift those still to be visited.
void CReportDocument::relinkBlockReferences()
{
    for (const QList<CREPage *> *list : qAsConst(pageLists)) {
        for (CREPage *page : *list) {
            bool dropped = false;
            for (int i = page->items.size() - 1; i >= 0; --i) {
                CREPageItem *content = page->items.at(i)->inner;
                if (!content || content->type != CREPageItem::BlockReference)
                    continue;
                const int index = content->blockIndex;
                if (index < 0 || index >= blocks.size()) {
                    // A reference to a block the file does not hold cannot be drawn or
                    // edited: it is dropped rather than followed.
                    delete page->items.takeAt(i);
                    dropped = true;
                    continue;
                }
                CREPage *block = blocks.at(index);
                content->key = blockKey(block);
                content->blockPage = block;
            }
            // After a drop, the remaining references are renumbered 0, 1, 2 in their old order;
            // orders 0, 2, 3 left after dropping order 1 become 0, 1, 2.
            if (dropped) {
                QList<CREPageItem *> references;
                for (CREPageItem *item : qAsConst(page->items)) {
                    if (item->inner && item->inner->type == CREPageItem::BlockReference)
                        references.append(item->inner);
                }
                std::stable_sort(
                    references.begin(), references.end(),
                    [](const CREPageItem *a, const CREPageItem *b) { return a->order < b->order; });
                for (int k = 0; k < references.size(); ++k)
                    references.at(k)->order = k;
            }
        }
    }
}

// The whole template is written into memory first; an empty result means failure, with the reason
// in m_saveError and, when given, in errorString.
QByteArray CReportDocument::saveToBytes(QString *errorString)
{
    const auto failed = [&](const QString &why) {
        m_saveError = why;
        if (errorString)
            *errorString = why;
        return QByteArray();
    };
    m_saveError.clear();
    if (pageLists.isEmpty() || pageLists.first()->isEmpty())
        return failed(QStringLiteral("The template has no page to save."));
    // A file the reader would refuse is not written: the template would be
    // lost to the user, and the old file goes with it.
    const QString problem = limitProblem();
    if (!problem.isEmpty())
        return failed(problem);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return failed(buffer.errorString());
    QDataStream s(&buffer);
    if (save(s) != 0 || bytes.isEmpty())
        return failed(QStringLiteral("The template could not be put into a file."));
    return bytes;
}

bool CReportDocument::saveToFile(const QString &path, QString *errorString, QByteArray *written)
{
    const auto failed = [&](const QString &why) {
        m_saveError = why;
        if (errorString)
            *errorString = why;
        return false;
    };
    const QByteArray bytes = saveToBytes(errorString);
    if (bytes.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so any failure
    // below leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // Cancelled on a short write, so the commit that follows cannot put a partial file in
        // place.
        file.cancelWriting();
        return failed(file.errorString());
    }
    if (!file.commit())
        return failed(file.errorString());
    // The caller gets exactly the bytes that went into the file.
    if (written)
        *written = bytes;
    return true;
}

bool CReportDocument::loadFromDevice(QIODevice *device, QString *errorString)
{
    // The stream's version is set inside load, and any failure reason comes from m_loadError.
    QDataStream s(device);
    if (load(s) != 0) {
        if (errorString)
            *errorString = m_loadError;
        return false;
    }
    return true;
}

bool CReportDocument::loadFromBytes(const QByteArray &bytes, QString *errorString)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadFromDevice(&buffer, errorString);
}

bool CReportDocument::loadFromFile(const QString &path, QString *errorString)
{
    QFile file(path);
    // A file that cannot be opened gives the system's message, kept as the load error like any
    // other.
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = file.errorString();
        if (errorString)
            *errorString = m_loadError;
        return false;
    }
    return loadFromDevice(&file, errorString);
}
