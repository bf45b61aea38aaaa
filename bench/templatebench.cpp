// Chart template figures: load, Graphic Chart render and export render of
// the shipped templates and of the heavy ones the tests build
// (tests/designer/hostiletemplates.h), with the memory each needs.
//
// A template is tried first, as the program tries a file from elsewhere;
// one the trial refuses is reported with the trial's time and not drawn.
// Each template is measured in a child process of its own: the peak memory
// printed is the child's high-water mark of resident memory (VmHWM) after
// the template's work less the mark before it, so one template's peak
// cannot hide behind another's. Times are medians of three rounds, each
// round a fresh load.

#include "templatebench.h"

#include "exportbench.h"

#include "app/chartrender.h"
#include "app/trialwork.h"
#include "base/apppaths.h"
#include "designer/repage.h"
#include "designer/reportdocument.h"
#include "designer/templatepicture.h"
#include "filetrial/filetrial.h"
#include "testenvironment.h"
#include "tests/designer/designerfixture.h"
#include "tests/designer/hostiletemplates.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The Graphic Chart area the main window's benchmark uses.
const QSize boardSize(636, 900);
// Two rounds keep the whole benchmark within five minutes.
constexpr int rounds = 2;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

qint64 highWaterKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int templateBenchChild(const QString &path)
{
    DesignerTest::Person people;
    const qint64 before = highWaterKb();
    std::vector<double> load, board, exported;
    QSize boardImage, exportImage;
    QString error;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        {
            CReportDocument doc(&people.container, nullptr);
            timer.start();
            const bool loaded = doc.loadFromFile(path, &error);
            load.push_back(timer.nsecsElapsed() / 1e6);
            if (!loaded)
                break;
        }
        timer.start();
        boardImage = renderChartTemplate(path, people.container, boardSize, nullptr).size();
        board.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        exportImage = renderChartTemplate(path, people.container, QSize(0, 0), nullptr).size();
        exported.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double peakMb = (highWaterKb() - before) / 1024.0;
    if (!error.isEmpty()) {
        std::printf("refused in %7.1f ms, peak %6.1f MB: %s\n", median(load), peakMb,
                    qPrintable(error.simplified()));
        return 0;
    }
    std::printf("load %7.1f  board %7.1f  export %7.1f ms  peak %6.1f MB  export %dx%d\n",
                median(load), median(board), median(exported), peakMb, exportImage.width(),
                exportImage.height());
    return 0;
}

namespace {

// The shipped templates and the golden one of the tests.
QStringList chartTemplates()
{
    QStringList files;
    const QDir shipped(getResourcesPath() + QStringLiteral("images/templates"));
    for (const QFileInfo &file :
         shipped.entryInfoList({QStringLiteral("*.lnr")}, QDir::Files, QDir::Name))
        files.append(file.absoluteFilePath());
    files.append(TestEnvironment::dataPath(QStringLiteral("designer/golden.lnr")));
    return files;
}

} // namespace

int writeTemplateRenders(const QString &folder)
{
    DesignerTest::Person people;
    QDir().mkpath(folder);
    int failures = 0;
    QTemporaryDir photoFolder;
    const QString photo = writePhotoTemplate(photoFolder.path());
    QStringList templates = chartTemplates();
    if (photo.isEmpty())
        ++failures;
    else
        templates.append(photo);
    for (const QString &path : qAsConst(templates)) {
        const QString name = QFileInfo(path).completeBaseName();
        for (const QSize &size : {boardSize, QSize(0, 0)}) {
            const QImage image = renderChartTemplate(path, people.container, size, nullptr);
            const QString out = QDir(folder).filePath(
                QStringLiteral("%1-%2.png").arg(name, size.isNull() ? "export" : "board"));
            if (image.isNull() || !image.save(out)) {
                std::printf("%s: not written\n", qPrintable(out));
                ++failures;
            }
        }
    }
    return failures ? 1 : 0;
}

namespace {

// The designer's view on templates of large pictures as the check tries it
// (its designer part, in this process): the opening and first paint, the
// paint again, maximising, and the slowest zoom press and scroll over the
// whole page, beside the second a paint may hold the window.
void benchDesignerPictures(const std::function<bool(const QString &)> &wanted)
{
    struct Case
    {
        const char *name;
        int pictures;
        int copies;
        int side;
        QSizeF units;
        QImage::Format format;
        double top;
    };
    const Case cases[] = {
        {"3 pictures of 6000 x 6000, a third of the page each", 3, 1, 6000, QSizeF(840, 396),
         QImage::Format_RGB32, 0},
        {"60 page-covering copies of one 4096 x 4096 picture", 1, 60, 4096, QSizeF(840, 1188),
         QImage::Format_RGB32, 0},
        {"80 copies of one 4000 x 4000 picture, 200 units", 1, 80, 4000, QSizeF(200, 200),
         QImage::Format_RGB32, 0},
        {"3 pictures of 6000 x 6000 below the first view", 3, 1, 6000, QSizeF(200, 200),
         QImage::Format_Grayscale8, 950},
        {"3 16-bit pictures of 6000 x 6000 below the first view", 3, 1, 6000, QSizeF(200, 200),
         QImage::Format_RGBA64, 950},
        {"3 pictures of 2000 x 2000 below the first view", 3, 1, 2000, QSizeF(200, 200),
         QImage::Format_Grayscale8, 950},
        {"2 page-covering pictures of 4096 x 4096", 2, 1, 4096, QSizeF(840, 1188),
         QImage::Format_RGB32, 0},
        {"6 page-covering 16-bit pictures of 4096 x 4096", 6, 1, 4096, QSizeF(840, 1188),
         QImage::Format_RGBA64, 0},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        const QString name = QStringLiteral("designer ") + QLatin1String(c.name);
        if (!wanted(name))
            continue;
        const QString path = folder.filePath(QStringLiteral("pictures.lnr"));
        {
            CReportDocument doc(nullptr, nullptr);
            HostileTemplates::pictureCopies(doc, c.pictures, c.copies, c.side, c.units.width(),
                                            c.units.height(), c.format, c.top);
            QFile file(path);
            const QByteArray bytes = HostileTemplates::write(doc);
            if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) <= 0)
                continue;
        }
        // Each action's wall time by its words, those of a kind together.
        struct Kind
        {
            const char *words;
            double slowest = 0;
            int count = 0;
        };
        Kind kinds[] = {{"opening"},     {"painting it again"}, {"maximising"},
                        {"zooming out"}, {"zooming in"},        {"scrolling"}};
        Kind *current = nullptr;
        QElapsedTimer timer;
        const qint64 decodes = TemplatePicture::decodes();
        TrialWork work(
            [&](const char *, const QString &caption) {
                current = nullptr;
                for (Kind &kind : kinds) {
                    if (caption.startsWith(QLatin1String(kind.words)))
                        current = &kind;
                }
                timer.start();
            },
            [](const QString &) {},
            [&] {
                if (!current)
                    return;
                current->slowest = std::max(current->slowest, timer.nsecsElapsed() / 1e6);
                ++current->count;
            });
        work.setScreen(QSize(1600, 1200));
        work.setPart(1, 2);
        QElapsedTimer whole;
        whole.start();
        const TrialWork::Outcome outcome = work.run(TrialWork::Kind::Template, path);
        std::printf("%-66s %s in %7.1f ms, decodes %lld", qPrintable(name),
                    outcome.accepted ? "taken" : "refused", whole.nsecsElapsed() / 1e6,
                    static_cast<long long>(TemplatePicture::decodes() - decodes));
        for (const Kind &kind : kinds) {
            if (kind.count > 0)
                std::printf("; %s %d, slowest %.1f", kind.words, kind.count, kind.slowest);
        }
        std::printf(" ms (a paint may take 1000)%s%s\n", outcome.accepted ? "" : ": ",
                    qPrintable(outcome.message));
        std::fflush(stdout);
    }
}

} // namespace

void benchTemplates(const std::function<bool(const QString &)> &wanted)
{
    benchDesignerPictures(wanted);
    QTemporaryDir folder;
    QList<QPair<QString, QString>> templates; // name, file
    for (const QString &path : chartTemplates())
        templates.append({QStringLiteral("shipped ") + QFileInfo(path).completeBaseName(), path});
    int n = 0;
    for (const HostileTemplates::Template &t : HostileTemplates::all()) {
        QVector<int> sizes {t.size};
        if (t.nearest != t.size)
            sizes.append(t.nearest);
        for (const int size : qAsConst(sizes)) {
            // Written as the program's writer writes, also where its save
            // would refuse: the reader's answer to such a file is the figure.
            CReportDocument doc(nullptr, nullptr);
            t.build(doc, size);
            const QString path = folder.filePath(QStringLiteral("hostile%1.lnr").arg(++n));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(HostileTemplates::write(doc)) <= 0)
                continue;
            const QString problem = doc.limitProblem();
            templates.append(
                {QStringLiteral("%1 (%2)%3")
                     .arg(QLatin1String(t.name))
                     .arg(size)
                     .arg(problem.isEmpty() ? QString() : QStringLiteral(", save refuses")),
                 path});
        }
    }
    for (const auto &t : qAsConst(templates)) {
        if (!wanted(QStringLiteral("template ") + t.first))
            continue;
        // As the program takes a template from elsewhere: tried first, and
        // not drawn at all when the trial refuses it.
        QElapsedTimer trial;
        trial.start();
        const FileTrial::Verdict verdict = FileTrial::tryFile(t.second, FileTrial::Kind::Template);
        if (!verdict.accepted) {
            std::printf("template %-58s refused by the trial in %7.1f ms: %s\n",
                        qPrintable(t.first), trial.nsecsElapsed() / 1e6,
                        qPrintable(verdict.reason.simplified()));
            std::fflush(stdout);
            continue;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--template-child"), t.second});
        const bool done = child.waitForFinished(600000);
        const QByteArray out = child.readAllStandardOutput().trimmed();
        std::printf("template %-58s %s\n", qPrintable(t.first),
                    done && !out.isEmpty() ? out.constData() : "did not finish");
        std::fflush(stdout);
    }
}
