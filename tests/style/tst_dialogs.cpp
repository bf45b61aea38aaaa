/*
 * Qt Test suite that drives the program's styled dialogs (info and ask boxes, settings, about,
 * agreement), the screen-bounding helpers, the maker's address constants and the contrast of a
 * styled file dialog. Modal dialogs block inside exec() or the static show functions, so each such
 * test first arms whenModal, whose timer fires inside the dialog's own event loop; the action
 * records what it sees into captured locals and then presses a button, Escape or the close button,
 * and the test checks those locals once the blocking call returns. Data-driven tests pair a _data
 * slot with QFETCH columns, and the action codes 0 to 3 mean first button, second button, Escape,
 * close. initTestCase must run first because every test uses m_style or the global dialog sheet it
 * sets.
 */
#include "style/aboutdlg.h"
#include "style/appstyle.h"
#include "style/dialogsupport.h"
#include "style/euladlg.h"
#include "style/infodlg.h"
#include "style/makerinfo.h"
#include "style/settingsdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Runs action on the next modal dialog as soon as it is shown.
void whenModal(std::function<void(QWidget *)> action)
{
    // The timer has no parent and deletes itself through deleteLater on both exits, so nothing
    // else owns it. At a 10 ms interval, 500 attempts means it gives up after about five seconds
    // when no modal dialog appears.
    auto timer = new QTimer;
    timer->setInterval(10);
    // The counter sits in a shared_ptr because the lambda is not mutable and so cannot change a
    // plain captured int; every timeout sees the same count.
    auto attempts = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, attempts] {
        QWidget *modal = QApplication::activeModalWidget();
        // Only a modal widget that is already visible is handed on, so geometry reads and clicks
        // happen on a dialog that has been shown.
        if (modal && modal->isVisible()) {
            // Stopping the timer before the action runs keeps it from firing a second time if the
            // action itself processes events, as key clicks do.
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (++*attempts > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Searches every descendant, not just direct children, and returns the first push button whose
// text matches exactly, or nullptr when none does.
QPushButton *buttonWithText(QWidget *dialog, const QString &text)
{
    const auto buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void clickButton(QWidget *dialog, const QString &text)
{
    QPushButton *button = buttonWithText(dialog, text);
    // On failure QVERIFY2 returns only from this helper, with the missing button's text as the
    // message, so the caller carries on.
    QVERIFY2(button, qPrintable(text));
    button->click();
}

void pressEscape(QWidget *dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

void closeWindow(QWidget *dialog)
{
    dialog->close();
}

// The eight check boxes in a fixed order, letting tests set or inspect all of them at once through
// the dialog's ui member.
QList<QCheckBox *> checkBoxes(const CSettingsDlg &dlg)
{
    const Ui::CSettingsDlg *ui = dlg.ui;
    return {ui->checkBoxLP1,    ui->checkBoxLP2,     ui->checkBoxLP3,     ui->checkBoxNameWD,
            ui->checkBoxNameDD, ui->checkBoxNameWD2, ui->checkBoxNameEMM, ui->checkBoxDateFormat};
}

} // namespace

// Qt Test runs the private slots as tests in declaration order, so state left by one slot, such as
// the message box handler or the chosen colour scheme, is seen by the slots after it.
class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void infoDialogGeometry_data();
    void infoDialogGeometry();
    void infoDialogResult();
    void infoDialogCentredOverParentsParent();
    void infoDialogPlacement_data();
    void infoDialogPlacement();
    void askMessageBox_data();
    void askMessageBox();
    void infoMessageBox_data();
    void infoMessageBox();
    void messageBoxHandler();
    void messageShownWhole_data();
    void messageShownWhole();

    void boundedPosition_data();
    void boundedPosition();
    void checkScreenBoundary();

    void settingsLayout();
    void settingsDefaults();
    void settingsResult_data();
    void settingsResult();
    void settingsCopyInOut();

    void aboutLayout();
    void aboutResult_data();
    void aboutResult();

    void eulaLayout();
    void eulaResult_data();
    void eulaResult();

    void makerAddresses();

    void fileDialogReadable_data();
    void fileDialogReadable();

private:
    // Created once in initTestCase and shared by every test.
    CAppStyle *m_style = nullptr;
};

void TestDialogs::initTestCase()
{
    // The path names no real folder, so the tests do not depend on any image files being present.
    m_style = new CAppStyle(QStringLiteral("/nonexistent/images/"));
    // The settings and about dialogs are expected to carry exactly this sheet.
    qsGlobalDlgStyle = globalDialogStyleSheet(QStringLiteral("/nonexistent/images/"));
}

// Each row gives the frame's scale and base width and the geometry expected from them. At scale
// 1.5 the 400 by 230 box becomes 600 by 345, the 80 by 20 buttons become 120 by 30 and the 12 px
// font becomes 18 px; at 1.25 the height 230 × 1.25 = 287.5 is kept as 287. A scale of 0 behaves
// like 1.
void TestDialogs::infoDialogGeometry_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("label");
    QTest::addColumn<QRect>("ok");
    QTest::addColumn<QRect>("cancel");
    QTest::addColumn<QString>("font");

    QTest::newRow("scale 1") << 1.0 << 400 << QSize(400, 230) << QRect(16, 20, 368, 150)
                             << QRect(210, 200, 80, 20) << QRect(110, 200, 80, 20)
                             << "font-size: 12px;";
    QTest::newRow("scale 0 is 1") << 0.0 << 400 << QSize(400, 230) << QRect(16, 20, 368, 150)
                                  << QRect(210, 200, 80, 20) << QRect(110, 200, 80, 20)
                                  << "font-size: 12px;";
    QTest::newRow("scale 1.5") << 1.5 << 400 << QSize(600, 345) << QRect(16, 20, 568, 265)
                               << QRect(315, 300, 120, 30) << QRect(165, 300, 120, 30)
                               << "font-size: 18px;";
    // Only the width changes: the label stays 16 px in from each side (500 − 32 = 468) and both
    // buttons move right by half of the extra 100 px.
    QTest::newRow("wide") << 1.0 << 500 << QSize(500, 230) << QRect(16, 20, 468, 150)
                          << QRect(260, 200, 80, 20) << QRect(160, 200, 80, 20)
                          << "font-size: 12px;";
    QTest::newRow("scale 1.25") << 1.25 << 400 << QSize(500, 287) << QRect(16, 20, 468, 207)
                                << QRect(262, 249, 100, 25) << QRect(137, 249, 100, 25)
                                << "font-size: 15px;";
}

void TestDialogs::infoDialogGeometry()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    QFETCH(QSize, size);
    QFETCH(QRect, label);
    QFETCH(QRect, ok);
    QFETCH(QRect, cancel);
    QFETCH(QString, font);

    // The box has a fixed size, since minimum, maximum and current size must all match. The frame
    // takes currentSheets[1] and the OK button currentSheets[0], and result stays -1 until a
    // button is pressed.
    CInfoDlgWin frame(m_style, nullptr, scale, width);
    CInfoDlg *content = frame.content;
    QCOMPARE(frame.size(), size);
    QCOMPARE(frame.minimumSize(), size);
    QCOMPARE(frame.maximumSize(), size);
    QCOMPARE(content->size(), size);
    QCOMPARE(content->textLabel->geometry(), label);
    QCOMPARE(content->textLabel->alignment(), Qt::AlignCenter);
    QCOMPARE(content->textLabel->styleSheet(), font);
    QCOMPARE(content->okButton->geometry(), ok);
    QCOMPARE(content->cancelButton->geometry(), cancel);
    QCOMPARE(content->okButton->text(), QStringLiteral("Ok"));
    QCOMPARE(content->cancelButton->text(), QStringLiteral("Cancel"));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Information"));
    QCOMPARE(content->result, -1);
    QCOMPARE(frame.styleSheet(), m_style->currentSheets[1]);
    QCOMPARE(content->okButton->styleSheet(), m_style->currentSheets[0]);
    const Qt::WindowFlags flags = frame.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
}

void TestDialogs::infoDialogResult()
{
    // The steps must run in this order: OK sets result to 0 and hides the frame; closing it
    // afterwards leaves that 0 in place, so closing does not reset the result; Cancel then sets it
    // to -1.
    CInfoDlgWin frame(m_style, nullptr);
    frame.show();
    frame.content->okButton->click();
    QCOMPARE(frame.content->result, 0);
    QVERIFY(!frame.isVisible());
    frame.show();
    frame.close();
    QCOMPARE(frame.content->result, 0);
    frame.show();
    frame.content->cancelButton->click();
    QCOMPARE(frame.content->result, -1);
}

void TestDialogs::infoDialogCentredOverParentsParent()
{
    QWidget window;
    window.setGeometry(100, 80, 900, 600);
    auto child = new QWidget(&window);
    child->setGeometry(10, 10, 50, 50);
    // The parent is a child widget, yet the box is centred over its top-level window: (900 − 400)
    // / 2 = 250 and (600 − 230) / 2 = 185 are added to the window's position.
    CInfoDlgWin over(m_style, child);
    // window.pos() is where the window was placed (frame included).
    QCOMPARE(over.pos(), QPoint(window.x() + (900 - 400) / 2, window.y() + (600 - 230) / 2));

    QWidget small;
    small.setGeometry(0, 0, 100, 100);
    // Centring over a 100 by 100 parent would give (100 − 400) / 2 = −150 on both axes, and the
    // expected position shows this is clamped to (0, 0).
    CInfoDlgWin clamped(m_style, &small);
    QCOMPARE(clamped.pos(), QPoint(0, 0));

    // With no parent the box is left at the origin.
    CInfoDlgWin lone(m_style, nullptr);
    QCOMPARE(lone.pos(), QPoint(0, 0));
}

void TestDialogs::infoDialogPlacement_data()
{
    // A window at (100, 80) of 900 x 600 holding a panel at (50, 40) of
    // 500 x 400, which holds a small child; the box is 400 x 230.
    QTest::addColumn<int>("depth");
    // Depths 0 and 1 both land at (350, 265), centred over the window. At depth 2 the box is
    // centred over the panel at its screen position (150, 120): 50 + (500 − 400) / 2 and 40 + (400
    // − 230) / 2 give (200, 205).
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("parent is a window: over it") << 0 << QPoint(100 + 250, 80 + 185);
    QTest::newRow("parent inside the window: over the window") << 1 << QPoint(350, 265);
    QTest::newRow("parent inside a panel: over the panel on screen")
        << 2 << QPoint(100 + 50 + 50, 80 + 40 + 85);
}

void TestDialogs::infoDialogPlacement()
{
    QFETCH(int, depth);
    QFETCH(QPoint, expected);
    QWidget window;
    window.setGeometry(100, 80, 900, 600);
    auto panel = new QWidget(&window);
    panel->setGeometry(50, 40, 500, 400);
    auto child = new QWidget(panel);
    child->setGeometry(5, 5, 20, 20);
    // The depth column indexes this array to pick the box's parent.
    QWidget *const parents[] = {&window, panel, child};
    CInfoDlgWin box(m_style, parents[depth]);
    QCOMPARE(box.pos(), expected);
}

void TestDialogs::askMessageBox_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");
    // Only Yes answers 0; No, Escape and the close button all give -1.
    QTest::newRow("Yes") << 0 << 0;
    QTest::newRow("No") << 1 << -1;
    QTest::newRow("Escape") << 2 << -1;
    QTest::newRow("close") << 3 << -1;
}

void TestDialogs::askMessageBox()
{
    QFETCH(int, action);
    QFETCH(int, expected);
    QString title;
    QString text;
    bool cancelShown = false;
    whenModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        const auto labels = dialog->findChildren<QLabel *>();
        text = labels.isEmpty() ? QString() : labels.first()->text();
        // The && stops the second lookup from dereferencing a null button when no "No" button
        // exists; the flag checks that the second button is shown in an ask box.
        cancelShown = buttonWithText(dialog, QStringLiteral("No"))
            && buttonWithText(dialog, QStringLiteral("No"))->isVisible();
        switch (action) {
        case 0:
            clickButton(dialog, QStringLiteral("Yes"));
            break;
        case 1:
            clickButton(dialog, QStringLiteral("No"));
            break;
        case 2:
            pressEscape(dialog);
            break;
        default:
            closeWindow(dialog);
        }
    });
    // Blocks until the action armed above has answered the box.
    const int result = CInfoDlgWin::showAskMessageBox(m_style, QStringLiteral("Warning"),
                                                      QStringLiteral("Save changes?"), nullptr);
    QCOMPARE(result, expected);
    QCOMPARE(title, QStringLiteral("Warning"));
    QCOMPARE(text, QStringLiteral("Save changes?"));
    QVERIFY(cancelShown);
    // Once the call returns, no modal widget may be left open.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestDialogs::infoMessageBox_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");
    // The info box has no second button, so action 1 has no row.
    QTest::newRow("Ok") << 0 << 0;
    QTest::newRow("Escape") << 2 << -1;
    QTest::newRow("close") << 3 << -1;
}

void TestDialogs::infoMessageBox()
{
    QFETCH(int, action);
    QFETCH(int, expected);
    QRect okGeometry;
    bool cancelVisible = true;
    whenModal([&](QWidget *dialog) {
        // Both lookups are dereferenced without a check, so the box must contain an Ok and a
        // Cancel button, the latter hidden.
        okGeometry = buttonWithText(dialog, QStringLiteral("Ok"))->geometry();
        cancelVisible = buttonWithText(dialog, QStringLiteral("Cancel"))->isVisible();
        if (action == 0)
            clickButton(dialog, QStringLiteral("Ok"));
        else if (action == 2)
            pressEscape(dialog);
        else
            closeWindow(dialog);
    });
    const int result = CInfoDlgWin::showInfoMessageBox(
        m_style, QStringLiteral("Note"), QStringLiteral("Done.\r\nAll saved."), nullptr);
    QCOMPARE(result, expected);
    // With Cancel hidden, the lone OK button is centred: (400 − 80) / 2 = 160.
    QCOMPARE(okGeometry, QRect(160, 200, 80, 20));
    QVERIFY(!cancelVisible);
}

namespace {

// Records the arguments of the last call that answerNo received.
struct HandledBox
{
    int kind = -1;
    QString title;
    QString text;
    QWidget *parent = nullptr;
};
HandledBox s_handled;

// Stands in for the real dialogs: it records its arguments and answers -1, as No or Cancel would.
int answerNo(CInfoDlgWin::MessageKind kind, const QString &title, const QString &text,
             QWidget *parent)
{
    s_handled = {int(kind), title, text, parent};
    return -1;
}

} // namespace

void TestDialogs::messageBoxHandler()
{
    QWidget parent;
    // The handler setter returns the previous handler, which is none before this test installs
    // one.
    QVERIFY(CInfoDlgWin::setMessageBoxHandler(answerNo) == nullptr);
    QCOMPARE(CInfoDlgWin::showAskMessageBox(m_style, QStringLiteral("Question"),
                                            QStringLiteral("Delete?"), &parent),
             -1);
    QCOMPARE(s_handled.kind, int(CInfoDlgWin::AskMessage));
    QCOMPARE(s_handled.title, QStringLiteral("Question"));
    QCOMPARE(s_handled.text, QStringLiteral("Delete?"));
    QCOMPARE(s_handled.parent, &parent);
    // The info box is routed through the same handler, with its own message kind.
    CInfoDlgWin::showInfoMessageBox(m_style, QStringLiteral("Info"), QString(), nullptr);
    QCOMPARE(s_handled.kind, int(CInfoDlgWin::InfoMessage));
    // Restoring no handler returns answerNo, and later tests such as messageShownWhole rely on
    // real boxes being shown again.
    QVERIFY(CInfoDlgWin::setMessageBoxHandler(nullptr) == &answerNo);
}

// A message of any length, in the program's own box or in a QMessageBox:
// all of it in one wrapped label that can be selected and copied, the box
// as wide as the program's boxes and as tall as the text needs, a text
// taller than the screen's room scrolling inside a box that stays on it.
void TestDialogs::messageShownWhole_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<int>("length");
    QTest::newRow("own box, short") << true << 20;
    QTest::newRow("own box, 300 characters") << true << 300;
    QTest::newRow("own box, 20,000 characters") << true << 20000;
    QTest::newRow("QMessageBox, 300 characters") << false << 300;
    QTest::newRow("QMessageBox, 20,000 characters") << false << 20000;
}

void TestDialogs::messageShownWhole()
{
    QFETCH(bool, own);
    QFETCH(int, length);
    QString text;
    // Builds text from "word0 word1 …" until it reaches the length, then cuts it to exactly that
    // many characters, so the text has spaces to wrap on.
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    text.truncate(length);
    QRect box;
    QString shown;
    QString copied;
    bool wraps = false;
    bool scrolls = false;
    bool whole = false;
    whenModal([&](QWidget *dialog) {
        box = dialog->geometry();
        // The message is expected as a QLabel that is the scroll area's widget; without one, shown
        // stays empty and the comparisons below fail.
        auto *area = dialog->findChild<QScrollArea *>();
        auto *label = area ? qobject_cast<QLabel *>(area->widget()) : nullptr;
        if (label) {
            shown = label->text();
            // Wrapping counts only when the label fills the viewport's width exactly.
            wraps = label->wordWrap() && label->width() == area->viewport()->width();
            scrolls = area->verticalScrollBar()->maximum() > 0;
            // The label is at least as tall as its wrapped text needs at its current width, so no
            // part of the text is cut off.
            whole = label->height() >= label->heightForWidth(label->width());
            label->setFocus();
            // Select-all and copy, sent through the keyboard, must put the whole text on the
            // clipboard, which requires the label's text to be selectable.
            QTest::keySequence(label, QKeySequence::SelectAll);
            QTest::keySequence(label, QKeySequence::Copy);
            copied = QGuiApplication::clipboard()->text();
        }
        // The dialog is closed in every case so the blocking call below returns.
        dialog->close();
    });
    if (own)
        CInfoDlgWin::showInfoMessageBox(m_style, QStringLiteral("Error"), text, nullptr);
    else
        QMessageBox::critical(nullptr, QStringLiteral("Error"), text);
    QCOMPARE(shown, text);
    QCOMPARE(copied, text);
    QVERIFY(wraps && whole);
    // QMessageBox rows are held to the same width as the program's own boxes.
    QCOMPARE(box.width(), MessageBoxWidth);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(box));
    // The box must scroll exactly when it is taller than half the screen's available height, and
    // never otherwise.
    QCOMPARE(scrolls, box.height() > screen.height() / 2);
    if (own && length < 100)
        QCOMPARE(box.height(), 230); // a short text keeps the box's own height
}

void TestDialogs::boundedPosition_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");

    // An available area from (0, 25) to (1439, 899), as on a laptop with a
    // menu bar.
    const QRect area(QPoint(0, 25), QPoint(1439, 899));
    // The area's right() and bottom() are inclusive edges, and the expected position is right()
    // minus width: 1439 − 400 = 1039 and 899 − 220 = 679.
    QTest::newRow("off bottom right") << QRect(1200, 800, 400, 220) << area << QPoint(1039, 679);
    QTest::newRow("off top left") << QRect(-50, 10, 400, 220) << area << QPoint(0, 25);
    QTest::newRow("inside") << QRect(300, 200, 400, 220) << area << QPoint(300, 200);
    // A window wider than the area is put at the area's left edge while its y is left as it was;
    // the next row shows the same rule for height, with y moved to the top at 25.
    QTest::newRow("wider than the area") << QRect(100, 100, 2000, 220) << area << QPoint(0, 100);
    QTest::newRow("taller than the area") << QRect(100, 100, 400, 1200) << area << QPoint(100, 25);
    QTest::newRow("touching the right edge")
        << QRect(1039, 300, 400, 220) << area << QPoint(1039, 300);
    // The second area spans x 1440 to 3359, so 3359 − 400 gives 2959 and y stays at 500.
    QTest::newRow("second screen")
        << QRect(3000, 500, 400, 220) << QRect(1440, 0, 1920, 1080) << QPoint(2959, 500);
}

void TestDialogs::boundedPosition()
{
    QFETCH(QRect, window);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(ASBoundedPosition(window, available), expected);
}

void TestDialogs::checkScreenBoundary()
{
    // A null window must be accepted without effect.
    ASCheckScreenBoundary(nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(200, 100);
    // Placed 50 by 20 px in from the bottom-right corner, the 200 by 100 window overhangs and is
    // pulled back to right() − 200 and bottom() − 100.
    window.move(area.right() - 50, area.bottom() - 20);
    ASCheckScreenBoundary(&window);
    QCOMPARE(window.pos(), QPoint(area.right() - 200, area.bottom() - 100));
    // A window already inside the area is not moved.
    window.move(area.left() + 10, area.top() + 10);
    ASCheckScreenBoundary(&window);
    QCOMPARE(window.pos(), QPoint(area.left() + 10, area.top() + 10));
}

void TestDialogs::settingsLayout()
{
    CSettingsDlg dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("CSettingsDlg"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dlg.size(), QSize(400, 370));
    QCOMPARE(dlg.minimumSize(), QSize(400, 370));
    QCOMPARE(dlg.maximumSize(), QSize(400, 370));
    QCOMPARE(dlg.windowModality(), Qt::ApplicationModal);
    QVERIFY(!(dlg.windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(dlg.styleSheet(), qsGlobalDlgStyle);

    const Ui::CSettingsDlg *ui = dlg.ui;
    // Each entry gives a widget, its expected object name, caption and geometry; every one must be
    // a direct child of the dialog.
    const QList<std::tuple<QWidget *, QString, QString, QRect>> widgets = {
        {ui->buttonBox, "buttonBox", QString(), QRect(50, 330, 341, 32)},
        {ui->defaultSettingsBut, "defaultSettingsBut", "Restore Default Settings",
         QRect(10, 330, 191, 32)},
        {ui->checkBoxLP1, "checkBoxLP1", "= DIG(DIG(Y) + DIG(M) + DIG(D))", QRect(30, 40, 241, 20)},
        {ui->label, "label", "Life Path Master Number Calculation:", QRect(20, 20, 241, 16)},
        {ui->checkBoxLP2, "checkBoxLP2", "= DIG(Y +M + D)", QRect(30, 60, 241, 20)},
        {ui->checkBoxLP3, "checkBoxLP3", "= Sum of all digits", QRect(30, 80, 241, 20)},
        {ui->label_2, "label_2", "Name calculation:", QRect(20, 120, 241, 16)},
        {ui->checkBoxNameWD, "checkBoxNameWD", "Down to digit every word", QRect(30, 140, 301, 20)},
        {ui->checkBoxNameDD, "checkBoxNameDD", "Reduce Master Numbers to Digit",
         QRect(30, 160, 301, 20)},
        {ui->label_3, "label_3", "Additional:", QRect(20, 200, 241, 16)},
        {ui->checkBoxNameWD2, "checkBoxNameWD", "Don't generate missed transits",
         QRect(30, 220, 301, 20)},
        {ui->checkBoxNameEMM, "checkBoxNameEMM", "Calculate 11,22...99 Master numbers",
         QRect(30, 240, 301, 20)},
        {ui->label_4, "label_4", "Format:", QRect(20, 280, 241, 16)},
        {ui->checkBoxDateFormat, "checkBoxDateFormat", "Date Input - DD/MM/YYYY",
         QRect(30, 300, 301, 20)},
    };
    for (const auto &[widget, name, caption, geometry] : widgets) {
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget(), &dlg);
        QCOMPARE(widget->objectName(), name);
        QCOMPARE(widget->geometry(), geometry);
        // The caption is compared only for buttons and labels, so the empty caption given for the
        // button box is never checked.
        if (auto button = qobject_cast<QAbstractButton *>(widget))
            QCOMPARE(button->text(), caption);
        else if (auto label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), caption);
    }
    QCOMPARE(ui->buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A fresh dialog starts with every box unchecked.
    for (QCheckBox *box : checkBoxes(dlg))
        QVERIFY(!box->isChecked());
}

void TestDialogs::settingsDefaults()
{
    CSettingsDlg dlg;
    for (QCheckBox *box : checkBoxes(dlg))
        box->setChecked(true);
    // Everything but the first life-path box is checked, so that the restore button has something
    // to change in both directions.
    dlg.ui->checkBoxLP1->setChecked(false);
    dlg.ui->defaultSettingsBut->click();
    // The outputs are seeded with values that differ from any default, so the checks prove
    // values() wrote every one of them.
    unsigned char flags[6] = {9, 9, 9, 9, 9, 9};
    int master = 7;
    bool dayFirst = true;
    dlg.values(flags, &master, &dayFirst);
    // After restoring defaults, values() yields these six flags, option 0 and month first.
    const unsigned char defaults[6] = {1, 0, 0, 1, 1, 0};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(int(flags[i]), int(defaults[i]));
    QCOMPARE(master, 0);
    QCOMPARE(dayFirst, false);
}

void TestDialogs::settingsResult_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");
    // What the main window holds afterwards: six flags, then the
    // master-numbers option and the day-first flag. It starts from
    // 0, 1, 1, 0, 0, 1, option 1, day first, and copies back only after "OK".
    QTest::addColumn<QVector<int>>("stored");
    const QVector<int> before = {0, 1, 1, 0, 0, 1, 1, 1};
    // OK gives exec result 1 (Accepted), and only then are the restored defaults copied back;
    // every other way out gives 0 and keeps the starting values.
    QTest::newRow("OK") << 0 << 1 << QVector<int>({1, 0, 0, 1, 1, 0, 0, 0});
    QTest::newRow("Cancel") << 1 << 0 << before;
    QTest::newRow("Escape") << 2 << 0 << before;
    QTest::newRow("close") << 3 << 0 << before;
}

void TestDialogs::settingsResult()
{
    QFETCH(int, action);
    QFETCH(int, expected);
    QFETCH(QVector<int>, stored);
    unsigned char flags[6] = {0, 1, 1, 0, 0, 1};
    int master = 1;
    bool dayFirst = true;
    CSettingsDlg dlg;
    dlg.setValues(flags, master, dayFirst);
    whenModal([action](QWidget *dialog) {
        auto settings = qobject_cast<CSettingsDlg *>(dialog);
        QVERIFY(settings);
        // The defaults button is pressed in every case, so the rows that keep the old values show
        // that Cancel, Escape and close discard the change.
        settings->ui->defaultSettingsBut->click();
        if (action == 0)
            settings->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        else if (action == 1)
            settings->ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
        else if (action == 2)
            pressEscape(dialog);
        else
            closeWindow(dialog);
    });
    const int result = dlg.exec();
    QCOMPARE(result, expected);
    // As the main window does, values are read back only when the dialog is accepted.
    if (result == QDialog::Accepted)
        dlg.values(flags, &master, &dayFirst);
    const QVector<int> after
        = {flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], master, int(dayFirst)};
    QCOMPARE(after, stored);
}

void TestDialogs::settingsCopyInOut()
{
    // What the main window does: copy its values in, run, copy back only
    // after "OK".
    unsigned char flags[6] = {0, 1, 1, 0, 0, 1};
    CSettingsDlg dlg;
    // Option 1 checks the master-numbers box and the true day-first flag checks the date format
    // box.
    dlg.setValues(flags, 1, true);
    QVERIFY(!dlg.ui->checkBoxLP1->isChecked());
    QVERIFY(dlg.ui->checkBoxLP2->isChecked());
    QVERIFY(dlg.ui->checkBoxNameWD2->isChecked());
    QVERIFY(!dlg.ui->checkBoxNameWD->isChecked());
    QVERIFY(dlg.ui->checkBoxNameEMM->isChecked());
    QVERIFY(dlg.ui->checkBoxDateFormat->isChecked());

    unsigned char out[6] = {};
    int master = 0;
    bool dayFirst = false;
    // The round trip gives back the same six flags, option and flag.
    dlg.values(out, &master, &dayFirst);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(out[i], flags[i]);
    QCOMPARE(master, 1);
    QCOMPARE(dayFirst, true);

    // None of the life-path boxes checked is kept as it is.
    dlg.ui->checkBoxLP2->setChecked(false);
    dlg.ui->checkBoxLP3->setChecked(false);
    // The option and day-first outputs may be null, in which case only the flags are written.
    dlg.values(out, nullptr, nullptr);
    // With no life-path box checked, all three life-path flags come out 0; no box is forced on.
    QCOMPARE(int(out[0]) + int(out[1]) + int(out[2]), 0);

    // An option other than 1 leaves the master-numbers box as it was.
    CSettingsDlg fresh;
    fresh.setValues(flags, 0, false);
    QVERIFY(!fresh.ui->checkBoxNameEMM->isChecked());
    // A null flags array is accepted along with option 5.
    fresh.setValues(nullptr, 5, false);
    QVERIFY(!fresh.ui->checkBoxNameEMM->isChecked());
}

void TestDialogs::aboutLayout()
{
    // A solid red 120 by 60 image makes the logo's edges easy to find in the captured picture.
    QImage logo(120, 60, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    CAboutDlg dlg(&logo, &logo);
    QCOMPARE(dlg.size(), QSize(400, 220));
    QCOMPARE(dlg.minimumSize(), QSize(400, 220));
    QCOMPARE(dlg.maximumSize(), QSize(400, 220));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("About"));
    QCOMPARE(dlg.styleSheet(), qsGlobalDlgStyle);
    QCOMPARE(dlg.visitButton->text(), QStringLiteral("Visit Lumaro"));
    QCOMPARE(dlg.visitButton->geometry(), QRect(65, 180, 120, 30));
    QCOMPARE(dlg.closeButton->text(), QStringLiteral("Close"));
    QCOMPARE(dlg.closeButton->geometry(), QRect(215, 180, 120, 30));

    // The logo is painted centred at y = 30.
    const QImage shot = dlg.grab().toImage();
    // Centred in the 400 px width, the logo covers x 140 to 259 ((400 − 120) / 2 = 140) and y 30
    // to 89; these four pixels sit just inside and just outside its edges.
    QCOMPARE(shot.pixelColor(140, 30), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(259, 89), QColor(Qt::red));
    QVERIFY(shot.pixelColor(139, 30) != QColor(Qt::red));
    QVERIFY(shot.pixelColor(260, 30) != QColor(Qt::red));

    // No logo at all: painted without one.
    CAboutDlg bare(nullptr, nullptr);
    // With both images null the dialog still paints.
    QVERIFY(!bare.grab().isNull());
}

void TestDialogs::aboutResult_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");
    // Only the first button accepts; Close, Escape and the close button all reject.
    QTest::newRow("Visit Lumaro") << 0 << int(QDialog::Accepted);
    QTest::newRow("Close") << 1 << int(QDialog::Rejected);
    QTest::newRow("Escape") << 2 << int(QDialog::Rejected);
    QTest::newRow("close button") << 3 << int(QDialog::Rejected);
}

void TestDialogs::aboutResult()
{
    QFETCH(int, action);
    QFETCH(int, expected);
    QImage logo;
    CAboutDlg dlg(&logo, &logo);
    whenModal([action](QWidget *dialog) {
        // A click anywhere on the box does nothing.
        QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(200, 60));
        if (action == 0)
            clickButton(dialog, QStringLiteral("Visit Lumaro"));
        else if (action == 1)
            clickButton(dialog, QStringLiteral("Close"));
        else if (action == 2)
            pressEscape(dialog);
        else
            closeWindow(dialog);
    });
    QCOMPARE(dlg.exec(), expected);
}

void TestDialogs::eulaLayout()
{
    CEulaDlg dlg;
    QCOMPARE(dlg.size(), QSize(400, 400));
    QCOMPARE(dlg.minimumSize(), QSize(400, 400));
    QCOMPARE(dlg.maximumSize(), QSize(400, 400));
    // The title stays empty until the caller sets one, and result starts at -1.
    QCOMPARE(dlg.windowTitle(), QString());
    QCOMPARE(dlg.acceptButton->text(), QStringLiteral("Accept"));
    QCOMPARE(dlg.acceptButton->geometry(), QRect(110, 370, 80, 20));
    QCOMPARE(dlg.acceptButton->styleSheet(), QStringLiteral("color: black;"));
    QCOMPARE(dlg.rejectButton->text(), QStringLiteral("Reject"));
    QCOMPARE(dlg.rejectButton->geometry(), QRect(210, 370, 80, 20));
    QCOMPARE(dlg.textField->geometry(), QRect(10, 10, 380, 350));
    QVERIFY(dlg.textField->isReadOnly());
    QCOMPARE(dlg.result, -1);

    const QString text = CEulaDlg::agreementText();
    // On failure, the message shows the actual length.
    QVERIFY2(text.size() > 2600 && text.size() < 3100, qPrintable(QString::number(text.size())));
    QVERIFY(text.contains(QStringLiteral("\r\n")));
    // Every line break must be CRLF: the pattern finds a newline that follows any character other
    // than a carriage return.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    QVERIFY(text.contains(QStringLiteral("Lumaro Numerology")));
    // Paragraphs 1 to 9 each begin right after a line break with their number and a dot.
    for (int paragraph = 1; paragraph <= 9; ++paragraph)
        QVERIFY(text.contains(QStringLiteral("\r\n%1. ").arg(paragraph)));
    // The text field shows the same text with CRLF turned into plain newlines.
    QCOMPARE(dlg.textField->toPlainText(),
             QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestDialogs::eulaResult_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("execResult");
    // Accept sets result to 0 and accepts; every other way out sets -1 and rejects, so exec() and
    // result must agree.
    QTest::newRow("Accept") << 0 << 0 << int(QDialog::Accepted);
    QTest::newRow("Reject") << 1 << -1 << int(QDialog::Rejected);
    QTest::newRow("Escape") << 2 << -1 << int(QDialog::Rejected);
    QTest::newRow("close") << 3 << -1 << int(QDialog::Rejected);
}

void TestDialogs::eulaResult()
{
    QFETCH(int, action);
    QFETCH(int, expected);
    QFETCH(int, execResult);
    CEulaDlg dlg;
    dlg.setWindowTitle(QStringLiteral("Lumaro Numerology"));
    whenModal([action](QWidget *dialog) {
        if (action == 0)
            clickButton(dialog, QStringLiteral("Accept"));
        else if (action == 1)
            clickButton(dialog, QStringLiteral("Reject"));
        else if (action == 2)
            pressEscape(dialog);
        else
            closeWindow(dialog);
    });
    QCOMPARE(dlg.exec(), execResult);
    QCOMPARE(dlg.result, expected);
}

void TestDialogs::makerAddresses()
{
    QCOMPARE(MakerInfo::versionNumber, 0x070800);
    // Each address must parse as a URL with a host and a scheme starting with "http", which covers
    // http and https.
    for (const char *address :
         {MakerInfo::productPage, MakerInfo::downloadPage, MakerInfo::updateHost}) {
        const QUrl url(QString::fromLatin1(address));
        QVERIFY2(url.isValid() && !url.host().isEmpty(), address);
        QVERIFY(url.scheme().startsWith(QLatin1String("http")));
    }
    // The update host alone must use plain http.
    QCOMPARE(QUrl(QString::fromLatin1(MakerInfo::updateHost)).scheme(), QStringLiteral("http"));
    const QUrl mail(
        QStringLiteral("mailto:") + QString::fromLatin1(MakerInfo::supportMailbox)
        + QStringLiteral("?Subject=Support request for Lumaro Numerology Omnara for Win"));
    QVERIFY(mail.isValid());
    // The subject goes into the query, so the path must equal the mailbox exactly.
    QCOMPARE(mail.path(), QString::fromLatin1(MakerInfo::supportMailbox));
}

namespace {

// WCAG's contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    // Each sRGB channel is linearised and then weighted; luminance runs from 0 for black to 1 for
    // white.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
            + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The ratio runs from 1 for equal colours to 21 for black against white: (1 + 0.05) / (0 +
    // 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a widget shows in a rectangle of it, as the contrast of its commonest
// colour (the background) with the colour standing out most from it (the
// text's core).
double shownContrast(QWidget *widget, const QRect &area)
{
    // The grab is taken in the widget's own coordinates, so area must be given in those.
    const QImage shot = widget->grab(area).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    // The colour with the highest pixel count counts as the background; .base() reaches the
    // underlying QHash iterator to read its key.
    const QRgb background = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                                             [](auto a, auto b) { return a.second < b.second; })
                                .base()
                                .key();
    // Starting at 1 means an area of a single colour scores 1 and fails any threshold above it.
    double best = 1;
    for (auto at = counts.keyBegin(); at != counts.keyEnd(); ++at)
        best = std::max(best, contrast(QColor(*at), QColor(background)));
    return best;
}

} // namespace

// A file dialog opened from a window, whose sheet is the one that darkened
// the list's text, reads clearly in every scheme: its list, headers, fields.
void TestDialogs::fileDialogReadable_data()
{
    QTest::addColumn<int>("scheme");
    // One row per colour scheme, named after the scheme.
    for (int scheme = 0; scheme < m_style->schemes.size(); ++scheme)
        QTest::newRow(m_style->schemeNames.at(scheme).toUtf8()) << scheme;
}

void TestDialogs::fileDialogReadable()
{
    QFETCH(int, scheme);
    // The scheme set here stays in m_style after the test ends.
    m_style->setGlobalStyle(scheme);
    QTemporaryDir folder;
    // Creates an empty file so the list has exactly one row to measure.
    QFile(folder.filePath(QStringLiteral("picture.png"))).open(QIODevice::WriteOnly);
    QWidget window;
    // The dialog inherits the sheet of this styled window, its parent.
    m_style->setWidgetStyle(&window, WTWindow);
    QFileDialog dialog(&window, QStringLiteral("Open File"), folder.path(),
                       QStringLiteral("Image Files (*.png)"));
    // Qt's own widget dialog is used so that its tree view, header and fields exist as children
    // that can be found and grabbed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *list = dialog.findChild<QTreeView *>();
    QVERIFY(list);
    // The dialog's file model fills in asynchronously, so the test waits until the row appears.
    QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
    // Gives the name field text, so its contrast is measured on text rather than on an empty
    // field.
    dialog.findChild<QLineEdit *>()->setText(QStringLiteral("new picture"));
    // The type column: the name's holds the file's icon too.
    const QModelIndex type = list->model()->index(0, 2, list->rootIndex());
    // visualRect is in viewport coordinates; shifting it by the viewport's position puts it in the
    // list's own coordinates, which the grab uses.
    const QRect text = list->visualRect(type).translated(list->viewport()->pos());
    // 4.5 to 1 is the minimum contrast accepted for the list, the header and both fields.
    QVERIFY2(shownContrast(list, text) >= 4.5, "list");
    QVERIFY2(shownContrast(list->header(), list->header()->rect()) >= 4.5, "header");
    // The name field and the file type combo box are checked too; a failure message gives the
    // class name of the field that failed.
    for (QWidget *field : std::initializer_list<QWidget *> {dialog.findChild<QLineEdit *>(),
                                                            dialog.findChild<QComboBox *>()})
        QVERIFY2(shownContrast(field, field->rect()) >= 4.5, field->metaObject()->className());
}

// Builds the QApplication and runs the test slots in declaration order.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
