#include "filetrial/filetrial.h"
#include "sharedfiles.h"
#include "simulatedload.h"
#include "testenvironment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// Shared chart templates through the trial, in the child the program starts:
// the kinds too heavy for the board are refused with the step named, and the
// templates users make, and those whose cost lies in the exports watched
// where they run, are taken.
class TestTemplateTrial : public QObject
{
    Q_OBJECT

private slots:
    void templates_data();
    void templates();
};

void TestTemplateTrial::templates_data()
{
    QTest::addColumn<int>("index");
    const QVector<SharedFiles::File> files = SharedFiles::templates();
    for (int i = 0; i < files.size(); ++i)
        QTest::newRow(files.at(i).name) << i;
}

void TestTemplateTrial::templates()
{
    QFETCH(int, index);
    const SharedFiles::File file = SharedFiles::templates().at(index);
    // A stop on a machine with a core to spare is the file's doing.
    const SimulatedLoad quiet(true);
    const SharedFiles::Tried run = SharedFiles::tried(file, FileTrial::Kind::Template, ".lnr");
    QVERIFY(run.written);
    const FileTrial::Verdict &verdict = run.verdict;
    QVERIFY2(verdict.accepted == SharedFiles::trialTakes(file), qPrintable(verdict.reason));
    QVERIFY(!verdict.unchecked);
    if (!verdict.reason.isEmpty())
        qInfo("%s", qPrintable(verdict.reason));
    if (SharedFiles::trialTakes(file)) {
        // The whole of the work was done, its parts side by side.
        for (const char *action :
             {"drawing the Graphic Chart board", "opening it in the chart designer"}) {
            const bool done
                = std::any_of(run.actions.cbegin(), run.actions.cend(), [action](const QString &a) {
                      return a.startsWith(QLatin1String(action));
                  });
            QVERIFY2(done, qPrintable(run.actions.join(QLatin1Char('\n'))));
        }
    } else {
        const QString expected = QStringLiteral("\"Shared.lnr\": ") + file.refusal;
        QVERIFY2(verdict.reason.startsWith(expected), qPrintable(verdict.reason));
    }
}

QTEST_MAIN(TestTemplateTrial)
#include "tst_templatetrial.moc"
