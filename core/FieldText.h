#pragma once

#include <QString>

// How the record classes fit a text into its field. The two orders differ for a text with
// blanks at its start: those count against the length only when cutting comes first.

// The widths of the text fields that the record classes fit, in characters.
namespace FieldWidth {
inline constexpr int PersonName = 24; // a last or first name
inline constexpr int EventName = 50;  // a reservation's or request's name
inline constexpr int Url = 50;
inline constexpr int Code = 20;         // the three free codes of a reservation or request
inline constexpr int ListName = 20;     // an area, organization, space type or search profile
inline constexpr int AssetName = 15;    // a location's short name
inline constexpr int StorageName = 15;  // a new storage location's name
inline constexpr int Description = 255; // a location's description
} // namespace FieldWidth

// The first `length` characters, then blanks removed at both ends.
inline QString CutThenTrim(const QString &value, int length)
{
    return value.left(length).trimmed();
}

// Blanks removed at both ends, then the first `length` characters.
inline QString TrimThenCut(const QString &value, int length)
{
    return value.trimmed().left(length);
}
