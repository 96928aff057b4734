#include "DateSpeech.h"

namespace Telephony {

namespace {

const QString kToday = QStringLiteral("Today");

// A moment with its time of day: "Today" and the time, or the day (and month, and year) too.
void timed(Speech &speech, const QDateTime &when, qint64 days)
{
    if (days == 0) {
        speech << SpeechItem{kToday, {}, {}} << SpeechItem{{}, when, QStringLiteral("h:n a/p")};
        return;
    }
    const QString format = days >= 1 && days <= 6     ? QStringLiteral("ddd h:n a/p")
                           : days >= 7 && days <= 300 ? QStringLiteral("ddd mmm d h:n a/p")
                                                      : QStringLiteral("ddd mmm d yyyy h:n a/p");
    speech << SpeechItem{{}, when, format};
}

// A whole day: "Today" alone when `days` equals `today`, else the day by its distance.
void dayOnly(Speech &speech, const QDateTime &day, qint64 days, qint64 today, int nearest)
{
    if (days == today) {
        speech << SpeechItem{kToday, {}, {}};
        return;
    }
    const QString format = days >= nearest && days <= 6 ? QStringLiteral("ddd")
                           : days >= 7 && days <= 300   ? QStringLiteral("ddd mmm d")
                                                        : QStringLiteral("ddd mmm d yyyy");
    speech << SpeechItem{{}, day, format};
}

qint64 daysFrom(const QDateTime &now, const QDateTime &when)
{
    return now.date().daysTo(when.date());
}

} // namespace

Speech DateRangeSpeech(const QDateTime &start, const QDateTime &end, bool permanent, const QDateTime &now)
{
    Speech speech;
    // An empty start or end (a listed reservation whose date is no date) is not spoken.
    if (start.isValid() && start > now) {
        speech << SpeechItem{QStringLiteral("From"), {}, {}};
        if (start.time().hour() != 0)
            timed(speech, start, daysFrom(now, start));
        else
            dayOnly(speech, start, daysFrom(now, start), 0, 1);
    }
    if (permanent) {
        speech << SpeechItem{QStringLiteral("Permanently"), {}, {}};
        return speech;
    }
    if (!end.isValid())
        return speech;
    if (end.time().hour() != 0) {
        speech << SpeechItem{QStringLiteral("Until"), {}, {}};
        timed(speech, end, daysFrom(now, end));
    } else {
        speech << SpeechItem{QStringLiteral("Through"), {}, {}};
        const QDateTime lastDay = end.addDays(-1);
        dayOnly(speech, lastDay, daysFrom(now, lastDay), 0, 1);
    }
    return speech;
}

Speech EndSpeech(const QDateTime &end, const QDateTime &now)
{
    Speech speech;
    if (end.time().hour() != 0) {
        speech << SpeechItem{QStringLiteral("Until"), {}, {}};
        timed(speech, end, daysFrom(now, end));
    } else {
        speech << SpeechItem{QStringLiteral("Through"), {}, {}};
        dayOnly(speech, end.addDays(-1), daysFrom(now, end), 1, 2);
    }
    return speech;
}

QString KitDateValue(const QDateTime &when)
{
    const int weekday = when.date().dayOfWeek() % 7 + 1; // Sunday 1 ... Saturday 7
    return QString::number(weekday) + when.toString(QStringLiteral(" MM dd HH:mm:ss yyyy "));
}

} // namespace Telephony
