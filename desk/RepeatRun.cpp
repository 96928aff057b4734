/*
 * Repeats one reservation: it checks the typed counts, loads the original, then dates and stores
 * the copies one by one. A single reservation object is reused throughout, so its state at the top
 * of each pass decides what is copied. When the assets are to be searched, a search profile is
 * read once and asked again for each copy's period. A failed copy stops the run unless the
 * caller's hook says to go on, and copies already stored are kept, since no transaction spans the
 * run here.
 */
#include "RepeatRun.h"

#include "Formats.h"
#include "Translate.h"
#include "Reservation.h"
#include "SearchProfileList.h"

#include <memory>

RepeatRun::RepeatRun(Database &db, ReferenceLists *lists)
    : m_db(db), m_lists(lists)
{
}

QString RepeatRun::failureQuestion(RepeatPlanner::Way way, int i, const QDateTime &start, const QDateTime &end)
{
    const QString number = QString::number(i);
    // These two ways have no even spacing, and their question is worded with "for" and "to"
    // instead of a colon and a dash.
    if (way == RepeatPlanner::DayWeekOfMonth || way == RepeatPlanner::PickDates)
        return Translate(QStringLiteral("Problem occured in copy")) + QLatin1Char(' ') + number + QLatin1Char(' ')
               + Translate(QStringLiteral("for")) + QLatin1Char(' ') + GeneralDate(start) + QLatin1Char(' ')
               + Translate(QStringLiteral("to")) + QLatin1Char(' ') + GeneralDate(end) + QLatin1Char(' ')
               + Translate(QStringLiteral("Continue?"));
    return Translate(QStringLiteral("Problem occured in copy")) + QLatin1Char(' ') + number + QLatin1Char(' ')
           + Translate(QStringLiteral(": ")) + GeneralDate(start) + QStringLiteral(" - ") + GeneralDate(end)
           + QLatin1Char(' ') + Translate(QStringLiteral("Continue?"));
}

QString RepeatRun::progressText(int i, const QDateTime &start, const QDateTime &end)
{
    return Translate(QStringLiteral("Copy")) + QLatin1Char(' ') + QString::number(i) + QStringLiteral(": ")
           + GeneralDate(start) + QStringLiteral(" - ") + GeneralDate(end);
}

int RepeatRun::progressPercent(int i, int count)
{
    // Dividing by count + 1 leaves room after the last copy: four copies show 20, 40, 60 and 80.
    return int(RoundHalfEven(double(i) / (count + 1) * 100.0));
}

Result<RepeatRun::Summary> RepeatRun::run(const Request &request, const Hooks &hooks)
{
    const bool picking = request.way == RepeatPlanner::PickDates;
    double copies = 0;
    double interval = 0;
    if (!picking) {
        // The copy count is a 16-bit count and the interval any number, as the boxes are read.
        if (!ReadsAsNumber(request.copies.trimmed(), &copies))
            return Outcome::failed(QStringLiteral("Type mismatch"), 13);
        // Rounding comes before the range check, so 2.5 means two copies and 32767.4 still passes
        // as 32767.
        copies = double(RoundHalfEven(copies));
        if (copies > 32767 || copies < -32768)
            return Outcome::failed(QStringLiteral("Overflow"), 6);
        if (!ReadsAsNumber(request.interval.trimmed(), &interval))
            return Outcome::failed(QStringLiteral("Type mismatch"), 13);
    }
    // Picked days set the count themselves, and the typed boxes are not read at all. A count of
    // zero or less skips the loop and gives an empty summary.
    const int count = picking ? int(request.picked.size()) : int(copies);

    Reservation reservation(m_db);
    // A reservation that is gone has been reported by the load; there is nothing to copy.
    const Outcome loaded = reservation.SetCurrent(request.id);
    if (!loaded)
        return loaded;
    std::unique_ptr<SearchProfileList> search;
    if (!request.copyExactly) {
        search = std::make_unique<SearchProfileList>(m_db);
        search->setReferenceLists(m_lists);
        const Outcome read = search->ReadFromPerson(request.last, request.first);
        // Only a failed read ends the run; after a refused one it goes on with the search.
        if (read.isFailed())
            return read;
    }

    Summary summary;
    // Length and ID are taken before the loop, because the object's period changes with each copy
    // and it may then hold a copy instead of the original.
    const int duration = reservation.nDuration();
    const int id = reservation.nReservation();
    for (int i = 1; i <= count; ++i) {
        // The Day/Week of Month way goes on from the copy the object now holds; the others
        // copy the repeated reservation each time.
        if (request.way != RepeatPlanner::DayWeekOfMonth)
            reservation.SetCurrent(id);
        QDateTime start;
        switch (request.way) {
        case RepeatPlanner::DayWeekOfMonth:
            // The pattern comes from the request's fixed base, so it does not shift although the
            // object moves on from copy to copy.
            start = RepeatPlanner::weekdayOfMonthStart(request.base, interval, i);
            break;
        case RepeatPlanner::PickDates:
            // Copies are numbered from 1 and the picked days from 0.
            start = RepeatPlanner::pickedStart(reservation.dtmStart(), request.picked.at(i - 1));
            break;
        default:
            start = RepeatPlanner::intervalStart(reservation.dtmStart(), request.way, interval, i);
            break;
        }
        // The duration is in minutes. Each copy keeps the original's length, wherever its start
        // falls.
        const QDateTime end = start.addSecs(qint64(duration) * 60);
        if (hooks.progress)
            hooks.progress(progressText(i, start, end), progressPercent(i, count));
        reservation.setDtmStart(start);
        reservation.setDtmEnd(end);

        bool stored = false;
        int asset = reservation.nAsset();
        if (search) {
            search->setSearchStart(start);
            search->setSearchEnd(end);
            const Result<int> found = search->exSearch();
            // A failed search and one that finds nothing both become 0, which skips the store and
            // counts as a failed copy.
            asset = found.valueOr(0);
        }
        if (asset > 0) {
            reservation.setNAsset(asset);
            const Result<int> copy = reservation.Copy();
            // A copy counts as stored only with a positive ID, which then goes into the summary.
            stored = copy.hasValue() && copy.value() > 0;
            if (stored)
                summary.stored.append(copy.value());
        }
        if (!stored) {
            ++summary.failed;
            // Without a hook to ask, the first failure ends the run. A "go on" moves to the next
            // date and does not try this one again.
            if (!hooks.goOn || !hooks.goOn(failureQuestion(request.way, i, start, end)))
                break;
        }
    }
    if (hooks.progress)
        hooks.progress(QString(), 0);
    reservation.SetCurrent(id);
    // Failed copies do not make the result a failure; the caller must look at the summary's count.
    return summary;
}
