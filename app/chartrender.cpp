/*
 * Reads a template file with readShared and draws it once through a fresh ChartSource, without a
 * trial; a read or load failure gives a null image.
 */
#include "app/chartrender.h"

#include "app/chartsource.h"
#include "filetrial/sharedfile.h"

QImage renderChartTemplate(const QString &path, const calcNumContainer &people, const QSize &size,
                           CAppStyle *style, QString *error)
{
    const FileTrial::SharedFile file
        = FileTrial::readShared(path, FileTrial::Kind::Template, error);
    ChartSource source;
    if (!file.isValid() || !source.load(file, style, error))
        return QImage();
    return source.draw(people, size, error);
}
