#include "app/trialwork.h"

#include "app/chartsource.h"
#include "app/myqwebengineview.h"
#include "app/pdfexport.h"
#include "app/reportexport.h"
#include "app/zqnum.h"
#include "base/apppaths.h"
#include "designer/calcnumcontainer.h"
#include "designer/reportcreator.h"
#include "designer/reportdocument.h"
#include "designer/reportpe.h"
#include "engine/compnumerology.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "engine/readingbounds.h"
#include "engine/readingsdb.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialprotocol.h"
#include "layouts/defaultlayout.h"
#include "layouts/layoutfile.h"
#include "layouts/layoutfolder.h"
#include "layouts/layoutmigration.h"
#include "layouts/layoutpictures.h"
#include "reportmanager/layoutmanagerdlg.h"
#include "reportmanager/texteditor.h"
#include "style/appstyle.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTextEdit>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <algorithm>
#include <list>
#include <utility>

namespace {

// The main window as it opens, before the user resizes it.
const QSize windowSize(1100, 700);

// The documents of the readings resolve against this, as the main window's
// views do.
const QUrl readingBase(QStringLiteral("file://localhost/"));

// The people every trial shows: a template's items and a layout's readings
// are drawn for them.
struct SamplePeople
{
    CNumerology person;
    CNumerology partner;
    CNumerologyPMatrix personMatrix;
    CNumerologyPMatrix partnerMatrix;
    calcNumContainer container;

    SamplePeople()
    {
        container = {&person, &partner, &personMatrix, &partnerMatrix};
        person.calculate(fullName(), shortName(), {}, {}, false, birth(), forecast(), nullptr, 0, 0,
                         true);
        personMatrix.calculate(fullName(), birth(), nullptr, 0);
        partner.calculate(partnerName(), partnerShortName(), {}, {}, false, partnerBirth(),
                          forecast(), nullptr, 0, 0, true);
        partnerMatrix.calculate(partnerName(), partnerBirth(), nullptr, 0);
    }

    static QString fullName() { return QStringLiteral("Anna Maria Lindqvist"); }
    static QString shortName() { return QStringLiteral("Anna Lindqvist"); }
    static QDate birth() { return QDate(1990, 7, 14); }
    static QString partnerName() { return QStringLiteral("Jonas Erik Berg"); }
    static QString partnerShortName() { return QStringLiteral("Jonas Berg"); }
    static QDate partnerBirth() { return QDate(1988, 11, 3); }
    static QString petName() { return QStringLiteral("Biscuit"); }
    static QDate petBirth() { return QDate(2020, 5, 5); }
    static QDate forecast() { return QDate(2026, 3, 1); }
};

// The trial shows no box and opens no file outside.
void noMessage(QWidget *, const QString &, const QString &) { }

bool noOpening(const QUrl &)
{
    return true;
}

// A protocol line holds one line of text.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.simplified();
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + oneLine(name) + QLatin1Char('"');
}

// The size the main window gives the view of a reading on its page.
QSize readingViewSize(int page)
{
    const QRect r = MainWindowLayout::pageRect(page, windowSize.width(), windowSize.height());
    return QSize(r.width() - 2, r.height() - 2);
}

// The name the Report Manager shows for a section.
QString sectionName(const repItem &item)
{
    const QString title = oneLine(item.title);
    return title.isEmpty() ? getItemName(item.kind, int(item.type)) : title;
}

} // namespace

TrialWork::TrialWork(ActionFunction action, StepFunction step)
    : m_action(std::move(action))
    , m_step(std::move(step))
    , m_style(new CAppStyle(getImagesPath()))
    , m_criticalMessage(std::exchange(CNumerology::s_criticalMessage, noMessage))
    , m_criticalBox(std::exchange(CReportExport::criticalBox, noMessage))
    , m_urlOpener(std::exchange(GenPDFfromHTML::urlOpener, noOpening))
    , m_runTrials(std::exchange(FileTrial::defaultOptions().runTrials, false))
{
}

TrialWork::~TrialWork()
{
    CNumerology::s_criticalMessage = m_criticalMessage;
    CReportExport::criticalBox = m_criticalBox;
    GenPDFfromHTML::urlOpener = m_urlOpener;
    FileTrial::defaultOptions().runTrials = m_runTrials;
}

bool TrialWork::kindFromName(const QString &name, Kind *kind)
{
    if (name == QLatin1String("template"))
        *kind = Kind::Template;
    else if (name == QLatin1String("layout"))
        *kind = Kind::Layout;
    else
        return false;
    return true;
}

TrialWork::Outcome TrialWork::run(Kind kind, const QString &path)
{
    return kind == Kind::Template ? tryTemplate(path) : tryLayout(path);
}

QSize TrialWork::boardSize()
{
    // As the main window places its chart board under the chart's page.
    const QRect r = MainWindowLayout::pageRect(MainWindowLayout::PageChart, windowSize.width(),
                                               windowSize.height());
    return QSize(r.width() - 2, r.height() + 50 - 2 - 35);
}

// ---------------------------------------------------------------------------
// Chart templates

TrialWork::Outcome TrialWork::tryTemplate(const QString &path)
{
    SamplePeople people;
    if (!m_folder.isValid())
        return {false, QStringLiteral("there is no temporary folder to work in"), true};

    // As the Graphic Chart page draws its board when the template is chosen.
    m_action(TrialProtocol::Action::Board, QStringLiteral("drawing the Graphic Chart board"));
    m_step(QStringLiteral("reading the file"));
    QString error;
    const auto readerWords = [&error](const ChartSource &chart) {
        return oneLine(chart.readerError().isEmpty() ? error : chart.readerError());
    };
    auto source = std::make_unique<ChartSource>();
    if (!source->load(path, m_style.get(), &error))
        return {false, readerWords(*source)};
    m_step(QStringLiteral("drawing the chart at board size"));
    source->draw(people.container, boardSize());

    // The chart of the joined PDF, as the report takes it.
    m_action(TrialProtocol::Action::Pdf, QStringLiteral("drawing the chart of the PDF"));
    CReportExport::chartParagraph(source->draw(people.container, ChartSource::pdfSize()));
    // One template in memory at a time, as in the program.
    source.reset();

    // An export reads, draws and writes, as one user action.
    m_action(TrialProtocol::Action::Export, QStringLiteral("exporting the chart as PNG"));
    {
        m_step(QStringLiteral("reading the file"));
        ChartSource exported;
        if (!exported.load(path, m_style.get(), &error))
            return {false, readerWords(exported)};
        m_step(QStringLiteral("drawing the chart for export"));
        const QImage full = exported.draw(people.container, ChartSource::exportSize());
        m_step(QStringLiteral("writing the export picture"));
        if (!CReportExport::writeChartImage(full, m_folder.filePath(QStringLiteral("chart.png")),
                                            &error))
            return failedWriting(oneLine(error));
    }

    m_action(TrialProtocol::Action::Designer, QStringLiteral("opening it in the chart designer"));
    calcNumContainer designerPeople = people.container;
    CReportCreatorWin designer(&designerPeople, m_style.get(), nullptr, 1);
    if (!designer.loadTemplate(path))
        return {false, oneLine(designer.creator->editor->loadError())};
    m_step(QStringLiteral("painting it in the chart designer"));
    designer.firstPaint();
    return {true, QString()};
}

// ---------------------------------------------------------------------------
// Report layouts

namespace {

} // namespace

TrialWork::Engines::Engines()
{
    // As the main window sets up its engines.
    const QString docFolder = getImagesPath() + QStringLiteral("doc/");
    for (CReportTools *reading : std::initializer_list<CReportTools *> {
             &person, &partner, &personMatrix, &partnerMatrix, &compatibility})
        reading->preloadRes(docFolder);
    celebrities.preloadRes(getImagesPath() + QStringLiteral("doc2/"));
}

ReadingSet TrialWork::Engines::set()
{
    ReadingSet readings;
    readings.person = &person;
    readings.partner = &partner;
    readings.celebrities = &celebrities;
    readings.pet = &pet;
    readings.personMatrix = &personMatrix;
    readings.partnerMatrix = &partnerMatrix;
    readings.compatibility = &compatibility;
    return readings;
}

CalcInput TrialWork::largestInput()
{
    CalcInput input;
    input.fullName = SamplePeople::fullName();
    input.shortName = SamplePeople::shortName();
    input.birth = SamplePeople::birth();
    input.partnerFullName = SamplePeople::partnerName();
    input.partnerShortName = SamplePeople::partnerShortName();
    input.partnerBirth = SamplePeople::partnerBirth();
    input.petName = SamplePeople::petName();
    input.petBirth = SamplePeople::petBirth();
    input.forecast = SamplePeople::forecast();
    // The widest reading shows every section of both calculators.
    input.chaldean = true;
    return input;
}

TrialWork::Outcome TrialWork::tryLayout(const QString &path)
{
    if (!m_folder.isValid())
        return {false, QStringLiteral("there is no temporary folder to work in"), true};
    // What the program has done before the user first calculates.
    startWebEngine();
    loadReadingsDatabase(readingsDatabasePath());

    // The largest reading any person can get: every section with as many
    // entries as any name and date under either calculator can make it show,
    // each entry holding the section's longest text.
    m_action(TrialProtocol::Action::Calculate, QStringLiteral("calculating the readings"));
    m_step(QStringLiteral("reading the file"));
    // As the main window and the Report Manager read their lists.
    reportSetting layout;
    {
        QString problem;
        const FileTrial::SharedFile file
            = FileTrial::readShared(path, FileTrial::Kind::Layout, &problem);
        if (!file.isValid() || !readLayoutFile(file, &layout, &problem, false))
            return {false, oneLine(problem)};
        layout = shownLayout(layout, file);
    }
    QList<reportSetting> layouts {ReadingBounds::longestTexts(layout)};
    const ReadingBounds::Widest widest;
    Engines engines;
    m_step(QStringLiteral("building the readings"));
    const CalcOutcome done = calculateReadings(engines.set(), largestInput(), &layouts, 1);
    QString problem;
    if (!showReadings(engines, done, &problem))
        return {false, problem};

    m_action(TrialProtocol::Action::Pdf, QStringLiteral("printing the readings to PDF"));
    if (!printReadings(engines, &problem))
        return failedWriting(problem);

    editSections(layout);
    return {true, QString()};
}

TrialWork::Outcome TrialWork::failedWriting(const QString &problem)
{
    // A full disk fails the large writes first: what a small file still
    // finds is no sign that the file's own write could have succeeded.
    constexpr qint64 reserve = qint64(64) << 20;
    const QStorageInfo disk(m_folder.path());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < reserve)
        return {false, QStringLiteral("the disk is full"), true};
    QSaveFile probe(m_folder.filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly) || probe.write(QByteArray(65536, ' ')) != 65536
        || !probe.commit())
        return {false, QStringLiteral("the temporary folder cannot be written"), true};
    QFile::remove(probe.fileName());
    return {false, problem};
}

void TrialWork::startWebEngine()
{
    if (m_webEngineStarted)
        return;
    m_webEngineStarted = true;
    m_step(QStringLiteral("starting the web engine"));
    // Nothing of the trial stays in the user's web storage.
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    profile->setPersistentStoragePath(m_folder.filePath(QStringLiteral("web")));
    profile->setCachePath(m_folder.filePath(QStringLiteral("webcache")));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEnginePage page;
    MyQWebEngineView::restrictToDocument(&page);
    QEventLoop loop;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    page.setHtml(QStringLiteral("<html><body></body></html>"));
    loop.exec();
}

bool TrialWork::showReadings(Engines &engines, const CalcOutcome &done, QString *problem)
{
    struct Shown
    {
        int page;
        int kind;
        bool ok;
        const QString &html;
    };
    // As Calculate shows them, each in a view of its own at once. The views
    // stay hidden: shown, they would need a display. The layout of the whole
    // document, which a view does as it shows it, is asked for by a script of
    // the program's own.
    const Shown shown[] = {
        {MainWindowLayout::PageNumerology, RKNumerology, done.person, engines.person.reportHtml},
        {MainWindowLayout::PagePsychoMatrix, RKPsychoMatrix, done.personMatrix,
         engines.personMatrix.reportHtml},
        {MainWindowLayout::PageCelebrities, RKCelebrities, done.person,
         engines.celebrities.reportHtml},
        {MainWindowLayout::PagePet, RKPet, done.pet, engines.pet.reportHtml},
        {MainWindowLayout::PageCompatibility, RKLoveCompatibility, done.compatibility,
         engines.compatibility.reportHtml},
    };
    std::list<MyQWebEngineView> views;
    for (const Shown &reading : shown) {
        const QString caption = reportKindCaption(reading.kind);
        m_step(QStringLiteral("showing the %1 reading in a web page").arg(caption));
        views.emplace_back();
        MyQWebEngineView &view = views.back();
        view.resize(readingViewSize(reading.page));
        QEventLoop loop;
        bool loaded = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, &loop, [&loop, &loaded](bool ok) {
            loaded = ok;
            loop.quit();
        });
        showReading(&view, reading.ok, reading.html);
        m_shown << (reading.ok ? reading.html : QString());
        loop.exec();
        if (!loaded) {
            *problem = QStringLiteral("The %1 reading cannot be shown.").arg(caption);
            return false;
        }
        view.page()->runJavaScript(QStringLiteral("document.documentElement.scrollHeight"),
                                   QWebEngineScript::ApplicationWorld,
                                   [&loop](const QVariant &) { loop.quit(); });
        loop.exec();
    }
    return true;
}

bool TrialWork::printReadings(Engines &engines, QString *problem)
{
    // As "Save All Reports to PDF" with every box ticked: the export joins
    // the readings, writes its temporary report and prints it.
    CReportExport report(nullptr);
    CReportExport::Sources sources;
    sources.numerology = &engines.person;
    sources.psychoMatrix = &engines.personMatrix;
    sources.compatibility = &engines.compatibility;
    sources.celebrities = &engines.celebrities;
    sources.pet = &engines.pet;
    report.setSources(sources);
    const QString pdf = m_folder.filePath(QStringLiteral("report.pdf"));
    report.generateReport(pdf);
    GenPDFfromHTML *job = report.currentJob();
    if (!job) {
        *problem = QStringLiteral("Cannot write the report for the PDF.");
        return false;
    }
    QEventLoop loop;
    bool written = false;
    QObject::connect(job, &GenPDFfromHTML::finished, &loop, [&loop, &written](bool success) {
        written = success;
        loop.quit();
    });
    if (report.reportInProgress())
        loop.exec();
    if (!written)
        *problem = QStringLiteral("Cannot write the PDF report.");
    return written;
}

void TrialWork::editSections(const reportSetting &layout)
{
    for (int kind = 0; kind < ReportKindCount; ++kind) {
        for (const repItem &original : layout.items[kind]) {
            // The editor edits its own copies; what is typed is never kept.
            repItem item = original;
            QString *table = nullptr;
            CLayoutManagerDlg::getMassText(item.kind, int(item.type), &table);
            if (!table)
                continue;
            const QString name = quoted(sectionName(item));
            m_action(TrialProtocol::Action::EditorOpen,
                     QStringLiteral("opening the text of %1 in the section editor").arg(name));
            const std::unique_ptr<CTextEditor> opened
                = CLayoutManagerDlg::openTextEditor(m_style.get(), &item, nullptr);
            CTextEditor &editor = *opened;
            // At the size the Report Manager opens it, laid out as shown.
            editor.show();
            QApplication::processEvents();
            const int entries = editor.entryCombo->count();
            for (int index = 0; index < entries; ++index) {
                const int entry = editor.entryCombo->itemData(index).toInt();
                // Entries with the standard text are the program's own.
                const bool own = entry >= 0 && entry < item.texts.size()
                    && entry < item.useStdText.size() && !item.texts.at(entry).isNull();
                if (!own)
                    continue;
                const QString label = quoted(editor.entryCombo->itemText(index));
                if (index != editor.entryCombo->currentIndex()) {
                    m_action(TrialProtocol::Action::EditorOpen,
                             QStringLiteral("opening the text %1 of %2 in the section editor")
                                 .arg(label, name));
                    editor.entryCombo->setCurrentIndex(index);
                }
                editor.textEdit->document()->documentLayout()->documentSize();
                m_action(TrialProtocol::Action::EditorKey,
                         QStringLiteral("typing in the text %1 of %2").arg(label, name));
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier,
                                  QStringLiteral("a"));
                QApplication::sendEvent(editor.textEdit, &press);
                QApplication::sendEvent(editor.textEdit, &release);
                editor.textEdit->document()->documentLayout()->documentSize();
                QApplication::processEvents();
            }
            editor.close();
        }
    }
}
