// The Graphic Chart page of the main window: the list of chart layouts in
// the user folder, the rendered chart, and the layout commands.

#include "app/zqnum.h"

#include "app/reportexport.h"
#include "base/apppaths.h"
#include "designer/calcnumcontainer.h"
#include "designer/reportcreator.h"
#include "designer/reportpe.h"
#include "engine/numerology.h"
#include "filetrial/filetrial.h"
#include "style/infodlg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

namespace {

// The designer window, modal over the main window, on the current people.
// Returns the template it saved last (or the one it edited), empty when a new
// template was never saved or the one to edit cannot be read.
QString openChartDesigner(CZQNum *window, const QString &templatePath)
{
    calcNumContainer people = window->chartPeople();
    CReportCreatorWin designer(&people, window->m_Style, window, 1);
    if (templatePath.isEmpty()) {
        designer.creator->editor->fileName.clear();
        designer.creator->init();
        designer.creator->OnProperties();
    } else if (!designer.loadTemplate(templatePath)) {
        return QString();
    }
    designer.exec();
    return designer.creator->loadedFile;
}

// The chart of the window's template drawn in the window's own process, for
// the templates that are never stopped.
ChartChild::Result chartHere(CZQNum *window, ChartChild::Use use, const QString &fileName)
{
    ChartChild::Result result;
    result.outcome = ChartChild::Result::Outcome::Failed;
    const QSize size
        = use == ChartChild::Use::Export ? ChartSource::exportSize() : ChartSource::pdfSize();
    const QImage image
        = CZQNum::renderChart(window->m_ChartSource, window->chartPeople(), size, &result.message);
    if (image.isNull()) {
        if (result.message.isEmpty())
            result.message = CReportExport::tr("There is no chart to save.");
        return result;
    }
    if (use == ChartChild::Use::Pdf)
        result.image = image;
    else if (!CReportExport::writeChartImage(image, fileName, &result.message))
        return result;
    result.message.clear();
    result.outcome = ChartChild::Result::Outcome::Done;
    return result;
}

} // namespace

QImage (*CZQNum::renderChart)(ChartSource &source, const calcNumContainer &people,
                              const QSize &size, QString *error)
    = [](ChartSource &source, const calcNumContainer &people, const QSize &size, QString *error) {
          return source.draw(people, size, error);
      };
QString (*CZQNum::chartDesigner)(CZQNum *window, const QString &templatePath) = openChartDesigner;

calcNumContainer CZQNum::chartPeople() const
{
    // The engines always hold numbers, also for the empty partner form (its
    // default date) or no name at all; a chart shows only people entered.
    const auto entered = [](const CNumerology *n) {
        return n && !n->m_fullName.isEmpty() && !n->m_shortName.isEmpty();
    };
    calcNumContainer people;
    if (!entered(m_Person))
        return people;
    people.person = m_Person;
    people.personMatrix = m_PersonMatrix;
    if (entered(m_Partner)) {
        people.partner = m_Partner;
        people.partnerMatrix = m_PartnerMatrix;
    }
    return people;
}

void CZQNum::OnUpdateListReport()
{
    // Filling the list selects its first entry; that must not render. The
    // template chosen stays chosen while its file is there.
    disconnect(m_ChartList, qOverload<int>(&QComboBox::currentIndexChanged), this,
               &CZQNum::slotGChart);
    const QString chosen = m_ChartList->currentData().toString();
    m_ChartList->clear();
    const QString folder = getUserFolder();
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.lnr")});
    for (const QString &name : names)
        m_ChartList->addItem(name.left(name.size() - 4), folder + QLatin1Char('/') + name);
    const int kept = chosen.isEmpty() ? -1 : m_ChartList->findData(chosen);
    if (kept >= 0)
        m_ChartList->setCurrentIndex(kept);
    connect(m_ChartList, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CZQNum::slotGChart);
}

void CZQNum::refillChartList()
{
    OnUpdateListReport();
    // The list takes a choice only when its current entry changes.
    if (m_ChartList->currentData().toString() != m_ChartInUse) {
        const QSignalBlocker blocker(m_ChartList);
        m_ChartList->setCurrentIndex(-1);
    }
}

bool CZQNum::loadChart(const QString &path, QString *error)
{
    const bool loaded = m_ChartSource.load(path, m_Style, error);
    // A template that passed its trial but cannot be read is still the
    // user's choice; only a refused one gives way to the one before.
    if ((loaded || m_ChartSource.failure() == ChartSource::Failure::Unreadable)
        && path != m_ChartInUse) {
        m_ChartBefore = m_ChartInUse;
        m_ChartInUse = path;
    }
    return loaded;
}

ChartChild::Result CZQNum::chartInChild(ChartChild::Use use, const QString &fileName,
                                        const ChartChild::Options &options)
{
    ChartChild::Result result;
    const int index = m_ChartList->currentIndex();
    if (index < 0 || index >= m_ChartList->count())
        return result;
    const QString path = m_ChartList->itemData(index).toString();
    if (!loadChart(path, &result.message)) {
        if (m_ChartSource.failure() == ChartSource::Failure::Cancelled)
            result.outcome = ChartChild::Result::Outcome::Cancelled;
        return result;
    }
    // The program's own templates and the shipped ones are never stopped:
    // they are drawn here, as fast as the page draws them.
    const FileTrial::Standing standing = FileTrial::standing(m_ChartSource.file());
    if (standing == FileTrial::Standing::Own || standing == FileTrial::Standing::Shipped)
        return chartHere(this, use, fileName);
    // The child is given a content that was tried: the held document's,
    // unless the file changed in place since, when it is tried first. Copied
    // on a worker, never read whole here.
    const FileTrial::CheckedCopy checked = FileTrial::tryShared(path, FileTrial::Kind::Template);
    if (!checked.verdict.accepted) {
        result.message = checked.verdict.reason;
        if (checked.verdict.cancelled)
            result.outcome = ChartChild::Result::Outcome::Cancelled;
        return result;
    }
    result = ChartChild::run(checked.file, ChartChild::peopleOf(chartPeople()), use, fileName,
                             options, checked.copy);
    if (result.outcome != ChartChild::Result::Outcome::Stopped)
        return result;

    // The previous choice stays for what comes next; the board shows the
    // stop when there was none.
    m_ChartSource.stopped(result.message, result.recorded);
    const int before = m_ChartBefore.isEmpty() ? -1 : m_ChartList->findData(m_ChartBefore);
    if (before >= 0) {
        m_ChartInUse = m_ChartBefore;
        m_ChartBefore.clear();
        const QSignalBlocker blocker(m_ChartList);
        m_ChartList->setCurrentIndex(before);
    }
    resizeEvent(nullptr);
    return result;
}

QImage CZQNum::getChart(QSize size, QString *error)
{
    const int index = m_ChartList->currentIndex();
    if (index < 0 || index >= m_ChartList->count())
        return QImage();
    if (!loadChart(m_ChartList->itemData(index).toString(), error))
        return QImage();
    return renderChart(m_ChartSource, chartPeople(), size, error);
}

void CZQNum::repaintChart()
{
    QString error;
    m_ChartBoard->m_Image = getChart(m_ChartBoard->rect().size(), &error);
    m_ChartBoard->m_Message = m_ChartBoard->m_Image.isNull() ? error : QString();
    m_ChartBoard->repaint();
}

void CZQNum::slotGChart(int value)
{
    if (m_ChartList->count() == 0 || value < 0 || value >= m_ChartList->count())
        return;
    // A refusal is told here once; the board then shows the chart before.
    // A choice made anew tries again what a check left undecided.
    m_ChartSource.forgetUnjudged();
    QString refusal;
    if (!loadChart(m_ChartList->itemData(value).toString(), &refusal)
        && (m_ChartSource.failure() == ChartSource::Failure::Refused
            || m_ChartSource.failure() == ChartSource::Failure::Cancelled)) {
        if (!refusal.isEmpty())
            CNumerology::s_criticalMessage(this, QStringLiteral("Warning"), refusal);
        // The chart chosen before stays.
        const QSignalBlocker blocker(m_ChartList);
        m_ChartList->setCurrentIndex(m_ChartList->findData(m_ChartInUse));
    }
    resizeEvent(nullptr);
}

QString CZQNum::runChartDesigner(const QString &templatePath)
{
    return chartDesigner(this, templatePath);
}

void CZQNum::reselectChart(const QString &path, int index)
{
    OnUpdateListReport();
    if (m_ChartList->count() == 0)
        return;
    const int saved = path.isEmpty() ? -1 : m_ChartList->findData(path);
    if (saved >= 0)
        index = saved;
    else if (index < 0 || index >= m_ChartList->count())
        return;
    {
        // One rendering, by the layout below, whichever entry was chosen.
        const QSignalBlocker blocker(m_ChartList);
        m_ChartList->setCurrentIndex(index);
    }
    resizeEvent(nullptr);
}

void CZQNum::OnEditChart()
{
    const int index = m_ChartList->currentIndex();
    if (index < 0 || index >= m_ChartList->count())
        return;
    const QString path = m_ChartList->itemData(index).toString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    file.close();
    reselectChart(runChartDesigner(path), index);
}

void CZQNum::OnAddChart()
{
    const int index = m_ChartList->currentIndex();
    reselectChart(runChartDesigner(QString()), index);
}

void CZQNum::OnDeleteChart()
{
    const int index = m_ChartList->currentIndex();
    if (index < 0 || index >= m_ChartList->count())
        return;
    const QString path = m_ChartList->itemData(index).toString();
    const QString text = QStringLiteral("Do you want to remove \"") + QFileInfo(path).fileName()
        + QStringLiteral("\"?");
    if (CInfoDlgWin::showAskMessageBox(m_Style, QStringLiteral("Question"), text, this) != 0)
        return;
    QFile::remove(path);
    OnUpdateListReport();
    resizeEvent(nullptr);
}
