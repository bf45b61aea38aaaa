#include "filetrial/filetrial.h"
#include "sharedfiles.h"
#include "testenvironment.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Shared layouts through the trial, in the child the program starts: the
// kinds that beat every estimate are refused with the step named, and the
// layouts users make are taken.
class TestLayoutTrial : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data();
    void layouts();
};

void TestLayoutTrial::layouts_data()
{
    QTest::addColumn<int>("index");
    const QVector<SharedFiles::File> files = SharedFiles::layouts();
    for (int i = 0; i < files.size(); ++i)
        QTest::newRow(files.at(i).name) << i;
}

void TestLayoutTrial::layouts()
{
    QFETCH(int, index);
    const SharedFiles::File file = SharedFiles::layouts().at(index);
    const SharedFiles::Tried run = SharedFiles::tried(file, FileTrial::Kind::Layout, ".zqnr");
    QVERIFY(run.written);
    const FileTrial::Verdict &verdict = run.verdict;
    QVERIFY2(verdict.accepted == file.accepted, qPrintable(verdict.reason));
    QVERIFY(!verdict.unchecked);
    if (!verdict.reason.isEmpty())
        qInfo("%s", qPrintable(verdict.reason));
    if (file.accepted) {
        // The whole of the work was done.
        QVERIFY2(run.actions.contains(QLatin1String("printing the readings to PDF")),
                 qPrintable(run.actions.join(QLatin1Char('\n'))));
    } else {
        const QString expected = QStringLiteral("\"Shared.zqnr\": ") + file.refusal;
        QVERIFY2(verdict.reason.startsWith(expected), qPrintable(verdict.reason));
    }
}

QTEST_MAIN(TestLayoutTrial)
#include "tst_layouttrial.moc"
