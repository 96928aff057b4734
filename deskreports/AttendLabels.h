#pragma once

#include "LabelLayout.h"
#include "Outcome.h"

#include <QFont>
#include <QList>
#include <QString>

class PageRecorder;

// Prints name badges on sheets of labels. The printable area is a grid of equal cells from
// its top left corner, filled column by column (down the first column, then the next);
// each cell gets the person's first and last name in the name font at the name offset and
// the event name in its own font at its offset. A page is drawn as soon as its last cell is
// filled; finish() draws the partly filled last page.
//
// Positions and sizes are whole twips and must stay below 32768 in each direction. A layout
// whose grid has no cell (a label of size 0 or larger than the page) or lies beyond that
// range is refused: usable() is false and nothing is drawn.
class AttendLabels
{
public:
    // Takes the layout (lengths rounded to whole twips, sizes to whole points, halves to
    // even) and works out the grid on `surface`'s printable area. `surface` must outlive
    // this object.
    AttendLabels(const LabelLayout &layout, PageRecorder &surface);

    bool DrawLines = false;       // draw the cell grid on every page
    bool NamesOnTwoLines = false; // the last name under the first instead of after it

    // Refused, with why, when the grid has no cell or is out of range.
    const Outcome &usable() const { return m_usable; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int labelsPerPage() const { return m_columns * m_rows; }

    // Queues one label; a full page is drawn and the surface moves to a new page.
    void AddLabel(const QString &first, const QString &last, const QString &description);
    // Draws the queued labels (and every other cell of the page, empty) on the current page.
    void PrintLabels();
    // Draws a partly filled last page. Afterwards the surface holds every page of the run
    // (an empty page the surface moved to after a full last page included).
    void finish();
    // Labels queued on the current page.
    int queued() const { return m_queued; }

private:
    struct Cell
    {
        QString first, last, description;
    };

    static QFont toFont(const LabelLayout::Font &font, int points);

    PageRecorder &m_surface;
    Outcome m_usable;
    int m_labelWidth = 0, m_labelHeight = 0;
    int m_columns = 0, m_rows = 0;
    QFont m_nameFont, m_descriptionFont;
    int m_nameX = 0, m_nameY = 0, m_descriptionX = 0, m_descriptionY = 0;
    int m_printableWidth = 0, m_printableHeight = 0;
    QList<Cell> m_cells;
    int m_queued = 0;
};
