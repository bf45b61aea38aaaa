/*
 * Drives the Report Manager dialog (CLayoutManagerDlg, held by a CLayoutManagerDlgWin window)
 * through Qt Test slots, with ManagerScript's handlers typing into name boxes, answering questions
 * and other dialogs, and recording every box shown. Before each test, init clears the scripted
 * answers and writes the three standard layouts Alpha, Beta and Gamma to the user folder. open
 * then builds a fresh window on a named setting and waits for the folder listing to finish. Tests
 * press buttons or call the dialog's slots, inspect its settings copy, list rows and tile
 * surfaces, and read the layout files back to see what Ok wrote. Trial standing is checked through
 * FileTrial and TrialCache, and tests that look at trials build a StandInTrials or StandInTrial
 * whose shell script gives the verdict.
 */
#include "managerscript.h"

#include "tests/layouts/heavylayouts.h"

#include "designer/colordialog.h"
#include "designer/textdlg.h"
#include "engine/texttables.h"
#include "filetrial/filetrial.h"
#include "filetrial/knowndigests.h"
#include "filetrial/trialcache.h"
#include "layouts/defaultlayout.h"
#include "layouts/layoutfolder.h"
#include "layouts/layoutlimits.h"
#include "layouts/layoutlist.h"
#include "layouts/layoutpictures.h"
#include "layouts/sectionmarkup.h"
#include "layouts/settledlayout.h"
#include "reportmanager/imagepreview.h"
#include "reportmanager/texteditor.h"
#include "standintrial.h"
#include "style/appstyle.h"
#include "testenvironment.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <utility>

using namespace ManagerScript;

// The Report Manager window: which setting it shows, what its commands do to
// its copy of the settings, and what reaches the layout files.
class TestLayoutManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once before every slot, init before each test and cleanup after
    // each, so every test starts on a freshly written folder and an empty script, and no window
    // outlives its test.
    void initTestCase();
    void init();
    void cleanup();

    // Each slot with a _data twin runs once per row the twin adds; QFETCH in the slot reads that
    // row's columns by name, so a row's column order must match the addColumn calls.
    void opensOnNamedSetting_data();
    void opensOnNamedSetting();
    void listingReadsEachFileOnce();
    void ownWorkUntried_data();
    void ownWorkUntried();
    void refusedLayoutReachable_data();
    void refusedLayoutReachable();
    void skippedLayoutReachable_data();
    void skippedLayoutReachable();
    void uncheckedLayoutListed_data();
    void uncheckedLayoutListed();
    void emptyFolder();
    void okAndCancel_data();
    void okAndCancel();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void picturesDecodedWhenChosen();
    void fileChangedBeforeChosen_data();
    void fileChangedBeforeChosen();
    void nameCommands_data();
    void nameCommands();
    void deleteSetting_data();
    void deleteSetting();
    void switchKind();
    void selectionFollowsSetting();
    void sectionFlags();
    void hideAllImages();
    void hideAllImagesFollowsSetting_data();
    void hideAllImagesFollowsSetting();
    // Qt Test pairs pictureBudget_data with pictureBudget by name, not by where it stands in this
    // list, so the slots declared between them do not change which rows pictureBudget gets.
    void pictureBudget_data();
    void folderPicturesOfSharedLayouts_data();
    void folderPicturesOfSharedLayouts();
    void settledTextOpened_data();
    void settledTextOpened();
    void pictureBudget();
    void fontsColoursAndTitle();
    void ownFontAndColourDialogs_data();
    void ownFontAndColourDialogs();
    void textEditStoresCustomText();
    void textEditRefusesTooLongPaste();
    void editTable_data();
    void editTable();
    void dragAndDrop_data();
    void dragAndDrop();
    void entriesPaddedOnWriteBack();

private:
    // Defaults to Beta, the standard layout with sections in three kinds and the Pet hide-images
    // flag, so most tests start on a setting with something to select and check.
    CLayoutManagerDlg *open(const QString &name = QStringLiteral("Beta"));
    // Shared tail of the two refused-layout tests; callers must check QTest::currentTestFailed
    // afterwards, because a failed QVERIFY inside returns only from this helper.
    void renameOrDeleteThenOk(const QString &command, const QString &left, const QString &reason);
    // Tiles of the left surface, lists.at(0): the sections of the current setting for the chosen
    // kind, in report order.
    QList<CWCLItem *> orderTiles() const;
    // Tiles of the right surface, lists.at(1): the templates of the chosen kind, which a drag
    // copies rather than moves.
    QList<CWCLItem *> availableTiles() const;
    // Texts of the setting list's rows, top to bottom, as the user sees them rather than as
    // dlg->settings holds them.
    QStringList rowNames() const;

    // Created once in initTestCase and passed to every window, so fonts and icons are the same in
    // each test.
    CAppStyle *m_style = nullptr;
    // The window of the current test; open and cleanup delete it, so at most one manager exists at
    // any time.
    CLayoutManagerDlgWin *m_win = nullptr;
};

namespace {

// Counts the Numerology sections of the built-in default setting: the size the order list takes
// whenever the manager shows the built-in layout, Alpha, or a setting started from it.
int initialSections()
{
    reportSetting setting;
    initialDefSetting(&setting);
    return setting.items[RKNumerology].size();
}

// addItemSet appends to a list, so a temporary list collects the new section and its first entry
// is returned as a value the caller can change and append.
repItem section(int kind, int type, const QString &title)
{
    QList<repItem> list;
    addItemSet(&list, kind, type, title);
    return list.first();
}

// Alpha is the built-in default, Beta holds 3 Numerology, 2 Pet and 1 Love section, and Gamma
// holds 1 Numerology section; switchKind, opensOnNamedSetting and dragAndDrop expect these counts.
QList<reportSetting> standardSettings()
{
    reportSetting alpha;
    alpha.name = QStringLiteral("Alpha");
    initialDefSetting(&alpha);

    reportSetting beta;
    beta.name = QStringLiteral("Beta");
    // Type 35 is the one getMassText maps to the custom-text table (see editTable), so the third
    // tile, Notes, is the Custom Text section that textEditStoresCustomText edits.
    beta.items[RKNumerology] << section(RKNumerology, 1, QStringLiteral("Life Path"))
                             << section(RKNumerology, 3, QStringLiteral("Expression"))
                             << section(RKNumerology, 35, QStringLiteral("Notes"));
    // The second Pet section is given an empty title on purpose, so a blank heading goes through
    // the file and back.
    beta.items[RKPet] << section(RKPet, 0, QStringLiteral("Pet")) << section(RKPet, 2, QString());
    beta.items[RKLoveCompatibility] << section(RKLoveCompatibility, 0, QStringLiteral("Love"));
    // The same key that hideImagesKey(RKPet) yields in hideAllImagesFollowsSetting, so Beta opens
    // with the Pet report's pictures hidden and its box ticked.
    beta.flags.insert(QStringLiteral("RTPet-hide-images"), QStringLiteral("TRUE"));

    reportSetting gamma;
    gamma.name = QStringLiteral("Gamma");
    gamma.items[RKNumerology] << section(RKNumerology, 20, QStringLiteral("Essence"));
    return {alpha, beta, gamma};
}

// Titles in list order; compared against expected lists to check both which sections a setting
// holds and in what order.
QStringList titles(const QList<repItem> &items)
{
    QStringList list;
    for (const repItem &item : items)
        list << item.title;
    return list;
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; tests that need the file to exist check that separately.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names in list order, compared against rowNames so the dialog's settings copy and its visible
// list are checked to agree.
QStringList settingNames(const QList<reportSetting> &settings)
{
    QStringList list;
    for (const reportSetting &setting : settings)
        list << setting.name;
    return list;
}

// Trials by a stand-in child that notes each start and refuses a layout
// whose text says "Shared"; everything put back, with no verdict or record
// kept, when it goes.
struct StandInTrials
{
    // The script takes the layout's path as its second argument, strips NUL bytes so grep can read
    // the binary file as text, and for any file holding "Shared" prints a step and a refusal,
    // which the manager reports as "reading the file: It is too heavy."; any other file is
    // accepted.
    StandInTrials()
        : standIn(
            QStringLiteral("echo run >> '%1'; if tr -d '\\000' < \"$2\" | grep -q Shared; then "
                           "echo 'step reading the file'; echo 'refused It is too heavy.'; "
                           "else echo 'accepted 0 0'; fi")
                .arg(runsPath()))
    {
        // Removing the record first makes runs start at zero for each test, whatever an earlier
        // test left behind.
        QFile::remove(runsPath());
    }
    // Kept for the object's whole life; a test that wants trials answered by the script keeps a
    // StandInTrials alive until its last check.
    const StandInTrial standIn;
    // Each run of the script appends the line "run" here, inside the test home folder.
    static QString runsPath() { return TestEnvironment::homePath() + QStringLiteral("/runs.txt"); }
    // One line per run: two trials leave "run\nrun\n", so the count is 2.
    static int runs() { return fileBytes(runsPath()).count('\n'); }
};

// Reads the layout file as a shared file and asks for its standing, the same way the manager
// judges it, so a test sees whether a write kept the file own, accepted, refused or untried.
FileTrial::Standing standingOf(const QString &name)
{
    return FileTrial::standing(FileTrial::readShared(
        ManagerScript::layoutsFolder() + name + QStringLiteral(".zqnr"), FileTrial::Kind::Layout));
}

// The layouts of the folder as the user's own, except those named, whose
// content was accepted by an earlier trial.
void recordFolder(const QStringList &accepted = QStringList())
{
    // Walks the folder's .zqnr files in name order, so every layout currently on disk gets a
    // standing before the manager opens.
    for (const QString &file : ManagerScript::layoutFiles()) {
        const QByteArray bytes = fileBytes(ManagerScript::layoutsFolder() + file);
        // completeBaseName drops the ".zqnr", so "Gamma.zqnr" matches the name "Gamma"; the
        // accepting cache entry is keyed by the digest of the bytes just read, so a rewrite with
        // other bytes no longer matches it.
        if (accepted.contains(QFileInfo(file).completeBaseName()))
            TrialCache::store(FileTrial::contentDigest(FileTrial::Kind::Layout, bytes),
                              TrialCache::Entry {true, QString()});
        else
            FileTrial::recordOwn(FileTrial::Kind::Layout, bytes);
    }
}

// The manager's folder is read on a worker: its list, once filled.
void listed(CLayoutManagerDlg *manager)
{
    // open calls this before returning, so no test looks at the setting list or the tiles while
    // the worker is still filling them.
    TestEnvironment::waitUntil([manager] { return !manager->isListing(); });
}

// The standard layouts written with text as the second row of Beta's Life
// Path, the layout from elsewhere unless own.
void writeBetaText(const QString &text, bool own)
{
    // Starts from the standard settings, so Beta's other sections and the other layouts stay as
    // the rest of the tests expect.
    QList<reportSetting> settings = standardSettings();
    // Index 1 is Beta and item 0 of its Numerology list is Life Path.
    repItem &section = settings[1].items[RKNumerology][0];
    section.texts[1] = text;
    // Clearing useStdText makes the section use the text written here, and clearing defaultStyle
    // leaves the section editable, since the edit button stays off while defaultStyle holds (see
    // sectionFlags).
    section.useStdText[1] = false;
    section.defaultStyle = false;
    writeLayouts(settings);
    // An own layout is recorded as the user's; otherwise Beta alone gets an accepting entry and
    // Alpha and Gamma are recorded as own.
    recordFolder(own ? QStringList() : QStringList {QStringLiteral("Beta")});
}

// Opens that text in the section editor of dlg, which shows Beta, and
// takes it with Ok once look has seen the editor.
void editBetaText(CLayoutManagerDlg *dlg, const std::function<void(CTextEditor *)> &look)
{
    // The Numerology kind must be current so that tile 0 of the order list is Life Path when it is
    // selected next.
    dlg->kindCombo->setCurrentIndex(RKNumerology);
    dlg->OnItemSelected(dlg->lists.at(0)->containerWidget->items().at(0));
    // The handler captures by reference and runs inside editButton->click below, while look is
    // still alive; every other dialog is answered Accepted.
    onDialog = [&](QDialog *dialog) {
        if (auto *editor = qobject_cast<CTextEditor *>(dialog)) {
            // findData(1) picks the editor's entry whose data is 1, the second text row that
            // writeBetaText filled.
            editor->entryCombo->setCurrentIndex(editor->entryCombo->findData(1));
            look(editor);
            editor->OnOk();
        }
        return int(QDialog::Accepted);
    };
    dlg->editButton->click();
}

} // namespace

void TestLayoutManager::initTestCase()
{
    // The layouts here are the tests' own; whether a shared file may be used
    // is tried in the trial's tests, and a real trial beside a busy suite
    // may pass its ten seconds.
    FileTrial::defaultOptions().runTrials = false;
    // The style is built from the program's images folder, as the real program builds it, so tiles
    // and dialogs get their real fonts and icons.
    m_style = new CAppStyle(getImagesPath());
    // Installed once for the whole run: reset clears the scripted answers and pickers but leaves
    // these handlers in place.
    install();
}

void TestLayoutManager::init()
{
    // Clears what the last test scripted, so a leftover name or answer cannot feed this test's
    // boxes.
    reset();
    // writeLayouts first deletes the folder, so files a test added, renamed or broke are gone
    // before the next test.
    writeLayouts(standardSettings());
}

void TestLayoutManager::cleanup()
{
    delete m_win;
    m_win = nullptr;
}

CLayoutManagerDlg *TestLayoutManager::open(const QString &name)
{
    // Deleting the previous window first lets a test reopen the manager, which then reads the
    // folder again from scratch.
    delete m_win;
    m_win = new CLayoutManagerDlgWin(m_style, name, nullptr);
    // Shown, so that the lists take their real sizes.
    m_win->show();
    // The listing runs on a worker, so without this wait the list and tiles could still be empty
    // when the test looks.
    listed(m_win->content);
    return m_win->content;
}

QList<CWCLItem *> TestLayoutManager::orderTiles() const
{
    return m_win->content->lists.at(0)->containerWidget->items();
}

QList<CWCLItem *> TestLayoutManager::availableTiles() const
{
    return m_win->content->lists.at(1)->containerWidget->items();
}

QStringList TestLayoutManager::rowNames() const
{
    QStringList list;
    for (int i = 0; i < m_win->content->settingsList->count(); ++i)
        list << m_win->content->settingsList->item(i)->text();
    return list;
}

// What the user makes or changes here is written as their own and never
// tried, now or when it is opened again; a layout from elsewhere left as it
// was keeps its standing.
void TestLayoutManager::ownWorkUntried_data()
{
    // Each row presses one command with the typed name, then Ok, and checks the standing of the
    // file written under that name.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("written"); // the layout whose file is checked

    QTest::newRow("new") << "new"
                         << "Omega";
    QTest::newRow("copy of an own layout") << "copy"
                                           << "Beta copy";
    QTest::newRow("rename of an own layout") << "rename"
                                             << "Bravo";
}

void TestLayoutManager::ownWorkUntried()
{
    QFETCH(QString, command);
    QFETCH(QString, written);
    // Counts trial runs, so the test can show that neither writing nor reopening ran the script.
    StandInTrials trials;
    // Gamma stands for a layout from elsewhere that an earlier trial accepted; Alpha and Beta are
    // recorded as the user's own.
    recordFolder({QStringLiteral("Gamma")});
    CLayoutManagerDlg *dlg = open(QStringLiteral("Beta"));
    // One name for the single name box the command opens; for "copy" the file written is "Beta
    // copy.zqnr".
    names = QStringList {written};
    const QMap<QString, QPushButton *> buttons {
        {"new", dlg->newButton}, {"copy", dlg->copyButton}, {"rename", dlg->renameButton}};
    // QMap::value looks the button up by the row's command text.
    buttons.value(command)->click();
    dlg->okButton->click();
    QVERIFY(!m_win->isVisible());
    QCOMPARE(standingOf(written), FileTrial::Standing::Own);
    QCOMPARE(standingOf(QStringLiteral("Gamma")), FileTrial::Standing::Accepted);
    // Known as written: the folder's next read lists it unread.
    const QString path = ManagerScript::layoutsFolder() + written + QStringLiteral(".zqnr");
    // The remembered digest must equal the digest of the bytes on disk; that is how the next
    // listing can skip reading the file.
    QCOMPARE(FileTrial::rememberedShared(path, FileTrial::Kind::Layout).digest,
             FileTrial::readShared(path, FileTrial::Kind::Layout).digest);

    // Reopening on the written name checks that the file lists, opens and shows its sections with
    // no trial and no message.
    dlg = open(written);
    QCOMPARE(dlg->settingsList->currentItem()->text(), written);
    QVERIFY(dlg->kindCombo->isEnabled());
    QVERIFY(!orderTiles().isEmpty());
    QCOMPARE(StandInTrials::runs(), 0);
    QVERIFY(messages.isEmpty());
}

// A layout from elsewhere that the trial refuses is tried once, then listed
// with its reason in place of its sections; it can be renamed or deleted,
// not changed or copied, and stays refused however Ok writes it.
void TestLayoutManager::refusedLayoutReachable_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("left"); // the refused layout's name afterwards, none when deleted

    QTest::newRow("kept through Ok") << "ok"
                                     << "Shared";
    QTest::newRow("renamed") << "rename"
                             << "Moved";
    QTest::newRow("deleted") << "delete"
                             << "";
}

void TestLayoutManager::refusedLayoutReachable()
{
    // The "left" column is empty only for the delete row; renameOrDeleteThenOk and the checks
    // below both branch on it.
    QFETCH(QString, command);
    QFETCH(QString, left);
    // Trials in this test are answered by the script, which refuses the Shared file because its
    // text holds "Shared".
    StandInTrials trials;
    // Only the standard files are recorded as own; Shared.zqnr is written after this call, so it
    // stays untried until chosen.
    recordFolder();
    // Without the flags a layout of today holds: Ok writes other bytes.
    reportSetting shared;
    shared.name = QStringLiteral("Shared");
    shared.items[RKNumerology] << section(RKNumerology, 1, QStringLiteral("Shared wisdom"));
    const QList<reportSetting> one {shared};
    QStringList loaded;
    // Written with the program's own save, so the file is a readable layout refused only by the
    // trial.
    QVERIFY(saveReportSettings(&one, layoutsFolder(), &loaded));
    const QByteArray before = fileBytes(layoutsFolder() + QStringLiteral("Shared.zqnr"));

    // Opening on Alpha proves the listing alone never tries Shared: the run count stays zero until
    // its row is chosen.
    CLayoutManagerDlg *dlg = open(QStringLiteral("Alpha"));
    QCOMPARE(StandInTrials::runs(), 0);
    // The reason is the script's step and refusal, prefixed with the quoted file name.
    const QString reason = QStringLiteral("\"Shared.zqnr\": reading the file: It is too heavy.");
    // The second pass reselects the row: the trial count and the message count must stay at one,
    // so the verdict is remembered, not asked again.
    for (int pass = 0; pass < 2; ++pass) {
        dlg->settingsList->setCurrentRow(0);
        // Shared sorts after Gamma, so it is row 3.
        dlg->settingsList->setCurrentRow(3);
        QCOMPARE(dlg->settingsList->currentRow(), 3);
        QCOMPARE(StandInTrials::runs(), 1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, QStringLiteral("Error"));
        QCOMPARE(messages.first().text, reason);
        QVERIFY(dlg->refusalLabel->isVisible());
        QVERIFY(dlg->refusalLabel->text().contains(reason));
        QVERIFY(orderTiles().isEmpty());
        QVERIFY(!dlg->kindCombo->isEnabled());
    }
    // Copy on a refused layout asks for no name and adds no row.
    dlg->OnAddSetting();
    QVERIFY(nameBoxes.isEmpty());
    QCOMPARE(rowNames(), (QStringList {"Alpha", "Beta", "Gamma", "Shared"}));
    // The settings copy still holds Shared's sections, although none is shown, so Ok can write
    // them back.
    QCOMPARE(titles(dlg->settings.at(3).items[RKNumerology]), QStringList {"Shared wisdom"});

    renameOrDeleteThenOk(command, left, reason);
    // A failed check inside the helper only returns from the helper, so the test must stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    if (left.isEmpty()) {
        // A delete removes the refused file itself when Ok writes the folder.
        QCOMPARE(layoutFiles(), (QStringList {"Alpha.zqnr", "Beta.zqnr", "Gamma.zqnr"}));
    } else {
        // Ok rewrites the file with the flags a current layout holds, so its bytes differ from
        // those saved above.
        QVERIFY(fileBytes(layoutsFolder() + left + QStringLiteral(".zqnr")) != before);
        // It stays refused though its bytes changed, because a layout the user neither made nor
        // changed keeps its standing.
        QCOMPARE(standingOf(left), FileTrial::Standing::Refused);
        // Opened on it again: its reason shows, with no box and no trial.
        dlg = open(left);
        // "Moved" also sorts after Gamma, so the renamed layout is row 3 too.
        QCOMPARE(dlg->settingsList->currentRow(), 3);
        QVERIFY(dlg->refusalLabel->isVisible());
        QCOMPARE(messages.size(), 1);
    }
    // One trial in the whole test, including the reopening.
    QCOMPARE(StandInTrials::runs(), 1);
}

// Reuses the same three rows: kept through Ok, renamed, and deleted.
void TestLayoutManager::skippedLayoutReachable_data()
{
    refusedLayoutReachable_data();
}

// Renames (to left) or deletes the refused layout "Shared", chosen in the
// list, then presses Ok.
void TestLayoutManager::renameOrDeleteThenOk(const QString &command, const QString &left,
                                             const QString &reason)
{
    // Works on the window open now, whose current row is the refused layout.
    CLayoutManagerDlg *dlg = m_win->content;
    if (command == QLatin1String("rename")) {
        // One name for the rename box.
        names = QStringList {left};
        dlg->renameButton->click();
        // Its reason at once under its new name.
        QVERIFY(dlg->refusalLabel->text().contains(QString(reason).replace(
            QStringLiteral("\"Shared.zqnr\""), QStringLiteral("\"%1.zqnr\"").arg(left))));
    } else if (command == QLatin1String("delete")) {
        // 0 answers Yes to the question asking whether to remove it.
        answers = {0};
        dlg->deleteButton->click();
    }
    // Ok writes the folder and closes the window.
    dlg->okButton->click();
    QVERIFY(!m_win->isVisible());
    // The opener keeps the layout it had rather than take a refused one, or
    // the one a Delete left selected.
    QCOMPARE(dlg->chosenName, QStringLiteral("Alpha"));
}

// A file the reader refuses, put in the folder while the program runs, is
// listed as a refused layout is when the manager opens: its reason in place
// of its sections, renamed or deleted as a file by Ok, never written.
void TestLayoutManager::skippedLayoutReachable()
{
    QFETCH(QString, command);
    QFETCH(QString, left);
    // One text longer than MaxTextLength by a single character, so the reader refuses the file
    // while listing.
    const QByteArray bytes = HeavyLayout::fileBytes(
        HeavyLayout::withTexts({QString(SectionMarkup::MaxTextLength + 1, QLatin1Char('x'))}));
    QFile file(layoutsFolder() + QStringLiteral("Shared.zqnr"));
    // Written directly, not saved through the program, so the folder holds bytes the program never
    // produced.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QList<reportSetting> read;
    QStringList refused;
    // Reads the folder the way the program does, collecting the reader's refusal so the manager's
    // message can be compared with it.
    loadReportSettings(&read, layoutsFolder(), nullptr, false, &refused);
    QCOMPARE(refused.size(), 1);

    CLayoutManagerDlg *dlg = open(QStringLiteral("Alpha"));
    // The refused file is still listed, in name order after Gamma.
    QCOMPARE(rowNames(), (QStringList {"Alpha", "Beta", "Gamma", "Shared"}));
    // Nothing is told when the window opens; the reason comes only when the row is chosen.
    QVERIFY(messages.isEmpty());
    dlg->settingsList->setCurrentRow(3);
    QCOMPARE(messages.size(), 1);
    // The message is the reader's own reason, unchanged.
    QCOMPARE(messages.first().text, refused.first());
    QVERIFY(dlg->refusalLabel->isVisible());
    QVERIFY(dlg->refusalLabel->text().contains(refused.first()));
    QVERIFY(orderTiles().isEmpty());
    QVERIFY(!dlg->kindCombo->isEnabled());
    // Copy is off and rename and delete are on, so the layout can be moved or removed but not
    // duplicated.
    QVERIFY(!dlg->copyButton->isEnabled());
    QVERIFY(dlg->renameButton->isEnabled() && dlg->deleteButton->isEnabled());
    // Told here, it is not told again at the next start.
    QCOMPARE(standingOf(QStringLiteral("Shared")), FileTrial::Standing::Refused);

    renameOrDeleteThenOk(command, left, refused.first());
    if (QTest::currentTestFailed())
        return;
    // The refused file is still not loaded by the reader: only the three standard layouts are read
    // back.
    QCOMPARE(readLayouts().size(), 3);
    QStringList files {"Alpha.zqnr", "Beta.zqnr", "Gamma.zqnr"};
    if (!left.isEmpty())
        files << left + QStringLiteral(".zqnr");
    QCOMPARE(layoutFiles(), files);
    if (!left.isEmpty()) {
        // Renamed as a file, its bytes are identical to those written above: Ok never rewrote it.
        QCOMPARE(fileBytes(layoutsFolder() + files.last()), bytes);
        dlg = open(left);
        QCOMPARE(rowNames().last(), left);
        QCOMPARE(dlg->settingsList->currentRow(), 3);
        // The reason shown now names the renamed file.
        QVERIFY(dlg->refusalLabel->text().contains(files.last()));
    }
}

// Layouts copied in while the window is open, or whose check was cancelled,
// are listed unchecked: tried when next chosen, opened once they pass.
void TestLayoutManager::uncheckedLayoutListed_data()
{
    QTest::addColumn<bool>("cancel");
    // With fault the first run exits without a verdict, so the check cannot finish.
    QTest::addColumn<bool>("fault"); // its first check ends before its first action
    QTest::newRow("copied in while open") << false << false;
    QTest::newRow("its check cancelled") << true << false;
    QTest::newRow("its check could not be finished") << false << true;
}

void TestLayoutManager::uncheckedLayoutListed()
{
    QFETCH(bool, cancel);
    QFETCH(bool, fault);
    // Unless told to accept at once, the first check waits to be cancelled,
    // or ends before it begins.
    const QString began = TestEnvironment::homePath() + QStringLiteral("/began");
    QFile::remove(began);
    // When neither cancel nor fault is set, the marker exists before the first run, so the script
    // skips straight to accepting.
    QVERIFY(cancel || fault || QFile(began).open(QIODevice::WriteOnly));
    // A first run touches the marker, then either exits without a verdict or sleeps until
    // cancelled; every later run sees the marker and prints "accepted 0 0".
    const StandInTrial standIn(
        QStringLiteral("[ -e '%1' ] || { touch '%1'; %2; }; echo 'accepted 0 0'")
            .arg(began, fault ? QStringLiteral("exit 0") : QStringLiteral("exec sleep 60")));
    // Records the standard layouts as own, so Shared, written after the window opened, is the only
    // untried file.
    recordFolder();
    CLayoutManagerDlg *dlg = open(QStringLiteral("Alpha"));
    QList<reportSetting> shared {standardSettings().at(2)};
    shared[0].name = QStringLiteral("Shared");
    shared[0].items[RKNumerology][0].title = QStringLiteral("Shared"); // not Gamma's own bytes
    QStringList none;
    // Saved after open, so the listing the window made at start does not include it.
    QVERIFY(saveReportSettings(&shared, layoutsFolder(), &none));
    // Activating the window makes the manager read the folder again; layoutsListed signals that
    // the new list is in place.
    QEvent activate(QEvent::WindowActivate);
    QSignalSpy arrived(dlg, &CLayoutManagerDlg::layoutsListed);
    QCoreApplication::sendEvent(m_win, &activate);
    QVERIFY(arrived.wait(TestEnvironment::WaitMs));
    QCOMPARE(rowNames(), (QStringList {"Alpha", "Beta", "Gamma", "Shared"}));
    // The check runs behind a modal progress window; every 20 ms the timer looks for that window
    // and, once the first run has begun, clicks its button once.
    QTimer poke;
    connect(&poke, &QTimer::timeout, this, [&] {
        auto *checking = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        // std::exchange clears cancel as it clicks, so only one click is made and the final
        // !cancel check proves the click happened.
        if (checking && QFile::exists(began) && std::exchange(cancel, false))
            QTest::mouseClick(checking->findChild<QPushButton *>(), Qt::LeftButton);
    });
    poke.start(20);
    // Choosing the row starts its check; with cancel or fault the first check ends without a
    // verdict and the reason label shows.
    dlg->settingsList->setCurrentRow(3);
    if (dlg->refusalLabel->isVisible()) {
        QVERIFY(!dlg->refusalLabel->text().contains(QStringLiteral("not used")));
        QCOMPARE(dlg->refusalLabel->text().contains(QStringLiteral("could not be checked now")),
                 fault);
        // Leaving the row and choosing it again starts a second check, which the script now
        // accepts.
        dlg->settingsList->setCurrentRow(0);
        dlg->settingsList->setCurrentRow(3);
    }
    QVERIFY(!cancel && !dlg->refusalLabel->isVisible());
    QCOMPARE(titles(dlg->settings.at(3).items[RKNumerology]), QStringList {"Shared"});
    // Only the unfinished check reports an error box; a cancelled one and one that simply passes
    // report none.
    QCOMPARE(messages.size(), int(fault));
}

void TestLayoutManager::opensOnNamedSetting_data()
{
    // Each row gives the name to open on, the row expected current, and its number of Numerology
    // sections.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("sections");

    QTest::newRow("second setting") << "Beta" << 1 << 3;
    QTest::newRow("third setting") << "Gamma" << 2 << 1;
    // "Default" is not a row, so the first row is current; Alpha is the built-in setting, so it
    // has initialSections sections.
    QTest::newRow("built-in entry") << "Default" << 0 << initialSections();
    // Matching is by exact case: "beta" does not find Beta and falls back to row 0.
    QTest::newRow("other case") << "beta" << 0 << initialSections();
    // An empty name also falls back to the first row.
    QTest::newRow("empty") << QString() << 0 << initialSections();
}

void TestLayoutManager::opensOnNamedSetting()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(int, sections);
    CLayoutManagerDlg *dlg = open(name);
    QCOMPARE(m_win->windowTitle(), QStringLiteral("Report Manager"));
    // The window has a fixed size: its minimum equals its maximum, so it cannot be resized.
    QCOMPARE(m_win->size(), QSize(580, 625));
    QCOMPARE(m_win->minimumSize(), m_win->maximumSize());
    QCOMPARE(rowNames(), QStringList({"Alpha", "Beta", "Gamma"}));
    QCOMPARE(dlg->settingsList->currentRow(), row);
    // The kind combo always opens on the first kind, Numerology, whatever setting is current.
    QCOMPARE(dlg->kindCombo->currentIndex(), 0);
    QCOMPARE(orderTiles().size(), sections);
    // There are 34 Numerology templates; switchKind gives the counts of the other kinds.
    QCOMPARE(availableTiles().size(), 34);
    // No tile is selected on opening, so the edit button and the default box stay disabled.
    QVERIFY(!dlg->currentItem);
    QVERIFY(!dlg->editButton->isEnabled());
    QVERIFY(dlg->defaultCheck->isChecked());
    QVERIFY(!dlg->defaultCheck->isEnabled());
    // resultCode stays -1 and chosenName empty until the window is closed with Ok.
    QCOMPARE(dlg->resultCode, -1);
    QVERIFY(dlg->chosenName.isEmpty());
    // Tiles show the field-type names, not what the file stored.
    for (CWCLItem *tile : orderTiles())
        QCOMPARE(tile->name, getItemName(tile->kind, int(tile->type)));
    // Ok sits right of Cancel on the same row.
    QCOMPARE(dlg->okButton->pos(), QPoint(300, 595));
    QCOMPARE(dlg->cancelButton->pos(), QPoint(200, 595));
}

// The list reads each file once: opened on the built-in layout, it shows
// the first file, read whole as the others are digested, not read again.
void TestLayoutManager::listingReadsEachFileOnce()
{
    // Alpha is the built-in setting, so its first two sections exist to take the long texts.
    QList<reportSetting> settings = standardSettings();
    // Megabytes, far more than the rest of the manager reads as it opens.
    for (int i = 0; i < 2; ++i)
        settings[0].items[RKNumerology][i].texts[1]
            = QStringLiteral("A long reading. ").repeated(99000);
    // Writes Beta and Gamma only; writeLayouts empties the folder first, so Alpha is written on
    // its own after it.
    writeLayouts(settings.mid(1));
    QSaveFile file(ManagerScript::layoutsFolder() + "Alpha.zqnr");
    QVERIFY(file.open(QIODevice::WriteOnly) && writeReportSetting(&file, settings.at(0))
            && file.commit());
    // Recorded as own, so no trial reads the files during the measurement.
    recordFolder();
    const qint64 size = QFileInfo(file.fileName()).size();
    // The environment counts bytes read from files; the difference measures what opening the
    // manager read.
    const qint64 before = TestEnvironment::bytesRead();
    // "Default" is not a row, so the first file, Alpha, is shown and must be read whole.
    open(QStringLiteral("Default"));
    const qint64 read = TestEnvironment::bytesRead() - before;
    // At least the file size shows Alpha was read whole; under one and a half times it shows it
    // was not read a second time.
    QVERIFY2(size > 1000000 && read >= size && read < size * 3 / 2,
             qPrintable(QString::number(read)));
}

void TestLayoutManager::emptyFolder()
{
    // An empty list leaves an empty folder, since writeLayouts deletes the folder first.
    writeLayouts({});
    CLayoutManagerDlg *dlg = open();
    QCOMPARE(dlg->settingsList->count(), 0);
    QCOMPARE(dlg->settingsList->currentRow(), -1);
    // With no setting, both tile surfaces, the kind combo and the title button are disabled; only
    // New and the other name commands stay usable.
    QVERIFY(!dlg->lists.at(0)->isEnabled());
    QVERIFY(!dlg->lists.at(1)->isEnabled());
    QVERIFY(!dlg->kindCombo->isEnabled());
    QVERIFY(!dlg->nameButton->isEnabled());
    QVERIFY(dlg->newButton->isEnabled());
    // Ok on an empty list still closes with 0, chooses nothing and writes no file.
    dlg->OnOk();
    QCOMPARE(dlg->resultCode, 0);
    QVERIFY(dlg->chosenName.isEmpty());
    QVERIFY(layoutFiles().isEmpty());

    // "Copy" with nothing to copy starts from the built-in layout.
    names = QStringList {QStringLiteral("First")};
    // Copy with no setting selected makes a setting from the built-in layout, named by the next
    // entry in names.
    dlg->OnAddSetting();
    QCOMPARE(rowNames(), QStringList {"First"});
    QCOMPARE(dlg->settingsList->currentRow(), 0);
    QCOMPARE(orderTiles().size(), initialSections());
    QVERIFY(dlg->kindCombo->isEnabled());
}

void TestLayoutManager::okAndCancel_data()
{
    // Columns: how the window is closed, the resultCode expected, and the files afterwards.
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("resultCode");
    QTest::addColumn<QStringList>("files");

    const QStringList before = {"Alpha.zqnr", "Beta.zqnr", "Gamma.zqnr"};
    const QStringList after = {"Alpha.zqnr", "Gamma.zqnr", "Omega.zqnr"};
    QTest::newRow("ok") << "ok" << 0 << after;
    QTest::newRow("cancel") << "cancel" << -1 << before;
    QTest::newRow("title bar") << "close" << -1 << before;
    // Opening the folder first writes the settings, so the Cancel after it still leaves result 0
    // and Omega on disk.
    QTest::newRow("folder, then cancel") << "folder" << 0 << after;
}

void TestLayoutManager::okAndCancel()
{
    QFETCH(QString, close);
    QFETCH(int, resultCode);
    QFETCH(QStringList, files);

    CLayoutManagerDlg *dlg = open();
    // Answers Yes to the delete question that OnDelSetting asks.
    answers = {0};
    // Beta is current because open defaults to it.
    dlg->OnDelSetting(); // Beta
    names = QStringList {QStringLiteral("Omega")};
    // New takes the next name from names; the new setting goes last in the list.
    dlg->OnNewSetting();
    QCOMPARE(rowNames(), QStringList({"Alpha", "Gamma", "Omega"}));

    if (close == QLatin1String("ok")) {
        dlg->okButton->click();
    } else if (close == QLatin1String("cancel")) {
        dlg->cancelButton->click();
    } else if (close == QLatin1String("close")) {
        m_win->close();
    } else {
        dlg->folderButton->click();
        // The folder is opened through the URL handler ManagerScript installed, with the folder's
        // local file URL, and the window stays open.
        QCOMPARE(openedUrls, QList<QUrl> {QUrl::fromLocalFile(layoutsFolder())});
        QVERIFY(m_win->isVisible());
        dlg->cancelButton->click();
    }
    QVERIFY(!m_win->isVisible());
    QCOMPARE(dlg->resultCode, resultCode);
    QCOMPARE(layoutFiles(), files);
    // The opener is given the new setting's name only when the settings were stored.
    QCOMPARE(dlg->chosenName, resultCode == 0 ? QStringLiteral("Omega") : QString());
    if (resultCode == 0) {
        const QList<reportSetting> saved = readLayouts();
        QCOMPARE(saved.last().name, QStringLiteral("Omega"));
        // A new setting starts with the built-in Numerology sections.
        QCOMPARE(saved.last().items[RKNumerology].size(), initialSections());
    }
}

// The manager decodes the pictures of the layout chosen in its list only; a
// layout never chosen is saved back as it was read.
void TestLayoutManager::picturesDecodedWhenChosen()
{
    // A solid colour, so an exact comparison after a save and reload is meaningful.
    QImage picture(126, 90, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 90));
    QList<reportSetting> settings = standardSettings();
    settings[1].items[RKNumerology][0].images[0] = picture; // Beta's Life Path
    settings[2].items[RKNumerology][0].images[0] = picture; // Gamma's Essence
    writeLayouts(settings);
    // The first, never chosen, is not even written again.
    const QString never = layoutsFolder() + settings.at(0).name + QStringLiteral(".zqnr");
    const QDateTime long_ago(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    QFile stamped(never);
    QVERIFY(stamped.open(QIODevice::ReadWrite)
            && stamped.setFileTime(long_ago, QFileDevice::FileModificationTime));
    stamped.close();
    // The first picture of the section of this type.
    const auto shown = [](const reportSetting &setting, uint type) {
        for (const repItem &item : setting.items[RKNumerology]) {
            if (item.type == type)
                return item.images.value(0);
        }
        return QImage();
    };

    CLayoutManagerDlg *dlg = open(QStringLiteral("Beta"));
    // Beta is the setting opened on, so its pictures are decoded at once.
    QVERIFY(!LayoutPictures::pending(dlg->settings.at(1)));
    QCOMPARE(shown(dlg->settings.at(1), 1), picture);
    // A layout not shown holds nothing of its file until it is chosen.
    QVERIFY(!dlg->settings.at(2).held);
    // Choosing Gamma decodes its pictures and releases Beta's file content.
    dlg->settingsList->setCurrentRow(2);
    QVERIFY(!LayoutPictures::pending(dlg->settings.at(2)));
    QVERIFY(!dlg->settings.at(1).held);
    dlg->okButton->click();
    // Gamma's Essence, type 20, keeps its picture through the write.
    QCOMPARE(shown(readLayouts().at(2), 20), picture);
    // Alpha was never chosen and its file kept its old time, so Ok did not rewrite it.
    QCOMPARE(QFileInfo(never).lastModified().toUTC(), long_ago);

    // Reopening on Gamma shows the picture decoded from the file just written.
    dlg = open(QStringLiteral("Gamma"));
    QVERIFY(!LayoutPictures::pending(dlg->settings.at(2)));
    QCOMPARE(shown(dlg->settings.at(2), 20), picture);
}

// A layout not shown is read again when it is chosen: what its file holds
// then is what is shown and judged, and Ok leaves a file it could not read
// as it is.
void TestLayoutManager::fileChangedBeforeChosen_data()
{
    // The file's new bytes and Gamma's section count afterwards; -1 marks a file that can no
    // longer be read.
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<int>("sections");
    // Gamma's file takes a copy of Beta's bytes, so choosing it shows Beta's three sections.
    QTest::newRow("another layout") << QByteArray("Beta") << 3;
    QTest::newRow("damaged") << QByteArray("not a layout at all") << -1;
}

void TestLayoutManager::fileChangedBeforeChosen()
{
    QFETCH(QByteArray, now);
    QFETCH(int, sections);
    // Opened on Alpha, so Gamma has not been read beyond the listing.
    CLayoutManagerDlg *dlg = open(QStringLiteral("Alpha"));
    const QString gamma = layoutsFolder() + QStringLiteral("Gamma.zqnr");
    QFile file(gamma);
    // Replaced after the listing and before the row is chosen.
    QVERIFY(file.open(QIODevice::WriteOnly)
            && file.write(now == "Beta" ? fileBytes(layoutsFolder() + "Beta.zqnr") : now) > 0);
    file.close();
    const QByteArray held = fileBytes(gamma);
    // Choosing the row reads the file again from disk, not the listing's copy.
    dlg->settingsList->setCurrentRow(2);
    QCOMPARE(dlg->refusalLabel->isVisible(), sections < 0);
    // max keeps the damaged case at zero tiles: max(-1, 0) is 0.
    QCOMPARE(orderTiles().size(), std::max(sections, 0));
    dlg->okButton->click();
    // A file that could not be read is left byte for byte; a readable one is written back with
    // what was read at choosing.
    if (sections < 0)
        QCOMPARE(fileBytes(gamma), held);
    else
        QCOMPARE(readLayouts().at(2).items[RKNumerology].size(), sections);
}

void TestLayoutManager::failedSaveIsReported_data()
{
    // Each row names the layout whose save fails and the reason the message must give.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder in the way of a new layout")
        << "Omega"
        << "Name \"Omega\" is already in use by a layout file";
    QTest::newRow("pictures past what a file holds")
        << "Beta"
        << "its pictures are more than one layout file can hold";
}

void TestLayoutManager::failedSaveIsReported()
{
    QFETCH(QString, layout);
    QFETCH(QString, reason);
    CLayoutManagerDlg *dlg = open();
    const QString path = layoutsFolder() + layout + QStringLiteral(".zqnr");
    const QByteArray before = fileBytes(path);
    // A 4096 by 4096 picture; four of these exceed what one layout file can hold.
    QImage full(4096, 4096, QImage::Format_Grayscale8);
    // For Omega a new setting is made first, then a folder is created at the path its file would
    // take.
    if (layout == QLatin1String("Omega")) {
        names = QStringList {layout};
        dlg->OnNewSetting();
        // Made after the name was taken: the name box would refuse it.
        QVERIFY(QDir().mkpath(path));
    } else {
        // Otherwise Beta gets one Celebrities section whose first four picture slots hold the
        // large picture.
        addItemSet(&dlg->settings[1].items[RKCelebrities], RKCelebrities, 1, QString());
        for (int i = 0; i < 4; ++i)
            dlg->settings[1].items[RKCelebrities].last().images[i] = full;
    }
    dlg->okButton->click();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title, QStringLiteral("Error"));
    // Checks only the beginning of the text, so any detail after the reason may vary.
    QVERIFY2(messages.first().text.startsWith(
                 QStringLiteral("The report layouts could not be saved.\nThe layout \"%1\" was "
                                "not saved:\n%2")
                     .arg(layout, reason)),
             qPrintable(messages.first().text));
    // Not closed as if stored, but the opener must reload whatever was written.
    QVERIFY(m_win->isVisible());
    QCOMPARE(dlg->resultCode, 0);
    // The failed layout's file is left as it was: no file for Omega, Beta's old bytes for Beta.
    QCOMPARE(fileBytes(path), before);
    // Once the cause is gone, Ok stores and closes.
    if (layout == QLatin1String("Omega"))
        QVERIFY(QDir(path).removeRecursively());
    else
        dlg->settings[1].items[RKCelebrities].removeLast();
    dlg->okButton->click();
    QVERIFY(!m_win->isVisible());
    QVERIFY(layoutFiles().contains(layout + QStringLiteral(".zqnr")));
}

void TestLayoutManager::nameCommands_data()
{
    // typed feeds the name boxes in order; errors are the error box texts expected; rows,
    // currentRow and sectionTitles describe the list afterwards.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QStringList>("sectionTitles"); // of the current row, Numerology

    const QStringList standard = {"Alpha", "Beta", "Gamma"};
    const QStringList beta = {"Life Path", "Expression", "Notes"};
    // The message for a name already in use, filled with the name typed.
    const QString inUse = QStringLiteral("Name \"%1\" is already in use.");
    // The message for a name that is not allowed, such as the built-in "Default".
    const QString forbidden = settingNameMessage(SettingNameError::Forbidden, QString());

    // "<default>" in sectionTitles stands for the sections of the built-in setting.
    QTest::newRow("new") << "new" << QStringList {"Delta"} << QStringList()
                         << (standard + QStringList {"Delta"}) << 3 << QStringList {"<default>"};
    // An empty name, a name with a slash and an existing name in another case are each refused
    // before "Delta" is accepted.
    QTest::newRow("new, after three refusals")
        << "new" << QStringList {"", "my/layout", "alpha", "Delta"}
        << QStringList {"Wrong name!", forbidden, inUse.arg("alpha")}
        << (standard + QStringList {"Delta"}) << 3 << QStringList {"<default>"};
    // Cancelling leaves the list unchanged, with Beta current.
    QTest::newRow("new, cancelled")
        << "new" << QStringList {Cancel} << QStringList() << standard << 1 << beta;
    // "Default" is refused as forbidden, then Cancel leaves everything as it was.
    QTest::newRow("new, cancelled after a refusal")
        << "new" << QStringList {"Default", Cancel} << QStringList {forbidden} << standard << 1
        << beta;
    // Closing the box by its title bar acts as Cancel after the refusal.
    QTest::newRow("new, box closed after a refusal")
        << "new" << QStringList {"alpha", Closed} << QStringList {inUse.arg("alpha")} << standard
        << 1 << beta;
    // A copy of Beta keeps Beta's sections and is appended as row 3.
    QTest::newRow("copy") << "copy" << QStringList {"Delta"} << QStringList()
                          << (standard + QStringList {"Delta"}) << 3 << beta;
    // Rename keeps the row in place, so Beta's row 1 becomes Bravo.
    QTest::newRow("rename") << "rename" << QStringList {"Bravo"} << QStringList()
                            << QStringList {"Alpha", "Bravo", "Gamma"} << 1 << beta;
    // Renaming to its own name is refused as in use, like any existing name.
    QTest::newRow("rename to own name") << "rename" << QStringList {"Beta", Cancel}
                                        << QStringList {inUse.arg("Beta")} << standard << 1 << beta;
    // A case-only change is refused too, so names are compared without case.
    QTest::newRow("rename, case only") << "rename" << QStringList {"BETA", Cancel}
                                       << QStringList {inUse.arg("BETA")} << standard << 1 << beta;
    // Names the save would refuse are refused at once.
    const QString longName(244,
                           QLatin1Char('x')); // with ".zqnr" one byte past what a save can write
    // A name starting with a dot, the name of a file that cannot be opened, and a name too long
    // for a file are each refused with their own message.
    QTest::newRow("new, hidden file, then one that cannot be opened, then too long")
        << "new" << QStringList {".hidden", "Broken", longName, Cancel}
        << QStringList {"Name \".hidden\" cannot begin with a dot.",
                        "Name \"Broken\" is already in use by a layout file\nthat could not be "
                        "opened.",
                        QStringLiteral("Name \"%1\" cannot be used as a file name.").arg(longName)}
        << standard << 1 << beta;
}

void TestLayoutManager::nameCommands()
{
    QFETCH(QString, command);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, rows);
    QFETCH(int, currentRow);
    QFETCH(QStringList, sectionTitles);

    CLayoutManagerDlg *dlg = open();
    // A damaged layout file that appeared since the manager read the folder.
    QFile broken(layoutsFolder() + QStringLiteral("Broken.zqnr"));
    // A short file the reader cannot open, written after the manager read the folder, so the name
    // check must look at the disk.
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("LNRP") == 4);
    broken.close();
    // Each run of a name box takes the next entry; when they run out it acts as Cancel.
    names = typed;
    if (command == QLatin1String("new"))
        dlg->newButton->click();
    else if (command == QLatin1String("copy"))
        dlg->copyButton->click();
    else
        dlg->renameButton->click();

    QStringList shown;
    // Every refusal comes as an error box; their texts are gathered in order for one comparison.
    for (const Box &box : qAsConst(messages)) {
        QCOMPARE(box.title, QStringLiteral("Error"));
        shown << box.text;
    }
    QCOMPARE(shown, errors);
    // The box comes back with the text typed before.
    QCOMPARE(nameBoxes.size(), typed.size());
    const QString title = command == QLatin1String("rename") ? QStringLiteral("Rename setting")
                                                             : QStringLiteral("New setting");
    for (int i = 0; i < nameBoxes.size(); ++i) {
        QCOMPARE(nameBoxes.at(i).title, title);
        // The first box is empty for new and copy and holds "Beta" for rename; each later box
        // holds the text refused before: "", "", "my/layout", "alpha" for the row with three
        // refusals.
        const QString prefilled = i > 0          ? typed.at(i - 1)
            : command == QLatin1String("rename") ? QStringLiteral("Beta")
                                                 : QString();
        QCOMPARE(nameBoxes.at(i).text, prefilled);
    }

    QCOMPARE(rowNames(), rows);
    // The settings copy and the visible list must agree row for row.
    QCOMPARE(settingNames(dlg->settings), rows);
    QCOMPARE(dlg->settingsList->currentRow(), currentRow);
    const QList<repItem> &items = dlg->settings.at(currentRow).items[RKNumerology];
    // The "<default>" marker is compared with a built-in setting made here.
    if (sectionTitles == QStringList {"<default>"}) {
        reportSetting reference;
        initialDefSetting(&reference);
        QCOMPARE(titles(items), titles(reference.items[RKNumerology]));
    } else {
        QCOMPARE(titles(items), sectionTitles);
    }
    // The order list shows one tile per section of the current setting.
    QCOMPARE(orderTiles().size(), items.size());
    // Renaming the current setting also updates the name the opener will receive.
    if (command == QLatin1String("rename"))
        QCOMPARE(dlg->chosenName, rows.at(1));
    // Nothing is written before Ok.
    QCOMPARE(layoutFiles(), QStringList({"Alpha.zqnr", "Beta.zqnr", "Broken.zqnr", "Gamma.zqnr"}));
}

void TestLayoutManager::deleteSetting_data()
{
    // Columns: number of settings, the row deleted, the answer to the question (0 Yes, -1 No), the
    // rows left and the row then current.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("currentRow");

    // Deleting row 2 of five leaves the row before it, S2 at row 1, current.
    QTest::newRow("third of five") << 5 << 2 << 0 << QStringList {"S1", "S2", "S4", "S5"} << 1;
    // Deleting the first leaves the new first row current.
    QTest::newRow("first of five") << 5 << 0 << 0 << QStringList {"S2", "S3", "S4", "S5"} << 0;
    // Deleting the last leaves the new last, row 3, current.
    QTest::newRow("last of five") << 5 << 4 << 0 << QStringList {"S1", "S2", "S3", "S4"} << 3;
    // Deleting the only setting leaves no current row.
    QTest::newRow("the only one") << 1 << 0 << 0 << QStringList() << -1;
    // Answering No removes nothing and keeps row 1.
    QTest::newRow("answered no") << 3 << 1 << -1 << QStringList {"S1", "S2", "S3"} << 1;
}

void TestLayoutManager::deleteSetting()
{
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QStringList, rows);
    QFETCH(int, currentRow);

    QList<reportSetting> settings;
    for (int i = 1; i <= count; ++i) {
        reportSetting setting;
        setting.name = QStringLiteral("S%1").arg(i);
        // Setting Si gets i sections titled Si, so a tile's title tells which setting it came from
        // and the read-back can check counts from the name.
        for (int n = 0; n < i; ++n)
            setting.items[RKNumerology] << section(RKNumerology, 1, setting.name);
        settings << setting;
    }
    writeLayouts(settings);
    // Opens on the setting about to be deleted, so it is current when the Delete button is
    // pressed.
    CLayoutManagerDlg *dlg = open(settings.at(row).name);
    answers = {answer};
    dlg->deleteButton->click();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title, QStringLiteral("Question"));
    // The question quotes the setting's name: deleting row 2 asks about "S3".
    QCOMPARE(messages.first().text, QStringLiteral("Do you want remove \"S%1\"?").arg(row + 1));
    QCOMPARE(rowNames(), rows);
    QCOMPARE(settingNames(dlg->settings), rows);
    QCOMPARE(dlg->settingsList->currentRow(), currentRow);
    // The order list shows the sections of the setting now current.
    const int shown = currentRow < 0 ? 0 : dlg->settings.at(currentRow).items[RKNumerology].size();
    QCOMPARE(orderTiles().size(), shown);
    for (CWCLItem *tile : orderTiles())
        QCOMPARE(tile->title, rows.at(currentRow));
    QCOMPARE(dlg->kindCombo->isEnabled(), currentRow >= 0);
    // The opener keeps its layout; the built-in one once that is deleted.
    dlg->okButton->click();
    // The other settings keep their sections, those not shown in their files.
    for (const reportSetting &setting : readLayouts())
        QCOMPARE(setting.items[RKNumerology].size(), setting.name.mid(1).toInt());
    // chosenName is empty once the opener's setting was deleted, otherwise the opener's setting.
    QCOMPARE(dlg->chosenName, answer == 0 ? QString() : settings.at(row).name);
}

void TestLayoutManager::switchKind()
{
    CLayoutManagerDlg *dlg = open();
    QVERIFY(!dlg->hideAllImagesCheck->isChecked());
    dlg->OnItemSelected(orderTiles().first());
    QVERIFY(dlg->currentItem);

    // Templates per kind, indexed by the kind combo's index.
    const int counts[] = {34, 19, 12, 5, 4};
    // Beta's sections per kind: 3 Numerology, 1 Love and 2 Pet, none in the other two.
    const int sections[] = {3, 0, 1, 0, 2};
    // Starts with 4 so every step actually changes the kind, since the combo opens on 0.
    for (int kind : {4, 1, 2, 3, 0}) {
        dlg->kindCombo->setCurrentIndex(kind);
        QCOMPARE(dlg->settingsList->currentRow(), 1);
        QCOMPARE(availableTiles().size(), counts[kind]);
        QCOMPARE(orderTiles().size(), sections[kind]);
        // Changing the kind clears the selected section.
        QVERIFY(!dlg->currentItem);
        // Only Beta's Pet report has its pictures hidden.
        QCOMPARE(dlg->hideAllImagesCheck->isChecked(), kind == RKPet);
        for (CWCLItem *tile : availableTiles()) {
            QCOMPARE(tile->kind, kind);
            // Templates are copied by a drag, keep their kind, and show 16 point headers and 14
            // point content.
            QVERIFY(tile->copyOnDrag);
            QCOMPARE(tile->headerFont.pointSize(), 16);
            QCOMPARE(tile->contentFont.pointSize(), 14);
        }
    }
    // The first Numerology template and the last one, which dragAndDrop's "below the last" row
    // drops.
    QCOMPARE(availableTiles().first()->title, QStringLiteral("Numerology Chart for"));
    QCOMPARE(availableTiles().last()->name, QStringLiteral("Custom Text"));
}

void TestLayoutManager::selectionFollowsSetting()
{
    CLayoutManagerDlg *dlg = open();
    // Pet is chosen so the kind can be seen to stay when the setting changes.
    dlg->kindCombo->setCurrentIndex(RKPet);
    // The last Pet tile is Beta's section with the empty title.
    dlg->OnItemSelected(orderTiles().last());
    QVERIFY(orderTiles().last()->selected);
    // Choosing Alpha keeps the Pet kind, clears the selection and shows Alpha's own Pet sections.
    dlg->settingsList->setCurrentRow(0);
    QCOMPARE(dlg->kindCombo->currentIndex(), int(RKPet));
    QVERIFY(!dlg->currentItem);
    QCOMPARE(titles(dlg->settings.at(0).items[RKPet]).size(), orderTiles().size());
    // Pressing a template tile selects nothing.
    dlg->OnItemSelected(orderTiles().first());
    // OnItemSelectedAlt on a template clears the selection just made in the order list.
    dlg->OnItemSelectedAlt(availableTiles().first());
    QVERIFY(!dlg->currentItem);
    for (CWCLItem *tile : orderTiles() + availableTiles())
        QVERIFY(!tile->selected);
    // Only the pressed tile carries the mark.
    dlg->OnItemSelected(orderTiles().at(1));
    dlg->OnItemSelected(orderTiles().at(0));
    QVERIFY(orderTiles().at(0)->selected);
    QVERIFY(!orderTiles().at(1)->selected);
}

void TestLayoutManager::sectionFlags()
{
    CLayoutManagerDlg *dlg = open();
    // Expression, Beta's second Numerology section, starts with defaultStyle on.
    dlg->OnItemSelected(orderTiles().at(1));
    QVERIFY(dlg->defaultCheck->isEnabled());
    QVERIFY(dlg->defaultCheck->isChecked());
    // The title button stays disabled while the section uses the default style.
    QVERIFY(!dlg->nameButton->isEnabled());

    dlg->defaultCheck->click(); // off
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(1).defaultStyle, false);
    // Turning the default style off enables every control of the section.
    for (QWidget *control :
         {static_cast<QWidget *>(dlg->nameButton), static_cast<QWidget *>(dlg->headerFontButton),
          static_cast<QWidget *>(dlg->headerColorButton), static_cast<QWidget *>(dlg->editButton),
          static_cast<QWidget *>(dlg->contentFontButton),
          static_cast<QWidget *>(dlg->contentColorButton),
          static_cast<QWidget *>(dlg->hideImageCheck)})
        QVERIFY(control->isEnabled());

    QVERIFY(!dlg->hideImageCheck->isChecked());
    dlg->hideImageCheck->click();
    // The option is stored as the text "TRUE" or "FALSE", not removed when cleared.
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(1).options.value("hide-image"),
             QStringLiteral("TRUE"));
    dlg->hideImageCheck->click();
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(1).options.value("hide-image"),
             QStringLiteral("FALSE"));

    // Turning the default style back on disables editing and the picture box again, but keeps the
    // stored option.
    dlg->defaultCheck->click(); // on again
    QVERIFY(dlg->settings.at(1).items[RKNumerology].at(1).defaultStyle);
    QVERIFY(!dlg->editButton->isEnabled());
    QVERIFY(!dlg->hideImageCheck->isEnabled());

    // Saved as set.
    dlg->OnOk();
    const repItem stored = readLayouts().at(1).items[RKNumerology].at(1);
    // The option written to the file is the last one set, "FALSE".
    QCOMPARE(stored.options.value("hide-image"), QStringLiteral("FALSE"));
}

void TestLayoutManager::hideAllImages()
{
    CLayoutManagerDlg *dlg = open();
    // The hide-all box acts on the kind, so no section needs to be selected.
    dlg->kindCombo->setCurrentIndex(RKCelebrities);
    QVERIFY(!dlg->currentItem);
    dlg->hideAllImagesCheck->click();
    // The key combines the report's name with "-hide-images", one per kind.
    QCOMPARE(dlg->settings.at(1).flags.value("RTCelebrities-hide-images"), QStringLiteral("TRUE"));
    dlg->kindCombo->setCurrentIndex(RKPet);
    // Switching to Pet shows Beta's stored Pet flag.
    QVERIFY(dlg->hideAllImagesCheck->isChecked());
    dlg->hideAllImagesCheck->click();
    // Clearing stores "FALSE" rather than removing the key.
    QCOMPARE(dlg->settings.at(1).flags.value("RTPet-hide-images"), QStringLiteral("FALSE"));
    dlg->kindCombo->setCurrentIndex(RKNumerology);
    QVERIFY(!dlg->hideAllImagesCheck->isChecked());
    dlg->kindCombo->setCurrentIndex(RKCelebrities);
    // Switching back shows the Celebrities flag set above.
    QVERIFY(dlg->hideAllImagesCheck->isChecked());
    // Another setting has its own flags.
    dlg->settingsList->setCurrentRow(2);
    // Gamma, row 2, has no flags; OnRepName shows the Celebrities kind for it, and its box is
    // clear.
    dlg->OnRepName(RKCelebrities);
    QVERIFY(!dlg->hideAllImagesCheck->isChecked());
}

void TestLayoutManager::hideAllImagesFollowsSetting_data()
{
    // Columns: the command, whether the box is ticked after it, and the setting the click then
    // changes.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("ticked"); // after the command
    QTest::addColumn<QString>("clicked"); // the setting a click then changes

    // Selecting Alpha clears the box; the click then sets Alpha's flag to TRUE.
    QTest::newRow("selection") << "select" << false << "Alpha";
    QTest::newRow("new") << "new" << false << "Delta";
    // A copy keeps Beta's flag, so the box stays ticked and the click stores FALSE in Delta only.
    QTest::newRow("copy") << "copy" << true << "Delta";
    // Renaming Beta to Delta keeps its flag, and no setting named Beta remains to be written.
    QTest::newRow("rename") << "rename" << true << "Delta";
}

void TestLayoutManager::hideAllImagesFollowsSetting()
{
    QFETCH(QString, command);
    QFETCH(bool, ticked);
    QFETCH(QString, clicked);

    // Beta's flag makes the Pet box ticked before any command.
    CLayoutManagerDlg *dlg = open(); // Beta hides the pictures of the Pet report
    dlg->kindCombo->setCurrentIndex(RKPet);
    QVERIFY(dlg->hideAllImagesCheck->isChecked());
    // New, copy and rename all take this name.
    names = QStringList {QStringLiteral("Delta")};
    if (command == QLatin1String("select"))
        dlg->settingsList->setCurrentRow(0);
    else if (command == QLatin1String("new"))
        dlg->newButton->click();
    else if (command == QLatin1String("copy"))
        dlg->copyButton->click();
    else
        dlg->renameButton->click();
    QCOMPARE(dlg->hideAllImagesCheck->isChecked(), ticked);

    // One click stores the opposite of what the box showed, in that setting only.
    dlg->hideAllImagesCheck->click();
    // The key for the Pet report, the same one Beta was written with.
    const QString key = hideImagesKey(RKPet);
    dlg->okButton->click();
    for (const reportSetting &setting : readLayouts()) {
        // The clicked setting holds the opposite of what was shown, Beta keeps "TRUE", and every
        // other setting has no key.
        const QString expected = setting.name == clicked ? (ticked ? "FALSE" : "TRUE")
            : setting.name == QLatin1String("Beta")      ? "TRUE"
                                                         : QString();
        QCOMPARE(setting.flags.value(key), expected);
    }
}

namespace {

// Set by pictureBudget to the file it saved; openPicture returns it to any open dialog without
// looking at its other arguments.
QString openedPicture;
QString openPicture(QWidget *, const QString &, const QString &)
{
    return openedPicture;
}

} // namespace

void TestLayoutManager::pictureBudget_data()
{
    QTest::addColumn<int>("elsewhere"); // pictures of 460 x 460 in another section
    QTest::addColumn<bool>("own"); // the slot holds one already
    QTest::addColumn<bool>("accepted");

    // The number of 460 by 460 pictures whose pixels fit in MaxPicturePixels, rounded down by
    // integer division.
    const int fit = int(LayoutLimits::MaxPicturePixels / (460 * 460));
    // One fewer than fit elsewhere leaves room for exactly one more square.
    QTest::newRow("room for one more") << fit - 1 << false << true;
    // A full budget elsewhere refuses any new picture.
    QTest::newRow("no room left") << fit << false << false;
    // The slot's own square is replaced rather than added, so it does not count against the
    // budget.
    QTest::newRow("in place of its own picture") << fit - 1 << true << true;
}

// A picture that would make the layout one the reader refuses is refused as it
// is opened, with a message; the section keeps what it had.
void TestLayoutManager::pictureBudget()
{
    QFETCH(int, elsewhere);
    QFETCH(bool, own);
    QFETCH(bool, accepted);

    QTemporaryDir dir;
    // A 900 by 900 file, kept at 460 by 460 when accepted, so it costs as much as one square.
    QImage picture(900, 900, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    openedPicture = dir.filePath(QStringLiteral("large.png"));
    QVERIFY(picture.save(openedPicture));
    // The file dialog now returns the saved file at once.
    LayoutDialogs::setOpenFileHandler(openPicture);

    CLayoutManagerDlg *dlg = open();
    // A reference into the dialog's own copy, so the changes below are what the editor sees.
    QList<repItem> &sections = dlg->settings[1].items[RKCelebrities];
    addItemSet(&sections, RKCelebrities, 1, QString());
    addItemSet(&sections, RKCelebrities, 2, QString());
    QImage square(460, 460, QImage::Format_RGB32);
    square.fill(Qt::white);
    for (int i = 0; i < elsewhere; ++i)
        sections[0].images[i] = square;
    // The second section leaves the default style, so the edit button is enabled.
    sections[1].defaultStyle = false;
    if (own)
        sections[1].images[0] = square;
    dlg->kindCombo->setCurrentIndex(RKCelebrities);
    // The order list is rebuilt for Celebrities before the second tile, the new section, is
    // selected.
    dlg->OnItemSelected(orderTiles().at(1));

    // The section editor opens the picture preview from OnImage, and that preview takes the file
    // through the open-file handler; both close with Ok.
    onDialog = [](QDialog *dialog) {
        if (auto *editor = qobject_cast<CTextEditor *>(dialog)) {
            editor->OnImage();
            editor->OnOk();
        } else if (auto *preview = qobject_cast<CImagePreview *>(dialog)) {
            preview->OnImage();
            preview->OnOk();
        }
        return int(QDialog::Accepted);
    };
    dlg->editButton->click();
    // Picture slot 0 of the second Celebrities section, the slot the editor filled or left.
    const QImage kept = dlg->settings.at(1).items[RKCelebrities].at(1).images.at(0);
    if (accepted) {
        QVERIFY(messages.isEmpty());
        QCOMPARE(kept.size(), QSize(460, 460));
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, QStringLiteral("Error"));
        QCOMPARE(messages.first().text, LayoutLimits::pictureRefusal());
        // A refused picture leaves the slot empty, as it was before.
        QVERIFY(kept.isNull());
    }
    // Whatever the outcome, the setting can still be stored.
    QVERIFY(LayoutLimits::storeProblem(dlg->settings.at(1)).isEmpty());
}

// The editor shows a picture of the user's folder only in their own
// layouts, as the readings do; a layout from elsewhere still stores it,
// written back by "Ok" as it was read.
void TestLayoutManager::folderPicturesOfSharedLayouts_data()
{
    // One row for a layout from elsewhere that was accepted, one for the user's own.
    QTest::addColumn<bool>("own");
    QTest::newRow("accepted from elsewhere") << false;
    QTest::newRow("the user's own") << true;
}

void TestLayoutManager::folderPicturesOfSharedLayouts()
{
    QFETCH(bool, own);
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(Qt::red);
    // A picture in the user's folder, referred to by its path from the text.
    const QString picture = getUserFolder() + QStringLiteral("/dot.png");
    // The picture file is saved after the layout, so the reference does not depend on the file
    // existing at write time.
    writeBetaText(QStringLiteral("<p>Before <img src=\"%1\" /> after</p>").arg(picture), own);
    QVERIFY(dot.save(picture));
    const QString stored = readLayouts().at(1).items[RKNumerology][0].texts[1];
    // The saved text keeps the path unchanged.
    QVERIFY2(stored.contains(picture), qPrintable(stored));

    CLayoutManagerDlg *dlg = open(QStringLiteral("Beta"));
    // An impossible size that shows whether look ran.
    QSize shown(-2, -2);
    editBetaText(dlg, [&](CTextEditor *editor) {
        // Grabbing the viewport paints the text, which makes the document load its picture
        // resources.
        editor->textEdit->viewport()->grab();
        shown = ManagerScript::shownPicture(editor->textEdit->document(), QUrl(picture));
    });
    // Only the user's own layout shows the picture; the other shows the missing-picture icon,
    // which shownPicture reports as an empty size.
    QCOMPARE(shown, own ? dot.size() : QSize());
    dlg->okButton->click();
    // The text is written back exactly as it was read.
    QCOMPARE(readLayouts().at(1).items[RKNumerology][0].texts[1], stored);
    // Opening and closing the editor with Ok keeps the layout's standing.
    QCOMPARE(standingOf(QStringLiteral("Beta")),
             own ? FileTrial::Standing::Own : FileTrial::Standing::Accepted);
}

// The section editor opens a shared layout's text as its readings show it,
// the picture made at the size it is shown at, prepared again by the check
// where that form was lost; the text left as it was is written back as it
// was stored, byte for byte, and a layout changed here stays from elsewhere,
// to be checked again before it is used.
void TestLayoutManager::settledTextOpened_data()
{
    QTest::addColumn<bool>("changedBefore");
    QTest::addColumn<bool>("formLost");
    QTest::newRow("as read") << false << false;
    QTest::newRow("the layout changed before") << true << false;
    QTest::newRow("its prepared form lost") << false << true;
    QTest::newRow("its prepared form lost, the layout changed") << true << true;
}

void TestLayoutManager::settledTextOpened()
{
    QFETCH(bool, changedBefore);
    QFETCH(bool, formLost);
    // Trials run only where the prepared form is lost, since only then does the check prepare it
    // again.
    std::unique_ptr<StandInTrials> trials;
    if (formLost)
        trials = std::make_unique<StandInTrials>();
    QImage photo(400, 400, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    // The photo is encoded as PNG for a data URL in the text.
    QVERIFY(buffer.open(QIODevice::WriteOnly) && photo.save(&buffer, "PNG"));
    // With a drawing the reader leaves out.
    const QString text
        = QStringLiteral("<p>Seven <img src=\"data:image/png;base64,%1\" width=\"40\" "
                         "height=\"40\"><img src=\"data:image/svg+xml;base64,%2\"></p>")
              .arg(QString::fromLatin1(png.toBase64()),
                   QStringLiteral("PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4="));
    // Beta is written as a layout from elsewhere whose content an earlier trial accepted.
    writeBetaText(text, false);
    const QString path = ManagerScript::layoutsFolder() + QStringLiteral("Beta.zqnr");
    // As the check keeps it.
    const FileTrial::SharedFile file = FileTrial::readShared(path, FileTrial::Kind::Layout);
    reportSetting read;
    // Reads the file as the check reads it, to compute the form the readings show.
    QVERIFY(readLayoutFile(file, &read, nullptr, false));
    const QString shown = shownLayout(read, file).items[RKNumerology][0].texts[1];
    // The prepared form differs from the stored text, so the test can tell which one the editor
    // opened.
    QVERIFY(shown != read.items[RKNumerology][0].texts[1]);
    // Clears every prepared form kept from earlier tests.
    QDir(SettledLayout::folder()).removeRecursively();
    // Unless the case is a lost form, the form is stored under the file's digest, as a passed
    // check would store it.
    if (!formLost)
        QVERIFY(SettledLayout::store(file.digest, shownLayout(read, file)));

    CLayoutManagerDlg *dlg = open(QStringLiteral("Beta"));
    // One click changes a flag, so the layout counts as changed before the editor opens.
    if (changedBefore)
        dlg->hideAllImagesCheck->click();
    QString opened;
    // The waiting windows shown meanwhile.
    struct : QObject
    {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (auto *window = qobject_cast<QProgressDialog *>(watched))
                shown << (event->type() == QEvent::Show ? window->labelText() : QString());
            return false;
        }
        QStringList shown;
    } waiting;
    qApp->installEventFilter(&waiting);
    // workTexts[1] is the text the editor opened in its second row.
    editBetaText(dlg, [&](CTextEditor *editor) { opened = editor->workTexts.at(1); });
    // The editor opened the prepared form, not the stored text.
    QCOMPARE(opened, shown);
    // The progress window with this label appears only when the form has to be prepared again.
    QCOMPARE(waiting.shown.contains(QStringLiteral("Preparing the pictures of \"Beta.zqnr\"…")),
             formLost);
    dlg->okButton->click();
    QByteArray stored;
    QDataStream out(&stored, QIODevice::WriteOnly);
    // QDataStream serialises the string as the file does, so contains checks that the original
    // text is in the file unchanged.
    out << text;
    QVERIFY(fileBytes(path).contains(stored));
    // A layout changed in the manager loses its acceptance and is untried again.
    QCOMPARE(standingOf(QStringLiteral("Beta")),
             changedBefore ? FileTrial::Standing::Untried : FileTrial::Standing::Accepted);
}

namespace {

QFont pickedFont;
bool pickedNoBold = false;
QFont fontOffered;

// Records the font it was offered and the noBold flag, then replaces the font with pickedFont and
// accepts.
bool acceptFont(CAppStyle *, QWidget *, QFont *font, bool noBold)
{
    fontOffered = *font;
    pickedNoBold = noBold;
    *font = pickedFont;
    return true;
}

// Records what it was offered and declines, leaving the font untouched.
bool cancelFont(CAppStyle *, QWidget *, QFont *font, bool noBold)
{
    fontOffered = *font;
    pickedNoBold = noBold;
    return false;
}

QColor offeredColor;
// Records the colour offered and gives a colour with alpha 40.
bool pickRed(CAppStyle *, QColor *color)
{
    offeredColor = *color;
    *color = QColor(200, 10, 20, 40);
    return true;
}

// Records the colour offered and declines.
bool cancelColor(CAppStyle *, QColor *color)
{
    offeredColor = *color;
    return false;
}

} // namespace

void TestLayoutManager::fontsColoursAndTitle()
{
    CLayoutManagerDlg *dlg = open();
    // Without a section nothing opens.
    LayoutDialogs::setFontPicker(acceptFont);
    pickedFont = QFont(QStringLiteral("Courier"));
    pickedFont.setPixelSize(30);
    fontOffered = QFont();
    // No section is selected, so no picker opens and fontOffered stays the plain font.
    dlg->OnHeaderFont();
    QCOMPARE(fontOffered, QFont());

    // A section whose fonts are in points.
    dlg->settings[1].items[RKNumerology][0].headerFont = QFont(QStringLiteral("Arial"), 12);
    dlg->settings[1].items[RKNumerology][0].contentFont = QFont(QStringLiteral("Arial"), 12);
    // Rebuilds the order tiles from Beta's changed Numerology list, so the tile selected next
    // holds the new fonts.
    dlg->setToItems(RKNumerology, 1);
    dlg->OnItemSelected(orderTiles().at(0));
    // Leaving the default style enables the font and colour buttons.
    dlg->defaultCheck->click();

    LayoutDialogs::setFontPicker(cancelFont);
    dlg->headerFontButton->click();
    // The header font is offered at 16 pixels, and that size stays in the section even though the
    // picker declined.
    QCOMPARE(fontOffered.pixelSize(), 16);
    QVERIFY(!pickedNoBold);
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(0).headerFont.pixelSize(), 16);
    dlg->contentFontButton->click();
    // The content picker is told not to offer bold; the header picker was not.
    QVERIFY(pickedNoBold);
    // The content font also holds a pixel size after the declined picker: 14.
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(0).contentFont.pixelSize(), 14);

    LayoutDialogs::setFontPicker(acceptFont);
    dlg->headerFontButton->click();
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(0).headerFont, pickedFont);

    LayoutDialogs::setColorPicker(cancelColor);
    dlg->headerColorButton->click();
    // A declined colour leaves the header black.
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(0).headerColor, QColor(0, 0, 0));
    LayoutDialogs::setColorPicker(pickRed);
    dlg->contentColorButton->click();
    // pickRed gave alpha 40, yet the stored colour equals the opaque (200, 10, 20), so alpha is
    // not kept.
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(0).contentColor, QColor(200, 10, 20));
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(0).headerColor, QColor(0, 0, 0));

    // The title box: Ok takes the text as typed, even empty; Cancel keeps it.
    names = QStringList {Cancel, QStringLiteral("  My heading "), QString()};
    dlg->nameButton->click();
    // The title box is named "New Name" and opens with the current title.
    QCOMPARE(nameBoxes.last().title, QStringLiteral("New Name"));
    QCOMPARE(nameBoxes.last().text, QStringLiteral("Life Path"));
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(0).title, QStringLiteral("Life Path"));
    dlg->nameButton->click();
    // The typed title is kept with its spaces.
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(0).title, QStringLiteral("  My heading "));
    dlg->nameButton->click();
    // An empty title is accepted and stored.
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(0).title, QString());
    QVERIFY(messages.isEmpty());
}

// The real dialog path: the program's own "Style" and "Select Color" dialogs,
// answered with "Ok" at once or after one change.
void TestLayoutManager::ownFontAndColourDialogs_data()
{
    QTest::addColumn<int>("button"); // 0 header font, 1 content font, 2 header colour
    QTest::addColumn<bool>("change"); // italic flipped, or blue chosen
    QTest::addColumn<QString>("title");
    QTest::newRow("header font as it was") << 0 << false << "Style";
    QTest::newRow("content font as it was") << 1 << false << "Style";
    QTest::newRow("header font made italic") << 0 << true << "Style";
    QTest::newRow("colour as it was") << 2 << false << "Select Color";
    QTest::newRow("colour changed") << 2 << true << "Select Color";
}

void TestLayoutManager::ownFontAndColourDialogs()
{
    QFETCH(int, button);
    QFETCH(bool, change);
    QFETCH(QString, title);
    CLayoutManagerDlg *dlg = open();
    // A bold, underlined 20 pixel font, to see which attributes each dialog keeps.
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(20);
    serif.setBold(true);
    serif.setUnderline(true);
    auto &item = dlg->settings[1].items[RKNumerology][0];
    item.headerFont = serif;
    item.contentFont = serif;
    item.headerColor = QColor(200, 10, 20);
    // Rebuilds the tiles so the one selected next holds these fonts and colours.
    dlg->setToItems(RKNumerology, 1);
    dlg->OnItemSelected(orderTiles().at(0));
    dlg->defaultCheck->click();

    QStringList shown;
    // Records each dialog's title; for the font dialog also its sample text and whether its bold
    // button is hidden, "1" for hidden.
    onDialog = [&](QDialog *dialog) {
        shown << dialog->windowTitle();
        if (auto *style = qobject_cast<CTextDlgWin *>(dialog)) {
            shown << style->content->GetText()
                  << QString::number(style->content->boldButton->isHidden());
            // A change flips italic with the dialog's own button, the same as a user click.
            if (change)
                style->content->italicButton->click();
            style->content->OnOk();
        } else if (auto *colour = qobject_cast<CColorDialog *>(dialog)) {
            if (change) {
                // A change sets blue and updates the dialog before Ok.
                colour->slotSetColor(QColor(0, 0, 255));
                colour->slotUpdate();
            }
            colour->slotOk();
        }
        return int(QDialog::Accepted);
    };
    QPushButton *buttons[]
        = {dlg->headerFontButton, dlg->contentFontButton, dlg->headerColorButton};
    buttons[button]->click();

    const auto &after = dlg->settings.at(1).items[RKNumerology].at(0);
    if (button == 2) {
        // The colour dialog shows only its title and stores the colour chosen or the one it had.
        QCOMPARE(shown, QStringList {title});
        QCOMPARE(after.headerColor, change ? QColor(0, 0, 255) : QColor(200, 10, 20));
        return;
    }
    // The hidden flag equals the button index: "0" for the header font, "1" for content, where
    // bold is hidden.
    QCOMPARE(shown, (QStringList {title, QStringLiteral("Example Text"), QString::number(button)}));
    QFont expected = serif;
    expected.setItalic(change);
    const QFont font = button == 0 ? after.headerFont : after.contentFont;
    QCOMPARE(font.family(), expected.family());
    // Bold is kept even for the content font, whose dialog hides the bold button.
    QCOMPARE(font.bold(), true);
    QCOMPARE(font.italic(), change);
    QCOMPARE(font.underline(), true);
    QCOMPARE(font.pixelSize(), 20);
}

void TestLayoutManager::textEditStoresCustomText()
{
    // Clears the text tables, so values left by earlier tests do not show up in the editor.
    resetTextTables();
    numerCustomText[0] = QStringLiteral("<p>Your custom text here</p>");
    CLayoutManagerDlg *dlg = open();
    // The third Numerology tile is Beta's custom-text section.
    dlg->OnItemSelected(orderTiles().at(2)); // Custom Text
    // Leaving the default style enables the edit button.
    dlg->defaultCheck->click();
    QVERIFY(dlg->editButton->isEnabled());

    onDialog = [](QDialog *dialog) {
        auto *editor = qobject_cast<CTextEditor *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        // Two paragraphs, so the stored form can be counted per paragraph.
        editor->textEdit->setHtml(QStringLiteral("<p>First</p><p>Second</p>"));
        editor->OnOk();
        return int(QDialog::Accepted);
    };
    dlg->editButton->click();
    const repItem &item = dlg->settings.at(1).items[RKNumerology].at(2);
    // Saving from the editor turns off the standard text for that row.
    QCOMPARE(item.useStdText.at(0), false);
    const QString stored = item.texts.at(0);
    QCOMPARE(stored.count(QLatin1String("<p")), 2);
    // Each stored paragraph is preceded by the marker "<!-- md --><br>", so both counts are 2.
    QCOMPARE(stored.count(QLatin1String("<!-- md --><br><p")), 2);
    QVERIFY(stored.contains(QLatin1String("First")));

    // A cancelled editor changes nothing.
    onDialog = [](QDialog *dialog) {
        if (auto *editor = qobject_cast<CTextEditor *>(dialog)) {
            editor->textEdit->setPlainText(QStringLiteral("Other"));
            editor->OnCancel();
        }
        return int(QDialog::Rejected);
    };
    dlg->editButton->click();
    QCOMPARE(dlg->settings.at(1).items[RKNumerology].at(2).texts.at(0), stored);

    dlg->OnOk();
    // What the editor stored is what Ok writes to the file.
    QCOMPARE(readLayouts().at(1).items[RKNumerology].at(2).texts.at(0), stored);
}

namespace {
QString keptAfterPaste;
int excessPages = 0;
} // namespace

// A paste that makes a section's text longer than a layout stores is taken
// back at once, with a message naming the layout, the section and the
// excess in pages of the text pasted (5,500 characters a page): a paste
// that many pages shorter is taken, one a page less short is not. Its
// short paragraphs store half again their length, so pages of the stored
// form, or the text's length against the stored bound, say otherwise.
// What the editor keeps is saved.
void TestLayoutManager::textEditRefusesTooLongPaste()
{
    resetTextTables();
    // A short standard text for Life Path, so the editor starts small.
    numerLifePath[0] = QStringLiteral("<p>Heading</p>");
    CLayoutManagerDlg *dlg = open();
    dlg->OnItemSelected(orderTiles().at(0));
    dlg->defaultCheck->click();
    onDialog = [](QDialog *dialog) {
        auto *editor = qobject_cast<CTextEditor *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        // The text before any paste, which a refused paste must leave in place.
        editor->textEdit->setPlainText(QStringLiteral("Kept"));
        // Lines of 220 characters, 25 to a page, some 1.2 million in all.
        const QString line = QStringLiteral("Seven is a seeker. ").repeated(12).left(219);
        // 1,200,679 / 220 is 5,457 whole lines (1,200,540 characters); the last line takes the
        // other 139, so the paste is 1,200,679 characters.
        const int lines = 1200679 / 220;
        const QString pasted
            = (line + QLatin1Char('\n')).repeated(lines) + line.left(1200679 - 220 * lines);
        // Pastes through the real clipboard at the end of the text, as a user's paste would.
        const auto paste = [editor](const QString &text) {
            auto *mime = new QMimeData;
            mime->setText(text);
            QGuiApplication::clipboard()->setMimeData(mime);
            editor->textEdit->moveCursor(QTextCursor::End);
            editor->textEdit->paste();
        };
        paste(pasted);
        // Recorded after the first paste, which must have been refused.
        keptAfterPaste = editor->textEdit->toPlainText();
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("\\AThe text of \"Life Path\" in the layout "
                                                "\"Beta\" would be (\\d+) pages longer than a "
                                                "section text can be\\.\\z"))
                  .match(messages.value(0).text);
        // The page count the message names, or 0 when the message does not match.
        excessPages = match.captured(1).toInt();
        if (excessPages > 1) {
            // 25 lines of 220 is a page of 5,500; dropping one page less than the excess must
            // still be refused, with "1 page".
            paste(pasted.mid(25 * 220 * (excessPages - 1)));
            // Dropping the full excess must be taken.
            paste(pasted.mid(25 * 220 * excessPages));
            // A third paste taken leaves two messages and a long text; undo takes that paste back.
            if (messages.size() == 2 && editor->textEdit->toPlainText().size() > 1000000)
                editor->textEdit->undo();
        }
        editor->OnOk();
        return int(QDialog::Accepted);
    };
    keptAfterPaste.clear();
    excessPages = 0;
    dlg->editButton->click();
    // The first paste was taken back, leaving "Kept" alone.
    QCOMPARE(keptAfterPaste, QStringLiteral("Kept"));
    QVERIFY2(excessPages > 1, qPrintable(messages.value(0).text));
    // Refused a page short of the count, taken at the count.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(1).text,
             QStringLiteral("The text of \"Life Path\" in the layout \"Beta\" would be 1 page "
                            "longer than a section text can be."));
    QVERIFY(
        dlg->settings.at(1).items[RKNumerology].at(0).texts.at(0).contains(QLatin1String("Kept")));
    dlg->OnOk();
    // Ok adds no message: what the editor kept can be stored.
    QCOMPARE(messages.size(), 2);
}

void TestLayoutManager::editTable_data()
{
    // Each row gives a kind, a section type and the table expected; an empty table name means no
    // table.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("table");

    QTest::newRow("life path") << 0 << 1 << "numerLifePath";
    QTest::newRow("minor personality") << 0 << 21 << "numerPersonality";
    QTest::newRow("numerology header") << 0 << 0 << "";
    QTest::newRow("numerology 23") << 0 << 23 << "numerKarmDebts";
    QTest::newRow("numerology 24") << 0 << 24 << "";
    QTest::newRow("numerology bridge detail") << 0 << 34 << "numerBridgeHDPDet";
    QTest::newRow("numerology past the last") << 0 << 36 << "";
    QTest::newRow("negative type") << 0 << -1 << "";
    QTest::newRow("numerology custom") << 0 << 35 << "numerCustomText";
    QTest::newRow("matrix 7") << 1 << 7 << "numer7";
    QTest::newRow("matrix sexual") << 1 << 17 << "numerSexualLife";
    QTest::newRow("love header") << 2 << 0 << "numerDetComp";
    QTest::newRow("love psycho-matrix") << 2 << 4 << "";
    QTest::newRow("love energy") << 2 << 9 << "numerPMEnergyComp";
    QTest::newRow("love final") << 2 << 10 << "numerDetComp";
    QTest::newRow("love past the last") << 2 << 12 << "";
    QTest::newRow("celebrities expression") << 3 << 3 << "numerCelExpr";
    QTest::newRow("pet forecast") << 4 << 2 << "numerPetDForecast";
    QTest::newRow("pet header") << 4 << 0 << "";
    QTest::newRow("kind out of range") << 5 << 1 << "";
}

void TestLayoutManager::editTable()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(QString, table);
    // Maps table names to the tables themselves, so a row can name its table as text.
    const QMap<QString, QString *> tables
        = {{"numerLifePath", numerLifePath},         {"numerPersonality", numerPersonality},
           {"numerCustomText", numerCustomText},     {"numer7", numer7},
           {"numerSexualLife", numerSexualLife},     {"numerDetComp", numerDetComp},
           {"numerPMEnergyComp", numerPMEnergyComp}, {"numerCelExpr", numerCelExpr},
           {"numerPetDForecast", numerPetDForecast}, {"numerKarmDebts", numerKarmDebts},
           {"numerBridgeHDPDet", numerBridgeHDPDet}};
    QString *found = nullptr;
    int size = 0;
    // getMassText is static and fills both outputs for a kind and type.
    CLayoutManagerDlg::getMassText(kind, type, &found, &size);
    // QMap::value with a nullptr default makes an empty table name expect a null result.
    QCOMPARE(found, tables.value(table, nullptr));
    // Custom text and Celebrities tables hold 256 entries; the other tables found hold 128.
    if (table == QLatin1String("numerCustomText") || kind == RKCelebrities)
        QCOMPARE(size, 256);
    else if (found)
        QCOMPARE(size, 128);
}

void TestLayoutManager::dragAndDrop_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QStringList>("titles"); // Beta's Numerology sections afterwards
    // -1 means no tile selected; -2 marks the drop on no surface, where the earlier selection must
    // stay.
    QTest::addColumn<int>("selected"); // index in the order list, -1 none

    const QStringList beta = {"Life Path", "Expression", "Notes"};
    // Tile positions follow the targetPos check in dragAndDrop: with tiles every 24 pixels from y
    // 4, a drop at y 10 goes first and one at y 30 goes second.
    QTest::newRow("template on top")
        << "available" << 1 << "order" << QPoint(50, 10)
        << QStringList {"Life Path Number", "Life Path", "Expression", "Notes"} << 0;
    QTest::newRow("template between")
        << "available" << 0 << "order" << QPoint(50, 30)
        << QStringList {"Life Path", "Numerology Chart for", "Expression", "Notes"} << 1;
    // Template 33 is the last of 34, Custom Text.
    QTest::newRow("template below the last") << "available" << 33 << "order" << QPoint(50, 400)
                                             << (beta + QStringList {"Custom Text"}) << 3;
    QTest::newRow("template on the top edge")
        << "available" << 2 << "order" << QPoint(50, 0)
        << QStringList {"Birthday Number", "Life Path", "Expression", "Notes"} << 0;
    QTest::newRow("reorder down") << "order" << 0 << "order" << QPoint(50, 40)
                                  << QStringList {"Expression", "Life Path", "Notes"} << 1;
    QTest::newRow("reorder to the end") << "order" << 0 << "order" << QPoint(50, 300)
                                        << QStringList {"Expression", "Notes", "Life Path"} << 2;
    // Dropping a tile on its own place keeps the order and selects it.
    QTest::newRow("onto its own place") << "order" << 1 << "order" << QPoint(50, 30) << beta << 1;
    // Dropping a section on the templates removes it from the layout.
    QTest::newRow("out of the layout") << "order" << 1 << "available" << QPoint(50, 30)
                                       << QStringList {"Life Path", "Notes"} << -1;
    // A template dropped on the templates changes nothing.
    QTest::newRow("template on templates")
        << "available" << 3 << "available" << QPoint(50, 30) << beta << -1;
    // An empty target gives a null surface, so dragTile reports the drop refused.
    QTest::newRow("dropped nowhere") << "order" << 0 << "" << QPoint() << beta << -2;
}

void TestLayoutManager::dragAndDrop()
{
    QFETCH(QString, from);
    QFETCH(int, tile);
    QFETCH(QString, to);
    QFETCH(QPoint, pos);
    QFETCH(QStringList, titles);
    QFETCH(int, selected);

    CLayoutManagerDlg *dlg = open();
    CWCLContainerWidget *order = dlg->lists.at(0)->containerWidget;
    CWCLContainerWidget *available = dlg->lists.at(1)->containerWidget;
    // Maps a row's surface name to the widget, or nullptr for any other text.
    const auto surface = [&](const QString &name) {
        return name == QLatin1String("order")    ? order
            : name == QLatin1String("available") ? available
                                                 : nullptr;
    };
    CWCLContainerWidget *source = surface(from);
    CWCLItem *dragged = source->items().at(tile);
    // Something else is selected before the drag.
    dlg->OnItemSelected(order->items().at(2));
    // Plays the whole drag: taking the tile, the drop and finishing it.
    dragTile(source, dragged, surface(to), pos);

    // ::titles calls the file's function, as the local QStringList named titles hides it.
    QCOMPARE(::titles(dlg->settings.at(1).items[RKNumerology]), titles);
    QStringList shown;
    for (CWCLItem *item : order->items())
        shown << item->title;
    QCOMPARE(shown, titles);
    // Templates are copied, never moved, so the right surface keeps all 34.
    QCOMPARE(available->items().size(), 34);
    // No empty slot is left where the dragged tile was taken out.
    QCOMPARE(order->itemList.count(nullptr), 0);
    if (selected == -2) {
        QVERIFY(order->items().at(2)->selected); // untouched
        // A refused drop puts the tile back and leaves the earlier selection.
        QVERIFY(dragged->isVisibleTo(order));
    } else if (selected < 0) {
        QVERIFY(!dlg->currentItem);
        QVERIFY(!dlg->nameButton->isEnabled());
    } else {
        // The dropped section becomes the selected tile, placed at its target, and no longer
        // copies on drag.
        QCOMPARE(dlg->currentItem.data(), order->items().at(selected));
        QVERIFY(dlg->currentItem->selected);
        QCOMPARE(dlg->currentItem->pos(), dlg->currentItem->targetPos);
        QVERIFY(!dlg->currentItem->copyOnDrag);
        QVERIFY(dlg->defaultCheck->isEnabled());
    }
    // Tiles are laid out 24 pixels apart: tile i at (6, 24 * i + 4).
    for (int i = 0; i < order->itemList.size(); ++i)
        QCOMPARE(order->itemList.at(i)->targetPos, QPoint(6, 24 * i + 4));
}

void TestLayoutManager::entriesPaddedOnWriteBack()
{
    QList<reportSetting> settings = standardSettings();
    // A section with short lists, as a file written elsewhere might hold.
    repItem shortItem = section(RKNumerology, 1, QStringLiteral("Short"));
    shortItem.texts = QStringList {QStringLiteral("one"), QStringLiteral("two")};
    shortItem.images = {QImage()};
    // Three useStdText flags for two texts and one image, so each list has its own length.
    shortItem.useStdText = {false, false, false};
    settings[2].items[RKNumerology] = {shortItem};
    writeLayouts(settings);
    // Without the manager the file keeps its two texts.
    QCOMPARE(readLayouts().at(2).items[RKNumerology].first().texts.size(), 2);

    CLayoutManagerDlg *dlg = open(QStringLiteral("Gamma"));
    const repItem &item = dlg->settings.at(2).items[RKNumerology].first();
    // Opening pads every list to 256 entries, keeping what was there.
    QCOMPARE(item.texts.size(), 256);
    QCOMPARE(item.images.size(), 256);
    QCOMPARE(item.useStdText.size(), 256);
    QCOMPARE(item.texts.at(1), QStringLiteral("two"));
    QCOMPARE(item.useStdText.at(2), false);
    // Entries added by padding use the standard text.
    QCOMPARE(item.useStdText.at(3), true);
    dlg->OnOk();
    const repItem stored = readLayouts().at(2).items[RKNumerology].first();
    // Ok writes the padded lists to the file.
    QCOMPARE(stored.texts.size(), 256);
    // The section's name is written back as the name of its type, whatever it held before.
    QCOMPARE(stored.name, getItemName(RKNumerology, 1));
}

// Creates the application object the widgets need and runs the slots; the .moc include supplies
// the meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestLayoutManager)
#include "tst_layoutmanager.moc"
