// Saving, exporting and printing from the main window: the window hands its
// engines and the chart to one CReportExport and asks through its own
// replaceable dialogs.

#include "app/zqnum.h"

#include "app/reportexport.h"
#include "engine/compnumerology.h"
#include "engine/numerology.h"
#include "engine/numerologypmatrix.h"
#include "filetrial/filetrial.h"
#include "filetrial/trialprotocol.h"
#include "style/appstyle.h"
#include "style/dialogsupport.h"
#include "style/infodlg.h"

#include <QCheckBox>
#include <QStandardPaths>

namespace {

// The export with the main window's file and dialog seams.
class CWindowReportExport : public CReportExport
{
public:
    explicit CWindowReportExport(CZQNum *window)
        : CReportExport(window, window)
        , m_main(window)
    {
    }

protected:
    QString getSaveFileName(const QString &caption, const QString &filter) override
    {
        return CZQNum::askFileName(
            true, caption, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            filter);
    }
    void showInformation(QWidget *parent, const QString &title, const QString &text) override
    {
        CInfoDlgWin::showInfoMessageBox(m_main->m_Style, title, text, parent);
    }
    bool askQuestion(QWidget *parent, const QString &title, const QString &text) override
    {
        return CInfoDlgWin::showAskMessageBox(m_main->m_Style, title, text, parent) == 0;
    }
    int execDialog(QDialog *dialog) override { return CZQNum::execDialog(dialog); }

private:
    CZQNum *m_main;
};

} // namespace

void CZQNum::buildExport()
{
    m_Export = new CWindowReportExport(this);
    CReportExport::Sources sources;
    sources.numerology = m_Person;
    sources.psychoMatrix = m_PersonMatrix;
    sources.compatibility = m_Comp;
    sources.celebrities = m_Celebrity;
    sources.pet = m_Pet;
    sources.nameAdvisor = m_Analyzer;
    m_Export->setSources(sources);
    // Both exports draw the chart in a child under their own limits: what a
    // template makes of the whole page and a real person's names is bounded
    // where the work is done.
    const auto limit = [](const char *action) {
        return FileTrial::defaultOptions().limits.value(QLatin1String(action));
    };
    m_Export->saveChart = [this, limit](const QString &fileName, QString *error) {
        ChartChild::Options options = ChartChild::defaultOptions();
        options.limitSeconds = limit(TrialProtocol::Action::Export);
        const ChartChild::Result result = chartInChild(ChartChild::Use::Export, fileName, options);
        *error = result.message;
        return result.outcome == ChartChild::Result::Outcome::Done;
    };
    // The chart comes drawn on white and opaque: the report takes it as it
    // is, without a copy drawn again and kept besides.
    m_Export->renderChart = [this, limit](QImage *canvas, QString *error) {
        ChartChild::Options options = ChartChild::defaultOptions();
        // The PDF's one limit covers its chart and its readings: the chart
        // is drawn first, with what is left. A template of the user's own
        // or a shipped one is no shared file's work: the watch stands still
        // meanwhile, and where the layout is not shared either, the chart
        // was all there was to watch.
        FileTrial::UseWatch *watch = m_Export->pdfWatch();
        options.limitSeconds
            = limit(TrialProtocol::Action::Pdf) - (watch ? watch->wallSeconds() : 0);
        if (watch && !m_PdfChartWatched)
            watch->setPaused(true);
        const ChartChild::Result result = chartInChild(ChartChild::Use::Pdf, QString(), options);
        if (watch) {
            watch->setPaused(false);
            if (!m_PdfLayoutWatched && !watch->isStopped())
                watch->finish();
        }
        *canvas = result.image;
        if (error)
            *error = result.message;
        return !canvas->isNull();
    };
    m_Export->watchPdf = [this] {
        return watchPdf();
    };
}

void CZQNum::OnExportHTML()
{
    m_Export->exportHtml(m_CurrentPage);
}

void CZQNum::OnExportPDFAll()
{
    m_Export->exportPdfAll(m_Chaldean->isChecked(), m_Style->updateColor(qsGlobalDlgStyle));
}
