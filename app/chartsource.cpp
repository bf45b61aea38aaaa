#include "app/chartsource.h"

#include "designer/chartbinding.h"
#include "designer/managerthumbnaildlg.h"
#include "designer/reportdocument.h"
#include "filetrial/filetrial.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>

ChartSource::ChartSource() = default;

ChartSource::~ChartSource() = default;

bool ChartSource::load(const QString &path, CAppStyle *style, QString *error)
{
    const auto fail = [&](Failure failure, const QString &why) {
        m_failure = failure;
        if (error)
            *error = why;
        return false;
    };
    if (m_loading)
        return fail(Failure::Checking, QStringLiteral("Checking the chart layout…"));
    if (m_doc && m_file.path == path && !m_file.changedOnDisk()) {
        m_failure = Failure::None;
        return true;
    }
    if (m_failed.path == path && !m_failed.changedOnDisk())
        return fail(m_failedAs, m_failedError);

    QString why;
    FileTrial::SharedFile file = FileTrial::readShared(path, FileTrial::Kind::Template, &why);
    if (!file.isValid())
        return fail(Failure::Refused, why);
    const auto failedWith = [&](Failure failure, const QString &reason, bool unjudged = false) {
        m_failed = file;
        m_failed.bytes = QByteArray();
        m_failedAs = failure;
        m_failedError = reason;
        m_failedUnjudged = unjudged;
        return fail(failure, reason);
    };

    // The trial keeps the window responsive meanwhile, so a draw may ask
    // again before it is over.
    m_loading = true;
    const FileTrial::Verdict verdict = FileTrial::tryFile(file);
    m_loading = false;
    if (verdict.cancelled)
        return failedWith(Failure::Cancelled, QString(), true);
    if (!verdict.accepted)
        return failedWith(Failure::Refused, verdict.reason, verdict.unchecked);
    // The document the trial judged: the bytes it was given, not the file
    // as it may stand now.
    if (!load(file, style, &why))
        return failedWith(Failure::Unreadable, why);
    return true;
}

void ChartSource::forgetUnjudged()
{
    if (m_failedUnjudged)
        m_failed = FileTrial::SharedFile();
}

void ChartSource::stopped(const QString &message, bool kept)
{
    if (!m_doc)
        return;
    m_failed = m_file;
    m_failedAs = Failure::Refused;
    m_failedError = message;
    m_failedUnjudged = !kept;
    m_doc.reset();
    m_file = FileTrial::SharedFile();
}

bool ChartSource::load(const FileTrial::SharedFile &file, CAppStyle *style, QString *error)
{
    QString why;
    auto doc = std::make_unique<CReportDocument>(&m_person, style);
    // Drawn at once, each picture at its full size.
    doc->decodePicturesAhead = true;
    if (!doc->loadFromBytes(file.bytes, &why)) {
        m_failure = Failure::Unreadable;
        m_readerError = why;
        if (error)
            *error = QCoreApplication::translate("CZQNum",
                                                 "The chart layout \"%1\" cannot be shown:\n%2")
                         .arg(QFileInfo(file.path).completeBaseName(), why);
        return false;
    }
    ChartBinding::bind(doc.get(), &m_partner);
    m_doc = std::move(doc);
    // The document keeps the pictures' data itself: the bytes would only
    // double what a template of photos holds for as long as it is shown.
    m_file = file;
    m_file.bytes = QByteArray();
    m_failed = FileTrial::SharedFile();
    m_failure = Failure::None;
    return true;
}

QImage ChartSource::draw(const calcNumContainer &people, const QSize &size, QString *error)
{
    if (!m_doc) {
        if (error)
            *error = QStringLiteral("There is no chart layout to draw.");
        return QImage();
    }
    m_person = people;
    m_partner = ChartBinding::partnerView(people);
    return CManagerThumbnailDlg::slotPrintReport(0, m_doc.get(), size);
}
