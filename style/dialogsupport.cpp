#include "dialogsupport.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QWidget>

QString qsGlobalDlgStyle;

namespace {

// The file dialogs are opened by the static functions of QFileDialog in
// many places: their sheet is given as each one is shown. A sheet on the
// dialog itself is the nearest one to its lists and fields, so it wins over
// the opener's.
class FileDialogLook : public QObject
{
public:
    using QObject::QObject;
    QString sheet;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QFileDialog *>(watched);
            if (dialog && dialog->styleSheet() != sheet)
                dialog->setStyleSheet(sheet);
        }
        return false;
    }
};

} // namespace

void setFileDialogStyleSheet(const QString &sheet)
{
    static QPointer<FileDialogLook> look;
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    if (!look) {
        look = new FileDialogLook(application);
        application->installEventFilter(look);
    }
    look->sheet = sheet;
}

QString globalDialogStyleSheet(const QString &imagesFolder)
{
    return QStringLiteral(
               "QPushButton { background: #44372f; border: 0px; border-radius: 6px; color: "
               "#eddbb2; min-width: 80px; min-height: 25px; }             QPushButton:pressed { "
               "background: #2d241f; }             QPushButton:hover { background: #54443a; }   "
               "         QCheckBox { background: none; color: #eddbb2; border:none; }            "
               "QCheckBox::indicator:unchecked { background: #2c2420; border: 1px solid #594f49; "
               "width: 12px; height: 12px; }            QCheckBox::indicator:checked { image:url(")
        + imagesFolder
        + QStringLiteral(
               "/cbc.png); background: #2c2420; border: 1px solid #594f49; width: 12px; height: "
               "12px; }            QDialog { background: #2c2420; }            QLabel { color: "
               "#9cb62d; }            QLineEdit { background-color: #2c2420; border: 1px solid "
               "#5c524c; color: #eddbb2;}            QTextEdit { background: #2c2420;  border: 1px "
               "solid #5c524c; color: #eddbb2; }");
}

QPoint ASBoundedPosition(const QRect &window, const QRect &available)
{
    int x = window.x();
    int y = window.y();
    if (x + window.width() > available.right())
        x = available.right() - window.width();
    if (x < available.left())
        x = available.left();
    if (y + window.height() > available.bottom())
        y = available.bottom() - window.height();
    if (y < available.top())
        y = available.top();
    return QPoint(x, y);
}

void ASCheckScreenBoundary(QWidget *widget)
{
    if (!widget)
        return;
    QScreen *screen = QGuiApplication::screenAt(widget->frameGeometry().center());
    if (!screen)
        screen = widget->screen();
    if (!screen)
        return;
    const QPoint current(widget->x(), widget->y());
    const QPoint bounded
        = ASBoundedPosition(QRect(current, widget->size()), screen->availableGeometry());
    if (bounded != current)
        widget->move(bounded);
}

QPoint centredOverParent(const QWidget *parent, const QSize &size)
{
    if (!parent)
        return QPoint();
    const QWidget *reference = parent->parentWidget() ? parent->parentWidget() : parent;
    // A window is placed by its frame position; a widget inside a window by
    // its position on the screen, not by its offset within its own parent.
    const QPoint origin
        = reference->isWindow() ? reference->pos() : reference->mapToGlobal(QPoint(0, 0));
    const int x = origin.x() + (reference->width() - size.width()) / 2;
    const int y = origin.y() + (reference->height() - size.height()) / 2;
    return QPoint(qMax(0, x), qMax(0, y));
}

int titleFittingWidth(const QString &title)
{
    // The platform's title bar font where its theme names one, else the
    // program's.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 2 * TitleBarSideRoom;
}
