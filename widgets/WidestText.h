#pragma once

#include <QFont>
#include <QList>
#include <QStringView>

#include <functional>

// The advance of the widest of `count` texts in `font`, in whole pixels, as
// QFontMetrics::horizontalAdvance() gives each: for sizing a list's column to its longest
// name without shaping every one of thousands of names.
//
// A text of Latin letters (below U+0180, without control characters) is as wide as its
// characters' advances and the kerning of each neighbouring pair; those are measured once per
// character and per pair that occur (and kept for the next call in the same font), each shaped
// as the whole text would be, and summed. Any other text (combining marks, scripts that shape
// in context) is measured whole, as are the few widest of the summed ones, so that a ligature
// among them cannot make the column too narrow for the widest name; a text measured whole is
// kept too. `text(i)` gives the same text each time, valid for the whole call; a row's text
// that is the row's before it (the same characters in the same place) is taken as read.
int WidestTextAdvance(const QFont &font, qsizetype count, const std::function<QStringView(qsizetype)> &text);

// The index of the first of `texts` of that advance, or -1 when there are none: for a column
// whose width must also hold what its cells show beside the text. The texts come as a list,
// without a call per text.
qsizetype WidestTextIndex(const QFont &font, const QList<QStringView> &texts);
