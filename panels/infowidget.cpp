/*
 * Paints a result panel: a header picture over a table of label and value rows, in which pairs of
 * equal digits are coloured through rich-text markup. The InfoPanel functions hold the row
 * geometry, hit testing, hover test and colours that panels share. CInfoWidget stores the pointer
 * on each press or move, and paintEvent uses it to light the hovered row. The background is
 * painted first, then the rows and the frame, and the header picture last.
 */
#include "panels/infowidget.h"

#include "style/appstyle.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>

#include <limits>

namespace {

// These literals carry the same values as textColor and masterColor, and they are not re-tinted by
// the style.
const QString kTextOpen = QStringLiteral("<font color=\"#ece7e0\">");
const QString kMasterOpen = QStringLiteral("<font color=\"#F06040\">");
const QString kFontClose = QStringLiteral("</font>");

// Markup characters become entities, so a text holding "<" or "&" is shown as written.
QString escaped(QChar c)
{
    switch (c.unicode()) {
    case '<':
        return QStringLiteral("&lt;");
    case '>':
        return QStringLiteral("&gt;");
    case '&':
        return QStringLiteral("&amp;");
    case '"':
        return QStringLiteral("&quot;");
    default:
        return QString(c);
    }
}

} // namespace

QString fTextMarkup(const QString &text, bool plain)
{
    QString body;
    // The extra 32 characters leave room for the font tags added around master pairs.
    body.reserve(text.size() + 32);
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A pair of equal digits standing alone is a master number; longer
        // runs (111, 2211) are ordinary figures.
        const bool pair = !plain && i + 1 < n && c.isDigit() && text.at(i + 1) == c
            && (i + 2 >= n || !text.at(i + 2).isDigit()) && (i == 0 || !text.at(i - 1).isDigit());
        // In "5 (11)", the first 1 has a 1 after it, ")" two places on and "(" before it, so "11"
        // is wrapped in the master colour. In "111" neither the first digit nor the second
        // qualifies.
        if (pair) {
            body += kMasterOpen + c + c + kFontClose;
            // This skips the second digit of the pair, which has already been written.
            ++i;
        } else {
            body += escaped(c);
        }
    }
    return kTextOpen + body + kFontClose;
}

void drawFText(QPainter &painter, int x, int y, QString text, bool plain)
{
    // RichText is set so the font tags take effect; the painter's font gives the size and face.
    QStaticText document(fTextMarkup(text, plain));
    document.setTextFormat(Qt::RichText);
    painter.drawStaticText(QPoint(x, y), document);
}

namespace InfoPanel {

int rowAt(int y, int headerHeight)
{
    const int r = y - headerHeight - RowOffset;
    // The r < 0 test is needed because integer division truncates toward zero: with header 40, y =
    // 42 gives r = -1, which would otherwise count as row 0. With y = 60, r = 17 gives row 1.
    return r < 0 ? -1 : r / RowHeight;
}

int clickedRow(const QPoint &pos, int headerHeight, int width, int rowCount, int rowLimit)
{
    const int row = rowAt(pos.y(), headerHeight);
    if (row < 0 || row >= rowCount || row >= rowLimit)
        return -1;
    // Presses on the panel's leftmost column (x = 0) or at its width are refused.
    if (pos.x() <= 0 || pos.x() >= width)
        return -1;
    return row;
}

bool rowHighlighted(int row, int mouseY, int headerHeight, bool hoverEnabled, bool mouseOut,
                    int rowLimit)
{
    // mouseOut is set when the pointer leaves, so no row stays lit after it has gone.
    if (!hoverEnabled || mouseOut || row >= rowLimit)
        return false;
    const int top = rowTop(headerHeight, row);
    // Each row spans top to top + 15, and the next row starts at top + 16, so at most one row is
    // lit.
    return mouseY >= top && mouseY <= top + RowHeight - 1;
}

QColor backgroundColor()
{
    return QColor(65, 53, 46);
}

QColor outerFrameColor()
{
    return QColor(93, 84, 78);
}

QColor innerFrameColor()
{
    return QColor(57, 46, 40);
}

QColor hoverColor()
{
    return QColor(130, 106, 92);
}

QColor textColor()
{
    return QColor(236, 231, 224);
}

QColor masterColor()
{
    return QColor(240, 96, 64);
}

void paintBackground(QPainter &painter, const CAppStyle *style, int width, int headerHeight,
                     int rows)
{
    // tableHeight adds 6 to the rows: 3 pixels above them (RowOffset) and 3 below. For 2 rows this
    // is 38.
    painter.fillRect(QRect(0, headerHeight, width, tableHeight(rows)),
                     style->updateColor(backgroundColor()));
}

void paintFrame(QPainter &painter, const CAppStyle *style, int width, int headerHeight, int rows)
{
    // save and restore leave the caller's pen and brush as they were after the outlines.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(style->updateColor(outerFrameColor()), 1));
    painter.drawRect(QRect(0, headerHeight - 1, width - 1, tableHeight(rows)));
    painter.setPen(QPen(style->updateColor(innerFrameColor()), 1));
    painter.drawRect(QRect(1, headerHeight - 1, width - 3, tableHeight(rows) - 1));
    painter.restore();
}

QFont pixelFont(const QString &family, int pixelSize, int weight)
{
    // Metric-compatible stand-ins where the named face is not installed,
    // so labels keep the widths the panel columns were laid out for.
    QStringList families {family};
    if (family == QLatin1String("Arial"))
        families << QStringLiteral("Liberation Sans") << QStringLiteral("Arimo")
                 << QStringLiteral("Nimbus Sans") << QStringLiteral("Helvetica");
    else if (family.startsWith(QLatin1String("Courier")))
        families << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono")
                 << QStringLiteral("Nimbus Mono PS") << QStringLiteral("DejaVu Sans Mono");
    else if (family == QLatin1String("Tahoma"))
        families << QStringLiteral("Verdana") << QStringLiteral("DejaVu Sans");
    QFont font(family);
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    // A negative weight leaves the font's default weight.
    if (weight >= 0)
        font.setWeight(weight);
    // The style hint steers the choice when none of the listed faces is installed.
    font.setStyleHint(family.startsWith(QLatin1String("Courier")) ? QFont::TypeWriter
                                                                  : QFont::SansSerif);
    return font;
}

QFont valueFont(const QString &value, int room)
{
    constexpr int SmallestSize = 6;
    // A value of 13 characters or more starts at 10 pixels. Shrinking stops at 6 pixels even if
    // the value is still wider than room.
    QFont font = pixelFont(QStringLiteral("Arial"), value.size() < 13 ? 12 : 10);
    while (font.pixelSize() > SmallestSize && QFontMetrics(font).horizontalAdvance(value) > room)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

} // namespace InfoPanel

CInfoWidget::CInfoWidget(CAppStyle *style, QImage header, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_Style(style)
    , m_HeaderImage(header)
    , m_TitleLabel(new QLabel(this))
{
    // Mouse tracking delivers moves without a pressed button, so hover works.
    setAttribute(Qt::WA_MouseTracking);
    m_TitleLabel->setStyleSheet(
        QStringLiteral("QLabel { color:black; font: bold 12px; background:none; border:none; }"));
    // The caption sits inside the header picture, 10 pixels in from each side.
    m_TitleLabel->setGeometry(QRect(10, 1, header.width() - 20, header.height() - 2));
    resize(200, 100);
}

CInfoWidget::~CInfoWidget() = default;

void CInfoWidget::storePointer(const QPoint &pos)
{
    m_MouseX = pos.x();
    m_MouseY = pos.y();
}

void CInfoWidget::mousePressEvent(QMouseEvent *event)
{
    storePointer(event->localPos().toPoint());
    const int row = InfoPanel::clickedRow(QPoint(m_MouseX, m_MouseY), headerHeight(), width(),
                                          m_Labels.size(), m_RowLimit);
    if (row >= 0)
        Q_EMIT itemCliked(row);
}

void CInfoWidget::mouseMoveEvent(QMouseEvent *event)
{
    storePointer(event->localPos().toPoint());
    // A move clears mouseOut as well, since enterEvent does not repaint; update redraws the
    // highlight.
    m_MouseOut = false;
    update();
}

void CInfoWidget::enterEvent(QEvent *)
{
    m_MouseOut = false;
}

void CInfoWidget::leaveEvent(QEvent *)
{
    m_MouseOut = true;
    update();
}

void CInfoWidget::paintEvent(QPaintEvent *)
{
    using namespace InfoPanel;
    QPainter painter(this);
    const int h = headerHeight();
    const int n = m_Labels.size();
    const int w = width();
    const QFont labelFont = pixelFont(QStringLiteral("Arial"), 12);
    const QFontMetrics labelMetrics(labelFont);
    // Values stand in a column, and end a pixel short of the inner frame.
    constexpr int ValueLeft = 104;
    const int valueRight = w - 4;
    painter.setPen(QPen(m_Style->updateColor(textColor()), 1));

    paintBackground(painter, m_Style, w, h, n);

    // If the value count differs from the label count, no rows are drawn and the table stays
    // empty.
    if (n > 0 && m_Values.size() == n) {
        for (int i = 0; i < n; ++i) {
            const int t = rowTop(h, i);
            if (rowHighlighted(i, m_MouseY, h, m_HoverEnabled, m_MouseOut, m_RowLimit))
                painter.fillRect(QRect(2, t, w - 2, RowHeight), m_Style->updateColor(hoverColor()));
            painter.setFont(labelFont);
            drawFText(painter, 4, t, m_Labels.at(i), m_PlainText);
            const QString &value = m_Values.at(i);
            // With unlimited room, valueFont returns the row's base size without shrinking.
            const QFont rowFont = valueFont(value, std::numeric_limits<int>::max());
            int left = ValueLeft;
            QFont font = valueFont(value, valueRight - left);
            if (font.pixelSize() < rowFont.pixelSize()) {
                // A sum too long for the column starts sooner, in what its
                // label leaves free, and only then is drawn smaller.
                constexpr int Gap = 6;
                const int labelEnd = 4 + labelMetrics.horizontalAdvance(m_Labels.at(i));
                const int needed = QFontMetrics(rowFont).horizontalAdvance(value);
                // Example with width 200 (valueRight 196): the value needs 120 pixels and its
                // label ends at 60. qMax(66, 76) is 76, below 104, so the value starts at 76 and
                // fits at full size. qMin keeps it from ever starting right of the column.
                left = qMin(ValueLeft, qMax(labelEnd + Gap, valueRight - needed));
                font = valueFont(value, valueRight - left);
            }
            painter.setFont(font);
            // The row's font at its top, a smaller one lower, nearer the
            // row's middle.
            const int size = font.pixelSize();
            // A 10-pixel font is drawn at t + 3 and a 6-pixel font at t + 5.
            drawFText(painter, left, size >= 12 ? t : t + 3 + (10 - size) / 2, value, m_PlainText);
        }
    }

    paintFrame(painter, m_Style, w, h, n);
    // Drawn last, the header covers row h - 1, where the frame's outlines begin.
    painter.drawImage(0, 0, m_HeaderImage);
}
