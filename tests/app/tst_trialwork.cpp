// The trial of a shared template or layout: a shipped template and a golden
// layout pass every step of the program's work in order, a damaged file is
// refused with its reader's words, parts share the actions out, only texts
// that a reading shows are typed in, the people's names are as long as the
// window takes them, and lumaro_trial speaks its protocol.

#include "app/namenormalizer.h"
#include "app/reportexport.h"
#include "app/trialwork.h"
#include "base/apppaths.h"
#include "designer/reportdocument.h"
#include "designer/templatepicture.h"
#include "engine/numerology.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutfolder.h"
#include "style/infodlg.h"
#include "testenvironment.h"
#include "tests/designer/hostiletemplates.h"
#include "tests/layouts/heavylayouts.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

namespace {

QString shippedTemplate()
{
    return getImagesPath() + QStringLiteral("templates/Numerology Chart.lnr");
}

QString goldenLayout()
{
    return TestEnvironment::dataPath(QStringLiteral("layouts/custom-picture.zqnr"));
}

// The actions and steps of a trial, and its outcome.
struct Run
{
    QStringList actions;
    QStringList steps;
    TrialWork::Outcome outcome;
};

Run tried(TrialWork::Kind kind, const QString &path, int part = 0, int parts = 1)
{
    Run run;
    TrialWork work([&run](const char *, const QString &caption) { run.actions << caption; },
                   [&run](const QString &step) { run.steps << step; });
    work.setPart(part, parts);
    run.outcome = work.run(kind, path);
    return run;
}

bool writeLayout(const reportSetting &layout, const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && writeReportSetting(&file, layout);
}

// A section of the personal reading with texts of its own at the entries.
repItem section(int type, const QString &title, const QHash<int, QString> &texts)
{
    repItem item;
    item.type = quint32(type);
    item.kind = RKNumerology;
    item.defaultStyle = false;
    item.title = title;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        item.texts[it.key()] = it.value();
        item.useStdText[it.key()] = false;
    }
    return item;
}

QStringList typedIn(const Run &run)
{
    return run.actions.filter(QStringLiteral("typing in"));
}

// A copy of path in the folder, cut to its first bytes.
QString cutCopy(const QTemporaryDir &folder, const QString &path, qint64 bytes)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    const QString copy = folder.filePath(QFileInfo(path).fileName());
    QFile target(copy);
    if (!target.open(QIODevice::WriteOnly) || target.write(source.read(bytes)) < 0)
        return QString();
    return copy;
}

} // namespace

class TestTrialWork : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void arguments_data();
    void arguments();
    void parts_data();
    void parts();
    void reachableTexts();
    void costliestTexts_data();
    void costliestTexts();
    void largestBoard();
    void designerPage_data();
    void designerPage();
    void longestNames();
    void protocol_data();
    void protocol();
    void boxes_data();
    void boxes();
};

void TestTrialWork::accepted_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    // The user actions in order, as patterns; the last one repeats.
    QTest::addColumn<QStringList>("actions");

    QTest::newRow("template")
        << int(TrialWork::Kind::Template) << shippedTemplate()
        << QStringList {QStringLiteral("drawing the Graphic Chart board"),
                        QStringLiteral("opening it in the chart designer"),
                        QStringLiteral("painting it again in the chart designer"),
                        QStringLiteral("maximising the chart designer"),
                        QStringLiteral("(zooming (in|out) to [0-9]+ %|scrolling to [0-9]+, [0-9]+ "
                                       "at [0-9]+ %) in the chart designer")};
    QTest::newRow("layout")
        << int(TrialWork::Kind::Layout) << goldenLayout()
        << QStringList {
               QStringLiteral("preparing the pictures of \"custom-picture\""),
               QStringLiteral("opening the text( \"[^\"]+\")? of \"[^\"]+\" in the section "
                              "editor|typing in the text \"[^\"]+\" of \"[^\"]+\"")};
}

void TestTrialWork::accepted()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(QStringList, actions);

    const Run run = tried(TrialWork::Kind(kind), path);
    QVERIFY2(run.outcome.accepted, qPrintable(run.outcome.message));
    QVERIFY(run.outcome.message.isEmpty());
    QVERIFY2(run.actions.size() >= actions.size(), qPrintable(run.actions.join(QLatin1Char('\n'))));
    for (int i = 0; i < run.actions.size(); ++i) {
        const QString pattern = actions.at(std::min(i, int(actions.size()) - 1));
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(pattern))
                     .match(run.actions.at(i))
                     .hasMatch(),
                 qPrintable(run.actions.at(i)));
    }
}

void TestTrialWork::refused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("bytes");

    QTest::newRow("template cut short")
        << int(TrialWork::Kind::Template) << shippedTemplate() << qint64(4000);
    QTest::newRow("template empty")
        << int(TrialWork::Kind::Template) << shippedTemplate() << qint64(0);
    QTest::newRow("layout cut short")
        << int(TrialWork::Kind::Layout) << goldenLayout() << qint64(300);
    QTest::newRow("missing layout") << int(TrialWork::Kind::Layout) << QString() << qint64(-1);
}

void TestTrialWork::refused()
{
    QFETCH(int, kind);
    QFETCH(QString, source);
    QFETCH(qint64, bytes);

    QTemporaryDir folder;
    const QString path
        = bytes < 0 ? folder.filePath(QStringLiteral("gone.zqnr")) : cutCopy(folder, source, bytes);
    QVERIFY(!path.isEmpty());

    // What the program's reader says about the file.
    QString expected;
    if (TrialWork::Kind(kind) == TrialWork::Kind::Template) {
        CReportDocument doc(nullptr, nullptr);
        QVERIFY(!doc.loadFromFile(path, &expected));
    } else {
        const FileTrial::SharedFile file
            = FileTrial::readShared(path, FileTrial::Kind::Layout, &expected);
        reportSetting setting;
        QVERIFY(!file.isValid() || !readLayoutFile(file, &setting, &expected, false));
    }
    QVERIFY(!expected.isEmpty());

    const Run run = tried(TrialWork::Kind(kind), path);
    QVERIFY(!run.outcome.accepted);
    QCOMPARE(run.outcome.message, expected.simplified());
    QCOMPARE(run.steps.last(), QStringLiteral("reading the file"));
    // A template is read as its board is drawn, a layout before any action.
    QCOMPARE(run.actions.size(), TrialWork::Kind(kind) == TrialWork::Kind::Template ? 1 : 0);
}

void TestTrialWork::arguments_data()
{
    // The arguments, and what they ask for (screen, part and parts), or
    // nothing when they are refused.
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("asked");

    QTest::newRow("plain") << "template c.lnr"
                           << "0x0 0/1";
    QTest::newRow("screen and part") << "template c.lnr --screen 2560x1400 --part 1/2"
                                     << "2560x1400 1/2";
    QTest::newRow("part first") << "layout c.zqnr --part 3/4 --screen 800x600"
                                << "800x600 3/4";
    QTest::newRow("part past the parts") << "template c.lnr --part 2/2" << QString();
    QTest::newRow("no parts") << "template c.lnr --part 0/0" << QString();
    QTest::newRow("empty screen") << "template c.lnr --screen 0x600" << QString();
    QTest::newRow("screen half given") << "template c.lnr --screen 1920x" << QString();
    QTest::newRow("option without value") << "template c.lnr --part" << QString();
    QTest::newRow("option twice") << "layout c.zqnr --part 0/2 --part 1/2" << QString();
    QTest::newRow("unknown option") << "template c.lnr --size 1x1" << QString();
}

void TestTrialWork::arguments()
{
    QFETCH(QString, arguments);
    QFETCH(QString, asked);

    TrialWork::Arguments parsed;
    const bool valid = TrialWork::parseArguments(arguments.split(QLatin1Char(' ')), &parsed);
    QCOMPARE(valid, !asked.isEmpty());
    if (!valid)
        return;
    QCOMPARE(parsed.path, arguments.section(QLatin1Char(' '), 1, 1));
    const QSize screen = parsed.screen.isValid() ? parsed.screen : QSize(0, 0);
    QCOMPARE(QStringLiteral("%1x%2 %3/%4")
                 .arg(screen.width())
                 .arg(screen.height())
                 .arg(parsed.part)
                 .arg(parsed.parts),
             asked);
}

// Each part does its share of the independent actions and no other: a
// template's board and designer, a layout's texts in runs one after the
// other (so that each part opens the editor on the fewest sections), all of
// them between the parts and each once.
void TestTrialWork::parts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("parts");

    QTest::newRow("template in two") << int(TrialWork::Kind::Template) << 2;
    QTest::newRow("template in three") << int(TrialWork::Kind::Template) << 3;
    QTest::newRow("layout in two") << int(TrialWork::Kind::Layout) << 2;
    QTest::newRow("layout in four") << int(TrialWork::Kind::Layout) << 4;
}

void TestTrialWork::parts()
{
    QFETCH(int, kind);
    QFETCH(int, parts);

    const bool isTemplate = TrialWork::Kind(kind) == TrialWork::Kind::Template;
    QTemporaryDir folder;
    QString path = shippedTemplate();
    if (!isTemplate) {
        // Three sections of three texts and one of none.
        reportSetting layout;
        for (int type : {1, 3, 5}) {
            layout.items[RKNumerology] << section(type, QStringLiteral("Section %1").arg(type),
                                                  {{0, QStringLiteral("<p>general</p>")},
                                                   {4, QStringLiteral("<p>four</p>")},
                                                   {7, QStringLiteral("<p>seven</p>")}});
        }
        layout.items[RKNumerology] << section(2, QStringLiteral("Standard"), {});
        path = folder.filePath(QStringLiteral("Parts.zqnr"));
        QVERIFY(writeLayout(layout, path));
    }
    const Run whole = tried(TrialWork::Kind(kind), path);
    QVERIFY(whole.outcome.accepted);
    QStringList shared;
    for (int part = 0; part < parts; ++part) {
        const Run run = tried(TrialWork::Kind(kind), path, part, parts);
        QVERIFY2(run.outcome.accepted, qPrintable(run.outcome.message));
        if (isTemplate) {
            const QStringList expected = part == 0 ? QStringList {whole.actions.at(0)}
                : part == 1                        ? whole.actions.mid(1)
                                                   : QStringList {};
            QCOMPARE(run.actions, expected);
        }
        shared << typedIn(run);
    }
    if (isTemplate)
        return;
    QVERIFY(!typedIn(whole).isEmpty());
    QCOMPARE(shared, typedIn(whole));
}

// Texts that no reading shows are not tried however heavy they are; of those
// a reading shows, the heaviest are.
void TestTrialWork::reachableTexts()
{
    reportSetting layout;
    // Challenges run from 0 to 8: the text of 9 (entry 10) is never shown.
    layout.items[RKNumerology] << section(
        15, QStringLiteral("Challenges"),
        {{3, QStringLiteral("<p>heavy</p>")},
         {10, QStringLiteral("<p>%1</p>").arg(QString(5000, 'd'))}});
    // The reading has no Karmic Debt section: its text is never shown.
    layout.items[RKNumerology] << section(23, QStringLiteral("Karmic Debt"),
                                          {{13, QStringLiteral("<p>debt</p>")}});
    // The general text and a personal month's, both shown.
    layout.items[RKNumerology] << section(
        17, QStringLiteral("Months"),
        {{0, QStringLiteral("<p>general</p>")}, {9, QStringLiteral("<p>nine</p>")}});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Decoys.zqnr"));
    QVERIFY(writeLayout(layout, path));

    const Run run = tried(TrialWork::Kind::Layout, path);
    QVERIFY2(run.outcome.accepted, qPrintable(run.outcome.message));
    QCOMPARE(typedIn(run),
             (QStringList {QStringLiteral("typing in the text \"2\" of \"Challenges\""),
                           QStringLiteral("typing in the text \"Heading\" of \"Months\"")}));
}

void TestTrialWork::costliestTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hostile");
    QTest::newRow("an ordinary page") << HeavyLayout::essay(1) << false;
    QTest::newRow("a paragraph of 150,000 letters")
        << QStringLiteral("<p>%1</p>").arg(QString(150000, QLatin1Char('m'))) << true;
    QTest::newRow("tables nested 18 deep")
        << QString("<table><tr><td>").repeated(18) + QString("</td></tr></table>").repeated(18)
        << true;
    QTest::newRow("a letter under 5,000 combining marks")
        << QStringLiteral("<p>a%1</p>").arg(QString(5000, QChar(0x0301))) << true;
}

// The editor is opened on a few texts of a numerologist's layout, however
// many it holds, and a text heavy in any one way is among them wherever it
// stands.
void TestTrialWork::costliestTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, hostile);
    reportSetting layout = HeavyLayout::numerologistLayout();
    repItem &months = layout.items[RKNumerology][17];
    months.texts[9] = text;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Numerologist.zqnr"));
    QVERIFY(writeLayout(layout, path));

    const Run run = tried(TrialWork::Kind::Layout, path);
    QVERIFY2(run.outcome.accepted, qPrintable(run.outcome.message));
    QVERIFY(!typedIn(run).isEmpty() && typedIn(run).size() <= 8);
    if (hostile)
        QVERIFY(!typedIn(run).filter(QStringLiteral("of \"Section 17\"")).isEmpty());
}

// The board is drawn as a window filling the screen has it, never smaller
// than the window as it opens.
void TestTrialWork::largestBoard()
{
    TrialWork work([](const char *, const QString &) {}, [](const QString &) {});
    const QSize opening = TrialWork::boardSize();
    QCOMPARE(work.largestBoard(), opening);
    QCOMPARE(TrialWork::boardSize(QSize(1100, 700)), opening);
    work.setScreen(QSize(2560, 1400));
    const QSize large = work.largestBoard();
    QCOMPARE(large, TrialWork::boardSize(QSize(2560, 1400)));
    QVERIFY(large.width() > opening.width() + 1000 && large.height() > opening.height() + 600);
    work.setScreen(QSize(800, 600));
    QCOMPARE(work.largestBoard(), opening);
}

// Every name box of the people a template is drawn for is full, as the
// window hands the names on, and the engine takes each as a name.
void TestTrialWork::longestNames()
{
    const TrialWork::People people;
    const QStringList names {
        people.container.person->m_fullName, people.container.person->m_shortName,
        people.container.partner->m_fullName, people.container.partner->m_shortName};
    for (const QString &name : names) {
        QCOMPARE(name.size(), NameLengthLimit);
        QCOMPARE(preparePersonName(name), name);
        QCOMPARE(names.count(name), 1);
    }
    // A name the engine refuses would leave its numbers unset.
    QVERIFY(people.person.m_expression > 0 && people.partner.m_expression > 0);
}

void TestTrialWork::designerPage_data()
{
    QTest::addColumn<int>("side"); // of each picture, one to a row
    QTest::addColumn<double>("top"); // of the pictures on the page, in its units
    QTest::addColumn<int>("opening"); // the pictures the designer's opening shows
    QTest::newRow("pictures below the first view") << 601 << 950.0 << 0;
    QTest::newRow("pictures in the first view") << 602 << 0.0 << 3;
}

// The designer's part of the check draws every picture of the page as the
// designer can show it: those its opening view leaves out are all drawn in
// one paint after it, the most that scrolling, the wheel or maximising
// could show at once.
void TestTrialWork::designerPage()
{
    QFETCH(int, side);
    QFETCH(double, top);
    QFETCH(int, opening);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pictures.lnr"));
    {
        CReportDocument doc(nullptr, nullptr);
        HostileTemplates::pictureCopies(doc, 3, 1, side, 200, 200, QImage::Format_RGB32, top);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(HostileTemplates::write(doc)) > 0);
    }
    QVector<qint64> decoded;
    qint64 before = 0;
    TrialWork work([&](const char *, const QString &) { before = TemplatePicture::decodes(); },
                   [](const QString &) {}, [&] { decoded << TemplatePicture::decodes() - before; });
    work.setScreen(QSize(1600, 1200));
    work.setPart(1, 2);
    const TrialWork::Outcome outcome = work.run(TrialWork::Kind::Template, path);
    QVERIFY2(outcome.accepted, qPrintable(outcome.message));
    QCOMPARE(decoded.first(), qint64(opening));
    // Those left out at once; then again only past twice their decoded size.
    const auto drawn = std::find_if(decoded.cbegin() + 1, decoded.cend(),
                                    [](qint64 pictures) { return pictures > 0; });
    QVERIFY(opening == 3 || (drawn != decoded.cend() && *drawn == 3 - opening));
    QVERIFY(*std::max_element(decoded.cbegin() + 1, decoded.cend()) <= 3);
    QVERIFY(std::accumulate(decoded.cbegin(), decoded.cend(), qint64(0)) <= 3 * 3);
}

void TestTrialWork::protocol_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("tmpdir");

    QTest::newRow("template") << QStringList {QStringLiteral("template"), shippedTemplate()} << 0
                              << QStringLiteral("accepted") << QString();
    // The trial's own trouble is not a word on the file.
    QTest::newRow("no temporary folder")
        << QStringList {QStringLiteral("template"), shippedTemplate()} << 0
        << QStringLiteral("trouble there is no temporary folder to work in")
        << QStringLiteral("a file");
    QTest::newRow("damaged") << QStringList {QStringLiteral("layout"),
                                             TestEnvironment::dataPath(
                                                 QStringLiteral("layouts/editor-text.html"))}
                             << 0 << QStringLiteral("refused ") << QString();
    QTest::newRow("template's designer part")
        << QStringList {QStringLiteral("template"), shippedTemplate(),
                        QStringLiteral("--screen"), QStringLiteral("1920x1080"),
                        QStringLiteral("--part"),   QStringLiteral("1/2")}
        << 0 << QStringLiteral("accepted") << QString();
    QTest::newRow("layout's part") << QStringList {QStringLiteral("layout"), goldenLayout(),
                                                   QStringLiteral("--part"), QStringLiteral("0/3")}
                                   << 0 << QStringLiteral("accepted") << QString();
    QTest::newRow("unknown kind") << QStringList {QStringLiteral("picture"), shippedTemplate()} << 2
                                  << QString() << QString();
    QTest::newRow("no path") << QStringList {QStringLiteral("layout")} << 2 << QString()
                             << QString();
}

void TestTrialWork::protocol()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, last);
    QFETCH(QString, tmpdir);

    QProcess trial;
    QTemporaryDir folder;
    if (!tmpdir.isEmpty()) {
        // A temporary "folder" that is a file: nothing can be made in it.
        const QString notAFolder = folder.filePath(tmpdir);
        QVERIFY(QFile(notAFolder).open(QIODevice::WriteOnly));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), notAFolder);
        trial.setProcessEnvironment(env);
    }
    trial.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro_trial"),
                arguments);
    QVERIFY(trial.waitForFinished(TestEnvironment::WaitMs * 2));
    QCOMPARE(trial.exitStatus(), QProcess::NormalExit);
    QCOMPARE(trial.exitCode(), exitCode);
    const QStringList lines = QString::fromUtf8(trial.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (last.isEmpty()) {
        QVERIFY(lines.isEmpty());
        QVERIFY(!trial.readAllStandardError().isEmpty());
        return;
    }
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.last().startsWith(last), qPrintable(lines.last()));
    QVERIFY(lines.last().size() > last.size() || !last.endsWith(QLatin1Char(' ')));
    static const QRegularExpression line(
        QStringLiteral("^(step .+|action [a-z-]+ [0-9]+ .+|end [0-9]+)$"));
    for (int i = 0; i < lines.size() - 1; ++i)
        QVERIFY2(line.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
}

void TestTrialWork::boxes_data()
{
    QTest::addColumn<bool>("machine");
    QTest::newRow("the section editor's refusal") << false;
    QTest::newRow("an export that cannot be written") << true;
}

// A box an action would show returns at once and is told: the file's doing
// as a refusal in its words, the machine's as trouble.
void TestTrialWork::boxes()
{
    QFETCH(bool, machine);
    TrialWork work([](const char *, const QString &) {}, [](const QString &) {});
    const QString text = QStringLiteral("The text of \"Life Path\"\nwould hold more.");
    if (machine)
        CReportExport::criticalBox(nullptr, QString(), text);
    else
        QCOMPARE(CInfoDlgWin::showInfoMessageBox(nullptr, QString(), text, nullptr), -1);
    TrialWork::Outcome outcome;
    QVERIFY(TrialWork::boxShown(&outcome) && !outcome.accepted);
    QCOMPARE(outcome.trouble, machine);
    QCOMPARE(outcome.message, text.simplified());
}

QTEST_MAIN(TestTrialWork)
#include "tst_trialwork.moc"
