#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class CAppStyle;
struct calcNumContainer;

// Renders a chart template file once with the given people, off screen and
// untried, for tools and measurements: size bounds the picture keeping the
// page's aspect, 0 x 0 gives the full resolution. A file that cannot be read
// or is no readable template gives a null image and the reason in *error.
// The Graphic Chart page keeps its template loaded instead (ChartSource).
QImage renderChartTemplate(const QString &path, const calcNumContainer &people, const QSize &size,
                           CAppStyle *style, QString *error = nullptr);
