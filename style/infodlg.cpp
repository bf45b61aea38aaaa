/*
 * Shows a modal message box. A CInfoDlgWin frame holds a CInfoDlg content widget, which builds the
 * Ok and Cancel buttons and a centred label, styles the frame and sizes itself to the width times
 * the scale by 230 times the scale. setMessage then fits the height to the text and re-centres the
 * frame. runMessageBox either passes the message to an installed handler or builds a frame,
 * renames or hides buttons by kind, runs it modally and returns the result the buttons stored.
 */
#include "infodlg.h"

#include "appstyle.h"
#include "dialogsupport.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// When set, this replaces every dialog that runMessageBox would show.
CInfoDlgWin::MessageBoxHandler messageBoxHandler = nullptr;

} // namespace

CInfoDlg::CInfoDlg(CAppStyle *style, QWidget *parent, double scaleFactor, int width)
    : QWidget(parent)
    , appStyle(style)
    , scale(scaleFactor == 0 ? 1.0 : scaleFactor)
    , contentWidth(width)
{
    // Buttons are 80 by 20 at scale 1, and 120 by 30 at scale 1.5.
    const int buttonWidth = int(80 * scale);
    const int buttonHeight = int(20 * scale);
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->resize(buttonWidth, buttonHeight);
    connect(okButton, &QPushButton::clicked, this, &CInfoDlg::OnOk);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->resize(buttonWidth, buttonHeight);
    connect(cancelButton, &QPushButton::clicked, this, &CInfoDlg::OnCancel);

    textLabel = new QLabel(this);
    textLabel->setAlignment(Qt::AlignCenter);

    // Runs only after the buttons and label exist, since it styles them.
    initStyle();

    const int w = int(contentWidth * scale);
    const int h = int(230 * scale);
    textLabel->resize(w - 32, h - 80);
    textLabel->move(16, 20);
    // At width 300 and scale 1, Cancel spans 60 to 140 and Ok spans 160 to 240, both at y 200, a
    // pair centred on x 150.
    okButton->move(int(w / 2 + 10 * scale), int(h - 30 * scale));
    cancelButton->move(int(w / 2 - 90 * scale), int(h - 30 * scale));
}

void CInfoDlg::initStyle()
{
    // The parent is the dialog frame; without one only the content is styled and sized.
    QWidget *frame = parentWidget();
    if (appStyle) {
        if (frame)
            appStyle->setWidgetStyle(frame, WTWindow);
        appStyle->setWidgetStyle(okButton, WTOkButton);
        appStyle->setWidgetStyle(cancelButton, WTCancelButton);
    }
    textLabel->setStyleSheet(QStringLiteral("font-size: ") + QString::number(12 * scale)
                             + QStringLiteral("px;"));

    const QSize size(int(contentWidth * scale), int(230 * scale));
    resize(size);
    if (!frame)
        return;
    frame->setWindowTitle(QStringLiteral("Information"));
    frame->resize(size);
    frame->setFixedSize(size);
    frame->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint);
    // Centred over the frame's owner, then pulled back onto the screen's available area.
    if (QWidget *owner = frame->parentWidget()) {
        frame->move(centredOverParent(owner, size));
        ASCheckScreenBoundary(frame);
    }
}

void CInfoDlg::setMessage(const QString &text)
{
    textLabel->setText(text);
    const int w = int(contentWidth * scale);
    // The text starts 20 pixels down; the buttons take the 60 below it.
    const int rest = 80;
    // Created on the first call and reused on later ones.
    if (!textArea)
        textArea = new QScrollArea(this);
    textArea->move(textLabel->pos());
    const int textHeight = showMessageText(textArea, textLabel, w - 32, int(230 * scale) - rest,
                                           messageTextRoom(parentWidget(), rest));
    textArea->show();
    // The height follows the text: a text 100 high gives a dialog 180 high.
    const QSize size(w, textHeight + rest);
    resize(size);
    // Buttons stay 30 times the scale above the new bottom edge.
    okButton->move(okButton->x(), int(size.height() - 30 * scale));
    cancelButton->move(cancelButton->x(), okButton->y());
    QWidget *frame = parentWidget();
    if (!frame)
        return;
    frame->setFixedSize(size);
    if (QWidget *owner = frame->parentWidget())
        frame->move(centredOverParent(owner, size));
    ASCheckScreenBoundary(frame);
}

void CInfoDlg::OnOk()
{
    // 0 means Ok or Yes, -1 means Cancel or No; closing the frame ends exec in runMessageBox.
    result = 0;
    if (parentWidget())
        parentWidget()->close();
}

void CInfoDlg::OnCancel()
{
    result = -1;
    if (parentWidget())
        parentWidget()->close();
}

CInfoDlgWin::CInfoDlgWin(CAppStyle *style, QWidget *parent, double scale, int width)
    : QDialog(parent)
{
    content = new CInfoDlg(style, this, scale, width);
}

CInfoDlgWin::MessageBoxHandler CInfoDlgWin::setMessageBoxHandler(MessageBoxHandler handler)
{
    // The previous handler is returned so a caller can restore it.
    const MessageBoxHandler previous = messageBoxHandler;
    messageBoxHandler = handler;
    return previous;
}

int CInfoDlgWin::runMessageBox(MessageKind kind, CAppStyle *style, const QString &title,
                               const QString &text, QWidget *parent)
{
    if (messageBoxHandler)
        return messageBoxHandler(kind, title, text, parent);

    auto frame = new CInfoDlgWin(style, parent);
    frame->setWindowTitle(title);
    CInfoDlg *content = frame->content;
    content->setMessage(text);
    if (kind == AskMessage) {
        content->okButton->setText(QStringLiteral("Yes"));
        content->cancelButton->setText(QStringLiteral("No"));
    } else {
        // With Cancel hidden, Ok moves 50 pixels left: at width 300 and scale 1 it spans 110 to
        // 190, centred on 150.
        content->okButton->move(content->okButton->x() - 50, content->okButton->y());
        content->cancelButton->hide();
    }
    frame->exec();
    // Read before the delete, because the content is a child of the frame and goes with it.
    const int result = content->result;
    delete frame;
    return result;
}

int CInfoDlgWin::showAskMessageBox(CAppStyle *style, const QString &title, const QString &text,
                                   QWidget *parent)
{
    return runMessageBox(AskMessage, style, title, text, parent);
}

int CInfoDlgWin::showInfoMessageBox(CAppStyle *style, const QString &title, const QString &text,
                                    QWidget *parent)
{
    return runMessageBox(InfoMessage, style, title, text, parent);
}
