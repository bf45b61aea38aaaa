// A layout's settled texts kept on disk: written as the golden file holds
// them, read back into the layout they were made for, a
// damaged or hostile file read as nothing kept, and the folder kept within
// its bound by dropping what was used least lately.

#include "filetrial/sharedfile.h"
#include "layouts/settledlayout.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>

namespace {

const QByteArray digest = QByteArray(64, 'a');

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
        setting.leftOutPictures << QStringLiteral("A picture of \"Colleague\" is left out.");
        setting.settledPictures << QByteArray(32, 'p') << QByteArray(32, 'q');
    }
    return setting;
}

QString keptPath()
{
    return SettledLayout::folder() + QLatin1String(digest) + QStringLiteral(".settled");
}

QByteArray count(quint32 value)
{
    QByteArray bytes(4, 0);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// What a writer would make of body: the magic line, body and the checksum.
QByteArray sealed(const QByteArray &body)
{
    const QByteArray data = QByteArrayLiteral("LUMARO SETTLED 1\n") + count(64) + digest + body;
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

using Damage = std::function<QByteArray(const QByteArray &stored)>;

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestSettledLayout : public QObject
{
    Q_OBJECT

private slots:
    void goldenAndBack();
    void damaged_data();
    void damaged();
    void pruned();
};

void TestSettledLayout::goldenAndBack()
{
    QString problem;
    QVERIFY2(SettledLayout::store(digest, layout(true), &problem), qPrintable(problem));
    QVERIFY(SettledLayout::isKept(digest));
    QVERIFY(!SettledLayout::isKept(QByteArray(64, 'b')));
    QFile kept(keptPath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray bytes = kept.readAll();
    QFile golden(TestEnvironment::dataPath(QStringLiteral("layouts/settled.settled")));
    if (qEnvironmentVariableIntValue("LUMARO_UPDATE_GOLDEN") == 1) {
        QVERIFY(golden.open(QIODevice::WriteOnly));
        golden.write(bytes);
        golden.close();
    }
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(bytes.toHex(), golden.readAll().toHex());

    reportSetting read = layout(false);
    QVERIFY(SettledLayout::apply(digest, &read));
    const reportSetting shown = layout(true);
    QVERIFY(read.shown);
    QCOMPARE(read.leftOutPictures, shown.leftOutPictures);
    QCOMPARE(read.settledPictures, shown.settledPictures);
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        for (int i = 0; i < shown.items[kind].size(); ++i) {
            const QStringList &texts = read.items[kind].at(i).texts;
            QCOMPARE(texts, shown.items[kind].at(i).texts);
            // None stays none, and an empty text empty.
            QVERIFY(texts.at(9).isNull());
            QVERIFY(!texts.at(12).isNull());
        }
    }
    // Only a layout as read takes the kept texts.
    QVERIFY(!SettledLayout::apply(digest, &read));
}

void TestSettledLayout::damaged_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("taken");

    const auto row = [](const char *name, const Damage &damage) {
        QTest::newRow(name) << damage << false;
    };
    // The control: the rows below are refused for what they change.
    QTest::newRow("sealed as written, every text none") << Damage([](const QByteArray &) {
        return sealed(shape() + count(0) + count(0) + count(0));
    }) << true;
    row("empty", [](const QByteArray &) { return QByteArray(); });
    row("cut short", [](const QByteArray &stored) { return stored.chopped(1); });
    row("a byte changed", [](QByteArray stored) {
        stored[stored.size() / 2] = char(stored.at(stored.size() / 2) ^ 0x20);
        return stored;
    });
    row("another file's",
        [](QByteArray stored) { return stored.replace(digest, QByteArray(64, 'c')); });
    row("count of texts past the file",
        [](const QByteArray &) { return sealed(shape() + count(0xffffffffU)); });
    row("text past its bound", [](const QByteArray &) {
        const QByteArray text((1 << 20) + 1, 'x');
        return sealed(shape() + count(1) + count(0) + count(0) + count(0) + count(text.size())
                      + text + count(0) + count(0));
    });
    row("entry beyond the section", [](const QByteArray &) {
        return sealed(shape() + count(1) + count(0) + count(0) + count(256) + count(0) + count(0)
                      + count(0));
    });
    row("picture digest past its bound", [](const QByteArray &) {
        return sealed(shape() + count(0) + count(0) + count(1) + count(65) + QByteArray(65, 'd'));
    });
    row("larger than the layout can settle into",
        [](const QByteArray &stored) { return stored + QByteArray(65 << 20, ' '); });
}

void TestSettledLayout::damaged()
{
    QFETCH(Damage, damage);
    QFETCH(bool, taken);

    QVERIFY(SettledLayout::store(digest, layout(true)));
    QFile kept(keptPath());
    QVERIFY(kept.open(QIODevice::ReadWrite));
    const QByteArray written = damage(kept.readAll());
    QVERIFY(kept.resize(0) && kept.seek(0));
    QCOMPARE(kept.write(written), qint64(written.size()));
    kept.close();
    reportSetting read = layout(false);
    QCOMPARE(SettledLayout::apply(digest, &read), taken);
    QCOMPARE(read.shown, taken);
    if (taken)
        return;
    QCOMPARE(read.items[RKNumerology].at(0).texts, layout(false).items[RKNumerology].at(0).texts);
}

// Past its bound the folder drops what was used least lately, never the
// form just written.
void TestSettledLayout::pruned()
{
    QDir(SettledLayout::folder()).removeRecursively();
    QByteArray digests[3] = {QByteArray(64, '1'), QByteArray(64, '2'), QByteArray(64, '3')};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(SettledLayout::store(digests[i], layout(true)));
        QFile file(SettledLayout::folder() + QLatin1String(digests[i])
                   + QStringLiteral(".settled"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-100 + 10 * i),
                         QFileDevice::FileModificationTime);
    }
    // Used, the oldest becomes the newest.
    reportSetting read = layout(false);
    QVERIFY(SettledLayout::apply(digests[0], &read));
    const qint64 size = QFileInfo(SettledLayout::folder() + QLatin1String(digests[0])
                                  + QStringLiteral(".settled"))
                            .size();
    SettledLayout::prune(2 * size);
    QVERIFY(SettledLayout::isKept(digests[0]));
    QVERIFY(!SettledLayout::isKept(digests[1]));
    QVERIFY(SettledLayout::isKept(digests[2]));
    SettledLayout::prune(1);
    QCOMPARE(QDir(SettledLayout::folder()).entryList(QDir::Files).size(), 1);
}

QTEST_GUILESS_MAIN(TestSettledLayout)
#include "tst_settledlayout.moc"
