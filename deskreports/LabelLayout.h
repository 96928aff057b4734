#pragma once

#include <QString>

// The layout of one name badge as the label layout window leaves it: the label's size and,
// for the person's name and the event name, the font and the offset from the label's top
// left corner. Lengths in twips, font sizes in points.
struct LabelLayout
{
    struct Font
    {
        QString face = QStringLiteral("Arial");
        double size = 24;
        bool bold = true;
        bool italic = true;
        bool underline = true;

        bool operator==(const Font &) const = default;
    };

    double width = 4 * 1440;
    double height = 1440;
    Font nameFont;
    double nameX = 144;
    double nameY = 144;
    Font descriptionFont;
    double descriptionX = 144;
    double descriptionY = 144;

    bool operator==(const LabelLayout &) const = default;
};
