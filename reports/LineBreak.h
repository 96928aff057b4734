#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// How the text of a line is measured for breaking it: `width` is the width of a text as it is
// drawn (the widest of its lines), `advance` a quick width of one character alone, from
// which the break is first guessed. Both in the same unit as the width the line must fit.
struct TextMeasure
{
    std::function<double(const QString &)> width;
    std::function<double(QChar)> advance;
};

// The length of the first line of `text` broken to fit `width`, in UTF-16 units: up to the
// last blank of the longest part narrower than `width`; without a blank, that part, and at
// least one character, so that breaking a text line by line always ends. The whole text when
// it is no wider than `width`. A line ends only between characters as the reader sees them
// (grapheme clusters), so a character of several units (an emoji, a letter and its accents)
// is never split: the part is the longest that ends between two of them.
//
// Only parts about a line long are measured, however long the text: the break is guessed
// from the characters' own widths and then found among the drawn widths of a few parts
// around the guess, so that wrapping a paragraph costs time in proportion to its length.
qsizetype LineBreak(QStringView text, double width, const TextMeasure &measure);
