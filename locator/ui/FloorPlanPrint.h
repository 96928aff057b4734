#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>

// A level's floor picture printed on a landscape page with its markers, each with its caption
// under it, placed as on the screen: the map the locator's Print gives a visitor.
class FloorPlanPrint
{
public:
    struct Mark
    {
        QPixmap picture;
        QPoint point; // thousandths of the picture's width and height
        QString caption;
    };

    // Prints `plan` with `marks` on the installed printer, or where none is installed into a
    // PDF file at `pdfPath` (empty: wherabout-map.pdf in the home folder). What the person is
    // told: where the file went, or that the page could not be begun; empty for a page a
    // printer took.
    static QString print(const QPixmap &plan, const QList<Mark> &marks, const QString &pdfPath);
};
