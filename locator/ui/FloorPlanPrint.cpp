/*
 * Stretches the plan over the printable area and lays each mark's picture and caption on top in
 * one painting session, which ends before MapPrinter is asked for the text to return.
 */
#include "FloorPlanPrint.h"

#include "FloorGeometry.h"
#include "MapPrinter.h"
#include "Settings.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

QString FloorPlanPrint::print(const QPixmap &plan, const QList<Mark> &marks, const QString &pdfPath)
{
    MapPrinter target(pdfPath.isEmpty() ? JoinPath(QDir::homePath(), QStringLiteral("wherabout-map.pdf")) : pdfPath);
    QPrinter &printer = target.printer();
    QPainter painter;
    if (!painter.begin(&printer))
        return target.told(false);
    // The page in twips, as the marker arithmetic counts.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // An inch holds 1440 twips: at 600 dots per inch the scale is about 0.417, and 4800 dots
    // become 11520 twips.
    const double scale = printer.resolution() / 1440.0;
    const QSize twips(int(page.width() / scale), int(page.height() / scale));
    painter.scale(scale, scale);
    painter.drawPixmap(QRect(QPoint(0, 0), twips), plan);
    for (const Mark &mark : marks) {
        const QPoint at = FloorGeometry::printedMarker(mark.point.x(), mark.point.y(), twips);
        painter.drawPixmap(QRect(at, QSize(FloorGeometry::MarkerSide, FloorGeometry::MarkerSide)), mark.picture);
        // drawText places the baseline, so the ascent is added to keep the caption below the
        // picture.
        painter.drawText(QPoint(at.x(), at.y() + FloorGeometry::MarkerSide + painter.fontMetrics().ascent()), mark.caption);
    }
    painter.end();
    return target.told(true);
}
