/*
 * Drives the main calculator window end to end under Qt Test. Each test builds a fresh window with
 * makeWindow, fills its inputs through type and calls the slots the buttons reach. It then reads
 * the engines' results, the panels' stored values and labels, the recent list and the HTML the web
 * views show. initTestCase replaces dialogs, critical messages and the update question with hooks
 * that reject, record into the shared messages list or decline, and init empties that list so each
 * test checks only its own messages. The settings test writes the global settings array and copies
 * its defaults back before asserting, so every data row starts from the same counting.
 */
#include "app/myqwebengineview.h"
#include "app/startup.h"
#include "app/updatecheck.h"
#include "app/zqnum.h"
#include "engine/compnumerology.h"
#include "engine/globsettings.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "panels/infocalendarwidget.h"
#include "panels/infocompmatrwidget.h"
#include "panels/infoessencewidget.h"
#include "panels/infoexprplanwidget.h"
#include "panels/infomatrwidget.h"
#include "panels/infonamewidget.h"
#include "panels/infotodaywidget.h"
#include "panels/infowidget.h"
#include "style/settingsdlg.h"
#include "testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>

namespace {

// Holds the text of every critical message the engine raised since the last init; tests compare it
// whole when they expect exactly one error.
QStringList messages;

// Installed as the engine's critical-message hook in initTestCase: it shows nothing and keeps only
// the text for later checks.
void recordMessage(QWidget *, const QString &, const QString &text)
{
    messages << text;
}

// Installed as the update check's ask function; returning false answers every question with no.
bool neverAsk(const QString &, const QString &)
{
    return false;
}

// Installed as CZQNum::execDialog for the whole run: any dialog the window would run returns
// Rejected without being shown, except while change swaps in untickSetting.
int rejectDialog(QDialog *)
{
    return QDialog::Rejected;
}

// A window whose start-up completion and update check stay out of the way.
std::unique_ptr<CZQNum> makeWindow()
{
    // A timeout only warns and the window is still returned, so tests that pick from the layouts
    // list then run against whatever was read.
    auto window = std::make_unique<CZQNum>();
    // The layouts folder is read on a worker: the tests choose from its list.
    if (!QTest::qWaitFor([&] { return window->layoutFolderReady(); }, 60000))
        qWarning("The layouts folder was not read in a minute.");
    window->m_StartTimer->stop();
    // A loopback base URL keeps any request the update check sends on the local machine.
    window->m_UpdateCheck->setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
    return window;
}

// One set of entry-panel values; empty strings leave a field blank and an invalid partnerBirth
// stands for no partner date.
struct Inputs
{
    QString fullName;
    QString shortName;
    QDate birth;
    QString partnerFullName;
    QString partnerShortName;
    QDate partnerBirth;
    QString petName;
};

// Writes every field of Inputs in one fixed order, replacing what an earlier call left, so typing
// again with a cleared name really empties that editor.
void type(CZQNum *w, const Inputs &in)
{
    w->m_FullName->setText(in.fullName);
    w->m_ShortName->setText(in.shortName);
    w->m_BirthDate->setDate(in.birth);
    w->m_PartnerFullName->setText(in.partnerFullName);
    w->m_PartnerShortName->setText(in.partnerShortName);
    // An invalid partner date is replaced by a fixed valid one, so the partner editor always
    // receives a real date.
    w->m_PartnerBirthDate->setDate(in.partnerBirth.isValid() ? in.partnerBirth : QDate(2000, 1, 1));
    w->m_PetName->setText(in.petName);
}

// The base person for most tests: full and short name and a birth date, with empty partner and pet
// names and an invalid partner date.
Inputs john()
{
    return {QStringLiteral("John Michael Smith"),
            QStringLiteral("John Smith"),
            QDate(1985, 12, 29),
            QString(),
            QString(),
            QDate(),
            QString()};
}

// John with a partner and a pet.
Inputs johnsFamily()
{
    Inputs in = john();
    in.partnerFullName = QStringLiteral("Mary Ann Jones");
    in.partnerBirth = QDate(1987, 4, 14);
    in.petName = QStringLiteral("Rex");
    return in;
}

// The document a view shows once it has loaded.
QString shownHtml(QWebEngineView *view)
{
    QString html;
    bool done = false;
    // toHtml hands its result to the callback later, so the flag tells the wait below when html
    // has been filled.
    view->page()->toHtml([&](const QString &result) {
        html = result;
        done = true;
    });
    TestEnvironment::waitUntil([&done] { return done; });
    return html;
}

// True when at least one stored value is non-empty; a panel with no values, or only empty strings,
// counts as cleared.
bool anyValue(const CInfoWidget *panel)
{
    for (const QString &v : panel->m_Values) {
        if (!v.isEmpty())
            return true;
    }
    return false;
}

// The ways of counting a user can change, and the people whose numbers each
// counts: the Calculator Settings boxes count for everyone, the entry
// panel's Chaldean box and phonetic choice for the person and the partner,
// the Name Advisor's Chaldean box for its name.
enum Change { ReduceMasters, EveryWord, Chaldean, Phonetic, AdvisorChaldean };
// Its value indexes the panels array in shownNumbers, so the order Person, Partner, Pet, Advisor
// must match that array.
enum Shown { Person, Partner, Pet, Advisor };

// Unticks one box of the Calculator Settings and presses OK.
QCheckBox *Ui::CSettingsDlg::*settingsBox = nullptr;
// The member pointer settingsBox picks which box of the dialog's ui is unticked before Accepted is
// returned; any other dialog, or no chosen box, gets Rejected.
int untickSetting(QDialog *dialog)
{
    auto *settings = qobject_cast<CSettingsDlg *>(dialog);
    if (!settings || !settingsBox)
        return QDialog::Rejected;
    (settings->ui->*settingsBox)->setChecked(false);
    return QDialog::Accepted;
}

// The two Calculator Settings cases only choose a box and fall through to the dialog call below;
// the three entry-panel cases change a widget directly and return.
void change(CZQNum *w, Change kind)
{
    switch (kind) {
    case ReduceMasters:
        settingsBox = &Ui::CSettingsDlg::checkBoxNameDD;
        break;
    case EveryWord:
        settingsBox = &Ui::CSettingsDlg::checkBoxNameWD;
        break;
    case Chaldean:
        w->m_Chaldean->setChecked(true);
        return;
    case Phonetic:
        w->m_Phonetic->setCurrentIndex(1);
        return;
    case AdvisorChaldean:
        w->m_AnChaldean->setChecked(true);
        return;
    }
    // execDialog is swapped only around OnSettings and restored right after, so later dialogs in
    // the same test are rejected again.
    CZQNum::execDialog = untickSetting;
    w->OnSettings();
    CZQNum::execDialog = rejectDialog;
}

// The numbers the panels of one of the people show: the name calculation
// and the main features.
QStringList shownNumbers(const CZQNum *w, Shown who)
{
    // Pairs each person's name panel with their features panel in Shown order; at() throws on an
    // out-of-range index instead of reading past the array.
    const std::array<std::pair<const CInfoWidget *, const CInfoWidget *>, 4> panels {{
        {w->m_PersonNamePanel, w->m_PersonFeatures},
        {w->m_PartnerNamePanel, w->m_PartnerFeatures},
        {w->m_PetNamePanel, w->m_PetFeatures},
        {w->m_AnNamePanel, w->m_AnFeatures},
    }};
    const auto &shown = panels.at(size_t(who));
    // Name values come first, so items 0 and 1 are the first two rows of the name panel, which
    // settingChangeRecountsShown compares with its rows column.
    return shown.first->m_Values + shown.second->m_Values;
}

// What the panels show once the name is typed again, or its page's
// calculation pressed again: the numbers as the engine counts them now.
void retype(CZQNum *w, Shown who)
{
    // Clearing first makes setText a real change of text, so whatever reacts to the editor's text
    // runs again even though the text ends the same.
    const auto again = [](QLineEdit *edit) {
        const QString text = edit->text();
        edit->clear();
        edit->setText(text);
    };
    switch (who) {
    case Person:
        again(w->m_FullName);
        break;
    case Partner:
        again(w->m_PartnerFullName);
        break;
    case Pet:
        // The pet and Name Advisor pages are recounted by clicking their own calculate buttons
        // rather than by retyping.
        w->m_PetCalc->click();
        break;
    case Advisor:
        w->m_AnCalc->click();
        break;
    }
}

} // namespace

// Each test slot builds its own window; initTestCase runs once for the whole run, and init runs
// before every slot and every data row.
class TestCalcFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void personFillsEnginesPanelsAndViews();
    void preparedNames_data();
    void preparedNames();
    void partnerGivesCompatibility_data();
    void partnerGivesCompatibility();
    void petReading();
    void emptyNameKeepsResults_data();
    void emptyNameKeepsResults();
    void rejectedNameResets();
    void unvaluableNameReported_data();
    void unvaluableNameReported();
    void partnerAndPetPagesFollowInputs_data();
    void partnerAndPetPagesFollowInputs();
    void recentList();
    void forecastDate();
    void preview();
    void expressChart();
    void settingChangeRecountsShown_data();
    void settingChangeRecountsShown();
};

// These are static hooks shared by all windows, so every window created later rejects dialogs,
// records messages and declines the update question.
void TestCalcFlow::initTestCase()
{
    CUpdateCheck::setAskFunction(neverAsk);
    CZQNum::execDialog = rejectDialog;
    CNumerology::s_criticalMessage = recordMessage;
}

void TestCalcFlow::init()
{
    // Cleared before every test function and data row, so a message left by an earlier test never
    // fails a later one.
    messages.clear();
}

// A full calculation for one person with no partner or pet, checked from the engine through every
// panel to the three web views.
void TestCalcFlow::personFillsEnginesPanelsAndViews()
{
    auto w = makeWindow();
    type(w.get(), john());
    w->OnCalcNum();

    QCOMPARE(w->m_Person->m_results[CNumerology::RLifePath],
             QStringLiteral("11/11+3+5/23=19=1/10"));
    QCOMPARE(w->m_Person->m_fullName.isEmpty(), false);
    QVERIFY(messages.isEmpty());

    // Panels: the numerology page, matrix, essence and calendar.
    QCOMPARE(w->m_MainFeatures->m_Values.value(0), w->m_Person->m_results[0]);
    // The third main feature shows result 2 followed by result 3 in parentheses.
    QCOMPARE(w->m_MainFeatures->m_Values.value(2),
             w->m_Person->m_results[2] + QStringLiteral(" (") + w->m_Person->m_results[3] + ")");
    QCOMPARE(w->m_AddFeatures->m_Values.size(), 6);
    QVERIFY(!w->m_AddFeatures->m_Values.value(2).contains(QLatin1Char(' ')));
    QVERIFY(anyValue(w->m_LifeCycles));
    QVERIFY(anyValue(w->m_Bridges));
    QVERIFY(anyValue(w->m_PlanesPanel));
    QCOMPARE(w->m_PlanesPanel->m_Values.size(), 20);
    QCOMPARE(w->m_NamePanel->m_Labels.value(1), QStringLiteral("John Michael Smith"));
    QCOMPARE(w->m_NamePanel->m_Labels.value(4), QStringLiteral("John Smith"));
    QCOMPARE(w->m_NamePanel->m_Values.value(1), w->m_Person->m_nameLines[2]);
    QCOMPARE(w->m_EssencePanel->m_BirthYear, 1985);
    QCOMPARE(w->m_CalendarPanel->m_BirthNumber, w->m_Person->m_dayMonthDigit);
    QVERIFY(w->m_CalendarPanel->m_BirthNumber > 0);
    // The matrix panel keeps 17 counts and a positive sum shows it was filled; its indices are
    // offset from the engine's, Counts[0] matching digitCount[1] and Counts[16] matching
    // lineValue[7].
    int matrixTotal = 0;
    for (int i = 0; i < 17; ++i)
        matrixTotal += w->m_MatrixPanel->m_Counts[i];
    QVERIFY(matrixTotal > 0);
    QCOMPARE(w->m_MatrixPanel->m_Counts[0], w->m_PersonMatrix->digitCount[1]);
    QCOMPARE(w->m_MatrixPanel->m_Counts[16], w->m_PersonMatrix->lineValue[7]);
    QVERIFY(!w->m_TodayPanel->m_Values.value(2).isEmpty());

    // No partner and no pet: those pages stay empty.
    QVERIFY(!anyValue(w->m_CompPanel));
    QVERIFY(!anyValue(w->m_PetFeatures));

    // The caption puts the short name over the birth date written month/day/year.
    QCOMPARE(w->m_NameCaption, QStringLiteral("John Smith\n12/29/1985"));

    // The personal view shows the reading, not the empty page.
    QVERIFY(!w->m_Person->reportHtml.isEmpty());
    // The views load asynchronously, so QTRY repeats shownHtml until the condition holds or the
    // timeout passes: 15 s for the numerology view, TestEnvironment::WaitMs for the others.
    QTRY_VERIFY_WITH_TIMEOUT(
        shownHtml(w->m_NumerologyView).contains(QStringLiteral("smith"), Qt::CaseInsensitive),
        15000);
    QTRY_VERIFY_WITH_TIMEOUT(shownHtml(w->m_PMatrixView).size() > 200, TestEnvironment::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(shownHtml(w->m_CelView).size() > 200, TestEnvironment::WaitMs);
}

void TestCalcFlow::preparedNames_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("engineFull");
    QTest::addColumn<QString>("engineShort");

    // The rows expect runs of spaces collapsed, the first and last word used as the short name
    // when none is typed, accents and apostrophes dropped and hyphens turned into spaces.
    QTest::newRow("short name derived")
        << "  Anna   Maria  Lopez " << QString() << "Anna Maria Lopez"
        << "Anna Lopez";
    QTest::newRow("two words stay whole") << "Anna Lopez" << QString() << "Anna Lopez"
                                          << "Anna Lopez";
    QTest::newRow("accents and punctuation")
        << QString::fromUtf8("José O'Brien-Díaz") << QString::fromUtf8("José") << "Jose OBrien Diaz"
        << "Jose";
}

void TestCalcFlow::preparedNames()
{
    QFETCH(QString, full);
    QFETCH(QString, shortName);
    QFETCH(QString, engineFull);
    QFETCH(QString, engineShort);

    auto w = makeWindow();
    Inputs in = john();
    in.fullName = full;
    in.shortName = shortName;
    type(w.get(), in);
    w->OnCalcNum();
    QCOMPARE(w->m_NamePanel->m_Labels.value(1), engineFull);
    QCOMPARE(w->m_NamePanel->m_Labels.value(4), engineShort);
    // The recent entry stores the prepared names, not the raw text that was typed.
    QCOMPARE(w->m_Recent.value(0).fullName, engineFull);
    QCOMPARE(w->m_Recent.value(0).shortName, engineShort);
}

void TestCalcFlow::partnerGivesCompatibility_data()
{
    QTest::addColumn<QString>("partnerFull");
    QTest::addColumn<QString>("partnerShort");
    QTest::addColumn<bool>("compatible");

    QTest::newRow("full partner") << "Mary Ann Jones"
                                  << "Mary Jones" << true;
    QTest::newRow("partner short name derived") << "Mary Ann Jones" << QString() << true;
    // With only a short partner name there is no compatibility: all three panels stay empty and
    // the compatibility view stays under 120 characters.
    QTest::newRow("only a short name") << QString() << "Mary Jones" << false;
}

void TestCalcFlow::partnerGivesCompatibility()
{
    QFETCH(QString, partnerFull);
    QFETCH(QString, partnerShort);
    QFETCH(bool, compatible);

    auto w = makeWindow();
    Inputs in = john();
    in.partnerFullName = partnerFull;
    in.partnerShortName = partnerShort;
    in.partnerBirth = QDate(1987, 4, 14);
    type(w.get(), in);
    w->OnCalcNum();

    QCOMPARE(anyValue(w->m_CompPanel), compatible);
    QCOMPARE(anyValue(w->m_FamilyPanel), compatible);
    QCOMPARE(anyValue(w->m_CompDetailsPanel), compatible);
    if (compatible) {
        QCOMPARE(w->m_CompPanel->m_Values.value(0),
                 w->m_Comp->resultText[CCompNumerology::RFinalScore]);
        QCOMPARE(w->m_CompMatrixPanel->m_PartnerCounts[0], w->m_PartnerMatrix->digitCount[1]);
        QCOMPARE(w->m_CompMatrixPanel->m_Counts[0], w->m_PersonMatrix->digitCount[1]);
        QVERIFY(!w->m_Comp->reportHtml.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(shownHtml(w->m_CompView).size() > 200, TestEnvironment::WaitMs);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(shownHtml(w->m_CompView).size() < 120, TestEnvironment::WaitMs);
    }
    // A different partner makes a different recent entry.
    QCOMPARE(w->m_Recent.size(), 1);
    // A fresh window calculated once holds a single entry, and its partner full name equals what
    // was typed, including an empty one.
    QCOMPARE(w->m_Recent.at(0).partnerFullName, partnerFull);
}

void TestCalcFlow::petReading()
{
    auto w = makeWindow();
    Inputs in = john();
    // The diaeresis is expected to be dropped from the prepared pet name.
    in.petName = QString::fromUtf8("Zoë");
    type(w.get(), in);
    w->m_PetDate->setDate(QDate(2019, 5, 3));
    w->OnCalcNum();
    QCOMPARE(w->m_PetNamePanel->m_Labels.value(1), QStringLiteral("Zoe"));
    QCOMPARE(w->m_PetFeatures->m_Values.value(0), w->m_Pet->m_results[2]);
    QCOMPARE(w->m_Recent.value(0).petName, QStringLiteral("Zoe"));

    // The pet page's own button reads only the pet inputs.
    w->m_PetName->setText(QStringLiteral("Rex"));
    // OnCalcPetNum reads only the pet editors, so the new pet name shows without recalculating the
    // person.
    w->OnCalcPetNum();
    QCOMPARE(w->m_PetNamePanel->m_Labels.value(1), QStringLiteral("Rex"));
    QVERIFY(!w->m_Pet->reportHtml.isEmpty());

    // Without a name there is no pet to show.
    w->m_PetName->clear();
    w->OnCalcPetNum();
    QVERIFY(!anyValue(w->m_PetFeatures) && !anyValue(w->m_PetNamePanel));
    // Empty joined labels show that the name labels were cleared as well, not only the values.
    QVERIFY(w->m_PetNamePanel->m_Labels.join(QString()).isEmpty());
}

void TestCalcFlow::emptyNameKeepsResults_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortName");

    // Each row's names prepare to nothing: empty, punctuation only, or only spaces and
    // punctuation.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("punctuation only") << "--" << QString();
    QTest::newRow("short name punctuation, full blank") << " , "
                                                        << "'";
}

void TestCalcFlow::emptyNameKeepsResults()
{
    QFETCH(QString, full);
    QFETCH(QString, shortName);

    auto w = makeWindow();
    type(w.get(), john());
    w->OnCalcNum();
    const QStringList before = w->m_MainFeatures->m_Values;
    const QString caption = w->m_NameCaption;

    w->m_FullName->setText(full);
    w->m_ShortName->setText(shortName);
    // A name that prepares to nothing is ignored silently: earlier panels, caption, recent list
    // and engine result stay, and no message is recorded.
    w->OnCalcNum();
    QCOMPARE(w->m_MainFeatures->m_Values, before);
    QCOMPARE(w->m_NameCaption, caption);
    QCOMPARE(w->m_Recent.size(), 1);
    QCOMPARE(w->m_Person->m_results[0], QStringLiteral("11/11+3+5/23=19=1/10"));
    QVERIFY(messages.isEmpty());
}

void TestCalcFlow::rejectedNameResets()
{
    // A name the engine refuses (no vowel) is reported and the window falls
    // back to its empty state.
    auto w = makeWindow();
    type(w.get(), john());
    w->OnCalcNum();
    QVERIFY(anyValue(w->m_MainFeatures));

    // Unlike an empty name, this one is refused with a single message; the panels clear, the birth
    // number drops to 0, the caption returns to its prompt and the recent list keeps only the
    // earlier entry.
    w->m_FullName->setText(QStringLiteral("Brr Tsk"));
    w->m_ShortName->clear();
    w->OnCalcNum();
    QCOMPARE(messages, QStringList {QStringLiteral("Error! Incorrect full or short name!")});
    QVERIFY(!anyValue(w->m_MainFeatures));
    QCOMPARE(w->m_CalendarPanel->m_BirthNumber, 0);
    QCOMPARE(w->m_NameCaption, QStringLiteral("ENTER YOUR NAME"));
    QCOMPARE(w->m_Recent.size(), 1);
}

// Letters without a value prepare to nothing; the user is told, and the last
// person's reading does not stay beside the new name.
void TestCalcFlow::unvaluableNameReported_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortName");
    QTest::newRow("Cyrillic") << QStringLiteral("Иван Петров") << QString();
    QTest::newRow("Greek, Latin short name")
        << QStringLiteral("Γιώργος") << QStringLiteral("George");
    QTest::newRow("Cyrillic with punctuation") << QStringLiteral("Анна-Мария") << QString();
}

void TestCalcFlow::unvaluableNameReported()
{
    QFETCH(QString, full);
    QFETCH(QString, shortName);
    auto w = makeWindow();
    // Starts with a partner and a pet so the test can see their pages emptied along with the
    // person's.
    const Inputs in = johnsFamily();
    type(w.get(), in);
    w->OnCalcNum();
    QVERIFY(anyValue(w->m_MainFeatures));

    w->m_FullName->setText(full);
    w->m_ShortName->setText(shortName);
    w->OnCalcNum();
    QCOMPARE(messages, QStringList {QStringLiteral("Error! Incorrect full or short name!")});
    for (const CInfoWidget *panel : {w->m_MainFeatures, w->m_CompPanel, w->m_PetFeatures})
        QVERIFY(!anyValue(panel));
    QCOMPARE(w->m_CalendarPanel->m_BirthNumber, 0);
    QVERIFY(w->m_PersonMatrix->reportHtml.isEmpty());
    QCOMPARE(w->m_NameCaption, QStringLiteral("ENTER YOUR NAME"));
    // What the user typed stays, and so does the partner's preview.
    QCOMPARE(w->m_FullName->text(), full);
    QCOMPARE(w->m_ShortName->text(), shortName);
    QCOMPARE(w->m_PartnerFullName->text(), in.partnerFullName);
    QCOMPARE(w->m_PetName->text(), in.petName);
    // The partner's preview panel stays filled because it follows the partner inputs, not the
    // refused person.
    QVERIFY(anyValue(w->m_PartnerFeatures));
    QCOMPARE(w->m_Recent.size(), 1);
}

// A calculation without a partner or a pet empties their pages rather than
// leaving the last partner's or pet's numbers beside an empty report.
void TestCalcFlow::partnerAndPetPagesFollowInputs_data()
{
    QTest::addColumn<bool>("keepPartner");
    QTest::addColumn<bool>("keepPet");
    QTest::newRow("partner and pet") << true << true;
    QTest::newRow("partner removed") << false << true;
    QTest::newRow("pet removed") << true << false;
    QTest::newRow("both removed") << false << false;
}

void TestCalcFlow::partnerAndPetPagesFollowInputs()
{
    QFETCH(bool, keepPartner);
    QFETCH(bool, keepPet);
    auto w = makeWindow();
    Inputs in = johnsFamily();
    type(w.get(), in);
    w->OnCalcNum();

    // Removing the partner clears only the full name; the short name was already empty and the
    // birth date stays.
    if (!keepPartner)
        in.partnerFullName.clear();
    if (!keepPet)
        in.petName.clear();
    type(w.get(), in);
    w->OnCalcNum();
    QVERIFY(messages.isEmpty());
    for (const CInfoWidget *panel : {w->m_CompPanel, w->m_FamilyPanel, w->m_CompDetailsPanel})
        QCOMPARE(anyValue(panel), keepPartner);
    // Sums the 17 matrix counts; any non-zero sum means the compatibility matrix was filled.
    const auto counts = [](const int *c) {
        return std::accumulate(c, c + 17, 0) != 0;
    };
    QCOMPARE(counts(w->m_CompMatrixPanel->m_Counts), keepPartner);
    QCOMPARE(counts(w->m_CompMatrixPanel->m_PartnerCounts), keepPartner);
    QCOMPARE(anyValue(w->m_PetFeatures), keepPet);
    QCOMPARE(anyValue(w->m_PetNamePanel), keepPet);
    QCOMPARE(w->m_PetNamePanel->m_Labels.value(1).isEmpty(), !keepPet);
    QVERIFY(anyValue(w->m_MainFeatures));
}

void TestCalcFlow::recentList()
{
    auto w = makeWindow();
    type(w.get(), john());
    w->OnCalcNum();
    // The same inputs calculated twice leave one entry, so repeats are not added.
    w->OnCalcNum();
    QCOMPARE(w->m_Recent.size(), 1);

    // Eight more people born 1981-01-01 to 1988-01-08 make nine in all, yet the list keeps 8: the
    // newest comes first and the oldest, the original entry, drops out.
    for (int i = 1; i <= 8; ++i) {
        Inputs in = john();
        in.birth = QDate(1980 + i, 1, i);
        type(w.get(), in);
        w->OnCalcNum();
    }
    QCOMPARE(w->m_Recent.size(), 8);
    QCOMPARE(w->m_Recent.first().birthDate, QDate(1988, 1, 8));
    QCOMPARE(w->m_Recent.last().birthDate, QDate(1981, 1, 1));

    // Calculating an older entry again moves it to the front.
    Inputs again = john();
    again.birth = QDate(1983, 1, 3);
    type(w.get(), again);
    w->OnCalcNum();
    QCOMPARE(w->m_Recent.size(), 8);
    QCOMPARE(w->m_Recent.first().birthDate, QDate(1983, 1, 3));
    // Each recent button shows the full name, a CRLF, then the date as short month, day and year.
    QCOMPARE(w->m_RecentButtons.value(0)->text(),
             QStringLiteral("John Michael Smith\r\nJan 3, 1983"));
}

void TestCalcFlow::forecastDate()
{
    auto w = makeWindow();
    // Before any calculation, changing the forecast date leaves the today panel as it was.
    const QStringList before = w->m_TodayPanel->m_Values;
    w->m_ForecastDate->setDate(QDate(2026, 12, 8));
    QCOMPARE(w->m_TodayPanel->m_Values, before); // nothing calculated yet

    Inputs in = john();
    in.birth = QDate(1990, 3, 25);
    type(w.get(), in);
    w->OnCalcNum();
    // slotPNC is called directly with the date; the today panel then shows year and month each
    // with a number in parentheses plus a day value, and the calendar panel moves to that date.
    w->slotPNC(QDate(2026, 12, 8));
    QCOMPARE(
        w->m_TodayPanel->m_Values,
        (QStringList {QStringLiteral("2026 (2)"), QStringLiteral("Dec (5)"), QStringLiteral("4")}));
    QCOMPARE(w->m_CalendarPanel->m_Date, QDate(2026, 12, 8));
}

void TestCalcFlow::preview()
{
    auto w = makeWindow();
    type(w.get(), john());
    // The preview fills the entry page's person panels but not the numerology page.
    w->OnPreCalcNum();
    QCOMPARE(w->m_PersonFeatures->m_Values.value(0), QStringLiteral("11/11+3+5/23=19=1/10"));
    QCOMPARE(w->m_PersonNamePanel->m_Labels.value(1), QStringLiteral("John Michael Smith"));
    // The preview writes no reading and leaves the numerology page alone.
    QVERIFY(!anyValue(w->m_MainFeatures));

    // With Chaldean ticked, the partner preview is expected not to mark master letters and to
    // derive the short name from the full one.
    w->m_Chaldean->setChecked(true);
    w->m_PartnerFullName->setText(QStringLiteral("Mary Ann Jones"));
    w->OnPreCalcNumP();
    QCOMPARE(w->m_PartnerNamePanel->m_Labels.value(4), QStringLiteral("Mary Jones"));
    QVERIFY(!w->m_PartnerNamePanel->m_MarkMasterLetters);
    QVERIFY(anyValue(w->m_PartnerFeatures));
}

void TestCalcFlow::expressChart()
{
    auto w = makeWindow();
    // With no name entered, the calculation only reports the prompt.
    w->OnCalcAnNum();
    QCOMPARE(messages, QStringList {QStringLiteral("Enter your data before calculation!")});

    messages.clear();
    w->m_AnName->setText(QStringLiteral("Anne,Marie"));
    w->OnCalcAnNum();
    QVERIFY(messages.isEmpty());
    // The comma is dropped and the two words are joined into one.
    QCOMPARE(w->m_AnNamePanel->m_Labels.value(1), QStringLiteral("AnneMarie"));
    QVERIFY(anyValue(w->m_AnFeatures));

    // The date is optional: without one none is shown or used; typed digits
    // give that date.
    const QString &html = w->m_Analyzer->reportHtml;
    QCOMPARE(w->m_AnFeatures->m_Values.value(0), QString());
    QVERIFY(!html.contains("Jan 1 2000") && !html.contains("Your date number"));
    // The typed digits are read as month, day and year, as the check below confirms, and Return
    // commits them to the editor.
    w->setDateFormat(false);
    QTest::keyClicks(w->m_AnDate, QStringLiteral("03171990"));
    QTest::keyClick(w->m_AnDate, Qt::Key_Return);
    w->OnCalcAnNum();
    QVERIFY(html.contains("ANNEMARIE, Mar 17 1990") && html.contains("Your date number: 3/12"));
    // After OnResData and a new name, neither the year nor the date line appears, so resetting
    // also drops the typed date.
    w->OnResData();
    w->m_AnName->setText(QStringLiteral("Anne"));
    w->OnCalcAnNum();
    QVERIFY(!html.contains("1990") && !html.contains("Your date number"));
}

// A way of counting changed with a person and a partner calculated, a pet
// counted on its page alone and a name on the Name Advisor page: each
// one's panels show at once what its engine counts now, nothing retyped.
void TestCalcFlow::settingChangeRecountsShown_data()
{
    // kind and who are stored as plain ints and cast back to Change and Shown in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("who");
    // The heart's desire and expression rows of the full name, as shown after.
    QTest::addColumn<QStringList>("rows");

    // Adds one row with its name, the two enums as ints and the expected rows.
    const auto row = [](const char *name, Change kind, Shown who, const QStringList &rows) {
        QTest::newRow(name) << int(kind) << int(who) << rows;
    };
    // K and V count 11 and 22 once master numbers are no longer reduced.
    row("reduce masters, person", ReduceMasters, Person, {"=6+6/15=12=3", "=1/19+1/55=2"});
    row("reduce masters, partner", ReduceMasters, Partner, {"=1+9=10=1", "=1/19+9/45=10=1"});
    row("reduce masters, pet", ReduceMasters, Pet, {"=7/16+9=16=7", "=7/52+3/12=10=1"});
    row("reduce masters, advisor", ReduceMasters, Advisor, {"=5/14+6=11", "=7/52+4/31=11"});
    // Unticked, the words' sums are added unreduced.
    row("every word, person", EveryWord, Person, {"=6+6/15=21=3", "=1/19+1/37=56=11"});
    row("every word, partner", EveryWord, Partner, {"=1+9=10=1", "=1/10+9/18=28=1"});
    row("every word, advisor", EveryWord, Advisor, {"=5/14+6=11", "=7/25+4/13=38=11"});
    row("chaldean, person", Chaldean, Person, {"=6+6/15=12=3", "=6/15+7/34=13=4"});
    row("chaldean, partner", Chaldean, Partner, {"=1+1=2", "=4+7/16=11"});
    // The Y after a vowel turns vowel.
    row("phonetic, person", Phonetic, Person, {"=4/13+6/15=10=1", "=1/19+1/37=2"});
    row("phonetic, partner", Phonetic, Partner, {"=8+9=17=8", "=1/10+9/18=10=1"});
    row("advisor chaldean, advisor", AdvisorChaldean, Advisor, {"=6+6=12=3", "=1/19+6/15=7"});
}

void TestCalcFlow::settingChangeRecountsShown()
{
    QFETCH(int, kind);
    QFETCH(int, who);
    QFETCH(QStringList, rows);
    // The listed values fill the settings array from its start, with any further entries zero;
    // copying them first gives every row the same starting counting.
    const std::array<unsigned char, GlobSettingsCount> defaults {{1, 0, 0, 1, 1, 0}};
    std::copy(defaults.cbegin(), defaults.cend(), m_GlobSettings);

    auto w = makeWindow();
    // The pet row counts the pet alone; the other rows calculate a person with a partner and then
    // the Name Advisor, so every panel set is filled before the change.
    if (who == Pet) {
        // The pet page used alone: no person is calculated.
        w->m_PetName->setText(QStringLiteral("Vicky Lou"));
        w->m_PetDate->setDate(QDate(2019, 5, 3));
        w->OnCalcPetNum();
    } else {
        Inputs in = john();
        in.fullName = QStringLiteral("Faye Lefevre");
        in.shortName = QStringLiteral("Faye");
        in.partnerFullName = QStringLiteral("Kay Kvist");
        in.partnerBirth = QDate(1987, 4, 14);
        type(w.get(), in);
        w->OnCalcNum();
        w->m_AnName->setText(QStringLiteral("Kevin Vale"));
        w->OnCalcAnNum();
    }
    // Three snapshots: before the change, right after it with no input touched, and after a
    // recount; the change must differ from before and show at once what the recount gives.
    const QStringList before = shownNumbers(w.get(), Shown(who));
    change(w.get(), Change(kind));
    const QStringList shown = shownNumbers(w.get(), Shown(who));
    retype(w.get(), Shown(who));
    const QStringList retyped = shownNumbers(w.get(), Shown(who));
    // Defaults are restored before asserting, because a failing check returns from the function
    // and would otherwise leave the changed setting for the next row.
    std::copy(defaults.cbegin(), defaults.cend(), m_GlobSettings);

    QVERIFY(retyped != before); // the change counts for this one
    QCOMPARE(shown, retyped);
    QCOMPARE(shown.mid(0, 2), rows);
    QVERIFY(messages.isEmpty());
}

// Creates the application and runs every private slot of TestCalcFlow in declaration order, each
// _data function before its test.
QTEST_MAIN(TestCalcFlow)
#include "tst_calcflow.moc"
