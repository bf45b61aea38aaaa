// The main window's reading views and its PDF of all are watched while the
// web engine works on them (FileTrial::UseWatch) when a shared file drives
// the work: a layout whose readings keep the user waiting past the limit is
// stopped there, the user is told once, and the choice before is used for
// every action that follows. The user's own and the shipped files are never
// watched.

#include "app/zqnum.h"

#include "app/myqwebengineview.h"
#include "app/pagewatch.h"
#include "app/reportexport.h"
#include "engine/numerology.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialprotocol.h"
#include "filetrial/usewatch.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// What a view shows in place of a reading whose work was stopped.
QString stoppedPage(const QString &message)
{
    return QStringLiteral("<html><body style=\"font-family: sans-serif; margin: 30px;\">"
                          "<p>This reading was stopped: %1.</p><p>Press APPLY to build it again "
                          "with the layout chosen now.</p></body></html>")
        .arg(message.toHtmlEscaped());
}

const char ToldProperty[] = "lumaro-stop-told";

} // namespace

FileTrial::SharedFile CZQNum::layoutFileOf(int index) const
{
    // Index 0 is the built-in layout, which no file holds.
    return index > 0 ? m_LayoutFiles.value(index - 1) : FileTrial::SharedFile();
}

void CZQNum::pruneWatches()
{
    for (auto at = m_Watches.begin(); at != m_Watches.end();) {
        FileTrial::UseWatch *watch = *at;
        const bool over = watch && watch->isFinished()
            && (!watch->isStopped() || watch->property(ToldProperty).toBool());
        // The last ones stay for whoever asks how they ended.
        const bool last = watch == m_ReadingWatch || watch == m_ShowWatch
            || (m_Export && watch == m_Export->pdfWatch());
        if (watch && (!over || last)) {
            ++at;
            continue;
        }
        delete watch;
        at = m_Watches.erase(at);
    }
}

FileTrial::UseWatch *CZQNum::watchLayoutWork(const char *action, const QString &caption, int layout,
                                             const std::function<void(int layout)> &rebuild)
{
    pruneWatches();
    const FileTrial::Options &options = FileTrial::defaultOptions();
    auto *watch = new FileTrial::UseWatch(caption, options.limits.value(QLatin1String(action)),
                                          options.memoryBytes, this);
    m_Watches << watch;
    const FileTrial::SharedFile file = layoutFileOf(layout);
    const QString name = layout > 0 ? m_Layouts.value(layout - 1).name : QString();
    const bool pdf = qstrcmp(action, TrialProtocol::Action::Pdf) == 0;
    // The template the PDF draws, taken now: by the stop the window may have
    // gone back to the choice before.
    const FileTrial::SharedFile chart = pdf ? m_ChartSource.file() : FileTrial::SharedFile();
    QElapsedTimer started;
    started.start();
    connect(watch, &FileTrial::UseWatch::stopped, this, [=] {
        watch->setProperty(ToldProperty, true);
        // The chart of the PDF was being drawn: the template's doing.
        const FileTrial::SharedFile blamed
            = pdf && m_Export && m_Export->stoppedInChart() ? chart : file;
        // Work the same file drove since before another stop of it was told
        // (a layout chosen, which calculates, then APPLY) is that stop's.
        // The monotonic clock: a change of the date must not tell a stop twice.
        const qint64 now = TrialProtocol::clockNs() / 1000000;
        const bool told = m_StopsTold.contains(blamed.digest)
            && m_StopsTold.value(blamed.digest) >= now - started.elapsed();
        m_StopsTold.insert(blamed.digest, now);
        QString message;
        if (blamed.digest != file.digest) {
            message = FileTrial::stopMessage(blamed, *watch);
        } else {
            message = FileTrial::stopMessage(file, *watch);
            const int before = giveUpLayout(name);
            // What the next export prints is the choice before's reading,
            // with no second wait.
            if (layout == m_ReadingsLayout && rebuild) {
                rebuild(before);
                m_ReadingsLayout = before;
            }
        }
        if (!told)
            tellStop(message);
    });
    return watch;
}

FileTrial::UseWatch *CZQNum::watchPdf()
{
    m_PdfLayoutWatched = FileTrial::isWatched(layoutFileOf(m_ReadingsLayout));
    m_PdfChartWatched = m_Export->sectionFlags()[CReportExport::SectionChart]
        && FileTrial::isWatched(m_ChartSource.file());
    if (!m_PdfLayoutWatched && !m_PdfChartWatched)
        return nullptr;
    return watchLayoutWork(TrialProtocol::Action::Pdf,
                           QStringLiteral("printing the readings to PDF"), m_ReadingsLayout,
                           m_RebuildReadings);
}

void CZQNum::tellStop(const QString &message)
{
    emit workStopped(message);
    // Told once the stopped pages and the choice before are in place.
    QTimer::singleShot(0, this, [this, message] {
        CNumerology::s_criticalMessage(this, QStringLiteral("Warning"), message);
    });
}

void CZQNum::startReadingWatch(int layout, const std::function<void(int layout)> &rebuild)
{
    // A watch still running goes on with the views it still holds.
    m_ReadingWatch = nullptr;
    if (FileTrial::isWatched(layoutFileOf(layout)))
        m_ReadingWatch
            = watchLayoutWork(TrialProtocol::Action::Calculate,
                              QStringLiteral("calculating the readings"), layout, rebuild);
}

bool CZQNum::watchViews(const QList<MyQWebEngineView *> &views)
{
    QList<QWebEnginePage *> pages;
    QList<QWebEngineView *> shown;
    for (MyQWebEngineView *view : views) {
        pages << view->page();
        shown << view;
    }
    FileTrial::UseWatch *watch = m_ReadingWatch;
    if (watch && watch->isStopped()) {
        // Stopped while the readings were built: nothing of them is shown.
        PageWatch::watchPages(nullptr, pages);
        for (MyQWebEngineView *view : views)
            view->setHtml(stoppedPage(watch->reason()), QUrl());
        return false;
    }
    PageWatch::watchPages(watch, pages);
    if (!watch)
        return true;
    // A view hidden now draws its reading when first shown: that drawing is
    // the layout's work too, watched as it comes.
    const int layout = m_ReadingsLayout;
    const std::function<void(int)> rebuild = m_RebuildReadings;
    PageWatch::finishWhenShown(watch, shown, [this, layout, rebuild](QWebEngineView *view) {
        // Every view watched here is one of the window's reading views.
        auto *reading = static_cast<MyQWebEngineView *>(view);
        PageWatch::watchFirstDrawing(view, [this, reading, layout, rebuild] {
            return watchFirstShowing(reading, layout, rebuild);
        });
    });
    stopShowsStopped(watch, views);
    return true;
}

void CZQNum::stopShowsStopped(FileTrial::UseWatch *watch, const QList<MyQWebEngineView *> &views)
{
    connect(watch, &FileTrial::UseWatch::stopped, this, [views, watch] {
        for (MyQWebEngineView *view : views) {
            // A view that went over to another action keeps what it shows.
            if (PageWatch::watchOf(view->page()) != watch)
                continue;
            // Let go first: the stopped watch would end the renderer of the
            // stop page too.
            PageWatch::watchPages(nullptr, {view->page()});
            view->setHtml(stoppedPage(watch->reason()), QUrl());
        }
    });
}

FileTrial::UseWatch *CZQNum::watchFirstShowing(MyQWebEngineView *view, int layout,
                                               const std::function<void(int layout)> &rebuild)
{
    if (!FileTrial::isWatched(layoutFileOf(layout)))
        return nullptr;
    FileTrial::UseWatch *watch = watchLayoutWork(
        TrialProtocol::Action::Show, QStringLiteral("showing the reading"), layout, rebuild);
    m_ShowWatch = watch;
    stopShowsStopped(watch, {view});
    return watch;
}

int CZQNum::giveUpLayout(const QString &name)
{
    // The layout whose work was stopped gives way to the one before it; the
    // built-in layout when it was that one itself.
    if (!name.isEmpty() && m_LayoutInUse.compare(name, Qt::CaseInsensitive) == 0)
        m_LayoutInUse
            = m_LayoutBefore.compare(name, Qt::CaseInsensitive) == 0 ? QString() : m_LayoutBefore;
    const int found
        = m_NumerologistCombo->findData(m_LayoutInUse, Qt::DisplayRole, Qt::MatchFixedString);
    int index = m_LayoutInUse.isEmpty() || found < 0 ? 0 : found;
    const QSignalBlocker blocker(m_NumerologistCombo);
    m_NumerologistCombo->setCurrentIndex(index);
    // One that cannot be made ready now (another under way, say) gives way
    // to the built-in layout.
    if (!settleLayout(index)) {
        index = 0;
        m_NumerologistCombo->setCurrentIndex(index);
    }
    return index;
}
