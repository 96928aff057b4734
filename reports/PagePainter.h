#pragma once

#include "RecordedPage.h"

class QPainter;

// Replays a recorded page into a painter: the printer's page, a preview page's picture or a
// PDF page. `unitsPerTwip` is the painter's device resolution over 1440 (fonts are in
// points, so they follow the device's resolution by themselves).
class PagePainter
{
public:
    static void paint(QPainter &painter, const RecordedPage &page, double unitsPerTwip);
};
