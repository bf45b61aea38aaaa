#include "filetrial/filetrial.h"
#include "layouts/layoutfolder.h"
#include "layouts/sectionmarkup.h"
#include "layouts/settledlayout.h"
#include "layouts/textpictures.h"
#include "sharedfiles.h"
#include "simulatedload.h"
#include "testenvironment.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Shared layouts through the trial, in the child the program starts: the
// kinds whose section texts are too heavy for the editor are refused with
// the step named, and the layouts users make, and those whose cost lies in
// the work watched where it runs, are taken; prepared texts gone are made
// again by the child alone.
class TestLayoutTrial : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data();
    void layouts();
    void preparedAgain_data();
    void preparedAgain();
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
    // A stop on a machine with a core to spare is the file's doing.
    const SimulatedLoad quiet(true);
    const SharedFiles::Tried run = SharedFiles::tried(file, FileTrial::Kind::Layout, ".zqnr");
    QVERIFY(run.written);
    const FileTrial::Verdict &verdict = run.verdict;
    QVERIFY2(verdict.accepted == SharedFiles::trialTakes(file), qPrintable(verdict.reason));
    QVERIFY(!verdict.unchecked);
    if (!verdict.reason.isEmpty())
        qInfo("%s", qPrintable(verdict.reason));
    if (SharedFiles::trialTakes(file)) {
        // The work is the section editor's alone, on the texts as prepared.
        static const QRegularExpression editor(
            QStringLiteral("^(preparing the pictures of \"Shared\"|opening the text .* in the "
                           "section editor|typing in the text .*)"));
        QVERIFY(!run.actions.isEmpty());
        for (const QString &action : run.actions)
            QVERIFY2(editor.match(action).hasMatch(), qPrintable(action));
        // What it prepared is kept for the window, which takes it as it is.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Shared.zqnr"));
        QVERIFY(file.write(path));
        const FileTrial::SharedFile read = FileTrial::readShared(path, FileTrial::Kind::Layout);
        reportSetting layout;
        QVERIFY(readLayoutFile(read, &layout, nullptr, false));
        QVERIFY(SettledLayout::apply(read.digest, &layout));
        QVERIFY(layout.shown);
        // Every picture the file's texts carry (its tags as the file stores
        // them, in UTF-16) is shown or named.
        int shownOrNamed = 0;
        for (int kind = 0; kind < ReportKindCount; ++kind)
            for (const repItem &item : qAsConst(layout.items[kind]))
                shownOrNamed += item.texts.join(QString()).count(QLatin1String("<img"));
        static const QRegularExpression named(QStringLiteral(", (\\d+) pictures? (is|are) left"));
        for (const QString &sentence : qAsConst(layout.leftOutPictures))
            shownOrNamed += named.match(sentence).captured(1).toInt();
        QCOMPARE(shownOrNamed, int(read.bytes.count(QByteArray("\0<\0i\0m\0g", 8))));
        // A colleague's photos are all shown, none named.
        if (file.photos > 0)
            QVERIFY2(layout.leftOutPictures.isEmpty(),
                     qPrintable(layout.leftOutPictures.join(' ')));
    } else {
        const QString expected = QStringLiteral("\"Shared.zqnr\": ") + file.refusal;
        QVERIFY2(verdict.reason.startsWith(expected), qPrintable(verdict.reason));
    }
}

void TestLayoutTrial::preparedAgain_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QByteArray>("put");
    QTest::newRow("kept as made") << 0 << QByteArray();
    QTest::newRow("folder emptied") << -1 << QByteArray();
    // Past the magic line, the file's digest and the key's id's length.
    QTest::newRow("made under another picture key") << 89 << QByteArray(32, 'f');
    QTest::newRow("damaged past its header") << 400 << QByteArray("damage");
}

void TestLayoutTrial::preparedAgain()
{
    QFETCH(int, from);
    QFETCH(QByteArray, put);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Shared.zqnr"));
    QVERIFY(SharedFiles::writeLayout(SharedFiles::photoLayout(2), path));
    const FileTrial::SharedFile file = FileTrial::readShared(path, FileTrial::Kind::Layout);
    FileTrial::Options options;
    options.useCache = false;
    options.wholeSeconds = 600;
    for (double &limit : options.limits)
        limit *= 30;
    QVERIFY(FileTrial::tryFile(file, options).accepted);
    QFile keptFile(SettledLayout::folder() + file.digest + QStringLiteral(".settled"));
    QVERIFY(from < 0 ? keptFile.remove()
                     : keptFile.open(QIODevice::ReadWrite) && keptFile.seek(from)
                    && keptFile.write(put) == put.size());
    keptFile.close();

    options.settleOnly = true;
    QStringList actions;
    options.actionEnded = [&actions](const QString &caption, double, bool) {
        actions << caption;
    };
    const FileTrial::Verdict verdict = FileTrial::tryFile(file, options);
    QVERIFY2(verdict.accepted, qPrintable(verdict.reason));
    QCOMPARE(actions, QStringList {QStringLiteral("preparing the pictures of \"Shared\"")});
    // Kept again, both pictures bearing this key's mark.
    reportSetting layout;
    QVERIFY(readLayoutFile(file, &layout, nullptr, false));
    QVERIFY(SettledLayout::apply(file.digest, &layout));
    QVector<SectionMarkup::PictureSource> sources;
    QVERIFY(SectionMarkup::pictureSources(layout.items[RKNumerology].at(0).texts.at(0), &sources));
    QCOMPARE(sources.size(), 2);
    for (const SectionMarkup::PictureSource &source : sources)
        QVERIFY(TextPictures::isMade(source.value));
}

QTEST_MAIN(TestLayoutTrial)
#include "tst_layouttrial.moc"
