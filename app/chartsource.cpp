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

    // Read, copied and judged on workers: the window answers meanwhile, so
    // a draw may ask again before it is over.
    struct Loading
    {
        bool &flag;
        ~Loading() { flag = false; }
    } loading {m_loading = true};
    const FileTrial::CheckedCopy checked = FileTrial::tryShared(path, FileTrial::Kind::Template);
    const FileTrial::Verdict &verdict = checked.verdict;
    FileTrial::SharedFile file = checked.file;
    if (!file.isValid()) {
        // Refused by its size or not readable: nothing of it was read.
        file.path = path;
        const QFileInfo info(path);
        file.size = info.exists() ? info.size() : -1;
        file.modified = info.lastModified();
    }
    const auto failedWith = [&](Failure failure, const QString &reason, bool unjudged = false) {
        m_failed = file;
        m_failedAs = failure;
        m_failedError = reason;
        m_failedUnjudged = unjudged;
        return fail(failure, reason);
    };
    if (verdict.cancelled)
        return failedWith(Failure::Cancelled, QString(), true);
    if (!verdict.accepted)
        return failedWith(Failure::Refused, verdict.reason, verdict.unchecked);
    // The document the trial judged: its private copy, not the file as it
    // may stand now, read on a worker beside the window.
    QString why;
    if (!loadDocument(file, checked.copy, style, &why))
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
    return loadDocument(file, QString(), style, error);
}

bool ChartSource::loadDocument(const FileTrial::SharedFile &file, const QString &copy,
                               CAppStyle *style, QString *error)
{
    struct Loaded
    {
        std::shared_ptr<CReportDocument> doc;
        QString why;
    };
    calcNumContainer *person = &m_person;
    const auto read = [person, style, file, copy] {
        Loaded loaded;
        loaded.doc = std::make_shared<CReportDocument>(person, style);
        // Drawn at once, each picture at its full size.
        loaded.doc->decodePicturesAhead = true;
        const bool read = copy.isEmpty() ? loaded.doc->loadFromBytes(file.bytes, &loaded.why)
                                         : loaded.doc->loadFromFile(copy, &loaded.why);
        if (!read)
            loaded.doc.reset();
        return loaded;
    };
    Loaded loaded;
    // The check's own child reads where the window would wait.
    if (copy.isEmpty() || file.size <= FileTrial::ReadHereBytes
        || !FileTrial::defaultOptions().runTrials) {
        loaded = read();
    } else if (!FileTrial::waitForWorker<Loaded>(
                   read, &loaded, QStringLiteral("Reading %1").arg(file.quotedName()), false)) {
        loaded.why = QStringLiteral("its reading was cut short");
    }
    if (!loaded.doc) {
        m_failure = Failure::Unreadable;
        m_readerError = loaded.why;
        if (error)
            *error = QCoreApplication::translate("CZQNum",
                                                 "The chart layout \"%1\" cannot be shown:\n%2")
                         .arg(QFileInfo(file.path).completeBaseName(), loaded.why);
        return false;
    }
    ChartBinding::bind(loaded.doc.get(), &m_partner);
    m_doc = std::move(loaded.doc);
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
