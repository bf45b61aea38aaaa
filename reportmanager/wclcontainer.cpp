/*
 * Shows report sections as tiles stacked in a scrolling column and moves them between such columns
 * by drag and drop. Each tile (CWCLItem) holds one section's fields and, every 30 ms, moves about
 * half the remaining way to the targetPos its container gives it. The container keeps itemList in
 * display order, and a null entry there is a gap that holds the row under a drag; updateContainer
 * sizes the widget and gives each entry its target. A drag writes the section into mime data and
 * takes the tile out of the list. After the drop the source deletes the tile, puts it back or
 * reinserts it, and a receiving container that keeps drops builds a new tile from the payload.
 */
#include "reportmanager/wclcontainer.h"

#include "layouts/layoutfile.h"
#include "style/appstyle.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {

// Pen for the name of a tile that is not selected; selected tiles draw it in white.
const QColor tileTextColor(237, 219, 178);

// Half a distance, rounded away from zero, so a tile never stops short of its target. For example
// 10 gives 5, then 5 gives 3, 2 gives 1, 1 gives 1, and 0 gives 0. Negative distances mirror this,
// so -5 gives -3.
int slideAxis(int distance)
{
    return distance > 0 ? (distance + 1) / 2 : (distance - 1) / 2;
}

} // namespace

QByteArray sectionPayload(const repItem &item)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(LayoutStreamVersion);
    writeRepItem(stream, item);
    return bytes;
}

// The copy exists because QBuffer needs a modifiable byte array. The stream is read with the same
// stream version that sectionPayload writes with.
bool readSectionPayload(const QByteArray &payload, repItem *item)
{
    QByteArray bytes = payload;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(LayoutStreamVersion);
    return readRepItem(stream, item, LayoutFileVersion);
}

QPoint slideStep(const QPoint &position, const QPoint &target)
{
    return {slideAxis(target.x() - position.x()), slideAxis(target.y() - position.y())};
}

// ---------------------------------------------------------------------------

CWCLItem::CWCLItem(CAppStyle *style, QWidget *parent)
    : QWidget(parent)
    , style(style)
{
    // Starts every field from a default-constructed repItem, so a tile is well-defined before any
    // section is set on it.
    setSection(repItem());
    title = QString();
    timerId = startTimer(30, Qt::CoarseTimer);
}

CWCLItem::~CWCLItem()
{
    // A zero id means startTimer failed, so there is no timer to kill.
    if (timerId)
        killTimer(timerId);
}

repItem CWCLItem::section() const
{
    repItem item;
    item.type = type;
    item.name = name;
    item.kind = kind;
    item.headerFont = headerFont;
    item.contentFont = contentFont;
    item.headerColor = headerColor;
    item.contentColor = contentColor;
    item.defaultStyle = defaultStyle;
    item.texts = texts;
    item.images = images;
    item.useStdText = useStdText;
    item.title = title;
    item.options = options;
    return item;
}

void CWCLItem::setSection(const repItem &item)
{
    type = item.type;
    name = item.name;
    kind = item.kind;
    headerFont = item.headerFont;
    contentFont = item.contentFont;
    headerColor = item.headerColor;
    contentColor = item.contentColor;
    defaultStyle = item.defaultStyle;
    texts = item.texts;
    images = item.images;
    useStdText = item.useStdText;
    title = item.title;
    options = item.options;
}

QPixmap CWCLItem::tintedPicture() const
{
    // A null pixmap tells both drawItem overloads to fall back to a plain fill in the palette's
    // Mid color.
    if (!style || style->lmItemPixmap.isNull())
        return QPixmap();
    return QPixmap::fromImage(style->updateImage(style->lmItemPixmap.toImage()));
}

void CWCLItem::drawItem(QPainter *painter, bool withBackground)
{
    if (withBackground) {
        const QPixmap picture = tintedPicture();
        if (!picture.isNull())
            painter->drawPixmap(0, 0, picture);
        else
            painter->fillRect(rect(), palette().color(QPalette::Mid));
    }
    painter->setPen(selected ? QColor(255, 255, 255) : tileTextColor);
    painter->setFont(font());
    // The text rectangle leaves one pixel at the left, right and top and four at the bottom, so
    // the name sits slightly above the picture's centre.
    painter->drawText(QRect(1, 1, width() - 2, height() - 5), Qt::AlignCenter, name);
}

// Builds the drag image. It has the tile's own size when there is no picture, and the name is then
// painted over it without a second background.
void CWCLItem::drawItem(QPixmap *pixmap)
{
    *pixmap = tintedPicture();
    if (pixmap->isNull()) {
        *pixmap = QPixmap(size());
        pixmap->fill(palette().color(QPalette::Mid));
    }
    QPainter painter(pixmap);
    drawItem(&painter, false);
}

void CWCLItem::timerEvent(QTimerEvent *event)
{
    // Events from other timers go to the base class.
    if (event->timerId() != timerId) {
        QWidget::timerEvent(event);
        return;
    }
    if (settled)
        return;
    const QPoint step = slideStep(pos(), targetPos);
    // Only tiles with copyOnDrag settle. After that they no longer follow a changed targetPos,
    // while other tiles keep checking on every tick.
    if (!step.isNull())
        move(pos() + step);
    else if (copyOnDrag)
        settled = true;
}

void CWCLItem::mousePressEvent(QMouseEvent *event)
{
    emit itemSel(this);
    // Ignoring the event passes the press on to the container, which records pressPos and later
    // starts the drag.
    event->ignore();
}

void CWCLItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawItem(&painter, true);
}

// ---------------------------------------------------------------------------

CWCLContainerWidget::CWCLContainerWidget(CAppStyle *style, bool keepDrops, QWidget *parent)
    : QWidget(parent)
    , style(style)
    , keepDrops(keepDrops)
{
    setMouseTracking(true);
    setAcceptDrops(true);
}

CWCLContainerWidget::~CWCLContainerWidget() = default;

QList<CWCLItem *> CWCLContainerWidget::items() const
{
    QList<CWCLItem *> tiles;
    // Leaves out the null gap entry.
    for (CWCLItem *tile : itemList) {
        if (tile)
            tiles.append(tile);
    }
    return tiles;
}

void CWCLContainerWidget::clearItems()
{
    const QList<CWCLItem *> tiles = items();
    // The list is emptied before the tiles are deleted, so it never holds deleted pointers.
    itemList.clear();
    qDeleteAll(tiles);
}

void CWCLContainerWidget::updateContainer()
{
    const int entries = itemList.size();
    // One spare row below the last entry, and a gap counts as an entry. For example, 3 entries
    // with rowStep 40 give 160. The height never drops below the parent's, so the whole visible
    // area accepts drops.
    int height = entries > 0 ? (entries + 1) * rowStep : this->height();
    if (parentWidget())
        height = std::max(height, parentWidget()->height());
    const QSize wanted(itemSize.width() + 8, height);
    if (size() != wanted)
        resize(wanted);
    for (int i = 0; i < entries; ++i) {
        if (itemList.at(i))
            calcItemPos(itemList.at(i), i);
    }
}

void CWCLContainerWidget::calcItemPos(CWCLItem *item, int index)
{
    // Only the target is set; timerEvent slides the tile there.
    item->targetPos = QPoint(6, rowStep * index + 4);
}

void CWCLContainerWidget::removeGap()
{
    itemList.removeAll(nullptr);
}

void CWCLContainerWidget::prepareItemPlace(int x, int y)
{
    removeGap();
    // The gap goes in only while the point is strictly inside the widget; otherwise the old gap is
    // just removed. With y 130 and rowStep 40 it goes at index 3, and it is clamped to the end of
    // the list.
    if (x > 0 && x < width() && y > 0 && y < height()) {
        const int index = std::min(y / rowStep, int(itemList.size()));
        itemList.insert(index, nullptr);
    }
}

int CWCLContainerWidget::takeForDrag(CWCLItem *tile)
{
    // A copyOnDrag tile stays visible in its place, but it is out of the list during the drag.
    if (!tile->copyOnDrag)
        tile->hide();
    const int index = itemList.indexOf(tile);
    if (index >= 0)
        itemList.removeAt(index);
    return index;
}

void CWCLContainerWidget::finishDrag(CWCLItem *tile, int index, bool moved)
{
    // The gap goes first, so that the tile returns to its own index.
    removeGap();
    // An index of -1 means the tile was not in the list, so it goes back at the front.
    const int at = std::clamp(index, 0, int(itemList.size()));
    if (!moved) {
        tile->show();
        itemList.insert(index < 0 ? 0 : at, tile);
    } else if (tile->copyOnDrag) {
        itemList.insert(index < 0 ? 0 : at, tile);
    } else {
        // A moved tile is deleted here; the receiving container has already built its own tile
        // from the payload.
        delete tile;
    }
    removeGap();
    updateContainer();
}

void CWCLContainerWidget::startDrag()
{
    // Nothing starts when the press landed outside a tile.
    auto *tile = qobject_cast<CWCLItem *>(childAt(pressPos));
    if (!tile)
        return;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(SectionMimeType), sectionPayload(tile->section()));
    QPixmap picture;
    tile->drawItem(&picture);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    const int index = takeForDrag(tile);
    // exec returns only after the drop or its cancellation, and finishDrag depends on that result.
    const Qt::DropAction action = drag->exec(Qt::MoveAction);
    finishDrag(tile, index, action == Qt::MoveAction);
}

bool CWCLContainerWidget::acceptDrop(const QMimeData *mime, QObject *source, const QPoint &pos)
{
    // Only drags from a container of this program are accepted; any other source or format is
    // refused.
    if (!mime || !mime->hasFormat(QString::fromLatin1(SectionMimeType))
        || !qobject_cast<CWCLContainerWidget *>(source))
        return false;
    // A container that does not keep drops adds no tile. Accepting with a move makes the source
    // drop a tile that is not copyOnDrag, and the selection is cleared.
    if (!keepDrops) {
        removeGap();
        updateContainer();
        // A template dropped back among the templates changes nothing.
        if (static_cast<CWCLContainerWidget *>(source)->keepDrops)
            emit sectionsMoved();
        emit itemSel(nullptr);
        return true;
    }
    repItem section;
    // A damaged payload still yields a tile of what could be read: the
    // payload only ever comes from a drag of this program.
    readSectionPayload(mime->data(QString::fromLatin1(SectionMimeType)), &section);
    auto *tile = new CWCLItem(style, this);
    tile->setSection(section);
    tile->resize(itemSize);
    tile->show();
    connect(tile, &CWCLItem::itemSel, this, &CWCLContainerWidget::OnItemSel);
    prepareItemPlace(pos.x(), pos.y());
    const int gap = itemList.indexOf(nullptr);
    if (gap >= 0)
        itemList[gap] = tile;
    else
        itemList.prepend(tile);
    removeGap();
    updateContainer();
    // The new tile is placed at once instead of sliding in from the origin.
    tile->move(tile->targetPos);
    emit sectionsMoved();
    emit itemSel(tile);
    return true;
}

void CWCLContainerWidget::OnItemSel(void *item)
{
    emit itemSel(item);
}

void CWCLContainerWidget::mousePressEvent(QMouseEvent *event)
{
    // Only a left press becomes a drag origin.
    if (event->button() == Qt::LeftButton)
        pressPos = event->localPos().toPoint();
}

void CWCLContainerWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->pos() - pressPos;
    // Mouse tracking delivers moves without a button too, so the check above keeps those from
    // starting drags.
    if (delta.manhattanLength() >= QApplication::startDragDistance())
        startDrag();
}

void CWCLContainerWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(SectionMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CWCLContainerWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(SectionMimeType))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const QPoint at = event->posF().toPoint();
    // The gap follows the cursor row, so the tiles below slide apart to show where the drop would
    // go.
    prepareItemPlace(at.x(), at.y());
    updateContainer();
}

void CWCLContainerWidget::dragLeaveEvent(QDragLeaveEvent *)
{
    // A drag that leaves takes its gap with it.
    removeGap();
    updateContainer();
}

void CWCLContainerWidget::dropEvent(QDropEvent *event)
{
    if (!acceptDrop(event->mimeData(), event->source(), event->posF().toPoint())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// ---------------------------------------------------------------------------

CWCLContainer::CWCLContainer(CAppStyle *style, QWidget *parent, bool keepDrops)
    : QScrollArea(parent)
{
    // Tiles only stack vertically, so the horizontal bar is always off.
    setBackgroundRole(QPalette::Dark);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    containerWidget = new CWCLContainerWidget(style, keepDrops, this);
    setWidget(containerWidget);
    containerWidget->show();
}

CWCLContainer::~CWCLContainer() = default;

void CWCLContainer::resizeEvent(QResizeEvent *event)
{
    // The base class runs first, so the container then sizes itself against the parent's new
    // height.
    QScrollArea::resizeEvent(event);
    containerWidget->updateContainer();
}
