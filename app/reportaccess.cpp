#include "app/reportaccess.h"

#include "base/apppaths.h"
#include "layouts/boundedread.h"
#include "layouts/layoutlimits.h"
#include "layouts/sectionmarkup.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace ReportAccess {

namespace {

// Page files registered now, by their clean absolute paths; a list, so
// that one path registered twice stays until both are forgotten. A page
// file is named by the program itself, so links in its path need no care.
QStringList &pageFiles()
{
    static QStringList files;
    return files;
}

QString cleanAbsolute(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

class CReportRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (isAllowed(info.requestUrl(), info.resourceType()))
            return;
        qDebug().noquote() << QStringLiteral("Refused to load") << info.requestUrl().toString();
        info.block(true);
    }
};

// The program's own pictures are known. One from the user's folder, which a
// text of their own layout names and anyone may have changed since, is shown
// only when its header declares no more pixels than a layout's pictures may
// hold together: the page would decode it whole.
bool withinPictureBudget(const QString &path)
{
    if (isInsideFolder(path, getResourcesPath()))
        return true;
    // Not a pipe or a device: their reads could wait for ever.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 pixels = BoundedRead::declaredPixels(&file);
    return pixels >= 0 && pixels <= LayoutLimits::MaxPicturePixels;
}

} // namespace

bool isAllowed(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type)
{
    // No text keeps a vector picture (SectionMarkup::isVectorData), which a
    // page draws at a cost nothing tells beforehand; nor does the page load
    // one.
    if (url.scheme() == QLatin1String("data"))
        return type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            || (type == QWebEngineUrlRequestInfo::ResourceTypeImage
                && !SectionMarkup::isVectorData(url.toString()));
    const QString path = localFilePath(url);
    if (path.isEmpty())
        return false;
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        return isInsideFolder(path, getResourcesPath())
            || pageFiles().contains(cleanAbsolute(path));
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
        return isPictureUrl(url) && withinPictureBudget(path);
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        return isInsideFolder(path, getResourcesPath());
    default:
        return false;
    }
}

void allowPageFile(const QString &path)
{
    pageFiles().append(cleanAbsolute(path));
}

void forgetPageFile(const QString &path)
{
    pageFiles().removeOne(cleanAbsolute(path));
}

void install(QWebEngineProfile *profile)
{
    static QPointer<CReportRequestInterceptor> interceptor;
    if (!interceptor)
        interceptor = new CReportRequestInterceptor(QCoreApplication::instance());
    profile->setUrlRequestInterceptor(interceptor);
}

} // namespace ReportAccess
