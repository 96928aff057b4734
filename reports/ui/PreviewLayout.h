#pragma once

// Where the preview window puts its scroll bars for a window of inner size W x H and pages
// of a given size, all in twips: the pages start 420 twips down (below the toolbar band),
// the bars are 255 twips thick, and a bar is shown only in the direction the page is
// larger than its area. Kept apart from the window so the numbers can be checked as they
// stand.
struct PreviewLayout
{
    static constexpr int PageTop = 420;
    static constexpr int BarThickness = 255;

    struct Bar
    {
        bool visible = false;
        int left = 0, top = 0, width = 0, height = 0;
        int maximum = 0;
        int largeChange = 0;
    };
    Bar horizontal;
    Bar vertical;

    static PreviewLayout compute(int innerWidth, int innerHeight, int pageWidth, int pageHeight);
};
