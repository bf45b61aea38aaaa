// Damaged and hostile input: the tests check that each is refused, or read
// within the limits, and what is left; these are the times it takes.

#include "damagebench.h"

#include "app/settingsfile.h"
#include "designer/managerthumbnaildlg.h"
#include "designer/reportdocument.h"
#include "layouts/boundedread.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutfolder.h"
#include "quieterrors.h"
#include "testenvironment.h"
#include "tests/designer/designerfixture.h"
#include "tests/layouts/heavylayouts.h"
#include "tests/layouts/layouttestutil.h"
#include "tests/support/hostilepicture.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Wanted = std::function<bool(const QString &)>;

// Reads count inputs, input(i) each, and prints the figures of one read and
// how many of them read accepted, when name is wanted. Only the reads are
// timed.
void perInput(const Wanted &wanted, const QString &name, int count,
              const std::function<QByteArray(int)> &input,
              const std::function<bool(const QByteArray &)> &read)
{
    // Unwanted rows return before any input is built.
    if (!wanted(name))
        return;
    std::vector<double> times;
    int taken = 0;
    {
        // Held only while the inputs are read, not while the figures are printed.
        QuietErrors quiet;
        QElapsedTimer timer;
        for (int i = 0; i < count; ++i) {
            // Each input is built before the timer starts, so only the read is timed.
            const QByteArray bytes = input(i);
            timer.start();
            // The number of inputs the reader took.
            taken += read(bytes) ? 1 : 0;
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    // Sorted so the middle element is the median: with four times it is the third. count must be
    // positive, since the figures index times.
    std::sort(times.begin(), times.end());
    std::printf("%-52s median %9.3f ms   fastest %9.3f   slowest %9.3f   (%d inputs, %d taken)\n",
                qPrintable(name), times[times.size() / 2], times.front(), times.back(), count,
                taken);
    std::fflush(stdout);
}

// Reads from a buffer over the bytes; the result is whatever readReportSetting answers, the
// setting itself is discarded.
bool readLayout(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    reportSetting setting;
    return readReportSetting(&buffer, &setting);
}

// Only SettingsReadResult::Read counts as taken; every other result counts as refused.
bool readSettingsBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    AppSettings settings;
    return readSettings(&buffer, &settings) == SettingsReadResult::Read;
}

// bytes with the word value written at offset i / values.size(), each of
// values in turn.
QByteArray hugeWordAt(QByteArray bytes, int i, const std::vector<quint32> &values)
{
    // Each offset gets every value in turn. With four values, i 10 writes values[2] at offset 2. A
    // caller passing (size - 3) * values.size() inputs keeps the last four-byte word inside the
    // bytes.
    qToBigEndian(values[size_t(i) % values.size()], bytes.data() + i / int(values.size()));
    return bytes;
}

// Pictures as a layout stores them, one after the other.
QByteArray storedPictures(const QList<QImage> &images)
{
    QByteArray bytes;
    // The stream version is the layout's, so the pictures are encoded as a layout file holds them.
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(LayoutStreamVersion);
    for (const QImage &image : images)
        s << image;
    return bytes;
}

void benchDamagedLayouts(const Wanted &wanted)
{
    // A missing data file gives no bytes, and every damaged-layout row is then skipped without
    // output.
    const QByteArray bytes = LayoutTest::readBytes(
        TestEnvironment::dataPath(QStringLiteral("layouts/custom-picture.zqnr")));
    if (bytes.isEmpty())
        return;
    const int size = bytes.size();
    const std::vector<quint32> huge {0xffffffffu, 0xfffffffeu, 0x7fffffffu, 0x10000000u};
    const QString prefix = QStringLiteral("damaged layout, ");
    // Lengths run from 0 to size - 1, so the whole file itself is never read in this row.
    perInput(
        wanted, prefix + QStringLiteral("cut at each length"), size,
        [&](int i) { return bytes.left(i); }, readLayout);
    perInput(
        wanted, prefix + QStringLiteral("each bit flipped"), size * 8,
        [&](int i) {
            QByteArray damaged = bytes;
            // Input i flips bit i % 8 of byte i / 8: input 13 flips bit 5 of byte 1.
            damaged[i / 8] = char(damaged.at(i / 8) ^ (1 << (i % 8)));
            return damaged;
        },
        readLayout);
    // Every offset with four bytes left, once for each huge value.
    perInput(
        wanted, prefix + QStringLiteral("a huge count at each offset"),
        (size - 3) * int(huge.size()), [&](int i) { return hugeWordAt(bytes, i, huge); },
        readLayout);
    // A fixed seed gives the same 3,000 damages on every run.
    QRandomGenerator random(20261209);
    perInput(
        wanted, prefix + QStringLiteral("3000 random damages"), 3000,
        [&](int) { return LayoutTest::randomlyDamaged(bytes, &random); }, readLayout);

    const QString folderRow = QStringLiteral("damaged layout folder, six refused and one good");
    if (wanted(folderRow)) {
        QTemporaryDir folder;
        QByteArray future = bytes;
        future[7] = 3;
        QByteArray itemCount = bytes;
        itemCount[8] = char(0x7f); // kind 0 claims about two billion items
        QByteArray family = bytes;
        family[0x43] = char(family.at(0x43) ^ 0x40); // a font family's length
        const QByteArray heavy
            = HeavyLayout::fileBytes(HeavyLayout::withTexts({HeavyLayout::manyAttributes(40000)}));
        const QByteArray files[]
            = {future, bytes.left(300), itemCount, family, heavy, QByteArray(), bytes};
        int n = 0;
        for (const QByteArray &file : files) {
            QFile out(folder.filePath(QStringLiteral("Layout %1").arg(++n) + LayoutFileSuffix));
            // Any file that cannot be written fully abandons the folder row without printing it.
            if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
                return;
        }
        // The inputs are unused; each of the five runs lists the whole folder, and a run counts as
        // taken only when exactly one layout loads and six are refused.
        perInput(
            wanted, folderRow, 5, [](int) { return QByteArray(); },
            [&](const QByteArray &) {
                QList<reportSetting> list;
                QStringList refused;
                loadReportSettings(&list, folder.path(), nullptr, true, &refused);
                return list.size() == 1 && refused.size() == 6;
            });
    }
}

void benchHostilePictures(const Wanted &wanted)
{
    // A one-pixel picture whose stored form HostilePicture rewrites to declare the sizes of the
    // first two rows.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(1);
    const QByteArray onePixel = storedPictures({pixel});
    QImage large(5000, 3000, QImage::Format_Mono);
    large.fill(1);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"declaring 23000 x 23000", HostilePicture::declareSize(onePixel, 23000, 23000)},
        {"declaring 1 x 100000000", HostilePicture::declareSize(onePixel, 1, 100000000)},
        {"5000 x 3000, scaled down", storedPictures({large})},
    };
    for (const auto &row : rows) {
        // Five reads of the same bytes, each with a fresh ReadBudget, so no read spends what
        // another used.
        perInput(
            wanted, QStringLiteral("hostile picture, ") + QLatin1String(row.name), 5,
            [&row](int) { return row.bytes; },
            [](const QByteArray &bytes) {
                QDataStream s(bytes);
                s.setVersion(LayoutStreamVersion);
                BoundedRead::ReadBudget budget;
                QImage image;
                return BoundedRead::readImage(s, &image, &budget);
            });
    }
}

// The templates the tests write as fuzz seeds, loaded as the designer loads
// them and drawn as the template list's thumbnail.
void benchHostileTemplates(const Wanted &wanted)
{
    // Listed by name, so the rows always print in the same order.
    const QDir seeds(TestEnvironment::dataPath(QStringLiteral("fuzz/lnr")));
    DesignerTest::Person person;
    for (const QFileInfo &file :
         seeds.entryInfoList({QStringLiteral("*.lnr")}, QDir::Files, QDir::Name)) {
        const QString name = QStringLiteral("hostile template ") + file.completeBaseName();
        // Checked before the file is read, so unwanted templates cost nothing.
        if (!wanted(name))
            continue;
        const QByteArray bytes = LayoutTest::readBytes(file.filePath());
        perInput(
            wanted, name, 3, [&bytes](int) { return bytes; },
            [&person](const QByteArray &bytes) {
                // A new document for each read over the same person; taken only when load returns
                // 0 and the 100 x 100 thumbnail is not null.
                CReportDocument doc(&person.container, nullptr);
                QDataStream s(bytes);
                return doc.load(s) == 0
                    && !CManagerThumbnailDlg::slotPrintReport(0, &doc, QSize(100, 100)).isNull();
            });
    }
}

} // namespace

void benchDamagedFiles(const Wanted &wanted)
{
    // Layouts, pictures and templates first, the settings row last.
    benchDamagedLayouts(wanted);
    benchHostilePictures(wanted);
    benchHostileTemplates(wanted);

    const QString settingsRow = QStringLiteral("damaged settings, a huge length at each offset");
    if (wanted(settingsRow)) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The input is the default settings as written; if writing fails the row is skipped.
        if (!writeSettings(&buffer, AppSettings()))
            return;
        // Three values, so the row reads (size - 3) * 3 inputs.
        const std::vector<quint32> huge {0x7ffffffeu, 0xfffffffeu, 0x10000000u};
        perInput(
            wanted, settingsRow, (bytes.size() - 3) * int(huge.size()),
            [&](int i) { return hugeWordAt(bytes, i, huge); }, readSettingsBytes);
    }
}
