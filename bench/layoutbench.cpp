/*
 * Benchmarks of layout files: heavy and hostile layouts read, readings built, exported and shown,
 * the section text filter and editor, layouts at the reader's bounds, and the shared layout folder
 * at start-up and in the Report Manager. Each public function takes a wanted predicate over row
 * names and builds inputs only for rows it answers true for. Most rows go through row, which times
 * several runs of a step and prints median, fastest, slowest, the growth of peak memory and the
 * step's last outcome; the folder rows go through againstLimit, which prints the figures beside a
 * limit. The functions that write into getUserFolder record the files they wrote and remove them
 * afterwards.
 */
#include "layoutbench.h"
#include "templatebench.h"

#include "app/myqwebengineview.h"
#include "app/reportexport.h"
#include "app/updatecheck.h"
#include "app/zqnum.h"
#include "base/apppaths.h"
#include "engine/numerology.h"
#include "engine/readingsdb.h"
#include "engine/texttables.h"
#include "filetrial/filetrial.h"
#include "filetrial/knowndigests.h"
#include "filetrial/processtree.h"
#include "filetrial/trialcache.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutfolder.h"
#include "layouts/layoutlimits.h"
#include "reportmanager/layoutmanagerdlg.h"
#include "reportmanager/wclcontainer.h"
#include "style/appstyle.h"
#include "testenvironment.h"
#include "tests/app/hostilelayouts.h"
#include "tests/app/sharedfiles.h"
#include "tests/layouts/heavylayouts.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <vector>

void benchLayoutFiles(const std::function<bool(const QString &)> &wanted)
{
    // Each heavy case is read three times from the same bytes.
    for (const HeavyLayout::Case &heavy : HeavyLayout::cases()) {
        const QString name = QStringLiteral("layout ") + QLatin1String(heavy.name);
        if (!wanted(name))
            continue;
        const QByteArray bytes = HeavyLayout::fileBytes(HeavyLayout::withTexts(heavy.texts));
        constexpr int runs = 3;
        std::vector<double> times;
        bool read = false;
        for (int run = 0; run < runs; ++run) {
            // A copy per run, so each run reads through its own buffer.
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            reportSetting setting;
            QElapsedTimer timer;
            timer.start();
            // The printed "read" or "refused" is the last run's answer.
            read = readReportSetting(&buffer, &setting);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        // With three runs, the median is the element at index 1 of the sorted times.
        std::printf("%-52s median %9.2f ms   fastest %9.2f   slowest %9.2f   (%d runs, %.1f MB, "
                    "%s)\n",
                    qPrintable(name), times[runs / 2], times.front(), times.back(), runs,
                    bytes.size() / 1048576.0, read ? "read" : "refused");
        std::fflush(stdout);
    }
}

namespace {

// The growth of the process's peak resident memory from resetPeak() on, in
// MB (Linux resets the peak through clear_refs).
void resetPeak()
{
    // If the file cannot be opened nothing is reset, and the growth is then measured against the
    // peak since the process began.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double peakMb()
{
    // highWaterKb's figure divided by 1024.
    return highWaterKb() / 1024.0;
}

// Runs step runs times and prints its figures with the outcome step gives.
void row(const QString &name, int runs, const std::function<QString()> &step)
{
    std::vector<double> times;
    QString outcome;
    double peak = 0;
    for (int run = 0; run < runs; ++run) {
        // The peak is reset before each run, so each run's growth is measured on its own and the
        // largest is printed.
        resetPeak();
        const double before = peakMb();
        QElapsedTimer timer;
        timer.start();
        // Only the last run's outcome is printed.
        outcome = step();
        times.push_back(timer.nsecsElapsed() / 1e6);
        peak = std::max(peak, peakMb() - before);
    }
    std::sort(times.begin(), times.end());
    // runs / 2 picks the median: the third of five.
    std::printf("%-52s median %9.2f ms   fastest %9.2f   slowest %9.2f   (%d runs, peak +%.0f "
                "MB, %s)\n",
                qPrintable(name), times[runs / 2], times.front(), times.back(), runs, peak,
                qPrintable(outcome));
    std::fflush(stdout);
}

QImage plain(int side)
{
    // One colour throughout, so the picture is large in pixels and small once compressed.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return image;
}

// Reads the layout file bytes as the lists of layouts do (pictures left
// encoded) into layouts, alone there once read.
QString readAsListed(const QByteArray &bytes, QList<reportSetting> *layouts)
{
    // layouts is cleared first, so a refused read leaves it empty and later readings are built
    // without the layout.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    reportSetting setting;
    layouts->clear();
    if (!readReportSetting(&buffer, &setting, nullptr, false))
        return QStringLiteral("refused");
    layouts->append(setting);
    // The outcome gives the input size: 3,145,728 bytes print as "3.0 MB file".
    return QStringLiteral("%1 MB file").arg(bytes.size() / 1048576.0, 0, 'f', 1);
}

// The size of a reading exported as HTML with its pictures embedded.
QString exportedSize(const QString &html)
{
    QString out;
    // The size is that of the embedded HTML in UTF-8, in MB with one decimal.
    embedImagesToHtml(html, out);
    return QStringLiteral("%1 MB").arg(out.toUtf8().size() / 1048576.0, 0, 'f', 1);
}

// Life path sections in their own style, one per picture.
reportSetting picturesLayout(const QString &name, const QList<QImage> &pictures)
{
    reportSetting setting;
    setting.name = name;
    for (const QImage &picture : pictures) {
        repItem item;
        // Each picture becomes its own section of type 1, not in the default style, holding the
        // picture as its first image.
        item.kind = RKNumerology;
        item.type = 1;
        item.defaultStyle = false;
        item.title = QStringLiteral("Section");
        item.images[0] = picture;
        setting.items[RKNumerology] << item;
    }
    // Both flags are set to TRUE on every layout this builds.
    setting.flags.insert(QStringLiteral("UPDATE1"), QStringLiteral("TRUE"));
    setting.flags.insert(QStringLiteral("UPDATE2"), QStringLiteral("TRUE"));
    return setting;
}

// Written as an earlier program wrote it, whether today's would or not.
bool writeLayout(const QString &folder, const reportSetting &setting)
{
    // The file is folder/name plus LayoutFileSuffix; it replaces an older file only if writing and
    // commit both succeed.
    QSaveFile file(folder + QLatin1Char('/') + setting.name + QLatin1String(LayoutFileSuffix));
    return file.open(QIODevice::WriteOnly) && writeReportSetting(&file, setting) && file.commit();
}

QString loaded(const QList<reportSetting> &list)
{
    // "of 10" is fixed because the start-up rows write ten layouts each; fewer loaded means some
    // were not written or not read.
    return QStringLiteral("%1 of 10 loaded").arg(list.size());
}

QString reading(CNumerology *numerology, QList<reportSetting> *layouts)
{
    // Always the same person and dates, so every run builds the same reading from the layouts
    // given.
    const bool ok = numerology->calculate(
        QStringLiteral("MARY ELIZABETH ANN WILLIAMSON"), QStringLiteral("MARY ANN"), {}, {}, false,
        QDate(1985, 12, 29), QDate(2026, 3, 15), layouts, 1, 0, false);
    // The outcome is the reading's size in UTF-8, or "failed" when calculate answers false.
    return ok
        ? QStringLiteral("%1 MB").arg(numerology->reportHtml.toUtf8().size() / 1048576.0, 0, 'f', 1)
        : QStringLiteral("failed");
}

// One section in its own style whose first entries (all by default) are
// text.
reportSetting sectionOfTexts(const QString &text, int entries = repItem::EntryCount)
{
    // Only the first entries get the text and stop using the standard text; the rest keep the
    // item's defaults.
    reportSetting setting;
    repItem item;
    item.type = 1;
    item.defaultStyle = false;
    for (int entry = 0; entry < entries; ++entry) {
        item.texts[entry] = text;
        item.useStdText[entry] = false;
    }
    setting.items[RKNumerology] << item;
    return setting;
}

// One span whose style repeats one allowed property to about kilobytes KB,
// around 4,999 line breaks.
reportSetting longSpanOverBreaks(int kilobytes)
{
    // The property is 14 characters, so 20 KB gives 20,480 / 14 = 1,462 copies, 20,468 characters,
    // before the 4,999 "x<br>".
    const QString property = QStringLiteral("color:#102030;");
    return sectionOfTexts(QStringLiteral("<span style=\"")
                              + property.repeated(kilobytes * 1024 / property.size())
                              + QStringLiteral("\">") + QStringLiteral("x<br>").repeated(4999)
                              + QStringLiteral("</span>"),
                          1);
}

reportSetting longTitle()
{
    reportSetting setting = sectionOfTexts(QString());
    // A title of 100,000,000 characters over a section of empty texts.
    setting.items[RKNumerology][0].title = QString(100000000, QLatin1Char('t'));
    return setting;
}

// The Numerology reading of a layout, as the program builds it for one person.
QString numerologyReading(const reportSetting &layout)
{
    // Calculated first without layouts, then calculateDynamic builds the reading with the layout
    // and the same fixed numbers on every call.
    CNumerology numerology;
    numerology.calculate(QStringLiteral("MARY ELIZABETH ANN WILLIAMSON"),
                         QStringLiteral("MARY ANN"), {}, {}, false, QDate(1985, 12, 29),
                         QDate(2026, 3, 15), nullptr, 0, 0, false);
    QList<reportSetting> layouts {layout};
    int karmic[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const QList<int> lessons {2, 4};
    const QList<int> passion {1};
    int planes[4] = {1, 2, 3, 4};
    numerology.calculateDynamic(false, &layouts, 0, karmic, 1, 2, 3, 4, 5, 6, 7, &lessons, 8,
                                &passion, 9, planes, 5, 83, 1, 21);
    return numerology.reportHtml;
}

} // namespace

void benchLayoutPictures(const std::function<bool(const QString &)> &wanted)
{
    const QString prefix = QStringLiteral("layout pictures, ");
    // One temporary folder serves all the start-up list rows.
    QTemporaryDir shared;
    const QString folder = shared.path();
    const QString startup = prefix + QStringLiteral("start-up lists, ten layouts");
    if (wanted(startup)) {
        // The empty folder is timed first as the baseline.
        row(startup + QStringLiteral(" of none"), 5, [&] {
            QList<reportSetting> list;
            loadReportSettings(&list, folder, nullptr, false);
            return QStringLiteral("empty folder");
        });
        // Write results are not checked; the outcome's count shows how many of the ten were
        // loaded.
        for (int i = 0; i < 10; ++i)
            writeLayout(folder,
                        picturesLayout(QStringLiteral("Heavy %1").arg(i),
                                       {plain(4096), plain(4096), plain(4096)}));
        row(startup + QStringLiteral(" of 3 x 4096^2"), 3, [&] {
            QList<reportSetting> list;
            loadReportSettings(&list, folder, nullptr, false);
            return loaded(list);
        });
        // The folder is emptied and made again, so the next rows list only the 460 px layouts.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QList<QImage> forty = QVector<QImage>(40, plain(460)).toList();
        for (int i = 0; i < 10; ++i)
            writeLayout(folder, picturesLayout(QStringLiteral("Full %1").arg(i), forty));
        row(startup + QStringLiteral(" of 40 x 460^2"), 3, [&] {
            QList<reportSetting> list;
            loadReportSettings(&list, folder, nullptr, false);
            return loaded(list);
        });
        // Same folder and layouts; the last argument is true here, the "all decoded" of the row's
        // name.
        row(startup + QStringLiteral(" of 40 x 460^2, all decoded"), 3, [&] {
            QList<reportSetting> list;
            loadReportSettings(&list, folder, nullptr, true);
            return loaded(list);
        });
    }

    // Images are preloaded once, outside every timed row, and this calculator is reused by every
    // reading row.
    CNumerology numerology;
    numerology.preloadRes(getImagesPath());
    const QString four = prefix + QStringLiteral("four 460^2 photos, ");
    if (wanted(four)) {
        QList<reportSetting> layouts;
        const QByteArray bytes = HeavyLayout::fileBytes(
            picturesLayout(QStringLiteral("Photos"),
                           {HeavyLayout::photo(1), HeavyLayout::photo(2), HeavyLayout::photo(3),
                            HeavyLayout::photo(4)}));
        // The read fills layouts, which the reading rows then use; a refused read leaves them
        // empty.
        row(four + QStringLiteral("read"), 3, [&] { return readAsListed(bytes, &layouts); });
        // The first build is timed alone in a single run, apart from the five that follow.
        row(four + QStringLiteral("first reading built"), 1,
            [&] { return reading(&numerology, &layouts); });
        row(four + QStringLiteral("reading built"), 5,
            [&] { return reading(&numerology, &layouts); });
        // The HTML of the last reading built, shown and exported by the next rows.
        const QString html = numerology.reportHtml;
        MyQWebEngineView view;
        view.resize(1000, 700);
        view.show();
        // Each run loads the HTML and waits up to 120 s for loadFinished; it counts as shown only
        // when the signal's first argument is true.
        row(four + QStringLiteral("reading shown"), 3, [&] {
            QSignalSpy done(&view, &QWebEngineView::loadFinished);
            view.setHtml(html, QUrl(QStringLiteral("file://localhost/")));
            const bool ok = done.wait(120000) && done.constLast().value(0).toBool();
            return ok ? QStringLiteral("shown") : QStringLiteral("not shown");
        });
        row(four + QStringLiteral("reading exported"), 3, [&] { return exportedSize(html); });
    }

    const QString large = prefix + QStringLiteral("3 x 4096^2, ");
    if (wanted(large)) {
        QList<reportSetting> layouts;
        const QByteArray bytes = HeavyLayout::fileBytes(
            picturesLayout(QStringLiteral("Large"), {plain(4096), plain(4096), plain(4096)}));
        row(large + QStringLiteral("read"), 3, [&] { return readAsListed(bytes, &layouts); });
        // The reading rows run only when the read accepted the layout.
        if (!layouts.isEmpty()) {
            row(large + QStringLiteral("reading built"), 3,
                [&] { return reading(&numerology, &layouts); });
            const QString html = numerology.reportHtml;
            row(large + QStringLiteral("reading exported"), 3, [&] { return exportedSize(html); });
        }
    }

    const QString small = prefix + QStringLiteral("200 x 2900 px shown at 120, ");
    if (wanted(small)) {
        // Two tones, compressed as far as they go, so that 200 fit in a text.
        QImage picture(2900, 2900, QImage::Format_Mono);
        picture.fill(0);
        for (int y = 0; y < picture.height() / 2; ++y)
            std::memset(picture.scanLine(y), 0xff, size_t(picture.width() / 16));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG", 0);
        // Each tag shows the picture at 120 x 120 whatever its stored size.
        const QString tag = QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"120\" "
                                           "height=\"120\" />")
                                .arg(QString::fromLatin1(png.toBase64()));
        reportSetting setting
            = sectionOfTexts(QStringLiteral("<p>") + tag.repeated(200) + QStringLiteral("</p>"), 1);
        setting.name = QStringLiteral("Shown sizes");
        QTemporaryDir dir;
        writeLayout(dir.path(), setting);
        QList<reportSetting> list;
        QList<FileTrial::SharedFile> files;
        // The length of the first section's first text in characters, divided by 1024.
        const auto textSize = [](const reportSetting &layout) {
            return QStringLiteral("%1 KB text")
                .arg(layout.items[RKNumerology][0].texts[0].size() / 1024);
        };
        row(small + QStringLiteral("read"), 3, [&] {
            // list and files are filled here and reused by the next row.
            loadReportSettings(&list, dir.path(), nullptr, false, nullptr, &files);
            return list.isEmpty() ? QStringLiteral("refused") : textSize(list.at(0));
        });
        row(small + QStringLiteral("shown layout"), 3, [&] {
            // Needs the file entry that the read row recorded beside the layout.
            return list.isEmpty() ? QStringLiteral("refused")
                                  : textSize(shownLayout(list.at(0), files.at(0)));
        });
    }
}

void benchStartupWithLayouts(const std::function<bool(const QString &)> &wanted,
                             const std::function<void()> &startUp)
{
    const QString name = QStringLiteral("layout pictures, window start-up");
    if (!wanted(name))
        return;
    // Layouts are written into the user folder, where startUp finds them.
    const QString folder = getUserFolder();
    const auto run = [&](const QString &which) {
        row(name + which, 5, [&] {
            startUp();
            return QStringLiteral("made and closed");
        });
    };
    // The start-up without these layouts is timed first as the baseline.
    run(QStringLiteral(" without layouts"));
    QStringList written;
    const QList<QImage> forty = QVector<QImage>(40, plain(460)).toList();
    // Twenty layouts, a heavy and a full one for each i; only those written are recorded, and only
    // those are removed.
    for (int i = 0; i < 10; ++i) {
        const reportSetting heavy = picturesLayout(QStringLiteral("Heavy %1").arg(i),
                                                   {plain(4096), plain(4096), plain(4096)});
        const reportSetting full = picturesLayout(QStringLiteral("Full %1").arg(i), forty);
        for (const reportSetting &setting : {heavy, full}) {
            if (writeLayout(folder, setting))
                written << folder + QLatin1Char('/') + setting.name
                        + QLatin1String(LayoutFileSuffix);
        }
    }
    run(QStringLiteral(" with 20 shared layouts"));
    // Only the files this function wrote are removed.
    for (const QString &path : qAsConst(written))
        QFile::remove(path);
}

void benchLayoutSizes(const std::function<bool(const QString &)> &wanted)
{
    const struct
    {
        const char *name;
        std::function<reportSetting()> make;
    } rows[] = {
        {"a span of a 20 KB style over 4,999 line breaks",
         [] {
             return longSpanOverBreaks(20);
         }},
        {"a span of a 100 KB style over 4,999 line breaks",
         [] {
             return longSpanOverBreaks(100);
         }},
        {"20,000 bare sections",
         [] {
             return HeavyLayout::bareSections(20000);
         }},
        {"a title of 100 M characters", longTitle},
        {"16 texts of 1 M characters without markup",
         [] {
             return sectionOfTexts(QString(1 << 20, QLatin1Char('p')), 16);
         }},
        {"a page for each number of each section", HeavyLayout::numerologistLayout},
    };
    for (const auto &row : rows) {
        const QString name = QStringLiteral("layout ") + QLatin1String(row.name);
        if (!wanted(name))
            continue;
        // The file bytes are built once per row, outside the timing.
        const QByteArray bytes = HeavyLayout::fileBytes(row.make());
        constexpr int runs = 3;
        std::vector<double> reads;
        std::vector<double> builds;
        bool read = false;
        int htmlSize = 0;
        for (int run = 0; run < runs; ++run) {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            reportSetting setting;
            QElapsedTimer timer;
            timer.start();
            // A refused run skips the build, so builds may stay empty.
            read = readReportSetting(&buffer, &setting);
            reads.push_back(timer.nsecsElapsed() / 1e6);
            if (!read)
                continue;
            timer.restart();
            // The size of the last build in characters; the print doubles it for UTF-16 bytes and
            // gives KB.
            htmlSize = numerologyReading(setting).size();
            builds.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(reads.begin(), reads.end());
        std::sort(builds.begin(), builds.end());
        std::printf("%-52s median %9.2f ms   fastest %9.2f   slowest %9.2f   (%d runs, %.1f MB, "
                    "%s",
                    qPrintable(name), reads[runs / 2], reads.front(), reads.back(), runs,
                    bytes.size() / 1048576.0, read ? "read" : "refused");
        // The build figure is printed only when at least one run read the layout.
        if (!builds.empty())
            std::printf("; reading built in %.2f ms, %.0f KB of HTML", builds[builds.size() / 2],
                        htmlSize * 2 / 1024.0);
        std::printf(")\n");
        std::fflush(stdout);
    }
}

void benchLayoutWork(const std::function<bool(const QString &)> &wanted)
{
    // The standard texts, which a section in its own style shows its own
    // texts beside.
    resetTextTables();
    // Without the readings database the whole bench prints nothing.
    if (!loadReadingsDatabase(readingsDatabasePath()))
        return;
    CNumerology person;
    person.preloadRes(getImagesPath());
    // The person is calculated once, outside every row.
    person.calculate(QStringLiteral("MARY ELIZABETH ANN WILLIAMSON"), QStringLiteral("MARY ANN"),
                     {}, {}, false, QDate(1985, 12, 29), QDate(2026, 3, 15), nullptr, 0, 0, false);
    QTemporaryDir folder;
    // The web engine's and the editor's start are no part of any row.
    bool warm = false;
    for (const HostileLayout::Case &hostile : HostileLayout::cases()) {
        const QString name = QStringLiteral("layout ") + QLatin1String(hostile.name);
        if (!wanted(name))
            continue;
        // The first wanted row first runs a plain layout through export and the editor, so their
        // first use falls in no row.
        if (!warm) {
            reportSetting plain = HostileLayout::layoutOf(HostileLayout::marked(QString()));
            HostileLayout::exported(HostileLayout::readingOf(person, plain), folder.path());
            HostileLayout::editorText(&plain);
            warm = true;
        }
        const reportSetting layout = HostileLayout::layoutOf(hostile.text);
        // One run each: the slow ones take seconds to minutes.
        QElapsedTimer timer;
        timer.start();
        reportSetting read;
        QString problem;
        // The read time covers writing the layout and reading it back.
        const bool accepted = HostileLayout::writtenAndRead(layout, &read, &problem);
        const double readMs = timer.nsecsElapsed() / 1e6;
        // A refused layout prints only its read time.
        if (!accepted) {
            std::printf("%-52s read %9.2f ms   refused\n", qPrintable(name), readMs);
            std::fflush(stdout);
            continue;
        }
        timer.restart();
        const QString reading = HostileLayout::readingOf(person, read);
        const double buildMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        // A failed export still prints its time, marked "(failed)".
        const bool exported = HostileLayout::exported(reading, folder.path());
        const double exportMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        HostileLayout::editorText(&read);
        const double editorMs = timer.nsecsElapsed() / 1e6;
        std::printf("%-52s read %9.2f ms   build %9.2f   PDF %9.2f%s   editor %9.2f   (reading "
                    "%.2f MB)\n",
                    qPrintable(name), readMs, buildMs, exportMs, exported ? "" : " (failed)",
                    editorMs, reading.size() * 2 / 1048576.0);
        std::fflush(stdout);
    }
}

void benchSectionTexts(const std::function<bool(const QString &)> &wanted)
{
    constexpr int tags = SectionMarkup::MaxTextTags;
    const struct
    {
        const char *name;
        std::function<QString()> make;
    } texts[] = {
        {"an essay of 30 pages",
         [] {
             return HeavyLayout::essay(30);
         }},
        {"an essay of 190 pages",
         [] {
             return HeavyLayout::essay(190);
         }},
        {"lists nested to the tag bound",
         [] {
             return HeavyLayout::nestedLists(tags / 2 - 1);
         }},
        {"formatting with attributes to the work bound",
         [] {
             return QStringLiteral("<b title=t>x").repeated(tags / 2 - 1);
         }},
        {"a table of 1,000 cells",
         [] {
             return HostileLayout::table(40, 25);
         }},
        {"a text of references to the length bound",
         [] {
             // The unit is eight characters, so MaxTextLength / 8 copies never exceed the length
             // bound.
             return QStringLiteral("a&amp;b ").repeated(SectionMarkup::MaxTextLength / 8);
         }},
    };
    for (const auto &text : texts) {
        const QString name = QStringLiteral("section text filter: ") + QLatin1String(text.name);
        if (!wanted(name))
            continue;
        const QString html = text.make();
        row(name, 5, [&html] {
            QString out;
            QString problem;
            // Prints the length kept after filtering, or the problem the filter gave.
            return SectionMarkup::filter(html, &out, nullptr, &problem)
                ? QStringLiteral("kept, %1 characters").arg(out.size())
                : QStringLiteral("refused: ") + problem;
        });
    }
    const QString keyName = QStringLiteral("section editor: a key typed into 30 pages");
    const QString openName = QStringLiteral("section editor: 30 pages opened");
    const QString saveName = QStringLiteral("layout of 30 pages in one text saved");
    // Nothing of the editor is set up when none of the three rows is wanted.
    if (!wanted(keyName) && !wanted(openName) && !wanted(saveName))
        return;
    repItem item;
    item.texts[1] = HeavyLayout::essay(30);
    item.useStdText[1] = false;
    // Every standard text is "Standard"; the array's size is passed as the entry count.
    static QString standardTexts[repItem::EntryCount];
    std::fill(std::begin(standardTexts), std::end(standardTexts), QStringLiteral("Standard"));
    if (wanted(openName)) {
        // Each run opens an editor on a copy, so the item itself stays unchanged.
        row(openName, 5, [&item] {
            repItem copy = item;
            CTextEditor opened(nullptr, &copy.texts, &copy.images, &copy.useStdText, standardTexts,
                               RKNumerology, 1, nullptr, int(std::size(standardTexts)));
            opened.show();
            // Entry 1 is the essay; processEvents lets the editor show it before the run's time is
            // taken.
            opened.entryCombo->setCurrentIndex(1);
            QApplication::processEvents();
            return QStringLiteral("%1 characters").arg(copy.texts.at(1).size());
        });
    }
    if (wanted(saveName)) {
        reportSetting setting;
        setting.items[RKNumerology] << item;
        row(saveName, 5, [&setting] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // The outcome is the written size in bytes, or "refused" when writeReportSetting
            // fails.
            return writeReportSetting(&buffer, setting)
                ? QStringLiteral("%1 bytes").arg(bytes.size())
                : QStringLiteral("refused");
        });
    }
    if (!wanted(keyName))
        return;
    // One editor over the item itself, kept across the runs, so each key press adds to the same
    // text.
    CTextEditor editor(nullptr, &item.texts, &item.images, &item.useStdText, standardTexts,
                       RKNumerology, 1, nullptr, int(std::size(standardTexts)));
    editor.show();
    editor.entryCombo->setCurrentIndex(1);
    QApplication::processEvents();
    // Nine runs, each one key typed; the outcome gives the length stored in workTexts.
    row(keyName, 9, [&editor] {
        QTest::keyClick(editor.textEdit, Qt::Key_A);
        return QStringLiteral("stored %1 characters").arg(editor.workTexts.at(1).size());
    });
}

void benchHeaderSections(const std::function<bool(const QString &)> &wanted)
{
    // Each count is a row of its own, the header sections added after one of each other type.
    for (int count : {100, 300, 600, 1000, 1500, 2500}) {
        const QString name = QStringLiteral("header sections %1").arg(count);
        if (!wanted(name))
            continue;
        reportSetting layout;
        repItem header;
        header.type = 0;
        header.kind = RKNumerology;
        header.defaultStyle = false;
        header.title = QStringLiteral("Your numbers");
        // Every other section once, so that each header writes the name
        // tables and calendars they ask for.
        for (int type = 1; type <= 35; ++type) {
            repItem item = header;
            item.type = quint32(type);
            layout.items[RKNumerology] << item;
        }
        // count copies of the type 0 header, after the 35 other sections.
        for (int i = 0; i < count; ++i)
            layout.items[RKNumerology] << header;
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // The buffer's scope ends before the bytes are read.
            writeReportSetting(&buffer, layout);
        }
        QList<reportSetting> listed;
        // Only the outcome is used: whether the reader takes the file, and its size.
        const QString read = readAsListed(bytes, &listed);

        QElapsedTimer timer;
        timer.start();
        // The reading is built from the layout in memory, not from the copy read back.
        const QString reading = numerologyReading(layout);
        const double calculate = timer.nsecsElapsed() / 1e6;

        QTemporaryDir folder;
        timer.restart();
        QString embedded;
        // Embedding the pictures and writing the file are timed together as the save.
        embedImagesToHtml(reading, embedded);
        QSaveFile file(folder.filePath(QStringLiteral("reading.html")));
        const QByteArray utf8 = embedded.toUtf8();
        const bool saved
            = file.open(QIODevice::WriteOnly) && file.write(utf8) == utf8.size() && file.commit();
        const double save = timer.nsecsElapsed() / 1e6;

        std::printf(
            "%-24s %-22s Calculate %9.1f ms (%6.1f MB)   Save Report %9.1f ms (%6.1f MB%s)\n",
            qPrintable(name), qPrintable(QStringLiteral("reader: ") + read), calculate,
            reading.size() * 2 / 1048576.0, save, utf8.size() / 1048576.0,
            saved ? "" : ", not written");
        std::fflush(stdout);
    }
}

namespace {

// The proportional share of memory of this process now, in MB: the tree's,
// as nothing here starts a child.
double pssMb()
{
    // Only this process's own pid is asked about.
    return ProcessTree::proportionalBytes(QVector<pid_t> {getpid()}) / 1048576.0;
}

// A name of the length the reader allows for, of capitals and blanks.
QString longestName(const QString &word)
{
    // Example: "MARY" gives "MARY " 61 times, 305 characters, cut to 300 and trimmed to 299.
    QString name = (word + QLatin1Char(' ')).repeated(300 / (word.size() + 1) + 1);
    name.truncate(300);
    return name.trimmed();
}

// A 16-bit picture of 2,900 x 2,900 that does not pack into a few bytes:
// smooth shades with a little noise, as a scan keeps them.
QImage deepPicture()
{
    // A fixed seed, so the same picture on every run.
    QImage image(2900, 2900, QImage::Format_RGBA64);
    QRandomGenerator random(29);
    for (int y = 0; y < image.height(); ++y) {
        // Each 64-bit pixel's red follows x and its green y, 22 levels a pixel plus noise below
        // 64: at x 2,899 red is 63,778 to 63,841, still within 16 bits.
        auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = QRgba64::fromRgba64(quint16(x * 22 + random.bounded(64)),
                                          quint16(y * 22 + random.bounded(64)), 30000, 65535);
    }
    return image;
}

// A photograph's shades of side x side, in 8 bits a channel, with noise of
// up to grain levels.
QImage photoPicture(int side, quint32 seed, int grain = 24)
{
    // A fixed picture for each seed.
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The noisy shade is masked to eight bits, so it can wrap past 255 to dark values; blue is
        // 120 plus seed % 100, e.g. 127 for seed 7.
        for (int x = 0; x < side; ++x)
            line[x] = qRgb((x * 255 / side + random.bounded(grain)) & 0xff,
                           (y * 255 / side + random.bounded(grain)) & 0xff, 120 + int(seed % 100));
    }
    return image;
}

QString pictureUri(const QImage &picture, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, quality);
    // The format, lower-cased, names the data URI's type: "JPEG" gives data:image/jpeg;base64,.
    return QStringLiteral("data:image/%1;base64,").arg(QString::fromLatin1(format).toLower())
        + QString::fromLatin1(bytes.toBase64());
}

// Numerology sections with the texts as their general texts, which the
// readings show with the readings database's, in their own style.
reportSetting textSections(const QStringList &texts)
{
    reportSetting setting;
    for (int i = 0; i < texts.size(); ++i) {
        repItem item;
        // Types cycle from 1 to 35: text 35 gets type 1 again.
        item.type = quint32(1 + i % 35);
        item.kind = RKNumerology;
        item.defaultStyle = false;
        item.title = QStringLiteral("Pictures %1").arg(i);
        item.texts[0] = texts.at(i);
        item.useStdText[0] = false;
        setting.items[RKNumerology] << item;
    }
    return setting;
}

// The largest count from 1 to most for which layout(count) is one the
// reader takes; 0 for none. layout must grow with count.
int largestAccepted(int most, const std::function<reportSetting(int)> &layout)
{
    // Accepted means neither the store check nor the reading check reports a problem.
    const auto accepted = [&layout](int count) {
        const reportSetting setting = layout(count);
        return LayoutLimits::storeProblem(setting).isEmpty()
            && LayoutLimits::readingProblem(setting).isEmpty();
    };
    int low = 0;
    int high = most;
    while (low < high) {
        // Rounded up, so the loop ends when high is low + 1. Example: most 10, accepted up to 6:
        // middles 5, 8, 6, 7 give 6.
        const int middle = (low + high + 1) / 2;
        if (accepted(middle))
            low = middle;
        else
            high = middle - 1;
    }
    // low is always 0 or an accepted count, and every count above high was refused.
    return low;
}

} // namespace

void benchAtBounds(const std::function<bool(const QString &)> &wanted)
{
    // The section picture of the layout's first section takes all the
    // pixels a layout's pictures may have.
    const QImage picture = deepPicture();
    // The layout must have at least one section, since the picture goes to the first.
    const auto withPicture = [&picture](reportSetting setting) {
        setting.items[RKNumerology][0].images[0] = picture;
        setting.flags.insert(QStringLiteral("UPDATE1"), QStringLiteral("TRUE"));
        setting.flags.insert(QStringLiteral("UPDATE2"), QStringLiteral("TRUE"));
        return setting;
    };
    // sections sections, each of every type in turn with a text of count
    // times unit for its general text and the numbers from 1 to 9.
    const QString paragraph = QStringLiteral(
        "<p>The number asks for patience and care; it gives a steady hand in work and a warm "
        "heart at home, and now and then a <b>stubborn</b> streak.</p>");
    // Every section's ten entries carry the same text.
    const auto texts = [&](int sections, int count, const QString &unit) {
        reportSetting setting;
        const QString text = unit.repeated(count);
        for (int i = 0; i < sections; ++i) {
            repItem item;
            item.type = quint32(1 + i % 35);
            item.kind = RKNumerology;
            item.defaultStyle = false;
            item.title = QStringLiteral("Section %1").arg(i);
            for (int entry = 0; entry < 10; ++entry) {
                item.texts[entry] = text;
                item.useStdText[entry] = false;
            }
            setting.items[RKNumerology] << item;
        }
        return withPicture(setting);
    };
    // As many header sections as fit, after one section of every other type.
    const auto headers = [&](int count) {
        reportSetting setting;
        repItem item;
        item.kind = RKNumerology;
        item.defaultStyle = false;
        item.title = QStringLiteral("Your numbers");
        for (int type = 1; type <= 35; ++type) {
            item.type = quint32(type);
            setting.items[RKNumerology] << item;
        }
        item.type = 0;
        for (int i = 0; i < count; ++i)
            setting.items[RKNumerology] << item;
        return withPicture(setting);
    };
    struct Layout
    {
        QString name;
        reportSetting setting;
        // Shared: its texts' pictures made to show (shownLayout) first.
        bool shared = false;
    };
    QVector<Layout> layouts;
    const QString prefix = QStringLiteral("at the bounds, ");
    if (wanted(prefix + QStringLiteral("sections"))) {
        // Searched up to MaxLayoutSections, each section of ten paragraphs.
        const int sections = largestAccepted(LayoutLimits::MaxLayoutSections, [&](int count) {
            return texts(count, 10, paragraph);
        });
        layouts.append({QStringLiteral("sections, %1 of 10 paragraphs").arg(sections),
                        texts(sections, 10, paragraph)});
    }
    if (wanted(prefix + QStringLiteral("texts"))) {
        const int count
            = largestAccepted(20000, [&](int count) { return texts(35, count, paragraph); });
        layouts.append(
            {QStringLiteral("texts, 35 of %1 paragraphs").arg(count), texts(35, count, paragraph)});
    }
    // Lines cost the reading most: each is a table of its own.
    const QString line = QStringLiteral("A short line.<br>");
    if (wanted(prefix + QStringLiteral("lines"))) {
        const int count
            = largestAccepted(200000, [&](int count) { return texts(35, count, line); });
        layouts.append(
            {QStringLiteral("lines, 35 of %1 lines").arg(count), texts(35, count, line)});
    }
    if (wanted(prefix + QStringLiteral("headers"))) {
        // 35 sections of the other types come first, so the headers are searched up to
        // MaxLayoutSections - 35.
        const int count = largestAccepted(LayoutLimits::MaxLayoutSections - 35, headers);
        layouts.append({QStringLiteral("%1 headers").arg(count), headers(count)});
    }
    // The pictures of a shared layout's texts at the reader's bound, each
    // shown at its own size, and more than fit.
    if (wanted(prefix + QStringLiteral("text pictures"))) {
        // Photos of 1,024 pixels a side as a camera's JPEG, one to a text, as
        // many as the budget holds.
        const int photos = int(LayoutLimits::MaxPicturePixels / (1024 * 1024));
        QStringList texts;
        for (int i = 0; i < photos; ++i)
            texts << QStringLiteral("<p>A photo <img src=\"%1\"></p>")
                         .arg(pictureUri(photoPicture(1024, quint32(i)), "JPEG", 90));
        layouts.append({QStringLiteral("text pictures, %1 photos of 1024 px").arg(photos),
                        withPicture(textSections(texts)), true});
        // Grey pictures of 2,900 pixels in PNGs of some 8 KB, ten to a text.
        texts.clear();
        for (int i = 0; i < 150; ++i) {
            QImage grey(2900, 2900, QImage::Format_Grayscale8);
            grey.fill(QColor(40 + i, 40 + i, 40 + i));
            // Every tenth picture starts a new text: 15 texts of ten pictures each.
            if (i % 10 == 0)
                texts << QString();
            texts.last()
                += QStringLiteral("<p><img src=\"%1\"></p>").arg(pictureUri(grey, "PNG", -1));
        }
        layouts.append({QStringLiteral("text pictures, 150 grey of 2900 px"),
                        withPicture(textSections(texts)), true});
        // A photo of 2,900 pixels a side, shown at 300.
        const QImage scan = photoPicture(2900, 7, 2);
        texts = QStringList(QStringLiteral("<p><img width=\"300\" src=\"%1\"></p>")
                                .arg(pictureUri(scan, "JPEG", 90)));
        layouts.append({QStringLiteral("text pictures, a 2900 px photo at 300"),
                        withPicture(textSections(texts)), true});
        // A colleague's camera photos of 1 to 3 megapixels shown 320 wide,
        // and pictures of one pixel past the count a layout makes.
        for (const int count : {16, 40})
            layouts.append({QStringLiteral("text pictures, %1 photos of 1-3 Mpx at 320").arg(count),
                            SharedFiles::photoLayout(count), true});
        // The same at a camera's best quality, one a text, and shown 1,600
        // wide for printing.
        layouts.append({QStringLiteral("text pictures, 40 photos at quality 95 at 320"),
                        SharedFiles::photoLayout(40, 95, 320, 1), true});
        layouts.append({QStringLiteral("text pictures, 40 photos of 1-3 Mpx at 1600"),
                        SharedFiles::photoLayout(40, 85, 1600), true});
        // Each picture counts as its tag in its text: at quality 100, one or
        // two a text, all shown.
        layouts.append({QStringLiteral("text pictures, 40 photos at quality 100 at 320"),
                        SharedFiles::photoLayout(40, 100, 320, 1), true});
        layouts.append({QStringLiteral("text pictures, 40 photos at quality 100 at 1600"),
                        SharedFiles::photoLayout(40, 100, 1600, 2), true});
        layouts.append({QStringLiteral("text pictures, 20,000 of 1 px"),
                        SharedFiles::sections(SharedFiles::dotTexts(20000)), true});
    }

    // One style for every Report Manager window opened below.
    CAppStyle style(getImagesPath());
    for (Layout &layout : layouts) {
        const QString name = prefix + layout.name;
        // Every layout goes through the reader first; a refused one prints its problem and none of
        // its other rows.
        const QByteArray bytes = HeavyLayout::fileBytes(layout.setting);
        reportSetting read;
        {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            QString problem;
            if (!readReportSetting(&buffer, &read, &problem)) {
                std::printf("%-52s refused when read: %s\n", qPrintable(name), qPrintable(problem));
                continue;
            }
        }
        if (layout.shared) {
            // The general texts show beside the database's.
            if (!loadReadingsDatabase(readingsDatabasePath()))
                continue;
            // Made once a run, where the window reads the layout.
            QTemporaryDir shared;
            const QString path = shared.filePath(QStringLiteral("Shared.zqnr"));
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()
                || !out.commit())
                continue;
            // The layout is read as a shared file from its own temporary copy, and the shown
            // layout then replaces read for every later row.
            const FileTrial::SharedFile file = FileTrial::readShared(path, FileTrial::Kind::Layout);
            row(name + QStringLiteral(": pictures made (limit 1 s)"), 1, [&] {
                read = shownLayout(read, file);
                int pictures = 0;
                // Counted in the first entry's text only, by its "<img" tags.
                for (const repItem &item : read.items[RKNumerology])
                    pictures += item.texts[0].count(QLatin1String("<img"));
                return QStringLiteral("%1 pictures shown").arg(pictures);
            });
        }
        // The PSS figures in the outcomes below are growth over this value.
        const double before = pssMb();
        // The list holds read as it stands here, after any shownLayout.
        QList<reportSetting> list {read};
        CNumerology person;
        const QString full = longestName(QStringLiteral("MARY"));
        // Calculated with the longest name the reader allows, as full name and short name.
        row(name + QStringLiteral(": Calculate"), 3, [&] {
            person.calculate(full, full, {}, {}, false, QDate(1985, 12, 29), QDate(2026, 3, 15),
                             &list, 0, 0, false);
            const QString reading = HostileLayout::readingOf(person, read);
            return QStringLiteral("reading of %1 M characters, widest %2 M")
                .arg(reading.size() / 1e6, 0, 'f', 1)
                .arg(LayoutLimits::widestReadingLength(read, RKNumerology) / 1e6, 0, 'f', 1);
        });
        QTemporaryDir folder;
        const QString html = folder.filePath(QStringLiteral("reading.html"));
        row(name + QStringLiteral(": Save Report (HTML, limit 2 s)"), 3, [&] {
            // Writes the reportHtml that person holds after the Calculate row's runs.
            const bool written = CReportExport::writeReportHtml(person.reportHtml, html);
            return written ? QStringLiteral("%1 MB written, PSS %2 MB")
                                 .arg(QFileInfo(html).size() / 1048576.0, 0, 'f', 1)
                                 .arg(pssMb() - before, 0, 'f', 0)
                           : QStringLiteral("not written");
        });
        // The PDF of all with each reading at this size.
        CReportExport::Sources sources;
        // All four sources are the same person.
        sources.numerology = sources.psychoMatrix = sources.compatibility = sources.celebrities
            = &person;
        CReportExport::SectionFlags flags;
        // Every section is on, with a white 1272 x 1800 chart.
        flags.fill(true);
        QImage chart(1272, 1800, QImage::Format_RGB32);
        chart.fill(Qt::white);
        row(name + QStringLiteral(": joined for the PDF (limit 1 s)"), 3, [&] {
            const QString joined = CReportExport::joinReports(sources, flags, chart);
            return QStringLiteral("%1 M characters, PSS %2 MB")
                .arg(joined.size() / 1e6, 0, 'f', 1)
                .arg(pssMb() - before, 0, 'f', 0);
        });

        // Opened in the Report Manager as a layout accepted before. The first
        // run reads the file; the window has read it at start-up, as the
        // later runs find it.
        QFile::remove(getUserFolder() + QStringLiteral("/Bounds.zqnr"));
        read.name = QStringLiteral("Bounds");
        QStringList saved;
        const QList<reportSetting> written {read};
        // If the layout cannot be saved, the Report Manager row is skipped and nothing is removed.
        if (!saveReportSettings(&written, getUserFolder() + QLatin1Char('/'), &saved)) {
            std::printf("%-52s not written for the Report Manager\n", qPrintable(name));
            continue;
        }
        QFile file(getUserFolder() + QStringLiteral("/Bounds.zqnr"));
        // The saved file's bytes are passed to FileTrial::recordOwn before the window opens.
        if (file.open(QIODevice::ReadOnly))
            FileTrial::recordOwn(FileTrial::Kind::Layout, file.readAll());
        row(name + QStringLiteral(": Report Manager opened"), 3, [&] {
            // Opened on "Bounds", the layout just saved.
            CLayoutManagerDlgWin window(&style, QStringLiteral("Bounds"), nullptr);
            window.show();
            const bool exposed = QTest::qWaitForWindowExposed(&window);
            // The folder is read on a worker: its tiles once it is listed.
            window.content->waitForList();
            QApplication::processEvents();
            if (!exposed)
                return QStringLiteral("not shown");
            // Tiles of the first list only.
            const int tiles = window.content->lists.at(0)->containerWidget->items().size();
            return QStringLiteral("%1 tiles, PSS %2 MB")
                .arg(tiles)
                .arg(pssMb() - before, 0, 'f', 0);
        });
        // The saved layout is removed after each layout's rows.
        QFile::remove(getUserFolder() + QStringLiteral("/Bounds.zqnr"));
    }
}

void againstLimit(const QString &name, std::vector<double> times, double limitMs,
                  const QString &outcome)
{
    std::sort(times.begin(), times.end());
    // A limit of 0 or below prints "no limit"; times must not be empty, since the median is
    // indexed.
    const QString limit = limitMs > 0 ? QStringLiteral("limit %1 ms").arg(limitMs, 6, 'f', 0)
                                      : QStringLiteral("no limit      ");
    std::printf("%-52s median %9.2f ms   slowest %9.2f   %s   (%d runs, %s)\n", qPrintable(name),
                times[times.size() / 2], times.back(), qPrintable(limit), int(times.size()),
                qPrintable(outcome));
    std::fflush(stdout);
}

namespace {

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

void benchSharedFolder(const std::function<bool(const QString &)> &wanted,
                       const std::function<void()> &startUp)
{
    const QString folder = getUserFolder();
    QStringList written;
    // Only successful writes are recorded, so only they are removed afterwards.
    const auto write = [&](reportSetting setting, const QString &name) {
        setting.name = name;
        if (writeLayout(folder, setting))
            written << folder + QLatin1Char('/') + name + QLatin1String(LayoutFileSuffix);
    };
    const QString start = QStringLiteral("shared folder, 8 layouts past the estimate");
    if (wanted(start)) {
        const reportSetting heavy
            = HeavyLayout::withTexts(QVector<QString>(40, HeavyLayout::pastEstimate()).toList());
        const reportSetting ordinary = SharedFiles::defaultLayout();
        std::vector<double> reads;
        std::vector<double> starts;
        int listed = 0;
        // Three runs, each with its own folder read and window start.
        for (int run = 0; run < 3; ++run) {
            // Files of new content each run: none of them read before.
            for (int i = 0; i < 8; ++i) {
                reportSetting file = heavy;
                // The RUN flag differs for every run and file, so no file's content repeats one
                // read before.
                file.flags.insert(QStringLiteral("RUN"), QStringLiteral("%1 %2").arg(run).arg(i));
                write(file, QStringLiteral("Past estimate %1").arg(i));
            }
            write(ordinary, QStringLiteral("Ordinary"));
            QElapsedTimer timer;
            timer.start();
            QList<reportSetting> list;
            loadReportSettings(&list, folder, nullptr, false);
            reads.push_back(msSince(timer));
            listed = list.size();
            // Written again with other flags before startUp, so the window too meets files it has
            // not read.
            for (int i = 0; i < 8; ++i) {
                reportSetting file = heavy;
                file.flags.insert(QStringLiteral("RUN"),
                                  QStringLiteral("start %1 %2").arg(run).arg(i));
                write(file, QStringLiteral("Past estimate %1").arg(i));
            }
            timer.start();
            startUp();
            starts.push_back(msSince(timer));
        }
        // Both figures are held against 2,000 ms.
        againstLimit(start + QStringLiteral(": folder read"), reads, 2000,
                     QStringLiteral("%1 layouts listed").arg(listed));
        againstLimit(start + QStringLiteral(": window made"), starts, 2000,
                     QStringLiteral("made and closed"));
    }
    // The files are removed before the next section writes its own.
    for (const QString &path : qAsConst(written))
        QFile::remove(path);
    written.clear();

    // The user's own small layout, last in the folder's order, beside large
    // files from elsewhere (sparse): over 512 MB, refused by their size and
    // none of them read; under it, read and digested only after the own
    // layout, known by the digest remembered as the Report Manager wrote it.
    // The first start meets the large files new.
    for (const int megabytes : {600, 400}) {
        const QString huge = megabytes > 512
            ? QStringLiteral("shared folder, own layout beside 8 files over 512 MB")
            : QStringLiteral("shared folder, own layout beside 8 files of %1 MB").arg(megabytes);
        if (!wanted(huge))
            continue;
        for (int i = 0; i < 8; ++i) {
            QFile file(folder + QStringLiteral("/Huge %1").arg(i)
                       + QLatin1String(LayoutFileSuffix));
            // Made sparse by resize: 600 gives 629,145,600 bytes with nothing written; only files
            // that were resized are recorded.
            if (file.open(QIODevice::WriteOnly) && file.resize(qint64(megabytes) << 20))
                written << file.fileName();
        }
        reportSetting own = SharedFiles::defaultLayout();
        // "zz own" sorts after the "Huge" files.
        own.name = QStringLiteral("zz own");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        const QString ownPath
            = folder + QStringLiteral("/zz own") + QLatin1String(LayoutFileSuffix);
        // The digest is remembered and stored only when the bytes were written to the buffer and
        // the layout to the folder.
        if (buffer.open(QIODevice::WriteOnly) && writeReportSetting(&buffer, own)
            && writeLayout(folder, own)) {
            FileTrial::recordOwn(FileTrial::Kind::Layout, bytes);
            FileTrial::rememberDigest(ownPath, FileTrial::Kind::Layout,
                                      FileTrial::contentDigest(FileTrial::Kind::Layout, bytes));
            FileTrial::storeRememberedDigests();
            written << ownPath;
        }
        std::vector<double> ownListed;
        std::vector<double> full;
        for (int run = 0; run < 3; ++run) {
            // Set again before each window, so the update check answers no.
            CUpdateCheck::setAskFunction([](const QString &, const QString &) { return false; });
            QElapsedTimer timer;
            timer.start();
            CZQNum window;
            // The start timer is stopped straight after the window is made.
            window.m_StartTimer->stop();
            (void)QTest::qWaitFor(
                [&] { return window.m_NumerologistCombo->findText(own.name) > 0; }, 120000);
            ownListed.push_back(msSince(timer));
            (void)QTest::qWaitFor([&] { return window.layoutFolderReady(); }, 120000);
            full.push_back(msSince(timer));
        }
        // ownListed is kept in run order, so its front is the first start; againstLimit sorts its
        // own copy.
        const double first = ownListed.front();
        std::sort(full.begin(), full.end());
        againstLimit(huge + QStringLiteral(": own listed"), ownListed, 1000,
                     QStringLiteral("%1 files, own listed at the first start after %2 ms, "
                                    "list full after %3 ms")
                         .arg(written.size())
                         .arg(first, 0, 'f', 0)
                         .arg(full[full.size() / 2], 0, 'f', 0));
        for (const QString &path : qAsConst(written))
            QFile::remove(path);
        written.clear();
    }

    // A colleague's layout of 33 camera photos at quality 100, accepted
    // before; one change, then Ok, which writes the other texts as stored.
    const QString photos = QStringLiteral("shared photo layout of 70 MB: Report Manager");
    if (wanted(photos)) {
        const QString path = folder + QStringLiteral("/Photos") + QLatin1String(LayoutFileSuffix);
        QStringList texts;
        // An even i starts a new text, so 17 texts of two photos, the last of one.
        for (int i = 0; i < 33; ++i) {
            if (i % 2 == 0)
                texts << QStringLiteral("<p>A colleague's words.</p>");
            texts.last() += QStringLiteral("<p><img src=\"data:image/jpeg;base64,%1\" "
                                           "width=\"320\"></p>")
                                .arg(SharedFiles::base64(
                                    HostilePicture::cameraPhoto(QSize(1560, 1040), quint32(i)),
                                    "JPEG", 100));
        }
        QList<reportSetting> one {SharedFiles::sections(texts)};
        one[0].name = QStringLiteral("Photos");
        CAppStyle style(getImagesPath());
        std::vector<double> oks;
        for (int run = 0; run < 3; ++run) {
            // Each run finds the colleague's file as it came.
            QStringList saved;
            // Removed and saved again, so each run finds the file as saved; its digest is then
            // stored in TrialCache as accepted.
            QFile::remove(path);
            if (!saveReportSettings(&one, folder, &saved))
                break;
            const FileTrial::SharedFile shared
                = FileTrial::readShared(path, FileTrial::Kind::Layout);
            TrialCache::store(shared.digest, TrialCache::Entry {true, QString()});
            {
                CLayoutManagerDlgWin window(&style, QStringLiteral("Photos"), nullptr);
                window.show();
                if (!QTest::qWaitForWindowExposed(&window))
                    break;
                window.content->waitForList();
                QApplication::processEvents();
                // Clicking the hide-all-images check is the one change before Ok.
                window.content->hideAllImagesCheck->click();
                QElapsedTimer timer;
                timer.start();
                // Ok and the events it leaves are timed together.
                window.content->OnOk();
                QApplication::processEvents();
                oks.push_back(msSince(timer));
            }
        }
        if (!oks.empty())
            againstLimit(photos + QStringLiteral(" Ok, one change"), oks, 1000,
                         QStringLiteral("%1 MB").arg(QFileInfo(path).size() >> 20));
        QFile::remove(path);
    }

    const QString manager = QStringLiteral("shared folder, Report Manager of 5 realistic");
    if (!wanted(manager))
        return;
    // The five largest layouts users make, tried and taken before.
    QVector<QPair<qint64, QString>> sizes;
    QTemporaryDir scratch;
    for (const SharedFiles::File &file : SharedFiles::layouts()) {
        // Names are cut to 40 characters; only files marked accepted that could be written are
        // kept.
        const QString path = scratch.filePath(QString::fromUtf8(file.name).left(40)
                                              + QLatin1String(LayoutFileSuffix));
        if (file.accepted && file.write(path))
            sizes.append({QFileInfo(path).size(), path});
    }
    // Largest first; equal sizes fall back to comparing paths.
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    qint64 bytes = 0;
    // At most the five largest, copied as "Shared 1" to "Shared 5"; each copy's digest is stored
    // in TrialCache as accepted.
    for (int i = 0; i < sizes.size() && i < 5; ++i) {
        const QString path
            = folder + QStringLiteral("/Shared %1").arg(i + 1) + QLatin1String(LayoutFileSuffix);
        QFile::remove(path);
        if (!QFile::copy(sizes.at(i).second, path))
            continue;
        written << path;
        bytes += sizes.at(i).first;
        const FileTrial::SharedFile shared = FileTrial::readShared(path, FileTrial::Kind::Layout);
        TrialCache::store(shared.digest, TrialCache::Entry {true, QString()});
    }
    // As the window read them at start-up.
    QList<reportSetting> list;
    // The folder is read before the timing, as the window read it at start-up.
    loadReportSettings(&list, folder, nullptr, false);
    CAppStyle style(getImagesPath());
    std::vector<double> opened;
    std::vector<double> oks;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Opened on "Shared 1", the largest of the copies.
        CLayoutManagerDlgWin window(&style, QStringLiteral("Shared 1"), nullptr);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::printf("%-52s not shown\n", qPrintable(manager));
            break;
        }
        // Opened once its list is filled, read on a worker.
        window.content->waitForList();
        QApplication::processEvents();
        // The opening time covers the window, its exposure and the list's filling.
        opened.push_back(msSince(timer));
        timer.start();
        window.content->OnOk();
        QApplication::processEvents();
        oks.push_back(msSince(timer));
    }
    const QString files = QStringLiteral("%1 layouts, %2 MB").arg(written.size()).arg(bytes >> 20);
    // Figures are printed only when at least one run opened the window.
    if (!opened.empty() && !oks.empty()) {
        againstLimit(manager + QStringLiteral(": opened"), opened, 1000, files);
        againstLimit(manager + QStringLiteral(": Ok, nothing changed"), oks, 1000, files);
    }
    // Only the copies written into the user folder are removed; the scratch files go with their
    // temporary folder.
    for (const QString &path : qAsConst(written))
        QFile::remove(path);
}
