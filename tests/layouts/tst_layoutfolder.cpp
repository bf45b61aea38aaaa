#include "base/apppaths.h"
#include "filetrial/filetrial.h"
#include "layouts/boundedread.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutfolder.h"
#include "layouts/layoutlimits.h"
#include "layouts/sectionmarkup.h"
#include "layouts/textpictures.h"

#include "heavylayouts.h"
#include "hostilepicture.h"
#include "layoutfixtures.h"
#include "layouttestutil.h"
#include "testenvironment.h"

#include <QDir>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstring>

using namespace LayoutTest;

namespace {

reportSetting named(const QString &name, reportSetting setting = reportSetting())
{
    setting.name = name;
    return setting;
}

reportSetting defaultLayout(const QString &name)
{
    reportSetting setting;
    initialDefSetting(&setting);
    setting.name = name;
    return setting;
}

QStringList namesOf(const QList<reportSetting> &list)
{
    QStringList names;
    for (const reportSetting &setting : list)
        names.append(setting.name);
    return names;
}

QStringList layoutFiles(const QString &folder)
{
    return QDir(folder).entryList(QStringList(QStringLiteral("*.zqnr")), QDir::Files, QDir::Name);
}

QByteArray fileBytes(const reportSetting &setting)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeReportSetting(&buffer, setting);
    return bytes;
}

QByteArray withoutFlags(const reportSetting &setting)
{
    QByteArray bytes = fileBytes(setting);
    QByteArray flags;
    QDataStream stream(&flags, QIODevice::WriteOnly);
    stream.setVersion(LayoutStreamVersion);
    stream << setting.flags;
    bytes.chop(flags.size());
    return bytes;
}

QList<int> typesOf(const QList<repItem> &items)
{
    QList<int> types;
    for (const repItem &item : items)
        types.append(int(item.type));
    return types;
}

} // namespace

class TestLayoutFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void missingFolder();
    void loadOrder_data();
    void loadOrder();
    void roundTrip();
    void versionOneWrittenBackAsTwo();
    void fileWithoutFlagsIsMigrated();
    void renameAndDelete();
    void skippedFilesSurvive();
    void skippedFileToldOnce_data();
    void skippedFileToldOnce();
    void failedWriteDeletesNothing();
    void badNames();
    void staleNames_data();
    void staleNames();
    void caseSensitivityOfThisFileSystem();
    void textPictures_data();
    void textPictures();
    void shownPictureSizes_data();
    void shownPictureSizes();

private:
    QString folder() const { return m_dir->path() + QStringLiteral("/Lumaro Numerology"); }
    QString path(const QString &file) const { return folder() + QLatin1Char('/') + file; }

    QScopedPointer<QTemporaryDir> m_dir;
};

// A picture that a text names is the layout's: carried as data, which its
// bytes and digest hold, or shipped with the program. One of the user's
// folder, which no trial sees and anyone may change after one, is shown only
// in the user's own layouts (never tried); every other layout keeps it in
// what it stores, so that reading a layout and writing it back, as the Report
// Manager's "Ok" does, loses nothing. Data declaring more than a layout's
// pictures may hold together stay in none.
void TestLayoutFolder::textPictures_data()
{
    // %U the user's folder, %R the resources folder, %D a data URI of a small
    // picture, %H one declaring 100000 x 100000.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("shown");

    QTest::newRow("user's folder, own layout") << "%U/a.png" << true << true << true;
    QTest::newRow("user's folder, shared layout") << "%U/a.png" << false << true << false;
    QTest::newRow("missing from the user's folder, own layout")
        << "%U/gone.png" << true << true << true;
    QTest::newRow("missing from the user's folder, shared layout")
        << "%U/gone.png" << false << true << false;
    QTest::newRow("shipped picture, shared layout") << "%R/images/a.png" << false << true << true;
    QTest::newRow("data, shared layout") << "%D" << false << true << true;
    QTest::newRow("data far over the budget, own layout") << "%H" << true << false << false;
    QTest::newRow("escaping the folder, own layout") << "%U/../a.png" << true << false << false;
    QTest::newRow("absolute path elsewhere, own layout") << "/etc/a.png" << true << false << false;
    QTest::newRow("relative name, own layout") << "a.png" << true << false << false;
}

void TestLayoutFolder::textPictures()
{
    QFETCH(QString, source);
    QFETCH(bool, own);
    QFETCH(bool, stored);
    QFETCH(bool, shown);
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && dot.save(&buffer, "PNG"));
    const QByteArray huge = HostilePicture::declareSize(png, 100000, 100000);
    QVERIFY(QDir().mkpath(getUserFolder()) && dot.save(getUserFolder() + "/a.png")
            && dot.save(getUserFolder() + "/../a.png"));
    QString resources = getResourcesPath();
    resources.chop(1);
    source.replace("%U", getUserFolder()).replace("%R", resources);
    source.replace("%D", "data:image/png;base64," + png.toBase64());
    source.replace("%H", "data:image/png;base64," + huge.toBase64());

    reportSetting setting = defaultLayout(QStringLiteral("Pictures"));
    repItem &item = setting.items[RKNumerology][0];
    // Each row's bytes its own, as the record of the user's own goes by them.
    item.texts[1] = QStringLiteral("<p>Before <img src=\"%1\" /> after %2</p>")
                        .arg(source, QString::fromLatin1(QTest::currentDataTag()));
    item.useStdText[1] = false;
    const QByteArray bytes = fileBytes(setting);
    QVERIFY(QDir().mkpath(folder()) && writeBytes(path("Pictures.zqnr"), bytes));
    if (own)
        FileTrial::recordOwn(FileTrial::Kind::Layout, bytes);

    // Read and written back as the Report Manager does, then read again.
    QList<reportSetting> list;
    QStringList loaded;
    QList<FileTrial::SharedFile> files;
    loadReportSettings(&list, folder(), &loaded, false, nullptr, &files);
    QCOMPARE(list.size(), 1);
    QCOMPARE(FileTrial::standing(files.at(0)) == FileTrial::Standing::Own, own);
    const QString text = list.at(0).items[RKNumerology][0].texts[1];
    QVERIFY2(text.contains(QLatin1String("Before")) && text.contains(QLatin1String("after")),
             qPrintable(text));
    QCOMPARE(text.contains(QLatin1String("<img")), stored);
    if (stored)
        QVERIFY(text.contains(source.toHtmlEscaped()));
    QVERIFY(saveReportSettings(&list, folder(), &loaded));
    QList<reportSetting> again;
    QList<FileTrial::SharedFile> written;
    loadReportSettings(&again, folder(), nullptr, false, nullptr, &written);
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.at(0).items[RKNumerology][0].texts[1], text);

    // The readings show the user's folder only in their own layouts.
    const auto shownText = [](const reportSetting &layout, const FileTrial::SharedFile &file) {
        return shownLayout(layout, file).items[RKNumerology][0].texts[1];
    };
    const QString readings = shownText(list.at(0), files.at(0));
    QVERIFY2(readings.contains(QLatin1String("Before"))
                 && readings.contains(QLatin1String("after")),
             qPrintable(readings));
    QCOMPARE(readings.contains(QLatin1String("<img")), shown);
    // A layout shown once is used as it is.
    QCOMPARE(shownText(shownLayout(list.at(0), files.at(0)), files.at(0)), readings);
    // Once the user's own, the layout shows all that it stores, a picture
    // carried as data made as in every layout.
    FileTrial::recordOwn(FileTrial::Kind::Layout, readBytes(path("Pictures.zqnr")));
    const QString ownShown = shownText(again.at(0), written.at(0));
    QCOMPARE(ownShown.contains(QLatin1String("<img")), stored);
    QCOMPARE(ownShown == text, !stored || !source.startsWith(QLatin1String("data:")));
}

// A shared layout's texts show their data pictures made here, at twice the
// size the page shows them at (at most their own), each picture and size once, within one budget of
// pixels for all its texts whatever size they are shown at, and store them
// as read. The pictures left out are named once, alike each time it settles.
void TestLayoutFolder::shownPictureSizes_data()
{
    QTest::addColumn<QSize>("natural");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("sizes");
    QTest::addColumn<int>("uses"); // of each picture
    QTest::addColumn<int>("pictures"); // different ones
    QTest::addColumn<QSize>("shown"); // as made
    QTest::addColumn<int>("kept"); // pictures shown
    QTest::addColumn<int>("leftOut"); // said to be left out

    const QSize square(2900, 2900);
    const QSize wide(2900, 1450);
    QTest::newRow("2900 px at 120, 200 times")
        << square << QByteArray("PNG") << "width=\"120\" height=\"120\"" << 200 << 1
        << QSize(240, 240) << 1 << 0;
    QTest::newRow("width, height after it")
        << wide << QByteArray("PNG") << "width=\"120\"" << 1 << 1 << QSize(240, 120) << 1 << 0;
    QTest::newRow("height in the style") << wide << QByteArray("PNG") << "style=\"height:30px\""
                                         << 1 << 1 << QSize(120, 60) << 1 << 0;
    QTest::newRow("JPEG, rounded up") << QSize(2900, 1000) << QByteArray("JPEG") << "width=\"300\""
                                      << 1 << 1 << QSize(600, 207) << 1 << 0;
    const QSize column(2 * LayoutLimits::ReadingColumnWidth, 2 * LayoutLimits::ReadingColumnWidth);
    QTest::newRow("percentage") << square << QByteArray("PNG") << "width=\"5%\"" << 1 << 1 << column
                                << 1 << 0;
    QTest::newRow("style over attribute")
        << square << QByteArray("PNG") << "width=\"120\" style=\"width:10em\"" << 1 << 1 << column
        << 1 << 0;
    QTest::newRow("no size") << square << QByteArray("PNG") << QString() << 2 << 1 << column << 1
                             << 0;
    QTest::newRow("shown larger") << QSize(100, 50) << QByteArray("PNG") << "width=\"120\"" << 1
                                  << 1 << QSize(100, 50) << 1 << 0;
    // Bounded by their pixels as made, not at full size; a PNG counts
    // twice, as the view and the print each decode it, a JPEG once.
    QTest::newRow("16 of 1000 x 4000 px at their size")
        << QSize(1000, 4000) << QByteArray("PNG") << QString() << 1 << 16 << QSize(1000, 4000) << 8
        << 8;
    QTest::newRow("16 JPEGs of 1000 x 4000 px at their size")
        << QSize(1000, 4000) << QByteArray("JPEG") << QString() << 1 << 16 << QSize(1000, 4000)
        << 16 << 0;
    QTest::newRow("12 of 2900 px at 120")
        << square << QByteArray("PNG") << "width=\"120\"" << 1 << 12 << QSize(240, 240) << 12 << 0;
    // Camera photos, decoded at the size shown.
    QTest::newRow("40 photos of 3 Mpx at 320")
        << QSize(2000, 1500) << QByteArray("photo") << "width=\"320\"" << 1 << 40 << QSize(640, 480)
        << 40 << 0;
    QTest::newRow("photos of 9 Mpx, too large")
        << QSize(3000, 3000) << QByteArray("photo") << "width=\"320\"" << 1 << 2 << QSize(320, 320)
        << 0 << 2;
    // Each picture followed by a drawing.
    QTest::newRow("SVG drawings beside PNGs")
        << square << QByteArray("SVG") << "width=\"120\"" << 1 << 2 << QSize(240, 240) << 2 << 2;
    QTest::newRow("20,000 of 1 px") << QSize(1, 1) << QByteArray("PNG") << QString() << 1 << 20000
                                    << QSize(1, 1) << 1000 << 19000;
}

void TestLayoutFolder::shownPictureSizes()
{
    QFETCH(QSize, natural);
    QFETCH(QByteArray, format);
    QFETCH(QString, sizes);
    QFETCH(int, uses);
    QFETCH(int, pictures);
    QFETCH(QSize, shown);
    QFETCH(int, kept);
    QFETCH(int, leftOut);
    const bool photos = format == "photo";
    if (photos)
        format = "JPEG";
    const bool drawings = format == "SVG";
    if (drawings)
        format = "PNG";
    const QString drawing = drawings ? "<img src=\"data:image/svg+xml,%3Csvg/%3E\">" : "";
    const bool dot = natural == QSize(1, 1);
    QImage picture(natural, dot ? QImage::Format_RGB32 : QImage::Format_Mono);
    picture.fill(0);
    for (int y = 0; y < natural.height() / 2; ++y)
        std::memset(picture.scanLine(y), 0xff, size_t(natural.width() / 16));
    // Photos two to a text, as a text holds some megabyte; small pictures a
    // thousand.
    const int perText = !photos ? 1000 : natural.width() * natural.height() > 4000000 ? 1 : 2;
    QStringList tags;
    for (int i = 0; i < pictures; ++i) {
        // Each its own: a dot apart, a colour of its own, another photo.
        picture.setPixel(i % natural.width(), natural.height() - 1, dot ? 0xff000000U | i : 1);
        const QImage drawn = photos ? HostilePicture::cameraPhoto(natural, quint32(i)) : picture;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // Compressed as far as it goes, so that 200 fit in one text; a
        // photo as cameras write them.
        const int quality = photos ? 85 : format == "JPEG" ? 90 : 0;
        QVERIFY(buffer.open(QIODevice::WriteOnly) && drawn.save(&buffer, format, quality));
        const QString source = "data:image/" + format.toLower() + ";base64," + bytes.toBase64();
        if (i % perText == 0)
            tags << QString();
        tags.last() += (QStringLiteral("<img src=\"%1\" %2 />").arg(source, sizes) + drawing)
                           .repeated(uses);
    }
    reportSetting setting = defaultLayout(QStringLiteral("Sizes"));
    repItem &item = setting.items[RKNumerology][0];
    for (int t = 0; t < tags.size(); ++t) {
        item.texts[1 + t] = QStringLiteral("<p>%1</p>").arg(tags.at(t));
        item.useStdText[1 + t] = false;
    }
    QVERIFY(QDir().mkpath(folder()) && writeBytes(path("Sizes.zqnr"), fileBytes(setting)));
    QList<reportSetting> list;
    QList<FileTrial::SharedFile> files;
    loadReportSettings(&list, folder(), nullptr, false, nullptr, &files);
    QCOMPARE(list.size(), 1);
    const auto picturesOf = [&tags](const reportSetting &layout) {
        QVector<SectionMarkup::PictureSource> all, sources;
        for (int t = 0; t < tags.size(); ++t) {
            const QString &text = layout.items[RKNumerology][0].texts[1 + t];
            if (!SectionMarkup::pictureSources(text, &sources))
                return QVector<SectionMarkup::PictureSource>();
            all += sources;
        }
        return all;
    };
    // Pictures declaring more than a picture may have, and drawings, the
    // reader keeps in no text.
    const bool oversized
        = qint64(natural.width()) * natural.height() > LayoutLimits::MaxPicturePixels;
    QCOMPARE(picturesOf(list.at(0)).size(), oversized ? 0 : pictures * uses);

    const reportSetting shownSetting = shownLayout(list.at(0), files.at(0));
    const QVector<SectionMarkup::PictureSource> sources = picturesOf(shownSetting);
    QCOMPARE(sources.size(), kept * uses);
    if (pictures == 1)
        QCOMPARE(shownSetting.items[RKNumerology][0].texts[1].count(sources.at(0).value), uses);
    for (const SectionMarkup::PictureSource &source : qAsConst(sources)) {
        // Made here: an export copies it as it is.
        QVERIFY(TextPictures::isMade(source.value));
        QByteArray made = BoundedRead::dataUriBytes(source.value);
        QBuffer madeBuffer(&made);
        QVERIFY(madeBuffer.open(QIODevice::ReadOnly));
        QCOMPARE(QImageReader(&madeBuffer, format).size(), shown);
    }
    // Said once, naming the section, the layout and why.
    QCOMPARE(shownSetting.leftOutPictures.size(), leftOut > 0 ? 1 : 0);
    const QString why = drawings ? "they are vector drawings"
        : oversized              ? "they hold more pixels than a picture of a layout may have"
                                 : QString();
    if (leftOut > 0)
        QVERIFY2(
            shownSetting.leftOutPictures.first().startsWith(
                QStringLiteral("In the section \"%1\" of \"Sizes\", %2 pictures are left out: %3")
                    .arg(LayoutLimits::sectionName(item))
                    .arg(leftOut)
                    .arg(why)),
            qPrintable(shownSetting.leftOutPictures.first()));
    QCOMPARE(shownLayout(list.at(0), files.at(0)).leftOutPictures, shownSetting.leftOutPictures);
    QCOMPARE(picturesOf(shownLayout(shownSetting, files.at(0))).size(), sources.size());
}

void TestLayoutFolder::init()
{
    m_dir.reset(new QTemporaryDir(TestEnvironment::homePath() + QStringLiteral("/layouts-XXXXXX")));
    QVERIFY(m_dir->isValid());
}

void TestLayoutFolder::missingFolder()
{
    QList<reportSetting> list {named(QStringLiteral("stale"))};
    QStringList loaded {QStringLiteral("stale.zqnr")};
    loadReportSettings(&list, folder(), &loaded);
    QVERIFY(list.isEmpty());
    QVERIFY(loaded.isEmpty());
    QVERIFY(QFileInfo(folder()).isDir());
    QVERIFY(QDir(folder()).isEmpty());

    QVERIFY(QDir(folder()).removeRecursively());
    list = {defaultLayout(QStringLiteral("First"))};
    QVERIFY(saveReportSettings(&list, folder(), &loaded));
    QCOMPARE(layoutFiles(folder()), QStringList {"First.zqnr"});
    QCOMPARE(loaded, QStringList {"First.zqnr"});
}

void TestLayoutFolder::loadOrder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("copies"); // the files hold the same bytes

    QTest::newRow("b A c") << QStringList {"b", "A", "c"} << QStringList {"A", "b", "c"} << false;
    // Sorted by code point, the capitals would come first.
    QTest::newRow("B a C") << QStringList {"B", "a", "C"} << QStringList {"a", "B", "C"} << false;
    QTest::newRow("digits") << QStringList {"a10", "A2", "a1"} << QStringList {"a1", "a10", "A2"}
                            << false;
    // Bytes read once are not read again, but each file keeps its own name.
    QTest::newRow("copies") << QStringList {"Mine", "Copy of Mine"}
                            << QStringList {"Copy of Mine", "Mine"} << true;
}

void TestLayoutFolder::loadOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, order);
    QFETCH(bool, copies);

    QDir().mkpath(folder());
    for (const QString &name : files) {
        reportSetting setting;
        addItemSet(&setting.items[RKPet], RKPet, 1, copies ? QStringLiteral("Same") : name);
        QVERIFY(writeBytes(path(name + QStringLiteral(".zqnr")), fileBytes(setting)));
    }
    QVERIFY(writeBytes(path(QStringLiteral("notes.txt")), "text"));
    QVERIFY(
        writeBytes(path(files.first() + QStringLiteral(".zqnr.bak")), fileBytes(reportSetting())));

    QStringList orderedFiles;
    for (const QString &name : order)
        orderedFiles.append(name + QStringLiteral(".zqnr"));
    for (int time = 0; time < 2; ++time) {
        QList<reportSetting> list;
        QStringList loaded;
        loadReportSettings(&list, folder(), &loaded);
        QCOMPARE(namesOf(list), order);
        QCOMPARE(loaded, orderedFiles);
        for (const reportSetting &setting : list)
            QCOMPARE(setting.items[RKPet].first().title,
                     copies ? QStringLiteral("Same") : setting.name);
    }
}

void TestLayoutFolder::roundTrip()
{
    QList<reportSetting> list {defaultLayout(QStringLiteral("Standard")),
                               named(QStringLiteral("Mine"), LayoutFixture::customSetting(true))};
    // Sections the user removed from a new layout stay removed.
    QList<repItem> &numerology = list[0].items[RKNumerology];
    numerology.erase(
        std::remove_if(numerology.begin(), numerology.end(),
                       [](const repItem &item) { return item.type >= 31 && item.type <= 34; }),
        numerology.end());
    QStringList loaded;
    QVERIFY(saveReportSettings(&list, folder(), &loaded));

    QList<reportSetting> read;
    loadReportSettings(&read, folder(), &loaded);
    QCOMPARE(namesOf(read), (QStringList {"Mine", "Standard"}));
    QString diff = settingDifference(read.at(1), list.at(0));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    diff = settingDifference(read.at(0), withFilteredTexts(list.at(1)));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // Once the migrated setting is saved, load and save change no byte.
    QVERIFY(saveReportSettings(&read, folder(), &loaded));
    const QByteArray before = readBytes(path(QStringLiteral("Standard.zqnr")));
    loadReportSettings(&read, folder(), &loaded);
    QVERIFY(saveReportSettings(&read, folder(), &loaded));
    QCOMPARE(readBytes(path(QStringLiteral("Standard.zqnr"))), before);
    QCOMPARE(layoutFiles(folder()), (QStringList {"Mine.zqnr", "Standard.zqnr"}));
}

void TestLayoutFolder::versionOneWrittenBackAsTwo()
{
    QDir().mkpath(folder());
    QVERIFY(QFile::copy(TestEnvironment::dataPath(QStringLiteral("layouts/version1.zqnr")),
                        path(QStringLiteral("Old.zqnr"))));
    QList<reportSetting> list;
    QStringList loaded;
    loadReportSettings(&list, folder(), &loaded);
    QCOMPARE(list.size(), 1);
    QVERIFY(list.first().items[RKNumerology].first().options.isEmpty());

    QVERIFY(saveReportSettings(&list, folder(), &loaded));
    QFile file(path(QStringLiteral("Old.zqnr")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(8).toHex(), QByteArray("4c4e525000000002"));
    file.seek(0);
    reportSetting read;
    QVERIFY(readReportSetting(&file, &read));
    read.name = list.first().name;
    const QString diff = settingDifference(read, list.first());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestLayoutFolder::fileWithoutFlagsIsMigrated()
{
    reportSetting old;
    for (int type : {0, 13, 15})
        addItemSet(&old.items[RKNumerology], RKNumerology, type, QString());
    for (int type : {0, 5, 6})
        addItemSet(&old.items[RKLoveCompatibility], RKLoveCompatibility, type, QString());
    QDir().mkpath(folder());
    QVERIFY(writeBytes(path(QStringLiteral("Old.zqnr")), withoutFlags(old)));

    QList<reportSetting> list;
    loadReportSettings(&list, folder());
    QCOMPARE(list.size(), 1);
    const reportSetting &setting = list.first();
    QCOMPARE(setting.flags, (QMap<QString, QString> {{"UPDATE1", "TRUE"}, {"UPDATE2", "TRUE"}}));
    QCOMPARE(typesOf(setting.items[RKNumerology]),
             (QList<int> {0, 13, 26, 28, 27, 29, 30, 15, 31, 32, 33, 34}));
    QCOMPARE(typesOf(setting.items[RKLoveCompatibility]), (QList<int> {0, 5, 8, 9, 6, 10}));

    // Loading does not write: the file is migrated again until it is saved.
    QCOMPARE(readBytes(path(QStringLiteral("Old.zqnr"))), withoutFlags(old));
}

void TestLayoutFolder::renameAndDelete()
{
    QList<reportSetting> list {defaultLayout(QStringLiteral("One")),
                               defaultLayout(QStringLiteral("Two")),
                               defaultLayout(QStringLiteral("Three"))};
    QStringList loaded;
    QVERIFY(saveReportSettings(&list, folder(), &loaded));
    loadReportSettings(&list, folder(), &loaded);
    QCOMPARE(namesOf(list), (QStringList {"One", "Three", "Two"}));

    list[2].name = QStringLiteral("Second"); // renamed
    list.removeAt(1); // "Three" deleted
    QVERIFY(saveReportSettings(&list, folder(), &loaded));
    QCOMPARE(layoutFiles(folder()), (QStringList {"One.zqnr", "Second.zqnr"}));
    QCOMPARE(loaded, (QStringList {"One.zqnr", "Second.zqnr"}));

    // A second save of the manager (Folder, then Ok) keeps working from there.
    list[0].name = QStringLiteral("First");
    QVERIFY(saveReportSettings(&list, folder(), &loaded));
    QCOMPARE(layoutFiles(folder()), (QStringList {"First.zqnr", "Second.zqnr"}));
}

void TestLayoutFolder::skippedFilesSurvive()
{
    QDir().mkpath(folder());
    const reportSetting custom = LayoutFixture::customSetting(false);
    QByteArray future = fileBytes(custom);
    future[7] = 3;
    QByteArray alien = fileBytes(custom);
    alien[0] = 'X';
    const QByteArray truncated = fileBytes(custom).left(300);
    QByteArray huge = fileBytes(custom);
    huge[8] = char(0x7f); // kind 0 claims about two billion items
    QByteArray flipped = fileBytes(custom);
    flipped[0x43] = char(flipped.at(0x43) ^ 0x40); // font family length
    // One the reader refuses for the parser's work its text would take.
    const QByteArray heavy
        = HeavyLayout::fileBytes(HeavyLayout::withTexts({HeavyLayout::manyAttributes(40000)}));
    const QMap<QString, QByteArray> skipped {
        {"Future.zqnr", future}, {"Alien.zqnr", alien},     {"Broken.zqnr", truncated},
        {"Huge.zqnr", huge},     {"Flipped.zqnr", flipped}, {"Empty.zqnr", QByteArray()},
        {"Heavy.zqnr", heavy}};
    for (auto it = skipped.begin(); it != skipped.end(); ++it)
        QVERIFY(writeBytes(path(it.key()), it.value()));
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("Folder.zqnr")));
    QVERIFY(writeBytes(path(QStringLiteral("Good.zqnr")), fileBytes(custom)));

    QList<reportSetting> list;
    QStringList loaded;
    QStringList refused {QStringLiteral("from before")};
    loadReportSettings(&list, folder(), &loaded, true, &refused);
    QCOMPARE(namesOf(list), QStringList {"Good"});
    QCOMPARE(loaded, QStringList {"Good.zqnr"});
    // Each file with the reader's reason, in the folder's order; the folder
    // is none.
    QStringList names;
    for (const QString &line : qAsConst(refused))
        names << line.section(QLatin1Char('"'), 1, 1);
    QCOMPARE(names,
             (QStringList {"Alien.zqnr", "Broken.zqnr", "Empty.zqnr", "Flipped.zqnr", "Future.zqnr",
                           "Heavy.zqnr", "Huge.zqnr"}));
    QCOMPARE(refused.first(), QStringLiteral("\"Alien.zqnr\": it is not a layout file."));
    QCOMPARE(refused.at(4),
             QStringLiteral("\"Future.zqnr\": it was written by a newer version "
                            "of the program."));

    // The user deletes "Good" and makes a new layout named like a skipped file.
    list = {defaultLayout(QStringLiteral("Fresh"))};
    QVERIFY(saveReportSettings(&list, folder(), &loaded));
    QVERIFY(!QFile::exists(path(QStringLiteral("Good.zqnr"))));
    list.append(defaultLayout(QStringLiteral("Future")));
    QVERIFY(!saveReportSettings(&list, folder(), &loaded));

    for (auto it = skipped.begin(); it != skipped.end(); ++it)
        QCOMPARE(readBytes(path(it.key())), it.value());
    QVERIFY(QFileInfo(path(QStringLiteral("Folder.zqnr"))).isDir());
    QCOMPARE(loaded, QStringList {"Fresh.zqnr"});
}

// A file the reader refuses is told of once for the content it holds,
// whatever its name, under the name it has when it is told; one too large
// to read, for its path, size and time, none of it read.
void TestLayoutFolder::skippedFileToldOnce_data()
{
    QTest::addColumn<qint64>("size"); // 0: "not a layout"; else sparse, of that size
    QTest::addColumn<QString>("afterName");
    QTest::newRow("refused by the reader") << qint64(0) << ": it is not a layout file.";
    QTest::newRow("larger than the reader takes")
        << (qint64(600) << 20) << " is larger than 512 MB, more than any file of its kind holds.";
}

void TestLayoutFolder::skippedFileToldOnce()
{
    QFETCH(qint64, size);
    QFETCH(QString, afterName);
    QDir().mkpath(folder());
    QVERIFY(writeBytes(path(QStringLiteral("Shared.zqnr")), "not a layout"));
    QVERIFY(!size || QFile::resize(path(QStringLiteral("Shared.zqnr")), size));
    // Listed by its digest alone unless it is too large to have one.
    QCOMPARE(listedFolderEntry(folder(), QStringLiteral("Shared.zqnr")).read, !size);
    QStringList refused;
    const auto untold = [this, &refused] {
        QList<reportSetting> list;
        QList<SkippedLayout> skipped;
        loadReportSettings(&list, folder(), nullptr, false, &refused, nullptr, &skipped);
        return untoldLayouts(skipped);
    };

    const QList<SkippedLayout> first = untold();
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.first().reason(QStringLiteral("Moved.zqnr")), "\"Moved.zqnr\"" + afterName);
    noteTold(first.first());
    QVERIFY(untold().isEmpty());
    QVERIFY(QFile::rename(path(QStringLiteral("Shared.zqnr")), path(QStringLiteral("Moved.zqnr"))));
    QCOMPARE(untold().size(), size ? 1 : 0);
    QCOMPARE(refused, QStringList {"\"Moved.zqnr\"" + afterName});
    QVERIFY(writeBytes(path(QStringLiteral("Moved.zqnr")), "not a layout either"));
    QVERIFY(!size || QFile::resize(path(QStringLiteral("Moved.zqnr")), size + 1));
    QCOMPARE(untold().size(), 1);
}

void TestLayoutFolder::failedWriteDeletesNothing()
{
    QList<reportSetting> list {defaultLayout(QStringLiteral("Kept")),
                               defaultLayout(QStringLiteral("Other"))};
    QStringList loaded;
    QVERIFY(saveReportSettings(&list, folder(), &loaded));
    QVERIFY(writeBytes(path(QStringLiteral("Later.zqnr")), "appeared since the load"));

    // Renamed onto a file this list was not loaded from: that write is refused,
    // and the old file of the renamed layout must not go either.
    list[0].name = QStringLiteral("Later");
    list.removeAt(1);
    QVERIFY(!saveReportSettings(&list, folder(), &loaded));
    QCOMPARE(layoutFiles(folder()), (QStringList {"Kept.zqnr", "Later.zqnr", "Other.zqnr"}));
    QCOMPARE(readBytes(path(QStringLiteral("Later.zqnr"))), QByteArray("appeared since the load"));

    // Once the name is free, the same list saves and the old files go.
    QVERIFY(QFile::remove(path(QStringLiteral("Later.zqnr"))));
    QVERIFY(saveReportSettings(&list, folder(), &loaded));
    QCOMPARE(layoutFiles(folder()), QStringList {"Later.zqnr"});
}

void TestLayoutFolder::badNames()
{
    QStringList loaded;
    const QList<reportSetting> list {
        defaultLayout(QString()), defaultLayout(QStringLiteral("../up")),
        // A hidden file would never be listed by the next load.
        defaultLayout(QStringLiteral(".hidden")), defaultLayout(QStringLiteral("Fine")),
        defaultLayout(QStringLiteral("Fine"))};
    QVERIFY(!saveReportSettings(&list, folder(), &loaded));
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {"Fine.zqnr"});
    QVERIFY(!QFile::exists(m_dir->path() + QStringLiteral("/up.zqnr")));
}

void TestLayoutFolder::staleNames_data()
{
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("stale");

    const QStringList loaded {"a.zqnr", "B.zqnr", "c.zqnr"};
    QTest::newRow("case-insensitive")
        << loaded << QStringList {"A", "b"} << false << QStringList {"c.zqnr"};
    QTest::newRow("case-sensitive") << loaded << QStringList {"A", "b"} << true << loaded;
    QTest::newRow("exact") << loaded << QStringList {"a", "B", "c"} << true << QStringList();
    QTest::newRow("nothing loaded") << QStringList() << QStringList {"a"} << true << QStringList();
    QTest::newRow("all removed") << loaded << QStringList() << false << loaded;
}

void TestLayoutFolder::staleNames()
{
    QFETCH(QStringList, loaded);
    QFETCH(QStringList, names);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, stale);

    QList<reportSetting> list;
    for (const QString &name : names)
        list.append(named(name));
    QCOMPARE(
        staleLayoutFiles(loaded, list, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
        stale);
}

void TestLayoutFolder::caseSensitivityOfThisFileSystem()
{
    // The temporary folder lives on a case-sensitive Linux file system.
    QDir().mkpath(folder());
    QCOMPARE(fileNameCaseSensitivity(folder()), Qt::CaseSensitive);
    QCOMPARE(fileNameCaseSensitivity(folder() + QLatin1Char('/')), Qt::CaseSensitive);
    const QString digits = m_dir->path() + QStringLiteral("/2026");
    QDir().mkpath(digits);
    QCOMPARE(fileNameCaseSensitivity(digits), Qt::CaseSensitive);
}

QTEST_GUILESS_MAIN(TestLayoutFolder)
#include "tst_layoutfolder.moc"
