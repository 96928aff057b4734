#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace Telephony {

// How the call flows speak a reservation's period: the phrases ("From", "Until", "Through",
// "Today", "Permanently") and the dates with the kit's formats, chosen by the number of
// calendar days from today. The lists are plain values, so the rules are tested without a line.
struct SpeechItem
{
    QString phrase; // a phrase of the prompt file, or empty for a date
    QDateTime when; // the date spoken, when phrase is empty
    QString format; // the kit's date format
    bool isDate() const { return phrase.isEmpty(); }
    bool operator==(const SpeechItem &) const = default;
};
using Speech = QList<SpeechItem>;

// The advance line's speech of a period: "From" and the start when it lies ahead, then
// "Permanently", or "Until" the end, or "Through" the day before an end in the midnight hour.
// An empty (invalid) start or end is left out.
Speech DateRangeSpeech(const QDateTime &start, const QDateTime &end, bool permanent, const QDateTime &now);
// The end alone, as the immediate and check-in lines speak it: as the advance line's end,
// but a midnight-hour end counts its days to the end itself (1 is "Today").
Speech EndSpeech(const QDateTime &end, const QDateTime &now);
// The value the kit's PlayDate takes: "w mm dd hh:nn:ss yyyy " (weekday number, Sunday 1).
QString KitDateValue(const QDateTime &when);

} // namespace Telephony
