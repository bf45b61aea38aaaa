/*
 * Provides the page editor view over the CReportDocument it inherits, as a scroll area. It maps
 * viewport points to page points through zoom, margin, centring and scroll offsets, paints the
 * current page with its border images and selection handles, and turns mouse gestures into moves,
 * rotations, scalings and content pans of one item. A press picks the gesture and records the
 * item's start state; later moves and the release run mouseProcessEvent, which sends each step to
 * a process helper that works from that start state, undoes steps that leave template limits and
 * emits itemReshaped when the geometry changed. Selection changes start handle fades that
 * paintEvent advances one frame per repaint, driven by a single-shot timer. Adding an item builds
 * a frame with inner content and places it only when the page and the document have room.
 */
#include "designer/reportpe.h"

#include "designer/repage.h"
#include "designer/repageitem.h"
#include "designer/style.h"
#include "designer/templatelimits.h"
#include "style/appstyle.h"
#include "style/infodlg.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Painted behind the page, passed through the application style's colour scheme when one is set.
const QColor Backdrop(44, 36, 32);
// The MIME type Qt's item views give dragged model rows; only drags that carry it are accepted.
const char FieldTreeMime[] = "application/x-qabstractitemmodeldatalist";
// Fade lengths count repaints; with a 30 ms tick a fade-in takes about 150 ms and a fade-out about
// 90 ms.
constexpr int FadeInFrames = 5;
constexpr int FadeOutFrames = 3;
constexpr int FadeTickMs = 30;
// An added image whose longer side exceeds this is scaled down to it before the room check.
constexpr int LargestImageSide = 1024;

// Content types whose frames scale and rotate freely (OpFreeScale, OpFreeRotate) instead of
// keeping their aspect ratio.
bool isFreeScaleType(int type)
{
    return type == CREPageItem::DataField || type == CREPageItem::Placeholder
        || type == CREPageItem::PictureSlot || type == CREPageItem::PictureList
        || type == CREPageItem::Symbol;
}

// Compares every geometry field, so that a gesture leaving the item exactly where it was counts as
// no change.
bool sameGeometry(const CREPageItem::Geometry &a, const CREPageItem::Geometry &b)
{
    return a.transform == b.transform && a.shape == b.shape && a.boundSize == b.boundSize
        && a.angle == b.angle && a.innerTransform == b.innerTransform
        && a.innerBoundSize == b.innerBoundSize && a.innerAngle == b.innerAngle;
}

} // namespace

CReportPE::CReportPE(calcNumContainer *container, CAppStyle *appStyle, QWidget *parent)
    : QAbstractScrollArea(parent)
    , CReportDocument(container, appStyle)
{
    m_cornerLabel = new QLabel(this);
    m_cornerLabel->setStyleSheet(QStringLiteral("border: 0px;"));
    m_scrBoxImage = QImage(imagesFolder + QStringLiteral("scrbox.png"));
    m_hlineImage = QImage(imagesFolder + QStringLiteral("hline.png"));

    // The editor draws live pages with boundaries, not thumbnails or output.
    drawMode->thumbnailMode = false;
    drawMode->outputMode = false;
    drawMode->showBoundaries = true;

    // paintEvent fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    // Tracking on both widgets lets moves without a button reach the OpNone branch, which sets the
    // handle cursor.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setAcceptDrops(true);
    // Drag events arrive at the viewport, so it must accept drops too.
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);

    // The margin is in viewport pixels around the zoomed page; docSize adds it on both sides.
    m_margin = 10;
    m_zoom = 0.6;
    m_activeItem = nullptr;
    m_operation = OpNone;
    // The document base built its first page before this view existed; build
    // it again so that the view takes part in the reset.
    newReport();

    // Single-shot, restarted by each paint while fades run, so that repaints continue until the
    // last fade ends.
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, viewport(), QOverload<>::of(&QWidget::update));
}

CReportPE::~CReportPE()
{
    // Stopping the timer first keeps an update from being queued during teardown.
    m_repaintTimer.stop();
    m_fades.clear();
    // The document's pages go with the document base; nothing here points
    // into them any more.
    m_activeItem = nullptr;
}

// Called after newReport and a load: fades and the active item point into pages that are gone, so
// they are dropped before anything repaints; resizeEvent(nullptr) recomputes the scroll ranges for
// the new page and zoom.
void CReportPE::viewReset()
{
    m_fades.clear();
    m_activeItem = nullptr;
    m_operation = OpNone;
    m_zoom = NormalZoom;
    resizeEvent(nullptr);
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Geometry

QSize CReportPE::docSize() const
{
    // With no page only the margins remain. Example: an 840 x 1188 page at zoom 0.6 with margin 10
    // gives 504 + 20 = 524 by 712.8 + 20, rounded to 733.
    if (!currentPage)
        return QSize(qRound(2 * m_margin), qRound(2 * m_margin));
    return QSize(qRound(currentPage->width * m_zoom + 2 * m_margin),
                 qRound(currentPage->height * m_zoom + 2 * m_margin));
}

QPointF CReportPE::calcDocViewTranslate() const
{
    // A viewport larger than the document centres it; otherwise the offset is 0 and the scroll
    // value shifts it. Example: view 800 wide, document 524, no scroll: offX = 138, origin x = 10
    // + 138 = 148.
    const QSize doc = docSize();
    const QSize view = viewport()->size();
    const int offX = qMax(0, (view.width() - doc.width()) / 2);
    const int offY = qMax(0, (view.height() - doc.height()) / 2);
    return QPointF(m_margin + offX - horizontalScrollBar()->value(),
                   m_margin + offY - verticalScrollBar()->value());
}

QTransform CReportPE::calcDocViewTransform() const
{
    const QPointF origin = calcDocViewTranslate();
    // Translate then scale, so page point p lands at origin + zoom * p.
    QTransform t;
    t.translate(origin.x(), origin.y());
    t.scale(m_zoom, m_zoom);
    return t;
}

QPointF CReportPE::viewToPage(const QPointF &point) const
{
    // The point is first rounded to whole pixels. Example with origin 148 and zoom 0.6: viewport x
    // 208 maps to (208 - 148) / 0.6 = 100.
    return calcDocViewTransform().inverted().map(QPointF(qRound(point.x()), qRound(point.y())));
}

double CReportPE::snapValue(double v, double step)
{
    // A zero, negative, NaN or infinite step leaves v unchanged.
    if (!(step > 0) || !std::isfinite(step))
        return v;
    // Rounds to the nearest multiple, halves upwards. Step 10: 14.9 gives 10, 15 gives 20, -15
    // gives -10.
    return std::floor(v / step + 0.5) * step;
}

QPointF CReportPE::snapPoint(const QPointF &point, int snap) const
{
    // Only the value 1 snaps; any other value passes the point through.
    if (snap != 1)
        return point;
    return QPointF(snapValue(point.x(), gridStepX), snapValue(point.y(), gridStepY));
}

int CReportPE::findAngleBetweenVectors(QPointF *centre, QPointF *a, QPointF *b)
{
    // No angle when a pointer is missing or either point lies on the centre, since atan2 of a zero
    // vector has no direction.
    if (!centre || !a || !b || *a == *centre || *b == *centre)
        return 0;
    // Screen y grows downwards; flip it so that angles turn counter-clockwise
    // as the user sees them.
    const double from = std::atan2(centre->y() - a->y(), a->x() - centre->x());
    const double to = std::atan2(centre->y() - b->y(), b->x() - centre->x());
    // Whole degrees in 0..359. Example: centre (0,0), a (10,0), b (0,-10), which is above on
    // screen: from = 0, to = 90, result 90. A negative turn such as -90 becomes 270 below.
    int degrees = qRound((to - from) * 180.0 / M_PI) % 360;
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

double CReportPE::zoomedIn(double zoom)
{
    // Each step is a factor of 1.1, clamped to MaxZoom; zooming out divides and clamps to MinZoom.
    return qMin(zoom * 1.1, MaxZoom);
}

double CReportPE::zoomedOut(double zoom)
{
    return qMax(zoom / 1.1, MinZoom);
}

int CReportPE::handleAt(const STracker *trackers, const QPointF &point, int first, int last)
{
    // The range is clamped to the tracker array; empty rectangles never match, and the lowest
    // index containing the point wins.
    for (int i = qMax(0, first); i <= qMin(last, HandleCount - 1); ++i) {
        if (!trackers[i].rect.isEmpty() && trackers[i].rect.contains(point))
            return i;
    }
    return -1;
}

Qt::CursorShape CReportPE::cursorForHandle(int handle)
{
    // Handle indices follow scaledFrameRect: 0 top-left and 3 bottom-right share one diagonal, 1
    // top-right and 2 bottom-left the other, 4 and 5 the side edges, 6 the bottom edge, 7 the move
    // handle; 8 to 10 show an open hand, and -1 or anything else the arrow.
    switch (handle) {
    case 0:
    case 3:
        return Qt::SizeFDiagCursor;
    case 1:
    case 2:
        return Qt::SizeBDiagCursor;
    case 4:
    case 5:
        return Qt::SizeHorCursor;
    case 6:
        return Qt::SizeVerCursor;
    case 7:
        return Qt::SizeAllCursor;
    case 8:
    case 9:
    case 10:
        return Qt::OpenHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

int CReportPE::operationForHandle(const CREPageItem *frame, int handle)
{
    // Handles 9 and 10 get a cursor but no operation; the free variants apply when the frame's
    // content is of a free-scale type.
    const bool free = frame && frame->inner && isFreeScaleType(frame->inner->type);
    if (handle >= 0 && handle <= 6)
        return free ? OpFreeScale : OpScale;
    if (handle == 7)
        return OpMoveFrame;
    if (handle == 8)
        return free ? OpFreeRotate : OpRotate;
    return OpNone;
}

// Works from the rectangle at the press plus the whole pointer delta, so snapping never
// accumulates. Example: page 840 wide, frame 100 wide at x 700, delta 60: x 760 overflows, becomes
// 740; a frame 900 wide ends at x 0 with its right edge past the page.
QRectF CReportPE::movedFrameRect(const QRectF &start, const QPointF &delta, bool snap, double stepX,
                                 double stepY, double pageW, double pageH)
{
    QPointF topLeft = start.topLeft() + delta;
    if (snap)
        topLeft = QPointF(snapValue(topLeft.x(), stepX), snapValue(topLeft.y(), stepY));
    const double w = start.width();
    const double h = start.height();
    double x = topLeft.x();
    double y = topLeft.y();
    // The right and bottom edges first, so that a frame larger than the page
    // keeps its left and top edges on the page.
    if (x + w > pageW)
        x = pageW - w;
    if (x < 0)
        x = 0;
    if (y + h > pageH)
        y = pageH - h;
    if (y < 0)
        y = 0;
    return QRectF(x, y, w, h);
}

QRectF CReportPE::scaledFrameRect(int op, int k, const QRectF &start, const QPointF &delta,
                                  bool snap, double stepX, double stepY)
{
    // Only handles 0 to 6 resize; any other index returns the start rectangle.
    if (k < 0 || k > 6)
        return start;
    const bool free = op == OpFreeScale;
    const double x0 = start.x();
    const double y0 = start.y();
    const double w0 = start.width();
    const double h0 = start.height();
    // The start aspect ratio; a zero-height rectangle is treated as square.
    const double a = h0 != 0 ? w0 / h0 : 1.0;
    const double dx = delta.x();
    const double dy = delta.y();
    QRectF r;
    switch (k) {
    case 0: {
        // Top-left: dragging right shrinks the width, and in aspect mode the top moves down by dx
        // / a. Example: 200 x 100, a = 2, dx = 20: rectangle (x0+20, y0+10, 180, 90).
        const double d = free ? dy : dx / a;
        r = QRectF(x0 + dx, y0 + d, w0 - dx, h0 - d);
        break;
    }
    case 1: {
        // Top-right: dragging right widens, so the top moves up by dx / a to keep the ratio.
        const double d = free ? dy : -dx / a;
        r = QRectF(x0, y0 + d, w0 + dx, h0 - d);
        break;
    }
    case 2: {
        // Bottom-left: dragging left (negative dx) widens, and the bottom grows by -dx / a.
        const double d = free ? dy : -dx / a;
        r = QRectF(x0 + dx, y0, w0 - dx, h0 + d);
        break;
    }
    case 3: {
        const double d = free ? dy : dx / a;
        r = QRectF(x0, y0, w0 + dx, h0 + d);
        break;
    }
    case 4:
        r = QRectF(x0 + dx, y0, w0 - dx, h0);
        break;
    case 5:
        r = QRectF(x0, y0, w0 + dx, h0);
        break;
    default:
        r = QRectF(x0, y0, w0, h0 + dy);
        break;
    }
    const bool corner = k <= 3;
    // Free scaling and edge handles snap both corners; the bottom-right is snapped from the
    // already snapped top-left plus the size.
    if (free || !corner) {
        if (snap) {
            const QPointF tl(snapValue(r.x(), stepX), snapValue(r.y(), stepY));
            const QPointF br(snapValue(tl.x() + r.width(), stepX),
                             snapValue(tl.y() + r.height(), stepY));
            r = QRectF(tl, br);
        }
        return r;
    }
    // Aspect-keeping corner: the width decides and the height follows, the
    // bottom edge staying put for the two upper corners.
    double left = r.left();
    // Example for k = 0: left 103, right 297, step 10 snap to 100 and 300, w = 200, a = 2, h =
    // 100, top = y0 + h0 - 100.
    double right = r.left() + r.width();
    if (snap) {
        left = snapValue(left, stepX);
        right = snapValue(right, stepX);
    }
    const double w = right - left;
    const double h = w / a;
    const double bottom = y0 + h0;
    const double top = (k == 0 || k == 1) ? bottom - h : y0;
    return QRectF(left, top, w, h);
}

// ---------------------------------------------------------------------------
// Scroll geometry and painting

void CReportPE::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
    const QSize doc = docSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, doc.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width() / 2);
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setRange(0, qMax(0, doc.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height() / 2);
    verticalScrollBar()->setSingleStep(8);
    // The drawn grid uses twice the snapping step; a hidden grid is drawn with step 0.
    if (gridShown) {
        drawMode->gridStepX = gridStepX * 2;
        drawMode->gridStepY = gridStepY * 2;
    } else {
        drawMode->gridStepX = 0;
        drawMode->gridStepY = 0;
    }
    updateFixScroll();
}

void CReportPE::updateFixScroll()
{
    // The corner label covers the scroll area's bottom-right: a 16 x 16 box when both bars show,
    // else a 35 x 1 line.
    if (!m_cornerLabel)
        return;
    const bool both = horizontalScrollBar()->isVisible() && verticalScrollBar()->isVisible();
    const int kind = both ? 1 : 2;
    const int scheme = appStyle ? appStyle->currentScheme : 0;
    // The tinted pixmap is rebuilt only when the corner kind or colour scheme changed since last
    // time.
    if (kind != m_cornerKind || scheme != m_cornerScheme) {
        const QImage &source = both ? m_scrBoxImage : m_hlineImage;
        const QImage tinted = appStyle ? appStyle->updateImage(source) : source;
        m_cornerLabel->setPixmap(QPixmap::fromImage(tinted));
        m_cornerKind = kind;
        m_cornerScheme = scheme;
    }
    if (both) {
        m_cornerLabel->setFixedSize(16, 16);
        m_cornerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_cornerLabel->move(width() - 16, height() - 16);
    } else {
        m_cornerLabel->setFixedSize(35, 1);
        m_cornerLabel->move(width() - 35, height() - 1);
    }
    // Kept above the scroll bars, which may be laid out after it.
    m_cornerLabel->raise();
}

void CReportPE::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), appStyle ? appStyle->updateColor(Backdrop) : Backdrop);
    if (currentPage) {
        const QTransform view = calcDocViewTransform();
        p.save();
        p.setTransform(view);
        // The page is drawn under the view transform, so it follows zoom and scroll.
        drawMode->pictureReserve = 1;
        currentPage->draw(&p, drawMode, CReportDocument::style, true);
        p.restore();

        if (appStyle) {
            // The border images are drawn in viewport pixels around the mapped page, so their size
            // does not change with zoom.
            const QRectF page = view.mapRect(QRectF(0, 0, currentPage->width, currentPage->height));
            const auto &img = appStyle->repageImages;
            auto side = [&](int i, const QRectF &r) {
                // A style without one of the border images simply leaves that side bare.
                if (!img[size_t(i)].isNull())
                    p.drawImage(r, img[size_t(i)]);
            };
            const QSizeF l = img[CAppStyle::RepageLeft].size();
            const QSizeF r = img[CAppStyle::RepageRight].size();
            const QSizeF t = img[CAppStyle::RepageTop].size();
            const QSizeF b = img[CAppStyle::RepageBottom].size();
            const QSizeF lt = img[CAppStyle::RepageLeftTop].size();
            const QSizeF rt = img[CAppStyle::RepageRightTop].size();
            const QSizeF lb = img[CAppStyle::RepageLeftBottom].size();
            const QSizeF rb = img[CAppStyle::RepageRightBottom].size();
            side(CAppStyle::RepageLeft,
                 QRectF(page.left() - l.width(), page.top(), l.width(), page.height()));
            side(CAppStyle::RepageRight,
                 QRectF(page.right(), page.top(), r.width(), page.height()));
            side(CAppStyle::RepageTop,
                 QRectF(page.left(), page.top() - t.height(), page.width(), t.height()));
            side(CAppStyle::RepageBottom,
                 QRectF(page.left(), page.bottom(), page.width(), b.height()));
            side(CAppStyle::RepageLeftTop,
                 QRectF(QPointF(page.left() - lt.width(), page.top() - lt.height()), lt));
            side(CAppStyle::RepageRightTop,
                 QRectF(QPointF(page.right(), page.top() - rt.height()), rt));
            side(CAppStyle::RepageLeftBottom,
                 QRectF(QPointF(page.left() - lb.width(), page.bottom()), lb));
            side(CAppStyle::RepageRightBottom, QRectF(page.bottomRight(), rb));
        }

        // restore() left the painter without the view transform; the handles need it again.
        p.setTransform(view);
        // While any fade runs, only the fading items' handles are drawn, not those of the rest of
        // the selection.
        if (m_fades.isEmpty()) {
            QList<CREPageItem *> selected;
            currentPage->getSelected(selected, false);
            currentPage->drawTrackers(&p, nullptr, CReportDocument::style, selected);
        } else {
            for (HandleFade &fade : m_fades) {
                if (fade.framesLeft > 0)
                    --fade.framesLeft;
                // An item that left the page since its fade began is not drawn.
                if (!currentPage->items.contains(fade.item))
                    continue;
                // Example: a fade-in of 5 frames shows opacity 0.2, 0.4 and on to 1 on its fifth
                // paint, then is removed; a fade-out of 3 goes 2/3, 1/3, 0.
                const double part = double(fade.framesLeft) / fade.framesTotal;
                p.setOpacity(fade.fadeIn ? 1 - part : part);
                fade.item->drawTracker(&p, nullptr, CReportDocument::style, false);
            }
            p.setOpacity(1);
            m_fades.erase(std::remove_if(m_fades.begin(), m_fades.end(),
                                         [](const HandleFade &f) { return f.framesLeft == 0; }),
                          m_fades.end());
            m_repaintTimer.start(FadeTickMs);
        }
    }
    updateFixScroll();
}

// ---------------------------------------------------------------------------
// Mouse

void CReportPE::recordStart(const QPointF &point)
{
    // Every later step of the gesture is computed from this snapshot, not from the item's current
    // state; m_activeItem must be set.
    m_startGeometry = m_activeItem->geometry();
    m_startTransform = m_activeItem->transform;
    m_startAngle = m_activeItem->angle;
    m_startShape = m_activeItem->shape;
    m_pressPoint = point;
    m_startRect = m_activeItem->getShapeBoundRect();
    m_startSize = m_startRect.size();
}

void CReportPE::addFade(CREPageItem *item, bool fadeIn)
{
    // An item has at most one fade; a request for an item already fading is ignored even if its
    // direction differs.
    for (const HandleFade &fade : qAsConst(m_fades)) {
        if (fade.item == item)
            return;
    }
    const int frames = fadeIn ? FadeInFrames : FadeOutFrames;
    m_fades.append(HandleFade {frames, frames, fadeIn, item});
}

void CReportPE::dropFadesOf(const CREPageItem *item)
{
    // Called before an item is deleted, so no fade keeps its pointer.
    m_fades.erase(std::remove_if(m_fades.begin(), m_fades.end(),
                                 [item](const HandleFade &f) { return f.item == item; }),
                  m_fades.end());
}

void CReportPE::mousePressEvent(QMouseEvent *event)
{
    // A null event only announces the selection; deleteSelectedItems uses it after removing items.
    if (!event) {
        emit selectionChanged();
        return;
    }
    if (!currentPage) {
        viewport()->update();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;

    // A press always starts a new gesture, even when the release of the last
    // one never arrived.
    m_operation = OpNone;
    const QPointF point = viewToPage(event->localPos());
    m_lastPoint = point;
    QList<CREPageItem *> old;
    currentPage->getSelected(old, false);
    if (!old.isEmpty()) {
        m_activeItem = old.first();
        emit selectionChanged();
        STracker trackers[HandleCount];
        m_activeItem->genTrackers(trackers, m_activeItem->getShapeBoundRect(),
                                  calcDocViewTransform(), CReportDocument::style);
        // Only handles 0 to 8 can start a gesture on press.
        const int handle = handleAt(trackers, point, 0, 8);
        const int op = operationForHandle(m_activeItem, handle);
        if (op != OpNone) {
            m_operation = op;
            m_handleIndex = handle;
            recordStart(point);
        }
    }

    if (m_operation == OpNone) {
        // Without a handle hit the selection becomes the first item getObjectsList returns at the
        // point, or nothing.
        currentPage->unselectAll();
        QList<CREPageItem *> under;
        if (currentPage->getObjectsList(point, under))
            under.first()->selected = true;
        emit selectionChanged();
        QList<CREPageItem *> now;
        currentPage->getSelected(now, false);

        CREPageItem *first = now.isEmpty() ? nullptr : now.first();
        // The newly selected item fades in; every other previously selected item fades out.
        if (first && !old.contains(first))
            addFade(first, true);
        for (CREPageItem *item : qAsConst(old)) {
            if (item != first)
                addFade(item, false);
        }

        if (first) {
            m_activeItem = first;
            // An item with content starts a gesture at once: a fixed-content frame moves as if by
            // handle 7, otherwise its content pans. Items without content are only selected.
            if (first->inner) {
                if (first->fixedContent) {
                    m_operation = OpMoveFrame;
                    m_handleIndex = 7;
                } else {
                    m_operation = OpPanContent;
                }
                recordStart(point);
            }
        }
    }
    viewport()->update();
}

void CReportPE::mouseProcessEvent(QMouseEvent *event, bool finish)
{
    // A null event, as from a leave, reuses the last page point.
    if (event)
        m_lastPoint = viewToPage(event->localPos());
    const QPointF point = m_lastPoint;
    // A step that would leave the item beyond what a template can hold (its
    // content panned far off through a tiny scale, say) is left out, so that
    // whatever the editor shows can be saved and opened again.
    CREPageItem *const stepped = m_operation != OpNone ? m_activeItem : nullptr;
    // The state before the step, used both to undo a step past the template limits and to detect a
    // change.
    const CREPageItem::Geometry before = stepped ? stepped->geometry() : CREPageItem::Geometry();

    switch (m_operation) {
    case OpNone: {
        QList<CREPageItem *> selected;
        if (currentPage)
            currentPage->getSelected(selected, false);
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (!selected.isEmpty()) {
            m_activeItem = selected.first();
            STracker trackers[HandleCount];
            m_activeItem->genTrackers(trackers, m_activeItem->getShapeBoundRect(),
                                      calcDocViewTransform(), CReportDocument::style);
            shape = cursorForHandle(handleAt(trackers, point));
        }
        viewport()->setCursor(shape);
        break;
    }
    case OpPanContent:
        if (m_activeItem && m_activeItem->inner) {
            const QTransform &t = m_activeItem->transform;
            // The pointer delta is divided by the frame's scale and turned back by its angle, so
            // the content follows the pointer in its own coordinates. Example: frame scale 2,
            // pointer moves 10: content moves 5. Panning is incremental, so the press point
            // advances each step.
            QPointF d = point - m_pressPoint;
            d = QPointF(t.m11() != 0 ? d.x() / t.m11() : d.x(),
                        t.m22() != 0 ? d.y() / t.m22() : d.y());
            d = QTransform().rotate(-m_activeItem->angle).map(d);
            m_activeItem->inner->translate(d.x(), d.y());
            m_pressPoint = point;
            viewport()->update();
        }
        break;
    case OpMoveFrame:
        processMove(point);
        break;
    case OpRotate:
    case OpFreeRotate:
        processRotate(point, finish);
        break;
    case OpScale:
    case OpFreeScale:
        processScale(point);
        break;
    default:
        break;
    }

    // The undo applies only while the stepped item is still the active one.
    if (stepped && stepped == m_activeItem && !stepped->withinLimits())
        stepped->setGeometry(before);
    // A click, or a drag that ends where it began, leaves the template as
    // it was.
    if (stepped && !sameGeometry(stepped->geometry(), before))
        emit itemReshaped();

    // Ending the gesture here lets the next press or hover start from OpNone.
    if (finish) {
        m_operation = OpNone;
        viewport()->setCursor(Qt::ArrowCursor);
    }
}

void CReportPE::processMove(const QPointF &point)
{
    if (!m_activeItem || !currentPage)
        return;
    // Where the pointer was pressed the frame is where it was: a click does
    // not pull it onto the grid.
    if (point == m_pressPoint) {
        m_activeItem->setGeometry(m_startGeometry);
        viewport()->update();
        return;
    }
    const QRectF r = movedFrameRect(m_startRect, point - m_pressPoint, snapToGrid != 0, gridStepX,
                                    gridStepY, currentPage->width, currentPage->height);
    m_activeItem->fitToRect(r, false);
    viewport()->update();
}

void CReportPE::processRotate(const QPointF &point, bool finish)
{
    if (!m_activeItem)
        return;
    QPointF centre = m_startRect.center();
    QPointF from = m_pressPoint;
    QPointF to = point;
    const int theta = findAngleBetweenVectors(&centre, &from, &to);
    // Each step restores the start transform and shape and applies the whole angle, so rounding
    // does not add up; the item is then moved back so its centre stays where the gesture began.
    m_activeItem->transform = m_startTransform;
    m_activeItem->shape = m_startShape;
    m_activeItem->rotate(-theta, finish);
    const QPointF moved = m_activeItem->getShapeBoundRect().center();
    m_activeItem->move(centre.x() - moved.x(), centre.y() - moved.y());
    if (m_activeItem->inner) {
        // The content is turned about the start shape's centre by the start angle minus theta.
        const QPointF c = m_startShape.boundingRect().center();
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(m_startAngle - theta);
        t.translate(-c.x(), -c.y());
        m_activeItem->inner->transform = t;
    }
    viewport()->update();
}

void CReportPE::processScale(QPointF point)
{
    if (!m_activeItem || !currentPage)
        return;
    // The start state is packed so that scaleStep can work on any item, document and page passed
    // to it.
    ScaleStart start;
    start.operation = m_operation;
    start.handle = m_handleIndex;
    start.press = m_pressPoint;
    start.rect = m_startRect;
    start.transform = m_startTransform;
    start.shape = m_startShape;
    scaleStep(m_activeItem, start, point, *this, *currentPage);
    viewport()->update();
}

void CReportPE::scaleStep(CREPageItem *frame, const ScaleStart &start, QPointF point,
                          const CReportDocument &doc, const CREPage &page)
{
    const double pageW = page.width;
    const double pageH = page.height;
    // The pointer is held on the page before the delta is taken, so the handle cannot be dragged
    // off it.
    point.setX(qBound(0.0, point.x(), pageW));
    point.setY(qBound(0.0, point.y(), pageH));
    const int k = start.handle;
    const QRectF r = scaledFrameRect(start.operation, k, start.rect, point - start.press,
                                     doc.snapToGrid != 0, doc.gridStepX, doc.gridStepY);
    QRectF fitted = CREPageItem::fitToPageR(r, k, pageW, pageH, 0);
    if (start.operation == OpScale) {
        // A thin picture stretched across would otherwise reach a scale that
        // no template file may hold.
        fitted = CREPageItem::fitToScaleLimit(fitted, k, frame->shape.boundingRect().size());
        const QSizeF size = start.rect.size();
        const double a = size.height() != 0 ? size.width() / size.height() : 1;
        // A corner step that the page edges would bend out of shape is left
        // out; the item stays as it was at the previous step.
        const bool keepsAspect = k > 3
            || (fitted.height() != 0
                && cround(fitted.width() / fitted.height(), 5) == cround(a, 5));
        if (keepsAspect)
            frame->fitToRect(fitted, false);
    } else {
        // Free scaling starts from the start shape and transform each step, then moves the item so
        // its bounding rectangle's top-left matches the fitted one.
        frame->shape = start.shape;
        frame->transform = start.transform;
        frame->fitToRect(fitted, true);
        const QPointF at = frame->getShapeBoundRect().topLeft();
        frame->move(fitted.x() - at.x(), fitted.y() - at.y());
    }
}

void CReportPE::mouseMoveEvent(QMouseEvent *event)
{
    // A move with no left button during a gesture ends it: the release happened elsewhere.
    const bool held = event && (event->buttons() & Qt::LeftButton);
    mouseProcessEvent(event, !(held || m_operation == OpNone));
}

void CReportPE::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button while the left one is still held does not end the gesture.
    if (event && (event->buttons() & Qt::LeftButton))
        return;
    mouseProcessEvent(event, true);
}

void CReportPE::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    mouseProcessEvent(nullptr, true);
}

bool CReportPE::viewportEvent(QEvent *event)
{
    // The scroll area passes mouse, paint and drag events of its viewport on,
    // but not the leave that ends a gesture.
    if (event->type() == QEvent::Leave)
        leaveEvent(event);
    return QAbstractScrollArea::viewportEvent(event);
}

void CReportPE::keyPressEvent(QKeyEvent *event)
{
    // Deletion waits until no gesture runs; the key still goes to the base class, so scrolling
    // keys keep working.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && m_operation == OpNone)
        deleteSelectedItems();
    QAbstractScrollArea::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Drag and drop

void CReportPE::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(QLatin1String(FieldTreeMime)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CReportPE::dragMoveEvent(QDragMoveEvent *event)
{
    // Once a drag has been accepted on entry, every move and leave is accepted.
    event->accept();
}

void CReportPE::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void CReportPE::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    // The position is in viewport pixels; the receiver's add call converts it through placeItem.
    emit itemDropped(event->posF().toPoint());
}

// ---------------------------------------------------------------------------
// Slots

void CReportPE::OnZoomIn()
{
    setZoom(zoomedIn(m_zoom));
}

void CReportPE::OnZoomOut()
{
    setZoom(zoomedOut(m_zoom));
}

void CReportPE::OnZoomNormal()
{
    setZoom(NormalZoom);
}

void CReportPE::setZoom(double zoom)
{
    // The pictures' copies scaled for the zoom left are of no more use: the
    // pictures themselves are decoded again only where they are shown past
    // twice the size they were decoded at.
    if (zoom != m_zoom)
        TemplatePicture::dropScaledCopies();
    m_zoom = zoom;
    updateView();
}

void CReportPE::OnGrid()
{
    // resizeEvent recomputes the grid steps that the draw mode uses.
    gridShown = gridShown ? 0 : 1;
    resizeEvent(nullptr);
    viewport()->update();
}

void CReportPE::OnSnap()
{
    // Snapping affects only later gestures, so nothing is repainted.
    snapToGrid = snapToGrid ? 0 : 1;
}

void CReportPE::OnBoundaries()
{
    drawMode->showBoundaries = !drawMode->showBoundaries;
    viewport()->update();
}

void CReportPE::updateView()
{
    resizeEvent(nullptr);
    viewport()->update();
    updateFixScroll();
}

void CReportPE::moveToFrontSelItems()
{
    if (!currentPage)
        return;
    QList<CREPageItem *> selected;
    currentPage->getSelected(selected, false);
    // Each selected item goes to the end of the page's item list, keeping their relative order.
    for (CREPageItem *item : qAsConst(selected)) {
        currentPage->items.removeOne(item);
        currentPage->items.append(item);
    }
    viewport()->update();
}

void CReportPE::moveToBackSelItems()
{
    if (!currentPage)
        return;
    QList<CREPageItem *> selected;
    currentPage->getSelected(selected, false);
    // Prepending in selection order reverses the selected items' relative order: A, B end up as B,
    // A at the front.
    for (CREPageItem *item : qAsConst(selected)) {
        currentPage->items.removeOne(item);
        currentPage->items.prepend(item);
    }
    viewport()->update();
}

void CReportPE::renumberBlockReferences()
{
    // Needs a current page. Block reference contents are renumbered 0..n-1 in their former order;
    // the stable sort keeps list order among equal values.
    QList<CREPageItem *> references;
    for (CREPageItem *item : qAsConst(currentPage->items)) {
        if (item->inner && item->inner->type == CREPageItem::BlockReference)
            references.append(item->inner);
    }
    std::stable_sort(
        references.begin(), references.end(),
        [](const CREPageItem *a, const CREPageItem *b) { return a->order < b->order; });
    for (int k = 0; k < references.size(); ++k)
        references.at(k)->order = k;
}

void CReportPE::deleteSelectedItems()
{
    if (!currentPage)
        return;
    QList<CREPageItem *> selected;
    currentPage->getSelected(selected, false);
    if (selected.isEmpty())
        return;
    const int answer = CInfoDlgWin::showAskMessageBox(
        appStyle, QStringLiteral("Question"),
        QStringLiteral("Are You sure?\r\nDo You want to delete selected item?"), nullptr);
    // Only answer 0 from the question box goes on with the deletion.
    if (answer != 0)
        return;
    for (CREPageItem *item : qAsConst(selected)) {
        currentPage->items.removeOne(item);
        dropFadesOf(item);
        if (m_activeItem == item) {
            m_activeItem = nullptr;
            m_operation = OpNone;
        }
        delete item;
        // Renumbering after each removal keeps the orders without gaps.
        renumberBlockReferences();
    }
    mousePressEvent(nullptr);
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Adding items

CREPageItem *CReportPE::newFrame(int innerType, const QSizeF &size)
{
    // The frame carries the outline and owns placement; the content, linked both ways, holds the
    // type and data. fixedContent makes a click move the frame rather than pan the content.
    auto *frame = new CREPageItem(container);
    auto *content = new CREPageItem(container);
    frame->type = CREPageItem::Frame;
    content->type = innerType;
    frame->inner = content;
    content->outer = frame;
    frame->fixedContent = true;
    QPainterPath outline;
    outline.addRect(QRectF(QPointF(0, 0), size));
    frame->setShape(outline);
    frame->setBoundSize(size);
    content->setBoundSize(size);
    return frame;
}

CREPageItem *CReportPE::placeItem(CREPageItem *frame, const QPoint &point)
{
    // Takes ownership of frame: every refusal deletes it. Needs a current page; the per-page
    // object limit is checked first, then the document-wide room.
    if (currentPage->items.size() >= TemplateLimits::MaxItems) {
        delete frame;
        CInfoDlgWin::showInfoMessageBox(
            appStyle, QStringLiteral("Warning"),
            QStringLiteral("A page of a chart template holds\r\nat most %1 objects.")
                .arg(TemplateLimits::MaxItems),
            this);
        return nullptr;
    }
    const QString problem
        = roomProblem(frame->inner && frame->inner->type == CREPageItem::BlockReference);
    if (!problem.isEmpty()) {
        delete frame;
        CInfoDlgWin::showInfoMessageBox(appStyle, QStringLiteral("Warning"), problem, this);
        return nullptr;
    }
    const QPointF at = viewToPage(point);
    m_insertionPoint = at;
    const QSizeF size = frame->shape.boundingRect().size();
    // The frame is kept one unit inside the right and bottom edges. Example: page 840 wide, frame
    // 200, click at x 700: x = min(700, 639) = 639.
    const double x = qMin(at.x(), currentPage->width - size.width() - 1);
    const double y = qMin(at.y(), currentPage->height - size.height() - 1);
    frame->move(x, y);
    currentPage->moveToPage(frame);
    currentPage->items.append(frame);
    viewport()->update();
    // The caller gets the content item, or nullptr when nothing was placed.
    return frame->inner;
}

CREPageItem *CReportPE::addDataItem(const QString &name, const QPoint &point, const QSize &size)
{
    if (!currentPage)
        return nullptr;
    CREPageItem *frame = newFrame(CREPageItem::DataField, QSizeF(size));
    frame->inner->text = name;
    return placeItem(frame, point);
}

CREPageItem *CReportPE::addTextItem(const QString &text, const QPoint &point)
{
    if (!currentPage)
        return nullptr;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(48);
    // The frame fits the text in 48 pt Arial with three units to spare each way.
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(), Qt::AlignLeft, text);
    CREPageItem *frame
        = newFrame(CREPageItem::Text, QSizeF(bounds.width() + 3, bounds.height() + 3));
    frame->inner->font = font;
    frame->inner->color = QColor(88, 88, 88);
    frame->inner->text = text;
    return placeItem(frame, point);
}

CREPageItem *CReportPE::addImageItem(QImage &image, const QPoint &point)
{
    if (!currentPage || image.isNull())
        return nullptr;
    // The caller's image is replaced by the scaled one. Example: 2048 x 1536 has factor 2 and
    // becomes 1024 x 768.
    const int larger = qMax(image.width(), image.height());
    if (larger > LargestImageSide) {
        const double factor = double(larger) / LargestImageSide;
        const int w = qMax(1, int(image.width() / factor));
        const int h = qMax(1, int(image.height() / factor));
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (!roomForPicture(image)) {
        CInfoDlgWin::showInfoMessageBox(appStyle, QStringLiteral("Warning"), noRoomForPictureText(),
                                        this);
        return nullptr;
    }
    int offX = 0;
    int offY = 0;
    // The image is fitted to a box a quarter of the page's width and height; the offsets are not
    // used.
    const double s = calcFitScale(image.width(), image.height(), int(currentPage->width / 4),
                                  int(currentPage->height / 4), offX, offY);
    const QSizeF size(qMax(1.0, image.width() * s), qMax(1.0, image.height() * s));
    CREPageItem *frame = newFrame(CREPageItem::Image, size);
    frame->inner->image = image;
    return placeItem(frame, point);
}

CREPageItem *CReportPE::addBlockItem(CREPage *block, const QPoint &point)
{
    // A block the document does not hold could not be stored or drawn again;
    // one placed on itself, or on a block it shows, would draw forever.
    if (!currentPage || !block || !blocks.contains(block) || placingRecurses(block, currentPage))
        return nullptr;
    // The new reference takes the next order number after those already on the page.
    int references = 0;
    for (const CREPageItem *item : qAsConst(currentPage->items)) {
        if (item->inner && item->inner->type == CREPageItem::BlockReference)
            ++references;
    }
    QSizeF size(int(block->width), int(block->height));
    // A block not smaller than the page less one unit in either direction is scaled to fit inside
    // it, keeping its proportions through calcFitScale.
    if (size.width() >= currentPage->width - 1 || size.height() >= currentPage->height - 1) {
        int offX = 0;
        int offY = 0;
        const double s
            = calcFitScale(int(block->width), int(block->height), int(currentPage->width - 1),
                           int(currentPage->height - 1), offX, offY);
        size = QSizeF(qMax(1.0, block->width * s), qMax(1.0, block->height * s));
    }
    CREPageItem *frame = newFrame(CREPageItem::BlockReference, size);
    CREPageItem *content = frame->inner;
    content->order = references;
    // The content keeps the block's index in the document's block list, the block itself and its
    // thumbnail.
    content->blockIndex = blocks.indexOf(block);
    content->blockPage = block;
    content->blockImage = block->thumbnail;
    return placeItem(frame, point);
}
