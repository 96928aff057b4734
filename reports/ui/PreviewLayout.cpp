/*
 * Decides which scroll bars a preview needs by comparing the page with the window's inner size,
 * and gives their places and ranges.
 */
#include "PreviewLayout.h"

PreviewLayout PreviewLayout::compute(int innerWidth, int innerHeight, int pageWidth, int pageHeight)
{
    PreviewLayout layout;
    if (pageWidth > innerWidth) {
        // A page 12000 wide in a width of 10000 gets maximum 2000 and largeChange 10000.
        layout.horizontal = {true, 0, innerHeight - BarThickness, innerWidth, BarThickness, pageWidth - innerWidth,
                             innerWidth};
    }
    const int area = innerHeight - PageTop;
    if (pageHeight > area) {
        layout.vertical = {true, innerWidth - BarThickness, PageTop, BarThickness, area, pageHeight - area, area};
        // The bottom right corner belongs to the vertical bar.
        if (layout.horizontal.visible)
            layout.horizontal.width -= BarThickness;
    }
    return layout;
}
