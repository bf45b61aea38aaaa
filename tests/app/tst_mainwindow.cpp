#include "app/layoutreader.h"
#include "app/myqwebengineview.h"
#include "app/settingsfile.h"
#include "app/startup.h"
#include "app/updatecheck.h"
#include "app/zqnum.h"
#include "base/apppaths.h"
#include "engine/chartnumerology.h"
#include "engine/compnumerology.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "engine/texttables.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialcache.h"
#include "layouts/defaultlayout.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutfolder.h"
#include "layouts/settledlayout.h"
#include "panels/infoexprplanwidget.h"
#include "panels/infomatrwidget.h"
#include "panels/infonamewidget.h"
#include "panels/infotodaywidget.h"
#include "reportmanager/layoutdialogs.h"
#include "reportmanager/layoutmanagerdlg.h"
#include "standintrial.h"
#include "style/appstyle.h"
#include "style/settingsdlg.h"
#include "testenvironment.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

int agreementCalls = 0;
bool agreementAnswer = false;

bool fakeAgreement()
{
    ++agreementCalls;
    return agreementAnswer;
}

bool neverAsk(const QString &, const QString &)
{
    return false;
}

int rejectDialog(QDialog *)
{
    return QDialog::Rejected;
}

// The settings dialog with every life-path box cleared, master numbers 11 to
// 99 and dates day first; acceptDialogs decides how it is left.
bool acceptDialogs = false;
int editSettingsDialog(QDialog *dialog)
{
    auto *settings = qobject_cast<CSettingsDlg *>(dialog);
    if (!settings)
        return QDialog::Rejected;
    settings->ui->checkBoxLP1->setChecked(false);
    settings->ui->checkBoxLP2->setChecked(false);
    settings->ui->checkBoxLP3->setChecked(false);
    settings->ui->checkBoxNameEMM->setChecked(true);
    settings->ui->checkBoxDateFormat->setChecked(true);
    return acceptDialogs ? QDialog::Accepted : QDialog::Rejected;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList boxes;

// While it lives, the boxes the window would show are recorded in boxes as
// "title|text".
struct RecordBoxes
{
    RecordBoxes() { boxes.clear(); }
    ~RecordBoxes() { CNumerology::s_criticalMessage = before; }
    const CNumerology::CriticalMessage before = std::exchange(
        CNumerology::s_criticalMessage,
        [](QWidget *, const QString &title, const QString &text) { boxes << title + '|' + text; });
};

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Layouts of these names written to the user folder, each of its own
// content: its first Numerology section in its own style, titled after it,
// and with text, when given, as its first row's text.
QList<reportSetting> writtenLayouts(const QStringList &names, const QString &text = QString())
{
    QList<reportSetting> layouts;
    for (const QString &name : names) {
        reportSetting setting;
        initialDefSetting(&setting);
        setting.name = name;
        repItem &first = setting.items[RKNumerology][0];
        first.defaultStyle = false;
        first.title = name + QStringLiteral(" opening");
        if (!text.isNull()) {
            first.texts[1] = text;
            first.useStdText[1] = false;
        }
        layouts.append(setting);
    }
    QStringList loaded;
    if (!saveReportSettings(&layouts, getUserFolder(), &loaded))
        layouts.clear();
    return layouts;
}

// A window whose update check goes nowhere.
std::unique_ptr<CZQNum> makeWindow()
{
    auto window = std::make_unique<CZQNum>();
    // The layouts folder is read on a worker: the tests choose from its list.
    if (!QTest::qWaitFor([&] { return window->layoutFolderReady(); }, 60000))
        qWarning("The layouts folder was not read in a minute.");
    window->m_UpdateCheck->setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
    // The tests finish the start-up themselves; left running, its timer
    // would fire in whatever event loop a test waits in.
    window->m_StartTimer->stop();
    return window;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startupAgreement_data();
    void startupAgreement();
    void newLayoutFileReadOnce();
    void templateCopy();
    void webEngineProblem_data();
    void webEngineProblem();

    void pageGeometry_data();
    void pageGeometry();

    void constructorBuildsWindow();
    void layoutChoiceListsLayouts();
    void refusedLayoutKeepsChoice();
    void layoutReadAgainBeforeUse_data();
    void layoutReadAgainBeforeUse();
    void layoutChosenBeforePerson();
    void preparedFormLost_data();
    void preparedFormLost();
    void secondChoiceWaits_data();
    void secondChoiceWaits();
    void managerOkKeepsItsList_data();
    void managerOkKeepsItsList();
    void layoutsHeldWhileUsed_data();
    void layoutsHeldWhileUsed();
    void ownLayoutsListedFirst_data();
    void ownLayoutsListedFirst();
    void layoutArrivesWhileRunning_data();
    void layoutArrivesWhileRunning();
    void pageSwitching_data();
    void pageSwitching();
    void pageSwitchIgnoredWhilePanelOpen();
    void schemeSwitchRestyles();
    void resizePlacesWindow();
    void nameButtonBlinks_data();
    void nameButtonBlinks();
    void calculatorSettings_data();
    void calculatorSettings();
    void settingsWrittenOnlyAfterStartup();
};

void TestMainWindow::initTestCase()
{
    // The layouts here are the tests' own; whether a shared file may be used
    // is tried in the trial's tests, and a real trial beside a busy suite
    // may pass its ten seconds. Likewise the watch of their readings, which
    // the watch's own tests try.
    FileTrial::defaultOptions().runTrials = false;
    for (double &limit : FileTrial::defaultOptions().limits)
        limit = 600;
    Startup::askAgreement = fakeAgreement;
    CUpdateCheck::setAskFunction(neverAsk);
    CZQNum::execDialog = rejectDialog;
    CNumerology::s_criticalMessage = [](QWidget *, const QString &, const QString &) {
    };
}

void TestMainWindow::init()
{
    QDir(getDataLocation()).removeRecursively();
    QDir(getUserFolder()).removeRecursively();
    agreementCalls = 0;
}

// A layout file new to the folder is read once as the window lists it: its
// digest and its listing come from the same read.
void TestMainWindow::newLayoutFileReadOnce()
{
    QTemporaryDir folder;
    reportSetting setting;
    initialDefSetting(&setting);
    for (int i = 0; i < 2; ++i)
        setting.items[RKNumerology][i].texts[1]
            = QStringLiteral("A long reading. ").repeated(99000);
    QSaveFile file(folder.filePath(QStringLiteral("Large.zqnr")));
    QVERIFY(file.open(QIODevice::WriteOnly) && writeReportSetting(&file, setting) && file.commit());
    const qint64 size = QFileInfo(file.fileName()).size();
    LayoutReader reader;
    QSignalSpy done(&reader, &LayoutReader::folderRead);
    const qint64 before = TestEnvironment::bytesRead();
    reader.readFolder(folder.path());
    QVERIFY(done.wait(TestEnvironment::WaitMs));
    const qint64 read = TestEnvironment::bytesRead() - before;
    QVERIFY2(size > 1000000 && read >= size && read < size * 3 / 2,
             qPrintable(QString::number(read)));
}

void TestMainWindow::startupAgreement_data()
{
    QTest::addColumn<bool>("settingsExist");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("continues");

    QTest::newRow("first start, accepted") << false << true << 1 << true;
    QTest::newRow("first start, rejected") << false << false << 1 << false;
    QTest::newRow("after a normal close") << true << false << 0 << true;
}

void TestMainWindow::startupAgreement()
{
    QFETCH(bool, settingsExist);
    QFETCH(bool, accept);
    QFETCH(int, asked);
    QFETCH(bool, continues);

    if (settingsExist) { // only the file's existence counts, never its content
        QDir().mkpath(getDataLocation());
        writeFile(settingsFilePath(), "x");
    }
    agreementAnswer = accept;
    QCOMPARE(Startup::agreementNeeded(settingsFilePath()), !settingsExist);
    QCOMPARE(Startup::prepare(), continues);
    QCOMPARE(agreementCalls, asked);
    // A declined agreement leaves no folder behind.
    QCOMPARE(QDir(getUserFolder()).exists(), continues);
    QCOMPARE(QDir(getDataLocation()).exists(), settingsExist);
}

void TestMainWindow::templateCopy()
{
    QTemporaryDir source;
    QVERIFY(source.isValid());
    const QString user = getUserFolder();
    QVERIFY(QDir().mkpath(user));
    writeFile(source.filePath(QStringLiteral("a.lnr")), "shipped a");
    writeFile(source.filePath(QStringLiteral("b.lnr")), "shipped b");
    writeFile(source.filePath(QStringLiteral("c.lnr")), "shipped c");
    writeFile(source.filePath(QStringLiteral("notes.txt")), "not a template");
    writeFile(user + QStringLiteral("/a.lnr"), "edited by the user");
    writeFile(user + QStringLiteral("/C.lnr"), "other case");

    const QStringList copied = Startup::copyMissingTemplates(source.path(), user);
    // Names compare case-sensitively, so C.lnr does not stand for c.lnr.
    QCOMPARE(copied, (QStringList {QStringLiteral("b.lnr"), QStringLiteral("c.lnr")}));
    QCOMPARE(readFile(user + QStringLiteral("/a.lnr")), QByteArray("edited by the user"));
    QCOMPARE(readFile(user + QStringLiteral("/b.lnr")), QByteArray("shipped b"));
    QVERIFY(!QFile::exists(user + QStringLiteral("/notes.txt")));

    // A deleted template comes back at the next start; the others stay.
    QVERIFY(QFile::remove(user + QStringLiteral("/b.lnr")));
    QCOMPARE(Startup::copyMissingTemplates(source.path(), user),
             QStringList {QStringLiteral("b.lnr")});
    QCOMPARE(readFile(user + QStringLiteral("/a.lnr")), QByteArray("edited by the user"));

    // A missing source folder copies nothing.
    QVERIFY(Startup::copyMissingTemplates(source.filePath(QStringLiteral("none")), user).isEmpty());
}

void TestMainWindow::webEngineProblem_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("missing"); // in the reason; empty: no reason
    QTest::newRow("installed") << QByteArray() << QString();
    QTest::newRow("no helper program")
        << QByteArray("QTWEBENGINEPROCESS_PATH") << QStringLiteral("QtWebEngineProcess");
    QTest::newRow("no resources") << QByteArray("QTWEBENGINE_RESOURCES_PATH")
                                  << QStringLiteral("qtwebengine_resources.pak");
}

// A web engine that would end the program at its start is named in a box.
void TestMainWindow::webEngineProblem()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, missing);
    if (!variable.isEmpty())
        qputenv(variable.constData(), "/nonexistent/webengine");
    const QString reason = Startup::webEngineProblem();
    if (!variable.isEmpty())
        qunsetenv(variable.constData());
    QCOMPARE(reason.isEmpty(), missing.isEmpty());
    QVERIFY2(reason.contains(missing), qPrintable(reason));
}

void TestMainWindow::pageGeometry_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("numerology 1100x700")
        << 0 << 1100 << 700 << QRect(QPoint(216, 10), QPoint(900, 444));
    QTest::newRow("forecast shares it")
        << 7 << 1100 << 700 << QRect(QPoint(216, 10), QPoint(900, 444));
    QTest::newRow("psycho matrix") << 1 << 1100 << 700 << QRect(QPoint(216, 10), QPoint(900, 395));
    QTest::newRow("celebrities") << 3 << 1100 << 700 << QRect(QPoint(216, 10), QPoint(900, 689));
    QTest::newRow("pet") << 4 << 1100 << 700 << QRect(QPoint(216, 10), QPoint(900, 599));
    QTest::newRow("chart spans the left")
        << 5 << 1100 << 700 << QRect(QPoint(10, 10), QPoint(900, 639));
    QTest::newRow("name advisor starts lower")
        << 6 << 1100 << 700 << QRect(QPoint(216, 280), QPoint(900, 694));
    QTest::newRow("wide window centres 1024") << 0 << 1600 << 900 << QRect(296, 10, 1024, 635);
    QTest::newRow("width 1439 still grows") << 8 << 1439 << 700 << QRect(216, 10, 1024, 680);
    QTest::newRow("minimum size") << 0 << 1015 << 570 << QRect(216, 10, 600, 305);
}

void TestMainWindow::pageGeometry()
{
    QFETCH(int, page);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QRect, expected);
    QCOMPARE(MainWindowLayout::pageRect(page, w, h), expected);
    if (page == 0 && w == 1100)
        QCOMPARE(MainWindowLayout::centreX(w), 258);
    if (w == 1600)
        QCOMPARE(MainWindowLayout::centreX(w), 508);
}

void TestMainWindow::constructorBuildsWindow()
{
    auto window = makeWindow();

    // Engines: person, pet, partner, name advisor and celebrity readings, two
    // psycho-matrices, the compatibility and the chart object.
    QCOMPARE(window->findChildren<CNumerology *>(QString(), Qt::FindDirectChildrenOnly).size(), 5);
    QCOMPARE(
        window->findChildren<CNumerologyPMatrix *>(QString(), Qt::FindDirectChildrenOnly).size(),
        2);
    QCOMPARE(window->findChildren<CCompNumerology *>(QString(), Qt::FindDirectChildrenOnly).size(),
             1);
    QCOMPARE(window->findChildren<CChartNumerology *>(QString(), Qt::FindDirectChildrenOnly).size(),
             1);
    const QString doc = getImagesPath() + QStringLiteral("doc/");
    QCOMPARE(window->m_Person->resFolder, doc);
    QCOMPARE(window->m_Partner->resFolder, doc);
    QCOMPARE(window->m_Comp->resFolder, doc);
    QCOMPARE(window->m_Analyzer->resFolder, doc);
    QCOMPARE(window->m_Celebrity->resFolder, getImagesPath() + QStringLiteral("doc2/"));
    QVERIFY(window->m_Pet->resFolder.isEmpty());
    // The texts are the process's: the next window's load does not add the
    // database to them a second time.
    const QString lifePath = numerLifePath[1];
    QVERIFY(!lifePath.isEmpty());
    window->loadDB();
    QCOMPARE(numerLifePath[1], lifePath);

    // The tool column: nine buttons 80 pixels apart in column order.
    const QStringList captions {QStringLiteral("Numerology"),
                                QStringLiteral("Psycho Matrix"),
                                QStringLiteral("Forecast"),
                                QStringLiteral("Love\r\nCompatibility"),
                                QStringLiteral("Celebrities"),
                                QStringLiteral("Pet"),
                                QStringLiteral("Graphic\r\nChart"),
                                QStringLiteral("Name\r\nAdvisor"),
                                QStringLiteral("Guide")};
    const int pageOfSlot[] = {0, 1, 7, 2, 3, 4, 5, 6, 8};
    for (int slot = 0; slot < 9; ++slot) {
        QPushButton *button = window->m_PageButtons[size_t(pageOfSlot[slot])];
        QVERIFY(button);
        QCOMPARE(button->text(), captions.at(slot));
        QCOMPARE(button->geometry(), QRect(0, 80 * slot, 165, 80));
        QVERIFY(!button->icon().isNull());
    }
    QCOMPARE(window->m_RecentButtons.size(), 8);
    const QList<QWebEngineView *> views = window->m_PageArea->findChildren<QWebEngineView *>();
    QCOMPARE(views.size(), 7);
    // Every view, the analyzer's too, shows documents without their scripts.
    for (QWebEngineView *view : views) {
        QVERIFY(!view->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
        QVERIFY(
            !view->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    }

    // The menu: the schemes in the engine's order, then the commands.
    QMenu *menu = window->m_Menu;
    QCOMPARE(menu->title(), QStringLiteral("Numerology"));
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries,
             (QStringList {QStringLiteral("Style"), QStringLiteral("Calculator Settings"),
                           QStringLiteral("-"), QStringLiteral("About"), QStringLiteral("Help"),
                           QStringLiteral("Support"), QStringLiteral("-"),
                           QStringLiteral("Save All Reports to PDF"), QStringLiteral("Print"),
                           QStringLiteral("Save Report")}));
    QStringList schemes;
    for (QAction *action : window->m_StyleMenu->actions())
        schemes << action->text();
    QCOMPARE(schemes, window->m_Style->schemeNames);
    QCOMPARE(schemes.size(), 7);
    QCOMPARE(window->m_PrintAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    // Start-up state: the splash covers the window, nothing is finished yet.
    QVERIFY(window->m_Splash);
    QVERIFY(!window->m_StartupFinished);
    QCOMPARE(window->m_CurrentPage, 0);
    QCOMPARE(window->m_NameButton->text(), QStringLiteral("ENTER YOUR NAME"));
    QCOMPARE(window->minimumSize(), QSize(1015, 570));
    QCOMPARE(window->m_BirthDate->displayFormat(), QStringLiteral("MM/dd/yyyy"));
    QCOMPARE(window->m_LifeCycles->m_RowLimit, 4);
    QVERIFY(window->m_PersonNamePanel->m_Editable);
    QVERIFY(window->m_MainFeatures->m_HoverEnabled);
    QVERIFY(window->m_MatrixPanel->m_HoverEnabled);
}

void TestMainWindow::layoutChoiceListsLayouts()
{
    QVERIFY(!writtenLayouts({"Zeta", "alpha", "Mine"}).isEmpty());
    // Shared files the reader refuses: listed nowhere, told once at start-up.
    writeFile(getUserFolder() + QStringLiteral("/Shared.zqnr"), "not a layout");
    writeFile(getUserFolder() + QStringLiteral("/Empty.zqnr"), QByteArray());
    const RecordBoxes recorded;

    auto window = makeWindow();
    window->OnFinishedSU();
    window->OnFinishedSU();
    QCOMPARE(boxes,
             QStringList {"Warning|These report layouts in your folder cannot be read. The Report "
                          "Manager lists them with the reason, for you to rename or delete them; "
                          "they are not used:\n"
                          "\"Empty.zqnr\": it is not a layout file.\n"
                          "\"Shared.zqnr\": it is not a layout file."});
    // Told once for what the files hold, not at every start.
    window.reset();
    window = makeWindow();
    window->OnFinishedSU();
    QCOMPARE(boxes.size(), 1);
    const QStringList items = itemTexts(window->m_NumerologistCombo);
    QCOMPARE(items.first(), QStringLiteral("Default"));
    QCOMPARE(items.size(), 4);
    for (int i = 0; i < window->m_Layouts.size(); ++i)
        QCOMPARE(items.at(i + 1), window->m_Layouts.at(i).name);

    // The manager left without saving keeps the choice.
    window->m_NumerologistCombo->setCurrentIndex(2);
    const QString chosen = window->m_NumerologistCombo->currentText();
    window->OnReportManager();
    QCOMPARE(window->m_NumerologistCombo->currentText(), chosen);
    QCOMPARE(window->m_NumerologistCombo->count(), 4);

    // A layout copied in meanwhile is listed as the list opens.
    QVERIFY(!writtenLayouts({"Arrived"}).isEmpty());
    window->m_NumerologistCombo->showPopup();
    window->m_NumerologistCombo->hidePopup();
    QTRY_VERIFY(window->layoutFolderReady());
    QCOMPARE(window->m_NumerologistCombo->itemText(2), QStringLiteral("Arrived"));
    QCOMPARE(window->m_NumerologistCombo->currentText(), chosen);
}

// A layout the trial refuses is named once, in a box, when the main window
// would first build readings with it; the layout chosen before stays, and
// the readings are built with it.
void TestMainWindow::refusedLayoutKeepsChoice()
{
    QVERIFY(!writtenLayouts({"Heavy", "Light"}).isEmpty());
    const StandInTrial standIn(
        QStringLiteral("case \"$2\" in *Heavy*) echo 'step printing the readings to PDF'; "
                       "echo 'refused It prints too slowly.';; *) echo 'accepted 0 0';; esac"));
    const RecordBoxes recorded;

    auto window = makeWindow();
    window->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    window->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    window->m_NumerologistCombo->setCurrentIndex(window->m_NumerologistCombo->findText("Light"));
    window->OnCalcNum();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    QCOMPARE(window->m_NumerologistCombo->currentText(), QStringLiteral("Light"));
    window->m_NumerologistCombo->setCurrentIndex(window->m_NumerologistCombo->findText("Heavy"));
    QCOMPARE(boxes,
             QStringList {"Warning|\"Heavy.zqnr\": printing the readings to PDF: "
                          "It prints too slowly."});
    QCOMPARE(window->m_NumerologistCombo->currentText(), QStringLiteral("Light"));
    QVERIFY(window->m_Person->reportHtml.contains(QStringLiteral("Light opening")));
}

// The readings are built from the bytes that were tried: a layout file
// replaced after the window read it is read and tried again before use.
void TestMainWindow::layoutReadAgainBeforeUse_data()
{
    QTest::addColumn<QString>("first"); // the title of its first section
    QTest::addColumn<QString>("then"); // the same, in the file put in its place
    QTest::addColumn<bool>("used");

    QTest::newRow("replaced by one the trial refuses") << "Light"
                                                       << "Heavy at last" << false;
    QTest::newRow("replaced by one the trial accepts") << "Heavy"
                                                       << "Light at last" << true;
}

void TestMainWindow::layoutReadAgainBeforeUse()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(bool, used);
    QList<reportSetting> layouts {reportSetting()};
    initialDefSetting(&layouts[0]);
    layouts[0].name = QStringLiteral("Shared");
    layouts[0].items[RKNumerology][0].title = first;
    QStringList loaded;
    QVERIFY(saveReportSettings(&layouts, getUserFolder(), &loaded));
    const QString runs = TestEnvironment::homePath() + QStringLiteral("/runs.txt");
    QFile::remove(runs);
    // The verdict goes by the text the child was given.
    const StandInTrial standIn(
        QStringLiteral("echo run >> '%1'; if tr -d '\\000' < \"$2\" | grep -q Heavy; then "
                       "echo 'refused It prints too slowly.'; else echo 'accepted 0 0'; fi")
            .arg(runs));
    const RecordBoxes recorded;

    auto window = makeWindow();
    window->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    window->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    window->m_NumerologistCombo->setCurrentIndex(1);
    QCOMPARE(window->m_NumerologistCombo->currentIndex(), used ? 0 : 1);
    layouts[0].items[RKNumerology][0].title = then;
    QVERIFY(saveReportSettings(&layouts, getUserFolder(), &loaded));
    QFile file(QDir(getUserFolder()).filePath(QStringLiteral("Shared.zqnr")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                             QFileDevice::FileModificationTime));
    file.close();
    window->m_NumerologistCombo->setCurrentIndex(1);
    window->OnCalcNum();

    QCOMPARE(window->m_NumerologistCombo->currentIndex(), used ? 1 : 0);
    QCOMPARE(window->m_Layouts.at(0).items[RKNumerology].at(0).title, then);
    QCOMPARE(readFile(runs), QByteArray("run\nrun\n"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith("Warning|"), qPrintable(boxes.first()));
}

// A layout chosen while nobody is entered is the one the person's first
// readings are built with, tried then. Typing the person tries nothing: the
// check's window would take the keys typed, and a space would cancel it.
void TestMainWindow::layoutChosenBeforePerson()
{
    QVERIFY(!writtenLayouts({"Colleague", "Other"}).isEmpty());
    const QString runs = TestEnvironment::homePath() + QStringLiteral("/runs.txt");
    QFile::remove(runs);
    const StandInTrial standIn(QStringLiteral("echo run >> '%1'; echo 'accepted 0 0'").arg(runs));
    const RecordBoxes recorded;

    auto window = makeWindow();
    window->OnFinishedSU();
    window->m_NumerologistCombo->setCurrentIndex(
        window->m_NumerologistCombo->findText(QStringLiteral("Colleague")));
    window->OnNameSel();
    QTest::keyClicks(window->m_FullName, QStringLiteral("Oliver James Whitfield"));
    QTest::keyClicks(window->m_PartnerFullName, QStringLiteral("Ann Whitfield"));
    QCOMPARE(readFile(runs), QByteArray());
    window->OnNameSel();

    QCOMPARE(readFile(runs), QByteArray("run\n"));
    QCOMPARE(window->m_NumerologistCombo->currentText(), QStringLiteral("Colleague"));
    QCOMPARE(window->m_ReadingsLayout, 1);
    QVERIFY(window->m_Person->reportHtml.contains(QStringLiteral("Colleague opening")));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
}

// A colleague's photo layout taken by the check stays taken, and is used
// with its photos, its prepared form made again wherever it was lost, under
// whatever became of the picture key; nothing written through a link.
void TestMainWindow::preparedFormLost_data()
{
    QTest::addColumn<QString>("loss");
    for (const char *loss :
         {"kept", "settled/ deleted", "key deleted", "key replaced", "key a link", "key a folder"})
        QTest::newRow(loss) << QString::fromLatin1(loss);
}

void TestMainWindow::preparedFormLost()
{
    QFETCH(QString, loss);
    QVERIFY(
        !writtenLayouts({"Colleague"},
                        QStringLiteral("<p><img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhE"
                                       "UgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGA"
                                       "WjR9awAAAABJRU5ErkJggg==\" width=\"320\"></p>")
                            .repeated(3))
             .isEmpty());
    const StandInTrial standIn(QStringLiteral("echo 'accepted 0 0'"));
    const RecordBoxes recorded;
    // The photos of the texts the readings are built from, made to show.
    const auto photosUsed = [] {
        auto window = makeWindow();
        const reportSetting &used = window->m_Layouts.at(0);
        return window->settleLayout(1) && used.shown
            ? int(used.items[RKNumerology][0].texts[1].count(QLatin1String("data:image/")))
            : -1;
    };
    QCOMPARE(photosUsed(), 3);
    const QString key = getDataLocation() + QStringLiteral("picturekey");
    const QString other = TestEnvironment::homePath() + QStringLiteral("/.profile");
    writeFile(other, QByteArray(32, 'o'));
    const QFile::Permissions otherMode = QFile::permissions(other);
    if (loss != QLatin1String("kept"))
        QVERIFY(QDir(SettledLayout::folder()).removeRecursively());
    if (loss.startsWith(QLatin1String("key")))
        QVERIFY(QFile::remove(key));
    if (loss.endsWith(QLatin1String("replaced")))
        QVERIFY(QFile::copy(other, key));
    if (loss.endsWith(QLatin1String("link")))
        QVERIFY(QFile::link(other, key));
    if (loss.endsWith(QLatin1String("folder")))
        QVERIFY(QDir().mkpath(key));
    QCOMPARE(photosUsed(), 3);
    QCOMPARE(FileTrial::standing(FileTrial::readShared(
                 getUserFolder() + QStringLiteral("/Colleague.zqnr"), FileTrial::Kind::Layout)),
             FileTrial::Standing::Accepted);
    QCOMPARE(readFile(other), QByteArray(32, 'o'));
    QCOMPARE(QFile::permissions(other), otherMode);
    // A key that is no file of its own is said so, once.
    QCOMPARE(boxes.filter(QStringLiteral("\", could not be read: it is a ")).size(),
             loss.contains(QLatin1String(" a ")) ? 1 : 0);
}

// A layout chosen while another is checked, before a waiting window shows,
// is checked once that check has ended, never inside it, and used.
void TestMainWindow::secondChoiceWaits_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::newRow("second choice after the first") << -1;
    QTest::newRow("second choice within 400 ms") << 100;
}

void TestMainWindow::secondChoiceWaits()
{
    QFETCH(int, afterMs);
    QVERIFY(!writtenLayouts({"First", "Second"}).isEmpty());
    const QString runs = TestEnvironment::homePath() + QStringLiteral("/runs.txt");
    QFile::remove(runs);
    const StandInTrial standIn(
        QStringLiteral("echo start >> '%1'; sleep 0.5; echo end >> '%1'; echo 'accepted 0 0'")
            .arg(runs));
    const RecordBoxes recorded;

    auto window = makeWindow();
    window->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    QComboBox *combo = window->m_NumerologistCombo;
    const int second = combo->findText(QStringLiteral("Second"));
    if (afterMs >= 0)
        QTimer::singleShot(afterMs, combo, [combo, second] { combo->setCurrentIndex(second); });
    combo->setCurrentIndex(combo->findText(QStringLiteral("First")));
    combo->setCurrentIndex(second);
    QCOMPARE(readFile(runs), QByteArray("start\nend\nstart\nend\n"));
    QCOMPARE(window->m_LayoutInUse, QStringLiteral("Second"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
}

void TestMainWindow::managerOkKeepsItsList_data()
{
    QTest::addColumn<bool>("folderOpened");
    QTest::newRow("Ok") << false;
    QTest::newRow("Ok after Folder, a file added meanwhile") << true;
}

void TestMainWindow::managerOkKeepsItsList()
{
    QFETCH(bool, folderOpened);
    // A text naming a picture of the user's folder, kept by every layout
    // and shown by the user's own only.
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(Qt::red);
    const QString picture = getUserFolder() + QStringLiteral("/dot.png");
    static QString pictureText;
    pictureText = QStringLiteral("<p>Before <img src=\"%1\" /> after</p>").arg(picture);
    QVERIFY(!writtenLayouts({"b layout", "a"}, pictureText).isEmpty()
            && !writtenLayouts({"B", "a.b"}).isEmpty() && dot.save(picture));
    const auto text = [](const reportSetting &setting) {
        return setting.items[RKNumerology][0].texts[1];
    };
    auto window = makeWindow();
    for (int i = 0; i < window->m_Layouts.size(); ++i) {
        window->settleLayout(i + 1);
        QVERIFY(!text(window->m_Layouts.at(i)).contains(QLatin1String("<img")));
    }

    // The manager adds a layout and stores everything with Ok; with "Folder"
    // used first, the user copies in a layout of their own meanwhile.
    static bool useFolder;
    useFolder = folderOpened;
    const auto before = LayoutDialogs::setOpenUrlHandler([](const QUrl &url) {
        reportSetting shared;
        initialDefSetting(&shared);
        shared.name = QStringLiteral("Copied in");
        QList<reportSetting> one {shared};
        QStringList none;
        return saveReportSettings(&one, url.toLocalFile(), &none);
    });
    CZQNum::execDialog = [](QDialog *dialog) {
        auto *manager = static_cast<CLayoutManagerDlgWin *>(dialog)->content;
        reportSetting added;
        initialDefSetting(&added);
        added.name = QStringLiteral("Added");
        // Bytes of its own: the user's own goes by them.
        added.items[RKNumerology][0].title = QStringLiteral("Made here");
        added.items[RKNumerology][0].texts[1] = pictureText;
        added.items[RKNumerology][0].useStdText[1] = false;
        manager->settings.append(added);
        if (useFolder)
            manager->OnFolderSetting();
        manager->OnOk();
        return int(QDialog::Accepted);
    };
    window->OnReportManager();
    CZQNum::execDialog = rejectDialog;
    LayoutDialogs::setOpenUrlHandler(before);
    QTRY_VERIFY(window->layoutFolderReady());

    QList<reportSetting> onDisk;
    loadReportSettings(&onDisk, getUserFolder());
    QStringList names;
    QStringList expected;
    for (const reportSetting &setting : qAsConst(window->m_Layouts))
        names << setting.name;
    for (const reportSetting &setting : qAsConst(onDisk))
        expected << setting.name;
    // The one made there is the user's own, listed first as a read lists it.
    expected.move(expected.indexOf(QStringLiteral("Added")), 0);
    QCOMPARE(names, expected);
    QCOMPARE(expected.contains(QStringLiteral("Copied in")), folderOpened);
    QCOMPARE(window->m_NumerologistCombo->count(), expected.size() + 1);
    // Each layout with the file it stands in, as the manager wrote it: the
    // one made there is the user's own.
    QCOMPARE(window->m_LayoutFiles.size(), window->m_Layouts.size());
    for (int i = 0; i < window->m_Layouts.size(); ++i) {
        const FileTrial::SharedFile &file = window->m_LayoutFiles.at(i);
        QCOMPARE(QFileInfo(file.path).fileName(), names.at(i) + QStringLiteral(".zqnr"));
        QCOMPARE(file.digest,
                 FileTrial::contentDigest(FileTrial::Kind::Layout, readFile(file.path)));
        if (names.at(i) == QStringLiteral("Added"))
            QCOMPARE(FileTrial::standing(file), FileTrial::Standing::Own);
        // Every file keeps its texts; the readings show the user's folder in
        // the user's own layouts only.
        window->settleLayout(i + 1);
        QCOMPARE(text(window->m_Layouts.at(i)).contains(QLatin1String("<img")),
                 names.at(i) == QStringLiteral("Added"));
    }
    const QStringList withPicture {QStringLiteral("a"), QStringLiteral("Added"),
                                   QStringLiteral("b layout")};
    for (int i = 0; i < onDisk.size(); ++i)
        QCOMPARE(text(onDisk.at(i)).contains(picture), withPicture.contains(onDisk.at(i).name));
}

// The layouts folder is read on a worker: the window lists each layout as it
// comes and holds the texts only of those its readings may be built with.
void TestMainWindow::layoutsHeldWhileUsed_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("pipe"); // a named pipe among the layout files
    QTest::addColumn<QStringList>("chosen"); // one after another
    QTest::addColumn<QStringList>("held");

    QTest::newRow("twenty, three chosen in turn")
        << 20 << false << QStringList {"L03", "L11", "L17"} << QStringList {"L11", "L17"};
    QTest::newRow("a pipe in the folder")
        << 4 << true << QStringList {"L02"} << QStringList {"L02"};
}

void TestMainWindow::layoutsHeldWhileUsed()
{
    QFETCH(int, count);
    QFETCH(bool, pipe);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, held);
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString prose
        = QStringLiteral("<p>%1</p>").arg(QStringLiteral("word ").repeated(4000).trimmed());
    QVERIFY(!writtenLayouts(names, prose).isEmpty());
    if (pipe)
        QCOMPARE(mkfifo(QFile::encodeName(getUserFolder() + QStringLiteral("/Pipe.zqnr")), 0600),
                 0);
    const StandInTrial standIn(QStringLiteral("echo 'accepted 0 0'"));

    auto window = std::make_unique<CZQNum>();
    window->m_StartTimer->stop();
    // Nothing of the folder is read while the window is made.
    QCOMPARE(window->m_NumerologistCombo->count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(window->layoutFolderReady(), 60000);
    QCOMPARE(window->m_NumerologistCombo->count(), count + 1);
    const auto holding = [&window] {
        QStringList names;
        for (int row = 0; row < window->m_Layouts.size(); ++row) {
            const reportSetting &setting = window->m_Layouts.at(row);
            if (!setting.items[RKNumerology].isEmpty())
                names << setting.name;
            else if (!window->m_LayoutFiles.at(row).bytes.isEmpty())
                names << setting.name + QStringLiteral(" (bytes)");
        }
        return names;
    };
    QCOMPARE(holding(), QStringList());

    window->m_FullName->setText(QStringLiteral("Oliver James Whitfield"));
    window->m_ShortName->setText(QStringLiteral("Oliver Whitfield"));
    for (const QString &name : qAsConst(chosen))
        window->m_NumerologistCombo->setCurrentIndex(window->m_NumerologistCombo->findText(name));
    QCOMPARE(window->m_LayoutInUse, chosen.last());
    QCOMPARE(holding(), held);
    const reportSetting &inUse = window->m_Layouts.at(window->layoutRow(chosen.last()));
    QVERIFY(inUse.shown);
    QVERIFY(inUse.items[RKNumerology].at(0).texts.at(1).contains(QLatin1String("word word")));
}

// The user's own layouts are read and listed ahead of those from elsewhere,
// at start-up as after a later read of the whole folder.
void TestMainWindow::ownLayoutsListedFirst_data()
{
    QTest::addColumn<bool>("own"); // whether "Zed" is the user's own
    QTest::addColumn<int>("huge"); // files over 512 MB beside them, sparse
    QTest::addColumn<bool>("takeOver"); // the later read takes over from one that listed them
    // "Zed" replaced from elsewhere after the first read, its digest remembered
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QStringList>("listed");

    const QStringList ownFirst {"Default", "Zed", "A", "B", "C"};
    const QStringList folderOrder {"Default", "A", "B", "C", "Zed"};
    QTest::newRow("own, last in the folder") << true << 0 << false << false << ownFirst;
    QTest::newRow("all from elsewhere: the folder's order")
        << false << 0 << false << false << folderOrder;
    QTest::newRow("own, beside 8 files over 512 MB, told once")
        << true << 8 << false << false << ownFirst;
    QTest::newRow("a read taking over from one that listed them")
        << true << 0 << true << false << ownFirst;
    QTest::newRow("own, then replaced from elsewhere: the folder's order")
        << true << 0 << false << true << folderOrder;
}

void TestMainWindow::ownLayoutsListedFirst()
{
    QFETCH(bool, own);
    QFETCH(int, huge);
    QFETCH(bool, takeOver);
    QFETCH(bool, replaced);
    QFETCH(QStringList, listed);
    QVERIFY(!writtenLayouts({"A", "B", "C", "Zed"}).isEmpty());
    if (own)
        FileTrial::recordOwn(FileTrial::Kind::Layout,
                             readFile(getUserFolder() + QStringLiteral("/Zed.zqnr")));
    for (int i = 0; i < huge; ++i) {
        QFile file(getUserFolder() + QStringLiteral("/Huge %1.zqnr").arg(i));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(600) << 20));
    }
    const RecordBoxes recorded;

    auto window = makeWindow();
    const QStringList ownFirst {"Default", "Zed", "A", "B", "C"};
    QCOMPARE(itemTexts(window->m_NumerologistCombo), replaced ? ownFirst : listed);
    window->OnFinishedSU();
    QCOMPARE(boxes.size(), huge ? 1 : 0);
    QCOMPARE(boxes.join(QString()).count(QStringLiteral("is larger than 512 MB")), huge);
    if (replaced) {
        QVERIFY(QFile::remove(getUserFolder() + QStringLiteral("/Zed.zqnr")));
        QVERIFY(!writtenLayouts({"Zed"}, QStringLiteral("<p>from elsewhere</p>")).isEmpty());
    }
    window->m_ListingAsRead = takeOver;
    window->readLayoutFolder();
    QTRY_VERIFY_WITH_TIMEOUT(window->layoutFolderReady(), 60000);
    QCOMPARE(itemTexts(window->m_NumerologistCombo), listed);
    if (!huge)
        return;
    // Not told again at the next start.
    window = makeWindow();
    window->OnFinishedSU();
    QCOMPARE(boxes.size(), 1);
}

// A layout file copied in while the program runs is read without the list
// being opened; one the reader refuses is told once, as at start-up.
void TestMainWindow::layoutArrivesWhileRunning_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("a layout") << false;
    QTest::newRow("a file the reader refuses") << true;
}

void TestMainWindow::layoutArrivesWhileRunning()
{
    QFETCH(bool, refused);
    const RecordBoxes recorded;
    auto window = makeWindow();
    window->OnFinishedSU();
    QVERIFY(boxes.isEmpty());
    if (refused)
        writeFile(getUserFolder() + QStringLiteral("/Arrived.zqnr"), "not a layout, copied in");
    else
        QVERIFY(!writtenLayouts({"Arrived"}).isEmpty());
    const auto listed = [&window] {
        return window->m_NumerologistCombo->findText(QStringLiteral("Arrived")) > 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(boxes.size() == 1 || listed(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(window->layoutFolderReady(), 60000);
    QCOMPARE(listed(), !refused);
    QCOMPARE(boxes.size(), int(refused));
    QVERIFY(!refused
            || boxes.first().contains(QStringLiteral("\"Arrived.zqnr\": it is not a layout")));
    window->readLayoutFolder();
    QTRY_VERIFY_WITH_TIMEOUT(window->layoutFolderReady(), 60000);
    QCOMPARE(boxes.size(), int(refused));
}

void TestMainWindow::pageSwitching_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("selectionY");
    QTest::addColumn<QString>("visibleView"); // object name given below
    QTest::addColumn<bool>("numerologyGroupShown");

    QTest::newRow("numerology") << 0 << 0 << "numerology" << true;
    QTest::newRow("psycho matrix") << 1 << 80 << "pmatrix" << false;
    QTest::newRow("forecast") << 7 << 160 << "numerology" << true;
    QTest::newRow("compatibility") << 2 << 240 << "comp" << false;
    QTest::newRow("celebrities keep the left panels") << 3 << 320 << "cel" << true;
    QTest::newRow("pet") << 4 << 400 << "pet" << false;
    QTest::newRow("chart") << 5 << 480 << "" << false;
    QTest::newRow("name advisor") << 6 << 560 << "analyzer" << false;
    QTest::newRow("guide") << 8 << 640 << "guide" << false;
}

void TestMainWindow::pageSwitching()
{
    QFETCH(int, page);
    QFETCH(int, selectionY);
    QFETCH(QString, visibleView);
    QFETCH(bool, numerologyGroupShown);

    auto window = makeWindow();
    window->resize(1100, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestEnvironment::WaitMs));
    QMap<QString, QWidget *> views;
    views.insert(QStringLiteral("numerology"), window->m_NumerologyView);
    views.insert(QStringLiteral("pmatrix"), window->m_PMatrixView);
    views.insert(QStringLiteral("comp"), window->m_CompView);
    views.insert(QStringLiteral("cel"), window->m_CelView);
    views.insert(QStringLiteral("pet"), window->m_PetView);
    views.insert(QStringLiteral("analyzer"), window->m_AnalyzerView);
    views.insert(QStringLiteral("guide"), window->m_GuideView);

    window->setMode(page);
    QCOMPARE(window->m_CurrentPage, page);
    for (auto it = views.cbegin(); it != views.cend(); ++it)
        QCOMPARE(it.value()->isVisibleTo(window.get()), it.key() == visibleView);
    QCOMPARE(window->m_ChartBoard->isVisibleTo(window.get()), page == 5);

    const QRect r = window->calcNWGeometry(page);
    if (!visibleView.isEmpty())
        QCOMPARE(views.value(visibleView)->size(), QSize(r.width() - 2, r.height() - 2));

    // Let the slides end.
    QTRY_COMPARE_WITH_TIMEOUT(window->m_SelectionLabel->geometry(), QRect(0, selectionY, 165, 80),
                              TestEnvironment::WaitMs);
    // A resize that the display confirms only after the slide (a busy
    // machine) places the area by the resize rule, 50 pixels taller.
    QTRY_VERIFY_WITH_TIMEOUT(window->m_PageArea->geometry() == r
                                 || window->m_PageArea->geometry() == r.adjusted(0, 0, 0, 50),
                             TestEnvironment::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(window->m_MainFeatures->pos(),
                              numerologyGroupShown ? QPoint(8, 10) : QPoint(-300, 10),
                              TestEnvironment::WaitMs);
    const int x0 = MainWindowLayout::centreX(window->width());
    const int h = window->height();
    QTRY_COMPARE_WITH_TIMEOUT(window->m_NamePanel->pos(),
                              page == 0 ? QPoint(x0, h - 249) : QPoint(x0, h + 751),
                              TestEnvironment::WaitMs);
}

void TestMainWindow::pageSwitchIgnoredWhilePanelOpen()
{
    auto window = makeWindow();
    window->setMode(7);
    window->OnNameSel();
    QVERIFY(window->m_PanelOpen);
    QCOMPARE(window->m_NameButton->text(), QStringLiteral("APPLY"));
    window->OnCtrlButPet();
    QCOMPARE(window->m_CurrentPage, 7);
    window->OnNameSel();
    QVERIFY(!window->m_PanelOpen);
    window->OnCtrlButPet();
    QCOMPARE(window->m_CurrentPage, 4);
}

void TestMainWindow::schemeSwitchRestyles()
{
    auto window = makeWindow();
    QSignalSpy restyled(window.get(), &CZQNum::updateStyle);
    const QString before = window->m_PageButtons[0]->styleSheet();
    const QImage iconBefore = window->m_PageButtons[0]->icon().pixmap(64, 60).toImage();

    // Choosing "Moss" from the menu.
    QAction *moss = window->m_StyleGroup->actions().at(5);
    QCOMPARE(moss->text(), QStringLiteral("Moss"));
    moss->trigger();
    QCOMPARE(window->m_Settings.schemeIndex, 5);
    QCOMPARE(window->m_Style->currentScheme, 5);
    QCOMPARE(restyled.count(), 1);
    QVERIFY(window->m_PageButtons[0]->styleSheet() != before);
    QCOMPARE(window->m_PageButtons[0]->styleSheet(),
             window->m_Style->currentSheets[size_t(CAppStyle::sheetIndexForType(WTPageButton))]);
    // The outline around the tool picture follows the scheme.
    QVERIFY(window->m_PageButtons[0]->icon().pixmap(64, 60).toImage() != iconBefore);
    QVERIFY(!window->m_ReportManagerButton->styleSheet().contains(QStringLiteral("IMAGE_")));
    QVERIFY(!window->m_Separator->pixmap(Qt::ReturnByValue).isNull());

    // Back to the first scheme through OnApplyStyle: the action follows.
    window->OnApplyStyle(0);
    QVERIFY(window->m_StyleGroup->actions().at(0)->isChecked());
    QCOMPARE(window->m_PageButtons[0]->styleSheet(), before);
    QCOMPARE(restyled.count(), 2);
}

void TestMainWindow::resizePlacesWindow()
{
    auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestEnvironment::WaitMs));
    window->resize(1600, 900);
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(1600, 900), TestEnvironment::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(window->m_NumerologistCombo->pos(), QPoint(1410, 730),
                              TestEnvironment::WaitMs);
    QCOMPARE(window->m_ReportManagerButton->pos(), QPoint(1410 + 160 - 1, 730));
    QCOMPARE(window->m_NumerologistLabel->pos(), QPoint(1410, 705));
    QCOMPARE(window->m_ToolScroll->geometry(), QRect(1410, 10, 180, 695));
    // After a resize the page area reaches 50 pixels further down.
    QCOMPARE(window->m_PageArea->geometry(), QRect(296, 10, 1024, 635 + 50));
    QCOMPARE(window->m_NameButton->pos(), QPoint(8, 900 - 8 - 80));
    QCOMPARE(window->m_EntryPanel->geometry(), QRect(-1600, 0, 1600, 900));
    QCOMPARE(window->m_NamePanel->pos(), QPoint(508, 651));
    QCOMPARE(window->m_PlanesPanel->pos(), QPoint(508, 792));
    QCOMPARE(window->m_TodayPanel->pos(), QPoint(1410, 790));
    QCOMPARE(window->m_SaveHtmlButton->pos(), QPoint(1410, 760));
    QCOMPARE(window->m_AboutButton->pos(), QPoint(1570, 760));
    QCOMPARE(window->m_Splash->size(), QSize(1600, 900));
    QCOMPARE(window->windowTitle(), QStringLiteral("Lumaro Numerology Omnara 7"));
}

void TestMainWindow::nameButtonBlinks_data()
{
    QTest::addColumn<int>("scheme");
    QTest::newRow("Chocolate") << 0;
    QTest::newRow("Blue") << 1;
    QTest::newRow("Moss") << 5;
}

void TestMainWindow::nameButtonBlinks()
{
    QFETCH(int, scheme);
    auto window = makeWindow();
    window->OnApplyStyle(scheme);
    const QString sheet
        = window->m_Style->currentSheets[size_t(CAppStyle::sheetIndexForType(WTPersonButton))];
    const QColor tinted = window->m_Style->updateColor(QColor(QStringLiteral("#44372f")));

    window->OnPersButAnim(0);
    QCOMPARE(window->m_NameButton->styleSheet(), sheet);

    window->OnPersButAnim(20);
    QColor raised = tinted.toHsv();
    raised.setHsv(raised.hsvHue(), raised.hsvSaturation(), raised.value() + 20);
    const QString blinking = window->m_NameButton->styleSheet();
    QVERIFY(blinking != sheet);
    QVERIFY(blinking.contains(raised.name()));
    QVERIFY(!blinking.contains(tinted.name()));
}

void TestMainWindow::calculatorSettings_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK stores the boxes") << true;
    QTest::newRow("Cancel changes nothing") << false;
}

void TestMainWindow::calculatorSettings()
{
    QFETCH(bool, accept);
    auto window = makeWindow();
    const std::array<unsigned char, 6> defaults {{1, 0, 0, 1, 1, 0}};
    std::copy(defaults.begin(), defaults.end(), m_GlobSettings);
    window->m_Settings.masterNumbersMode = 0;
    window->m_Settings.dayFirst = false;

    acceptDialogs = accept;
    CZQNum::execDialog = editSettingsDialog;
    window->OnSettings();
    CZQNum::execDialog = rejectDialog;

    const std::array<unsigned char, 6> expected
        = accept ? std::array<unsigned char, 6> {{0, 0, 0, 1, 1, 0}} : defaults;
    for (int i = 0; i < 6; ++i)
        QCOMPARE(int(m_GlobSettings[i]), int(expected[size_t(i)]));
    QCOMPARE(window->m_Settings.masterNumbersMode, accept ? 1 : 0);
    QCOMPARE(window->m_Settings.dayFirst, accept);
    QCOMPARE(window->m_PetDate->displayFormat(),
             accept ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/dd/yyyy"));
    std::copy(defaults.begin(), defaults.end(), m_GlobSettings);
}

void TestMainWindow::settingsWrittenOnlyAfterStartup()
{
    const QString path = settingsFilePath();
    {
        auto window = makeWindow(); // closed within the first 2600 ms
        window->m_Settings.schemeIndex = 3;
    }
    QVERIFY(!QFile::exists(path));

    {
        auto window = makeWindow();
        window->OnFinishedSU();
        QVERIFY(window->m_StartupFinished);
        QVERIFY(!window->m_Splash);
        // No settings file: the last check is old, so the check ran.
        QVERIFY(window->m_Settings.lastCheck.isValid());
        QVERIFY(window->m_Settings.lastCheck.secsTo(QDateTime::currentDateTime()) < 60);
        window->m_StyleGroup->actions().at(2)->trigger();
        window->m_Settings.dayFirst = true;
    }
    QVERIFY(QFile::exists(path));
    AppSettings stored;
    QCOMPARE(loadSettingsFile(path, &stored), SettingsReadResult::Read);
    QCOMPARE(stored.schemeIndex, 2);
    QVERIFY(stored.dayFirst);

    // The next start takes them over once start-up finishes.
    auto window = makeWindow();
    QCOMPARE(window->m_Style->currentScheme, 0);
    window->OnFinishedSU();
    QCOMPARE(window->m_Style->currentScheme, 2);
    QVERIFY(window->m_StyleGroup->actions().at(2)->isChecked());
    QCOMPARE(window->m_BirthDate->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(window->m_ForecastDate->displayFormat(), QStringLiteral("dd/MM/yyyy"));

    // A stored index beyond the schemes checks nothing and keeps the value.
    window->m_Settings.schemeIndex = 9;
    window.reset();
    window = makeWindow();
    window->OnFinishedSU();
    QCOMPARE(window->m_Settings.schemeIndex, 9);
    QCOMPARE(window->m_Style->currentScheme, 0);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
