/*
 * Exercises the input handling of the CZQNum main window: typing into name and date boxes,
 * flipping letters, the recent-people list, saving and opening people files and the recent store,
 * and refusing impossible typed dates. The anonymous namespace holds recorders that are installed
 * once, in initTestCase, in place of the window's dialogs, file pickers and message boxes. Each
 * test builds a fresh window with makeWindow, drives it by setting widget values, calling its
 * slots or sending mouse and key events, and then reads its members and the recorded messages.
 * init empties the recorders before every test function and data row, so each row starts with no
 * messages, no questions and a Yes answer.
 */
#include "app/optionaldate.h"
#include "app/updatecheck.h"
#include "app/zqnum.h"
#include "engine/compnumerology.h"
#include "engine/numerology.h"
#include "panels/infocalendarwidget.h"
#include "panels/infonamewidget.h"
#include "panels/infowidget.h"
#include "panels/peoplefile.h"
#include "style/infodlg.h"
#include "testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Body text of every critical message, in the order told; tests compare the whole list, so an
// extra message fails them as surely as a missing one.
QStringList messages;
// Path handed back by every file dialog; left empty, as init leaves it, it is what the tests use
// for a cancelled dialog.
QString nextFileName;
// One entry per file dialog shown, title and filter joined by '|', for example "Save|Files
// (*.num)".
QStringList dialogTitles;
// Text of each question put to the user, recorded whatever the answer.
QStringList questions;
// init sets this back to Yes before each row; tests set it before the action that asks.
int answer = 0; // of the program's question box: 0 Yes, -1 No

// Installed as CNumerology::s_criticalMessage; parent and title are dropped, so only the body text
// is compared.
void recordMessage(QWidget *, const QString &, const QString &text)
{
    messages << text;
}

// Installed as the update check's ask function: false is given to whatever it asks.
bool neverAsk(const QString &, const QString &)
{
    return false;
}

// Installed as CZQNum::execDialog: every dialog run through it ends as rejected without being
// shown.
int rejectDialog(QDialog *)
{
    return QDialog::Rejected;
}

// Installed as the message box handler: records the question and returns the global answer,
// ignoring the kind, the title and the parent.
int answerQuestion(CInfoDlgWin::MessageKind, const QString &, const QString &text, QWidget *)
{
    questions << text;
    return answer;
}

// Installed as CZQNum::askFileName: records title and filter, ignores the flag and the third
// argument, and returns nextFileName.
QString chosenFile(bool, const QString &title, const QString &, const QString &filter)
{
    dialogTitles << title + QLatin1Char('|') + filter;
    return nextFileName;
}

// Each test owns its window through the returned pointer, so the window is destroyed when the test
// function returns.
std::unique_ptr<CZQNum> makeWindow()
{
    auto window = std::make_unique<CZQNum>();
    // The layouts folder is read on a worker: the tests choose from its list.
    if (!QTest::qWaitFor([&] { return window->layoutFolderReady(); }, 60000))
        qWarning("The layouts folder was not read in a minute.");
    // Stopped once construction is done, so this timer's timeout does not fire in the middle of a
    // test.
    window->m_StartTimer->stop();
    // The update check is given a base URL on the local machine before any test acts.
    window->m_UpdateCheck->setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
    return window;
}

// Only the two names, the birth date and female are set; tests change further fields on the copy,
// as recentButtonRestores sets female to false.
PersonRecord record(const QString &fullName, const QString &shortName, const QDate &birth)
{
    PersonRecord r;
    r.fullName = fullName;
    r.shortName = shortName;
    r.birthDate = birth;
    r.female = true;
    return r;
}

// A click into the year of a date box, as a user starts typing a date: the
// box selects its first section once the click has been handled.
bool clickIntoDateBox(QDateEdit *box)
{
    // The click lands 12 pixels left of the line edit's right edge, half way down, which the
    // comment above puts in the year.
    QLineEdit *text = box->findChild<QLineEdit *>();
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 12, text->height() / 2));
    // Returns false if, within TestEnvironment::WaitMs, the box has no focus or no selection that
    // starts at 0, so callers wrap it in QVERIFY.
    return QTest::qWaitFor(
        [&] { return box->hasFocus() && text->hasSelectedText() && text->selectionStart() == 0; },
        TestEnvironment::WaitMs);
}

// A click at a text position of a date box that has the focus already.
bool clickAtPosition(QDateEdit *box, int position)
{
    QLineEdit *text = box->findChild<QLineEdit *>();
    // The cursor is moved only to read where its rectangle lies; one pixel right of its centre is
    // where the click goes.
    text->setCursorPosition(position);
    const QPoint at
        = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(1, 0);
    // Cursor back at 0 first, so the check below holds only if the click itself put the cursor at
    // position.
    text->setCursorPosition(0);
    QTest::mouseClick(text, Qt::LeftButton, {}, at);
    // True only when the click left the cursor at the asked position with nothing selected; with a
    // date text like 01/02/2000, position 4 lies in the day and 8 in the year.
    return text->cursorPosition() == position && !text->hasSelectedText();
}

// Shown and active, so that the boxes take the focus and the keys.
bool shown(CZQNum *w)
{
    w->show();
    w->activateWindow();
    // False if the window does not become active within qWaitForWindowActive's default wait.
    return QTest::qWaitForWindowActive(w);
}

// The messages told once the events under way have run. A refused date is
// told from a zero timer after the event that ended the entry, so that no
// message, or only one, is known only once that timer has had its turn: a
// zero timer started now fires after those started before it.
QStringList toldMessages(int expected)
{
    // First at least expected messages must have arrived; with zero expected this returns at once.
    TestEnvironment::waitUntil([expected] { return messages.size() >= expected; });
    // The timer's receiver lives only in this call, so the lambda that writes the local flag
    // cannot run after the function has returned.
    QObject context;
    bool ran = false;
    QTimer::singleShot(0, &context, [&ran] { ran = true; });
    TestEnvironment::waitUntil([&ran] { return ran; });
    // Every message recorded is returned, not only expected of them, so a second refusal shows up
    // in the caller's comparison.
    return messages;
}

} // namespace

// Slots run in declaration order; each slot with a _data twin runs once per row, with init before
// every row.
class TestInputHandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void typingUpdatesPreview();
    void editsResetLetters_data();
    void editsResetLetters();
    void letterFlip_data();
    void letterFlip();
    void recentButtonRestores();
    void nameButton_data();
    void nameButton();
    void recentPeopleShot();
    void saveOpenRoundTrip();
    void badFileKeepsInputs_data();
    void badFileKeepsInputs();
    void olderFormSetsPet();
    void saveFailureReported();
    void storeRestoresNewest_data();
    void storeRestoresNewest();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void typedDate_data();
    void typedDate();
    void typedDateCounts_data();
    void typedDateCounts();
    void dateTypedAnywhere_data();
    void dateTypedAnywhere();
    void commandDropsTypedDate_data();
    void commandDropsTypedDate();
    void optionalDateRefused_data();
    void optionalDateRefused();
    void openRestoresLetters_data();
    void openRestoresLetters();

private:
    // Folder for the people files written by the tests; QTemporaryDir removes it with its contents
    // when the test object goes.
    QTemporaryDir m_dir;
};

void TestInputHandlers::initTestCase()
{
    // Static hooks, set once here: every window makeWindow builds later uses them.
    CUpdateCheck::setAskFunction(neverAsk);
    CZQNum::execDialog = rejectDialog;
    CZQNum::askFileName = chosenFile;
    CNumerology::s_criticalMessage = recordMessage;
    CInfoDlgWin::setMessageBoxHandler(answerQuestion);
    // A failure here stops the run before any test function, since the files below need the
    // folder.
    QVERIFY(m_dir.isValid());
}

void TestInputHandlers::init()
{
    // Clearing here keeps one row's messages, titles, questions or answer from leaking into the
    // next.
    messages.clear();
    dialogTitles.clear();
    nextFileName.clear();
    questions.clear();
    answer = 0;
}

void TestInputHandlers::typingUpdatesPreview()
{
    // No calculation is asked for: setting text alone must fill the name panels and the feature
    // values.
    auto w = makeWindow();
    w->m_FullName->setText(QStringLiteral("Anna Maria Bell"));
    w->m_ShortName->setText(QStringLiteral("Anna Bell"));
    QCOMPARE(w->m_PersonNamePanel->m_Labels.value(1), QStringLiteral("Anna Maria Bell"));
    QCOMPARE(w->m_PersonNamePanel->m_Labels.value(4), QStringLiteral("Anna Bell"));
    QVERIFY(!w->m_PersonFeatures->m_Values.value(2).isEmpty());
    // One letter code per position: A vowel, n consonant, space neither.
    QCOMPARE(w->m_NameOverrides.size(), QStringLiteral("Anna Maria Bell").size());
    // "Anna " gives A vowel 1, n consonant 2, n 2, a 1, space 0.
    QCOMPARE(w->m_NameOverrides.mid(0, 5), (QVector<int> {1, 2, 2, 1, 0}));
    QCOMPARE(w->m_ShortNameOverrides.size(), QStringLiteral("Anna Bell").size());

    // "Tom Bell" traced the same way: T 2, o 1, m 2, space 0, B 2, e 1, l 2, l 2.
    w->m_PartnerFullName->setText(QStringLiteral("Tom Bell"));
    QCOMPARE(w->m_PartnerNamePanel->m_Labels.value(1), QStringLiteral("Tom Bell"));
    QCOMPARE(w->m_PartnerNameOverrides, (QVector<int> {2, 1, 2, 0, 2, 1, 2, 2}));
    // A preview does not touch the reports.
    QVERIFY(w->m_MainFeatures->m_Values.join(QString()).trimmed().isEmpty());
}

// Flip a letter of both people, then make one edit: which flips survive.
void TestInputHandlers::editsResetLetters_data()
{
    // edit picks the branch of the switch in the test; personKept and partnerKept say whether each
    // flip must survive it.
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("personKept");
    QTest::addColumn<bool>("partnerKept");
    QTest::newRow("person short name") << 0 << false << true;
    QTest::newRow("partner name") << 1 << true << false;
    QTest::newRow("birth date") << 2 << false << false;
    QTest::newRow("chaldean") << 3 << false << false;
    QTest::newRow("phonetic") << 4 << false << false;
}

void TestInputHandlers::editsResetLetters()
{
    QFETCH(int, edit);
    QFETCH(bool, personKept);
    QFETCH(bool, partnerKept);
    auto w = makeWindow();
    w->m_FullName->setText(QStringLiteral("Anna Bell"));
    w->m_PartnerFullName->setText(QStringLiteral("Tom Bell"));
    // Flips letter 1 of the person's full name: the n of "Anna Bell" goes from consonant 2 to 1.
    w->OnNameVWChanged(0, 1);
    // Flips letter 0 of the partner's full name: the T of "Tom Bell" goes from 2 to 1.
    w->OnNamePVWChanged(0, 0);
    QCOMPARE(w->m_NameOverrides.value(1), 1);
    QCOMPARE(w->m_PartnerNameOverrides.value(0), 1);

    // Each edit goes through the widget, so the window's change handlers decide which override
    // vectors are reset.
    switch (edit) {
    case 0:
        w->m_ShortName->setText(QStringLiteral("Ann"));
        break;
    case 1:
        w->m_PartnerShortName->setText(QStringLiteral("Tom"));
        break;
    case 2:
        w->m_BirthDate->setDate(QDate(1990, 5, 5));
        break;
    case 3:
        w->m_Chaldean->setChecked(true);
        break;
    case 4:
        w->m_Phonetic->setCurrentIndex(1);
        break;
    }
    // A kept flip still reads 1; a reset one is back at the computed 2.
    QCOMPARE(w->m_NameOverrides.value(1) == 1, personKept);
    QCOMPARE(w->m_PartnerNameOverrides.value(0) == 1, partnerKept);
}

void TestInputHandlers::letterFlip_data()
{
    // name 0 is the full name, 1 the short name, and any other value must change nothing.
    QTest::addColumn<int>("name");
    QTest::addColumn<int>("position");
    QTest::addColumn<QVector<int>>("full");
    QTest::addColumn<QVector<int>>("shortName");
    // Computed codes of "Ab Ce": A 1, b 2, space 0, C 2, e 1; of "Ab": 1, 2.
    const QVector<int> full {1, 2, 0, 2, 1};
    const QVector<int> shortName {1, 2};
    // A flip swaps 1 and 2 at one position; positions 5 and -1 fall outside the five letters and
    // are ignored.
    QTest::newRow("vowel to consonant") << 0 << 0 << QVector<int> {2, 2, 0, 2, 1} << shortName;
    QTest::newRow("consonant to vowel") << 0 << 3 << QVector<int> {1, 2, 0, 1, 1} << shortName;
    QTest::newRow("space stays") << 0 << 2 << full << shortName;
    QTest::newRow("short name") << 1 << 1 << full << QVector<int> {1, 1};
    QTest::newRow("past the end") << 0 << 5 << full << shortName;
    QTest::newRow("negative") << 0 << -1 << full << shortName;
    QTest::newRow("other name") << 2 << 0 << full << shortName;
}

void TestInputHandlers::letterFlip()
{
    QFETCH(int, name);
    QFETCH(int, position);
    QFETCH(QVector<int>, full);
    QFETCH(QVector<int>, shortName);
    auto w = makeWindow();
    w->m_FullName->setText(QStringLiteral("Ab Ce"));
    w->m_ShortName->setText(QStringLiteral("Ab"));
    // The full-name vowel line before the flip, to tell whether the preview ran again.
    const QString heart = w->m_Person->m_nameLines[CNumerology::NLFullVowels];
    w->OnNameVWChanged(name, position);
    QCOMPARE(w->m_NameOverrides, full);
    QCOMPARE(w->m_ShortNameOverrides, shortName);
    // The preview ran with the new letters.
    const bool fullChanged = name == 0 && position >= 0 && position < 5 && position != 2;
    QCOMPARE(w->m_Person->m_nameLines[CNumerology::NLFullVowels] != heart, fullChanged);

    // The partner's twin.
    w->m_PartnerFullName->setText(QStringLiteral("Ab Ce"));
    // Same name and position for the partner; only the partner's full-name vector is compared.
    w->OnNamePVWChanged(name, position);
    QCOMPARE(w->m_PartnerNameOverrides, full);
}

void TestInputHandlers::recentButtonRestores()
{
    auto w = makeWindow();
    PersonRecord older
        = record(QStringLiteral("Anna Bell"), QStringLiteral("Anna"), QDate(1980, 3, 7));
    older.female = false;
    older.partnerFullName = QStringLiteral("Tom Bell");
    older.partnerBirthDate = QDate(1979, 1, 2);
    // "Anna Bell" would compute 1, 2, 2, 1, 0, 2, 1, 2, 2; the leading 2 makes the first A a
    // consonant.
    older.nameOverrides = {2, 2, 2, 1, 0, 2, 1, 2, 2}; // first letter flipped
    older.chaldean = true;
    w->m_Recent
        = {record(QStringLiteral("Carl Dunn"), QStringLiteral("Carl"), QDate(1990, 1, 1)), older};
    w->updateRecentList();

    w->m_RecentButtons.at(1)->click();
    QCOMPARE(w->m_FullName->text(), older.fullName);
    QCOMPARE(w->m_ShortName->text(), older.shortName);
    QCOMPARE(w->m_BirthDate->date(), older.birthDate);
    // With female false, the gender box must stand at index 1.
    QCOMPARE(w->m_Gender->currentIndex(), 1);
    QCOMPARE(w->m_PartnerFullName->text(), older.partnerFullName);
    QCOMPARE(w->m_PartnerBirthDate->date(), older.partnerBirthDate);
    QVERIFY(w->m_Chaldean->isChecked());
    // The record's letters are in force for the preview, despite the box change.
    QCOMPARE(w->m_NameOverrides, older.nameOverrides);
    // The first letter, now counted as a consonant, leaves a space at the front of the vowel line.
    QCOMPARE(w->m_Person->m_nameLines[CNumerology::NLFullVowels].at(0), QLatin1Char(' '));
    QCOMPARE(w->m_PersonNamePanel->m_Labels.value(1), older.fullName);
    QCOMPARE(w->m_PartnerNamePanel->m_Labels.value(1), older.partnerFullName);
    QVERIFY(!w->m_PersonFeatures->m_Values.value(2).isEmpty());

    // The guard restores the newest; a vanished record does nothing.
    w->m_RecentGuard = true;
    // Called directly rather than from a button, with the guard set; the newest record, Carl, is
    // restored.
    w->OnRecentClicked();
    w->m_RecentGuard = false;
    QCOMPARE(w->m_FullName->text(), QStringLiteral("Carl Dunn"));
    // Button 1 stays while its record is gone, so its click must leave Carl's inputs as they are.
    w->m_Recent.resize(1);
    w->m_RecentButtons.at(1)->click();
    QCOMPARE(w->m_FullName->text(), QStringLiteral("Carl Dunn"));
}

// Opening shows "APPLY"; closing calculates, and without a person to show
// the button asks for a name again and blinks.
void TestInputHandlers::nameButton_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("blinks");
    // The caption is a name line and the birth date in MM/dd/yyyy, split by a newline.
    QTest::newRow("a person") << "Anna Maria Bell"
                              << "Anna Bell\n03/07/1980" << false;
    QTest::newRow("full name cleared") << QString() << "ENTER YOUR NAME" << true;
    // "--" holds no letter, so there is no person to show, as with an empty name.
    QTest::newRow("no letter to count") << "--"
                                        << "ENTER YOUR NAME" << true;
}

void TestInputHandlers::nameButton()
{
    QFETCH(QString, fullName);
    QFETCH(QString, caption);
    QFETCH(bool, blinks);
    auto w = makeWindow();
    w->m_FullName->setText(QStringLiteral("Carl Dunn"));
    w->m_BirthDate->setDate(QDate(1980, 3, 7));
    // A reading of Carl exists before the panel opens, so the closing must clear it when no person
    // is shown.
    w->OnCalcNum();
    QCOMPARE(w->m_NameCaption, QStringLiteral("Carl Dunn\n03/07/1980"));

    // The first call opens the entry panel, the second closes it; the easing curve and panel
    // position differ between the two.
    w->OnNameSel();
    QVERIFY(w->m_PanelOpen);
    QCOMPARE(w->m_NameButton->text(), QStringLiteral("APPLY"));
    QCOMPARE(w->m_BlinkLine->state(), QTimeLine::NotRunning);
    QCOMPARE(w->m_EntryPanelAnim->easingCurve().type(), QEasingCurve::InOutExpo);
    QCOMPARE(w->m_EntryPanel->pos(), QPoint(0, 0));

    w->m_FullName->setText(fullName);
    w->OnNameSel();
    QVERIFY(!w->m_PanelOpen);
    QCOMPARE(w->m_EntryPanelAnim->easingCurve().type(), QEasingCurve::OutExpo);
    // Closed, the panel sits one window width to the left of the window.
    QCOMPARE(w->m_EntryPanel->pos(), QPoint(-w->width(), 0));
    QCOMPARE(w->m_NameButton->text(), caption);
    QCOMPARE(w->m_BlinkLine->state() == QTimeLine::Running, blinks);
    // Blinking starts forward, from the start of the line.
    if (blinks)
        QCOMPARE(w->m_BlinkLine->direction(), QTimeLine::Forward);
    // No name to apply is said, and no reading of somebody else stays.
    QCOMPARE(messages.size(), blinks ? 1 : 0);
    QCOMPARE(w->m_MainFeatures->m_Values.join(QString()).isEmpty(), blinks);
    QCOMPARE(w->m_FullName->text(), fullName);
}

// The input panel on a real display with three recent people, newest first,
// one with a partner: three captioned buttons, nothing where the other five
// would be.
// With LUMARO_SHOTS set the picture is kept there for a look.
void TestInputHandlers::recentPeopleShot()
{
    auto w = makeWindow();
    // A fixed size keeps the pixel coordinates below on the button column.
    w->resize(1100, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), TestEnvironment::WaitMs));
    // The splash, when one exists, is hidden before the grab.
    if (w->m_Splash)
        w->m_Splash->hide();
    PersonRecord partnered
        = record(QStringLiteral("Anna Maria Bell"), QStringLiteral("Anna Bell"), QDate(1985, 3, 7));
    partnered.partnerFullName = QStringLiteral("Thomas Bell");
    w->m_Recent = {partnered,
                   record(QStringLiteral("Carl Dunn"), QStringLiteral("Carl"), QDate(1990, 12, 31)),
                   record(QStringLiteral("Dora Eve"), QStringLiteral("Dora"), QDate(2001, 6, 15))};
    w->updateRecentList();
    w->OnNameSel();
    // 200 ms pass between opening the panel and grabbing it.
    QTest::qWait(200);
    const QImage shot = w->m_InputPanel->grab().toImage();
    const QString folder = qEnvironmentVariable("LUMARO_SHOTS");
    if (!folder.isEmpty())
        shot.save(folder + QStringLiteral("/recent-people.png"));

    // The grab is in device pixels, so logical points are scaled by the ratio before reading a
    // colour.
    const qreal ratio = shot.devicePixelRatio();
    const auto at = [&](QPoint p) {
        return shot.pixelColor(p * ratio);
    };
    // A point beside the button column, used as the background colour.
    const QPoint besideColumn(828, 300);
    for (int k = 0; k < 8; ++k) {
        // Inside the slot, clear of where a caption would be written.
        const QPoint inSlot(835 + 4, 10 + 62 * k + 4);
        QCOMPARE(at(inSlot) == at(besideColumn), k >= 3);
    }
    // Caption lines are split by \r\n, with dates written as "Mar 7, 1985"; a partner adds a third
    // line.
    const QStringList captions {QStringLiteral("Anna Maria Bell\r\nMar 7, 1985\r\nThomas Bell"),
                                QStringLiteral("Carl Dunn\r\nDec 31, 1990"),
                                QStringLiteral("Dora Eve\r\nJun 15, 2001")};
    // captions.value gives an empty string from index 3 on, so the unused buttons must have no
    // text and be hidden.
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(w->m_RecentButtons.at(k)->text(), captions.value(k));
        QCOMPARE(w->m_RecentButtons.at(k)->isHidden(), k >= 3);
    }
}

void TestInputHandlers::saveOpenRoundTrip()
{
    // Typed without a suffix, the file gets the one the Open dialog lists.
    const QString path = m_dir.filePath(QStringLiteral("anna.num"));
    QVector<int> flipped;
    {
        auto w = makeWindow();
        w->m_FullName->setText(QStringLiteral("Anna Maria Bell"));
        // The comma in the short name does not come back: the reopened box is compared with "Anna
        // Bell".
        w->m_ShortName->setText(QStringLiteral("Anna, Bell"));
        w->m_BirthDate->setDate(QDate(1980, 3, 7));
        w->m_Gender->setCurrentIndex(1);
        w->m_PartnerFullName->setText(QStringLiteral("Tom Bell"));
        w->m_PartnerBirthDate->setDate(QDate(1979, 1, 2));
        w->m_PetName->setText(QStringLiteral("Rex"));
        w->m_PetDate->setDate(QDate(2015, 2, 1));
        // Flips the first letter of the full name, so the file must carry a changed letter.
        w->OnNameVWChanged(0, 0);
        flipped = w->m_NameOverrides;

        // Cancelling writes nothing.
        w->OnSaveFile();
        QVERIFY(!QFile::exists(path));
        nextFileName = m_dir.filePath(QStringLiteral("anna"));
        w->OnSaveFile();
        QVERIFY(messages.isEmpty());
        // Entry 1 is the second dialog; entry 0 belongs to the cancelled one.
        QCOMPARE(dialogTitles.value(1), QStringLiteral("Save|Files (*.num)"));

        // The file written is asked about, whether typed with its suffix or
        // without.
        const QString person = w->m_FullName->text();
        // A different name, so a file overwritten against the No answer would show Carl instead of
        // Anna.
        w->m_FullName->setText(QStringLiteral("Carl Dunn"));
        answer = -1;
        // nextFileName is still "anna", typed without suffix; the save after it uses the full
        // path.
        w->OnSaveFile();
        nextFileName = path;
        w->OnSaveFile();
        const QString question
            = QStringLiteral("\"anna.num\" already exists.\r\nDo you want to replace it?");
        QCOMPARE(questions, QStringList({question, question}));
        // Both saves were refused, so the file still holds the first save's person.
        QCOMPARE(readPeopleFile(path).inputs.fullName, person);
    }
    // The file outlives the window, which was destroyed at the end of the block.
    QVERIFY(QFile::exists(path));

    auto w = makeWindow();
    w->m_FullName->setText(QStringLiteral("Someone Else"));
    nextFileName.clear();
    // An empty path stands for a cancelled dialog: the inputs stay as typed.
    w->OnOpenFile(); // cancelled: nothing reset
    QCOMPARE(w->m_FullName->text(), QStringLiteral("Someone Else"));

    nextFileName = path;
    w->OnOpenFile();
    QVERIFY(messages.isEmpty());
    QCOMPARE(dialogTitles.last(), QStringLiteral("Open file|Files (*.num)"));
    QCOMPARE(w->m_FullName->text(), QStringLiteral("Anna Maria Bell"));
    QCOMPARE(w->m_ShortName->text(), QStringLiteral("Anna Bell"));
    QCOMPARE(w->m_BirthDate->date(), QDate(1980, 3, 7));
    QCOMPARE(w->m_Gender->currentIndex(), 1);
    QCOMPARE(w->m_PartnerFullName->text(), QStringLiteral("Tom Bell"));
    QCOMPARE(w->m_PartnerBirthDate->date(), QDate(1979, 1, 2));
    QCOMPARE(w->m_PetName->text(), QStringLiteral("Rex"));
    QCOMPARE(w->m_PetDate->date(), QDate(2015, 2, 1));
    // Only the first flipped.size() codes are compared.
    QCOMPARE(w->m_NameOverrides.mid(0, flipped.size()), flipped);
    // The flipped first letter is in force after opening: the vowel line starts with a space.
    QCOMPARE(w->m_Person->m_nameLines[CNumerology::NLFullVowels].at(0), QLatin1Char(' '));
    QCOMPARE(w->m_PersonNamePanel->m_Labels.value(1), QStringLiteral("Anna Maria Bell"));
}

void TestInputHandlers::badFileKeepsInputs_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    // 13 commas make 14 fields and 15 make 16; neither count is taken.
    QTest::newRow("14 fields") << QByteArray(13, ',') << true
                               << QStringLiteral("Wrong file format!");
    QTest::newRow("16 fields") << QByteArray(15, ',') << true
                               << QStringLiteral("Wrong file format!");
    // No file is written for this row, so opening fails before any parsing.
    QTest::newRow("missing") << QByteArray() << false << QStringLiteral("Can't open file!");
}

void TestInputHandlers::badFileKeepsInputs()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    // The data tag goes into the name, so each row reads its own file, for example "bad14
    // fields.num".
    const QString path = m_dir.filePath(QStringLiteral("bad%1.num").arg(QTest::currentDataTag()));
    if (exists) {
        // The file is closed, and its bytes written out, when it goes out of scope before the
        // open.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    auto w = makeWindow();
    w->m_FullName->setText(QStringLiteral("Anna Bell"));
    w->m_BirthDate->setDate(QDate(1980, 3, 7));
    nextFileName = path;
    w->OnOpenFile();
    QCOMPARE(messages, QStringList {message});
    QCOMPARE(w->m_FullName->text(), QStringLiteral("Anna Bell"));
    QCOMPARE(w->m_BirthDate->date(), QDate(1980, 3, 7));
}

void TestInputHandlers::olderFormSetsPet()
{
    const QString path = m_dir.filePath(QStringLiteral("old.num"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A ten-field line, fewer than both refused counts, opens without a message.
    file.write("07.03.1980,Anna Bell,Anna,7,xx,,,01.02.2015,Rex,01.01.2020");
    file.close();
    auto w = makeWindow();
    nextFileName = path;
    w->OnOpenFile();
    QVERIFY(messages.isEmpty());
    QCOMPARE(w->m_FullName->text(), QStringLiteral("Anna Bell"));
    QCOMPARE(w->m_Gender->currentIndex(), 0);
    QCOMPARE(w->m_PartnerBirthDate->date(), QDate(2000, 1, 1)); // unparsable: reset value
    QCOMPARE(w->m_PetName->text(), QStringLiteral("Rex"));
    QCOMPARE(w->m_PetDate->date(), QDate(2015, 2, 1));
    // The forecast box shows today's date after the open.
    QCOMPARE(w->m_ForecastDate->date(), QDate::currentDate());
}

void TestInputHandlers::saveFailureReported()
{
    auto w = makeWindow();
    w->m_FullName->setText(QStringLiteral("Anna Bell"));
    // The folder does not exist inside the temporary folder, so the file cannot be created.
    nextFileName = m_dir.filePath(QStringLiteral("no/such/folder/anna.num"));
    w->OnSaveFile();
    // The message is "Can't create file!" with the path on its next line; the inputs are
    // untouched.
    QCOMPARE(messages, QStringList {QStringLiteral("Can't create file!\r\n") + nextFileName});
    QCOMPARE(w->m_FullName->text(), QStringLiteral("Anna Bell"));
}

void TestInputHandlers::storeRestoresNewest_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("two") << 2;
    // One row below and one above the store's limit.
    QTest::newRow("eleven") << 11;
}

// At start-up the store fills the recent list, up to the records the list
// keeps, and brings back its newest person with that person's letters; the
// list goes back to disk whole, and the next new person pushes out only the
// oldest.
void TestInputHandlers::storeRestoresNewest()
{
    QFETCH(int, count);
    PersonRecord newest
        = record(QStringLiteral("Anna Bell"), QStringLiteral("Anna"), QDate(1980, 3, 7));
    newest.nameOverrides = {2, 2, 2, 1, 0, 2, 1, 2, 2};
    newest.petName = QStringLiteral("Rex");
    newest.petBirthDate = QDate(2015, 6, 1);
    QVector<PersonRecord> records {newest};
    for (int k = 1; k < count; ++k)
        records << record(QStringLiteral("Carl Dunn"), QStringLiteral("Carl"), QDate(1990, 1, k));
    // Index 0, the first record written, is the newest.
    QVERIFY(writeRecentStore(recentStorePath(), records, QDate::currentDate()));

    auto w = makeWindow();
    // true makes OnOpenFile read the recent store rather than ask for a file.
    w->OnOpenFile(true);
    // Only the first RecentPeopleLimit records, the newest ones, are expected back.
    records = records.mid(0, RecentPeopleLimit);
    QCOMPARE(w->m_Recent, records);
    QVERIFY(!w->m_RecentGuard);
    QCOMPARE(w->m_FullName->text(), newest.fullName);
    QCOMPARE(w->m_BirthDate->date(), newest.birthDate);
    QCOMPARE(w->m_NameOverrides, newest.nameOverrides);
    QCOMPARE(w->m_PetName->text(), newest.petName);
    QCOMPARE(w->m_PetDate->date(), newest.petBirthDate);
    QCOMPARE(w->m_PersonNamePanel->m_Labels.value(1), newest.fullName);
    // Nobody entered as partner: nothing in the partner's panels.
    const auto partnerShown = [&w] {
        return w->m_PartnerNamePanel->m_Labels.join(QString())
            + w->m_PartnerNamePanel->m_Values.join(QString())
            + w->m_PartnerFeatures->m_Values.join(QString());
    };
    QCOMPARE(partnerShown(), QString());

    // true makes OnSaveFile write the recent store; what is read back must equal the list as
    // loaded.
    w->OnSaveFile(true);
    QCOMPARE(readRecentStore(recentStorePath()).records, records);
    w->m_FullName->setText(QStringLiteral("Dora Eve"));
    // The calculation adds Dora at the front of the list.
    w->OnCalcNum();
    QCOMPARE(partnerShown(), QString());
    // Full list: Dora in front, the oldest dropped, so the last is records[RecentPeopleLimit - 2].
    // Below the limit, with two records and room to spare, the list grows to three and Carl stays
    // last.
    const bool full = records.size() >= RecentPeopleLimit;
    QCOMPARE(w->m_Recent.size(), full ? RecentPeopleLimit : records.size() + 1);
    QCOMPARE(w->m_Recent.last(), full ? records.at(RecentPeopleLimit - 2) : records.last());
    QVERIFY(messages.isEmpty());
    // Removed, so that no later test starts with this store.
    QFile::remove(recentStorePath());
}

void TestInputHandlers::clearAsksFirst_data()
{
    QTest::addColumn<int>("reply");
    QTest::newRow("Yes clears") << 0;
    QTest::newRow("No keeps") << -1;
}

void TestInputHandlers::clearAsksFirst()
{
    QFETCH(int, reply);
    auto w = makeWindow();
    // One recent person, so button 0 is shown before the clear.
    w->m_Recent = {record(QStringLiteral("Carl Dunn"), QStringLiteral("Carl"), QDate(1990, 1, 1))};
    w->updateRecentList();
    answer = reply;
    // The click must ask first; only the Yes answer, 0, empties the list and hides the button.
    w->m_ClearButton->click();
    QCOMPARE(questions, QStringList {QStringLiteral("Clear the list of recent people?")});
    QCOMPARE(w->m_Recent.size(), reply == 0 ? 0 : 1);
    QCOMPARE(w->m_RecentButtons.at(0)->isHidden(), reply == 0);
}

// Into the box by a click or the tab key, then the digits of a date.
void TestInputHandlers::typedDate_data()
{
    // dayFirst switches the box to day/month/year; click picks a mouse click over tab focus as the
    // way in.
    QTest::addColumn<bool>("dayFirst");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("refusal");
    // The box's starting date, which every refused row must keep.
    const QDate kept(2000, 1, 1);
    QTest::newRow("tab") << false << false << "03171990" << QDate(1990, 3, 17) << QString();
    QTest::newRow("click") << false << true << "03171990" << QDate(1990, 3, 17) << QString();
    QTest::newRow("click, day first")
        << true << true << "17031990" << QDate(1990, 3, 17) << QString();
    QTest::newRow("leap day") << false << true << "02292000" << QDate(2000, 2, 29) << QString();
    // In month-first order "02312000" reads as 02/31/2000, and the refusal quotes it in the same
    // order.
    QTest::newRow("31 February") << false << true << "02312000" << kept
                                 << "There is no such date as 02/31/2000.";
    QTest::newRow("29 February 2001, day first")
        << true << false << "29022001" << kept << "There is no such date as 29/02/2001.";
    QTest::newRow("month 13") << false << false << "13012000" << kept
                              << "There is no such date as 13/01/2000.";
    // The accepted range ends are quoted in every out-of-range refusal.
    QTest::newRow("year 1000") << false << true << "01011000" << kept
                               << "01/01/1000 is outside the accepted range, 09/14/1752 to "
                                  "12/31/9999.";
    QTest::newRow("year 1") << false << false << "01010001" << kept
                            << "01/01/0001 is outside the accepted range, 09/14/1752 to "
                               "12/31/9999.";
    // Six digits leave the year at 19, which is refused as incomplete.
    QTest::newRow("half a year") << false << false << "010119" << kept
                                 << "01/01/19 is not a whole date.";
}

void TestInputHandlers::typedDate()
{
    QFETCH(bool, dayFirst);
    QFETCH(bool, click);
    QFETCH(QString, keys);
    QFETCH(QDate, date);
    QFETCH(QString, refusal);
    auto w = makeWindow();
    // The order is set before the window is shown and the keys typed.
    w->setDateFormat(dayFirst);
    QVERIFY(shown(w.get()));
    QDateEdit *box = w->m_BirthDate;
    QCOMPARE(box->date(), QDate(2000, 1, 1));
    if (click) {
        QVERIFY(clickIntoDateBox(box));
    } else {
        // Focus is given with the tab reason, without any key event.
        box->setFocus(Qt::TabFocusReason);
    }
    QTest::keyClicks(box, keys);
    // Return ends the entry, which is when the typed date is accepted or refused.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->date(), date);
    // The tooltip carries the refusal and the kept date, or "Birth Date" when nothing was refused.
    QCOMPARE(box->toolTip(),
             refusal.isEmpty() ? QStringLiteral("Birth Date")
                               : refusal + QStringLiteral(" The box keeps 01/01/2000."));
    // The date typed is the one the preview counts with.
    if (refusal.isEmpty())
        QCOMPARE(w->m_Person->m_birthDate, date);
    // A refusal is told in a box too, once.
    const QStringList told {QStringLiteral("Birth date\r\n") + refusal
                            + QStringLiteral(" The box keeps 01/01/2000.")};
    const QStringList expected = refusal.isEmpty() ? QStringList() : told;
    QCOMPARE(toldMessages(expected.size()), expected);
}

// Digits typed into a birth-date box, then APPLY clicked at once or after
// Tab: the calculation counts with the date the box shows.
void TestInputHandlers::typedDateCounts_data()
{
    QTest::addColumn<bool>("partner");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("refusal");
    // The kept date in every refusal below is the 03/07/1980 the test sets.
    const QString noDate = QStringLiteral("There is no such date as 02/31/2000.");
    const QString early
        = QStringLiteral("01/01/1700 is outside the accepted range, 09/14/1752 to 12/31/9999.");
    QTest::newRow("birth, APPLY") << false << false << "11041979" << QString();
    QTest::newRow("partner, APPLY") << true << false << "11041979" << QString();
    QTest::newRow("birth, Tab, APPLY") << false << true << "11041979" << QString();
    QTest::newRow("31 February, APPLY") << false << false << "02312000" << noDate;
    QTest::newRow("31 February, Tab") << false << true << "02312000" << noDate;
    QTest::newRow("year 1700, APPLY") << false << false << "01011700" << early;
    QTest::newRow("partner, year 1700, Tab") << true << true << "01011700" << early;
    QTest::newRow("partner, 31 February, APPLY") << true << false << "02312000" << noDate;
}

void TestInputHandlers::typedDateCounts()
{
    QFETCH(bool, partner);
    QFETCH(bool, tab);
    QFETCH(QString, keys);
    QFETCH(QString, refusal);
    const QDate kept(1980, 3, 7);
    // "11041979" in month-first order is 11/04/1979, the 4th of November 1979.
    const QDate typed = refusal.isEmpty() ? QDate(1979, 11, 4) : kept;
    auto w = makeWindow();
    QVERIFY(shown(w.get()));
    w->m_FullName->setText(QStringLiteral("Anna Bell"));
    w->m_ShortName->setText(QStringLiteral("Anna"));
    w->m_PartnerFullName->setText(QStringLiteral("Tom Bell"));
    w->m_BirthDate->setDate(kept);
    w->m_PartnerBirthDate->setDate(kept);
    // This first click opens the entry panel; the click after the typing is APPLY.
    QTest::mouseClick(w->m_NameButton, Qt::LeftButton);
    QDateEdit *box = partner ? w->m_PartnerBirthDate : w->m_BirthDate;
    QVERIFY(clickIntoDateBox(box));
    QTest::keyClicks(box, keys);
    const QString label
        = partner ? QStringLiteral("Partner's birth date\r\n") : QStringLiteral("Birth date\r\n");
    const QStringList told {label + refusal + QStringLiteral(" The box keeps 03/07/1980.")};
    const QStringList expected = refusal.isEmpty() ? QStringList() : told;
    // Tab ends the entry before APPLY, so any refusal is told then.
    if (tab) {
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(toldMessages(expected.size()), expected);
    }
    QTest::mouseClick(w->m_NameButton, Qt::LeftButton);
    // One message at most, whether told at Tab or at APPLY.
    QCOMPARE(messages, expected);
    QCOMPARE(box->date(), typed);

    // Refused at the click: nothing is calculated, the panel stays open on
    // the box. Refused before it, the user has seen the kept date: it counts.
    const bool calculated = refusal.isEmpty() || tab;
    QCOMPARE(w->m_PanelOpen, !calculated);
    QCOMPARE(w->m_Recent.size(), calculated ? 1 : 0);
    if (!calculated)
        return;
    const PersonRecord &stored = w->m_Recent.first();
    QCOMPARE(partner ? stored.partnerBirthDate : stored.birthDate, typed);
    QCOMPARE((partner ? w->m_Partner : w->m_Person)->m_birthDate, typed);
    // The caption is the short name, a newline and the stored person's birth date in MM/dd/yyyy.
    QCOMPARE(w->m_NameButton->text(),
             QStringLiteral("Anna\n") + stored.birthDate.toString("MM/dd/yyyy"));
}

// Digits typed in a row into each date box of the main window, wherever
// its cursor stands, then the command that counts with the date: the whole
// date typed is the one counted; one the box cannot take is said and the
// command counts with the date the box keeps.
enum DateBox { PersonBox, PartnerBox, PetBox, ForecastBox, AdvisorBox };

void TestInputHandlers::dateTypedAnywhere_data()
{
    QTest::addColumn<int>("boxKind");
    QTest::addColumn<QString>("moves"); // keys after the click into the box
    QTest::addColumn<int>("click"); // then a click at this text position
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("refusal");
    const QDate typed(1990, 3, 17);
    const QString digits = QStringLiteral("03171990");
    // Two Ctrl+Right moves from the first section put the selection on the year.
    const QString yearSelected = QStringLiteral("Ctrl+Right, Ctrl+Right");
    QTest::newRow("person, Home") << int(PersonBox) << "Home" << -1 << digits << typed << QString();
    QTest::newRow("person, click in the day")
        << int(PersonBox) << "" << 4 << digits << typed << QString();
    QTest::newRow("partner, End") << int(PartnerBox) << "End" << -1 << digits << typed << QString();
    QTest::newRow("partner, click in the year")
        << int(PartnerBox) << "" << 8 << digits << typed << QString();
    QTest::newRow("pet, End, Left")
        << int(PetBox) << "End, Left" << -1 << digits << typed << QString();
    QTest::newRow("pet, Right, separators")
        << int(PetBox) << "Right" << -1 << "3/17/1990" << typed << QString();
    QTest::newRow("forecast, click in the year")
        << int(ForecastBox) << "" << 8 << digits << typed << QString();
    QTest::newRow("forecast, year selected")
        << int(ForecastBox) << yearSelected << -1 << digits << typed << QString();
    QTest::newRow("advisor, End") << int(AdvisorBox) << "End" << -1 << digits << typed << QString();
    // A year typed over the selected year changes the year alone.
    QTest::newRow("person, year selected, a year")
        << int(PersonBox) << yearSelected << -1 << "1991" << QDate(1991, 1, 2) << QString();
    QTest::newRow("partner, Home, 31 February")
        << int(PartnerBox) << "Home" << -1 << "02312000" << QDate()
        << "There is no such date as 02/31/2000.";
    QTest::newRow("forecast, End, nine digits")
        << int(ForecastBox) << "End" << -1 << "031719901" << QDate()
        << "There is no such date as 03/17/19901.";
    QTest::newRow("pet, click in the day, a year")
        << int(PetBox) << "" << 4 << "1991" << QDate() << "1991 is not a whole date.";
}

void TestInputHandlers::dateTypedAnywhere()
{
    QFETCH(int, boxKind);
    QFETCH(QString, moves);
    QFETCH(int, click);
    QFETCH(QString, keys);
    QFETCH(QDate, date);
    QFETCH(QString, refusal);
    // Every box starts at this date; a refused row must count with it.
    const QDate kept(2000, 1, 2);
    const QDate counted = date.isValid() ? date : kept;
    auto w = makeWindow();
    QVERIFY(shown(w.get()));
    w->m_FullName->setText(QStringLiteral("Anna Bell"));
    w->m_ShortName->setText(QStringLiteral("Anna"));
    w->m_PartnerFullName->setText(QStringLiteral("Tom Bell"));
    w->m_PetName->setText(QStringLiteral("Rex"));
    w->m_AnName->setText(QStringLiteral("Anne"));
    const QList<QDateEdit *> boxes {w->m_BirthDate, w->m_PartnerBirthDate, w->m_PetDate,
                                    w->m_ForecastDate, w->m_AnDate};
    for (QDateEdit *box : boxes)
        box->setDate(kept);
    QDateEdit *box = boxes.at(boxKind);
    // The box is brought on screen first: the entry panel for the two birth dates, a page for the
    // pet and advisor boxes; the forecast box is clicked where it stands.
    if (boxKind == PersonBox || boxKind == PartnerBox)
        QTest::mouseClick(w->m_NameButton, Qt::LeftButton); // the entry panel
    else if (boxKind == PetBox)
        w->setMode(MainWindowLayout::PagePet);
    else if (boxKind == AdvisorBox)
        w->setMode(MainWindowLayout::PageNameAdvisor);

    QVERIFY(clickIntoDateBox(box));
    // The moves text is parsed as a key sequence; an empty text gives no keys.
    const QKeySequence sequence(moves);
    for (int i = 0; i < sequence.count(); ++i)
        QTest::keyClick(box, Qt::Key(sequence[i] & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(sequence[i] & Qt::KeyboardModifierMask));
    // -1 means no click; in "01/02/2000" position 4 lies in the day and 8 in the year.
    if (click >= 0)
        QVERIFY(clickAtPosition(box, click));
    QTest::keyClicks(box, keys);

    // The command that counts with the date.
    const auto command = [&] {
        if (boxKind == PetBox)
            QTest::mouseClick(w->m_PetCalc, Qt::LeftButton);
        else if (boxKind == AdvisorBox)
            QTest::mouseClick(w->m_AnCalc, Qt::LeftButton);
        else
            QTest::mouseClick(w->m_NameButton, Qt::LeftButton); // APPLY
    };
    // For the forecast the panel is opened here, so that command() is the APPLY click.
    if (boxKind == ForecastBox)
        QTest::mouseClick(w->m_NameButton, Qt::LeftButton); // the entry panel
    command();
    const QStringList told {box->accessibleName() + QStringLiteral("\r\n") + refusal
                            + QStringLiteral(" The box keeps 01/02/2000.")};
    const QStringList expected = refusal.isEmpty() ? QStringList() : told;
    QCOMPARE(toldMessages(expected.size()), expected);
    // A refused date stays out of the box, and the second command brings no new message.
    if (!refusal.isEmpty()) {
        // Refused at the command: nothing is counted until it is given again.
        QCOMPARE(box->date(), kept);
        command();
        QCOMPARE(messages.size(), 1);
    }
    QCOMPARE(box->date(), counted);

    // Dates are written in the C locale, for example "Mar 17 1990", to search the report HTML.
    const QString day = QLocale::c().toString(counted, QStringLiteral("MMM d yyyy"));
    switch (boxKind) {
    case PersonBox:
        QCOMPARE(w->m_Person->m_birthDate, counted);
        QVERIFY(w->m_Person->reportHtml.contains(QStringLiteral("ANNA BELL (ANNA), ") + day));
        break;
    case PartnerBox:
        QCOMPARE(w->m_Partner->m_birthDate, counted);
        QVERIFY(w->m_Comp->reportHtml.contains(QStringLiteral("TOM BELL, ") + day));
        break;
    case ForecastBox:
        QCOMPARE(w->m_Person->m_forecastDate, counted);
        QCOMPARE(w->m_CalendarPanel->m_Date, counted);
        break;
    case PetBox: {
        // A separate engine counts the pet with the same name and the counted date, so the
        // window's birthday result can be compared with it.
        CNumerology pet; // the pet's numbers as the engine counts them with that date
        QVERIFY(
            pet.calculatePet(QStringLiteral("REX"), QString(), counted, kept, false, nullptr, 0));
        QCOMPARE(w->m_Pet->m_results[CNumerology::RBirthday],
                 pet.m_results[CNumerology::RBirthday]);
        break;
    }
    case AdvisorBox:
        // optionalDate reads the box, which may hold no date.
        QCOMPARE(optionalDate(box), counted);
        QVERIFY(w->m_Analyzer->reportHtml.contains(QLatin1String("Your date number")));
        break;
    }
}

// Digits typed into the pet box, then a command that puts dates into the
// boxes, clicked before the entry ended: what was typed is thrown away
// unannounced and does not come back when the focus leaves the box.
void TestInputHandlers::commandDropsTypedDate_data()
{
    // The command value indexes the buttons list in the test: Reset, New, Open, recent button 0.
    QTest::addColumn<int>("command"); // Reset, New, Open, a recent person
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("date");
    const QDate reset(2000, 1, 1);
    // Whatever the typing, Reset gives the 2000-01-01 date.
    QTest::newRow("Reset, whole date") << 0 << QStringLiteral("03171990") << reset;
    QTest::newRow("Reset, no such date") << 0 << QStringLiteral("02312000") << reset;
    QTest::newRow("Reset, half a date") << 0 << QStringLiteral("0317") << reset;
    QTest::newRow("New, no such date") << 1 << QStringLiteral("02312000") << reset;
    // Open reads the people file the test writes, whose pet date is 2015-02-01.
    QTest::newRow("Open, no such date") << 2 << QStringLiteral("02312000") << QDate(2015, 2, 1);
    // The record has no pet: the box is back at its date before the typing.
    QTest::newRow("recent person") << 3 << QStringLiteral("03171990") << QDate(2012, 5, 6);
}

void TestInputHandlers::commandDropsTypedDate()
{
    QFETCH(int, command);
    QFETCH(QString, keys);
    QFETCH(QDate, date);
    auto w = makeWindow();
    QVERIFY(shown(w.get()));
    w->setMode(MainWindowLayout::PagePet);
    // The box's date before the typing; the recent-person row expects it back.
    w->m_PetDate->setDate(QDate(2012, 5, 6));
    PersonInputs saved;
    // Only the pet date is set in the file the Open row reads.
    saved.petBirthDate = QDate(2015, 2, 1);
    nextFileName = m_dir.filePath(QStringLiteral("pet.num"));
    QVERIFY(writePeopleFile(nextFileName, saved));
    w->m_Recent = {record(QStringLiteral("Carl Dunn"), QStringLiteral("Carl"), QDate(1990, 1, 1))};
    w->updateRecentList();

    QDateEdit *box = w->m_PetDate;
    QVERIFY(clickIntoDateBox(box));
    QTest::keyClicks(box, keys);
    // New, Open and the recent buttons are on the entry panel, which this click opens.
    if (command > 0)
        QTest::mouseClick(w->m_NameButton, Qt::LeftButton); // the panel with the others
    const QList<QPushButton *> buttons {w->m_ResetButton, w->m_NewButton, w->m_OpenButton,
                                        w->m_RecentButtons.at(0)};
    QTest::mouseClick(buttons.at(command), Qt::LeftButton);
    // The focus is still in the box, so the typed digits would be seen at the Tab below if they
    // survived.
    QVERIFY(box->hasFocus()); // the click did not end the entry
    QTest::keyClick(box, Qt::Key_Tab);
    // Pending events run, so any delayed refusal would be recorded before the checks.
    QCoreApplication::processEvents();
    QVERIFY(!box->hasFocus());
    QCOMPARE(box->date(), date);
    QCOMPARE(messages, QStringList());

    // The pet is counted with the date the box shows.
    w->m_PetName->setText(QStringLiteral("Rex"));
    QTest::mouseClick(w->m_PetCalc, Qt::LeftButton);
    const QString birthday = w->m_Pet->m_results[CNumerology::RBirthday];
    // The same date is set by hand and counted directly; equal birthdays mean the button counted
    // with the date the box shows.
    w->m_PetDate->setDate(date);
    w->OnCalcPetNum();
    QCOMPARE(birthday, w->m_Pet->m_results[CNumerology::RBirthday]);
}

// An impossible date typed into the Name Advisor's box, then CALCULATE: a
// box that had no date keeps none, and the message says so.
void TestInputHandlers::optionalDateRefused_data()
{
    QTest::addColumn<bool>("dayFirst");
    QTest::addColumn<QDate>("given");
    QTest::addColumn<QString>("refusal");
    // The empty-box ending of the refusal, in place of the kept date.
    const QString empty = QStringLiteral(" The box stays empty.");
    QTest::newRow("empty") << false << QDate() << "There is no such date as 02/31/2020." + empty;
    QTest::newRow("empty, day first")
        << true << QDate() << "There is no such date as 31/02/2020." + empty;
    QTest::newRow("a date given")
        << false << QDate(1990, 3, 17)
        << QStringLiteral("There is no such date as 02/31/2020. The box keeps 03/17/1990.");
}

void TestInputHandlers::optionalDateRefused()
{
    QFETCH(bool, dayFirst);
    QFETCH(QDate, given);
    QFETCH(QString, refusal);
    auto w = makeWindow();
    w->setDateFormat(dayFirst);
    QVERIFY(shown(w.get()));
    w->setMode(MainWindowLayout::PageNameAdvisor);
    w->m_AnName->setText(QStringLiteral("Anne"));
    QDateEdit *box = w->m_AnDate;
    if (given.isValid())
        box->setDate(given);
    QVERIFY(clickIntoDateBox(box));
    // The same impossible date, 31 February 2020, in the box's order.
    QTest::keyClicks(box, dayFirst ? "31022020" : "02312020");
    QTest::mouseClick(w->m_AnCalc, Qt::LeftButton);
    QCOMPARE(messages, QStringList {QStringLiteral("Name Advisor date\r\n") + refusal});
    QCOMPARE(optionalDate(box), given);
    // A box with no date shows a blank text.
    QCOMPARE(box->findChild<QLineEdit *>()->displayText().trimmed().isEmpty(), !given.isValid());
    // The refusal stopped the command; the next one counts with the box as it is.
    QVERIFY(w->m_Analyzer->reportHtml.isEmpty());
    // The second click counts with the box as it stands; only a given date yields a date number.
    QTest::mouseClick(w->m_AnCalc, Qt::LeftButton);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(w->m_Analyzer->reportHtml.contains(QLatin1String("Your date number")),
             given.isValid());
}

// Letters flipped for both people, saved, then brought back: the same
// letters and numbers, with the Chaldean box ticked or not.
void TestInputHandlers::openRestoresLetters_data()
{
    QTest::addColumn<bool>("chaldean");
    // store picks the recent store over a people file.
    QTest::addColumn<bool>("store");
    QTest::newRow("Chaldean people file") << true << false;
    QTest::newRow("Western people file") << false << false;
    QTest::newRow("Chaldean recent store") << true << true;
}

void TestInputHandlers::openRestoresLetters()
{
    QFETCH(bool, chaldean);
    QFETCH(bool, store);
    // Feature values of both people, joined, so one comparison covers all the numbers shown.
    const auto numbers = [](CZQNum *w) {
        return w->m_PersonFeatures->m_Values + w->m_PartnerFeatures->m_Values;
    };
    // The four letter-code vectors, person's full and short name and then the partner's.
    const auto letters = [](CZQNum *w) {
        return QVector<QVector<int>> {w->m_NameOverrides, w->m_ShortNameOverrides,
                                      w->m_PartnerNameOverrides, w->m_PartnerShortNameOverrides};
    };
    auto w = makeWindow();
    w->m_Chaldean->setChecked(chaldean);
    w->m_FullName->setText(QStringLiteral("Anna Maria Bell"));
    w->m_ShortName->setText(QStringLiteral("Anna Bell"));
    w->m_BirthDate->setDate(QDate(1980, 3, 7));
    w->m_PartnerFullName->setText(QStringLiteral("Tom Bell"));
    w->m_PartnerShortName->setText(QStringLiteral("Tommy"));
    // Numbers before any flip, to prove the flips below change them.
    const QStringList defaults = numbers(w.get());
    w->OnNameVWChanged(0, 0);
    // Flips letter 0 of the partner's short name, the T of "Tommy".
    w->OnNamePVWChanged(1, 0);
    const QStringList flipped = numbers(w.get());
    QVERIFY(flipped != defaults);
    const QVector<QVector<int>> chosen = letters(w.get());

    if (store) {
        // The calculation puts the person in the recent list, which the store save then writes
        // out.
        w->OnCalcNum();
        w->OnSaveFile(true);
        w = makeWindow();
        // A fresh window reads the store, so nothing can come from the old window's state.
        w->OnOpenFile(true);
        QFile::remove(recentStorePath());
    } else {
        nextFileName = m_dir.filePath(QStringLiteral("letters.num"));
        w->OnSaveFile();
        // New clears the inputs before the open, so whatever matches afterwards came from the
        // file.
        w->m_NewButton->click();
        w->OnOpenFile();
    }
    QVERIFY(messages.isEmpty());
    QCOMPARE(w->m_Chaldean->isChecked(), chaldean);
    QCOMPARE(letters(w.get()), chosen);
    QCOMPARE(numbers(w.get()), flipped);
}

// QTEST_MAIN builds the application object and runs the slots of TestInputHandlers.
QTEST_MAIN(TestInputHandlers)
#include "tst_inputhandlers.moc"
