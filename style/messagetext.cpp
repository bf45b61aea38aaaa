#include "messagetext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

namespace {

const char FittedProperty[] = "lumaroMessageFitted";

class CMessageBoxFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the box's own show handling, which sizes it to its layout.
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                fitMessageBox(box);
        }
        return false;
    }
};

void installMessageBoxFitter()
{
    QCoreApplication::instance()->installEventFilter(
        new CMessageBoxFitter(QCoreApplication::instance()));
}

} // namespace

// Message boxes are opened from every part of the program, some before any
// window exists (QMessageBox::critical with a text from anywhere).
Q_COREAPP_STARTUP_FUNCTION(installMessageBoxFitter)

int showMessageText(QScrollArea *area, QLabel *label, int width, int minHeight, int maxHeight)
{
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAutoFillBackground(false);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    area->viewport()->setAutoFillBackground(false);
    area->setWidgetResizable(true);
    area->setWidget(label);
    // In the font its style sheets give it.
    label->ensurePolished();
    // Scroll bars only where the text needs them, decided here once: one
    // that comes and goes with the width it takes would leave the text a
    // bar too narrow.
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    maxHeight = qMax(minHeight, maxHeight);
    const bool tall = label->heightForWidth(width) > maxHeight;
    const int textWidth = tall ? width - bar : width;
    const bool wide = label->minimumSizeHint().width() > textWidth;
    area->setVerticalScrollBarPolicy(tall ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int height
        = qBound(minHeight, label->heightForWidth(textWidth) + (wide ? bar : 0), maxHeight);
    area->setFixedSize(width, height);
    return height;
}

int messageTextRoom(const QWidget *box, int boxRest)
{
    QScreen *screen = nullptr;
    if (const QWidget *owner = box ? box->parentWidget() : nullptr)
        screen = owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : 600;
    // Four fifths of the screen, the window's frame and title included.
    return qMax(100, available * 4 / 5 - boxRest);
}

void fitMessageBox(QMessageBox *box)
{
    if (box->property(FittedProperty).toBool())
        return;
    box->setProperty(FittedProperty, true);
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    const int index = label && grid ? grid->indexOf(label) : -1;
    if (index < 0) {
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return;
    }
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(index, &row, &column, &rows, &columns);

    // The box's own label wraps only as far as its width rules allow and
    // grows past the screen: a label of the program's takes its place.
    auto *text = new QLabel(label->text());
    text->setTextFormat(label->textFormat());
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setOpenExternalLinks(label->openExternalLinks());
    label->hide();
    auto *area = new QScrollArea(box);
    const QMargins margins = grid->contentsMargins();
    // Below the text: the spacing, the buttons and the bottom margin.
    int below = margins.top() + margins.bottom() + 2 * qMax(0, grid->verticalSpacing());
    if (QWidget *buttons = box->findChild<QWidget *>(QStringLiteral("qt_msgbox_buttonbox")))
        below += buttons->sizeHint().height();
    const int room = messageTextRoom(box, below);
    // As wide as the program's boxes: the icon, the margins and the
    // spacings beside the text take the rest, measured beside a text wider
    // than the buttons below it.
    constexpr int Wide = 2000;
    area->setFixedSize(Wide, 0);
    grid->addWidget(area, row, column, rows, columns);
    // Made after the box was shown, it is hidden until shown itself.
    area->show();
    grid->invalidate();
    const int beside = grid->totalMinimumSize().width() - Wide;
    showMessageText(area, text, qMax(200, MessageBoxWidth - beside), 0, room);
    grid->invalidate();
}
