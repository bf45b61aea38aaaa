#pragma once

#include "designer/calcnumcontainer.h"
#include "filetrial/sharedfile.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class CAppStyle;
class CReportDocument;

// A chart template as the Graphic Chart page uses it: the file copied once
// on a worker, its content tried once (FileTrial), and its document loaded
// from exactly the copy that was tried, none of it held whole meanwhile. The board, the PNG
// export and the PDF's chart all draw that one document; only a file changed
// on disk since is read and tried again. The document's items keep pointers
// to the people they show, so the source owns the containers and fills them
// at each drawing.
class ChartSource
{
public:
    // Why the last load() failed.
    enum class Failure {
        None,
        // The file could not be read, or its content was refused or could
        // not be checked now: the template held before stays.
        Refused,
        // Its content was taken, but it is no template the reader loads.
        Unreadable,
        // A load is under way (a trial keeps the window responsive): the
        // caller asks again once it is over.
        Checking,
        // The user cancelled its check: the template held before stays,
        // and nothing is to be told.
        Cancelled,
    };

    ChartSource();
    ~ChartSource();
    ChartSource(const ChartSource &) = delete;
    ChartSource &operator=(const ChartSource &) = delete;

    // Makes the template at path the one drawn. Nothing is read when it is
    // the file held, or the one that failed last, unchanged on disk since;
    // otherwise the file is read once, tried and loaded from those bytes,
    // its document bound to the people draw() is given. False with the
    // reason in *error when the template cannot be drawn (failure() says
    // why); a refused file leaves the template held before in place.
    bool load(const QString &path, CAppStyle *style, QString *error = nullptr);
    // Loads exactly the bytes of file, which the caller read and tried or
    // knows to be the program's own; no trial.
    bool load(const FileTrial::SharedFile &file, CAppStyle *style, QString *error = nullptr);
    Failure failure() const { return m_failure; }
    // Lets a file whose check said nothing of it (cancelled, or failed by
    // the machine) be read and tried again at the next load: the user
    // chose it anew.
    void forgetUnjudged();
    // The template held was stopped at use (ChartChild) with message: it is
    // put away, and a load of it fails with the message while it stays as
    // it was; one whose stop was not kept (the machine was busy) is loaded
    // again when the user chooses it anew (forgetUnjudged).
    void stopped(const QString &message, bool kept);
    // For an unreadable template, what the template reader said.
    QString readerError() const { return m_readerError; }

    // The file whose document is held, without its bytes once the document
    // is built from them; not valid before a load succeeded.
    const FileTrial::SharedFile &file() const { return m_file; }
    bool isLoaded() const { return m_doc != nullptr; }

    // The template held, drawn for people off screen: size bounds the
    // picture keeping the page's aspect, 0 x 0 gives the full resolution.
    // Null, with the reason in *error, when no template is held.
    QImage draw(const calcNumContainer &people, const QSize &size, QString *error = nullptr);

    // The sizes the exports draw at: the PNG at full resolution, the PDF's
    // chart at twice the 600 x 800 the report shows it at, which prints
    // sharply while the full resolution would make the PDF ten times slower.
    static QSize exportSize() { return QSize(0, 0); }
    static QSize pdfSize() { return QSize(1200, 1600); }

private:
    // Loads the document of file from the private copy its check read, on a
    // worker, or from its bytes here when there is none.
    bool loadDocument(const FileTrial::SharedFile &file, const QString &copy, CAppStyle *style,
                      QString *error);

    FileTrial::SharedFile m_file;
    QString m_readerError;
    // The people as the document's items see them: the person's and, for
    // the partner's items, the partner in the person's place.
    calcNumContainer m_person;
    calcNumContainer m_partner;
    std::shared_ptr<CReportDocument> m_doc;

    // The file that failed last, without its bytes, and why: it is not read
    // again while it stays as it was.
    FileTrial::SharedFile m_failed;
    Failure m_failedAs = Failure::None;
    QString m_failedError;
    bool m_failedUnjudged = false;

    Failure m_failure = Failure::None;
    bool m_loading = false;
};
