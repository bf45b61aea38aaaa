// The trial of a shared template or layout: a shipped template and a golden
// layout pass every step of the program's work in order, a damaged file is
// refused with its reader's words, and lumaro_trial speaks its protocol.

#include "app/trialwork.h"
#include "base/apppaths.h"
#include "designer/reportdocument.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutfolder.h"
#include "testenvironment.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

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

Run tried(TrialWork::Kind kind, const QString &path)
{
    Run run;
    TrialWork work([&run](const char *, const QString &caption) { run.actions << caption; },
                   [&run](const QString &step) { run.steps << step; });
    run.outcome = work.run(kind, path);
    return run;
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
    void largestReading();
    void protocol_data();
    void protocol();
};

void TestTrialWork::accepted_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    // The user actions in order, as patterns; the last one repeats.
    QTest::addColumn<QStringList>("actions");

    QTest::newRow("template") << int(TrialWork::Kind::Template) << shippedTemplate()
                              << QStringList {QStringLiteral("drawing the Graphic Chart board"),
                                              QStringLiteral("drawing the chart of the PDF"),
                                              QStringLiteral("exporting the chart as PNG"),
                                              QStringLiteral("opening it in the chart designer")};
    QTest::newRow("layout")
        << int(TrialWork::Kind::Layout) << goldenLayout()
        << QStringList {
               QStringLiteral("calculating the readings"),
               QStringLiteral("printing the readings to PDF"),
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

// The trial builds the largest reading anyone can get, not a sample
// person's: a section a person is shown up to eight times is built eight
// times, each time with the section's longest text, and a section only the
// Chaldean calculator shows is built too.
void TestTrialWork::largestReading()
{
    reportSetting layout;
    const auto section = [&layout](int type, int entry, const QString &text) {
        repItem item;
        item.type = quint32(type);
        item.kind = RKNumerology;
        item.defaultStyle = false;
        item.title = QStringLiteral("Section %1").arg(type);
        item.texts[entry] = text;
        item.useStdText[entry] = false;
        layout.items[RKNumerology] << item;
    };
    section(10, 3, QStringLiteral("<p>lessonmark</p>"));
    section(10, 5, QStringLiteral("<p>short</p>"));
    section(25, 40, QStringLiteral("<p>compoundmark</p>"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Largest.zqnr"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(writeReportSetting(&file, layout));
    }
    TrialWork work([](const char *, const QString &) {}, [](const QString &) {});
    QVERIFY(work.run(TrialWork::Kind::Layout, path).accepted);
    const QString numerology = work.shownReadings().value(0);
    QCOMPARE(numerology.count(QStringLiteral("lessonmark")), 8);
    QCOMPARE(numerology.count(QStringLiteral("compoundmark")), 1);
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
    QCOMPARE(run.actions.size(), 1);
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
        QStringLiteral("^(step .+|action [a-z-]+ [0-9.]+ [0-9]+ .+)$"));
    for (int i = 0; i < lines.size() - 1; ++i)
        QVERIFY2(line.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
}

QTEST_MAIN(TestTrialWork)
#include "tst_trialwork.moc"
