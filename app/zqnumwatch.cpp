// The main window's reading views and its PDF of all are watched while the
// web engine works on them (FileTrial::UseWatch): a layout whose readings
// cost more than the user's limit is stopped there, the user is told once,
// and the layout before is used for the next action.

#include "app/zqnum.h"

#include "app/myqwebengineview.h"
#include "app/pagewatch.h"
#include "app/reportexport.h"
#include "engine/numerology.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialprotocol.h"
#include "filetrial/usewatch.h"

#include <QComboBox>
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

} // namespace

FileTrial::SharedFile CZQNum::layoutFileOf(int index) const
{
    // Index 0 is the built-in layout, which no file holds.
    return index > 0 ? m_LayoutFiles.value(index - 1) : FileTrial::SharedFile();
}

FileTrial::UseWatch *CZQNum::watchLayoutWork(const char *action, const QString &caption, int layout)
{
    const FileTrial::Options &options = FileTrial::defaultOptions();
    auto *watch = new FileTrial::UseWatch(caption, options.limits.value(QLatin1String(action)),
                                          options.memoryBytes, this);
    const FileTrial::SharedFile file = layoutFileOf(layout);
    const QString name = layout > 0 ? m_Layouts.value(layout - 1).name : QString();
    connect(watch, &FileTrial::UseWatch::stopped, this, [this, watch, file, name] {
        QString message;
        if (m_Export && m_Export->drawingChart()) {
            // The chart of the PDF was being drawn: the template's doing.
            message = FileTrial::stopMessage(m_ChartSource.file(), *watch);
        } else {
            message = FileTrial::stopMessage(file, *watch);
            giveUpLayout(name);
        }
        tellStop(message);
    });
    return watch;
}

FileTrial::UseWatch *CZQNum::watchPdf()
{
    return watchLayoutWork(TrialProtocol::Action::Pdf,
                           QStringLiteral("printing the readings to PDF"), m_ReadingsLayout);
}

void CZQNum::tellStop(const QString &message)
{
    emit workStopped(message);
    // Told once the stopped pages and the choice before are in place.
    QTimer::singleShot(0, this, [this, message] {
        CNumerology::s_criticalMessage(this, QStringLiteral("Warning"), message);
    });
}

void CZQNum::startReadingWatch(int layout)
{
    delete m_ReadingWatch;
    m_ReadingWatch = watchLayoutWork(TrialProtocol::Action::Calculate,
                                     QStringLiteral("calculating the readings"), layout);
}

void CZQNum::watchViews(const QList<MyQWebEngineView *> &views)
{
    if (!m_ReadingWatch)
        return;
    QList<QWebEnginePage *> pages;
    QList<QWebEngineView *> shown;
    for (MyQWebEngineView *view : views) {
        pages << view->page();
        shown << view;
    }
    PageWatch::watchPages(m_ReadingWatch, pages);
    PageWatch::finishWhenShown(m_ReadingWatch, shown);
    const QPointer<FileTrial::UseWatch> watch = m_ReadingWatch;
    connect(m_ReadingWatch, &FileTrial::UseWatch::stopped, this, [views, watch] {
        for (MyQWebEngineView *view : views)
            view->setHtml(stoppedPage(watch ? watch->reason() : QString()), QUrl());
    });
}

void CZQNum::giveUpLayout(const QString &name)
{
    // The layout whose work was stopped gives way to the one before it; the
    // built-in layout when it was that one itself.
    if (!name.isEmpty() && m_LayoutInUse.compare(name, Qt::CaseInsensitive) == 0)
        m_LayoutInUse
            = m_LayoutBefore.compare(name, Qt::CaseInsensitive) == 0 ? QString() : m_LayoutBefore;
    const int found
        = m_NumerologistCombo->findData(m_LayoutInUse, Qt::DisplayRole, Qt::MatchFixedString);
    const QSignalBlocker blocker(m_NumerologistCombo);
    m_NumerologistCombo->setCurrentIndex(m_LayoutInUse.isEmpty() || found < 0 ? 0 : found);
}
