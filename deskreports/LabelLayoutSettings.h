#pragma once

#include "LabelLayout.h"
#include "Outcome.h"

#include <QString>

#include <array>
#include <optional>

// Where the badge layout is kept (the per-user store, section "AttendeeLabels") and the rules
// of its values: lengths as decimal inches, sizes as points, flags as "True" or "False".
// Values are read and written with a point as the decimal separator whatever the locale,
// so a value reads back as the number it was; a value that does not read as its kind, or
// lies outside the bounds of its kind, counts as the key's default.
class LabelLayoutSettings
{
public:
    enum Length {
        Width,
        Height,
        NameX,
        NameY,
        DescriptionX,
        DescriptionY,
    };
    enum Text {
        Name,
        Description,
    };

    static QString key(Length length);
    // The stored decimal text of a length, or its default ("4.0", "1.0", "0.1") when it is
    // missing, not a number, a label width or height below a quarter inch, or a length
    // beyond the 22 inches of the largest sheet the labels print on.
    static QString lengthText(Length length);
    static Outcome saveLength(Length length, const QString &text);
    // The stored font of a text; a missing flag counts as true.
    static LabelLayout::Font font(Text text);
    // Writes face, bold, size, italic and underline, in this order, in one write: all five or
    // none.
    static Outcome saveFont(Text text, const LabelLayout::Font &font);
    static Outcome saveFace(Text text, const QString &face);
    // What the layout window writes back as it shows the store: every length (by Length) and
    // the name's face, in one write, all or none.
    static Outcome saveShown(const std::array<QString, 6> &lengths, const QString &nameFace);

    // A length text as a number of inches; 0 for text that is not a number.
    static double inches(const QString &text);
    // The text a spin button leaves: a tenth of an inch up while below `limit`, or down
    // while above 0; nothing when the click is refused.
    static std::optional<QString> spinUp(const QString &text, double limit);
    static std::optional<QString> spinDown(const QString &text);
    // The upper limit of a length's up button: 8 inches wide, 10 high, an offset the label's size.
    static double upperLimit(Length length, double labelWidth, double labelHeight);
};
