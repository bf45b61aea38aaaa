// A layout's settled texts kept on disk: written as the golden file holds
// them, read back into the layout they were made for under the name it has
// now, a damaged or hostile file, or one made under another picture key,
// read as nothing kept, and the folder kept within its bound by dropping
// what was used least lately.

#include "filetrial/sharedfile.h"
#include "layouts/settledlayout.h"
#include "layouts/textpictures.h"
#include "layouttestutil.h"
#include "testenvironment.h"
#include "base/apppaths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace LayoutTest;

namespace {

const QByteArray digest = QByteArray(64, 'a');

QString note(const QString &layout)
{
    return TextPictures::leftOutSentence(QStringLiteral("Life Path"), layout,
                                         {{int(TextPictures::LeftOut::Unreadable), 1}});
}

// Two sections with texts at some entries; shown, their second text settled
// otherwise, the third none.
reportSetting layout(bool shown)
{
    reportSetting setting;
    setting.name = QStringLiteral("Colleague");
    repItem item;
    item.texts[0] = QStringLiteral("<p>general</p>");
    item.texts[3] = shown ? QStringLiteral("<p>three <img src=\"data:image/png;base64,AA==\"></p>")
                          : QStringLiteral("<p>three <img src=\"data:image/gif;base64,AA==\"></p>");
    item.texts[9] = shown ? QString() : QStringLiteral("<p><img src=\"data:,\"></p>");
    item.texts[12] = QLatin1String("");
    setting.items[RKNumerology] << item;
    item.kind = RKPet;
    setting.items[RKPet] << item;
    if (shown) {
        setting.shown = true;
        setting.leftOutPictures << note(setting.name);
    }
    return setting;
}

QString keptPath(const QByteArray &of = digest)
{
    return SettledLayout::folder() + QLatin1String(of) + QStringLiteral(".settled");
}

QByteArray count(quint32 value)
{
    QByteArray bytes(4, 0);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// What a writer would make of body: the magic line, body and the checksum.
QByteArray sealed(const QByteArray &body, const QByteArray &of = digest,
                  const QByteArray &keyId = TextPictures::keyId())
{
    const QByteArray data
        = QByteArrayLiteral("LUMARO SETTLED 3\n") + count(64) + of + count(32) + keyId + body;
    return data + FileTrial::contentDigest(FileTrial::Kind::Layout, data);
}

// The shape of layout(): five kinds, one item of 256 texts in two of them.
QByteArray shape()
{
    QByteArray bytes;
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        const bool held = kind == RKNumerology || kind == RKPet;
        bytes += count(held ? 1 : 0) + (held ? count(256) : QByteArray());
    }
    return bytes;
}

} // namespace

class TestSettledLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void goldenAndBack();
    void damaged_data();
    void damaged();
    void pruned();
};

// An emptied key file is made anew, said once, and the user's alone.
void TestSettledLayout::initTestCase()
{
    const QString keyPath = getDataLocation() + QStringLiteral("picturekey");
    QVERIFY(QDir().mkpath(getDataLocation()) && writeBytes(keyPath, QByteArray()));
    QVERIFY(TextPictures::takeKeyProblem().contains(QStringLiteral("does not hold a key")));
    QCOMPARE(TextPictures::takeKeyProblem(), QString());
    QCOMPARE(QFileInfo(keyPath).size(), 32);
    QCOMPARE(QFile::permissions(keyPath) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestSettledLayout::goldenAndBack()
{
    QString problem;
    QVERIFY2(SettledLayout::store(digest, layout(true), &problem), qPrintable(problem));
    // The golden file holds zeros for this run's key id, and no checksum.
    QByteArray bytes = readBytes(keptPath());
    bytes = bytes.left(bytes.size() - 64).replace(TextPictures::keyId(), QByteArray(32, '0'));
    const QString golden = TestEnvironment::dataPath(QStringLiteral("layouts/settled.settled"));
    if (qEnvironmentVariableIntValue("LUMARO_UPDATE_GOLDEN") == 1)
        QVERIFY(writeBytes(golden, bytes));
    QCOMPARE(bytes.toHex(), readBytes(golden).toHex());

    // Texts, none and empty ones alike, and notes as stored.
    reportSetting read = layout(false);
    QVERIFY(SettledLayout::apply(digest, &read));
    const reportSetting shown = layout(true);
    QCOMPARE(settingDifference(read, shown), QString());
    QVERIFY(read.shown);
    QCOMPARE(read.leftOutPictures, shown.leftOutPictures);
    // Only a layout as read takes the kept texts.
    QVERIFY(!SettledLayout::apply(digest, &read));
    // Its file renamed since, the notes name it as it is named now.
    reportSetting renamed = layout(false);
    renamed.name = QStringLiteral("Renamed");
    QVERIFY(SettledLayout::apply(digest, &renamed));
    QCOMPARE(renamed.leftOutPictures, QStringList {note(renamed.name)});
}

// One row for each check of the reader.
void TestSettledLayout::damaged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("taken");

    QVERIFY(SettledLayout::store(digest, layout(true)));
    const QByteArray stored = readBytes(keptPath());
    QByteArray changed = stored;
    changed[changed.size() / 2] = char(changed.at(changed.size() / 2) ^ 0x20);
    const QByteArray none = count(0);
    const QByteArray text((1 << 20) + 1, 'x');
    // The control: the rows below are refused for what they change.
    QTest::newRow("sealed as written, every text none") << sealed(shape() + none + none) << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("a byte changed") << changed << false;
    QTest::newRow("another file's") << sealed(shape() + none + none, QByteArray(64, 'c')) << false;
    QTest::newRow("made under another picture key")
        << sealed(shape() + none + none, digest, QByteArray(32, 'f')) << false;
    QTest::newRow("count of texts past the file") << sealed(shape() + count(0xffffffffU)) << false;
    QTest::newRow("text past its bound")
        << sealed(shape() + count(1) + none + none + none + count(text.size()) + text + none)
        << false;
    QTest::newRow("entry beyond the section")
        << sealed(shape() + count(1) + none + none + count(256) + none + none) << false;
    QTest::newRow("note past its bound")
        << sealed(shape() + none + count(1) + count(4097) + QByteArray(4097, 'n')) << false;
    QTest::newRow("larger than the layout can settle into")
        << stored + QByteArray(65 << 20, ' ') << false;
}

void TestSettledLayout::damaged()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, taken);

    QVERIFY(writeBytes(keptPath(), file));
    reportSetting read = layout(false);
    QCOMPARE(SettledLayout::apply(digest, &read), taken);
    QCOMPARE(read.shown, taken);
    if (!taken)
        QCOMPARE(settingDifference(read, layout(false)), QString());
}

// Past its bound the folder drops what was used least lately, never the
// form just written.
void TestSettledLayout::pruned()
{
    QDir(SettledLayout::folder()).removeRecursively();
    const QByteArray digests[3] = {QByteArray(64, '1'), QByteArray(64, '2'), QByteArray(64, '3')};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(SettledLayout::store(digests[i], layout(true)));
        QFile file(keptPath(digests[i]));
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-100 + 10 * i),
                         QFileDevice::FileModificationTime);
    }
    // Used, the oldest becomes the newest.
    reportSetting read = layout(false);
    QVERIFY(SettledLayout::apply(digests[0], &read));
    SettledLayout::prune(2 * QFileInfo(keptPath(digests[0])).size());
    QVERIFY(SettledLayout::isKept(digests[0]));
    QVERIFY(!SettledLayout::isKept(digests[1]));
    QVERIFY(SettledLayout::isKept(digests[2]));
    SettledLayout::prune(1);
    QCOMPARE(QDir(SettledLayout::folder()).entryList(QDir::Files).size(), 1);
}

QTEST_GUILESS_MAIN(TestSettledLayout)
#include "tst_settledlayout.moc"
