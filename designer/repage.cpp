/*
 * Reads, writes, draws and checks one template page that owns a list of items, each optionally
 * wrapping an inner item. `load` and `save` keep one stream layout: the header, the background
 * (version 259 and later), then a count followed by each item, a flag byte and any inner item.
 * `limitFault` and `load` share the same size and count limits, so a page refused on reading names
 * the same fault as one refused on checking. Both forms of `draw` paint paper, background, grid
 * and then items in list order. The hit test lists the later items first.
 */
#include "designer/repage.h"

#include "base/apppaths.h"
#include "designer/lnrstream.h"
#include "designer/repageitem.h"
#include "designer/style.h"
#include "layouts/boundedread.h"

#include <QDataStream>
#include <QPainter>

#include <cmath>

namespace {

// The smallest record an item can have on disk (all strings, images and
// paths empty); counts that cannot fit the data left are refused at once.
constexpr qint64 MinItemBytes = 180;
// A page narrower than a page unit would be drawn magnified without bound.
bool usableSide(double v)
{
    // `isfinite` rejects NaN and infinities before the range test, so a side of 0.5, 0 or NaN is
    // refused both by `load` and by `limitFault`.
    return std::isfinite(v) && v >= 1 && v <= TemplateLimits::MaxSide;
}

} // namespace

CREPage::CREPage(calcNumContainer *container, CStyle *style)
    : imagesFolder(getImagesPath())
    , container(container)
    , style(style)
{
}

// The page owns its items, including each item's inner item as far as its destructor frees them,
// and its thumbnail.
CREPage::~CREPage()
{
    qDeleteAll(items);
    items.clear();
    delete thumbnail;
}

// Keeps every item inside the new size: shrinking the width from 300 to 200 moves an item whose
// right edge was at 250 left by 50.
void CREPage::setPageSize(const QSizeF &size)
{
    width = size.width();
    height = size.height();
    for (CREPageItem *item : qAsConst(items))
        moveToPage(item);
}

void CREPage::moveToPage(CREPageItem *item)
{
    // The bound rect is read once, so each shift is measured from where the item was before any
    // move.
    const QRectF r = item->getBoundRect();
    if (r.left() < 0)
        item->move(-r.left(), 0);
    if (r.right() > width)
        item->move(width - r.right(), 0);
    if (r.top() < 0)
        item->move(0, -r.top());
    if (r.bottom() > height)
        item->move(0, height - r.bottom());
}

void CREPage::getSelected(QList<CREPageItem *> &out, bool all) const
{
    out.clear();
    for (CREPageItem *item : items) {
        // Only frame items are collected; `all` takes every frame regardless of selection.
        if (item->type == CREPageItem::Frame && (all || item->selected))
            out.append(item);
    }
}

bool CREPage::getObjectsList(const QPointF &point, QList<CREPageItem *> &out) const
{
    out.clear();
    for (CREPageItem *item : items) {
        // Prepending puts the item drawn last, the topmost, first in the list.
        if (item->type == CREPageItem::Frame && item->transform.map(item->shape).contains(point))
            out.prepend(item);
    }
    return !out.isEmpty();
}

bool CREPage::getObjectsList(double x, double y, QList<CREPageItem *> &out) const
{
    return getObjectsList(QPointF(x, y), out);
}

void CREPage::unselectAll()
{
    for (CREPageItem *item : qAsConst(items))
        item->selected = false;
}

void CREPage::draw(QPainter *p, CDrawMode *mode, CStyle *drawStyle, bool paper)
{
    p->save();
    const QRectF sheet(0, 0, width, height);
    if (paper) {
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::white);
        p->drawRect(sheet);
        p->setBrush(Qt::NoBrush);
    }
    // Mode 0xFF shows no background. Mode 2 stretches the picture over the sheet and mode 1 draws
    // it at its own size from the corner. A missing picture or any other mode fills the colour.
    if (pageBackground.mode != 0xFF) {
        // A picture switched off is not decoded.
        const TemplatePicture &picture = pageBackground.image;
        if (picture.isNull())
            p->fillRect(sheet, pageBackground.color);
        else if (pageBackground.mode == 2)
            picture.draw(p, sheet, mode->pictureReserve);
        else if (pageBackground.mode == 1)
            picture.draw(p, QRectF(QPointF(0, 0), QSizeF(picture.size())), mode->pictureReserve);
        else
            p->fillRect(sheet, pageBackground.color);
    }
    // The grid appears only when both steps exceed 1, so output drawing with steps of 0 shows
    // none.
    if (mode->gridStepX > 1 && mode->gridStepY > 1) {
        // Cosmetic, so that no line doubles at a zoom such as 1.1.
        QPen line(QColor(222, 222, 222), 0);
        line.setCosmetic(true);
        p->setPen(line);
        for (double y = mode->gridStepY; y < height; y += mode->gridStepY)
            p->drawLine(QPointF(0, y), QPointF(width, y));
        for (double x = mode->gridStepX; x < width; x += mode->gridStepX)
            p->drawLine(QPointF(x, 0), QPointF(x, height));
    }
    p->setRenderHint(QPainter::Antialiasing, true);
    // Items are clipped to the whole-unit page and drawn in list order, each later one over the
    // earlier.
    p->setClipRect(QRect(0, 0, int(width), int(height)), Qt::ReplaceClip);
    for (CREPageItem *item : qAsConst(items))
        item->draw(p, mode, drawStyle);
    p->restore();
}

void CREPage::draw(QPainter *p, const QRectF &target, CDrawMode *mode, CStyle *drawStyle,
                   bool paper)
{
    // An empty page draws nothing, which also keeps the scale below from dividing by zero.
    if (width <= 0 || height <= 0)
        return;
    // The page fits the target and is centred on the spare side. For example, a 200×100 page in a
    // 400×400 target gets s = 2, dx = 0 and dy = 100.
    const double s = qMin(target.width() / width, target.height() / height);
    const double dx = cround((target.width() - width * s) / 2, 5);
    const double dy = cround((target.height() - height * s) / 2, 5);
    p->save();
    p->translate(target.topLeft());
    p->translate(dx, dy);
    p->scale(s, s);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    draw(p, mode, drawStyle, paper);
    p->restore();
}

void CREPage::drawTrackers(QPainter *p, CDrawMode *mode, CStyle *drawStyle,
                           const QList<CREPageItem *> &list)
{
    for (CREPageItem *item : list)
        item->drawTracker(p, mode, drawStyle, false);
}

// The thumbnail fits a 256-pixel box at the page's aspect ratio.
void CREPage::generateThumbnail(bool frame, bool fullPictures)
{
    int offX = 0;
    int offY = 0;
    const double s = calcFitScale(int(width), int(height), 256, 256, offX, offY);
    // A degenerate page still gets a (blank) one-pixel thumbnail to show.
    const QSize size(qMax(1, int(width * s)), qMax(1, int(height * s)));
    // The image object lives as long as the page, so that block references
    // that point at it never point at a freed one.
    if (!thumbnail)
        thumbnail = new QImage(size, QImage::Format_ARGB32);
    else if (thumbnail->size() != size)
        *thumbnail = QImage(size, QImage::Format_ARGB32);
    thumbnail->fill(Qt::white);
    CDrawMode mode;
    mode.thumbnailMode = true;
    mode.outputMode = false;
    mode.showBoundaries = true;
    // The designer opens the page at its opening zoom: its pictures are
    // decoded once for that, whichever of the two draws first.
    if (s > 0 && !fullPictures)
        mode.pictureReserve = CDrawMode::OpeningZoom / s;
    {
        QPainter p(thumbnail);
        draw(&p, QRectF(0, 0, size.width(), size.height()), &mode, style, true);
    }
    if (frame) {
        QPainter p(thumbnail);
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, size.width() - 2, size.height() - 2);
    }
}

// The order here must match `load`: sizes, name, counts and background, then the item count and
// each item followed by a flag byte and its inner item when the flag is 1.
void CREPage::save(QDataStream &s) const
{
    s.setVersion(LnrStream::StreamVersion);
    s << width << height << name << qint32(repeatCount) << qint32(reservedValue)
      << pageBackground.color << qint8(pageBackground.mode) << pageBackground.image;
    s << qint32(items.size());
    for (const CREPageItem *item : items) {
        item->save(s);
        s << qint8(item->inner ? 1 : 0);
        if (item->inner)
            item->inner->save(s);
    }
}

// Returns the first fault in this order: name length, sides, item count, then each item before its
// inner item. An empty string means the page is within the limits.
QString CREPage::limitFault() const
{
    if (name.size() > TemplateLimits::MaxText)
        return QStringLiteral("A page name holds more than %1 characters.")
            .arg(TemplateLimits::MaxText);
    if (!usableSide(width) || !usableSide(height))
        return QStringLiteral("The page \"%1\" is larger than a template can hold.").arg(name);
    if (items.size() > TemplateLimits::MaxItems)
        return QStringLiteral("The page \"%1\" has more than %2 objects.")
            .arg(name)
            .arg(TemplateLimits::MaxItems);
    for (const CREPageItem *item : items) {
        const char *fault = item->limitFault();
        if (!fault && item->inner)
            fault = item->inner->limitFault();
        if (fault)
            return QStringLiteral("An object on the page \"%1\"\r\n%2.")
                .arg(name, QLatin1String(fault));
    }
    return QString();
}

void CREPage::appendPictures(QVector<TemplatePicture> *pictures) const
{
    // Every slot is appended, null pictures included: the background first, then each item's
    // picture followed by its inner item's.
    pictures->append(pageBackground.image);
    for (const CREPageItem *item : items) {
        pictures->append(item->image);
        if (item->inner)
            pictures->append(item->inner->image);
    }
}

// Fields older than versions 258 and 259 keep the values the page already had. On failure the
// stream's status and `fault` tell why, and `fault` may stay empty.
bool CREPage::load(QDataStream &s, int version, TemplatePicture::Reading *reading, QString *fault)
{
    s.setVersion(LnrStream::StreamVersion);
    s >> width >> height;
    if (version >= 258) {
        qint32 repeat = 0;
        qint32 reserved = 0;
        if (!LnrStream::readString(s, name)) {
            if (fault)
                *fault = limitFault();
            return false;
        }
        s >> repeat >> reserved;
        // Every negative count leaves the page out, and 0 stands for the most.
        repeatCount = qBound(-1, repeat, TemplateLimits::MaxRepeat);
        // A repeat of -5 becomes -1 and one above `MaxRepeat` becomes `MaxRepeat`.
        reservedValue = reserved;
    }
    if (version >= 259) {
        qint8 mode = 0;
        if (s.status() != QDataStream::Ok || !BoundedRead::readColor(s, &pageBackground.color))
            return false;
        s >> mode;
        if (s.status() != QDataStream::Ok
            || !TemplatePicture::read(s, &pageBackground.image, reading))
            return false;
        pageBackground.mode = quint8(mode);
    }
    qint32 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok)
        return false;
    // Any bad side or count marks the stream corrupt. Only sides and too many objects get a
    // message.
    if (!usableSide(width) || !usableSide(height) || count < 0 || count > TemplateLimits::MaxItems
        || !LnrStream::countFits(s, count, MinItemBytes)) {
        if (fault && (!usableSide(width) || !usableSide(height)))
            *fault = limitFault();
        else if (fault && count > TemplateLimits::MaxItems)
            *fault = QStringLiteral("The page \"%1\" has more than %2 objects.")
                         .arg(name)
                         .arg(TemplateLimits::MaxItems);
        s.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // An object refused for a value beyond the limits says which.
    const auto refused = [this, fault](const CREPageItem *item) {
        if (fault && item->limitFault())
            *fault = QStringLiteral("An object on the page \"%1\"\r\n%2.")
                         .arg(name, QLatin1String(item->limitFault()));
        return false;
    };
    for (qint32 i = 0; i < count; ++i) {
        auto *item = new CREPageItem(container);
        // The item joins the list before it is read, so one that fails halfway is still freed by
        // the destructor.
        items.append(item);
        if (!item->load(s, version, reading))
            return refused(item);
        qint8 hasInner = 0;
        s >> hasInner;
        // Only a flag of exactly 1 means an inner item; any other value is read as none.
        if (hasInner == 1) {
            auto *content = new CREPageItem(container);
            item->inner = content;
            content->outer = item;
            if (!content->load(s, version, reading))
                return refused(content);
        }
        // A stream that failed in the flag byte or in an item's trailing fields stops the loop,
        // not just a refused item.
        if (s.status() != QDataStream::Ok)
            return false;
    }
    return true;
}
